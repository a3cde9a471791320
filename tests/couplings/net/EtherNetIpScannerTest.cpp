// The EtherNet/IP adapter against a scanner written with the records of the adapter's
// protocol, over loopback TCP and UDP; the replies are also checked with tshark's dissector
// where tshark is installed.

#include "couplings/ExternSchnittstelleEtherNetIp.h"

#include "../CouplingsTestSupport.h"
#include "../EnipMessages.h"
#include "NetTestSupport.h"
#include "core/Meldungen.h"
#include "support/Messages.h"
#include "support/Spawn.h"
#include "support/TempFolder.h"
#include "support/Wait.h"

#include <QTcpSocket>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "../Pcap.h"

using namespace korvex::test;

namespace {

class EtherNetIpScanner : public ::testing::Test {
protected:
    void SetUp() override {
        CouplingReset::Reset();
        EnsureQtApp();
        ASSERT_TRUE(Udp.bind(QHostAddress::LocalHost, 0));
        TEtherNetIpServer::TcpPort = 0;
        TEtherNetIpServer::UdpPort = 0;
        TEtherNetIpServer::ScannerUdpPort = Udp.localPort();
        In = MakeDataBlock(1, {{"a", "DINT"}, {"b", "DINT"}, {"w", "WORD"}});
        Out = MakeDataBlock(2, {{"a", "DINT"}, {"b", "DINT"}});
        Coupling = std::make_unique<TExternSchnittstelleEtherNetIp>(0);
        Coupling->EdRemoteAddress = "127.0.0.1";
        Coupling->Send_DbNr_Raw = 1;
        Coupling->Send_Groesse = 10;
        Coupling->Receive_DbNr_Raw = 2;
        Coupling->Receive_Groesse = 8;
        Coupling->Verbinden();
        ASSERT_TRUE(Coupling->GetAktiv());
    }
    void TearDown() override {
        Coupling.reset();
        TEtherNetIpServer::Destroy();
        TEtherNetIpServer::TcpPort = 44818;
        TEtherNetIpServer::UdpPort = 2222;
        TEtherNetIpServer::ScannerUdpPort = 2222;
        TEtherNetIpServer::MaxConnections = 32;
        TEtherNetIpServer::IdleMs = 60000;
        CouplingReset::Reset();
    }
    // One request, its whole reply.
    std::vector<uint8_t> Ask(QTcpSocket& s, const std::vector<uint8_t>& req, size_t replySize) {
        s.write(reinterpret_cast<const char*>(req.data()), static_cast<qint64>(req.size()));
        if (!PumpUntil([&] { return s.bytesAvailable() >= static_cast<qint64>(replySize); })) return {};
        const QByteArray b = s.read(static_cast<qint64>(replySize));
        return {b.begin(), b.end()};
    }
    std::vector<uint8_t> NextDatagram() {
        if (!PumpUntil([&] { return Udp.hasPendingDatagrams(); })) return {};
        QByteArray b(static_cast<qsizetype>(Udp.pendingDatagramSize()), 0);
        Udp.readDatagram(b.data(), b.size());
        return {b.begin(), b.end()};
    }

