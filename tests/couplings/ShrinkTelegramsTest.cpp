// The change-only telegrams of the MPI coupling: what a telegram holds after each
// acknowledgement, the bridge pairs of step 255, the telegram repeated when the PLC did not
// take it over, the refusal when the changes do not fit; and the unpacking of the PLC's
// entries in address and block mode.

#include "couplings/ShrinkTelegrams.h"

#include <gtest/gtest.h>

#include <vector>

using korvex::couplings::TExpand;
using korvex::couplings::TShrink;
using Bytes = std::vector<uint8_t>;

namespace {

Bytes Shrink(TShrink& s, const Bytes& data, uint8_t quitt, std::string* refusal = nullptr) {
    Bytes out(static_cast<size_t>(s.MaxSendLen()), 0xEE);
    const auto r = s.DoShrink(data.data(), out.data(), quitt);
    if (refusal) *refusal = r.Refusal;
    out.resize(static_cast<size_t>(r.Length));
    return out;
}

}  // namespace

TEST(ShrinkTelegrams, FirstEverythingThenOnlyWhatChangedAfterTheAcknowledgement) {
    TShrink s;
    s.Configure(3, 16, false);
    EXPECT_EQ(Shrink(s, {10, 20, 30}, 0), (Bytes{1, 1, 1, 10, 1, 20, 1, 30, 0, 0}));
    TShrink same = s;
    EXPECT_EQ(Shrink(same, {10, 20, 30}, 1), (Bytes{1, 2}));
    TShrink changed = s;
    EXPECT_EQ(Shrink(changed, {10, 20, 31}, 1), (Bytes{1, 2, 3, 31, 0, 0}));
    // The PLC still acknowledges 0: the last telegram goes again, unchanged.
    TShrink again = s;
    EXPECT_EQ(Shrink(again, {99, 99, 99}, 0), (Bytes{1, 1, 1, 10, 1, 20, 1, 30, 0, 0}));
}

TEST(ShrinkTelegrams, AChangeFarInGoesOverBridgePairsOfStep255) {
    TShrink s;
    s.Configure(400, 600, false);
    Bytes data(400, 0);
    uint8_t q = 0;
    for (; !s.AllSendOnce(); ++q) Shrink(s, data, q);  // everything once, in two telegrams
    EXPECT_EQ(q, 2);
    data[254] = 0;
    data[300] = 77;
    EXPECT_EQ(Shrink(s, data, q), (Bytes{1, 3, 255, 0, 46, 77, 0, 0}));
}

TEST(ShrinkTelegrams, ALargeAreaGoesOverInSeveralTelegramsBeforeChangesOnly) {
    TShrink s;
    s.Configure(10, 12, false);
    Bytes data{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // 12 bytes: the header, four pairs and the end mark.
    EXPECT_EQ(Shrink(s, data, 0), (Bytes{1, 1, 1, 1, 1, 2, 1, 3, 1, 4, 0, 0}));
    EXPECT_FALSE(s.AllSendOnce());
    EXPECT_EQ(Shrink(s, data, 1), (Bytes{1, 2, 5, 5, 1, 6, 1, 7, 1, 8, 0, 0}));
    EXPECT_EQ(Shrink(s, data, 2), (Bytes{1, 3, 9, 9, 1, 10, 0, 0}));
    EXPECT_TRUE(s.AllSendOnce());
    EXPECT_EQ(Shrink(s, data, 3), (Bytes{1, 4}));
}

TEST(ShrinkTelegrams, ChangesThatDoNotFitAreRefusedAndEverythingGoesAgain) {
    TShrink s;
    s.Configure(10, 8, false);
    Bytes data(10, 0);
    uint8_t q = 0;
    for (; !s.AllSendOnce(); ++q) Shrink(s, data, q);
    std::string refusal;
    Shrink(s, {1, 0, 1, 0, 1, 0, 1, 0, 1, 0}, q, &refusal);
    EXPECT_NE(refusal.find("Not all changes could be transfered in one telegram."), std::string::npos);
    EXPECT_FALSE(s.AllSendOnce());
    // A telegram too small to bridge to where the next full telegram continues.
    TShrink tiny;
    tiny.Configure(600, 6, false);
    std::vector<std::string> notes;
    tiny.Configure(600, 7, false, &notes);
    EXPECT_EQ(tiny.MaxSendLen(), 6);
    EXPECT_EQ(notes.size(), 2u);  // odd length, and small against the data
}

TEST(ShrinkTelegrams, EntriesGoToTheirAddressOrFromTheBlockStartOn) {
    TExpand e;
    e.Configure(8, 12);
    Bytes dest(12, 0);
    uint8_t quitt = 0;
    const Bytes address{0, 7, 0, 0, 0x00, 0x50, 0x12, 0x34};
    e.DoExpand(address.data(), dest.data(), quitt);
    EXPECT_EQ(quitt, 7);
    EXPECT_EQ(dest, (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x12, 0x34}));
    // The block from byte 8 wraps to 0 at the data's end.
    e.Configure(18, 12);
    const Bytes block{0, 8, 0, 0, 0xFF, 0xF8, 0x00, 0x40, 0xA1, 0xA2, 0xB1, 0xB2, 0xC1, 0xC2, 0xD1, 0xD2, 0xE1, 0xE2};
    e.DoExpand(block.data(), dest.data(), quitt);
    EXPECT_EQ(quitt, 8);
    EXPECT_EQ(dest, (Bytes{0xC1, 0xC2, 0xD1, 0xD2, 0xE1, 0xE2, 0, 0, 0xA1, 0xA2, 0xB1, 0xB2}));
    // An address beyond the data is skipped.
    Bytes small(4, 0);
    TExpand f;
    f.Configure(8, 4);
    const Bytes far{0, 1, 0, 0, 0x10, 0x00, 9, 9};
    f.DoExpand(far.data(), small.data(), quitt);
    EXPECT_EQ(small, (Bytes{0, 0, 0, 0}));
}
