#pragma once
// The EtherNet/IP adapter coupling ("EtherNet/IP"): a scanner opens one class-1 connection
// over TCP 44818 and exchanges cyclic I/O over UDP 2222. Its output data (O->T) go into the
// receive block, the send block goes back as input data (T->O), both in the RSLogix
// layout. One server (TEtherNetIpServer) owns the sockets for all channels and hands each
// message to the coupling whose remote address matches the sender.
//
// From the Forward_Open on, the adapter produces T->O packets at the connection's T->O RPI in
// a thread of its own, whether or not the scanner sent anything yet (a scanner may wait for
// the adapter's first packet); the sequence number advances with every packet, the sequence
// count with every new datum. The scan only updates the image the next packet carries. A
// scanner whose O->T packets stop for RPI x the connection's time-out multiplier has lost its
// connection: the adapter says so in the message list and stops producing until the next
// Forward_Open. The listener caps its connections and drops idle ones.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/platform/Event.h"
#include "couplings/EtherNetIpRecords.h"
#include "couplings/Transports.h"
#include "signals/Coupling.h"

class TExternSchnittstelleEtherNetIp;

// The state of the next T->O packet.
struct TSendObject {
    std::string FIpSps;
    TUdpReply FUdpReply;
    int32_t FSend_Groesse = 0;
    uint32_t FTO_NetworkID = 0;
    uint32_t FSequenceAdrCounter = 0;
    uint16_t FSequenceDataCounter = 0;
    bool PTagsIn = false;  // the connection is open: T->O packets go out
    int32_t FUdpReceiveCounter = 0;
};

// The model of the server window: the listener, the UDP socket and the registered
// couplings (by remote address). One for the program, made on first use.
class TEtherNetIpServer {
public:
    // Ports of a server made later (tests take free ports with 0).
    static uint16_t TcpPort;
    static uint16_t UdpPort;
    // Where T->O packets go.
    static uint16_t ScannerUdpPort;
    // The listeners' address ("" = the program's listen address, loopback unless set).
    static std::string BindAddress;
    // At most this many scanner connections at once; one that sent nothing for IdleMs and
    // opened no I/O connection is dropped when a new one comes.
    static size_t MaxConnections;
    static int64_t IdleMs;

    static TEtherNetIpServer& Instance();
    static TEtherNetIpServer* Existing();
    // Frees the one server (program end, tests).
    static void Destroy();

    ~TEtherNetIpServer();

    void Anmelden(TExternSchnittstelleEtherNetIp* coupling);
    void Abmelden(TExternSchnittstelleEtherNetIp* coupling);
    bool GetAktiv(const TExternSchnittstelleEtherNetIp* coupling) const;
    // "Activate" / "Deactivate" of the listener.
    void Activate();
    void Deactivate();
    bool TcpActive() const;
    uint16_t BoundTcpPort() const;
    uint16_t BoundUdpPort() const;
    std::vector<std::string> RegisteredInterfaces() const;
    // The addresses of the scanner connections open now.
    std::vector<std::string> AcceptedClients() const;
    // The local address of the last accepted scanner connection ("Local Address").
    std::string LocalAddress() const;
    bool SendUdp(const std::vector<uint8_t>& bytes, const std::string& address);

    // The check boxes of the window.
    std::atomic<bool> TcpListen{false}, TcpAccept{false}, TcpConnect{false}, TcpDisconnect{false}, TcpError{false};
    // Datagrams the listener has dispatched or ignored (lets a caller know one was handled).
    std::atomic<uint32_t> DatagramsSeen{0};

private:
    TEtherNetIpServer();
    TExternSchnittstelleEtherNetIp* Find(const std::string& address) const;
    void ClientRead(korvex::couplings::ITcpConnection& conn);
    // A new connection from `address`: idle ones go first; false when the cap is reached.
    bool Admit(korvex::couplings::ITcpConnection& conn);

