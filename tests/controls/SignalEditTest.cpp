// Editing signals on property forms: the value texts of the formats, the live value edit,
// the signal panel's evaluation of a typed operand, taking the editing copy back as one
// undo step, the multi-selection transfer and the layout of value panels.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "controls/AmorphText.h"
#include "controls/IntfPanel.h"
#include "controls/StringGrid.h"
#include "controls/ValueEdit.h"
#include "controls/ValuePanels.h"
#include "core/MakroExceptionBase.h"
#include "core/Units.h"
#include "elements/signal/ElPoke2.h"
#include "elements/signal/SensorLists.h"
#include "plant/ModulFactory.h"
#include "plant/UnDo.h"
#include "plc/blocks/BlockNeighbours.h"
#include "core/platform/MessageQueue.h"
#include "plc/types/OperandModel.h"
#include "plc/types/SymbolRecords.h"
#include "signals/BitList.h"
#include "signals/Schnittstelle.h"
#include "support/SensorState.h"
#include "support/Signals.h"

using namespace korvex::controls;
using korvex::test::ImageValue;
using korvex::test::SetImageValue;

namespace {

// ---- texts of the formats ----

struct TextCase {
    const char* what;
    TAmorphType type;
    uint64_t bits;
    const char* text;
};

class AmorphTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(AmorphTexts, ShowsTheValueInItsFormat) {
    const TextCase& c = GetParam();
    EXPECT_EQ(AmorphValueText(c.type, c.bits), c.text) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, AmorphTexts,
    ::testing::Values(TextCase{"unsigned byte with two digits", atUByte, 5, "05"},
                      TextCase{"signed byte keeps two digits after the sign", atSByte, 0xFB, "-05"},
                      TextCase{"byte bits", atMByte, 5, "00000101"},
                      TextCase{"hex word has four digits", atHWord, 255, "00FF"},
                      TextCase{"signed word", atSWord, 0xFFFF, "-1"},
                      TextCase{"BCD word with its sign", atCWord, 0xF123, "-123"},
                      TextCase{"MDWord shows hex digits", atMDWord, 0x3F800000, "3F800000"},
                      TextCase{"single from its bits", atSingle, 0x3F800000, "       1.000"},
                      TextCase{"64-bit signed", atOkto, static_cast<uint64_t>(-7), "-7"},
                      TextCase{"bit", atBit, 1, "true"},
                      TextCase{"S7 string", atS7String, 0, "----"},
                      TextCase{"ANY", atANY, 9, "0"}));

TEST(AmorphRealTexts, LongTextsLoseDecimalsThenSwitchToSignificantDigits) {
    EXPECT_EQ(AmorphRealText(1.5, 0), "       1.500");
    // 13 characters judged: 2 decimals; beyond 15 the short general form.
    EXPECT_EQ(AmorphRealText(123456789.25, 13), "123456789.25");
    EXPECT_EQ(AmorphRealText(1e20), "       1e+20");
}

TEST(AmorphReading, RangesRaiseTheReadersTextsAndSomeFormatsTakeNothing) {
    try {
        (void)AmorphTextToBits(atUByte, "300");
        FAIL() << "no range error";
    } catch (const EMakroException& e) {
        EXPECT_STREQ(e.what(), "BYTE has to be between 0 and +255");
    }
    EXPECT_EQ(AmorphTextToBits(atSByte, "-5"), static_cast<uint64_t>(-5));
    EXPECT_EQ(AmorphTextToBits(atSingle, "1,5"), 0x3FC00000u);
    EXPECT_THROW((void)AmorphTextToBits(atSDWord, "12x"), EMakroException);
    for (TAmorphType t : {atNone, atBit, atMDWord, atANY, atS7String})
        EXPECT_FALSE(AmorphTextToBits(t, "1").has_value()) << int{t};
}

// ---- signals of a real element ----

class SignalEdit : public ::testing::Test {
protected:
    void SetUp() override {
        Reset.Reset();
        static const bool registered = [] {
            korvex::RegisterSignalElements();
            return true;
        }();
        (void)registered;
    }
    void TearDown() override { Reset.Reset(); }

