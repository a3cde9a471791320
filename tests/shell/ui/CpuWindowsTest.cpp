// The CPU's windows in the main window: "CPU" at a breakpoint and its buttons, the dump
// and the block list from the SPS menu, and the dialogs "CPU-Eigenschaften" and
// "Breakpoint".

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <thread>

#include "CpuTestSupport.h"
#include "DialogDriver.h"
#include "QtShellFixture.h"
#include "controls/RadioGroups.h"
#include "controls/SmallControls.h"
#include "controls/forms/ui/DialogForm.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/cpu/S7CpuView.h"
#include "shell/ui/CpuWindows.h"

namespace fs = std::filesystem;
using namespace korvex::shell::ui;
using cputest::Block;
using korvex::controls::StringPanelModel;
using shell_test::Type;
using shell_test::WhenModal;

namespace {

// A halted block keeps its thread waiting, so the program runs on a second thread while the test
// thread goes on serving the window events. The tests poll with ProcessUntil until both sides have
// reached the expected state.
class CpuWindows : public shell_test::MainFormFixture {
protected:
    // The windows are installed into the main form, so the base fixture has to create it first;
    // TearDown goes the opposite way.
    void SetUp() override {
        MainFormFixture::SetUp();
        InstallCpuWindows(*Form);
    }
    void TearDown() override {
        // Still joinable when a test ended early, perhaps with the CPU halted. The state is set
        // before the halt is cleared, so the released thread already finds csToEnd. Without the
        // join, destroying the std::thread member would terminate the whole test program.
        if (Cpu.joinable()) {
            CpuState.store(korvex::cpu::csToEnd);
            ClearBreak();
            Cpu.join();
        }
        UninstallCpuWindows();
        MainFormFixture::TearDown();
    }
    // OB1 calls FB 2 (instance DB 9) in network 1, with a breakpoint on the call.
    void Program() {
        int32_t err = 0;
        S7Mem().MakeDB(9, 4, err);
        // The start of FB 2 is fetched before its code is stored, because OB 1 embeds this pointer
        // in its call.
        RCodeMemAddr* fb2 = S7Mem().GiveCodeStart(FB_Opt, 2, err);
        Block fb(FB_Opt, 2);
        fb.Net(1).P("U___pr").Bit(&::Cpu.ConstTrue, 0).P("gl__pr").Bit(&Out, 0).P("BE_pr");
        fb.Store();
        Block ob1(OB_Opt, 1);
        ob1.Net(1).P("AufCB_pr").Ptr(S7Mem().GiveDbStart(NrSym(9), err)).P("CallFB_pr").Ptr(fb2);
        // Each block sets a bit of its own in Out: FB 2 bit 0 and OB 1 bit 1. A complete run
        // therefore leaves 1 + 2 = 3, and a skipped call or network would show.
        ob1.Net(2).P("U___pr").Bit(&::Cpu.ConstTrue, 0).P("gl__pr").Bit(&Out, 1).P("PE_pr");
        const int32_t s = ob1.Store();
        // The offset counts from the start that Store returns, so entries added ahead of the call
        // in network 1 would have to move it.
        ReplaceBreakEntry(s + 4, new TBreakData);
    }
    // Runs the program on a thread of its own until it halts and shows "CPU".
    void StartAtBreakpoint() {
        Program();
        Cpu = std::thread([this] {
            RunBlock(OB_Opt, 1);
            Done = true;
        });
        // Visibility alone is not enough: the buttons are meant for a CPU that has really halted.
        ASSERT_TRUE(shell_test::ProcessUntil([] { return CpuView() && CpuView()->isVisible() && CpuInBreak(); }));
    }
    static QStringList Lines(const QPlainTextEdit* memo) { return memo->toPlainText().split(QLatin1Char('\n')); }

    // Hides the global Cpu inside the fixture, which is why Program writes ::Cpu for the CPU's own
    // data.
    std::thread Cpu;
    std::atomic<bool> Done{false};
    // Written by the CPU thread without a lock; the tests read it only after join().
    uint8_t Out = 0;
};

TEST_F(CpuWindows, ABreakpointShowsTheHaltedCpuWhoseButtonsGoOn) {
    StartAtBreakpoint();
    TS7CpuView& v = *CpuView();
    EXPECT_EQ(v.windowTitle(), "CPU");
    EXPECT_EQ(v.EdGlobalDb->text(), "-");
    EXPECT_EQ(v.EdGlobalDbLen->text(), "-");
    EXPECT_EQ(Lines(v.MemoStack), QStringList{"OB 1 NW 1"});
    // Trace goes into the called block: the window shows it above its caller.
    v.BTrace->click();
    // The click returns before the other thread has halted again, so both the second stack line
    // and the halt are awaited.
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return Lines(v.MemoStack).size() == 2 && CpuInBreak(); }));
    EXPECT_EQ(Lines(v.MemoStack), (QStringList{"FB 2 NW 1", "OB 1 NW 1"}));
    EXPECT_EQ(v.EdInstanzDb->text(), "9");
    // The close box lets the CPU go on tracing: it halts at the next statement and the
    // window comes back.
    const QString at = v.LPosition->text();
    v.close();
    // The changed position tells the new halt from the old one, which could still satisfy the
    // other two conditions.
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return v.isVisible() && CpuInBreak() && v.LPosition->text() != at; }));
    // "Schließen" hides the window; the CPU stays halted.
    v.BSchliessen->click();
    EXPECT_FALSE(v.isVisible());
    EXPECT_TRUE(CpuInBreak());
    v.ShowCpuView();
    v.BWeiter->click();
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return Done.load(); }));
    // Joining here also leaves TearDown nothing to stop.
    Cpu.join();
    EXPECT_EQ(Out, 3);
}

