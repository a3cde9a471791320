// The main thread's timers on Qt's event loop: they tick in the main thread wherever they
// were made or switched, and none ticks once switched off or freed.

#include "shell/ui/QtMainLoop.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <atomic>
#include <memory>
#include <thread>

#include "QtShellFixture.h"
#include "core/platform/MainThreadTimer.h"

namespace {

using korvex::platform::CreateMainThreadTimer;
using korvex::platform::MainThreadTimer;

class QtMainLoop : public ::testing::Test {
protected:
    void SetUp() override {
        shell_test::TestApplication();
        korvex::shell::ui::InstallQtMainLoop();
    }
    void TearDown() override { korvex::shell::ui::UninstallQtMainLoop(); }
    // Runs the event loop for a while: what should not happen has had the time to.
    static void ProcessFor(int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // Runs `f` in another thread and waits for it.
    static void InOtherThread(const std::function<void()>& f) { std::thread(f).join(); }
};

TEST_F(QtMainLoop, TimersTickInTheMainThreadWhereverTheyAreMadeSwitchedOrFreed) {
    struct Case {
        bool MadeElsewhere, SwitchedElsewhere, FreedElsewhere;
        const char* What;
    } cases[] = {
        {false, false, false, "all in the main thread"},
        {false, true, false, "switched by the simulation thread"},
        {false, true, true, "switched and freed by another thread"},
        {true, true, true, "an element made and freed by a macro thread"},
    };
    const std::thread::id mainThread = std::this_thread::get_id();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::atomic<int> ticks{0};
        std::atomic<bool> inMain{true};
        std::unique_ptr<MainThreadTimer> timer;
        auto make = [&] {
            timer = CreateMainThreadTimer(5, [&] {
                if (std::this_thread::get_id() != mainThread) inMain = false;
                ++ticks;
            });
        };
        auto run = [](bool elsewhere, const std::function<void()>& f) { elsewhere ? InOtherThread(f) : f(); };
        run(c.MadeElsewhere, make);
        EXPECT_FALSE(timer->Enabled());
        EXPECT_EQ(timer->IntervalMs(), 5u);
        run(c.SwitchedElsewhere, [&] { timer->SetEnabled(true); });
        EXPECT_TRUE(timer->Enabled());
        EXPECT_TRUE(shell_test::ProcessUntil([&] { return ticks >= 3; }));
        EXPECT_TRUE(inMain);

        // Off: no tick runs, not even one that was due already.
        run(c.SwitchedElsewhere, [&] { timer->SetEnabled(false); });
        EXPECT_FALSE(timer->Enabled());
        const int off = ticks;
        ProcessFor(60);
        EXPECT_EQ(ticks, off);

        // On again, then freed while on: nothing ticks afterwards.
        run(c.SwitchedElsewhere, [&] { timer->SetEnabled(true); });
        EXPECT_TRUE(shell_test::ProcessUntil([&] { return ticks > off; }));
        run(c.FreedElsewhere, [&] { timer.reset(); });
        const int freed = ticks;
        ProcessFor(60);
        EXPECT_EQ(ticks, freed);
    }
}

// A tick may switch its own timer off, and on again later.
TEST_F(QtMainLoop, ATickSwitchesItsOwnTimerOff) {
    int ticks = 0;
    std::unique_ptr<MainThreadTimer> timer;
    timer = CreateMainThreadTimer(2, [&] {
        ++ticks;
        timer->SetEnabled(false);
    });
    for (int round = 1; round <= 2; ++round) {
        timer->SetEnabled(true);
        EXPECT_TRUE(shell_test::ProcessUntil([&] { return ticks == round; }));
        ProcessFor(30);
        EXPECT_EQ(ticks, round);
        EXPECT_FALSE(timer->Enabled());
    }
}

}  // namespace
