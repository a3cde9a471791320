#pragma once
// The automation objects on the user's D-Bus session bus. The instance owns the name
// "Korvex.Instance_<pid>" and exports /KorvexMpiServer (interface Korvex.IKorvexMpiServer)
// and /VarInfoServer (Korvex.IVarInfoServer); every method's last output is `Value`. The
// bus must be reached over a unix socket, which only this user may open: an address with
// any other transport (tcp:, nonce-tcp:, ...) is refused and nothing is offered.
// One client at a time holds the MpiServer object; another one gets Korvex.Error.Busy until
// the first leaves the bus. Calls run in the main thread, between Qt events, one after
// another: each waits its turn in a queue of MaxWaitingCalls (beyond it a call is refused
// with Korvex.Error.Busy), and no more than CallsPerSecond are served. A call never opens a
// modal box nor halts the plant (TOutsideRequestScope): a call that fails is answered with
// an error (Korvex.Error.NotFound for memory that does not exist, else
// Korvex.Error.Failed) and its text goes to the message list. A call that may ask the user
// (OpenProject's save question) waits while another dialog is open, MaxDialogWait at most.
// No call is served inside main-thread work that lets events through for its cancel button
// (a progress step that can be cancelled): they wait until it ends.

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "core/platform/SessionBus.h"
#include "shell/AutomationServer.h"

class QDBusMessage;

namespace korvex::shell::ui {

class TFormHaupt;

using platform::IsUnixBusAddress;
using platform::SessionBusAddress;

inline constexpr const char* AutomationErrorNotFound = "Korvex.Error.NotFound";
inline constexpr size_t MaxWaitingCalls = 256;
inline constexpr int CallsPerSecond = 1000;
inline constexpr int CallBurst = 100;
inline constexpr std::chrono::seconds MaxDialogWait{20};

class TDBusAutomation : public QObject {
    Q_OBJECT
public:
    explicit TDBusAutomation(TAutomationHost host, QObject* parent = nullptr);
    ~TDBusAutomation() override;

    // Connects to the bus at `address` (empty: the session bus) and offers the objects;
    // false, with the reason, when the address is refused or the bus cannot be reached.
    // `clientName`: the instance was started for one client (an external-CPU element),
    // which waits for this name; it is owned beside the instance's own.
    bool Start(std::string& why, const std::string& address = {}, const std::string& clientName = {});
    QString ServiceName() const;
    // The unique bus name of the client that holds the MpiServer object (empty: none).
    QString Client() const;
    // Called when that client leaves the bus.
    std::function<void()> ClientLeft;

    // The MpiServer object's caller: true when `sender` holds it now (the first caller
    // takes it and is watched until it leaves).
    bool TakeClient(const QString& sender);
    TMpiServer& Mpi() { return FMpi; }
    const TVarInfoServer& VarInfo() const { return FVarInfo; }

    // A call that arrived (its reply delayed): `serve` gives the reply's arguments or
    // raises for an error reply.
    void Queue(const QDBusMessage& message, bool mayAsk, std::function<QVariantList()> serve);

private:
    struct TWaitingCall;
    struct TWaitingCalls;
    void ReleaseClient();
    void ServeLater(std::chrono::milliseconds wait);
    void ServeWaiting();
    void Serve(const TWaitingCall& call);
    void Answer(const QDBusMessage& reply);

    TMpiServer FMpi;
    TVarInfoServer FVarInfo;
    std::unique_ptr<QObject> FMpiObject;
    std::unique_ptr<QObject> FVarInfoObject;
    QString FConnectionName;
    QString FClientName;
    QString FClient;
    QObject* FWatcher = nullptr;
    std::unique_ptr<TWaitingCalls> FWaiting;
    bool FServing = false;
    double FTokens = CallBurst;
    std::chrono::steady_clock::time_point FRefilled;
    QTimer FServeTimer;
};

// The program's automation on the bus at `address` (empty: the session bus), offered when
// the first activation of `form` is over: that activation makes the instance's first project
// (a new one for "-i"), which would replace the project a client opened before it. A client
// waits for its name, so its first call comes after. A failure is written to the log.
void OfferAfterFirstActivation(TFormHaupt& form, TDBusAutomation& automation, std::string clientName,
                               std::string address = {});

}  // namespace korvex::shell::ui
