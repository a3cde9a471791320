// The raw TCP coupling over loopback: against a scripted partner that answers in pieces, and
// against the TCP/IP test server.

#include "couplings/ExternSchnittstelleTcp.h"
#include "couplings/TcpIpTestServer.h"

#include "../CouplingsTestSupport.h"
#include "NetTestSupport.h"
#include "core/RunModes.h"
#include "signals/Channels.h"
#include "signals/Schnittstelle.h"
#include "support/Messages.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

using namespace korvex::test;

namespace {

// Each test gets its own coupling, configured but not yet connected: the test sets Tcp_Port and
// calls Verbinden. Most waits go through PumpUntil rather than a plain sleep, because the sockets
// are read in the main thread, which is the thread running the test.
class RawTcp : public ::testing::Test {
protected:
    // The shared state is reset before the coupling is built, and in TearDown only after the
    // coupling is gone, so no live coupling sees its image areas reset.
    void SetUp() override {
        CouplingReset::Reset();
        EnsureQtApp();
        Coupling = std::make_unique<TExternSchnittstelleTcp>(1);
        Coupling->EdName = "Partner";
        Coupling->Tcp_FremdeAdr = "127.0.0.1";
        // Ten bytes go out from E 0..9, and twenty come in at A 2..21. A 22 is therefore the first
        // byte past the receive image, which the tests check for stray writes.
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
    // The test server on a free port, answering telegrams of 10 bytes with 20 at once; the
    // coupling connected to it.
    bool ConnectToTestServer(TTcpIpTestServer& server) {
        // Port 0 lets the system pick a free port, so BoundPort is asked only after Aktivieren has
        // succeeded.
        server.Port = 0;
        server.Verzoegerung = 0;
        // These sizes mirror Send_Groesse 10 and Receive_Groesse 20 of the fixture; change them
        // together, or the telegrams no longer fit.
        server.ReceiveSize = 10;
        server.AnswerSize = 20;
        if (!server.Aktivieren()) return false;
        Coupling->Tcp_Port = server.BoundPort();
        Coupling->Verbinden();
        return Coupling->GetAktiv();
    }
    // Tests read the reported texts here and clear them between phases, so that an exact count
    // covers one phase only.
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
        // 0x30 + i gives the ASCII digits, so the ten image bytes can be compared as the text
        // "0123456789".
        for (int i = 0; i < 10; ++i) *ImageByte(EAdr, static_cast<uint32_t>(i)) = static_cast<uint8_t>(0x30 + i);
        Coupling->Send();
        ASSERT_TRUE(PumpUntil([&] { return peer->bytesAvailable() >= 10; }));
        EXPECT_EQ(peer->readAll(), QByteArray("0123456789"));
        Messages.Texts.clear();
        peer->write(QByteArray(10, 'a'));
        // This wait keeps the two pieces apart. Written back to back, TCP could deliver them as
        // one read of 20 bytes, and the direct run would then see a complete answer. Through the
        // CP the sign is ten collected bytes, otherwise the first message.
        ASSERT_TRUE(PumpUntil([&] { return Coupling->OverAllCount == 10 || !Messages.Texts.empty(); }));
        peer->write(QByteArray(10, 'b'));
        if (!s7cp) {
            ASSERT_EQ(Messages.Texts.size(), 1u);
            EXPECT_EQ(Messages.Texts[0],
                      "#081031_1815\r\nFehler beim Empfangen.\r\nErwartete Grösse:  20 Bytes\r\nEmpfangene Grösse: 10 "
                      "Bytes.");
            // In the direct run each piece is judged by itself: 10 bytes against 20 expected,
            // twice, hence two messages and no counted answer.
            ASSERT_TRUE(PumpUntil([&] { return Messages.Texts.size() == 2; }));
            EXPECT_EQ(Coupling->LiEmpfangen, 0);
            EXPECT_TRUE(Coupling->WaitForReceive) << "no answer was taken over";
        } else {
            ASSERT_TRUE(PumpUntil([&] { return Coupling->LiEmpfangen == 1; }));
            EXPECT_TRUE(Messages.Texts.empty());
            EXPECT_FALSE(Coupling->WaitForReceive);
            // The image starts at 2, so the first 'a' lands at 2 and the last 'b' at 2 + 19 = 21.
            EXPECT_EQ(*ImageByte(AAdr, 2), 'a');
            EXPECT_EQ(*ImageByte(AAdr, 21), 'b');
            EXPECT_EQ(*ImageByte(AAdr, 22), 0) << "nothing beyond the image";
        }
        Coupling->Trennen();
        // The socket is a child of partner, so it must be deleted before partner leaves the scope;
        // Qt then takes it off the parent's list and it is not deleted twice.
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
    // Declared after partner and so destroyed before it, which a Qt child with an owner of its own
    // needs.
    std::unique_ptr<QTcpSocket> peer(partner.nextPendingConnection());
    // One write of 25 bytes: the first 20 fill the image and count as an answer, the other 5 are
    // reported as a short one. The message therefore names 5 bytes, not 25.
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
    // Set after connecting, so that Send itself has to notice it: ten bytes from 65530 would run
    // to 65539.
    Coupling->Send_Start = 65530;
    Coupling->Send();
    ASSERT_EQ(Messages.Texts.size(), 1u);
    EXPECT_NE(Messages.Texts[0].find("liegt nicht im Bereich"), std::string::npos);
    EXPECT_TRUE(PumpUntil([&] { return !Coupling->GetAktiv(); }));
    EXPECT_EQ(Coupling->LiGesendet, 0);
}

TEST_F(RawTcp, AnAnswerLargerThanAnyAreaIsRefusedAtConnectAndDroppedWhenSetLater) {
    QTcpServer partner;
    ASSERT_TRUE(partner.listen(QHostAddress::LocalHost, 0));
    Coupling->Tcp_Port = partner.serverPort();
    // With the start at 0, the size alone is the reason for the refusal.
    Coupling->Receive_Start = 0;
    Coupling->Receive_Groesse = 70000;
    Coupling->Verbinden();
    EXPECT_FALSE(Coupling->GetAktiv());
    ASSERT_EQ(Messages.Texts.size(), 1u);
    EXPECT_NE(Messages.Texts[0].find("\"Receive_Groesse\" = 70000 wird nicht angenommen"), std::string::npos)
        << Messages.Texts[0];
    // A size set while connected (a macro's setting) drops what arrives.
    Messages.Texts.clear();
    Coupling->Receive_Groesse = 20;
    Coupling->Verbinden();
    ASSERT_TRUE(Coupling->GetAktiv());
    // The check at connect has already passed with 20, so only the check on arrival can catch this
    // value.
    Coupling->Receive_Groesse = 70000;
    ASSERT_TRUE(PumpUntil([&] { return partner.hasPendingConnections(); }));
    std::unique_ptr<QTcpSocket> peer(partner.nextPendingConnection());
    // 100 bytes are far fewer than 70000, yet the message comes at once: the coupling does not
    // collect until the size is reached.
    peer->write(QByteArray(100, 'x'));
    ASSERT_TRUE(PumpUntil([&] { return !Messages.Texts.empty(); }));
    EXPECT_NE(Messages.Texts[0].find("liegt nicht im Bereich"), std::string::npos) << Messages.Texts[0];
    EXPECT_EQ(Coupling->LiEmpfangen, 0);
    // With Receive_Start 0 an accepted 'x' would have landed here.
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
    // rfind from position 0 can match only at the very beginning, so a result of 0 means the text
    // starts with this passage.
    const std::string& t = Messages.Texts[0];
    // The cause first, with the partner's address; then the possible causes.
    EXPECT_EQ(t.rfind("Schnittstelle Partner\r\nVerbindung abgewiesen (127.0.0.1:" + std::to_string(closedPort) +
                          ")\r\n\r\nFehler beim Verbindungsaufbau.\r\nMögliche Ursachen: ",
                      0),
              0u)
        << t;
    for (const char* cause : {"  Falsche PortNr", "  Firewall-Einstellungen", "  Stimmt die local_device_ID ? X1->1, X2->2, ..."})
        EXPECT_NE(t.find(cause), std::string::npos) << cause;
    // Only the label of the error code is compared; the number behind it is left open.
    EXPECT_NE(t.find("TCustomWinSocket.ErrorEvent: eeConnect\r\nTCustomWinSocket.ErrorCode : "), std::string::npos) << t;
    Coupling->Send();
    EXPECT_EQ(Coupling->LiGesendet, 0) << "an inactive coupling sends nothing";
}

TEST_F(RawTcp, TheTestServerAnswersEveryTelegram) {
    TTcpIpTestServer server;
    Coupling->Check_Receive = true;
    ASSERT_TRUE(ConnectToTestServer(server));
    for (int scan = 1; scan <= 3; ++scan) {
        // The values change with the scan, so an answer left over from the previous one fails.
        // Scan 2 sends 20..29, and 24..29 must come back at A 6..11, behind the four constant head
        // bytes.
        for (int i = 0; i < 10; ++i) *ImageByte(EAdr, static_cast<uint32_t>(i)) = static_cast<uint8_t>(10 * scan + i);
        Coupling->Send();
        // With Check_Receive on, Send sets the flag and the answer taken over clears it.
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

// The main thread reads the sockets. An answer that has reached the socket before the read
// phase is taken there, also while the main thread is busy at that moment (scans at a fast
// pace come quicker than its events): no "Keine Antwort", every answer in the image.
TEST_F(RawTcp, AnAnswerAtTheSocketBeforeTheReadPhaseIsTakenWhileTheMainThreadIsBusy) {
    std::atomic<int> got{0};
    LoopbackPeer peer([&got](int s, int) {
        uint8_t in[10];
        // MSG_WAITALL returns only with a whole telegram of 10 bytes; a closed connection gives
        // less and ends the loop. The first byte is the scan number, so in scan 7 the answer is
        // 7..26 and A 2 must read 7.
        while (::recv(s, in, sizeof in, MSG_WAITALL) == static_cast<ssize_t>(sizeof in)) {
            ++got;
            uint8_t out[20];
            for (int i = 0; i < 20; ++i) out[i] = static_cast<uint8_t>(in[0] + i);
            // Late enough that the main thread is done with the write and busy elsewhere.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            (void)::send(s, out, sizeof out, MSG_NOSIGNAL);
        }
    });
    ASSERT_GT(peer.Port, 0);
    RegisterVclThread();  // this thread reads the sockets; the read phase runs in another
    Coupling->Check_Receive = true;
    Coupling->Tcp_Port = peer.Port;
    Coupling->Verbinden();
    ASSERT_TRUE(PumpUntil([&] { return Coupling->GetAktiv(); }));
    SetPlantStatus(TSimulationStatus::Run);  // answers wait for the read phase
    // The list takes over ownership, so the test goes on with a plain pointer, valid until slot 1
    // is cleared at the end. Coupling is empty from here on.
    TExternSchnittstelleTcp* c = Coupling.get();
    SchnittstellenList().SetIntf(1, std::move(Coupling));
    for (int scan = 1; scan <= 20; ++scan) {
        *ImageByte(EAdr, 0) = static_cast<uint8_t>(scan);
        c->Send();
        // The main thread writes the block out, then is busy: the answer comes to the socket
        // and nobody reads it.
        ASSERT_TRUE(PumpUntil([&] { return got.load() == scan; }));
        // Sleeps without pumping on purpose: handling events here would let this thread read the
        // answer, and the case under test would be gone.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!c->AnswerOnItsWay() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        ASSERT_TRUE(c->AnswerOnItsWay()) << "scan " << scan;
        ASSERT_TRUE(c->WaitForReceive);
        std::atomic<bool> done{false};
        std::thread sim([&] {
            ReceiveAllChannels();
            done = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // busy
        // Pumping has to come before join: the read phase may need this thread to read the socket,
        // and a bare join would then block both.
        EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
        sim.join();
        EXPECT_EQ(c->LiEmpfangen, scan);
        EXPECT_EQ(*ImageByte(AAdr, 2), scan) << "the answer of this scan in the image";

    }
    EXPECT_TRUE(Messages.Texts.empty()) << Messages.Texts.front();
    SchnittstellenList().SetIntf(1, nullptr);
    SetPlantStatus(TSimulationStatus::Stop);
}

// A partner that sends 4 MiB of answers at once: they are taken answer by answer (a loop,
// not a call per answer), however the stream is cut into reads, none reported short.
TEST_F(RawTcp, AFourMebibyteBurstIsTakenAnswerByAnswer) {
    for (const int32_t size : {1, 20}) {
        SCOPED_TRACE(size);
        // Rounded down so that the burst ends on a whole answer: 4194304 answers of 1 byte, or
        // 209715 of 20 bytes, which makes 4194300 bytes.
        const size_t answers = (size_t{4} << 20) / static_cast<size_t>(size);
        std::vector<uint8_t> burst(answers * static_cast<size_t>(size));
        // For size 20, byte j of answer k is 21 * k + j modulo 256, so a shifted image or one that
        // is an answer behind shows up in the comparison.
        for (size_t i = 0; i < burst.size(); ++i) burst[i] = static_cast<uint8_t>(i / static_cast<size_t>(size) + i);
        LoopbackPeer partner([&](int s, int) {
            LoopbackPeer::SendAll(s, burst);
            std::vector<uint8_t> rest;
            partner.Receive(s, rest, 1);  // until the coupling goes
        });
        Coupling->Tcp_Port = partner.Port;
        Coupling->Receive_Start = 0;
        Coupling->Receive_Groesse = size;
        Coupling->Verbinden();
        ASSERT_TRUE(Coupling->GetAktiv());
        // A message also ends the wait, so a wrongly reported answer fails at once instead of
        // after two minutes.
        ASSERT_TRUE(PumpUntil([&] { return static_cast<size_t>(Coupling->LiEmpfangen.load()) == answers || !Messages.Texts.empty(); },
                              std::chrono::seconds(120)));
        EXPECT_TRUE(Messages.Texts.empty()) << Messages.Texts.front();
        for (int32_t j = 0; j < size; ++j)
            EXPECT_EQ(*ImageByte(AAdr, static_cast<uint32_t>(j)), burst[burst.size() - static_cast<size_t>(size) + static_cast<size_t>(j)])
                << "the last answer, byte " << j;
        Coupling->Trennen();
        Messages.Texts.clear();
        // The same coupling serves the next size, and the wait above compares for an exact count,
        // so the counter must start from 0 again.
        Coupling->LiEmpfangen = 0;
    }
}

// The test server serves its first connection only; a second one that sends and sends is
// read into one telegram's buffer and closed, and the first one goes on being served.
TEST_F(RawTcp, ASecondConnectionFloodingTheTestServerIsClosed) {
    TTcpIpTestServer server;
    ASSERT_TRUE(ConnectToTestServer(server));
    // The first connection must be in place before the flood starts, or the flooding socket could
    // become the one that is served.
    ASSERT_TRUE(PumpUntil([&] { return server.Connected; }));

    constexpr size_t Flood = size_t{64} << 20;
    std::atomic<bool> done{false};
    // sent and error are plain variables because they are read only after join; done is polled
    // during the run and so is atomic.
    size_t sent = 0;
    int error = 0;
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(s, 0);
    std::thread flood([&, port = server.BoundPort()] {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
            const std::vector<uint8_t> chunk(65536, 0x55);
            while (sent < Flood) {
                // Without MSG_NOSIGNAL, writing to the closed connection would raise SIGPIPE and
                // end the whole test program instead of returning EPIPE.
                const ssize_t n = ::send(s, chunk.data(), chunk.size(), MSG_NOSIGNAL);
                if (n <= 0) {
                    error = errno;
                    break;
                }
                sent += static_cast<size_t>(n);
            }
        } else {
            error = errno;
        }
        done = true;
    });
    const bool ended = PumpUntil([&] { return done.load(); }, std::chrono::seconds(120));
    // shutdown wakes a send that is still blocked, so the join below returns. The socket is closed
    // only after the join, while no thread uses it any more.
    if (!ended) ::shutdown(s, SHUT_RDWR);  // the test fails instead of hanging
    flood.join();
    ::close(s);
    // Checked only after join: leaving the test with a joinable thread would terminate the
    // program.
    ASSERT_TRUE(ended);
    EXPECT_TRUE(error == ECONNRESET || error == EPIPE) << std::strerror(error);
    // The limit is 16 MiB of 64, which leaves room for what the kernel buffers on both sides
    // before the close is noticed.
    EXPECT_LT(sent, Flood / 4) << "the server stopped reading it long before";

    Coupling->Send();
    ASSERT_TRUE(PumpUntil([&] { return Coupling->LiEmpfangen == 1; })) << "the first connection is still served";
    // Only the telegram of the first connection is counted, none of the flood.
    EXPECT_EQ(server.ReceiveCount, 1);
    EXPECT_TRUE(Messages.Texts.empty()) << Messages.Texts.front();
}

}  // namespace
