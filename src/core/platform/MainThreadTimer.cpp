/*
 * Turns the ticks of a timer thread into calls on the thread that drains the main form's queue.
 * Each enabled period has its own generation number, and a queued tick carries the number it was
 * started with, so ticks left over from an earlier period are dropped when they come up. The state
 * is shared with the queued ticks and may outlive the timer.
 */
#include "core/platform/MainThreadTimer.h"

#include <mutex>

#include "core/platform/MessageQueue.h"
#include "core/platform/PeriodicTimer.h"

namespace korvex::platform {

namespace {

// A timer thread posts each tick to the main form's queue; the tick checks, when the main
// thread runs it, that it still belongs to the timer's current enabled period.
class QueueTimer : public MainThreadTimerBase {
public:
    QueueTimer(uint32_t intervalMs, std::function<void()> onTick) : MainThreadTimerBase(intervalMs, std::move(onTick)) {}
    ~QueueTimer() override {
        // Comes first so that ticks already queued do nothing; the lock then waits for a
        // SetEnabled still under way.
        FState->Kill();
        std::lock_guard<std::mutex> control(FControl);
        FTimer.Stop();
    }

    void SetEnabled(bool on) override {
        std::lock_guard<std::mutex> control(FControl);
        // Enabling a timer that is already on returns here, so its running interval is not
        // restarted.
        if (!FState->Switch(on)) return;
        if (!on) {
            FTimer.Stop();
            return;
        }
        // The generation is read once, at the start, while FControl keeps other switches out. The
        // lambdas hold the state, not the timer.
        FTimer.Start(FInterval, [state = FState, generation = FState->Generation()] {
            MainFormQueue().PostCall([state, generation] { state->Tick(generation); });
        });
    }

private:
    std::mutex FControl;  // orders starting and stopping the timer thread
    PeriodicTimer FTimer;
};

std::mutex GMakerLock;
MainThreadTimerMaker GMaker;

}  // namespace

bool MainThreadTimerState::Switch(bool on) {
    std::lock_guard<std::mutex> guard(FLock);
    if (FEnabled == on) return false;
    FEnabled = on;
    // Example: on gives 1, off 2, on again 3; a queued tick of period 1 then no longer matches.
    // Counting before use keeps 0 free for "any generation".
    ++FGeneration;
    return true;
}

uint64_t MainThreadTimerState::Generation() const {
    std::lock_guard<std::mutex> guard(FLock);
    return FGeneration;
}

bool MainThreadTimerState::Enabled() const {
    std::lock_guard<std::mutex> guard(FLock);
    return FEnabled;
}

void MainThreadTimerState::Kill() {
    std::lock_guard<std::mutex> guard(FLock);
    FAlive = false;
}

void MainThreadTimerState::Tick(uint64_t generation) const {
    {
        std::lock_guard<std::mutex> guard(FLock);
        if (!FAlive || !FEnabled || (generation != 0 && generation != FGeneration)) return;
    }
    if (FOnTick) FOnTick();
}

std::unique_ptr<MainThreadTimer> CreateMainThreadTimer(uint32_t intervalMs, std::function<void()> onTick) {
    MainThreadTimerMaker maker;
    {
        std::lock_guard<std::mutex> guard(GMakerLock);
        maker = GMaker;
    }
    // Called on a copy, outside the lock, so a maker may itself use these functions.
    if (maker) return maker(intervalMs, std::move(onTick));
    return std::make_unique<QueueTimer>(intervalMs, std::move(onTick));
}

void SetMainThreadTimerMaker(MainThreadTimerMaker maker) {
    std::lock_guard<std::mutex> guard(GMakerLock);
    GMaker = std::move(maker);
}

}  // namespace korvex::platform
