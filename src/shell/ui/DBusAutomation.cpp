/*
 * Offers the running program to other processes over D-Bus: two exported objects turn incoming
 * method calls into closures, and a queue in TDBusAutomation runs them later in the main thread. A
 * call passes from a slot through Queue, ServeLater and the timer to ServeWaiting, then to Serve,
 * and its reply goes out through Answer. Both objects share this one queue, its size limit and its
 * rate limit. Start must succeed before calls can arrive, since it sets the connection name that
 * later steps use to find the bus.
 */
#include "shell/ui/DBusAutomation.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusServiceWatcher>
#include <QApplication>
#include <QList>
#include <algorithm>
#include <cmath>
#include <deque>
#include <unistd.h>

#include "core/Meldungen.h"
#include "core/MessageBoxes.h"
#include "core/ProgressMeldung.h"
#include "core/RunModes.h"
#include "core/ScopeGuard.h"
#include "shell/ui/FormHaupt.h"
#include "symbols/SymDataSet.h"

namespace korvex::shell::ui {

namespace {

// Sent for a call turned away unserved: another client holds the object, the queue is full, or a
// dialog stayed open too long. ErrorFailed covers a call that raised, and calls still waiting at
// shutdown.
const char* const ErrorBusy = "Korvex.Error.Busy";
const char* const ErrorFailed = "Korvex.Error.Failed";

// Qt hands out the introspection text below in place of one generated from the slots. Replies are
// built by hand from a QVariantList, and nothing compares them with this text, so the values in
// each list must keep the order and types of the "out" arguments here.
class TMpiObject : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Korvex.IKorvexMpiServer")
    Q_CLASSINFO("D-Bus Introspection",
                "  <interface name=\"Korvex.IKorvexMpiServer\">\n"
                "    <method name=\"DB_Read\">\n"
                "      <arg name=\"dbno\" type=\"i\" direction=\"in\"/>\n"
                "      <arg name=\"dwno\" type=\"i\" direction=\"in\"/>\n"
                "      <arg name=\"ByteZahl\" type=\"i\" direction=\"in\"/>\n"
                "      <arg name=\"ByteZahl\" type=\"i\" direction=\"out\"/>\n"
                "      <arg name=\"data\" type=\"ay\" direction=\"out\"/>\n"
                "      <arg name=\"Value\" type=\"i\" direction=\"out\"/>\n"
                "    </method>\n"
                "    <method name=\"DB_Write\">\n"
                "      <arg name=\"dbno\" type=\"i\" direction=\"in\"/>\n"
                "      <arg name=\"dwno\" type=\"i\" direction=\"in\"/>\n"
                "      <arg name=\"ByteZahl\" type=\"i\" direction=\"in\"/>\n"
                "      <arg name=\"data\" type=\"ai\" direction=\"in\"/>\n"
                "      <arg name=\"ByteZahl\" type=\"i\" direction=\"out\"/>\n"
                "      <arg name=\"Value\" type=\"i\" direction=\"out\"/>\n"
                "    </method>\n"
                "    <method name=\"OpenProject\">\n"
                "      <arg name=\"ProjectName\" type=\"s\" direction=\"in\"/>\n"
                "      <arg name=\"Adresse\" type=\"i\" direction=\"in\"/>\n"
                "      <arg name=\"InitString\" type=\"s\" direction=\"in\"/>\n"
                "      <arg name=\"Value\" type=\"i\" direction=\"out\"/>\n"
                "    </method>\n"
                "    <method name=\"CpuSetState\">\n"
                "      <arg name=\"State\" type=\"i\" direction=\"in\"/>\n"
                "      <arg name=\"Value\" type=\"i\" direction=\"out\"/>\n"
                "    </method>\n"
                "    <method name=\"CpuBringToFront\">\n"
                "      <arg name=\"Value\" type=\"i\" direction=\"out\"/>\n"
                "    </method>\n"
                "    <method name=\"DB_ReadInfo\">\n"
                "      <arg name=\"dbno\" type=\"i\" direction=\"in\"/>\n"
                "      <arg name=\"ByteSize\" type=\"i\" direction=\"in\"/>\n"
                "      <arg name=\"ByteSize\" type=\"i\" direction=\"out\"/>\n"
                "      <arg name=\"Value\" type=\"i\" direction=\"out\"/>\n"
                "    </method>\n"
                "    <method name=\"CpuReload\">\n"
                "      <arg name=\"CodeBlocks\" type=\"b\" direction=\"in\"/>\n"
                "      <arg name=\"DataBlocks\" type=\"b\" direction=\"in\"/>\n"
                "      <arg name=\"Value\" type=\"i\" direction=\"out\"/>\n"
                "    </method>\n"
                "  </interface>\n")
public:
    explicit TMpiObject(TDBusAutomation& owner) : FOwner(owner) {}

public Q_SLOTS:
    // Each call waits its turn (TDBusAutomation::Queue); the outputs of the slots are the
    // reply's only for the introspection: the reply is sent when the call is served.
    void DB_Read(int dbno, int dwno, int byteZahl, int& /*byteZahlOut*/, QByteArray& /*data*/, int& /*value*/) {
        // The closure runs after the slot has returned, so it captures the arguments by value; a
        // reference to a parameter would dangle by then.
        Queue(false, [this, dbno, dwno, byteZahl] {
            std::vector<uint8_t> bytes;
            const int value = FOwner.Mpi().DB_Read(dbno, dwno, byteZahl, bytes);
            // QByteArray copies the bytes, so the reply does not depend on the local vector. It is
            // also the type that Qt marshals as "ay".
            const QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
            return QVariantList{byteZahl, data, value};
        });
    }
    void DB_Write(int dbno, int dwno, int byteZahl, const QList<int>& data, int& /*byteZahlOut*/, int& /*value*/) {
        // QList<int> arrives as "ai", which Qt can only demarshal because the constructor of
        // TDBusAutomation registers the type.
        Queue(false, [this, dbno, dwno, byteZahl, data] {
            const std::vector<int32_t> values(data.begin(), data.end());
            return QVariantList{byteZahl, FOwner.Mpi().DB_Write(dbno, dwno, byteZahl, values)};
        });
    }
    int OpenProject(const QString& projectName, int adresse, const QString& initString) {
        // Opening asks whether to save the plant: a question of its own, never inside
        // another dialog's loop.
        Queue(true, [this, projectName, adresse, initString] {
            return QVariantList{
                FOwner.Mpi().OpenProject(projectName.toStdString(), adresse, initString.toStdString())};
        });
        // Not what the client receives: with the reply delayed, Qt drops the slot's return value,
        // and the client gets the Value that the closure puts in its list. The same holds for the
        // other slots that return 0.
        return 0;
    }
    int CpuSetState(int state) {
        Queue(false, [this, state] { return QVariantList{FOwner.Mpi().CpuSetState(state)}; });
        return 0;
    }
    int CpuBringToFront() {
        Queue(false, [this] { return QVariantList{FOwner.Mpi().CpuBringToFront()}; });
        return 0;
    }
    void DB_ReadInfo(int dbno, int byteSize, int& /*byteSizeOut*/, int& /*value*/) {
        Queue(false, [this, dbno, byteSize] {
            // Starts with the caller's size and is read back after the call. The call needs its
            // own statement: elements of a braced list are evaluated left to right, so calling
            // inside the list would copy size before DB_ReadInfo had run.
            int size = byteSize;
            const int value = FOwner.Mpi().DB_ReadInfo(dbno, size);
            return QVariantList{size, value};
        });
    }
    int CpuReload(bool codeBlocks, bool dataBlocks) {
        Queue(false, [this, codeBlocks, dataBlocks] {
            return QVariantList{FOwner.Mpi().CpuReload(codeBlocks, dataBlocks)};
        });
        return 0;
    }

private:
    // One client at a time holds the object: another one is refused at once.
    void Queue(bool mayAsk, std::function<QVariantList()> serve) {
        // The client is settled on arrival, not when the call is served, so a refused caller takes
        // up no place in the queue. The first caller becomes the holder here.
        if (!FOwner.TakeClient(message().service())) {
            // sendErrorReply also makes Qt ignore the slot's own outputs, so the refused caller
            // gets exactly one answer.
            sendErrorReply(QString::fromLatin1(ErrorBusy),
                           QStringLiteral("KorvexMpiServer wird von %1 benutzt.").arg(FOwner.Client()));
            return;
        }
        // Must come before the queue is involved: Queue may answer at once with an error when it
        // is full, and without the delay Qt would send a second reply as the slot returns.
        setDelayedReply(true);
        FOwner.Queue(message(), mayAsk, std::move(serve));
    }

