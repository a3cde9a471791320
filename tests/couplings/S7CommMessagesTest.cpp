// The S7 communication codec: the frames a client sends, byte by byte where the layout is
// fixed; the replies it accepts and those it refuses (each with its place); and the split of
// large ranges into requests that fit the PDU size the CPU granted.

#include "couplings/S7CommMessages.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace korvex::s7;

namespace {

TBytes Ack(uint16_t ref, const TBytes& param, const TBytes& data, uint8_t ec = 0, uint8_t eco = 0) {
    TBytes s{0x32, 3, 0, 0, static_cast<uint8_t>(ref >> 8), static_cast<uint8_t>(ref),
             static_cast<uint8_t>(param.size() >> 8), static_cast<uint8_t>(param.size()),
             static_cast<uint8_t>(data.size() >> 8), static_cast<uint8_t>(data.size()), ec, eco};
    s.insert(s.end(), param.begin(), param.end());
    s.insert(s.end(), data.begin(), data.end());
    return DataFrame(s);
}

}  // namespace

TEST(S7CommFrames, ConnectRequestCarriesRackAndSlotInTheCalledTsap) {
    const TBytes cr = ConnectRequest(LocalTsap, RemoteTsap(0, 2));
    const TBytes want{3, 0, 0, 22, 17, 0xE0, 0, 0, 0, 1, 0, 0xC1, 2, 0x01, 0x00, 0xC2, 2, 0x01, 0x02, 0xC0, 1, 0x0A};
    EXPECT_EQ(cr, want);
    EXPECT_EQ(RemoteTsap(1, 3), 0x0123);
    EXPECT_THROW(RemoteTsap(8, 0), ES7Frame);
    EXPECT_THROW(RemoteTsap(0, 32), ES7Frame);
}

TEST(S7CommFrames, ReadAndWriteRequestsAddressBytesAsBitAddresses) {
    const TBytes r = ReadRequest(7, {{TS7Area::DB, 5, 100, 10}, {TS7Area::M, 0, 3, 4}});
    // TPKT, COTP DT, job header with reference 7, 2 + 24 parameter bytes, no data.
    const TBytes head{3, 0, 0, 43, 2, 0xF0, 0x80, 0x32, 1, 0, 0, 0, 7, 0, 26, 0, 0, 0x04, 2};
    ASSERT_EQ(r.size(), 43u);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), r.begin()));
    const TBytes item1{0x12, 0x0A, 0x10, 0x02, 0, 10, 0, 5, 0x84, 0x00, 0x03, 0x20};
    const TBytes item2{0x12, 0x0A, 0x10, 0x02, 0, 4, 0, 0, 0x83, 0x00, 0x00, 0x18};
    EXPECT_TRUE(std::equal(item1.begin(), item1.end(), r.begin() + 19));
    EXPECT_TRUE(std::equal(item2.begin(), item2.end(), r.begin() + 31));

    const TBytes w = WriteRequest(8, {{TS7Area::Q, 0, 1, 3}, {TS7Area::I, 0, 0, 2}}, {{1, 2, 3}, {4, 5}});
    // Data: 00 04 <bits> then the bytes; an odd item is filled to even before the next.
    const TBytes data{0, 4, 0, 24, 1, 2, 3, 0, 0, 4, 0, 16, 4, 5};
    EXPECT_TRUE(std::equal(data.begin(), data.end(), w.end() - static_cast<ptrdiff_t>(data.size())));
    EXPECT_EQ(w.size(), WriteRequestSize({3, 2}) + 7);
}

TEST(S7CommFrames, SetupReplyGrantsAtMostWhatWasAsked) {
    EXPECT_EQ(ParseSetupReply(Ack(1, {0xF0, 0, 0, 1, 0, 1, 0x00, 0xF0}, {}).data(), 27, 1), 240);
    struct TCase {
        TBytes Frame;
        const char* What;
    } cases[] = {
        {Ack(1, {0xF0, 0, 0, 1, 0, 1, 0x03, 0xC0}, {}), "960 beyond the 480 asked"},
        {Ack(1, {0xF0, 0, 0, 1, 0, 1, 0x00, 0x10}, {}), "16 below the least"},
        {Ack(2, {0xF0, 0, 0, 1, 0, 1, 0x00, 0xF0}, {}), "another PDU reference"},
        {Ack(1, {0xF0, 0, 0, 1, 0, 1, 0x00, 0xF0}, {}, 0x81, 0x04), "header error"},
        {Ack(1, {0x04, 1}, {}), "another function"},
    };
    for (const TCase& c : cases) {
        EXPECT_THROW(ParseSetupReply(c.Frame.data(), c.Frame.size(), 1), ES7Frame) << c.What;
    }
}

