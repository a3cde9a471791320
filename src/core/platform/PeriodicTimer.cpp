/*
 * Runs a callback in its own thread at fixed steps of the monotonic clock. Start ends the previous
 * thread through Stop, then launches Run, which sleeps on FWake until the grid's next point, calls
 * back and moves the grid on. FLock guards FThread and FStopRequested; the counters are atomics,
 * readable without it.
 */
#include "core/platform/PeriodicTimer.h"

#include "core/platform/Event.h"
#include "core/platform/PlatformError.h"

#include <algorithm>

namespace korvex::platform {

void DeadlineGrid::Start(Clock::time_point start, Clock::duration period) {
    // At least one clock tick, since Due and DropMissed divide by the period.
    FPeriod = std::max<Clock::duration>(period, Clock::duration(1));
    FNext = start + FPeriod;
}

uint64_t DeadlineGrid::Due(Clock::time_point now) const {
    if (now < FNext) return 0;
    return static_cast<uint64_t>((now - FNext) / FPeriod) + 1;
}

uint64_t DeadlineGrid::DropMissed(Clock::time_point now) {
    // With a period of 10, FNext 110 and now 135, two points are dropped: FNext becomes 130,
    // already due, and 2 is returned.
    if (now < FNext + FPeriod) return 0;
    const auto behind = static_cast<uint64_t>((now - FNext) / FPeriod);
    Take(behind);
    return behind;
}

PeriodicTimer::~PeriodicTimer() { Stop(); }

void PeriodicTimer::Start(uint32_t periodMs, std::shared_ptr<Event> event) {
    Start(periodMs, [event = std::move(event)] { event->Set(); });
}

void PeriodicTimer::Start(uint32_t periodMs, std::function<void()> callback) {
    {
        std::lock_guard<std::mutex> guard(FLock);
        if (FThread.joinable() && FThread.get_id() == std::this_thread::get_id())
            throw PlatformError("PeriodicTimer::Start called from its own callback");
    }
    Stop();
    periodMs = std::max<uint32_t>(periodMs, 1);
    std::lock_guard<std::mutex> guard(FLock);
    FStopRequested = false;
    FPeriodMs = periodMs;
    FTicks = 0;
    FMissed = 0;
    // Created under FLock: Run blocks on the same lock until FThread is assigned, so a callback
    // that compares thread ids finds its own.
    FThread = std::thread(&PeriodicTimer::Run, this, std::chrono::milliseconds(periodMs), std::move(callback));
}

void PeriodicTimer::Stop() {
    std::thread thread;
    {
        std::lock_guard<std::mutex> guard(FLock);
        FStopRequested = true;
        // Called from the callback: the loop ends when it returns; a later Stop or the
        // destructor joins the thread.
        if (FThread.joinable() && FThread.get_id() == std::this_thread::get_id()) return;
        // Moved out so that the join happens without FLock, which Run needs again before it can
        // see the request and return.
        thread = std::move(FThread);
    }
    FWake.notify_all();
    if (thread.joinable()) thread.join();
}

bool PeriodicTimer::Running() const {
    std::lock_guard<std::mutex> guard(FLock);
    return FThread.joinable() && !FStopRequested;
}

void PeriodicTimer::Run(std::chrono::nanoseconds period, std::function<void()> callback) {
    // std::chrono::steady_clock is CLOCK_MONOTONIC, and the condition variable waits on it
    // with an absolute deadline.
    DeadlineGrid grid;
    grid.Start(DeadlineGrid::Clock::now(), period);
    std::unique_lock<std::mutex> lock(FLock);
    for (;;) {
        if (FWake.wait_until(lock, grid.Next(), [this] { return FStopRequested; })) return;
        // Released so that the callback can itself call Stop or Running.
        lock.unlock();
        callback();
        ++FTicks;
        grid.Take(1);
        FMissed += grid.DropMissed(DeadlineGrid::Clock::now());
        lock.lock();
    }
}

}  // namespace korvex::platform
