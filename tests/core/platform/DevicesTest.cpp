// The platform's main-thread timer, sound player and joystick reader: what model code
// relies on when it switches them from the simulation thread.
#include <gtest/gtest.h>

#include <linux/joystick.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "support/TempFolder.h"
#include "core/platform/Joystick.h"
#include "core/platform/MainThreadTimer.h"
#include "core/platform/MediaPlayer.h"
#include "core/platform/MessageQueue.h"

using namespace korvex::platform;
using namespace std::chrono_literals;

namespace {

// Drains the main form's queue in this thread until `done` holds (false after the bound).
template <class Pred>
bool DrainUntil(Pred done, std::chrono::seconds bound = 20s) {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        // The wait is kept short and its result is ignored, because the condition can also become
        // true without a message. It is checked again after each round.
        MainFormQueue().WaitForMessage(5ms);
        MainFormQueue().Drain();
    }
    return true;
}

TEST(MainThreadTimer, TicksRunInTheDrainingThreadOnlyWhileEnabled) {
    // The queue is shared by the whole program. Opening it again and emptying it keeps a closed
    // state or messages of earlier tests out of the count.
    MainFormQueue().Reopen();
    MainFormQueue().Drain();
    const auto self = std::this_thread::get_id();
    std::atomic<int> ticks{0};
    std::atomic<bool> foreign{false};
    auto timer = CreateMainThreadTimer(5, [&] {
        if (std::this_thread::get_id() != self) foreign = true;
        ++ticks;
    });
    EXPECT_FALSE(timer->Enabled());
    // Enabled from another thread, as the simulation thread does.
    std::thread([&] { timer->SetEnabled(true); }).join();
    ASSERT_TRUE(DrainUntil([&] { return ticks >= 3; }));
    EXPECT_FALSE(foreign);
    // The join makes sure that the timer is off before the count is read. Ticks run only while
    // this thread drains, so none can come between the two lines.
    std::thread([&] { timer->SetEnabled(false); }).join();
    const int stopped = ticks;
    // What the timer thread posted before it was stopped must not tick any more.
    MainFormQueue().Drain();
    EXPECT_EQ(ticks, stopped);
}

TEST(MainThreadTimer, NoTickRunsAfterTheTimerIsGone) {
    MainFormQueue().Reopen();
    MainFormQueue().Drain();
    std::atomic<int> ticks{0};
    auto timer = CreateMainThreadTimer(1, [&] { ++ticks; });
    timer->SetEnabled(true);
    // Let the timer thread post ticks without draining them.
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (MainFormQueue().PendingCount() < 2 && std::chrono::steady_clock::now() < end) std::this_thread::yield();
    // Without ticks waiting in the queue, a count of 0 at the end would prove nothing.
    ASSERT_GE(MainFormQueue().PendingCount(), 2u);
    // The posted ticks outlive the timer in the queue. Draining them must neither call the
    // callback nor touch the destroyed timer.
    timer.reset();
    MainFormQueue().Drain();
    EXPECT_EQ(ticks, 0);
}