    // The owner holds this object in a unique_ptr, so the reference stays valid for the object's
    // whole life.
    TDBusAutomation& FOwner;
};

// Unlike TMpiObject it never calls TakeClient: several clients may read variables at once, even
// while another one holds the MpiServer object. Their calls still count against the common queue
// and rate.
class TVarInfoObject : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Korvex.IVarInfoServer")
    Q_CLASSINFO("D-Bus Introspection",
                "  <interface name=\"Korvex.IVarInfoServer\">\n"
                "    <method name=\"GetVar\">\n"
                "      <arg name=\"Index\" type=\"i\" direction=\"in\"/>\n"
                "      <arg name=\"Offset\" type=\"i\" direction=\"out\"/>\n"
                "      <arg name=\"EntryPointID\" type=\"i\" direction=\"out\"/>\n"
                "      <arg name=\"VarName\" type=\"s\" direction=\"out\"/>\n"
                "      <arg name=\"DataType\" type=\"s\" direction=\"out\"/>\n"
                "      <arg name=\"BitNumber\" type=\"y\" direction=\"out\"/>\n"
                "      <arg name=\"DataSize\" type=\"i\" direction=\"out\"/>\n"
                "      <arg name=\"Comment\" type=\"s\" direction=\"out\"/>\n"
                "      <arg name=\"Value\" type=\"i\" direction=\"out\"/>\n"
                "    </method>\n"
                "    <method name=\"GetVarCount\">\n"
                "      <arg name=\"Count\" type=\"i\" direction=\"out\"/>\n"
                "      <arg name=\"Value\" type=\"i\" direction=\"out\"/>\n"
                "    </method>\n"
                "  </interface>\n")
public:
    explicit TVarInfoObject(TDBusAutomation& owner) : FOwner(owner) {}

public Q_SLOTS:
    void GetVar(int index, int& /*offset*/, int& /*entryPointId*/, QString& /*varName*/, QString& /*dataType*/,
                uchar& /*bitNumber*/, int& /*dataSize*/, QString& /*comment*/, int& /*value*/) {
        setDelayedReply(true);
        FOwner.Queue(message(), false, [this, index] {
            TVarExportRec rec;
            const int value = FOwner.VarInfo().GetVar(index, rec);
            // A nonzero value still gets a complete reply, with zeros and empty strings in the
            // declared order, so the client can always unpack eight outputs. fromValue keeps the
            // uchar a byte ("y"); a plain 0 would be sent as an int.
            if (value != 0) return QVariantList{0, 0, QString(), QString(), QVariant::fromValue(uchar{0}), 0, QString(), value};
            return QVariantList{rec._Offset,
                                rec._EntryPointID,
                                QString::fromStdString(rec._VarName),
                                QString::fromStdString(rec._DataType),
                                QVariant::fromValue(static_cast<uchar>(rec._BitNumber)),
                                rec._DataSize,
                                QString::fromStdString(rec._Comment),
                                value};
        });
    }
    void GetVarCount(int& /*count*/, int& /*value*/) {
        setDelayedReply(true);
        FOwner.Queue(message(), false, [this] {
            // Filled by the call first and put in the list afterwards, for the same reason as the
            // size in DB_ReadInfo.
            int count = 0;
            const int value = FOwner.VarInfo().GetVarCount(count);
            return QVariantList{count, value};
        });
    }

private:
    TDBusAutomation& FOwner;
};

}  // namespace

