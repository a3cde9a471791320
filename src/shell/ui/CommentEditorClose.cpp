/*
 * Asks the comment editor over D-Bus to close and waits for the outcome while the program keeps
 * painting. The result follows from whether the process still exists, not from what the reply
 * contains. The wait has two stages: without a time limit until the answer comes, then at most
 * `afterAnswer` for the process to end.
 */
#include "shell/ui/CommentEditorClose.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QThread>
#include <climits>

#include "core/platform/Process.h"
#include "core/platform/SessionBus.h"

namespace korvex::shell::ui {

namespace {

// User input is held back, so no second command can start during the wait. The sleep keeps the
// polling loops from spinning when no events are pending.
void WaitALittle() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    QThread::msleep(20);
}

}  // namespace

TCommentCloseResult CloseCommentEditor(uint32_t pid, const std::string& busAddress,
                                       std::chrono::milliseconds afterAnswer) {
    if (!platform::ProcessExists(pid)) return TCommentCloseResult::Closed;
    const std::string bus = busAddress.empty() ? platform::SessionBusAddress() : busAddress;
    if (bus.empty() || !platform::IsUnixBusAddress(bus)) return TCommentCloseResult::NotReached;
    const QString name = QStringLiteral("korvex-comment-close-%1").arg(pid);
    TCommentCloseResult result = TCommentCloseResult::NotReached;
    {
        QDBusConnection connection = QDBusConnection::connectToBus(QString::fromStdString(bus), name);
        if (connection.isConnected()) {
            const QString service = QStringLiteral("Korvex.Mirtane_%1").arg(pid);
            QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/Mirtane"),
                                                               QStringLiteral("Korvex.Mirtane"), QStringLiteral("ToBeClosed"));
            // The user may take long over the save question: the wait ends with the answer
            // or with the editor.
            QDBusPendingCall pending = connection.asyncCall(call, INT_MAX);
            while (!pending.isFinished() && platform::ProcessExists(pid)) WaitALittle();
            // The process is checked before the reply, because an editor that ends without
            // answering can leave an error behind and still counts as closed. An error from a
            // living editor keeps NotReached.
            if (!platform::ProcessExists(pid)) {
                result = TCommentCloseResult::Closed;
            } else if (pending.isFinished() && !pending.isError()) {
                const auto until = std::chrono::steady_clock::now() + afterAnswer;
                while (platform::ProcessExists(pid) && std::chrono::steady_clock::now() < until) WaitALittle();
                result = platform::ProcessExists(pid) ? TCommentCloseResult::StaysOpen : TCommentCloseResult::Closed;
            }
        }
    }
    // Done after the block, when the local connection object is gone: the bus connection closes
    // only once no object refers to it.
    QDBusConnection::disconnectFromBus(name);
    return result;
}

}  // namespace korvex::shell::ui
