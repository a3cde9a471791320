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

// The deadlines of a period on the monotonic clock: point k lies k periods after the start,
// so no deadline drifts by the time the work between two points takes. Points passed by
// more than a period when the owner looks again (the machine stalled, the work took longer)
// collapse into the latest of them, which is due at once. Not thread-safe: one thread owns it.
class DeadlineGrid {
public:
    using Clock = std::chrono::steady_clock;

    // The first point one period after `start` (a period of at least 1 ns).
    void Start(Clock::time_point start, Clock::duration period);
    Clock::duration Period() const { return FPeriod; }
    // The next point not yet taken, and the one `ahead` periods after it.
    Clock::time_point Next() const { return FNext; }
    Clock::time_point Ahead(uint64_t ahead) const { return FNext + FPeriod * static_cast<int64_t>(ahead); }
    // How many points from Next() on lie at or before `now`.
    uint64_t Due(Clock::time_point now) const;
    // Next() moves on by `count` points.
    void Take(uint64_t count) { FNext += FPeriod * static_cast<int64_t>(count); }
    // The collapse above; returns how many points were dropped.
    uint64_t DropMissed(Clock::time_point now);

private:
    Clock::time_point FNext{};
    Clock::duration FPeriod{std::chrono::milliseconds(1)};
};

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
