#pragma once
// A timer of the main thread's message loop: while it is enabled its tick runs in the main
// thread every interval of real time. It can be enabled and disabled from any thread (the
// simulation thread switches a blinker's timer).

#include <cstdint>
#include <functional>
#include <memory>

namespace korvex::platform {

class MainThreadTimer {
public:
    virtual ~MainThreadTimer() = default;
    // Enabling starts the interval anew; disabling drops ticks not yet run.
    virtual void SetEnabled(bool on) = 0;
    virtual bool Enabled() const = 0;
    virtual uint32_t IntervalMs() const = 0;
};

using MainThreadTimerMaker =
    std::function<std::unique_ptr<MainThreadTimer>(uint32_t intervalMs, std::function<void()> onTick)>;

// A disabled timer. The default posts its ticks to the main form's queue (MainFormQueue),
// which the main loop drains; the tick must not outlive what it refers to, and does not:
// after the timer is destroyed no tick of it runs.
std::unique_ptr<MainThreadTimer> CreateMainThreadTimer(uint32_t intervalMs, std::function<void()> onTick);
// Replaces the maker (tests install a fake clock); an empty maker restores the default.
void SetMainThreadTimerMaker(MainThreadTimerMaker maker);

}  // namespace korvex::platform