// One call between arrival and answer. Queue fills it by position, so the order of the fields
// matters there.
struct TDBusAutomation::TWaitingCall {
    // Kept because the reply, or the error, is created from the message it answers.
    QDBusMessage Message;
    std::function<QVariantList()> Serve;
    bool MayAsk = false;
    // The dialog limit counts from arrival, not from reaching the front. A call that spent 20
    // seconds behind others is refused as soon as its turn comes if a dialog is open then.
    std::chrono::steady_clock::time_point Arrived;
};

// A struct of its own rather than an alias, so that the header can declare it without knowing
// std::deque or TWaitingCall.
struct TDBusAutomation::TWaitingCalls : std::deque<TWaitingCall> {};

TDBusAutomation::TDBusAutomation(TAutomationHost host, QObject* parent)
    : QObject(parent), FMpi(std::move(host)), FMpiObject(std::make_unique<TMpiObject>(*this)),
      FVarInfoObject(std::make_unique<TVarInfoObject>(*this)), FWaiting(std::make_unique<TWaitingCalls>()) {
    qDBusRegisterMetaType<QList<int>>();
    // Each shot leads to one ServeWaiting, which starts the timer again itself if calls remain.
    FServeTimer.setSingleShot(true);
    connect(&FServeTimer, &QTimer::timeout, this, [this] { ServeWaiting(); });
    FRefilled = std::chrono::steady_clock::now();
}

