/*
 * Starts a second instance of the program and drives it over D-Bus as a blocking remote control.
 * The constructor finds the bus, opens a connection of its own, starts the process with a freshly
 * made service name and polls until that name is registered. After that the automation methods
 * pack their arguments, go through Call and take their result from the last output of the reply.
 * The client keeps the connection's name, not the connection object, so the destructor can close
 * it by name. Failures surface as EMakroException with a numbered message.
 */
#include "shell/ui/DBusAutomationClient.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QList>
#include <QThread>
#include <QVariant>
#include <atomic>
#include <unistd.h>

#include "core/MakroException.h"
#include "core/platform/Process.h"
#include "shell/ui/DBusAutomation.h"

namespace korvex::shell::ui {

namespace {

// Atomic because clients may be made on different threads. The pre-increment gives the first
// client the number 1.
std::atomic<uint32_t> gClientCounter{0};

const char* const MpiPath = "/KorvexMpiServer";
const char* const MpiInterface = "Korvex.IKorvexMpiServer";

// Raises instead of returning a default when the index lies past the last output or the output
// does not convert to int, so a short reply is not taken for a result.
int32_t IntArg(const QDBusMessage& reply, int i) {
    const QList<QVariant> args = reply.arguments();
    if (i >= args.size() || !args[i].canConvert<int>())
        throw EMakroException("#110718_0643\r\nAntwort der externen CPU unvollständig: " + reply.member().toStdString());
    return args[i].toInt();
}

// The last output of every method is `Value`.
int32_t ValueOf(const QDBusMessage& reply) { return IntArg(reply, static_cast<int>(reply.arguments().size()) - 1); }

}  // namespace

// The prefix has 17 characters, so at most 47 may follow, and at least one must.
// "Korvex.ExternCpu_4711_2" passes; the bare prefix and "Korvex.ExternCpu_4711a" do not. Digits
// and underscores are accepted in any arrangement, not just as pid and number.
bool IsAutomationClientName(const std::string& name) {
    const std::string prefix = "Korvex.ExternCpu_";
    if (name.size() <= prefix.size() || name.size() > 64 || name.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < name.size(); ++i)
        if (!((name[i] >= '0' && name[i] <= '9') || name[i] == '_')) return false;
    return true;
}

TDBusAutomationClient::TDBusAutomationClient(const std::filesystem::path& program, const std::string& busAddress,
                                             std::chrono::milliseconds wait) {
    // DB_Write sends its values as this list type. Registering it again for a later client does no
    // harm.
    qDBusRegisterMetaType<QList<int>>();
    // InstallDBusAutomationClients passes an empty address, so its clients take the session bus.
    const std::string bus = busAddress.empty() ? SessionBusAddress() : busAddress;
    if (bus.empty()) throw EMakroException("#110718_0640\r\nKein Session-Bus für die externe CPU.");
    if (!IsUnixBusAddress(bus))
        throw EMakroException("#110718_0641\r\nDer Session-Bus \"" + bus + "\" ist kein Unix-Socket.");
    // One number serves both names. In process 4711 the third client gets the service
    // "Korvex.ExternCpu_4711_3" and the connection "korvex-extern-cpu-3". The service name needs
    // the pid because other processes share the bus; Qt keeps connection names per process.
    const uint32_t n = ++gClientCounter;
    FService = QStringLiteral("Korvex.ExternCpu_%1_%2").arg(static_cast<qint64>(::getpid())).arg(n);
    FConnectionName = QStringLiteral("korvex-extern-cpu-%1").arg(n);
    QDBusConnection connection = QDBusConnection::connectToBus(QString::fromStdString(bus), FConnectionName);
    if (!connection.isConnected()) {
        const std::string why = connection.lastError().message().toStdString();
        // A constructor that throws gets no destructor call, so this failure branch and the later
        // ones close the named connection themselves.
        QDBusConnection::disconnectFromBus(FConnectionName);
        throw EMakroException("#110718_0642\r\nSession-Bus nicht erreichbar: " + why);
    }
    try {
        // A new, empty project: the client opens its own one next.
        FPid = platform::StartProcess(program, {"--automation", FService.toStdString(), "-i"},
                                      platform::ProgramFolder());
    } catch (const std::exception& e) {
        QDBusConnection::disconnectFromBus(FConnectionName);
        throw EMakroException(std::string("#110718_0644\r\nKorvex nicht gestartet: ") + e.what());
    }
    // The steady clock keeps the limit independent of changes to the system time. The time taken
    // to start the process does not count towards it.
    const auto until = std::chrono::steady_clock::now() + wait;
    // The name is checked before the deadline, so an instance that registers during the last pause
    // is still accepted. A process that has ended stops the wait at once instead of using up the
    // whole time.
    while (!connection.interface()->isServiceRegistered(FService).value()) {
        if (!platform::ProcessExists(FPid) || std::chrono::steady_clock::now() >= until) {
            QDBusConnection::disconnectFromBus(FConnectionName);
            throw EMakroException("#110718_0645\r\nDie externe CPU (Korvex, Prozess " + std::to_string(FPid) +
                                  ") meldet sich nicht.");
        }
        // The main thread keeps serving its windows and sockets while it waits.
        if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
        // On threads other than the main one this pause is all that separates two bus queries.
        QThread::msleep(50);
    }
}

// Closing works by name because the constructor and Call hold their connection objects only as
// locals.
TDBusAutomationClient::~TDBusAutomationClient() { QDBusConnection::disconnectFromBus(FConnectionName); }

// Blocks the calling thread for at most `bound`. `notFound` is set but not cleared here, so
// callers start it at false. Without it, a "not found" reply raises like other errors.
QDBusMessage TDBusAutomationClient::Call(const char* method, const QList<QVariant>& args,
                                         std::chrono::milliseconds bound, bool* notFound) {
    QDBusMessage msg = QDBusMessage::createMethodCall(FService, QString::fromLatin1(MpiPath),
                                                      QString::fromLatin1(MpiInterface), QString::fromLatin1(method));
    msg.setArguments(args);
    // Attaches to the connection the constructor opened under this name; it does not open another.
    QDBusConnection connection(FConnectionName);
    const QDBusMessage reply = connection.call(msg, QDBus::Block, static_cast<int>(bound.count()));
    // Memory the server does not have is the answer 1, as the callers know it.
    if (notFound && reply.type() == QDBusMessage::ErrorMessage &&
        reply.errorName() == QLatin1String(AutomationErrorNotFound)) {
        *notFound = true;
        return reply;
    }
    // A timeout arrives here as well, since Qt reports it as an error message.
    if (reply.type() != QDBusMessage::ReplyMessage)
        throw EMakroException("#110718_0646\r\nExterne CPU, " + std::string(method) + ": " +
                              reply.errorName().toStdString() + " " + reply.errorMessage().toStdString());
    return reply;
}

int32_t TDBusAutomationClient::DB_Read(int32_t dbno, int32_t dwno, int32_t byteZahl, std::vector<uint8_t>& data,
                                       std::chrono::milliseconds bound) {
    bool notFound = false;
    const QDBusMessage reply = Call("DB_Read", {dbno, dwno, byteZahl}, bound, &notFound);
    // Cleared after the call: if Call raises, the caller's old bytes stay; if the memory is not
    // found, the caller gets an empty vector with the 1.
    data.clear();
    if (notFound) return 1;
    const QList<QVariant> args = reply.arguments();
    // The bytes are the second output, the result is the last. With byteZahl 4, a peer that sends
    // 6 bytes yields 4 and one that sends 2 yields 2; a negative byteZahl yields none.
    if (args.size() >= 2) {
        const QByteArray bytes = args[1].toByteArray();
        // Never more than asked for, whatever the peer sends.
        const qsizetype n = std::min<qsizetype>(bytes.size(), std::max<int32_t>(byteZahl, 0));
        data.assign(bytes.constData(), bytes.constData() + n);
    }
    return ValueOf(reply);
}

int32_t TDBusAutomationClient::DB_Write(int32_t dbno, int32_t dwno, int32_t byteZahl, const std::vector<int32_t>& data,
                                        std::chrono::milliseconds bound) {
    // Copied into the Qt list type registered in the constructor, one int per value.
    const QList<int> values(data.begin(), data.end());
    bool notFound = false;
    const QDBusMessage reply = Call("DB_Write", {dbno, dwno, byteZahl, QVariant::fromValue(values)}, bound, &notFound);
    return notFound ? 1 : ValueOf(reply);
}

int32_t TDBusAutomationClient::OpenProject(const std::string& projectName, int32_t adresse,
                                           const std::string& initString) {
    return ValueOf(Call("OpenProject",
                        {QString::fromStdString(projectName), adresse, QString::fromStdString(initString)},
                        AutomationCommandBound));
}

int32_t TDBusAutomationClient::CpuSetState(int32_t state) {
    return ValueOf(Call("CpuSetState", {state}, AutomationCommandBound));
}

int32_t TDBusAutomationClient::CpuBringToFront() { return ValueOf(Call("CpuBringToFront", {}, AutomationCommandBound)); }

int32_t TDBusAutomationClient::DB_ReadInfo(int32_t dbno, int32_t& byteSize) {
    // byteSize travels both ways: its present value goes out, and the first output replaces it. If
    // the call raises, it stays as it was.
    const QDBusMessage reply = Call("DB_ReadInfo", {dbno, byteSize}, AutomationCommandBound);
    byteSize = IntArg(reply, 0);
    return ValueOf(reply);
}

int32_t TDBusAutomationClient::CpuReload(bool codeBlocks, bool dataBlocks) {
    return ValueOf(Call("CpuReload", {codeBlocks, dataBlocks}, AutomationCommandBound));
}

void InstallDBusAutomationClients() {
    // The maker starts this same program file again, and returns only once the new instance is on
    // the bus, or raises.
    couplings::SetAutomationClientMaker([]() -> std::unique_ptr<couplings::IAutomationClient> {
        return std::make_unique<TDBusAutomationClient>(platform::ProgramFile(), std::string());
    });
}

void UninstallDBusAutomationClients() { couplings::SetAutomationClientMaker({}); }

}  // namespace korvex::shell::ui
