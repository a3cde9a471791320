// The forms of the displays and table elements headless: the digital display's decimals by
// format, the operand table refusing a word that is no operand and rebuilding the channels,
// the master switch's contacts, a multi-selection without the table.
#include <gtest/gtest.h>

#include "SignalFormsFixture.h"
#include "controls/KontaktePanel.h"
#include "controls/StringGrid.h"
#include "core/MakroExceptionBase.h"
#include "elements/signal/ElDisplays.h"
#include "elements/signal/ElMultiAdr.h"
#include "elements/signal/ElSpion.h"
#include "elements/signal/forms/DisplayForms.h"
#include "signals/IntfInfo.h"
#include "support/Signals.h"

namespace {

class DisplayFormsTest : public SignalFormsTest {};

// Several displays: no signal panel and no father's signal; a format, places or decimals that
// differ show mixed and stay each display's own; what they share, or what is typed, goes to all.
TEST_F(DisplayFormsTest, SeveralDisplaysShowWhatDiffersMixedAndKeepIt) {
    auto* a = Make<TElDigiAnz>("A");
    auto* b = Make<TElDigiAnz>("B");
    b->IntfDigi()->SetAmorphType(atReal);
    a->FDigits = 6;
    b->FDigits = 8;
    a->FNachKomma = b->FNachKomma = 1;
    TModul& m = Open({a, b});
    TFormModel& f = Form(m);
    for (const char* n : {"IpDigi", "ComboVaterIntfs", "BVaterInterfaceUebernehmen", "BModifyVater"})
        EXPECT_FALSE(Shown(f, n)) << n;
    EXPECT_EQ(f.Control<ComRadioGroupModel>("AmorphBox").ItemIndex(), -1);
    EXPECT_TRUE(f.Control<NumPanelModel>("NpDigits").GetEmpty()) << "6 and 8 show mixed";
    EXPECT_FALSE(f.Control<NumPanelModel>("NpNachKomma").GetEmpty());
    TypeNum(f, "NpFontSize", 12);
    Close(m);
    for (TElDigiAnz* d : {a, b}) EXPECT_EQ(d->FFontSize, 12) << d->GetElName();
    EXPECT_EQ(a->FDigits, 6);
    EXPECT_EQ(b->FDigits, 8);
    EXPECT_EQ(a->DigiCoding(), atSWord);
    EXPECT_EQ(b->DigiCoding(), atReal);
    EXPECT_EQ(a->FNachKomma, 1);
}

TEST_F(DisplayFormsTest, AFloatFormatProposesTwoDecimalsOnlyWhereThereWereNone) {
    for (int32_t before : {0, 4}) {
        auto* d = Make<TElDigiAnz>("D");
        d->FNachKomma = before;
        TModul& m = Open({d});
        TFormModel& f = Form(m);
        EXPECT_EQ(f.Controls()[*f.IndexOf("NpNachKomma")].Decl->Caption, "Nachkomma");
        f.Control<ComRadioGroupModel>("AmorphBox").UserClick(15);  // LREAL
        f.UserChanged(*f.IndexOf("AmorphBox"));
        EXPECT_TRUE(Shown(f, "NpNachKomma"));
        Close(m);
        EXPECT_EQ(d->DigiCoding(), atReal);
        EXPECT_EQ(d->FNachKomma, before == 0 ? 2 : 4);
    }
}

// The display takes over a signal of its father in any format it shows: a double word of a
// father display, not only bits and words.
TEST_F(DisplayFormsTest, TheDisplayTakesOverADoubleWordOfItsFather) {
    auto* father = Make<TElDigiAnz>("Vater");
    father->SetAmorphType(atSDWord);
    korvex::test::Bind(father->IntfDigi(), "MD 20");
    auto* child = Make<TElDigiAnz>("Sohn");
    {
        TUnDoBlockScope quiet;
        child->EdiChangeVater(father);
    }
    TModul& m = Open({child});
    TFormModel& f = Form(m);
    auto& combo = f.Control<ComboIntfInfosModel>("ComboVaterIntfs");
    ASSERT_EQ(combo.Items().size(), 1u);
    EXPECT_EQ(combo.GetSelected(), father->IntfDigi());
    f.Click(*f.IndexOf("BVaterInterfaceUebernehmen"));
    EXPECT_EQ(f.Control<IntfPanelModel>("IpDigi").EdSym.Text, father->IntfDigi()->ArguText());
    EXPECT_NE(father->IntfDigi()->ArguText().find("MD"), std::string::npos);
    // "Darstellung" shows the format the signal brought.
    EXPECT_EQ(f.Control<ComRadioGroupModel>("AmorphBox").OrdVonWert(), atSDWord);
    EXPECT_TRUE(Shown(f, "NpNachKomma")) << "a DINT has its separator";
    Close(m);
    EXPECT_EQ(child->DigiCoding(), atSDWord);
    EXPECT_EQ(child->IntfDigi()->ArguText(), father->IntfDigi()->ArguText());
}

// The string display's name field proposes its signal's address (blanks as "_") and symbol.
TEST_F(DisplayFormsTest, TheStringDisplaysNameFieldProposesAddressAndSymbol) {
    auto* s = Make<TElString>("S");
    korvex::test::Bind(s->IntfByte(), "MB 10");
    const std::vector<std::string> abs{"MB_10"};
    EXPECT_EQ(korvex::forms::StringNameProposals(*s->IntfByte()), abs) << "an operand typed absolutely is no symbol as well";
    TModul& m = Open({s});
    EXPECT_EQ(Form(m).Control<korvex::controls::StringPanelModel>("ComboElName").Proposals(), abs);
    Close(m);
    TOper op = s->IntfByte()->GetOpr();
    op.S.FSym = "Meldetext";
    s->IntfByte()->SetOpr(op);
    EXPECT_EQ(korvex::forms::StringNameProposals(*s->IntfByte()), (std::vector<std::string>{"MB_10", "Meldetext"}));
}

TEST_F(DisplayFormsTest, TheOperandTableRefusesAWordAndRebuildsTheChannels) {
    auto* o = Make<TElOsc>("O");
    TModul& m = Open({o});
    TFormModel& f = Form(m);
    auto& g = f.Control<TavuStringGridModel>("EditAdrs");
    g.SetEditText(1, g.FixedRows(), "Hallo");
    // The window shows the refusal and stays open.
    try {
        m.EdiModulOk();
        ADD_FAILURE() << "taken";
    } catch (const EMakroException& e) {
        EXPECT_STREQ(e.what(), "Die Adresse ist ungültig");
    }
    EXPECT_EQ(o->TableSignal(0)->GetIntfName(), "Default") << "the refused table leaves the signals";
    f.Click(*f.IndexOf("BInsertLine"));
    ASSERT_EQ(g.RowCount(), g.FixedRows() + 2) << "a row inserted before the current one";
    // A row goes only when the question is confirmed.
    messages.Answer = korvex::mrCancel;
    f.Click(*f.IndexOf("BDeleteLine"));
    ASSERT_EQ(g.RowCount(), g.FixedRows() + 2);
    ASSERT_FALSE(messages.Texts.empty());
    EXPECT_EQ(messages.Texts.back(), "Datensatz löschen?");
    messages.Answer = korvex::mrOk;
    f.Click(*f.IndexOf("BDeleteLine"));
    ASSERT_EQ(g.RowCount(), g.FixedRows() + 1);
    // The first row typed anew and left, a second appended below it; OK posts the one the
    // cursor is in.
    const int32_t r = g.FixedRows();
    g.SetEditText(1, r, "MW 10");
    g.SetEditText(4, r, "-5");
    g.SetEditText(5, r, "40000");
    g.LeaveRow(r);
    g.SetRowCount(r + 2);
    g.SetEditText(1, r + 1, "M 3.1");
    Close(m);
    ASSERT_EQ(o->TableCount(), 2);
    EXPECT_EQ(o->TableSignal(0)->AmorphType(), atSWord);
    EXPECT_EQ(o->FChannelDatas[0].MaxVal, 32767);
    EXPECT_EQ(o->TableSignal(1)->AmorphType(), atBit);
}

// Leaving a row posts it through the data set: a good address shows its absolute text and
// symbol column at once, a word that is no operand is refused with the message and left as typed.
TEST_F(DisplayFormsTest, LeavingARowPostsItAndShowsWhatTheOperandReaderFound) {
    auto* o = Make<TElOsc>("O");
    TModul& m = Open({o});
    TFormModel& f = Form(m);
    auto& g = f.Control<TavuStringGridModel>("EditAdrs");
    auto& errors = dynamic_cast<THeadlessFormMask&>(*m.ModulEditMask).Factory().Errors;
    const int32_t r = g.FixedRows();
    g.SetEditText(1, r, "e0.3");
    g.LeaveRow(r);
    EXPECT_TRUE(errors.empty());
    const std::string abs = g.Cell(1, r);
    EXPECT_NE(abs, "e0.3") << "the address as the reader writes it";
    EXPECT_NE(abs.find("0.3"), std::string::npos);
    EXPECT_FALSE(g.Cell(2, r).empty()) << "the symbol column is filled by the post";
    EXPECT_EQ(g.Cell(5, r), "65535");
    g.SetEditText(1, r, "Hallo");
    g.LeaveRow(r);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Die Adresse ist ungültig");
    EXPECT_EQ(g.Cell(1, r), "Hallo") << "left as typed";
    g.LeaveRow(r);
    EXPECT_EQ(errors.size(), 1u) << "a row left again untouched is no post";
    // A new row appended below and left empty is no post.
    g.SetRowCount(r + 2);
    g.SetEditText(1, r + 1, "x");
    g.SetEditText(1, r + 1, "");
    g.LeaveRow(r + 1);
    EXPECT_EQ(errors.size(), 1u) << "an empty row is no post";
    m.EdiModulCancel();
    AnlageGlob().ReleaseGroupDummy();
}

TEST_F(DisplayFormsTest, TheContactTableSetsEachSignalsPositionsInsideTheCounts) {
    auto* ms = Make<TElMeister>("MS");
    ms->TakeTypedRows({{"E 0.0", "", ""}, {"E 0.1", "", ""}}, TElMeister::MaxSignals);
    ms->FSchaltData[5][2] = true;  // a row no signal uses keeps its entry
    ms->FSchaltData[0][9] = true;  // so does a position beyond the count (5)
    TModul& m = Open({ms});
    TFormModel& f = Form(m);
    auto& k = f.Control<PanelKontakteModel>("PanelKontakte");
    EXPECT_EQ(k.AnzEing(), 2);
    EXPECT_EQ(k.AnzStell(), 5);
    EXPECT_EQ(k.LabelAbs(1), ms->TableSignal(1)->Syms().FAbs);
    EXPECT_NE(k.LabelAbs(1).find("0.1"), std::string::npos);
    EXPECT_EQ(k.LLinksUnten, "Unten") << "a vertical switch counts from the bottom";
    k.UserSetBox(0, 1, true);
    k.UserSetBox(1, 3, true);
    Close(m);
    EXPECT_TRUE(ms->FSchaltData[0][1]);
    EXPECT_FALSE(ms->FSchaltData[0][2]);
    EXPECT_TRUE(ms->FSchaltData[1][3]);
    EXPECT_TRUE(ms->FSchaltData[5][2]);
    EXPECT_TRUE(ms->FSchaltData[0][9]);
}

// The contact page shows the signals and positions typed on the other pages, and "Get First
// Data" takes the table without closing the form.
TEST_F(DisplayFormsTest, TheContactPageFollowsTheOtherPagesAndGetFirstDataTakesIt) {
    auto* ms = Make<TElMeister>("MS");
    ms->TakeTypedRows({{"E 0.0", "", ""}}, TElMeister::MaxSignals);
    TModul& m = Open({ms});
    TFormModel& f = Form(m);
    auto& g = f.Control<TavuStringGridModel>("EditAdrs");
    for (int32_t r : {g.FixedRows() + 1, g.FixedRows() + 2}) {
        g.SetRowCount(r + 1);  // Down in the last row appends one
        g.SetEditText(1, r, r == g.FixedRows() + 1 ? "E 0.1" : "E 0.2");
        g.LeaveRow(r);
    }
    auto& n = f.Control<NumPanelModel>("NpAnzahlStellungen");
    n.SetNumData(3);
    Pick(f, "CrgOrientation", 0);
    auto& k = f.Control<PanelKontakteModel>("PanelKontakte");
    EXPECT_EQ(k.AnzEing(), 1) << "filled when the form opened";
    f.PageShown("TbKontakte");
    EXPECT_EQ(k.AnzEing(), 3);
    EXPECT_EQ(k.AnzStell(), 3);
    EXPECT_NE(k.LabelAbs(2).find("0.2"), std::string::npos) << k.LabelAbs(2);
    EXPECT_NE(k.LabelEing(2).find("0.2"), std::string::npos) << "no symbol: the operand stands for it";
    EXPECT_EQ(k.LRechtsOben, "Rechts");
    k.UserSetBox(2, 3, true);
    f.Click(*f.IndexOf("BGetFirstData"));
    ASSERT_EQ(ms->TableCount(), 3);
    EXPECT_EQ(ms->FAnzahlStellungen, 3);
    EXPECT_TRUE(ms->FSchaltData[2][3]);
    Close(m);
}

// The spy's inputs show current values when the form opens, and a typed offset is taken at
// once (one undo step) and reaches the inputs without OK.
TEST_F(DisplayFormsTest, TheSpysOffsetIsTakenAndTickedAsItIsTyped) {
    auto* spy = Make<TElSpion>("Spy");
    spy->FAbsPos = {-1000000, 0, 0};  // the origin, its master, lies 1 m in +x
    korvex::test::Bind(spy->IntfPos(0), "ED 0");
    korvex::test::Bind(spy->IntfPos(1), "ED 4");
    spy->IntfPos(1)->SetScaledValue_my(77000);
    TModul& m = Open({spy});
    TFormModel& f = Form(m);
    EXPECT_EQ(spy->IntfPos(0)->GetScaledValue_my(), 1000000) << "one tick when the form opened";
    EXPECT_EQ(spy->IntfPos(1)->GetScaledValue_my(), 0);
    auto& vp = f.Control<ComVectPanelModel>("VpOffset");
    vp.SetData_my({100000, 0, 0});
    const std::string typed = vp.Edit(TKoord::kx).Text();
    vp.SetData_my({0, 0, 0});
    const size_t steps = UnDoList().Count();
    vp.Edit(TKoord::kx).SetText(typed);
    vp.Edit(TKoord::kx).ApplyText();
    EXPECT_EQ(spy->Offset[TKoord::kx], 100000);
    EXPECT_EQ(spy->IntfPos(0)->GetScaledValue_my(), 900000);
    EXPECT_EQ(UnDoList().Count(), steps + 1);
    m.EdiModulCancel();
    AnlageGlob().ReleaseGroupDummy();
    EXPECT_EQ(spy->Offset[TKoord::kx], 100000) << "what was taken stays taken";
}

// "Button1" of the label opens the font dialog with the label's font; the chosen font is the
// label's at once, without an undo step, and a cancelled dialog changes nothing.
TEST_F(DisplayFormsTest, TheLabelTakesTheFontChosenInTheDialog) {
    auto* l = Make<TElSchrift>("L");
    l->Font.Name = "Tahoma";
    korvex::TFontRec offered;
    std::optional<korvex::TFontRec> answer;
    TElSchrift::FontDialog = [&](const korvex::TFontRec& f) {
        offered = f;
        return answer;
    };
    TModul& m = Open({l});
    TFormModel& f = Form(m);
    const size_t steps = UnDoList().Count();
    f.Click(*f.IndexOf("Button1"));
    EXPECT_EQ(offered.Name, "Tahoma");
    EXPECT_EQ(l->Font.Name, "Tahoma") << "cancelled";
    answer = korvex::TFontRec{};
    answer->Name = "Courier";
    answer->Size = 12;
    answer->Style = 3;
    f.Click(*f.IndexOf("Button1"));
    EXPECT_EQ(l->Font, *answer);
    EXPECT_EQ(UnDoList().Count(), steps);
    Close(m);
    EXPECT_EQ(l->Font, *answer) << "OK keeps it";
    TElSchrift::FontDialog = {};
}

// The table's row menu: the cross references and the symbol table close the form with OK,
// the address table keeps it open.
TEST_F(DisplayFormsTest, TheRowMenuClosesTheFormWithOkExceptForTheAddressTable) {
    const struct {
        size_t command;
        const char* name;
        bool closes;
    } cases[] = {{0, "PICrossReference", true}, {1, "PIAdrTable", false}, {2, "PISymList", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* o = Make<TElOsc>("O");
        TModul& m = Open({o});
        TFormModel& f = Form(m);
        const size_t grid = *f.IndexOf("EditAdrs");
        ASSERT_EQ(f.Controls()[grid].Decl->RowMenu.at(c.command).Name, c.name);
        f.RunRowCommand(grid, c.command, {"0", "E 0.1", "", "", "", ""});
        EXPECT_EQ(dynamic_cast<THeadlessFormMask&>(*m.ModulEditMask).Factory().OkRequested, c.closes);
        Close(m);
    }
}

TEST_F(DisplayFormsTest, ASelectionOfSeveralEditsNoTable) {
    auto* a = Make<TElText>("A");
    auto* b = Make<TElText>("B");
    TModul& m = Open({a, b});
    EXPECT_FALSE(Shown(Form(m), "EditAdrs"));
    EXPECT_FALSE(Shown(Form(m), "BInsertLine"));
    Close(m);
    auto* c = Make<TElMeister>("C");
    auto* d = Make<TElMeister>("D");
    TModul& both = Open({c, d});
    EXPECT_FALSE(Shown(Form(both), "PanelKontakte"));
    Close(both);
}

}  // namespace
