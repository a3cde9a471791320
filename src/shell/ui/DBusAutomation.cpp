#include "shell/ui/DBusAutomation.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusServiceWatcher>
#include <QList>
#include <unistd.h>

#include "core/MessageBoxes.h"
#include "core/RunModes.h"
#include "shell/ui/FormHaupt.h"
#include "symbols/SymDataSet.h"

namespace korvex::shell::ui {

namespace {

const char* const ErrorBusy = "Korvex.Error.Busy";
const char* const ErrorFailed = "Korvex.Error.Failed";

// The exported objects answer in their own thread (the main thread); an exception of the
// model becomes the call's error reply with its text. A box the call shows comes after the
// answer: shown modally in the call, it would hold the answer until the user closes it.
template <class F>
void Guarded(QDBusContext& context, F&& f) {
    TPostedBoxesScope posted;
    try {
        f();
    } catch (const std::exception& e) {
        context.sendErrorReply(QString::fromLatin1(ErrorFailed), QString::fromStdString(e.what()));
    }
}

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
    void DB_Read(int dbno, int dwno, int byteZahl, int& byteZahlOut, QByteArray& data, int& value) {
        byteZahlOut = byteZahl;
        value = 1;
        if (!Allowed()) return;
        Guarded(*this, [&] {
            std::vector<uint8_t> bytes;
            value = FOwner.Mpi().DB_Read(dbno, dwno, byteZahl, bytes);
            data = QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
        });
    }
    void DB_Write(int dbno, int dwno, int byteZahl, const QList<int>& data, int& byteZahlOut, int& value) {
        byteZahlOut = byteZahl;
        value = 1;
        if (!Allowed()) return;
        Guarded(*this, [&] {
            const std::vector<int32_t> values(data.begin(), data.end());
            value = FOwner.Mpi().DB_Write(dbno, dwno, byteZahl, values);
        });
    }
    int OpenProject(const QString& projectName, int adresse, const QString& initString) {
        int value = 0;
        if (!Allowed()) return value;
        Guarded(*this, [&] {
            value = FOwner.Mpi().OpenProject(projectName.toStdString(), adresse, initString.toStdString());
        });
        return value;
    }
    int CpuSetState(int state) {
        int value = 0;
        if (Allowed()) Guarded(*this, [&] { value = FOwner.Mpi().CpuSetState(state); });
        return value;
    }
    int CpuBringToFront() {
        int value = 0;
        if (Allowed()) Guarded(*this, [&] { value = FOwner.Mpi().CpuBringToFront(); });
        return value;
    }
    void DB_ReadInfo(int dbno, int byteSize, int& byteSizeOut, int& value) {
        byteSizeOut = byteSize;
        value = 0;
        if (Allowed()) Guarded(*this, [&] { value = FOwner.Mpi().DB_ReadInfo(dbno, byteSizeOut); });
    }
    int CpuReload(bool codeBlocks, bool dataBlocks) {
        int value = 0;
        if (Allowed()) Guarded(*this, [&] { value = FOwner.Mpi().CpuReload(codeBlocks, dataBlocks); });
        return value;
    }

private:
    bool Allowed() {
        if (FOwner.TakeClient(message().service())) return true;
        sendErrorReply(QString::fromLatin1(ErrorBusy),
                       QStringLiteral("KorvexMpiServer wird von %1 benutzt.").arg(FOwner.Client()));
        return false;
    }

    TDBusAutomation& FOwner;
};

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
    explicit TVarInfoObject(const TVarInfoServer& server) : FServer(server) {}

public Q_SLOTS:
    void GetVar(int index, int& offset, int& entryPointId, QString& varName, QString& dataType, uchar& bitNumber,
                int& dataSize, QString& comment, int& value) {
        offset = entryPointId = dataSize = 0;
        bitNumber = 0;
        value = AutomationEFail;
        Guarded(*this, [&] {
            TVarExportRec rec;
            value = FServer.GetVar(index, rec);
            if (value != 0) return;
            offset = rec._Offset;
            entryPointId = rec._EntryPointID;
            varName = QString::fromStdString(rec._VarName);
            dataType = QString::fromStdString(rec._DataType);
            bitNumber = rec._BitNumber;
            dataSize = rec._DataSize;
            comment = QString::fromStdString(rec._Comment);
        });
    }
    void GetVarCount(int& count, int& value) {
        count = 0;
        value = AutomationEFail;
        Guarded(*this, [&] { value = FServer.GetVarCount(count); });
    }

private:
    const TVarInfoServer& FServer;
};

}  // namespace

TDBusAutomation::TDBusAutomation(TAutomationHost host, QObject* parent)
    : QObject(parent), FMpi(std::move(host)), FMpiObject(std::make_unique<TMpiObject>(*this)),
      FVarInfoObject(std::make_unique<TVarInfoObject>(FVarInfo)) {
    qDBusRegisterMetaType<QList<int>>();
}

TDBusAutomation::~TDBusAutomation() {
    if (FConnectionName.isEmpty()) return;
    {
        QDBusConnection bus(FConnectionName);
        bus.unregisterObject(QStringLiteral("/KorvexMpiServer"));
        bus.unregisterObject(QStringLiteral("/VarInfoServer"));
        bus.unregisterService(ServiceName());
        if (!FClientName.isEmpty()) bus.unregisterService(FClientName);
    }
    delete FWatcher;
    if (!FClient.isEmpty()) SetAutomationClient(false);
    QDBusConnection::disconnectFromBus(FConnectionName);
}

QString TDBusAutomation::ServiceName() const {
    return QStringLiteral("Korvex.Instance_%1").arg(static_cast<qint64>(::getpid()));
}

QString TDBusAutomation::Client() const { return FClient; }

bool TDBusAutomation::Start(std::string& why, const std::string& address, const std::string& clientName) {
    const std::string bus = address.empty() ? SessionBusAddress() : address;
    if (bus.empty()) {
        why = "Kein Session-Bus (DBUS_SESSION_BUS_ADDRESS ist leer).";
        return false;
    }
    if (!IsUnixBusAddress(bus)) {
        why = "Der Session-Bus \"" + bus + "\" ist kein Unix-Socket; die Automatisierung bleibt aus.";
        return false;
    }
    const QString name = QStringLiteral("korvex-automation-%1").arg(reinterpret_cast<quintptr>(this));
    QDBusConnection connection = QDBusConnection::connectToBus(QString::fromStdString(bus), name);
    if (!connection.isConnected()) {
        why = "Session-Bus nicht erreichbar: " + connection.lastError().message().toStdString();
        QDBusConnection::disconnectFromBus(name);
        return false;
    }
    FConnectionName = name;
    const auto options = QDBusConnection::ExportAllSlots;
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

bool TDBusAutomation::TakeClient(const QString& sender) {
    if (!FClient.isEmpty()) return sender == FClient;
    QDBusConnection bus(FConnectionName);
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

void TDBusAutomation::ReleaseClient() {
    if (FClient.isEmpty()) return;
    FClient.clear();
    SetAutomationClient(false);
    if (FWatcher) FWatcher->deleteLater();
    FWatcher = nullptr;
    if (ClientLeft) ClientLeft();
}

void OfferAfterFirstActivation(TFormHaupt& form, TDBusAutomation& automation, std::string clientName,
                               std::string address) {
    form.AfterFirstActivation([&automation, clientName = std::move(clientName), address = std::move(address)] {
        if (std::string why; !automation.Start(why, address, clientName)) WriteLogLine("Automatisierung: " + why);
    });
}

}  // namespace korvex::shell::ui

#include "DBusAutomation.moc"