TDBusAutomation::~TDBusAutomation() {
    // No connection was ever made, so no call, client or registration can exist.
    if (FConnectionName.isEmpty()) return;
    {
        // The inner block ends this handle before disconnectFromBus: Qt keeps the connection open
        // as long as a QDBusConnection object still refers to it.
        QDBusConnection bus(FConnectionName);
        // Callers still waiting get an error now instead of sitting out their own timeout.
        for (const TWaitingCall& call : *FWaiting)
            bus.send(call.Message.createErrorReply(QString::fromLatin1(ErrorFailed), QStringLiteral("Korvex endet.")));
        FWaiting->clear();
        bus.unregisterObject(QStringLiteral("/KorvexMpiServer"));
        bus.unregisterObject(QStringLiteral("/VarInfoServer"));
        bus.unregisterService(ServiceName());
        if (!FClientName.isEmpty()) bus.unregisterService(FClientName);
    }
    // Deleted directly here, while ReleaseClient defers it. ClientLeft is not called on this path.
    delete FWatcher;
    if (!FClient.isEmpty()) SetAutomationClient(false);
    QDBusConnection::disconnectFromBus(FConnectionName);
}

QString TDBusAutomation::ServiceName() const {
    // The process id keeps several instances on one bus apart: process 4711 owns
    // "Korvex.Instance_4711".
    return QStringLiteral("Korvex.Instance_%1").arg(static_cast<qint64>(::getpid()));
}

QString TDBusAutomation::Client() const { return FClient; }

bool TDBusAutomation::Start(std::string& why, const std::string& address, const std::string& clientName) {
    // An address found in the session settings passes the same transport check as one given by the
    // caller.
    const std::string bus = address.empty() ? SessionBusAddress() : address;
    if (bus.empty()) {
        why = "Kein Session-Bus (DBUS_SESSION_BUS_ADDRESS ist leer).";
        return false;
    }
    if (!IsUnixBusAddress(bus)) {
        why = "Der Session-Bus \"" + bus + "\" ist kein Unix-Socket; die Automatisierung bleibt aus.";
        return false;
    }
    // Qt finds connections by name, and connectToBus returns the existing one for a known name.
    // The object's own address in the name gives each TDBusAutomation a separate connection.
    const QString name = QStringLiteral("korvex-automation-%1").arg(reinterpret_cast<quintptr>(this));
    QDBusConnection connection = QDBusConnection::connectToBus(QString::fromStdString(bus), name);
    if (!connection.isConnected()) {
        why = "Session-Bus nicht erreichbar: " + connection.lastError().message().toStdString();
        // Removes the failed entry from Qt's table, so that a later attempt under this name really
        // connects again.
        QDBusConnection::disconnectFromBus(name);
        return false;
    }
    // From here on the destructor has something to undo, including when a registration below
    // fails.
    FConnectionName = name;
    const auto options = QDBusConnection::ExportAllSlots;
    // Objects first, then the name: whoever sees the name on the bus already finds both objects.
    // The chain stops at the first failure.
    if (!connection.registerObject(QStringLiteral("/KorvexMpiServer"), FMpiObject.get(), options) ||
        !connection.registerObject(QStringLiteral("/VarInfoServer"), FVarInfoObject.get(), options) ||
        !connection.registerService(ServiceName())) {
        why = "Name " + ServiceName().toStdString() + " nicht erhalten: " + connection.lastError().message().toStdString();
        return false;
    }
    // The client's name last: once the client sees it, every object answers.
    if (!clientName.empty()) {
        if (!connection.registerService(QString::fromStdString(clientName))) {
            why = "Name " + clientName + " nicht erhalten: " + connection.lastError().message().toStdString();
            return false;
        }
        FClientName = QString::fromStdString(clientName);
    }
    return true;
}