TEST_F(CpuWindows, F5WhileHaltedHidesTheWindowAndTheBlockRunsToItsEnd) {
    StartAtBreakpoint();
    // F5 reaches the stop only while the plant runs: the stop command of a halted CPU.
    ASSERT_TRUE(Form->Core().Commands().StopWhileInBreak);
    Form->Core().Commands().StopWhileInBreak();
    EXPECT_FALSE(CpuView()->isVisible());
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return Done.load(); }));
    Cpu.join();
    EXPECT_EQ(Out, 3);
}

TEST_F(CpuWindows, TheSpsMenuOpensTheDumpAndTheBlocksInMemory) {
    // The reset comes before the program is stored, so the list below can be checked for exactly
    // three blocks. Nothing is run here, and the breakpoint is not reached.
    ResetCpu();
    Program();
    Form->Core().Menu().Click("MICpuDump");
    ASSERT_TRUE(shell_test::ProcessUntil([] { return CpuDumpForm() && CpuDumpForm()->isVisible(); }));
    CpuDumpForm()->BRefresh->click();
    const QStringList dump = Lines(CpuDumpForm()->MemoDump);
    ASSERT_GE(dump.size(), 2);
    EXPECT_EQ(dump[0], " $4");
    EXPECT_TRUE(dump[1].startsWith("1    ErrorBauNichtVorhanden")) << dump[1].toStdString();

    Form->Core().Menu().Click("MIBausteineImAS");
    ASSERT_TRUE(shell_test::ProcessUntil([] { return MemForm() && MemForm()->isVisible(); }));
    EXPECT_EQ(MemForm()->windowTitle(), "Bausteine in dem AS");
    QStringList items;
    for (int i = 0; i < MemForm()->BauListBox->count(); ++i) items << MemForm()->BauListBox->item(i)->text();
    ASSERT_EQ(items.size(), 3) << items.join(" | ").toStdString();
    EXPECT_TRUE(items[0].startsWith("OB    1")) << items[0].toStdString();
    EXPECT_TRUE(items[1].startsWith("FB    2")) << items[1].toStdString();
    // Number 9 and length 4 are the values Program gave to MakeDB.
    EXPECT_EQ(items[2], "DB    9     4");
    MemForm()->BSchliessen->click();
    EXPECT_EQ(MemForm()->BauListBox->count(), 0);
}

TEST_F(CpuWindows, CpuPropertiesStayOpenOnARangeErrorAndTakeTheFieldsOnOk) {
    int tries = 0;
    // The handler is set up before the menu click, since the click returns only after the modal
    // dialog has closed.
    WhenModal([&](TDialogForm& f) {
        EXPECT_EQ(f.windowTitle(), "CPU-Eigenschaften");
        Type(f, "RemZeitEdit", "512");
        f.BbOk->click();
        ++tries;
        EXPECT_TRUE(f.isVisible()) << "a refused value keeps the dialog open";
        Type(f, "RemZeitEdit", "5");
        // Unlike the refused 512, this value is accepted but limited: 70000 is stored as 60000,
        // and the dialog closes.
        Type(f, "EditOB35Zeit", "70000");
        f.BbOk->click();
        ++tries;
    });
    Form->Core().Menu().Click("MICPUEigenschaften");
    // Two tries prove that the handler ran to its end; one message shows that only the first OK
    // was refused.
    EXPECT_EQ(tries, 2);
    EXPECT_EQ(Messages->Count("#110716_0840"), 1);
    EXPECT_EQ(ProgCpuProps().RemZeiten, 5);
    EXPECT_EQ(ProgCpuProps().OB35Zeit_ms, 60000);
}

TEST_F(CpuWindows, TheBreakpointDialogEditsTheConditions) {
    TBreakPoint bp;
    WhenModal([](TDialogForm& f) {
        EXPECT_EQ(f.windowTitle(), "Breakpoint");
        // The button is found by its caption, so the order of the comparisons in the group does
        // not matter.
        for (QRadioButton* b : f.ControlWidget("RgVergleich")->findChildren<QRadioButton*>())
            if (b->text() == "=") b->click();
        Type(f, "EdVergleichswert", "-7");
        f.BbOk->click();
    });
    EXPECT_TRUE(bp.Edit());
    EXPECT_EQ(bp.BreakData->VergleichsTyp, vtGleich);
    EXPECT_EQ(bp.BreakData->BreakAkku1, -7);
}

}  // namespace
