// The raw TCP coupling over loopback: against a scripted partner that answers in pieces, and
// against the TCP/IP test server.

#include "couplings/ExternSchnittstelleTcp.h"
#include "couplings/TcpIpTestServer.h"

#include "../CouplingsTestSupport.h"
#include "NetTestSupport.h"
#include "signals/Schnittstelle.h"
#include "support/Messages.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace korvex::test;

namespace {

class RawTcp : public ::testing::Test {
protected:
    void SetUp() override {
        CouplingReset::Reset();
        EnsureQtApp();
        Coupling = std::make_unique<TExternSchnittstelleTcp>(1);
        Coupling->EdName = "Partner";
        Coupling->Tcp_FremdeAdr = "127.0.0.1";
        Coupling->Send_Bereich = E__Opt;
        Coupling->Send_Start = 0;
        Coupling->Send_Groesse = 10;
        Coupling->Receive_Bereich = A__Opt;
        Coupling->Receive_Start = 2;
        Coupling->Receive_Groesse = 20;
    }
    void TearDown() override {
        Coupling.reset();
        CouplingReset::Reset();
    }
    RecordingMessages Messages;
    std::unique_ptr<TExternSchnittstelleTcp> Coupling;
};

TEST_F(RawTcp, AnAnswerInTwoSegmentsIsOneAnswerOnlyThroughAnS7Cp) {
    for (bool s7cp : {false, true}) {
        SCOPED_TRACE(s7cp ? "through an S7 CP" : "direct");
        QTcpServer partner;
        ASSERT_TRUE(partner.listen(QHostAddress::LocalHost, 0));
        Coupling->Tcp_Port = partner.serverPort();
        Coupling->UeberS7_CP = s7cp;
        Coupling->Check_Receive = true;
        Coupling->Verbinden();
        ASSERT_TRUE(Coupling->GetAktiv());
        ASSERT_TRUE(PumpUntil([&] { return partner.hasPendingConnections(); }));
        QTcpSocket* peer = partner.nextPendingConnection();
        for (int i = 0; i < 10; ++i) *ImageByte(EAdr, static_cast<uint32_t>(i)) = static_cast<uint8_t>(0x30 + i);
        Coupling->Send();
        ASSERT_TRUE(PumpUntil([&] { return peer->bytesAvailable() >= 10; }));
        EXPECT_EQ(peer->readAll(), QByteArray("0123456789"));
        Messages.Texts.clear();
        peer->write(QByteArray(10, 'a'));
        ASSERT_TRUE(PumpUntil([&] { return Coupling->OverAllCount == 10 || !Messages.Texts.empty(); }));
        peer->write(QByteArray(10, 'b'));
        if (!s7cp) {
            ASSERT_EQ(Messages.Texts.size(), 1u);
            EXPECT_EQ(Messages.Texts[0],
                      "#081031_1815\r\nFehler beim Empfangen.\r\nErwartete Grösse:  20 Bytes\r\nEmpfangene Grösse: 10 "
                      "Bytes.");
            ASSERT_TRUE(PumpUntil([&] { return Messages.Texts.size() == 2; }));
            EXPECT_EQ(Coupling->LiEmpfangen, 0);
            EXPECT_TRUE(Coupling->WaitForReceive) << "no answer was taken over";
        } else {
            ASSERT_TRUE(PumpUntil([&] { return Coupling->LiEmpfangen == 1; }));
            EXPECT_TRUE(Messages.Texts.empty());
            EXPECT_FALSE(Coupling->WaitForReceive);
            EXPECT_EQ(*ImageByte(AAdr, 2), 'a');
            EXPECT_EQ(*ImageByte(AAdr, 21), 'b');
            EXPECT_EQ(*ImageByte(AAdr, 22), 0) << "nothing beyond the image";
        }
        Coupling->Trennen();
        delete peer;
    }
}

TEST_F(RawTcp, AnAnswerLongerThanTheImageGivesOneAnswerAndReportsTheRest) {
    QTcpServer partner;
    ASSERT_TRUE(partner.listen(QHostAddress::LocalHost, 0));
    Coupling->Tcp_Port = partner.serverPort();
    Coupling->Verbinden();
    ASSERT_TRUE(Coupling->GetAktiv());
    ASSERT_TRUE(PumpUntil([&] { return partner.hasPendingConnections(); }));
    std::unique_ptr<QTcpSocket> peer(partner.nextPendingConnection());
    peer->write(QByteArray(20, 'a') + QByteArray(5, 'b'));
    ASSERT_TRUE(PumpUntil([&] { return !Messages.Texts.empty(); }));
    EXPECT_EQ(Coupling->LiEmpfangen, 1);
    EXPECT_EQ(*ImageByte(AAdr, 2), 'a');
    EXPECT_EQ(*ImageByte(AAdr, 21), 'a');
    EXPECT_EQ(*ImageByte(AAdr, 22), 0) << "the rest is not written";
    EXPECT_NE(Messages.Texts[0].find("Erwartete Grösse:  20 Bytes\r\nEmpfangene Grösse: 5 Bytes"), std::string::npos)
        << Messages.Texts[0];
}

TEST_F(RawTcp, ImagesOutsideTheirAreaAreRefusedBeforeAnythingIsSent) {
    QTcpServer partner;
    ASSERT_TRUE(partner.listen(QHostAddress::LocalHost, 0));
    Coupling->Tcp_Port = partner.serverPort();
    Coupling->Verbinden();
    ASSERT_TRUE(Coupling->GetAktiv());
    Coupling->Send_Start = 65530;
    Coupling->Send();
    ASSERT_EQ(Messages.Texts.size(), 1u);
    EXPECT_NE(Messages.Texts[0].find("liegt nicht im Bereich"), std::string::npos);
    EXPECT_TRUE(PumpUntil([&] { return !Coupling->GetAktiv(); }));
    EXPECT_EQ(Coupling->LiGesendet, 0);
}

TEST_F(RawTcp, AnAnswerLargerThanAnyAreaIsDroppedWithItsMessage) {
    QTcpServer partner;
    ASSERT_TRUE(partner.listen(QHostAddress::LocalHost, 0));
    Coupling->Tcp_Port = partner.serverPort();
    Coupling->Receive_Start = 0;
    Coupling->Receive_Groesse = 70000;
    Coupling->Verbinden();
    ASSERT_TRUE(Coupling->GetAktiv());
    ASSERT_TRUE(PumpUntil([&] { return partner.hasPendingConnections(); }));
    std::unique_ptr<QTcpSocket> peer(partner.nextPendingConnection());
    peer->write(QByteArray(100, 'x'));
    ASSERT_TRUE(PumpUntil([&] { return !Messages.Texts.empty(); }));
    EXPECT_NE(Messages.Texts[0].find("liegt nicht im Bereich"), std::string::npos) << Messages.Texts[0];
    EXPECT_EQ(Coupling->LiEmpfangen, 0);
    EXPECT_EQ(*ImageByte(AAdr, 0), 0);
}

TEST_F(RawTcp, APartnerThatRefusesTheConnectionIsReportedWithThePossibleCauses) {
    uint16_t closedPort = 0;
    {
        QTcpServer probe;  // a port that was free a moment ago and has no listener now
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    Coupling->Tcp_Port = closedPort;
    Coupling->Verbinden();
    EXPECT_FALSE(Coupling->GetAktiv());
    EXPECT_TRUE(Coupling->FehlerVerbindungsAufbau) << "the connect wait ended at the error";
    ASSERT_EQ(Messages.Texts.size(), 1u);
    const std::string& t = Messages.Texts[0];
    EXPECT_EQ(t.rfind("Schnittstelle Partner\r\n\r\nFehler beim Verbindungsaufbau.\r\nMögliche Ursachen: ", 0), 0u) << t;
    for (const char* cause : {"  Falsche PortNr", "  Firewall-Einstellungen", "  Stimmt die local_device_ID ? X1->1, X2->2, ..."})
        EXPECT_NE(t.find(cause), std::string::npos) << cause;
    EXPECT_NE(t.find("TCustomWinSocket.ErrorEvent: eeConnect\r\nTCustomWinSocket.ErrorCode : "), std::string::npos) << t;
    Coupling->Send();
    EXPECT_EQ(Coupling->LiGesendet, 0) << "an inactive coupling sends nothing";
}

TEST_F(RawTcp, TheTestServerAnswersEveryTelegram) {
    TTcpIpTestServer server;
    server.Port = 0;
    server.Verzoegerung = 0;
    server.ReceiveSize = 10;
    server.AnswerSize = 20;
    ASSERT_TRUE(server.Aktivieren());
    Coupling->Tcp_Port = server.BoundPort();
    Coupling->Check_Receive = true;
    Coupling->Verbinden();
    ASSERT_TRUE(Coupling->GetAktiv());
    for (int scan = 1; scan <= 3; ++scan) {
        for (int i = 0; i < 10; ++i) *ImageByte(EAdr, static_cast<uint32_t>(i)) = static_cast<uint8_t>(10 * scan + i);
        Coupling->Send();
        EXPECT_TRUE(Coupling->WaitForReceive);
        ASSERT_TRUE(PumpUntil([&] { return Coupling->LiEmpfangen == scan; }));
        EXPECT_FALSE(Coupling->WaitForReceive);
        const uint8_t head[] = {5, 4, 1, 9};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(*ImageByte(AAdr, static_cast<uint32_t>(2 + i)), head[i]);
        for (int i = 4; i < 10; ++i)
            EXPECT_EQ(*ImageByte(AAdr, static_cast<uint32_t>(2 + i)), 10 * scan + i) << "bytes 4..9 of the telegram";
    }
    EXPECT_EQ(server.ReceiveCount, 3);
    EXPECT_TRUE(Messages.Texts.empty());
}

}  // namespace
