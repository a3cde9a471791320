#include "core/platform/MainThreadTimer.h"

#include <mutex>

#include "core/platform/MessageQueue.h"
#include "core/platform/PeriodicTimer.h"

namespace korvex::platform {

namespace {

// A timer thread posts each tick to the main form's queue; the tick checks, when the main
// thread runs it, that it still belongs to the timer's current enabled period.
class QueueTimer : public MainThreadTimer {
public:
    QueueTimer(uint32_t intervalMs, std::function<void()> onTick)
        : FInterval(intervalMs < 1 ? 1 : intervalMs), FShared(std::make_shared<Shared>()) {
        FShared->OnTick = std::move(onTick);
    }
    ~QueueTimer() override {
        {
            std::lock_guard<std::mutex> guard(FShared->Lock);
            FShared->Alive = false;
        }
        std::lock_guard<std::mutex> control(FControl);
        FTimer.Stop();
    }

    void SetEnabled(bool on) override {
        std::lock_guard<std::mutex> control(FControl);
        uint64_t generation;
        {
            std::lock_guard<std::mutex> guard(FShared->Lock);
            if (FShared->Enabled == on) return;
            FShared->Enabled = on;
            generation = ++FShared->Generation;
        }
        if (!on) {
            FTimer.Stop();
            return;
        }
        FTimer.Start(FInterval, [shared = FShared, generation] {
            MainFormQueue().PostCall([shared, generation] {
                std::function<void()> tick;
                {
                    std::lock_guard<std::mutex> guard(shared->Lock);
                    if (shared->Alive && shared->Enabled && shared->Generation == generation) tick = shared->OnTick;
                }
                // Called unlocked: a tick may switch its own timer off or on again.
                if (tick) tick();
            });
        });
    }
    bool Enabled() const override {
        std::lock_guard<std::mutex> guard(FShared->Lock);
        return FShared->Enabled;
    }
    uint32_t IntervalMs() const override { return FInterval; }

private:
    struct Shared {
        std::mutex Lock;
        bool Alive = true;
        bool Enabled = false;
        uint64_t Generation = 0;
        std::function<void()> OnTick;
    };
    const uint32_t FInterval;
    std::shared_ptr<Shared> FShared;
    std::mutex FControl;  // orders starting and stopping the timer thread
    PeriodicTimer FTimer;
};

std::mutex GMakerLock;
MainThreadTimerMaker GMaker;

}  // namespace

std::unique_ptr<MainThreadTimer> CreateMainThreadTimer(uint32_t intervalMs, std::function<void()> onTick) {
    MainThreadTimerMaker maker;
    {
        std::lock_guard<std::mutex> guard(GMakerLock);
        maker = GMaker;
    }
    if (maker) return maker(intervalMs, std::move(onTick));
    return std::make_unique<QueueTimer>(intervalMs, std::move(onTick));
}

void SetMainThreadTimerMaker(MainThreadTimerMaker maker) {
    std::lock_guard<std::mutex> guard(GMakerLock);
    GMaker = std::move(maker);
}

}  // namespace korvex::platform
