/*
 * Lets another process ask the comment editor over D-Bus whether it responds, and ask it to close.
 * Start checks the address, connects, exports the object and then claims the service name, which
 * carries the process id. Calls arrive in TMirtaneObject, which answers the close request later,
 * from the event loop.
 */
#include "companions/comment-editor/ui/MirtaneBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QPointer>
#include <QTimer>

#include "companions/comment-editor/ui/MirtaneForm.h"
#include "core/platform/SessionBus.h"

namespace korvex::mirtane::ui {

namespace {

class TMirtaneObject : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Korvex.Mirtane")
public:
    explicit TMirtaneObject(TPrjKomEditForm& form) : FForm(&form) {}

public Q_SLOTS:
    int JustAnswer() { return 0; }
    // Answered once the window decided: closed, or kept open after Cancel.
    int ToBeClosed() {
        // Qt then sends no answer for the return value; the reply in the lambda is the only one.
        setDelayedReply(true);
        // The call's context is valid only while the slot runs, so the lambda gets copies.
        const QDBusMessage call = message();
        QDBusConnection bus = connection();
        QPointer<TPrjKomEditForm> form = FForm;
        // The slot returns first and the window closes from the event loop. If the window is gone
        // by then, the reply still goes out.
        QTimer::singleShot(0, this, [call, bus, form]() mutable {
            if (form) form->close();
            bus.send(call.createReply(0));
        });
        return 0;
    }

private:
    QPointer<TPrjKomEditForm> FForm;
};

}  // namespace

TMirtaneBus::TMirtaneBus(TPrjKomEditForm& form, QObject* parent)
    : QObject(parent), FObject(std::make_unique<TMirtaneObject>(form)) {}

TMirtaneBus::~TMirtaneBus() {
    // Runs while FObject still lives. An empty name means Start never tried to connect.
    if (!FConnectionName.isEmpty()) QDBusConnection::disconnectFromBus(FConnectionName);
}

QString TMirtaneBus::ServiceName(qint64 pid) { return QStringLiteral("Korvex.Mirtane_%1").arg(pid); }

bool TMirtaneBus::Start(std::string& why, const std::string& address) {
    const std::string bus = address.empty() ? platform::SessionBusAddress() : address;
    if (bus.empty() || !platform::IsUnixBusAddress(bus)) {
        why = bus.empty() ? "Kein Session-Bus." : "Der Session-Bus \"" + bus + "\" ist kein Unix-Socket.";
        return false;
    }
    // Set before connecting, so the destructor also drops a connection whose registration failed.
    FConnectionName = QStringLiteral("mirtane");
    QDBusConnection connection = QDBusConnection::connectToBus(QString::fromStdString(bus), FConnectionName);
    if (!connection.isConnected() ||
        !connection.registerObject(QStringLiteral("/Mirtane"), FObject.get(), QDBusConnection::ExportAllSlots) ||
        !connection.registerService(ServiceName(QCoreApplication::applicationPid()))) {
        why = connection.lastError().message().toStdString();
        return false;
    }
    return true;
}

}  // namespace korvex::mirtane::ui

#include "MirtaneBus.moc"