    struct TClient {
        std::string Address;
        std::vector<uint8_t> Stream;  // the start of a message that has not come whole
        int64_t LastMs = 0;           // the last message (or the connect)
        bool OpenedIo = false;        // a Forward_Open came over it
    };
    mutable std::mutex FLock;  // the lists; the UDP thread dispatches under it
    std::vector<std::pair<std::string, TExternSchnittstelleEtherNetIp*>> FRegistered;
    std::string FLocalAddress;
    std::map<korvex::couplings::ITcpConnection*, TClient> FClients;
    bool FCapReported = false;
    std::unique_ptr<korvex::couplings::ITcpServer> FTcp;
    std::unique_ptr<korvex::couplings::IUdpSocket> FUdp;
};

class TExternSchnittstelleEtherNetIp : public TExternSchnittstelle_Raw {
public:
    explicit TExternSchnittstelleEtherNetIp(int32_t channel);
    ~TExternSchnittstelleEtherNetIp() override;

    std::string TypName() const override { return "EtherNet/IP"; }
    void Load() override;
    void Store() override;
    void GetData() override;
    void SetAktiv(bool value) override;
    bool GetAktiv() const override;
    void Verbinden() override;
    void Trennen() override;
    void ShutDown() override { Trennen(); }
    void Send() override;
    void Receive() override;
    // "Send 1 Tele".
    void SendOneTele();

    // One whole encapsulation message from the scanner (main thread); true when it opened
    // the I/O connection.
    bool TcpMessage(const uint8_t* msg, size_t size, korvex::couplings::ITcpConnection& conn);
    // One datagram from the scanner (listener thread).
    void UdpRead(const uint8_t* data, size_t size);

    std::string EdRemoteAddress = "0.0.0.0";
    // Read by the listener thread too.
    std::atomic<bool> CbSyncOnReceive{true};
    // The wait of a synchronised receive phase ends after this (real ms) at the latest; it
    // waits only while the I/O connection is open.
    int32_t SyncTimeoutMs = 1000;
    // The I/O connection is open (from the Forward_Open until its close or its time-out).
    bool IoConnected() const;
    // T->O packets produced, and scanner losses noticed, since Verbinden.
    std::atomic<uint32_t> Produced{0};
    std::atomic<uint32_t> ScannerLosses{0};

    uint32_t SessionHandle = 0;
    std::atomic<uint32_t> TO_NetworkID{0};
    std::atomic<int32_t> UdpReceiveCounter{0};
    std::atomic<int32_t> TcpRefused{0};  // requests refused for a wrong session
    std::atomic<bool> TestSendAktiv{false};
    int64_t MeanBuffReceive_mys = 0, StartTimeReceive_mys = 0, MeanBuffSync_mys = 0;

    // Copies for the page and the tests.
    TSendObject SendObjectSnapshot() const;
    TTags TagsOutSnapshot() const;

private:
    bool SendBlockToTags();
    void SendTo(const TSendObject& so);
    // The producer: T->O at the RPI while the connection is open, and the watchdog.
    void StartProducer();
    void StopProducer();
    void Produce();
    // One T->O packet of the image now (under FLock); the packet to send.
    TSendObject NextPacket();

    mutable std::mutex FLock;  // images and SendObject: the listener and the scan meet here
    TTags TagsIn{};
    TTags TagsOut{};
    TSendObject SendObject;
    uint32_t SequenceAdrCounter = 0;
    uint16_t SequenceDataCounter = 0;
    uint32_t FOtNetworkId = 0;
    bool FOtKnown = false;
    // The I/O connection (under FLock).
    bool FIoOpen = false;
    int64_t FToRpiUs = 10000, FWatchdogUs = 0;
    int64_t FLastOtUs = 0;
    std::string FScanner;  // the address it was opened from
    // A scanner's time-out was told: its next Forward_Open tells its return.
    bool FLossReported = false;
    // A datum of another size than the receive image was told (again after a good one).
    bool FOtSizeTold = false;
    TTags FLastProduced{};
    bool FProducedAny = false;
    // O->T data taken by the listener and by the receive phase.
    std::atomic<uint64_t> FOtCount{0};
    uint64_t FOtTaken = 0;
    std::thread FProducer;
    std::condition_variable FProducerCv;
    bool FStopProducer = false;
    std::shared_ptr<korvex::platform::Event> EvSend, EvReceive;
};