    RecordingMessages Messages;
    QUdpSocket Udp;
    std::unique_ptr<TExternSchnittstelleEtherNetIp> Coupling;
    TS7DB* In = nullptr;
    TS7DB* Out = nullptr;
};

TEST_F(EtherNetIpScanner, OpensTheConnectionAndExchangesCyclicData) {
    QTcpSocket tcp;
    tcp.connectToHost(QHostAddress::LocalHost, TEtherNetIpServer::Instance().BoundTcpPort());
    ASSERT_TRUE(tcp.waitForConnected(5000));
    const auto ls = Ask(tcp, ListServicesRequest(), 50);
    ASSERT_EQ(ls.size(), 50u);
    const auto rs = Ask(tcp, RegisterSessionRequest(), 28);
    ASSERT_EQ(rs.size(), 28u);
    const uint32_t session = Le32At(rs, 4);
    EXPECT_EQ(session, Coupling->SessionHandle);
    // A Forward_Open in two pieces is still one message.
    const auto fo = ForwardOpenRequest(session, 0xABCD0001);
    tcp.write(reinterpret_cast<const char*>(fo.data()), 30);
    tcp.flush();
    PumpUntil([&] { return false; }, std::chrono::milliseconds(0));
    const auto foReply = Ask(tcp, std::vector<uint8_t>(fo.begin() + 30, fo.end()), 90);
    ASSERT_EQ(foReply.size(), 90u);
    EXPECT_EQ(foReply[40], 0xD4);
    const uint32_t otId = Le32At(foReply, 44);

    // From the Forward_Open on, T->O packets come at the RPI (10 ms) without any O->T.
    const uint8_t plc[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};
    for (int i = 0; i < 10; ++i) In->SetByteAtPos(i, plc[i]);
    Coupling->Send();  // the send block goes into the input image
    const std::vector<uint8_t> image{0x04, 0x03, 0x02, 0x01, 0x08, 0x07, 0x06, 0x05, 0x0A, 0x09};
    std::vector<std::vector<uint8_t>> got;
    while (got.size() < 5) {
        auto d = NextDatagram();
        ASSERT_EQ(d.size(), 30u) << "T->O packets at the RPI";
        // Packets made before the send phase carry the empty image.
        if (got.empty() && std::vector<uint8_t>(d.begin() + 20, d.end()) != image) continue;
        got.push_back(std::move(d));
    }
    const auto& to = got.back();
    ASSERT_EQ(to.size(), 30u);
    EXPECT_EQ(Le32At(to, 6), 0xABCD0001u) << "the scanner's T->O id";
    EXPECT_EQ((to[16] | to[17] << 8), 10 + 2) << "image + sequence count, no run/idle header";
    EXPECT_EQ((std::vector<uint8_t>(to.begin() + 20, to.end())), image)
        << "the send block in the RSLogix layout, the last incomplete word too";
    // The sequence number counts packets; the sequence count new data only.
    const auto countOf = [](const std::vector<uint8_t>& d) { return d[18] | d[19] << 8; };
    for (size_t i = 1; i < got.size(); ++i) EXPECT_EQ(Le32At(got[i], 10), Le32At(got[i - 1], 10) + 1);
    EXPECT_EQ(countOf(got[1]), countOf(got.back())) << "the same datum again";
    In->SetByteAtPos(9, 0x0B);
    Coupling->Send();
    std::vector<uint8_t> changed;
    while (changed.empty() || changed[20 + 8] != 0x0B) {
        changed = NextDatagram();
        ASSERT_EQ(changed.size(), 30u);
    }
    EXPECT_EQ(countOf(changed), countOf(got.back()) + 1) << "a new datum";

    const auto ot = OtPacket(otId, 7, 7, {0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55});
    Udp.writeDatagram(reinterpret_cast<const char*>(ot.data()), static_cast<qint64>(ot.size()), QHostAddress::LocalHost,
                      TEtherNetIpServer::Instance().BoundUdpPort());
    ASSERT_TRUE(PumpUntil([&] { return Coupling->UdpReceiveCounter.load() == 1; }));
    Coupling->CbSyncOnReceive = false;
    Coupling->Receive();
    EXPECT_EQ(Out->GetByteAtPos(0), 0x11);
    EXPECT_EQ(Out->GetByteAtPos(3), 0x44);
    EXPECT_EQ(Out->GetByteAtPos(4), 0x55);

    // Replies and packets decode cleanly in a real dissector.
    ASSERT_FALSE(RunCommand("command -v tshark").empty()) << "tshark is not installed (scripts/install-deps.sh)";
    TempFolder folder("korvex-enip-");
    PcapFile pcap(folder / "enip.pcap", 44818, 2222);
    for (const auto* r : {&ls, &rs, &foReply}) pcap.Add(*r, true);
    pcap.Add(to, false);
    pcap.Close();
    const std::string out =
        RunCommand("tshark -r " + (folder / "enip.pcap").string() +
            " -T fields -e enip.command -e cip.service -e _ws.expert.message 2>&1");
    EXPECT_NE(out.find("0x0004"), std::string::npos) << out;
    EXPECT_NE(out.find("0x0065"), std::string::npos) << out;
    EXPECT_NE(out.find("0x006f"), std::string::npos) << out;
    EXPECT_NE(out.find("0xd4"), std::string::npos) << out;
    EXPECT_EQ(out.find("Malformed"), std::string::npos) << out;
}

TEST_F(EtherNetIpScanner, AScannerAtAnotherAddressIsNotServed) {
    Coupling->Trennen();
    Coupling->EdRemoteAddress = "127.0.0.2";
    Coupling->Verbinden();
    QTcpSocket tcp;
    tcp.connectToHost(QHostAddress::LocalHost, TEtherNetIpServer::Instance().BoundTcpPort());
    ASSERT_TRUE(tcp.waitForConnected(5000));
    EXPECT_TRUE(PumpUntil([&] { return tcp.state() == QAbstractSocket::UnconnectedState; }));
    const auto ot = OtPacket(0, 1, 1, std::vector<uint8_t>(8, 0x11));
    Udp.writeDatagram(reinterpret_cast<const char*>(ot.data()), static_cast<qint64>(ot.size()), QHostAddress::LocalHost,
                      TEtherNetIpServer::Instance().BoundUdpPort());
    ASSERT_TRUE(WaitFor([] { return TEtherNetIpServer::Instance().DatagramsSeen.load() == 1; }));
    EXPECT_EQ(Coupling->UdpReceiveCounter.load(), 0);
    // Registered under the scanner's address again, its packets feed the image.
    Coupling->Trennen();
    Coupling->EdRemoteAddress = "127.0.0.1";
    Coupling->Verbinden();
    const auto ot2 = OtPacket(0, 5, 1, std::vector<uint8_t>(8, 0x22));
    Udp.writeDatagram(reinterpret_cast<const char*>(ot2.data()), static_cast<qint64>(ot2.size()),
                      QHostAddress::LocalHost, TEtherNetIpServer::Instance().BoundUdpPort());
    ASSERT_TRUE(WaitFor([&] { return Coupling->UdpReceiveCounter.load() == 1; }));
    EXPECT_EQ(Coupling->TagsOutSnapshot()[0], 0x22222222u);
    EXPECT_FALSE(Udp.hasPendingDatagrams()) << "no T->O without a Forward_Open";
}

// A flood of connections that send nothing: no more than the cap are kept, and once they are
// idle a scanner that comes gets in while they go; the list of connections shrinks with them.
TEST_F(EtherNetIpScanner, ConnectionsAreCappedAndIdleOnesDropped) {
    korvex::ClearAndCloseMeldungen();
    TEtherNetIpServer::MaxConnections = 8;
    TEtherNetIpServer::IdleMs = 300;
    auto& server = TEtherNetIpServer::Instance();
    std::vector<std::unique_ptr<QTcpSocket>> flood;
    for (int i = 0; i < 40; ++i) {
        flood.push_back(std::make_unique<QTcpSocket>());
        flood.back()->connectToHost(QHostAddress::LocalHost, server.BoundTcpPort());
    }
    const auto open = [&] {
        return std::count_if(flood.begin(), flood.end(),
                             [](const auto& s) { return s->state() == QAbstractSocket::ConnectedState; });
    };
    // Those beyond the cap are closed by the adapter.
    EXPECT_TRUE(PumpUntil([&] { return open() == 8 && server.AcceptedClients().size() == 8; }))
        << open() << " open, " << server.AcceptedClients().size() << " listed";
    const auto texts = korvex::MeldungenSnapshot();
    ASSERT_EQ(texts.size(), 1u) << "one message for the flood";
    EXPECT_NE(texts[0].Text.find("8 Verbindungen offen"), std::string::npos) << texts[0].Text;
    // Idle now: the next connection drops them and is served.
    PumpUntil([] { return false; }, std::chrono::milliseconds(400));
    QTcpSocket tcp;
    tcp.connectToHost(QHostAddress::LocalHost, server.BoundTcpPort());
    ASSERT_TRUE(tcp.waitForConnected(5000));
    EXPECT_EQ(Ask(tcp, RegisterSessionRequest(), 28).size(), 28u);
    EXPECT_TRUE(PumpUntil([&] { return open() == 0; }));
    EXPECT_EQ(server.AcceptedClients(), std::vector<std::string>{"127.0.0.1"});
    tcp.close();
    EXPECT_TRUE(PumpUntil([&] { return server.AcceptedClients().empty(); }));
    korvex::ClearAndCloseMeldungen();
}

// st-ethernet-ip's scanner as the independent peer: it waits for the adapter's first T->O
// packet and answers each with an O->T packet. At a 10 ms RPI both directions run at 100
// packets a second while the scan runs synchronised on receive; when the scanner goes, its
// connection times out with one message.
class EtherNetIpStScanner : public ::testing::Test {
protected:
    void SetUp() override {
        CouplingReset::Reset();
        korvex::ClearAndCloseMeldungen();
        EnsureQtApp();
        // The scanner reaches the adapter at port 44818 of the address it is given: an address
        // of the loopback net of this test's own, so that parallel runs never meet.
        Address = "127.88." + std::to_string(::getpid() % 250 + 1) + ".1";
        TEtherNetIpServer::BindAddress = Address;
        TEtherNetIpServer::TcpPort = 44818;
        TEtherNetIpServer::UdpPort = 0;
        QUdpSocket probe;
        ASSERT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
        ScannerPort = probe.localPort();
        probe.close();
        TEtherNetIpServer::ScannerUdpPort = ScannerPort;
        In = MakeDataBlock(1, {{"a", "DINT"}, {"b", "DINT"}, {"w", "WORD"}});
        Out = MakeDataBlock(2, {{"a", "DINT"}, {"b", "DINT"}});
        for (int i = 0; i < 10; ++i) In->SetByteAtPos(i, static_cast<uint8_t>(0x10 + i));
        Coupling = std::make_unique<TExternSchnittstelleEtherNetIp>(0);
        Coupling->EdName = "Linie";
        Coupling->EdRemoteAddress = "127.0.0.1";
        Coupling->Send_DbNr_Raw = 1;
        Coupling->Send_Groesse = 10;
        Coupling->Receive_DbNr_Raw = 2;
        Coupling->Receive_Groesse = 8;
        Coupling->CbSyncOnReceive = true;
        Coupling->Verbinden();
        ASSERT_TRUE(Coupling->GetAktiv());
        ASSERT_TRUE(TEtherNetIpServer::Instance().TcpActive()) << Address << ":44818 cannot be bound";
    }
    void TearDown() override {
        SetPlantStatus(TSimulationStatus::Stop);
        Coupling.reset();
        TEtherNetIpServer::Destroy();
        TEtherNetIpServer::BindAddress.clear();
        TEtherNetIpServer::TcpPort = 44818;
        TEtherNetIpServer::UdpPort = 2222;
        TEtherNetIpServer::ScannerUdpPort = 2222;
        korvex::ClearAndCloseMeldungen();
        CouplingReset::Reset();
    }

