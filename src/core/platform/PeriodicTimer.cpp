#include "core/platform/PeriodicTimer.h"

#include "core/platform/Event.h"
#include "core/platform/PlatformError.h"

#include <algorithm>

namespace korvex::platform {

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
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + period;
    std::unique_lock<std::mutex> lock(FLock);
    for (;;) {
        if (FWake.wait_until(lock, deadline, [this] { return FStopRequested; })) return;
        lock.unlock();
        callback();
        ++FTicks;
        deadline += period;
        const auto now = Clock::now();
        if (now >= deadline + period) {
            const auto behind = (now - deadline) / period;
            deadline += behind * period;
            FMissed += static_cast<uint64_t>(behind);
        }
        lock.lock();
    }
}

}  // namespace korvex::platform
