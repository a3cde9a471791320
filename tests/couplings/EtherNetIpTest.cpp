// The EtherNet/IP adapter's records and its handling of a scanner's messages and packets.

#include "couplings/ExternSchnittstelleEtherNetIp.h"

#include "CouplingsTestSupport.h"
#include "EnipMessages.h"
#include "FakeTransport.h"
#include "core/Meldungen.h"
#include "support/Messages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace korvex::test;

namespace {

// The range isn't checked: `from` + `n` beyond the end would be undefined behaviour, which is why
// the tests assert a reply's length before they slice it.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& v, size_t from, size_t n) {
    return {v.begin() + static_cast<std::ptrdiff_t>(from), v.begin() + static_cast<std::ptrdiff_t>(from + n)};
}

// Offsets below count from the 24-byte encapsulation header: command, length, session at 4, status
// at 8, sender context at 12, options at 20, numbers little-endian. What a command adds starts at
// 24.
TEST(EtherNetIpRecords, RepliesToTheEncapsulationRequests) {
    const uint32_t session = 4711;
    // The request is a temporary that lives until the end of this full expression; `ls` holds the
    // reply by value and doesn't point into it.
    const auto ls = AnswerEncapsulation(ListServicesRequest().data(), 24, session, 5).Reply;
    // 24 header + 2 item count + 2 type + 2 length + 2 version + 2 capability flags + 16 name =
    // 50, which puts the type at 26, the flags at 32 and the name at 34.
    ASSERT_EQ(ls.size(), 50u);
    EXPECT_EQ(Slice(ls, 12, 8), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8})) << "the sender context";
    EXPECT_EQ(Slice(ls, 26, 2), (std::vector<uint8_t>{0x00, 0x01}));
    EXPECT_EQ(Slice(ls, 32, 2), (std::vector<uint8_t>{0x20, 0x01}));
    // Reads up to the first zero byte; the 14 characters leave two of the 16 name bytes for it.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ls.data()) + 34), "Communications");

    const auto reg = RegisterSessionRequest();
    const auto rs = AnswerEncapsulation(reg.data(), reg.size(), session, 5).Reply;
    ASSERT_EQ(rs.size(), 28u);
    EXPECT_EQ(Le32At(rs, 4), session);

    const auto fo = ForwardOpenRequest(session, 0x11223344);
    const auto a = AnswerEncapsulation(fo.data(), fo.size(), session, 777);
    // The CIP reply starts at 40, after the header, 6 bytes of interface handle and timeout, the
    // item count and two item heads of 4 bytes. Its 30 bytes and a socket address item of 4 + 16
    // bytes make 90.
    ASSERT_EQ(a.Reply.size(), 90u);
    EXPECT_TRUE(a.ForwardOpen);
    EXPECT_EQ(a.TO_NetworkID, 0x11223344u);
    // A CIP reply carries the request's service with the top bit set: 0x54 becomes 0xD4, and the
    // Forward_Close below turns 0x4E into 0xCE.
    EXPECT_EQ(a.Reply[40], 0xD4);
    EXPECT_EQ(Le32At(a.Reply, 44), 777u) << "the adapter's O->T id";
    EXPECT_EQ(Le32At(a.Reply, 48), 0x11223344u) << "the scanner's T->O id";
    EXPECT_EQ(Le32At(a.Reply, 56), 0xCAFEBABEu);
    EXPECT_EQ(Le32At(a.Reply, 60), 10000u) << "O->T RPI";
    // Socket addresses are big-endian, unlike the fields around them: family 2, port 0x08AE =
    // 2222, address zero.
    EXPECT_EQ(Slice(a.Reply, 74, 8), (std::vector<uint8_t>{0x00, 0x02, 0x08, 0xAE, 0, 0, 0, 0}));

    const auto fc = ForwardCloseRequest(session);
    const auto c = AnswerEncapsulation(fc.data(), fc.size(), session, 777).Reply;
    ASSERT_EQ(c.size(), 54u);
    EXPECT_EQ(c[40], 0xCE);
    // The same 8 bytes lie at different offsets: the request has service, path size, 4 path bytes
    // and 2 timing bytes before them (40 + 8), the reply only its 4-byte head (40 + 4).
    EXPECT_EQ(Slice(c, 44, 8), Slice(fc, 48, 8)) << "serial, vendor and originator serial come back";
}