    std::string Address;
    uint16_t ScannerPort = 0;
    RecordingMessages Messages;
    std::unique_ptr<TExternSchnittstelleEtherNetIp> Coupling;
    TS7DB* In = nullptr;
    TS7DB* Out = nullptr;
};

TEST_F(EtherNetIpStScanner, ExchangesAHundredPacketsASecondBothWaysAtTenMsRpi) {
    const std::filesystem::path dir = std::filesystem::path(KORVEX_SOURCE_DIR) / "tests/couplings/peer/st-ethernet-ip";
    ASSERT_TRUE(std::filesystem::exists(dir / "node_modules/st-ethernet-ip"))
        << "st-ethernet-ip is not installed (npm ci in " << dir << ", scripts/install-deps.sh)";
    SetPlantStatus(TSimulationStatus::Run);
    const int seconds = 3;
    SpawnedProgram scanner("node",
                           {(dir / "scanner.js").string(), Address,
                            std::to_string(TEtherNetIpServer::Instance().BoundUdpPort()), "127.0.0.1",
                            std::to_string(ScannerPort), "10", std::to_string(seconds), "10", "8"},
                           {}, true);
    ASSERT_TRUE(scanner.Started());
    // The scan, synchronised on the scanner's packets, in a simulation thread.
    std::atomic<bool> stop{false};
    std::atomic<int> scans{0};
    std::thread sim([&] {
        while (!stop) {
            const bool connected = Coupling->IoConnected();
            Coupling->Receive();
            Coupling->Send();
            if (connected)
                ++scans;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the scan's own cycle
        }
    });
    EXPECT_TRUE(PumpUntil([&] { return scanner.Ended(); }, std::chrono::seconds(seconds + 20)));
    const int scansWhileConnected = scans.load();
    std::string last;
    for (std::string line; !(line = scanner.ReadLine(std::chrono::milliseconds(100))).empty();) last = line;
    int to = 0, ot = 0, connected = 0;
    std::string input;
    std::istringstream words(last);
    std::string w;
    words >> w >> to >> w >> ot >> w >> connected >> w >> input;
    EXPECT_EQ(connected, 1) << last << scanner.Err();
    // 100 a second each way (a start-up of the connection's first few packets aside).
    EXPECT_GE(to, seconds * 100 * 8 / 10) << last;
    EXPECT_GE(ot, seconds * 100 * 8 / 10) << last;
    EXPECT_LE(to, seconds * 100 * 12 / 10 + 20) << "at the RPI, not faster: " << last;
    EXPECT_EQ(input, "13121110171615141918") << "the send block in the RSLogix layout, every byte";
    EXPECT_GE(Coupling->UdpReceiveCounter.load(), ot * 9 / 10);
    // The scanner went without closing: after 10 ms x 32 the adapter says so, once.
    EXPECT_TRUE(PumpUntil([&] { return Coupling->ScannerLosses.load() == 1; }, std::chrono::seconds(5)));
    EXPECT_FALSE(Coupling->IoConnected());
    stop = true;
    sim.join();
    // The receive block, read once the scan has stopped.
    EXPECT_EQ(Out->GetByteAtPos(1), 0xA5);
    EXPECT_EQ(Out->GetByteAtPos(7), 0xA5);
    // In step with the scanner's packets: about one scan per O->T datum, not free-running.
    EXPECT_GE(scansWhileConnected, ot * 7 / 10) << last;
    EXPECT_LE(scansWhileConnected, ot + 60) << last;
    const auto list = korvex::MeldungenSnapshot();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_NE(list[0].Text.find("Scanner 127.0.0.1 sendet nicht mehr"), std::string::npos) << list[0].Text;
    EXPECT_TRUE(Messages.Texts.empty());
}

// The scanner goes and comes back: each loss and each return is one message, and the
// adapter produces for the second scanner as for the first, with no help.
TEST_F(EtherNetIpStScanner, AScannerThatComesBackIsServedAgainWithOneMessagePerLossAndReturn) {
    const std::filesystem::path dir = std::filesystem::path(KORVEX_SOURCE_DIR) / "tests/couplings/peer/st-ethernet-ip";
    ASSERT_TRUE(std::filesystem::exists(dir / "node_modules/st-ethernet-ip"))
        << "st-ethernet-ip is not installed (npm ci in " << dir << ", scripts/install-deps.sh)";
    SetPlantStatus(TSimulationStatus::Run);
    std::atomic<bool> stop{false};
    std::thread sim([&] {
        while (!stop) {
            const bool connected = Coupling->IoConnected();
            Coupling->Receive();
            Coupling->Send();
            if (!connected) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const int seconds = 1;
    auto runScanner = [&](uint32_t lossesAfter) {
        SpawnedProgram scanner("node",
                               {(dir / "scanner.js").string(), Address,
                                std::to_string(TEtherNetIpServer::Instance().BoundUdpPort()), "127.0.0.1",
                                std::to_string(ScannerPort), "10", std::to_string(seconds), "10", "8"},
                               {}, true);
        EXPECT_TRUE(scanner.Started());
        EXPECT_TRUE(PumpUntil([&] { return scanner.Ended(); }, std::chrono::seconds(seconds + 20)));
        std::string last;
        for (std::string line; !(line = scanner.ReadLine(std::chrono::milliseconds(100))).empty();) last = line;
        int to = 0, ot = 0, connected = 0;
        std::string w;
        std::istringstream words(last);
        words >> w >> to >> w >> ot >> w >> connected;
        EXPECT_EQ(connected, 1) << last << scanner.Err();
        EXPECT_GE(to, seconds * 100 * 8 / 10) << last;
        EXPECT_GE(ot, seconds * 100 * 8 / 10) << last;
        EXPECT_TRUE(PumpUntil([&] { return Coupling->ScannerLosses.load() == lossesAfter; }, std::chrono::seconds(5)));
        EXPECT_FALSE(Coupling->IoConnected());
    };
    runScanner(1);
    const uint32_t producedFirst = Coupling->Produced.load();
    runScanner(2);
    stop = true;
    sim.join();
    EXPECT_GE(Coupling->Produced.load() - producedFirst, static_cast<uint32_t>(seconds * 100 * 8 / 10));
    // The list keeps distinct texts: the second loss is its own entry unless its text is the
    // first one's word for word (the same silence in ms).
    const auto list = korvex::MeldungenSnapshot();
    std::string all;
    for (const auto& m : list) all += m.Text + "\n";
    ASSERT_GE(list.size(), 2u) << all;
    ASSERT_LE(list.size(), 3u) << all;
    EXPECT_NE(list[0].Text.find("Scanner 127.0.0.1 sendet nicht mehr"), std::string::npos) << all;
    EXPECT_NE(list[1].Text.find("Scanner 127.0.0.1 hat die Verbindung wieder ge"), std::string::npos) << all;
    if (list.size() == 3) {
        EXPECT_NE(list[2].Text.find("Scanner 127.0.0.1 sendet nicht mehr"), std::string::npos) << all;
    }
    EXPECT_TRUE(Messages.Texts.empty());
}

}  // namespace
