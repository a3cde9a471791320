#pragma once
// A timer of the main thread's message loop: while it is enabled its tick runs in the main
// thread every interval of real time. It can be enabled and disabled from any thread (the
// simulation thread switches a blinker's timer).

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace korvex::platform {

class MainThreadTimer {
public:
    virtual ~MainThreadTimer() = default;
    // Enabling starts the interval anew; disabling drops ticks not yet run.
    virtual void SetEnabled(bool on) = 0;
    virtual bool Enabled() const = 0;
    virtual uint32_t IntervalMs() const = 0;
};

// The part of a main-thread timer that its ticks share and that may outlive the timer: on
// or off, alive or freed, and the tick. Thread-safe.
class MainThreadTimerState {
public:
    explicit MainThreadTimerState(std::function<void()> onTick) : FOnTick(std::move(onTick)) {}
    // Switches on or off; false when it was so already. Each switch begins a generation.
    bool Switch(bool on);
    uint64_t Generation() const;
    bool Enabled() const;
    // The timer is freed: no tick runs from now on.
    void Kill();
    // Runs the tick while the timer is alive and on and, unless `generation` is 0, still in
    // that generation. Unlocked: a tick may switch its own timer off or on again.
    void Tick(uint64_t generation = 0) const;

private:
    mutable std::mutex FLock;
    bool FAlive = true;
    bool FEnabled = false;
    uint64_t FGeneration = 0;
    const std::function<void()> FOnTick;
};

// What the implementations share: the interval and the state.
class MainThreadTimerBase : public MainThreadTimer {
public:
    bool Enabled() const override { return FState->Enabled(); }
    uint32_t IntervalMs() const override { return FInterval; }

protected:
    MainThreadTimerBase(uint32_t intervalMs, std::function<void()> onTick)
        : FInterval(intervalMs < 1 ? 1 : intervalMs), FState(std::make_shared<MainThreadTimerState>(std::move(onTick))) {}
    const uint32_t FInterval;
    const std::shared_ptr<MainThreadTimerState> FState;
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
