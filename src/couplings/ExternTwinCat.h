#pragma once
// The TwinCAT coupling ("TwinCAT"): ADS over AMS/TCP to the router port 48898 of the host
// that the partner's AMS NetId names (its first four parts), target port 851 + channel
// unless set. "Byte by Byte" with "Transfer listed segments" moves the used segments of the
// soft PLC's image with one sum write and one sum read per scan; the other modes write and
// read one block each way. A state thread reads the partner's ADS state every 100 ms while
// connected.
//
// The local AMS NetId is a per-user setting ("TwinCAT"/"LocalNetId", shown as "Local
// Address"); the runtime answers only senders for which it has a route.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "couplings/AdsClient.h"
#include "couplings/ExternCdsBase.h"

namespace korvex::cds {

class TExternTwinCat : public TExternCdsBase {
public:
    explicit TExternTwinCat(int32_t channel);
    ~TExternTwinCat() override;

    std::string TypName() const override { return "TwinCAT"; }
    int32_t DefaultPort() const override { return 851 + Channel(); }
    void Load() override;
    void SetAktiv(bool value) override;
    bool GetAktiv() const override { return FAktiv; }
    void Verbinden() override;
    void Trennen() override;
    void Send() override;
    void Receive() override;
    void ShutDown() override { Trennen(); }
    void WarumNichtAktivierbarMeldung() override;

    // "Addr for ping": the first four parts of the partner's NetId ("" for one that is none).
    std::string AddrForPing() const;
    // The local NetId of the setting, or the local address + ".1.1".
    std::string LocalAddress() const;
    static void SetLocalAddress(const std::string& netId);
    // The host the connection goes to (the NetId's first four parts; a test may name another).
    std::string HostOverride;
    uint16_t RouterPort = ads::AmsTcpPort;
    int32_t TimeoutMs = 1000;
    uint16_t ClientPort = 32905;

    std::atomic<uint16_t> AdsState{0}, AdsDeviceState{0};
    std::atomic<uint32_t> ReadStateResult{0};
    ads::TAmsAddr RemoteAddr, LocalAddr;
    ads::TAdsClient& Client() { return *FClient; }

private:
    bool SendSegments();
    bool SendBlock();
    bool ReceiveSegments();
    bool ReceiveBlock();
    void Fail(const std::string& text);
    void StateLoop();
    void StopStateThread();

    std::unique_ptr<ads::TAdsClient> FClient;
    std::thread FState;
    std::mutex FStateLock;
    std::condition_variable FStateCond;
    bool FStopState = false;
    std::vector<uint8_t> FSendBuff, FReceBuff;
    std::atomic<bool> FConnectFailed{false};
};

}  // namespace korvex::cds