TEST(S7CommFrames, ReadReplyGivesEachItemItsBytesOrItsCode) {
    const std::vector<TS7Item> items{{TS7Area::Q, 0, 0, 3}, {TS7Area::DB, 9, 0, 2}, {TS7Area::M, 0, 8, 2}};
    // 3 bytes filled to even, a missing block, then 2 bytes.
    const TBytes f = Ack(4, {0x04, 3}, {0xFF, 4, 0, 24, 7, 8, 9, 0, 0x0A, 0, 0, 0, 0xFF, 4, 0, 16, 0xAB, 0xCD});
    const auto r = ParseReadReply(f.data(), f.size(), 4, items);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].Data, (TBytes{7, 8, 9}));
    EXPECT_EQ(r[1].Code, 0x0A);
    EXPECT_TRUE(r[1].Data.empty());
    EXPECT_EQ(r[2].Data, (TBytes{0xAB, 0xCD}));
    EXPECT_EQ(ItemErrorText(0x0A), "0x0A Objekt existiert nicht");
    EXPECT_EQ(ItemErrorText(0x05), "0x05 Adresse außerhalb des Bereichs");
}

TEST(S7CommFrames, RepliesThatDoNotFitTheirRequestAreRefused) {
    const std::vector<TS7Item> two{{TS7Area::M, 0, 0, 2}, {TS7Area::M, 0, 4, 2}};
    struct TCase {
        TBytes Frame;
        const char* What;
    } cases[] = {
        {Ack(1, {0x04, 1}, {0xFF, 4, 0, 16, 1, 2}), "one result for two items"},
        {Ack(1, {0x04, 2}, {0xFF, 4, 0, 16, 1, 2, 0xFF, 4, 0, 24, 1, 2, 3}), "three bytes for two"},
        {Ack(1, {0x04, 2}, {0xFF, 4, 0, 16, 1, 2, 0xFF, 4, 0x7F, 0xF0, 1}), "a length beyond the frame"},
        {Ack(1, {0x04, 2}, {0xFF, 4, 0, 16, 1, 2}), "the second result missing"},
    };
    for (const TCase& c : cases) {
        EXPECT_THROW(ParseReadReply(c.Frame.data(), c.Frame.size(), 1, two), ES7Frame) << c.What;
    }
    // Frames broken below the S7 layer.
    TBytes bad = Ack(1, {0x04, 2}, {});
    bad[0] = 4;
    EXPECT_THROW(FrameLength(bad.data(), bad.size()), ES7Frame);
    const TBytes huge{3, 0, 0xFF, 0xFF};
    EXPECT_THROW(FrameLength(huge.data(), huge.size()), ES7Frame);
    EXPECT_EQ(FrameLength(huge.data(), 3), 0u);
    TBytes lengths = Ack(1, {0x05, 1}, {0xFF});
    lengths[14] = 9;  // parameter length beyond the frame
    EXPECT_THROW(ParseWriteReply(lengths.data(), lengths.size(), 1, 1), ES7Frame);
    const TBytes w = Ack(3, {0x05, 2}, {0xFF, 0x05});
    EXPECT_EQ(ParseWriteReply(w.data(), w.size(), 3, 2), (std::vector<uint8_t>{0xFF, 0x05}));
}

struct TPlanCase {
    std::vector<int32_t> Lengths;
    uint16_t Pdu;
    bool Write;
    size_t Requests;
};

class S7CommPlan : public ::testing::TestWithParam<TPlanCase> {};