// `sender` is the caller's unique bus name, which the bus does not reuse, so comparing it is
// enough to recognise the holder.
bool TDBusAutomation::TakeClient(const QString& sender) {
    if (!FClient.isEmpty()) return sender == FClient;
    QDBusConnection bus(FConnectionName);
    // The watch has to begin before the check below. The other way round, a client leaving between
    // the two would go unnoticed and keep the object occupied.
    auto* watcher = new QDBusServiceWatcher(sender, bus, QDBusServiceWatcher::WatchForUnregistration);
    connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] { ReleaseClient(); });
    FWatcher = watcher;
    FClient = sender;
    SetAutomationClient(true);
    // A client that left before the watch began is never reported by it.
    if (!bus.interface()->isServiceRegistered(sender).value()) {
        ReleaseClient();
        return true;
    }
    return true;
}

// Reached from the watcher and from TakeClient; the first line makes a second run harmless.
void TDBusAutomation::ReleaseClient() {
    if (FClient.isEmpty()) return;
    FClient.clear();
    SetAutomationClient(false);
    // This may be running inside the watcher's own signal, where deleting it at once would destroy
    // the sender in the middle of its emission.
    if (FWatcher) FWatcher->deleteLater();
    FWatcher = nullptr;
    // Comes last, so the callback already finds the object free and Client() empty.
    if (ClientLeft) ClientLeft();
}

void TDBusAutomation::Queue(const QDBusMessage& message, bool mayAsk, std::function<QVariantList()> serve) {
    // With 256 calls waiting, the next one is answered here and never stored. A call being served
    // has already left the queue and does not count.
    if (FWaiting->size() >= MaxWaitingCalls) {
        const std::string text = "Automatisierung: mehr als " + std::to_string(MaxWaitingCalls) +
                                 " Aufrufe warten, weitere werden abgewiesen.";
        AddMeldung(text);
        Answer(message.createErrorReply(QString::fromLatin1(ErrorBusy), QString::fromStdString(text)));
        return;
    }
    FWaiting->push_back({message, std::move(serve), mayAsk, std::chrono::steady_clock::now()});
    // Even a zero wait goes through the timer, so the slot returns to Qt before its call is
    // served.
    ServeLater(std::chrono::milliseconds(0));
}

void TDBusAutomation::ServeLater(std::chrono::milliseconds wait) {
    // An earlier or equal deadline stands; only a shorter wait replaces it. With 30 ms left, a
    // wait of 50 ms changes nothing, while a new call's 0 ms brings the turn forward.
    if (FServeTimer.isActive() && FServeTimer.remainingTime() <= wait.count()) return;
    FServeTimer.start(static_cast<int>(wait.count()));
}