// A sound command of our own: it notes each start with its arguments, then waits to be
// stopped.
class CommandPlayerTest : public ::testing::Test {
protected:
    // The script writes its arguments as one line to the log, then exec puts sleep in the shell's
    // own process. Ending the process that the player started therefore ends the sleep too, with
    // no child left over.
    void SetUp() override {
        Command = (Folder.Path() / "aplay").string();
        Log = (Folder.Path() / "log").string();
        Sound = (Folder.Path() / "-horn.wav").string();
        std::ofstream(Command) << "#!/bin/sh\necho \"$@\" >> '" << Log << "'\nexec sleep 60\n";
        std::filesystem::permissions(Command, std::filesystem::perms::owner_all);
        std::ofstream(Sound) << "RIFF";
    }
    // One line stands for one start. Before the first start there is no log, the first read fails
    // and the result is 0.
    int Starts() const {
        std::ifstream in(Log);
        int n = 0;
        for (std::string line; std::getline(in, line);) ++n;
        return n;
    }
    std::string FirstStart() const {
        std::ifstream in(Log);
        std::string line;
        std::getline(in, line);
        return line;
    }
    template <class Pred>
    static bool WaitFor(Pred p) {
        // The started process writes its log in its own time, so the tests poll with a bound
        // instead of checking once.
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (!p()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }
    korvex::test::TempFolder Folder;
    std::string Command, Log, Sound;
};

TEST_F(CommandPlayerTest, PlayStartsOneProcessWithTheFileAsPlainArgumentAndStopEndsIt) {
    auto player = CreateCommandMediaPlayer(Command, {"-q"});
    ASSERT_TRUE(player->Open(Sound));
    player->Play();
    ASSERT_TRUE(WaitFor([&] { return Starts() == 1; }));
    EXPECT_TRUE(player->Playing());
    player->Play();  // goes on playing
    EXPECT_TRUE(player->Playing());
    // The player's options come first, then "--", which by convention ends the options, so that
    // what follows is taken as a file name.
    EXPECT_EQ(FirstStart(), "-q -- " + Sound);
    player->Stop();
    EXPECT_FALSE(player->Playing());
    player->Rewind();
    player->Play();
    // Two starts in all: the first Play and this one. The Play in between, while the sound was
    // running, must not add a line.
    ASSERT_TRUE(WaitFor([&] { return Starts() == 2; }));
    player.reset();  // ends the process it started
}

TEST_F(CommandPlayerTest, NothingOpensWithoutCommandOrFile) {
    // Here the command exists and the file is missing; below it is the other way round. Play after
    // a failed Open does nothing and raises no error.
    EXPECT_FALSE(CreateCommandMediaPlayer(Command, {})->Open((Folder.Path() / "missing.wav").string()));
    auto silent = CreateCommandMediaPlayer("", {});
    EXPECT_FALSE(silent->Open(Sound));
    silent->Play();
    EXPECT_FALSE(silent->Playing());
}

TEST_F(CommandPlayerTest, FindsTheSoundCommandOnlyInTheListedFolders) {
    // The folders are separated by colons as in PATH, and one that does not exist is passed over.
    EXPECT_EQ(FindSoundCommand("/nonexistent:" + Folder.Path().string()), Command);
    EXPECT_EQ(FindSoundCommand("/nonexistent"), "");
    EXPECT_EQ(FindSoundCommand(""), "");
}

TEST(Joystick, ReadsTheLastAxisValuesAndIgnoresButtons) {
    korvex::test::TempFolder folder;
    // A regular file with event records takes the place of the device, so the reader meets the end
    // of the file after the last record.
    const std::string dev = (folder.Path() / "js0").string();
    {
        std::ofstream out(dev, std::ios::binary);
        auto put = [&](uint8_t type, uint8_t number, int16_t value) {
            // The fields of js_event are time, value, type and number, an order different from the
            // parameters of put.
            js_event e{0, value, type, number};
            out.write(reinterpret_cast<const char*>(&e), sizeof e);
        };
        // The INIT flag marks the events with which the driver reports the state at opening; they
        // count as axis values too.
        put(JS_EVENT_AXIS | JS_EVENT_INIT, 0, 0);
        put(JS_EVENT_AXIS, 0, 1000);
        put(JS_EVENT_AXIS, 1, -32767);
        put(JS_EVENT_BUTTON, 0, 1);
        put(JS_EVENT_AXIS, 0, 16000);
        put(JS_EVENT_AXIS, 40, 5);  // an axis beyond those kept
    }
    auto js = OpenJoystickAt(dev);
    ASSERT_TRUE(js->Available());
    EXPECT_EQ(js->Axis(0), 16000);
    EXPECT_EQ(js->Axis(1), -32767);
    // An axis without an event reads 0, and so does axis 40, although an event gave it the value
    // 5.
    EXPECT_EQ(js->Axis(2), 0);
    EXPECT_EQ(js->Axis(40), 0);
    auto none = OpenJoystickAt((folder.Path() / "js9").string());
    EXPECT_FALSE(none->Available());
    EXPECT_EQ(none->Axis(0), 0);
}

}  // namespace
