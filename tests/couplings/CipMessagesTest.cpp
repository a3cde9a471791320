// The CIP codecs of the RSLinx coupling: route and symbolic segments with their texts, the
// Multiple Service Packet and its split into packets, the template requests and replies,
// the connection manager's requests and the encapsulation, and the refusal of frames that
// do not fit, with their place.

#include "couplings/CipMessages.h"

#include <gtest/gtest.h>

using namespace korvex::cip;

namespace {

struct TRouteCase {
    bool controlNet;
    int32_t node;
    const char* ip;
    TBytes route;
    const char* rsLogix;
    const char* rsLinx;
};

class CipRoute : public ::testing::TestWithParam<TRouteCase> {};

TEST_P(CipRoute, BytesAndBothTexts) {
    const TRouteCase& c = GetParam();
    const TBytes r = BuildCipRoute(c.controlNet, c.node, c.ip, 2);
    EXPECT_EQ(r, c.route);
    EXPECT_EQ(CipPathText(r, true), c.rsLogix);
    EXPECT_EQ(CipPathText(r, false), c.rsLinx);
}

// A text port segment of port 0, then `tail`.
TBytes Eth(const std::string& text, TBytes tail) {
    TBytes b{0x10, static_cast<uint8_t>(text.size())};
    b.insert(b.end(), text.begin(), text.end());
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CipRoute,
    ::testing::Values(TRouteCase{true, 5, "", {0x02, 0x05, 0x01, 0x02}, "2.5.1.2", "5\\Backplane\\2"},
                      // The edit mask's blanks go; an odd text gets its pad byte.
                      TRouteCase{false, 0, "192.  0.  2.100", Eth("192.0.2.100", {0x00, 0x01, 0x02}), "0.(192.0.2.100).1.2",
                                 "192.0.2.100\\Backplane\\2"},
                      TRouteCase{false, 0, "10.0.0.100", Eth("10.0.0.100", {0x01, 0x02}), "0.(10.0.0.100).1.2",
                                 "10.0.0.100\\Backplane\\2"}));

TEST(CipPath, ABrokenRouteHasItsErrorText) {
    EXPECT_EQ(CipPathText({0x10, 9, '1'}, true), "Error in path.#090412_1254");
    EXPECT_EQ(CipPathText({0x01}, false), "Error in path.#090412_1254");
}

TEST(CipPath, SymbolicSegmentsArePaddedToWords) {
    EXPECT_EQ(BuildSymbolicSegment("ABC"), (TBytes{0x03, 0x91, 0x03, 'A', 'B', 'C', 0x00}));
    EXPECT_EQ(BuildSymbolicSegment("ABCD"), (TBytes{0x03, 0x91, 0x04, 'A', 'B', 'C', 'D'}));
    EXPECT_THROW(BuildSymbolicSegment(""), ECipFrame);
    EXPECT_THROW(BuildSymbolicSegment(std::string(256, 'x')), ECipFrame);
}

TEST(CipPath, CommPathGivesAddressAndSlot) {
    const std::string p = "AB_ETHIP-1\\192.168.1.10\\Backplane\\2\"";
    EXPECT_EQ(CommPathIpAdr(p), "192.168.1.10");
    EXPECT_EQ(CommPathSlot(p), 2);
    EXPECT_EQ(CommPathSlot("AB_ETHIP-1\\192.168.1.10\\Backplane\\x"), -1);
    EXPECT_EQ(CommPathSlot("AB\\1\\Backplane\\"), -1);
    EXPECT_EQ(CommPathIpAdr("only\\one"), "");
}

TEST(CipStatus, NumberAndName) {
    EXPECT_EQ(CipStatusText(0x04), "0x04 Path segment error");
    EXPECT_EQ(CipStatusText(0x1E), "0x1E Embedded service error");
    EXPECT_EQ(CipStatusText(0xFF), "0xFF Unknown status");
}

TEST(CipServices, MultipleServicePacketLayout) {
    EXPECT_EQ(BuildMultiServicePacket({}), (TBytes{0x0A, 0x02, 0x20, 0x02, 0x24, 0x01, 0x00, 0x00}));
    const TBytes p = BuildMultiServicePacket({TBytes(7, 0x11), TBytes(9, 0x22)});
    ASSERT_EQ(p.size(), 28u);
    EXPECT_EQ(p[6] | p[7] << 8, 2);
    EXPECT_EQ(p[8] | p[9] << 8, 6);
    EXPECT_EQ(p[10] | p[11] << 8, 13);
    EXPECT_EQ(p[12], 0x11);
    EXPECT_EQ(p[19], 0x22);
    EXPECT_THROW(BuildMultiServicePacket(std::vector<TBytes>(22, TBytes{0x4C})), ECipFrame);
}

TEST(CipServices, TagRequests) {
    EXPECT_EQ(ReadTagRequest("ABC"), (TBytes{0x4C, 0x03, 0x91, 0x03, 'A', 'B', 'C', 0x00, 0x01, 0x00}));
    EXPECT_EQ(WriteStructTagRequest("AB", 0x1234, {9, 8}),
              (TBytes{0x4D, 0x02, 0x91, 0x02, 'A', 'B', 0xA0, 0x02, 0x34, 0x12, 0x01, 0x00, 9, 8}));
}

struct TPlanCase {
    const char* name;
    std::vector<size_t> sizes;
    std::vector<size_t> packetSizes;  // services per packet
};

class CipPlan : public ::testing::TestWithParam<TPlanCase> {};

TEST_P(CipPlan, PacketsKeepCountAndConnectionSize) {
    std::vector<TBytes> services;
    for (size_t s : GetParam().sizes) services.emplace_back(s, 0);
    const auto packets = PlanPackets(services, {});
    std::vector<size_t> counts;
    size_t next = 0;
    for (const auto& p : packets) {
        counts.push_back(p.size());
        for (size_t i : p) EXPECT_EQ(i, next++) << "in order";
        std::vector<TBytes> part;
        for (size_t i : p) part.push_back(services[i]);
        EXPECT_LE(BuildMultiServicePacket(part).size(), ConnectionSize);
    }
    EXPECT_EQ(counts, GetParam().packetSizes);
}

INSTANTIATE_TEST_SUITE_P(Cases, CipPlan,
                         ::testing::Values(TPlanCase{"Empty", {}, {0}}, TPlanCase{"TwentyOne", std::vector<size_t>(21, 10), {21}},
                                           TPlanCase{"TwentyTwo", std::vector<size_t>(22, 10), {21, 1}},
                                           TPlanCase{"BySize", {300, 200, 100}, {1, 2}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(CipPlanRefusal, AServiceTooBigAloneNamesItsTag) {
    try {
        PlanPackets({TBytes(10, 0), TBytes(600, 0)}, {"Small", "Huge"});
        FAIL() << "refused";
    } catch (const ECipFrame& e) {
        EXPECT_NE(std::string(e.what()).find("\"Huge\""), std::string::npos) << e.what();
    }
}

TEST(CipReplies, MultipleServiceRepliesAndTheirRefusalsWithPlace) {
    // Two replies: a Write Tag reply, a Read Tag reply of an INT.
    const TBytes reply{0x8A, 0, 0, 0, 2, 0, 6, 0, 10, 0, 0xCD, 0, 0, 0, 0xCC, 0, 0, 0, 0xC3, 0, 0x34, 0x12};
    const TCipReply outer = ParseReply(reply.data(), reply.size());
    const auto r = ParseMultiServiceReply(outer);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].Service, 0xCD);
    EXPECT_EQ(r[1].Service, 0xCC);
    EXPECT_EQ(r[1].Size, 4u);
    // An offset beyond the data: refused with the offset's place, its value and its reply.
    TBytes bad = reply;
    bad[8] = 40;
    try {
        ParseMultiServiceReply(ParseReply(bad.data(), bad.size()));
        FAIL();
    } catch (const ECipFrame& e) {
        EXPECT_NE(std::string(e.what()).find("Byte 4: Offset 40 der Antwort 2"), std::string::npos) << e.what();
    }
    const TBytes shortHead{0x8A, 0};
    EXPECT_THROW(ParseReply(shortHead.data(), shortHead.size()), ECipFrame);
    // More replies than a packet holds.
    const TBytes many{0x8A, 0, 0, 0, 30, 0};
    EXPECT_THROW(ParseMultiServiceReply(ParseReply(many.data(), many.size())), ECipFrame);
}

TEST(CipTemplates, NameRangeAndName) {
    TRslTemplateHeader h;
    h.FNumberOfMembers = 3;
    h.FTemplateDWordSize = 10;
    EXPECT_EQ(TemplateNameRange(h).Offset, 24u);
    EXPECT_EQ(TemplateNameRange(h).Bytes, 16);
    h.FTemplateDWordSize = 20;
    EXPECT_EQ(TemplateNameRange(h).Bytes, 20);
    const std::string a = "MyType;x y", b = "MyType";
    EXPECT_EQ(TemplateNameOf(reinterpret_cast<const uint8_t*>(a.data()), a.size()), "MyType");
    EXPECT_EQ(TemplateNameOf(reinterpret_cast<const uint8_t*>(b.data()), b.size()), "");
}

TEST(CipTemplates, AttributesAreReadByTheirIds) {
    EXPECT_EQ(TemplateAttributesRequest(0x0102),
              (TBytes{0x03, 0x03, 0x20, 0x6C, 0x25, 0x00, 0x02, 0x01, 4, 0, 4, 0, 5, 0, 2, 0, 1, 0}));
    const TBytes reply{0x83, 0, 0, 0, 4, 0,  4, 0, 0, 0, 12, 0, 0, 0, 5, 0, 0, 0, 24, 0, 0, 0,
                       2,    0, 0, 0, 3, 0, 1, 0, 0, 0, 0x34, 0x12};
    const TRslTemplateHeader h = ParseTemplateAttributes(ParseReply(reply.data(), reply.size()));
    EXPECT_EQ(h.FTemplateDWordSize, 12);
    EXPECT_EQ(h.FNumberOfBytes, 24);
    EXPECT_EQ(h.FNumberOfMembers, 3);
    EXPECT_EQ(h.FHandle, 0x1234);
    // An attribute with a status: the instance holds no template.
    TBytes denied = reply;
    denied[8] = 0x05;
    EXPECT_EQ(ParseTemplateAttributes(ParseReply(denied.data(), denied.size())).FTemplateDWordSize, 0);
    const TBytes wrong{0x84, 0, 0, 0};
    EXPECT_THROW(ParseTemplateAttributes(ParseReply(wrong.data(), wrong.size())), ECipFrame);
    const TBytes cut(reply.begin(), reply.begin() + 20);
    EXPECT_THROW(ParseTemplateAttributes(ParseReply(cut.data(), cut.size())), ECipFrame);
}

TEST(CipConnectionManager, ForwardOpenCarriesTheClass3Parameters) {
    TForwardOpenParams p;
    p.TO_ConnectionId = 0x11223344;
    p.SerialNumber = 0x0505;
    const TBytes f = ForwardOpenRequest(p, BuildPortSegment(1, 2));
    ASSERT_EQ(f.size(), 48u);
    EXPECT_EQ(TBytes(f.begin(), f.begin() + 6), (TBytes{0x54, 0x02, 0x20, 0x06, 0x24, 0x01}));
    const uint8_t* d = f.data() + 6;
    EXPECT_EQ(d[18], 7) << "time-out multiplier";
    EXPECT_EQ(d[22] | d[23] << 8 | d[24] << 16, 40000) << "RPI µs";
    EXPECT_EQ(d[26] | d[27] << 8, 0x47F8) << "point-to-point, high priority, variable, 504 bytes";
    EXPECT_EQ(d[34], 0xA3) << "class 3, application trigger, server";
    EXPECT_EQ(TBytes(d + 35, d + 42), (TBytes{3, 0x01, 0x02, 0x20, 0x02, 0x24, 0x01}));
    const TBytes u = UnconnectedSend(TBytes(5, 0x4C), BuildPortSegment(1, 2));
    EXPECT_EQ(TBytes(u.end() - 4, u.end()), (TBytes{1, 0, 0x01, 0x02}));
    EXPECT_EQ(u[8] | u[9] << 8, 5);
    EXPECT_EQ(u[15], 0) << "pad byte behind an odd message";
}

TEST(CipEncapsulation, ConnectedDataCarryTheirSequenceCount) {
    const TBytes m = SendUnitData(0x1001, 0x20000001, 0x0102, {0x0A, 0x02});
    const TEncap e = ParseEncap(m.data(), m.size());
    EXPECT_EQ(e.Command, EncapSendUnitData);
    EXPECT_EQ(e.Session, 0x1001u);
    EXPECT_EQ(e.ConnectionId, 0x20000001u);
    EXPECT_TRUE(e.Connected);
    EXPECT_EQ(e.Sequence, 0x0102);
    EXPECT_EQ(e.Cip, (TBytes{0x0A, 0x02}));
    const TBytes rr = SendRRData(0x1001, 77, {0x01, 0x02, 0x20, 0x01, 0x24, 0x01});
    const TEncap f = ParseEncap(rr.data(), rr.size());
    EXPECT_EQ(f.Context, 77u);
    EXPECT_FALSE(f.Connected);
    EXPECT_EQ(f.Cip.size(), 6u);
}

TEST(CipEncapsulation, LengthsBeyondTheBoundAndCutItemsAreRefused) {
    TBytes m = SendUnitData(1, 2, 3, TBytes(10, 0));
    EXPECT_EQ(EncapMessageLength(m.data(), 3), 0u) << "the header is not there yet";
    EXPECT_EQ(EncapMessageLength(m.data(), m.size()), m.size());
    TBytes huge = m;
    huge[2] = 0xFF;
    huge[3] = 0xFF;
    EXPECT_THROW(EncapMessageLength(huge.data(), huge.size()), ECipFrame);
    TBytes cut = m;
    cut[24 + 18] = 0x40;  // the data item claims more than the message holds
    try {
        ParseEncap(cut.data(), cut.size());
        FAIL();
    } catch (const ECipFrame& e) {
        EXPECT_NE(std::string(e.what()).find("Item-Daten"), std::string::npos) << e.what();
    }
}

}  // namespace