// Every request and every reply fits the PDU; the pieces cover each item once, in order.
TEST_P(S7CommPlan, PiecesFitThePduAndCoverEveryByteOnce) {
    const TPlanCase& c = GetParam();
    std::vector<TS7Item> items;
    for (size_t i = 0; i < c.Lengths.size(); ++i)
        items.push_back({TS7Area::DB, static_cast<uint16_t>(i + 1), 10, c.Lengths[i]});
    const auto plan = c.Write ? PlanWrite(items, c.Pdu) : PlanRead(items, c.Pdu);
    EXPECT_EQ(plan.size(), c.Requests);
    std::vector<int32_t> covered(items.size(), 0);
    for (const auto& req : plan) {
        std::vector<int32_t> lens;
        for (const TPiece& p : req) {
            lens.push_back(p.Part.Length);
            EXPECT_EQ(p.Offset, covered[p.Item]);
            EXPECT_EQ(p.Part.Start, 10 + p.Offset);
            covered[p.Item] += p.Part.Length;
        }
        EXPECT_LE(req.size(), MaxItemsPerRequest);
        if (c.Write) {
            EXPECT_LE(WriteRequestSize(lens), c.Pdu);
        } else {
            EXPECT_LE(ReadRequestSize(lens.size()), c.Pdu);
            EXPECT_LE(ReadReplySize(lens), c.Pdu);
        }
    }
    EXPECT_EQ(covered, c.Lengths);
}

INSTANTIATE_TEST_SUITE_P(Sizes, S7CommPlan,
                         ::testing::Values(TPlanCase{{21}, 240, false, 1}, TPlanCase{{222}, 240, false, 1},
                                           TPlanCase{{223}, 240, false, 2}, TPlanCase{{1000}, 240, false, 5},
                                           TPlanCase{{1000}, 480, true, 3}, TPlanCase{{3, 3, 3}, 240, true, 1},
                                           TPlanCase{std::vector<int32_t>(25, 4), 480, false, 2},
                                           TPlanCase{{200, 200}, 240, true, 2}));

TEST(S7CommFrames, LimitsOfOneItemFollowThePdu) {
    EXPECT_EQ(MaxReadBytes(240), 222);
    EXPECT_EQ(MaxWriteBytes(240), 212);
    EXPECT_EQ(MaxReadBytes(480), 462);
    EXPECT_THROW(ReadRequest(1, {{TS7Area::M, 0, MaxByteAddress + 1, 1}}), ES7Frame);
    EXPECT_THROW(ReadRequest(1, std::vector<TS7Item>(21, TS7Item{TS7Area::M, 0, 0, 1})), ES7Frame);
}

