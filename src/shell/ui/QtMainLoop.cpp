#include "shell/ui/QtMainLoop.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <atomic>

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

}  // namespace

void InstallQtMainLoop() {
    auto& queue = platform::MainFormQueue();
    queue.SetWakeUp(&ScheduleDrain);
    gDrainScheduled = false;
    // What was posted before the loop existed.
    if (queue.PendingCount() > 0) ScheduleDrain();
}

void UninstallQtMainLoop() { platform::MainFormQueue().SetWakeUp(nullptr); }

}  // namespace korvex::shell::ui