// The multiplier is 4 shifted left by the code: 0 gives 4, 3 gives 32, 7 gives 512. Code 9 would
// give 2048 and is held at 512.
TEST(EtherNetIpRecords, AForwardOpenGivesTheIntervalsAndTheTimeOutMultiplier) {
    struct Case {
        uint8_t code;
        uint32_t multiplier;
    } cases[] = {{0, 4}, {3, 32}, {7, 512}, {9, 512}};
    for (const Case& c : cases) {
        auto fo = ForwardOpenRequest(7, 0x99, 25000);
        // Byte 64 of the request is the multiplier code, directly after the originator's serial
        // number; it's patched in because the helper takes only session, id and interval.
        fo[64] = c.code;
        const TEncapsAnswer a = AnswerEncapsulation(fo.data(), fo.size(), 7, 3);
        ASSERT_TRUE(a.ForwardOpen);
        EXPECT_EQ(a.TimeoutMultiplier, c.multiplier) << int(c.code);
        EXPECT_EQ(a.OT_RpiUs, 25000u);
        EXPECT_EQ(a.TO_RpiUs, 25000u);
    }
    const auto fc = ForwardCloseRequest(7);
    EXPECT_TRUE(AnswerEncapsulation(fc.data(), fc.size(), 7, 3).ForwardClose);
}