namespace {

TBytes UserDataReply(uint16_t ref, uint16_t error, const TBytes& data) {
    const TBytes param{0x00, 0x01, 0x12, 0x08, 0x12, 0x84, 0x01, 0x00, 0x00, 0x00,
                       static_cast<uint8_t>(error >> 8), static_cast<uint8_t>(error)};
    TBytes s{0x32, 7, 0, 0, static_cast<uint8_t>(ref >> 8), static_cast<uint8_t>(ref), 0, 12,
             static_cast<uint8_t>(data.size() >> 8), static_cast<uint8_t>(data.size())};
    s.insert(s.end(), param.begin(), param.end());
    s.insert(s.end(), data.begin(), data.end());
    return DataFrame(s);
}

// The data of a 0x0424 answer with `count` records claimed and `records` 20-byte records there.
TBytes ModeList(uint8_t bzu, uint16_t count = 1, size_t records = 1, uint16_t id = 0x0424) {
    const size_t len = 8 + 20 * records;
    TBytes d{0xFF, 0x09, static_cast<uint8_t>(len >> 8), static_cast<uint8_t>(len), static_cast<uint8_t>(id >> 8),
             static_cast<uint8_t>(id), 0, 0, 0, 20, static_cast<uint8_t>(count >> 8), static_cast<uint8_t>(count)};
    for (size_t r = 0; r < records; ++r) {
        const TBytes rec{0x43, 0x02, 0xFF, bzu, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        d.insert(d.end(), rec.begin(), rec.end());
    }
    return d;
}

}  // namespace

TEST(S7CommFrames, StateReadStopAndStartAreTheirFixedFrames) {
    // User data (ROSCTR 7): parameter head 00 01 12, request of the CPU functions, read SZL;
    // data: return code FF, octet string of four bytes, SZL-ID 0x0424 and index 0.
    const TBytes szl{3, 0, 0, 0x21, 2, 0xF0, 0x80, 0x32, 7, 0, 0, 0, 5, 0, 8, 0, 8, 0x00, 0x01,
                     0x12, 0x04, 0x11, 0x44, 0x01, 0x00, 0xFF, 0x09, 0, 4, 0x04, 0x24, 0, 0};
    EXPECT_EQ(SzlReadRequest(5, SzlModeTransition, 0), szl);
    // PLC Stop: function 0x29, five reserved bytes, the service's name with its length.
    const TBytes stop{3, 0, 0, 0x21, 2, 0xF0, 0x80, 0x32, 1, 0, 0, 0, 6, 0, 16, 0, 0, 0x29, 0, 0, 0, 0, 0,
                      9, 'P', '_', 'P', 'R', 'O', 'G', 'R', 'A', 'M'};
    EXPECT_EQ(PlcStopRequest(6), stop);
    // PLC Control: function 0x28, seven reserved bytes, no parameter block, the name.
    const TBytes start{3, 0, 0, 0x25, 2, 0xF0, 0x80, 0x32, 1, 0, 0, 0, 7, 0, 20, 0, 0, 0x28, 0, 0, 0, 0, 0, 0, 0xFD,
                       0, 0, 9, 'P', '_', 'P', 'R', 'O', 'G', 'R', 'A', 'M'};
    EXPECT_EQ(PlcStartRequest(7), start);
}

TEST(S7CommFrames, TheModeListNamesTheModeNowAndARefusalIsNoBrokenFrame) {
    struct TCase {
        uint8_t Bzu;
        const char* Text;
    } cases[] = {{0x48, "RUN"}, {0x84, "STOP"}, {0x43, "STOP"}, {0x45, "STARTUP"}, {0x8A, "HOLD"}, {0x0D, "DEFECT"},
                 {0x0E, "UNKNOWN"}};
    for (const TCase& c : cases) {
        const TBytes f = UserDataReply(3, 0, ModeList(c.Bzu));
        const TSzlReply r = ParseSzlReply(f.data(), f.size(), 3, 0x0424, 0);
        ASSERT_EQ(r.Records.size(), 1u);
        EXPECT_EQ(CpuModeText(CpuModeOfSzl0424(r)), c.Text) << std::hex << int{c.Bzu};
    }
    // The first part of a long list: only the whole records are taken.
    const TBytes part = UserDataReply(3, 0, ModeList(0x48, 40, 2));
    EXPECT_EQ(ParseSzlReply(part.data(), part.size(), 3, 0x0424, 0).Records.size(), 2u);
    // The CPU lacks the list: refused with its code, not a broken frame.
    const TBytes no = UserDataReply(3, 0xD401, {0x0A, 0, 0, 0});
    try {
        ParseSzlReply(no.data(), no.size(), 3, 0x0424, 0);
        ADD_FAILURE() << "no refusal";
    } catch (const ES7Refused& e) {
        EXPECT_NE(std::string(e.what()).find("0xD401"), std::string::npos) << e.what();
    }
    const TBytes broken[] = {
        UserDataReply(4, 0, ModeList(0x48)),                 // another PDU
        UserDataReply(3, 0, ModeList(0x48, 1, 1, 0x0011)),   // another list
        Ack(3, {0x04, 1}, {0xFF, 4, 0, 8, 1}),               // no user data
    };
    for (const TBytes& f : broken) EXPECT_THROW(ParseSzlReply(f.data(), f.size(), 3, 0x0424, 0), ES7Frame);
    TSzlReply empty;
    EXPECT_THROW(CpuModeOfSzl0424(empty), ES7Frame);
}

TEST(S7CommFrames, AControlReplyIsDoneOrTheCpusRefusal) {
    const TBytes ok = Ack(9, {0x29}, {});
    EXPECT_TRUE(ParseControlReply(ok.data(), ok.size(), 9, true).Done());
    const TBytes no = Ack(9, {}, {}, 0x84, 0x04);
    const TControlReply r = ParseControlReply(no.data(), no.size(), 9, false);
    EXPECT_FALSE(r.Done());
    EXPECT_EQ(r.ErrorClass, 0x84);
    EXPECT_EQ(r.ErrorCode, 0x04);
    const TBytes other = Ack(9, {0x28}, {});
    EXPECT_THROW(ParseControlReply(other.data(), other.size(), 9, true), ES7Frame);
    EXPECT_THROW(ParseControlReply(ok.data(), ok.size(), 10, true), ES7Frame);
}
