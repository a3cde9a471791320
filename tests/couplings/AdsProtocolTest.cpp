// The ADS codec: frames, sum requests and their answers, texts of codes and states, NetIds.

#include "couplings/AdsProtocol.h"
#include "couplings/ExternTwinCat.h"

#include <gtest/gtest.h>

namespace {

using namespace korvex::ads;

TEST(Ads, SumWriteOfTwoSegmentsSendsHeadersThenDataAndExpectsOneResultEach) {
    uint8_t a[4] = {1, 2, 3, 4}, b[8] = {5, 6, 7, 8, 9, 10, 11, 12};
    // Each request holds group, offset, length and buffer. The second one goes to offset 20 and
    // has 8 bytes.
    const TSumRequest req[] = {{0xF020, 4, 4, a}, {0xF020, 20, 8, b}};
    const TBytes d = SumWriteData(req);
    // Two headers of 12 bytes, then 4 + 8 bytes of data.
    ASSERT_EQ(d.size(), 36u);
    // Four bytes of result for each request.
    EXPECT_EQ(SumWriteReadLength(2), 8u);
    EXPECT_EQ((TBytes(d.begin(), d.begin() + 12)), (TBytes{0x20, 0xF0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0}));
    // Data begin behind both headers, at 2 * 12 = 24.
    EXPECT_EQ((TBytes(d.begin() + 24, d.begin() + 28)), (TBytes{1, 2, 3, 4}));
    EXPECT_EQ(d.back(), 12);
    // Results are little-endian, so 05 07 00 00 reads as 0x705.
    EXPECT_EQ(SumWriteResults(TBytes{0, 0, 0, 0, 0x05, 0x07, 0, 0}, 2), (std::vector<uint32_t>{0, 0x705}));
    EXPECT_THROW(SumWriteResults(TBytes{0, 0, 0, 0}, 2), EAdsFrame);
}

TEST(Ads, SumReadWithLengthsLeavesNoSpaceForFailedRequests) {
    uint8_t a[4] = {}, b[8] = {};
    const TSumRequest req[] = {{0xF030, 0, 4, a}, {0xF030, 8, 8, b}};
    // A read sends its two headers of 12 bytes and no data.
    EXPECT_EQ(SumReadExData(req).size(), 24u);
    // Result and length take 8 bytes per request, 16 in all, and the data at most 4 + 8.
    EXPECT_EQ(SumReadExReadLength(req), 28u);
    // The first fails: the second's data begin at 8 n = 16.
    TBytes answer = {0x03, 0x07, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0};
    for (uint8_t i = 1; i <= 8; ++i) answer.push_back(i);
    std::vector<uint32_t> results;
    // The return value covers the answer as a whole. The failure of a single request is told in
    // results and leaves its buffer untouched.
    EXPECT_EQ(SumReadExTake(answer, req, results), 0u);
    EXPECT_EQ(results, (std::vector<uint32_t>{0x703, 0}));
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(b[7], 8);
    EXPECT_EQ(a[0], 0);
    // An answer shorter than its results promise runs beyond its end.
    answer.resize(20);
    // 20 bytes leave 4 behind the heads where the second request announces 8. This comes back as a
    // code, not as an exception.
    EXPECT_EQ(SumReadExTake(answer, req, results), AdsErrInvalidSize);
}

TEST(Ads, FramesAreRefusedWhenTheirFieldsDisagree) {
    TAmsHeader h;
    h.Command = AdsRead;
    h.Flags = AmsFlagResponse;
    h.Invoke = 7;
    // Result 0, length 2, then the two bytes themselves.
    const TBytes data = {0, 0, 0, 0, 2, 0, 0, 0, 0xAA, 0xBB};
    TBytes f = EncodeFrame(h, data);
    std::span<const uint8_t> got;
    const TAmsHeader back = DecodeFrame(f, got);
    EXPECT_EQ(back.Invoke, 7u);
    TBytes payload;
    // The last argument is the most the caller accepts: 2 fits exactly, 1 is refused below.
    EXPECT_EQ(DecodeDataResponse(got, payload, 2), 0u);
    EXPECT_EQ(payload, (TBytes{0xAA, 0xBB}));
    EXPECT_THROW(DecodeDataResponse(got, payload, 1), EAdsFrame) << "more than asked for";

    // Each row spoils one field of a good frame. The AMS/TCP header takes 6 bytes, two reserved
    // and four of length, so x[6 + 20] lies in the AMS header behind it.
    struct Case {
        const char* what;
        std::function<void(TBytes&)> change;
    } cases[] = {
        {"reserved bytes", [](TBytes& x) { x[1] = 1; }},
        {"AMS/TCP length below the AMS header", [](TBytes& x) { x[2] = 10; }},
        {"AMS/TCP length beyond the bound", [](TBytes& x) { x[5] = 0x10; }},
        {"data length of the AMS header", [](TBytes& x) { x[6 + 20] = 9; }},
    };
    for (const Case& c : cases) {
        TBytes bad = f;
        c.change(bad);
        // The refusal may come from FrameLength, from the comparison of sizes or from DecodeFrame,
        // depending on the field.
        EXPECT_THROW(
            {
                const size_t n = FrameLength(bad.data(), bad.size());
                if (n != bad.size()) throw EAdsFrame("length");
                DecodeFrame(bad, got);
            },
            EAdsFrame)
            << c.what;
    }
    EXPECT_EQ(FrameLength(f.data(), 5), 0u) << "an incomplete AMS/TCP header waits";
    // Announces three bytes and carries one.
    EXPECT_THROW(DecodeDataResponse(TBytes{0, 0, 0, 0, 3, 0, 0, 0, 1}, payload, 0), EAdsFrame);
    EXPECT_THROW(DecodeWriteResponse(TBytes{0, 0, 0}), EAdsFrame);
}

TEST(Ads, TextsOfCodesAndStates) {
    struct Case {
        uint32_t code;
        const char* result;
    } results[] = {{0, "OK"}, {1864, "$0748 ads-port not opened"}, {6, "$0006 target port not found"},
                   {0x703, "$0703 invalid indexOffset"}, {0x711, "$0711"}};
    // A code is shown in hex, 1864 as $0748, with its text behind it. One without a text, such as
    // 0x711, gives the number alone.
    for (const Case& c : results) EXPECT_EQ(AdsResultText(c.code), c.result);
    EXPECT_EQ(AdsErrorMessage(0x703), "$0703\r\ninvalid indexOffset\r\nIs PLC configured?");
    EXPECT_EQ(AdsStateText(5), "RUN");
    EXPECT_EQ(AdsStateText(20), "$0014");
}

TEST(Ads, NetIdsAndTheHostTheyName) {
    TAmsNetId id;
    ASSERT_TRUE(StrToAmsNetId("192.168.1.5.1.1", id));
    // The host is made of the first four of the six numbers.
    EXPECT_EQ(AmsNetIdHost(id), "192.168.1.5");
    EXPECT_EQ(AmsNetIdToStr(id), "192.168.1.5.1.1");
    // Too few parts, a part above 255, too many parts, letters, a trailing blank and nothing at
    // all.
    for (const char* bad : {"192.168.1.5", "1.2.3.4.5.256", "1.2.3.4.5.6.7", "a.b.c.d.e.f", "1.2.3.4.5.6 ", ""})
        EXPECT_FALSE(StrToAmsNetId(bad, id)) << bad;
    korvex::cds::TExternTwinCat c(2);
    EXPECT_EQ(c.DefaultPort(), 853);
    c.PartnerAdr = "10.0.0.7.1.1";
    EXPECT_EQ(c.AddrForPing(), "10.0.0.7");
    // Text that is no NetId gives an empty address instead of being passed on.
    c.PartnerAdr = "10.0.0.7 & x";
    EXPECT_EQ(c.AddrForPing(), "");
}

}  // namespace