// Only the foreign session gets an answer, a bare 24-byte header with an error status. The other
// requests, cut or of an unhandled kind, must give an empty reply, and the parser must not read
// past the size it is given.
TEST(EtherNetIpRecords, RequestsWithoutAReplyOrWithAForeignSession) {
    struct Case {
        const char* what;
        std::vector<uint8_t> msg;
        size_t replySize;
        bool badSession;
    } cases[] = {
        {"foreign session", ForwardOpenRequest(99, 1), 24, true},
        {"other service", SendRRData(7, 0x4C, {}), 0, false},
        {"other command", [] { auto m = ListServicesRequest(); m[0] = 0x63; return m; }(), 0, false},
        {"length beyond the bytes given", [] { auto m = ForwardOpenRequest(7, 1); m.resize(60); return m; }(), 0, false},
        {"header cut", std::vector<uint8_t>(10, 0), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto a = AnswerEncapsulation(c.msg.data(), c.msg.size(), 7, 1);
        EXPECT_EQ(a.Reply.size(), c.replySize);
        EXPECT_EQ(a.BadSession, c.badSession);
        // ForwardOpen must stay false for the foreign session too, although its message is a
        // complete Forward_Open; otherwise a caller could take over the ids of a refused request.
        EXPECT_FALSE(a.ForwardOpen);
        if (c.badSession) {
            EXPECT_EQ(Le32At(a.Reply, 8), EncStatusInvalidSession);
        }
    }
}

// The image is written as 12 bytes but sent as 10, so the packet ends in the middle of its third
// 32-bit word.
TEST(EtherNetIpRecords, TOPacketsCarryEveryByteOfTheImage) {
    TTags tags{};
    auto* bytes = reinterpret_cast<uint8_t*>(tags.data());
    for (int i = 0; i < 12; ++i) bytes[i] = static_cast<uint8_t>(0xA0 + i);
    TUdpReply r;
    r.initUdpReply(10, 0x55, 9, 3, tags);
    const auto p = r.Bytes();
    ASSERT_EQ(p.size(), 30u);
    EXPECT_EQ(Le32At(p, 6), 0x55u);
    EXPECT_EQ(Le32At(p, 10), 9u);
    // The item length at 16 is little-endian and counts the 2-byte sequence count with the data:
    // 10 + 2 = 12. The data itself starts at 20.
    EXPECT_EQ((p[16] | p[17] << 8), 12) << "image + sequence count, no run/idle header";
    EXPECT_EQ(Slice(p, 20, 10), (std::vector<uint8_t>{0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9}))
        << "a last incomplete word goes too";
    // A size above the image is cut to TagsBytes, so the copy can't run past the end of `tags`.
    r.initUdpReply(5000, 0, 0, 0, tags);
    EXPECT_EQ(r.Bytes().size(), TagsBytes + 20) << "never more than the image";
}

// The fake factory hands out neither a TCP server nor a UDP socket, so the tests pass messages
// straight to TcpMessage and UdpRead. Transports is declared before Coupling and therefore
// outlives it.
class EtherNetIpAdapter : public ::testing::Test {
protected:
    void SetUp() override {
        CouplingReset::Reset();
        Coupling = std::make_unique<TExternSchnittstelleEtherNetIp>(1);
        Coupling->EdRemoteAddress = "127.0.0.1";
        Coupling->Receive_Groesse = 8;
        Coupling->Send_Groesse = 8;
        Coupling->Verbinden();
    }
    // The coupling goes before the server instance that is destroyed here explicitly, and the
    // global state is reset last.
    void TearDown() override {
        Coupling.reset();
        TEtherNetIpServer::Destroy();
        CouplingReset::Reset();
    }
    FakeTransports Transports;
    RecordingMessages Messages;
    std::unique_ptr<TExternSchnittstelleEtherNetIp> Coupling;
};

// No Forward_Open has come here, and packets with connection id 0 are taken. The item length is
// the data plus 6 bytes, sequence count and run/idle header: 14 for 8 bytes, 12 for 6.
TEST_F(EtherNetIpAdapter, TakesOnlyPacketsOfTheExpectedItemLength) {
    // `told`: the message list names the size that the datum does not fit, once.
    struct Case {
        const char* what;
        std::vector<uint8_t> packet;
        bool taken;
        const char* told;
    } cases[] = {
        {"item length 14 for 8 bytes", OtPacket(0, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8}), true, nullptr},
        {"item length 12", OtPacket(0, 1, 1, {1, 2, 3, 4, 5, 6}), false,
         "O->T-Daten mit 6 Bytes nicht übernommen\r\nEinstellung: \"SPS -> Korvex\" Größe (in Bytes) 8"},
        {"datagram shorter than its item", [] { auto p = OtPacket(0, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8}); p.resize(28); return p; }(), false, nullptr},
        {"not an O->T packet", std::vector<uint8_t>(32, 0), false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        korvex::ClearAndCloseMeldungen();
        Coupling->Verbinden();
        // Three identical packets show that a misfit is told once and not per packet.
        for (int k = 0; k < 3; ++k) Coupling->UdpRead(c.packet.data(), c.packet.size());
        const TTags out = Coupling->TagsOutSnapshot();
        // Bytes 1, 2, 3, 4 read as a little-endian word give 0x04030201.
        EXPECT_EQ(out[0] == 0x04030201u, c.taken);
        const auto list = korvex::MeldungenSnapshot();
        ASSERT_EQ(list.size(), c.told ? 1u : 0u) << (list.empty() ? "" : list[0].Text);
        if (c.told) {
            EXPECT_NE(list[0].Text.find(c.told), std::string::npos) << list[0].Text;
            // Another size is told only once a datum fitted in between.
            const auto other = OtPacket(0, 1, 1, {1, 2, 3, 4});
            Coupling->UdpRead(other.data(), other.size());
            EXPECT_EQ(korvex::MeldungenSnapshot().size(), 1u);
            const auto good = OtPacket(0, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8});
            Coupling->UdpRead(good.data(), good.size());
            Coupling->UdpRead(other.data(), other.size());
            EXPECT_EQ(korvex::MeldungenSnapshot().size(), 2u);
        }
        // A fresh coupling for the next case: the image taken by the first case would otherwise
        // still hold 0x04030201 and make a refused packet look taken. The loop head connects it.
        Coupling.reset(new TExternSchnittstelleEtherNetIp(1));
        Coupling->EdRemoteAddress = "127.0.0.1";
        Coupling->Receive_Groesse = 8;
        Coupling->Send_Groesse = 8;
    }
}

