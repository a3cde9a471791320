#include "shell/ui/QtMainLoop.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>

#include "core/platform/MainThreadTimer.h"
#include "core/platform/MessageQueue.h"

namespace korvex::shell::ui {

namespace {

// One drain call waits in the event loop at a time however many threads post.
std::atomic<bool> gDrainScheduled{false};

void DrainNow() {
    gDrainScheduled = false;
    auto& queue = platform::MainFormQueue();
    queue.Drain();
}

void ScheduleDrain() {
    if (gDrainScheduled.exchange(true)) return;
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &DrainNow, Qt::QueuedConnection);
}

// A main-thread timer on a QTimer of Qt's event loop: the main thread wakes once a tick and
// no thread of the timer's own waits meanwhile. Switched from another thread, the switch is
// carried out in the main thread; a tick checks that the timer is still on and alive.
class QtMainThreadTimer final : public platform::MainThreadTimerBase {
public:
    QtMainThreadTimer(uint32_t intervalMs, std::function<void()> onTick)
        : MainThreadTimerBase(intervalMs, std::move(onTick)), FTimer(new QTimer) {
        FTimer->setInterval(static_cast<int>(std::min<uint32_t>(FInterval, INT32_MAX)));
        // Made by another thread (an element created by a macro): it ticks in the main thread.
        if (QCoreApplication* app = QCoreApplication::instance(); app && FTimer->thread() != app->thread())
            FTimer->moveToThread(app->thread());
        QObject::connect(FTimer, &QTimer::timeout, FTimer, [state = FState] { state->Tick(); });
    }
    ~QtMainThreadTimer() override {
        FState->Kill();
        if (InTimerThread())
            delete FTimer;
        else
            FTimer->deleteLater();  // a QTimer is stopped and freed in its own thread
    }

    void SetEnabled(bool on) override {
        if (!FState->Switch(on)) return;
        if (InTimerThread()) {
            Apply(FTimer, *FState);
        } else {
            // Dropped by Qt when the timer is freed first.
            QMetaObject::invokeMethod(
                FTimer, [timer = FTimer, state = FState] { Apply(timer, *state); }, Qt::QueuedConnection);
        }
    }

private:
    bool InTimerThread() const { return FTimer->thread() == QThread::currentThread(); }
    // What the state says now, also when switches from several threads came meanwhile;
    // switching on starts the interval anew.
    static void Apply(QTimer* timer, const platform::MainThreadTimerState& state) {
        if (state.Enabled())
            timer->start();
        else
            timer->stop();
    }

    QTimer* FTimer;
};

}  // namespace

void InstallQtMainLoop() {
    auto& queue = platform::MainFormQueue();
    queue.SetWakeUp(&ScheduleDrain);
    gDrainScheduled = false;
    platform::SetMainThreadTimerMaker([](uint32_t intervalMs, std::function<void()> onTick) {
        return std::unique_ptr<platform::MainThreadTimer>(new QtMainThreadTimer(intervalMs, std::move(onTick)));
    });
    // What was posted before the loop existed.
    if (queue.PendingCount() > 0) ScheduleDrain();
}

void UninstallQtMainLoop() {
    platform::SetMainThreadTimerMaker({});
    platform::MainFormQueue().SetWakeUp(nullptr);
}

}  // namespace korvex::shell::ui
