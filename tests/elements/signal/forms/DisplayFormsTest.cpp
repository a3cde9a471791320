// The forms of the displays and table elements headless: the digital display's decimals by
// format, the operand table refusing a word that is no operand and rebuilding the channels,
// the master switch's contacts, a multi-selection without the table.
#include <gtest/gtest.h>

#include "SignalFormsFixture.h"
#include "controls/StringGrid.h"
#include "core/MakroExceptionBase.h"
#include "elements/signal/ElDisplays.h"
#include "elements/signal/ElMultiAdr.h"
#include "signals/IntfInfo.h"

namespace {

class DisplayFormsTest : public SignalFormsTest {};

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

TEST_F(DisplayFormsTest, TheOperandTableRefusesAWordAndRebuildsTheChannels) {
    auto* o = Make<TElOsc>("O");
    TModul& m = Open({o});
    TFormModel& f = Form(m);
    auto& g = f.Control<TavuStringGridModel>("EditAdrs");
    g.SetCell(1, g.FixedRows(), "Hallo");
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
    f.Click(*f.IndexOf("BDeleteLine"));
    ASSERT_EQ(g.RowCount(), g.FixedRows() + 1);
    g.SetRowCount(g.FixedRows() + 2);
    g.SetRow(g.FixedRows(), {"", "MW 10", "", "", "-5", "40000"});
    g.SetRow(g.FixedRows() + 1, {"", "M 3.1", "", "", "", ""});
    Close(m);
    ASSERT_EQ(o->TableCount(), 2);
    EXPECT_EQ(o->TableSignal(0)->AmorphType(), atSWord);
    EXPECT_EQ(o->FChannelDatas[0].MaxVal, 32767);
    EXPECT_EQ(o->TableSignal(1)->AmorphType(), atBit);
}

TEST_F(DisplayFormsTest, TheContactTableSetsEachSignalsPositions) {
    auto* ms = Make<TElMeister>("MS");
    ms->TakeTypedRows({{"E 0.0", "", ""}, {"E 0.1", "", ""}}, TElMeister::MaxSignals);
    TModul& m = Open({ms});
    TFormModel& f = Form(m);
    auto& g = f.Control<TavuStringGridModel>("PanelKontakte");
    ASSERT_EQ(g.RowCount() - g.FixedRows(), 2);
    g.SetCell(2, g.FixedRows(), "X");       // signal 0 in position 1
    g.SetCell(4, g.FixedRows() + 1, "X");   // signal 1 in position 3
    Close(m);
    EXPECT_TRUE(ms->FSchaltData[0][1]);
    EXPECT_FALSE(ms->FSchaltData[0][2]);
    EXPECT_TRUE(ms->FSchaltData[1][3]);
}

TEST_F(DisplayFormsTest, ASelectionOfSeveralEditsNoTable) {
    auto* a = Make<TElText>("A");
    auto* b = Make<TElText>("B");
    TModul& m = Open({a, b});
    EXPECT_FALSE(Shown(Form(m), "EditAdrs"));
    EXPECT_FALSE(Shown(Form(m), "BInsertLine"));
    Close(m);
}

}  // namespace
