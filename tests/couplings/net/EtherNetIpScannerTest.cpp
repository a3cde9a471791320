// The EtherNet/IP adapter against a scanner written with the records of the adapter's
// protocol, over loopback TCP and UDP; the replies are also checked with tshark's dissector
// where tshark is installed.

#include "couplings/ExternSchnittstelleEtherNetIp.h"

#include "../CouplingsTestSupport.h"
#include "../EnipMessages.h"
#include "NetTestSupport.h"
#include "support/Messages.h"
#include "support/TempFolder.h"
#include "support/Wait.h"

#include <QTcpSocket>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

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

    // Plant stopped: every O->T packet is answered at once by the listener.
    const uint8_t plc[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};
    for (int i = 0; i < 10; ++i) In->SetByteAtPos(i, plc[i]);
    Coupling->Send();  // the send block goes into the input image; no T->O before the first O->T
    EXPECT_FALSE(Udp.hasPendingDatagrams());
    const auto ot = OtPacket(otId, 0xFFFFFFFF, 7, {0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55});
    Udp.writeDatagram(reinterpret_cast<const char*>(ot.data()), static_cast<qint64>(ot.size()), QHostAddress::LocalHost,
                      TEtherNetIpServer::Instance().BoundUdpPort());
    const auto to = NextDatagram();
    ASSERT_EQ(to.size(), 30u);
    EXPECT_EQ(Le32At(to, 6), 0xABCD0001u) << "the scanner's T->O id";
    EXPECT_EQ(Le32At(to, 10), 0u) << "0 after 0xFFFFFFFF";
    EXPECT_EQ((to[18] | to[19] << 8), 8);
    EXPECT_EQ((std::vector<uint8_t>(to.begin() + 20, to.end())),
              (std::vector<uint8_t>{0x04, 0x03, 0x02, 0x01, 0x08, 0x07, 0x06, 0x05, 0, 0}))
        << "the send block in the RSLogix layout, the last incomplete word left 0";

    Coupling->CbSyncOnReceive = false;
    Coupling->Receive();
    EXPECT_EQ(Out->GetByteAtPos(0), 0x11);
    EXPECT_EQ(Out->GetByteAtPos(3), 0x44);
    EXPECT_EQ(Out->GetByteAtPos(4), 0x55);

    // Replies and packets decode cleanly in a real dissector.
    const std::string tshark = RunCommand("command -v tshark");
    if (tshark.empty()) GTEST_SKIP() << "tshark is not installed";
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
    // Registered under the scanner's address again, its next packet is answered.
    Coupling->Trennen();
    Coupling->EdRemoteAddress = "127.0.0.1";
    Coupling->Verbinden();
    const auto ot2 = OtPacket(0, 5, 1, std::vector<uint8_t>(8, 0x22));
    Udp.writeDatagram(reinterpret_cast<const char*>(ot2.data()), static_cast<qint64>(ot2.size()),
                      QHostAddress::LocalHost, TEtherNetIpServer::Instance().BoundUdpPort());
    const auto to = NextDatagram();
    ASSERT_FALSE(to.empty());
    EXPECT_EQ(Le32At(to, 10), 6u);
}

}  // namespace
