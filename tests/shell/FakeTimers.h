#pragma once
// Main-thread timers whose ticks a test gives, in place of the real ones while they live.

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "core/platform/MainThreadTimer.h"

namespace shell_test {

// Timers whose ticks the test gives.
class FakeTimer : public korvex::platform::MainThreadTimer {
public:
    FakeTimer(uint32_t ms, std::function<void()> tick) : Ms(ms), Tick(std::move(tick)) {}
    // A timer made anew leaves the test's list of live timers.
    ~FakeTimer() override {
        if (Live) std::erase(*Live, this);
    }
    void SetEnabled(bool on) override { On = on; }
    bool Enabled() const override { return On; }
    uint32_t IntervalMs() const override { return Ms; }
    uint32_t Ms;
    std::function<void()> Tick;
    bool On = false;
    std::vector<FakeTimer*>* Live = nullptr;
};

// The main form's timers are fake ones while it lives; Timers lists those alive, oldest first.
class FakeTimers {
public:
    FakeTimers() {
        korvex::platform::SetMainThreadTimerMaker([this](uint32_t ms, std::function<void()> tick) {
            auto t = std::make_unique<FakeTimer>(ms, std::move(tick));
            t->Live = &Timers;
            Timers.push_back(t.get());
            return t;
        });
    }
    ~FakeTimers() {
        for (FakeTimer* t : Timers) t->Live = nullptr;  // a main form that outlives us
        korvex::platform::SetMainThreadTimerMaker({});
    }
    // The newest timer of one of the intervals.
    FakeTimer* Find(std::initializer_list<uint32_t> ms) const {
        for (auto it = Timers.rbegin(); it != Timers.rend(); ++it)
            if (std::find(ms.begin(), ms.end(), (*it)->Ms) != ms.end()) return *it;
        return nullptr;
    }
    std::vector<FakeTimer*> Timers;
};

}  // namespace shell_test
