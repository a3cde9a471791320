// The EtherNet/IP adapter's records and its handling of a scanner's messages and packets.

#include "couplings/ExternSchnittstelleEtherNetIp.h"

#include "CouplingsTestSupport.h"
#include "EnipMessages.h"
#include "FakeTransport.h"
#include "support/Messages.h"

#include <gtest/gtest.h>

using namespace korvex::test;

namespace {

std::vector<uint8_t> Slice(const std::vector<uint8_t>& v, size_t from, size_t n) {
    return {v.begin() + static_cast<std::ptrdiff_t>(from), v.begin() + static_cast<std::ptrdiff_t>(from + n)};
}

TEST(EtherNetIpRecords, RepliesToTheEncapsulationRequests) {
    const uint32_t session = 4711;
    const auto ls = AnswerEncapsulation(ListServicesRequest().data(), 24, session, 5).Reply;
    ASSERT_EQ(ls.size(), 50u);
    EXPECT_EQ(Slice(ls, 12, 8), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8})) << "the sender context";
    EXPECT_EQ(Slice(ls, 26, 2), (std::vector<uint8_t>{0x00, 0x01}));
    EXPECT_EQ(Slice(ls, 32, 2), (std::vector<uint8_t>{0x20, 0x01}));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ls.data()) + 34), "Communications");

    const auto reg = RegisterSessionRequest();
    const auto rs = AnswerEncapsulation(reg.data(), reg.size(), session, 5).Reply;
    ASSERT_EQ(rs.size(), 28u);
    EXPECT_EQ(Le32At(rs, 4), session);

    const auto fo = ForwardOpenRequest(session, 0x11223344);
    const auto a = AnswerEncapsulation(fo.data(), fo.size(), session, 777);
    ASSERT_EQ(a.Reply.size(), 90u);
    EXPECT_TRUE(a.ForwardOpen);
    EXPECT_EQ(a.TO_NetworkID, 0x11223344u);
    EXPECT_EQ(a.Reply[40], 0xD4);
    EXPECT_EQ(Le32At(a.Reply, 44), 777u) << "the adapter's O->T id";
    EXPECT_EQ(Le32At(a.Reply, 48), 0x11223344u) << "the scanner's T->O id";
    EXPECT_EQ(Le32At(a.Reply, 56), 0xCAFEBABEu);
    EXPECT_EQ(Le32At(a.Reply, 60), 10000u) << "O->T RPI";
    EXPECT_EQ(Slice(a.Reply, 74, 8), (std::vector<uint8_t>{0x00, 0x02, 0x08, 0xAE, 0, 0, 0, 0}));

    const auto fc = ForwardCloseRequest(session);
    const auto c = AnswerEncapsulation(fc.data(), fc.size(), session, 777).Reply;
    ASSERT_EQ(c.size(), 54u);
    EXPECT_EQ(c[40], 0xCE);
    EXPECT_EQ(Slice(c, 44, 8), Slice(fc, 48, 8)) << "serial, vendor and originator serial come back";
}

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
        EXPECT_FALSE(a.ForwardOpen);
        if (c.badSession) {
            EXPECT_EQ(Le32At(a.Reply, 8), EncStatusInvalidSession);
        }
    }
}

TEST(EtherNetIpRecords, TOPacketsCarryWholeWordsOfTheImage) {
    TTags tags{};
    auto* bytes = reinterpret_cast<uint8_t*>(tags.data());
    for (int i = 0; i < 12; ++i) bytes[i] = static_cast<uint8_t>(0xA0 + i);
    TUdpReply r;
    r.initUdpReply(10, 0x55, 9, 3, tags);
    const auto p = r.Bytes();
    ASSERT_EQ(p.size(), 30u);
    EXPECT_EQ(Le32At(p, 6), 0x55u);
    EXPECT_EQ(Le32At(p, 10), 9u);
    EXPECT_EQ((p[16] | p[17] << 8), 12) << "image + sequence count, no run/idle header";
    EXPECT_EQ(Slice(p, 20, 10), (std::vector<uint8_t>{0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0, 0}));
    r.initUdpReply(5000, 0, 0, 0, tags);
    EXPECT_EQ(r.Bytes().size(), TagsBytes + 20) << "never more than the image";
}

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
    void TearDown() override {
        Coupling.reset();
        TEtherNetIpServer::Destroy();
        CouplingReset::Reset();
    }
    FakeTransports Transports;
    RecordingMessages Messages;
    std::unique_ptr<TExternSchnittstelleEtherNetIp> Coupling;
};

TEST_F(EtherNetIpAdapter, TakesOnlyPacketsOfTheExpectedItemLength) {
    struct Case {
        const char* what;
        std::vector<uint8_t> packet;
        bool taken;
    } cases[] = {
        {"item length 14 for 8 bytes", OtPacket(0, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8}), true},
        {"item length 12", OtPacket(0, 1, 1, {1, 2, 3, 4, 5, 6}), false},
        {"datagram shorter than its item", [] { auto p = OtPacket(0, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8}); p.resize(28); return p; }(), false},
        {"not an O->T packet", std::vector<uint8_t>(32, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Coupling->Verbinden();
        Coupling->UdpRead(c.packet.data(), c.packet.size());
        const TTags out = Coupling->TagsOutSnapshot();
        EXPECT_EQ(out[0] == 0x04030201u, c.taken);
        EXPECT_EQ(Coupling->SendObjectSnapshot().PTagsIn, c.taken);
        Coupling.reset(new TExternSchnittstelleEtherNetIp(1));
        Coupling->EdRemoteAddress = "127.0.0.1";
        Coupling->Receive_Groesse = 8;
        Coupling->Send_Groesse = 8;
    }
}

TEST_F(EtherNetIpAdapter, SequenceNumbersFollowTheScannerAndWrap) {
    const auto p = OtPacket(0, 0xFFFFFFFF, 0xFFFF, std::vector<uint8_t>(8, 1));
    Coupling->UdpRead(p.data(), p.size());
    const TSendObject so = Coupling->SendObjectSnapshot();
    EXPECT_EQ(so.FSequenceAdrCounter, 0u);
    EXPECT_EQ(so.FSequenceDataCounter, 0u);
    EXPECT_EQ(so.FUdpReply.Data_1.SequenceNumber, 0u);
}

TEST_F(EtherNetIpAdapter, AfterAForwardOpenOnlyItsConnectionFeedsTheImage) {
    struct NullConn : korvex::couplings::ITcpConnection {
        bool IsConnected() const override { return true; }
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
    } conn;
    const auto fo = ForwardOpenRequest(Coupling->SessionHandle, 0x99);
    Coupling->TcpMessage(fo.data(), fo.size(), conn);
    ASSERT_EQ(conn.Last.size(), 90u);
    EXPECT_EQ(Coupling->TO_NetworkID, 0x99u);
    const uint32_t otId = Le32At(conn.Last, 44);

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

TEST_F(EtherNetIpAdapter, ImagesLargerThanAPacketAreRefused) {
    Coupling->Trennen();
    Coupling->Receive_Groesse = 3000;
    Coupling->Verbinden();
    EXPECT_FALSE(Coupling->GetAktiv());
    ASSERT_EQ(Messages.Texts.size(), 1u);
    EXPECT_NE(Messages.Texts[0].find("höchstens 2004 Bytes"), std::string::npos);
}

}  // namespace
