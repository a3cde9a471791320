#pragma once
// The teleport door ("TeleTür"): links its plant with a plant in another instance through
// the teleport server Quillon. A sender takes each product that touches it out of its plant
// and sends it to its partner, where the receiver creates it again at the same place
// relative to itself; both exchange five signal values each way in every scan (signals
// 0 to 4 are sent, 5 to 9 received). The socket's events arrive in the main thread, which
// frames the telegrams and queues them; the scan empties the queue in tick phase 3 (the
// stop tick while the plant stands).

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/XStream.h"
#include "plant/ElAmorphAdr.h"
#include "plant/ElDyn.h"
#include "plant/FieldList.h"

namespace korvex::couplings {
class ITcpClient;
}

enum TTelePortRicht : uint8_t { tpaNone, tpaSender, tpaReceiver, tpaEinAusgang };

inline constexpr int32_t TelePortSignalCount = 10;
// Telegrams waiting for the scan; a newer values telegram replaces a waiting one.
inline constexpr size_t TelePortQueueLimit = 10000;
// The signals the form shows, each on a transfer panel with its name edit (sent: 0 to 2,
// received: 5 to 7), and the names of those controls.
inline constexpr std::array<int32_t, 6> TelePortPanelSignals{0, 1, 2, 5, 6, 7};
inline std::string TelePortPanelName(int32_t signal) { return "TransferPanel" + std::to_string(signal); }
inline std::string TelePortNameEditName(int32_t signal) { return "EditName" + std::to_string(signal); }

class TElTelePort : public TElAmorphAdr {
public:
    TElTelePort();
    ~TElTelePort() override;
    KORVEX_STORED_FIELDS(TElTelePort, TElAmorphAdr);
    void IntfInfoNames(TIntfInfoPhase phase) override;
    void JoinGlobalLists() override;
    void ModulWerdeUnTot() override;
    void EdiOnStart() override;
    void EdiDoAfterLoad() override;
    void StopTick() override;
    void Tic3() override;
    void Tic5b() override;

    // ---- the connection (main thread) ----
    // Connects to the server, waiting up to a second (when `wait`); registers once connected.
    // The wait handles the main thread's events; a plant being loaded never waits, since
    // an event handled then could load or clear the plant under its own load.
    void ConnectServer(bool wait = true);
    void DisconnectServer();
    bool IsConnected() const;
    bool IsSender() const { return FTelePortRicht == tpaSender; }
    void SendRegister();
    // A sender's signals 0 to 8 configure the receiver's (5 to 9, then 0 to 3).
    void SendConfig();
    void SendValues();
    // Starts Quillon from the program folder; false (and "start server" off) when it fails.
    bool StartServer();
    // Telegrams framed from what arrived and queued for the scan; false when the stream was
    // out of step (the connection is closed).
    bool SocketRead();
    void ProcessTelegrams();
    size_t QueuedTelegrams() const;

    // The name of signal i (the form's name edits change it; a receiver takes its sender's
    // names with the configuration). Any thread.
    std::string SignalName(int32_t i) const;
    void SetSignalName(int32_t i, const std::string& name);
    void SetTelePortRicht(TTelePortRicht r) { FTelePortRicht = r; }

    TTelePortRicht FTelePortRicht = tpaSender;
    bool FAutoConnect = false;
    bool FStartServer = false;
    bool FTuerActive = true;
    bool FAutoConnectActive = false;
    bool FPartnerDa = false;
    bool FNoPartnerGemeldet = false;
    std::string FConnectionName;
    std::string FServerAddr = "127.0.0.1";
    uint16_t FServerPort = 0;  // the server's port; 0: the teleport port of the user's settings
    TDynBaseData FTelBaseData;
    TChangeBaseData FChgBaseData;
    bool FGenerateDyn = false;
    bool FDestroyDyn = false;
    std::array<uint32_t, 17> TelePortRes{};

private:
    void EnsureClient();
    void Push(std::vector<uint8_t> telegram);
    void Handle(const std::vector<uint8_t>& telegram);
    void ReceiveConfig(TXStream& x);
    void ReceiveValues(TXStream& x);
    void ReceiveProduct(TXStream& x);
    // Builds the product telegram; false when it does not fit one telegram.
    bool SendProduct(TElDyn& dyn);
    // Sends what SDataOut holds (built under FSendLock).
    void SendOut();
    void ShowAtElement(const std::string& text);
    // An open form shows the signals as the configuration set them.
    void RegisterPanels();

    mutable std::mutex FNamesLock;  // the scan's configuration writes names the form reads
    std::array<std::string, TelePortSignalCount> FNames;
    std::unique_ptr<korvex::couplings::ITcpClient> FClient;
    bool FConnectEvent = false;
    mutable std::mutex FQueueLock;
    std::deque<std::vector<uint8_t>> FQueue;
    std::mutex FSendLock;
    TXStream SDataOut;
    bool FTooLongReported = false;
};