    TElPoke2* NewPoke(const std::string& name) {
        TElCreateOpts opts;
        auto* el = korvex::CreateElement<TElPoke2>(&opts);
        el->SetElName(name);
        UnDoList().Clear();
        return el;
    }
    // The form's confirmation: one collecting step around taking the panel back.
    static void Confirm(TModul& m, TIntfInfo& s) {
        m.MakeSammelndeUnDoEditColl();
        s.GetPanelData();
        m.SchliesseUnDoEditCollAb();
    }
    // The signal on the operand, shown in the panel as a form that opens.
    static void Open(TIntfInfo& s, IntfPanelModel& p, const std::string& operand) {
        korvex::test::Bind(&s, operand);
        s.RogisterPanel(&p);
        s.SetPanelData();
    }

    korvex::test::SensorReset Reset;
};

// ---- the live value edit ----

TEST_F(SignalEdit, ValueEditShowsWritesAndKeepsEditingOnARangeError) {
    TIntfInfo s(nullptr, [] { return std::string("V"); });
    s.SetAmorphType(atUByte);
    korvex::test::Bind(&s, "MB 4");
    SetImageValue<uint8_t>(MAdr, 4, 5);
    EdComValModel ed;
    ed.SetValPtrAndType(&s);
    EXPECT_TRUE(ed.FieldVisible());
    EXPECT_EQ(ed.Text(), "05");

    ed.Click();
    ed.SetText("300");
    EXPECT_THROW(ed.DoExit(), EMakroException);
    EXPECT_FALSE(ed.ReadOnly()) << "a range error keeps the field editable";
    EXPECT_EQ(ed.Text(), "300");
    EXPECT_EQ(ImageValue<uint8_t>(MAdr, 4), 5);

    ed.SetText("7");
    ed.DoExit();
    EXPECT_TRUE(ed.ReadOnly());
    EXPECT_EQ(ImageValue<uint8_t>(MAdr, 4), 7);

    ed.Click();
    ed.SetText("9");
    ed.DoCancel();
    ed.RefreshMonitorVals();
    EXPECT_EQ(ed.Text(), "07") << "Escape writes nothing";
}

TEST_F(SignalEdit, ValueEditOfMDWordTakesNoEntryAndBitsAreHidden) {
    TIntfInfo s(nullptr, [] { return std::string("V"); });
    s.SetAmorphType(atMDWord);
    korvex::test::Bind(&s, "MD 8");
    SetImageValue<uint32_t>(MAdr, 8, 0x11223344);
    EdComValModel ed;
    ed.SetValPtrAndType(&s);
    ed.Click();
    ed.SetText("5");
    ed.DoExit();
    EXPECT_EQ(ed.Text(), "not ready");
    EXPECT_EQ(ImageValue<uint32_t>(MAdr, 8), 0x11223344u);

    TIntfInfo bit(nullptr, [] { return std::string("B"); });
    bit.SetAmorphType(atBit);
    korvex::test::Bind(&bit, "M 0.0");
    ed.SetValPtrAndType(&bit);
    EXPECT_FALSE(ed.FieldVisible());
    ed.SetValPtrAndTypeForWatch(&bit);
    EXPECT_TRUE(ed.FieldVisible());
    EXPECT_EQ(ed.Text(), "false");
}

// ---- the signal panel ----

TEST_F(SignalEdit, TypedOperandIsColouredAndExplainedByItsWidth) {
    TElPoke2* j = NewPoke("J");
    TIntfInfo& x = *j->IntfPoke();
    IntfPanelModel p;
    Open(x, p, "MW 2");
    EXPECT_EQ(p.LIntfName, "Poke-Wert");
    EXPECT_EQ(p.EdSym.FontColor, clBlack);

    struct Case {
        const char* text;
        uint32_t font;
        uint32_t absColour;
        const char* comment;  // nullptr: any
    };
    for (const Case& c : {Case{"MB 3", clPurple, 0xA0A0FF, "Erwarte WORD-Operanden"},
                          Case{"MD 4", clPurple, 0xA0A0FF, "Erwarte WORD-Operanden"},
                          Case{"MW 6", clBlack, clBtnFace, nullptr},
                          Case{"Kein Operand ))", clRed, clBtnFace, nullptr}}) {
        p.SymEditExit(c.text);
        EXPECT_EQ(p.EdSym.FontColor, c.font) << c.text;
        EXPECT_EQ(p.EdAbs.Color, c.absColour) << c.text;
        if (c.comment) {
            EXPECT_EQ(p.EdKom.Text, c.comment) << c.text;
        }
    }
    // Nothing reached the signal.
    EXPECT_EQ(x.Adrs().Opt, MW_Opt);
    EXPECT_EQ(x.Adrs().ByteNr, 2);
}

TEST_F(SignalEdit, PanelShowsTheLiveValueOfTheOperandBeingTyped) {
    TElPoke2* j = NewPoke("J");
    TIntfInfo& x = *j->IntfPoke();
    IntfPanelModel p;
    Open(x, p, "MW 2");
    korvex::test::SetImageWord(MAdr, 10, 1234);
    p.SymEditExit("MW 10");
    p.EdVal().RefreshMonitorVals();
    EXPECT_EQ(p.EdVal().Text(), "1234");
    EXPECT_TRUE(p.EdValVisible);
}

TEST_F(SignalEdit, UnusedPanelClosesWhateverItsTextAndAPanelWithoutSignalIsDisabled) {
    IntfPanelModel lone;
    EXPECT_FALSE(lone.Enabled());
    EXPECT_EQ(lone.LIntfName, "noch nicht belegt");

    TElPoke2* j = NewPoke("J");
    TIntfInfo& y = *j->IntfPoke();
    y.SetUsed(false);
    IntfPanelModel p;
    y.RogisterPanel(&p);
    y.SetPanelData();
    p.SymEditExit("garbage ))");
    EXPECT_TRUE(p.CloseQuery());
    p.SetPanelUsed(true);
    p.SymEditExit("garbage ))");
    EXPECT_FALSE(p.CloseQuery());
}

TEST_F(SignalEdit, JumpsCloseModalFormsThenAskTheMainFormForTheOperandsWindow) {
    std::vector<uint32_t> sent;
    TOper operand;
    auto& q = korvex::platform::MainFormQueue();
    q.SetHandler([&](const korvex::platform::MainFormMessage& m) -> int64_t {
        sent.push_back(m.Msg);
        if (m.Msg == 3084 || m.Msg == 3085) operand = static_cast<const TOperObj*>(m.Payload.get())->Oper;
        return 0;
    });
    struct Off {
        ~Off() { korvex::platform::MainFormQueue().SetHandler({}); }
    } off;
    TElPoke2* j = NewPoke("J");
    IntfPanelModel p;
    Open(*j->IntfPoke(), p, "MW 2");
    p.QlClick();
    EXPECT_EQ(sent, (std::vector<uint32_t>{3036, 3084}));
    EXPECT_EQ(operand.A.Opt, MW_Opt);
    sent.clear();
    p.SymDoubleClick();
    EXPECT_EQ(sent, (std::vector<uint32_t>{3268, 3036, 3085}));
}

// ---- taking the copy back ----

TEST_F(SignalEdit, ConfirmingWithoutChangesOrWithOnlyPlainQuotesRecordsNothing) {
    // A global symbol "Speed" on MW 2.
    struct Symbols : korvex::IBlockNeighbours {
        bool GiveAdr(std::string_view sym, TNotifyTreaty*, TAdrs& a, TParaTyp& typ) override {
            if (sym != "Speed") return false;
            a.Opt = MW_Opt;
            a.ByteNr = 2;
            typ = OptToParaTyp(MW_Opt);
            return true;
        }
        bool GiveSyms(const TAdrs& a, TSyms& syms, TNotifyTreaty*) override {
            if (a.Opt != MW_Opt || a.ByteNr != 2) return false;
            syms.FSym = "\"Speed\"";
            return true;
        }
    } symbols;
    korvex::SetBlockNeighbours(&symbols);
    struct Forget {
        ~Forget() { korvex::SetBlockNeighbours(nullptr); }
    } forget;
    TElPoke2* j = NewPoke("J");
    TIntfInfo& x = *j->IntfPoke();
    IntfPanelModel p;
    Open(x, p, "\"Speed\"");
    Confirm(*j, x);
    EXPECT_FALSE(UnDoList().UnDoPossible());

    // The copy's symbol loses the quotes that a plain symbol does not need.
    TSyms plain = p.SpielInfo().Syms();
    plain.FSym = "Speed";
    p.SpielInfo().SetSyms(plain);
    Confirm(*j, x);
    EXPECT_FALSE(UnDoList().UnDoPossible());
    EXPECT_EQ(x.ArguState(), asOK) << "the text is interpreted again";
}

TEST_F(SignalEdit, AChangedOperandIsOneUndoStepThatRestoresTheSignal) {
    TElPoke2* j = NewPoke("J");
    TIntfInfo& x = *j->IntfPoke();
    IntfPanelModel p;
    Open(x, p, "MW 2");
    const std::string before = x.ArguText();
    p.SymEditExit("MW 20");
    p.InvertClick(true);
    Confirm(*j, x);
    EXPECT_EQ(x.Adrs().ByteNr, 20);
    EXPECT_EQ(x.ArguState(), asOK);
    UnDoList().UnDo();
    EXPECT_FALSE(UnDoList().UnDoPossible()) << "one step";
    EXPECT_EQ(x.ArguText(), before);
    EXPECT_EQ(x.Adrs().ByteNr, 2);
    EXPECT_EQ(x.ArguState(), asOK);
    UnDoList().ReDo();
    EXPECT_EQ(x.Adrs().ByteNr, 20);
}

TEST_F(SignalEdit, AWrongWidthIsTakenButLeftUnboundAndOutsideTheAddressTable) {
    TElPoke2* j = NewPoke("J");
    TIntfInfo& x = *j->IntfPoke();
    IntfPanelModel p;
    Open(x, p, "MW 2");
    p.SymEditExit("MB 3");
    Confirm(*j, x);
    EXPECT_EQ(x.ArguState(), asChanged);
    EXPECT_EQ(x.Adrs().Opt, MB_Opt);
    bool listed = false;
    for (int32_t i = 0; i < AdrTable().Count(); ++i)
        listed = listed || AdrTable().GetBitListEntry(i)->IntfInfo == &x;
    EXPECT_FALSE(listed);
}

TEST_F(SignalEdit, ScaleAndFixedValueOfAnUnusedSignalAreOneStepAndAnEmptyScaleIsNoScale) {
    TElPoke2* j = NewPoke("J");
    TIntfInfo& y = *j->IntfPoke();
    y.SetUsed(false);
    ComPanelModel scale, fixed;
    scale.SetUnitsSetType(usWayDigitSet);
    fixed.SetUnitsSetType(usWaySet);
    IntfPanelModel p;
    p.FCpScale_SI_digit = &scale;
    p.FCpValue = &fixed;
    y.RogisterPanel(&p);
    y.SetPanelData();
    scale.SetWert_SI(0.5);
    fixed.SetWert_SI(3.0);
    Confirm(*j, y);
    EXPECT_EQ(y.Scale_SI_digit(), 0.5);
    EXPECT_EQ(y.FixedValue(), 3.0);

    scale.SetEmpty(true);
    Confirm(*j, y);
    EXPECT_EQ(y.Scale_SI_digit(), 0.5) << "an emptied field keeps the scale";
    UnDoList().UnDo();
    EXPECT_FALSE(UnDoList().UnDoPossible()) << "one step for both, none for the emptied field";
    EXPECT_EQ(y.Scale_SI_digit(), 1.0);
    EXPECT_EQ(y.FixedValue(), 0.0);
}

// ---- multi-selection ----

TEST_F(SignalEdit, DifferentAddressesEmptyTheDummyPanelAndConfirmingKeepsBoth) {
    TElPoke2* a = NewPoke("A");
    TElPoke2* b = NewPoke("B");
    korvex::test::Bind(a->IntfPoke(), "MW 2");
    korvex::test::Bind(b->IntfPoke(), "MW 4");
    TIntfInfo dummy(nullptr, [] { return std::string("X"); });
    dummy.AssignIntf(*a->IntfPoke());
    ComPanelModel scale;
    IntfPanelModel p;
    p.FCpScale_SI_digit = &scale;
    dummy.RogisterPanel(&p);
    dummy.SetPanelData();
    for (TElPoke2* e : {a, b}) {
        TIntfInfo& s = *e->IntfPoke();
        if (dummy.AdrDiffers(s) || dummy.TypDiffers(s))
            dummy.SetPanelToDummy();
        else
            s.SetPanelDummyData(&p);
    }
    EXPECT_TRUE(p.GetEmpty());
    EXPECT_FALSE(dummy.PanelNoDummy());
    EXPECT_EQ(a->IntfPoke()->Adrs().ByteNr, 2);
    EXPECT_EQ(b->IntfPoke()->Adrs().ByteNr, 4);
}

TEST_F(SignalEdit, EqualAddressesWithDifferentScalesLeaveTheScaleMixed) {
    TElPoke2* a = NewPoke("A");
    TElPoke2* b = NewPoke("B");
    korvex::test::Bind(a->IntfPoke(), "MW 2");
    korvex::test::Bind(b->IntfPoke(), "MW 2");
    b->IntfPoke()->SetScale_SI_digit(2.0);
    ValuePanelModel vp;
    vp.SetIntfCount(1);
    IntfPanelModel& p = *vp.GetIntfPanel(0);
    TIntfInfo dummy(nullptr, [] { return std::string("X"); });
    dummy.AssignIntf(*a->IntfPoke());
    dummy.RogisterPanel(&p);
    dummy.SetPanelData();
    for (TElPoke2* e : {a, b}) e->IntfPoke()->SetPanelDummyData(&p);
    EXPECT_TRUE(std::isnan(vp.Scale().GetWert_SI()));
    UnDoList().Clear();
    for (TElPoke2* e : {a, b}) e->IntfPoke()->GetPanelDummyData(&p);
    EXPECT_EQ(a->IntfPoke()->Scale_SI_digit(), 1.0);
    EXPECT_EQ(b->IntfPoke()->Scale_SI_digit(), 2.0);
}

// ---- value panels ----

struct LayoutCase {
    bool offset;
    int32_t count;
    int32_t height;
    int32_t offsetTop;
};

class ValuePanelLayout : public SignalEdit, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(ValuePanelLayout, HeightAndPlacesFollowTheCount) {
    const LayoutCase& c = GetParam();
    ValuePanelModel plain;
    ValuePanelSpsOffsetModel withOffset;
    ValuePanelModel& vp = c.offset ? withOffset : plain;
    vp.SetIntfCount(c.count);
    EXPECT_EQ(vp.Height(), c.height);
    for (int32_t i = 0; i < c.count; ++i) EXPECT_EQ(vp.PanelTop(i), 40 + 74 * i);
    if (c.offset) {
        EXPECT_EQ(withOffset.OffsetTop(), c.offsetTop);
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, ValuePanelLayout,
                         ::testing::Values(LayoutCase{false, 3, 262, 0}, LayoutCase{true, 3, 293, 262},
                                           LayoutCase{true, 0, 71, 40}));

TEST_F(SignalEdit, NinthSignalPanelNeverShowsUseButtonOrValueField) {
    ValuePanelModel vp;
    vp.SetIntfCount(9);
    EXPECT_TRUE(vp.GetIntfPanel(7)->BUseVisible);
    EXPECT_FALSE(vp.GetIntfPanel(8)->BUseVisible);
    EXPECT_TRUE(vp.GetValueField(7)->Visible());
    EXPECT_FALSE(vp.GetValueField(8)->Visible());
    IntfPanelModel* first = vp.GetIntfPanel(0);
    vp.SetIntfCount(9);
    EXPECT_EQ(vp.GetIntfPanel(0), first) << "the same count keeps the panels";
}

TEST_F(SignalEdit, SwitchingTheOnlyUsedPanelOffDisablesFormatAndScale) {
    TElPoke2* j = NewPoke("J");
    ValuePanelModel vp;
    vp.SetIntfCount(1);
    int overall = 0;
    vp.OnOverallUsed = [&] { ++overall; };
    TIntfInfo& x = *j->IntfPoke();
    korvex::test::Bind(&x, "MW 2");
    x.RogisterPanel(vp.GetIntfPanel(0));
    x.SetPanelData();
    vp.GetIntfPanel(0)->UseButtonClick();
    EXPECT_FALSE(vp.GetPanelUsed(0));
    EXPECT_FALSE(vp.FormatGroup().Enabled());
    EXPECT_FALSE(vp.Scale().Enabled());
    EXPECT_GE(overall, 1);
    EXPECT_EQ(vp.GetValueField(0)->PanelName(), "Festwert");
}

TEST_F(SignalEdit, UsePanelDownWithoutFormatChoosesInt) {
    ValuePanelModel vp;
    vp.UsePanelClick(true);
    EXPECT_EQ(vp.FormatGroup().GetAmorphType(), atSWord);
}

TEST_F(SignalEdit, SignalPickerListsUsedSignalsOfTheFormatsOnce) {
    TElPoke2* j = NewPoke("J");
    korvex::test::Bind(j->IntfPoke(), "MW 2");
    ComboIntfInfosModel combo;
    combo.SetIntfInfos(j->FIntfInfos, TAmorphTypeSet{atSWord});
    combo.SetIntfInfos(j->FIntfInfos, TAmorphTypeSet{atSWord});
    ASSERT_EQ(combo.Items().size(), 1u);
    EXPECT_EQ(combo.GetSelected(), j->IntfPoke());
    ComboIntfInfosModel none;
    none.SetIntfInfos(j->FIntfInfos, TAmorphTypeSet{atReal});
    EXPECT_EQ(none.Text(), "-- no interfaces --");
    EXPECT_EQ(none.GetSelected(), nullptr);
}

TEST_F(SignalEdit, WatchListTakesTheValidRowsOfTheGridAndWritesTheirValues) {
    IntfInfoValueList watch;
    EXPECT_THROW(watch.ReadSymsFromGrid(nullptr), EMakroException);
    TavuStringGridModel grid(2, 4);
    grid.SetRowCount(4);
    grid.SetCell(0, 1, "MW 6");
    grid.SetCell(0, 3, "no operand ))");
    watch.SetGrid(&grid);
    watch.ReadSymsFromGrid(nullptr);
    ASSERT_EQ(watch.Count(), 1);
    korvex::test::SetImageWord(MAdr, 6, 42);
    watch.RefreshVals();
    EXPECT_EQ(grid.Cell(1, 1), "42");
    EXPECT_EQ(grid.Cell(1, 3), "");
}

}  // namespace