TEST_F(EtherNetIpAdapter, AnImageOfOddSizeIsTakenWhole) {
    Coupling->Receive_Groesse = 10;
    const auto p = OtPacket(0, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    Coupling->UdpRead(p.data(), p.size());
    const TTags out = Coupling->TagsOutSnapshot();
    // 10 bytes are two whole words and two bytes; only the lower half of the third word is
    // compared, since no data arrived for the upper half.
    EXPECT_EQ(out[2] & 0xFFFF, 0x0A09u) << "the bytes of the last incomplete word";
}

// A scanner's TCP connection that keeps the adapter's last reply.
struct NullConn : korvex::couplings::ITcpConnection {
    bool IsConnected() const override { return true; }
    // Each write replaces the one before, so `Last` is a whole reply only as long as the adapter
    // sends it in one call.
    int64_t Write(const uint8_t* d, size_t n) override {
        Last.assign(d, d + n);
        return static_cast<int64_t>(n);
    }
    size_t BytesAvailable() const override { return 0; }
    size_t Read(uint8_t*, size_t) override { return 0; }
    size_t Peek(uint8_t*, size_t) const override { return 0; }
    bool MoreArrived() const override { return false; }
    void SetReceiveLimit(size_t) override {}
    void Close() override {}
    std::string LocalAddress() const override { return "127.0.0.1"; }
    std::string RemoteAddress() const override { return "127.0.0.1"; }
    uint16_t RemotePort() const override { return 1; }
    std::vector<uint8_t> Last;
};

// Without a connection id 0 was enough; once a Forward_Open is accepted, only the O->T id that the
// adapter gave out in its reply is let through.
TEST_F(EtherNetIpAdapter, AfterAForwardOpenOnlyItsConnectionFeedsTheImage) {
    NullConn conn;
    const auto fo = ForwardOpenRequest(Coupling->SessionHandle, 0x99);
    Coupling->TcpMessage(fo.data(), fo.size(), conn);
    ASSERT_EQ(conn.Last.size(), 90u);
    EXPECT_EQ(Coupling->TO_NetworkID, 0x99u);
    const uint32_t otId = Le32At(conn.Last, 44);

    // One above the assigned id, with the right size, so that the id alone can be the reason for
    // the refusal.
    const auto foreign = OtPacket(otId + 1, 1, 1, std::vector<uint8_t>(8, 0x11));
    Coupling->UdpRead(foreign.data(), foreign.size());
    EXPECT_EQ(Coupling->TagsOutSnapshot()[0], 0u);
    const auto own = OtPacket(otId, 1, 1, std::vector<uint8_t>(8, 0x22));
    Coupling->UdpRead(own.data(), own.size());
    EXPECT_EQ(Coupling->TagsOutSnapshot()[0], 0x22222222u);

    const auto bad = ForwardOpenRequest(Coupling->SessionHandle + 1, 0x77);
    Coupling->TcpMessage(bad.data(), bad.size(), conn);
    EXPECT_EQ(Coupling->TO_NetworkID, 0x99u) << "a request of another session changes nothing";
    EXPECT_EQ(Coupling->TcpRefused, 1);
}

// A scanner that opens the connection and then sends nothing: its connection times out after
// O->T RPI x the multiplier (10 ms x 32) with one message; a synchronised receive phase does
// not wait for it, before or after.
TEST_F(EtherNetIpAdapter, AScannerThatSendsNothingTimesOutWithOneMessage) {
    korvex::ClearAndCloseMeldungen();
    MakeDataBlock(2, {{"a", "DINT"}, {"b", "DINT"}});
    Coupling->Receive_DbNr_Raw = 2;
    SetPlantStatus(TSimulationStatus::Run);
    Coupling->CbSyncOnReceive = true;
    // Far above the 320 ms of the watchdog: a wait that ended by this time-out instead would break
    // the 3000 ms bound below.
    Coupling->SyncTimeoutMs = 5000;
    const auto t0 = std::chrono::steady_clock::now();
    Coupling->Receive();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(500)) << "no connection: no wait";
    NullConn conn;
    const auto fo = ForwardOpenRequest(Coupling->SessionHandle, 0x99, 10000);
    EXPECT_TRUE(Coupling->TcpMessage(fo.data(), fo.size(), conn));
    EXPECT_TRUE(Coupling->IoConnected());
    Coupling->Receive();  // waits until the watchdog ends the connection
    EXPECT_FALSE(Coupling->IoConnected());
    const auto waited = std::chrono::steady_clock::now() - t0;
    // 20 ms below the nominal 320 ms as tolerance; `t0` also covers the first Receive, which
    // hardly waits.
    EXPECT_GE(waited, std::chrono::milliseconds(300));
    EXPECT_LT(waited, std::chrono::milliseconds(3000));
    EXPECT_GT(Coupling->Produced.load(), 5u) << "produced from the Forward_Open on";
    EXPECT_EQ(Coupling->ScannerLosses.load(), 1u);
    const auto list = korvex::MeldungenSnapshot();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_NE(list[0].Text.find("sendet nicht mehr"), std::string::npos) << list[0].Text;
    EXPECT_NE(list[0].Text.find("320 ms"), std::string::npos) << list[0].Text;
    const uint32_t produced = Coupling->Produced.load();
    // Five production intervals of 10 ms, enough for a producer still running to show up in the
    // counter.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Coupling->Produced.load(), produced) << "production stops with the connection";
    SetPlantStatus(TSimulationStatus::Stop);
    korvex::ClearAndCloseMeldungen();
}