void TDBusAutomation::ServeWaiting() {
    // A served call that waits (for the scan, for the user's answer) runs event loops: the
    // calls that arrive meanwhile wait for it to end.
    if (FServing) return;
    // Work of the main thread that lets events through for its cancel button (a coupling's
    // connect): a call served inside it could start the plant or open a project in the
    // middle of that work. The calls wait until it ends (it is bounded in time).
    if (TProgressMeldung::Instance().Cancellable()) {
        // The end of that work is not signalled to this class, so it looks again every 50 ms.
        ServeLater(std::chrono::milliseconds(50));
        return;
    }
    using clock = std::chrono::steady_clock;
    const clock::time_point now = clock::now();
    const double seconds = std::chrono::duration<double>(now - FRefilled).count();
    // Token bucket: each served call costs one token, and idle time brings them back up to the
    // burst. After 30 ms the bucket gains 30 tokens; after 250 ms it would gain 250, but stops at
    // 100.
    FTokens = std::min<double>(CallBurst, FTokens + seconds * CallsPerSecond);
    FRefilled = now;
    // One turn of the event loop serves for a short while only: windows and sockets go on.
    const clock::time_point turnEnd = now + std::chrono::milliseconds(10);
    while (!FWaiting->empty()) {
        // Only the front is examined, so a call waiting for a dialog also holds back those behind
        // it. That keeps the calls in order of arrival.
        if (FWaiting->front().MayAsk && QApplication::activeModalWidget() != nullptr) {
            // A call that may ask the user waits until the open dialog is closed.
            if (clock::now() - FWaiting->front().Arrived < MaxDialogWait) {
                ServeLater(std::chrono::milliseconds(50));
                return;
            }
            const TWaitingCall call = std::move(FWaiting->front());
            FWaiting->pop_front();
            const std::string text = "Automatisierung: " + call.Message.member().toStdString() +
                                     " abgewiesen, solange ein Dialog offen ist.";
            AddMeldung(text);
            Answer(call.Message.createErrorReply(QString::fromLatin1(ErrorBusy), QString::fromStdString(text)));
            // A refusal costs no token, and the loop moves on to the next call.
            continue;
        }
        // Checked between calls only: a call under way is never cut short and may outlast the 10
        // ms. The break, unlike a return, reaches the code below that plans the next turn.
        if (FTokens < 1 || clock::now() >= turnEnd) break;
        FTokens -= 1;
        // Taken out before it is served, because serving may run event loops in which Queue
        // appends further calls.
        const TWaitingCall call = std::move(FWaiting->front());
        FWaiting->pop_front();
        Serve(call);
    }
    if (FWaiting->empty()) return;
    // Time until one whole token is there. With 0.4 tokens, 0.6 are missing, which is 0.6 ms at
    // 1000 calls a second, rounded up to 1 ms. If the turn ended on time with tokens left, the
    // wait is 0 and the next turn follows after other events.
    const double missing = std::max(0.0, 1.0 - FTokens);
    ServeLater(std::chrono::milliseconds(static_cast<int64_t>(std::ceil(missing * 1000.0 / CallsPerSecond))));
}

void TDBusAutomation::Serve(const TWaitingCall& call) {
    FServing = true;
    // Clears the flag however the function is left; if it stayed set, ServeWaiting would return at
    // once from then on and the queue would stand still.
    ScopeExit served([this] { FServing = false; });
    QDBusMessage reply;
    {
        // What the call would show in a box goes to the message list, and nothing it does
        // halts the plant.
        TOutsideRequestScope outside;
        // Handlers are tried in order, so the one for missing memory stands before the general one
        // and keeps its own error name. Either way the client gets an answer and the loop in
        // ServeWaiting goes on.
        try {
            reply = call.Message.createReply(call.Serve());
        } catch (const EAutomationNotFound& e) {
            AddMeldung("Automatisierung: " + std::string(e.what()));
            reply = call.Message.createErrorReply(QString::fromLatin1(AutomationErrorNotFound),
                                                  QString::fromStdString(e.what()));
        } catch (const std::exception& e) {
            AddMeldung("Automatisierung: " + std::string(e.what()));
            reply = call.Message.createErrorReply(QString::fromLatin1(ErrorFailed), QString::fromStdString(e.what()));
        }
    }
    Answer(reply);
}

void TDBusAutomation::Answer(const QDBusMessage& reply) {
    // The connection is looked up by name for each reply, so no handle is kept that could hold it
    // open at shutdown.
    if (!FConnectionName.isEmpty()) QDBusConnection(FConnectionName).send(reply);
}

void OfferAfterFirstActivation(TFormHaupt& form, TDBusAutomation& automation, std::string clientName,
                               std::string address) {
    // The closure runs later, so it owns both strings. `automation` is captured by reference and
    // has to live until the first activation is over.
    form.AfterFirstActivation([&automation, clientName = std::move(clientName), address = std::move(address)] {
        if (std::string why; !automation.Start(why, address, clientName)) WriteLogLine("Automatisierung: " + why);
    });
}

}  // namespace korvex::shell::ui

#include "DBusAutomation.moc"
