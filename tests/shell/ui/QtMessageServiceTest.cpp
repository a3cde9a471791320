/*
 * Drives the Qt message service with real modal boxes, which timers answer from inside each box's
 * own event loop. Two tests raise a box from another thread, so it reaches the main thread through
 * the main form's queue and the handler set in SetUp. The other two call ShowDialog directly in
 * the main thread and compare its result with the button clicked.
 */
#include "shell/ui/QtMessageService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "QtShellFixture.h"
#include "core/Help.h"
#include "core/RunModes.h"
#include "plant/SimulationU.h"
#include "shell/ui/QtMainLoop.h"
#include "support/Messages.h"
#include "support/PlantState.h"
#include "support/Wait.h"
#include "core/platform/MessageQueue.h"

namespace {

class QtMessages : public ::testing::Test {
protected:
    void SetUp() override {
        shell_test::TestApplication();
        korvex::test::ResetCoreState();
        korvex::test::ResetPlantState();
        RegisterVclThread();
        // The main thread owns the main form's queue and shows what is posted to it.
        auto& queue = korvex::platform::MainFormQueue();
        queue.Reopen();
        queue.SetHandler([](const korvex::platform::MainFormMessage& m) -> int64_t {
            korvex::HandleCoreMessage(m);
            return 0;
        });
        korvex::shell::ui::InstallQtMainLoop();
    }
    // Takes the Qt loop away first, so that it no longer serves the queue while the plant and core
    // state are reset.
    void TearDown() override {
        korvex::shell::ui::UninstallQtMainLoop();
        korvex::test::RecordingMainForm::Discard();
        korvex::test::ResetPlantState();
        korvex::test::ResetCoreState();
    }
};

TEST_F(QtMessages, AQuestionOfTheScanIsAnsweredWhileTheMainThreadWaitsForTheScan) {
    korvex::shell::ui::TQtMessageService service;
    shell_test::DialogClicker clicker(QMessageBox::Yes);
    TSimulation sim;
    std::atomic<bool> asking{false};
    std::atomic<int32_t> answer{-1};
    sim.Hooks.RunOB1 = [&] {
        // Only the first cycle asks; later ones return at once, which is why exactly one box is
        // expected below. The flag is set before the question, so the wait in the test can end
        // before the box exists.
        if (asking.exchange(true)) return;
        answer = MessageDlgNearCursor("Weiter?", korvex::mtConfirmation, korvex::mbYesNo, korvex::mrNo);
    };
    ASSERT_TRUE(sim.StartSimulation());
    ASSERT_TRUE(korvex::test::WaitFor([&] { return asking.load(); }));
    // The stop waits for the scan, which waits for the answer of the main thread.
    sim.StopSimulation();
    // Read without a further wait: the scan stores the answer before its cycle ends, and the stop
    // has waited for the scan.
    EXPECT_EQ(answer.load(), korvex::mrYes);
    ASSERT_EQ(clicker.Texts.size(), 1u);
    EXPECT_EQ(clicker.Texts[0], "Weiter?");
    EXPECT_EQ(sim.Status(), TSimulationStatus::Stop);
}

TEST_F(QtMessages, ABoxOfAnotherThreadIsShownLaterByTheMainThread) {
    korvex::shell::ui::TQtMessageService service;
    shell_test::DialogClicker clicker(QMessageBox::Ok);
    std::thread([] { InfoBox("Zyklus beendet"); }).join();  // does not wait for the box
    // The box opens and is clicked inside this call, since both the queue and the clicker's timer
    // need the main thread's event loop.
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return !clicker.Texts.empty(); }));
    EXPECT_EQ(clicker.Texts[0], "Zyklus beendet.");
}

TEST_F(QtMessages, ButtonsAndResults) {
    korvex::shell::ui::TQtMessageService service;
    struct Case {
        korvex::TMsgDlgButtons buttons;
        QMessageBox::StandardButton click;
        int32_t result;
    };
    const Case cases[] = {
        {korvex::mbYesNoCancel, QMessageBox::No, korvex::mrNo},
        {korvex::mbYesNoCancel, QMessageBox::Cancel, korvex::mrCancel},
        {static_cast<korvex::TMsgDlgButtons>(korvex::mbYesNo | korvex::Btn(korvex::mbAll)), QMessageBox::YesToAll, korvex::mrAll},
        {korvex::mbOKOnly, QMessageBox::Ok, korvex::mrOk},
    };
    for (const auto& c : cases) {
        // One clicker per case: it ends with the round, so its timer cannot click the next case's
        // box with the old button.
        shell_test::DialogClicker clicker(c.click);
        RMessageDialogPack pack;
        pack.RMessage = "Frage\r\nzweite Zeile";
        pack.RType = korvex::mtConfirmation;
        pack.RButtons = c.buttons;
        EXPECT_EQ(service.ShowDialog(pack), c.result);
        ASSERT_EQ(clicker.Texts.size(), 1u);
        // The CR LF of the message arrives in the box as a single LF.
        EXPECT_EQ(clicker.Texts[0], "Frage\nzweite Zeile");
    }
}

TEST_F(QtMessages, HelpShowsTheContextAndTheQuestionStaysOpen) {
    korvex::shell::ui::TQtMessageService service;
    std::vector<int32_t> shown;
    korvex::SetHelpViewer([&](int32_t context, const std::string&) { shown.push_back(context); });
    // Help first, then Yes: the box is asked again after the help.
    std::vector<QMessageBox::StandardButton> clicks = {QMessageBox::Help, QMessageBox::Yes};
    int boxes = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || clicks.empty()) return;
        ++boxes;
        const QMessageBox::StandardButton b = clicks.front();
        // Taken off the list before the click, so a timeout during the click's handling finds the
        // next answer: Help for the first box, Yes for the second.
        clicks.erase(clicks.begin());
        box->button(b)->click();
    });
    timer.start(10);
    RMessageDialogPack pack;
    pack.RMessage = "Element löschen?";
    pack.RType = korvex::mtConfirmation;
    pack.RButtons = korvex::mbYesNo | korvex::Btn(korvex::mbHelp);
    pack.RHelpCtx = 11044;
    EXPECT_EQ(service.ShowDialog(pack), korvex::mrYes);
    // The viewer holds a reference to the local `shown`, so it is removed before the test returns.
    korvex::SetHelpViewer({});
    EXPECT_EQ(boxes, 2);
    EXPECT_EQ(shown, (std::vector<int32_t>{11044}));
}

}  // namespace