// A scanner's O->T datum that arrives while the scan is elsewhere is taken by the next
// synchronised receive phase at once; only a second phase waits for the next datum.
TEST_F(EtherNetIpAdapter, ADatumThatCameBeforeTheWaitIsTakenAtOnce) {
    TS7DB* out = MakeDataBlock(2, {{"a", "DINT"}, {"b", "DINT"}});
    Coupling->Receive_DbNr_Raw = 2;
    SetPlantStatus(TSimulationStatus::Run);
    Coupling->CbSyncOnReceive = true;
    Coupling->SyncTimeoutMs = 300;
    NullConn conn;
    // The watchdog needs 3.2 s here, so it can't end the 300 ms wait of the second phase.
    const auto fo = ForwardOpenRequest(Coupling->SessionHandle, 0x99, 100000);  // 100 ms x 32
    Coupling->TcpMessage(fo.data(), fo.size(), conn);
    const uint32_t otId = Le32At(conn.Last, 44);
    const auto p = OtPacket(otId, 1, 1, std::vector<uint8_t>(8, 0x33));
    Coupling->UdpRead(p.data(), p.size());
    auto t0 = std::chrono::steady_clock::now();
    Coupling->Receive();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(100));
    EXPECT_EQ(out->GetByteAtPos(0), 0x33);
    t0 = std::chrono::steady_clock::now();
    Coupling->Receive();
    // The wait runs the whole SyncTimeoutMs of 300; 50 ms are left as tolerance.
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(250)) << "nothing new: it waits";
    EXPECT_TRUE(Messages.Texts.empty());
    SetPlantStatus(TSimulationStatus::Stop);
}

TEST_F(EtherNetIpAdapter, ImagesLargerThanAPacketAreRefused) {
    // SetUp has already connected with 8 bytes; the size is checked on connecting, so the coupling
    // is closed first and opened again with 3000, above the limit of 2004.
    Coupling->Trennen();
    Coupling->Receive_Groesse = 3000;
    Coupling->Verbinden();
    EXPECT_FALSE(Coupling->GetAktiv());
    ASSERT_EQ(Messages.Texts.size(), 1u);
    EXPECT_NE(Messages.Texts[0].find("höchstens 2004 Bytes"), std::string::npos);
}

}  // namespace
