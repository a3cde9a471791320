#pragma once
// A periodic timer thread (the multimedia timer's replacement). Deadlines are absolute on
// the monotonic clock: each one is the previous plus the period, so the timer does not
// drift however long a callback takes. A tick that comes late fires at once; ticks missed
// entirely (the machine stalled for more than a period) are skipped and counted, not
// fired in a burst.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace korvex::platform {

class Event;

class PeriodicTimer {
public:
    PeriodicTimer() = default;
    ~PeriodicTimer();
    PeriodicTimer(const PeriodicTimer&) = delete;
    PeriodicTimer& operator=(const PeriodicTimer&) = delete;

    // Starts (or restarts with the new period) calling callback in the timer thread every
    // periodMs milliseconds (at least 1). The first call comes one period after the start.
    void Start(uint32_t periodMs, std::function<void()> callback);
    // The same, setting the event each period.
    void Start(uint32_t periodMs, std::shared_ptr<Event> event);
    // Stops and waits for a running callback to return. From inside the callback it only
    // stops further calls. The timer must not be destroyed from inside its callback, and
    // Start from there raises std::logic_error.
    void Stop();

    bool Running() const;
    uint32_t PeriodMs() const noexcept { return FPeriodMs.load(); }
    uint64_t Ticks() const noexcept { return FTicks.load(); }         // callbacks run
    uint64_t MissedTicks() const noexcept { return FMissed.load(); }  // periods skipped

private:
    void Run(std::chrono::nanoseconds period, std::function<void()> callback);

    mutable std::mutex FLock;
    std::condition_variable FWake;
    std::thread FThread;
    bool FStopRequested = false;
    std::atomic<uint32_t> FPeriodMs{0};
    std::atomic<uint64_t> FTicks{0};
    std::atomic<uint64_t> FMissed{0};
};

}  // namespace korvex::platform
