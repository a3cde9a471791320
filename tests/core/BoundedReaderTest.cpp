/*
 * Writes values with ByteWriter and reads them back with BoundedReader, including the 80-bit
 * floating point form. SampleRecord and ReadRecord are a pair: the record holds no type marks, so
 * both must name the same fields in the same order. The round trip uses the whole record, the
 * truncation test every shorter piece of it. The other tests use small hand-made byte rows to fix
 * byte order, error positions and the rule that a refused call moves or writes nothing.
 */
#include "core/BoundedReader.h"
#include "core/BoundedReaderErrors.h"
#include "core/ByteWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using korvex::BoundedReader;
using korvex::ByteWriter;
using korvex::EBoundedRead;

namespace {

std::vector<uint8_t> SampleRecord() {
    ByteWriter w;
    w.U8(0xAB);
    w.I16(-2);
    w.U32(0x12345678);
    w.I64(-1234567890123LL);
    w.F32(1.5f);
    w.F64(-2.25);
    // A double has 53 significant bits and the 80-bit form 64, so the value returns exactly and
    // can be compared with ==.
    w.Extended(3.14159);
    w.ShortString("Band");
    w.FixedShortString("TElBand", 40);
    w.U16BE(0x0102);
    return w.Take();
}

void ReadRecord(BoundedReader& r) {
    EXPECT_EQ(r.U8(), 0xAB);
    EXPECT_EQ(r.I16(), -2);
    EXPECT_EQ(r.U32(), 0x12345678u);
    EXPECT_EQ(r.I64(), -1234567890123LL);
    EXPECT_EQ(r.F32(), 1.5f);
    EXPECT_EQ(r.F64(), -2.25);
    EXPECT_EQ(r.Extended(), 3.14159);
    EXPECT_EQ(r.ShortString(), "Band");
    EXPECT_EQ(r.FixedShortString(40), "TElBand");
    EXPECT_EQ(r.U16BE(), 0x0102);
}

TEST(BoundedReader, ReadsBackWhatTheWriterWrote) {
    auto data = SampleRecord();
    // The strings carry a length byte: "Band" takes 1 + 4, the fixed field 1 + 40 whatever its
    // text. Together 85 bytes.
    EXPECT_EQ(data.size(), 1u + 2 + 4 + 8 + 4 + 8 + 10 + 5 + 41 + 2);
    BoundedReader r(data);
    ReadRecord(r);
    EXPECT_TRUE(r.AtEnd());
}

TEST(BoundedReader, LittleEndianByteOrder) {
    const std::vector<uint8_t> d{0x78, 0x56, 0x34, 0x12, 0x02, 0x01};
    BoundedReader r(d);
    EXPECT_EQ(r.U32(), 0x12345678u);
    EXPECT_EQ(r.U16(), 0x0102);
}

// Every cut of a valid record must throw, never return a value read past the end.
TEST(BoundedReader, RefusesEveryTruncation) {
    const auto full = SampleRecord();
    // The cut stops one short of the full size, so at least the last byte is missing each time. At
    // cut 5, for example, U8 and I16 take 3 bytes, then U32 wants 4 with 2 left and reports
    // position 3.
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        std::vector<uint8_t> part(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
        BoundedReader r(part, "Anlage.SAN");
        try {
            ReadRecord(r);
            ADD_FAILURE() << "no error at cut " << cut;
        } catch (const EBoundedRead& e) {
            EXPECT_LE(e.Position(), cut);
            EXPECT_NE(std::string(e.what()).find("Anlage.SAN"), std::string::npos);
        }
    }
}

TEST(BoundedReader, ErrorNamesPositionAndLeavesCursor) {
    const std::vector<uint8_t> d{1, 2, 3};
    BoundedReader r(d, "x.bin");
    r.U16();
    try {
        r.U32();
        FAIL();
    } catch (const EBoundedRead& e) {
        EXPECT_EQ(e.Position(), 2u);
        EXPECT_STREQ(e.what(), "x.bin: unexpected end of data (4 bytes needed, 1 left) at position 2");
    }
    // The failed U32 must not have consumed the remaining byte; the reader can go on from where it
    // stood.
    EXPECT_EQ(r.U8(), 3);
}

TEST(BoundedReader, SubReaderReportsAbsolutePositions) {
    const std::vector<uint8_t> d{9, 9, 9, 1, 2};
    BoundedReader r(d);
    r.Skip(3);
    // Sub hands out bytes 3 and 4 and moves the outer reader past them. The inner one keeps the
    // offset: after its two bytes it fails at 3 + 2 = 5, not at 2.
    BoundedReader sub = r.Sub(2);
    EXPECT_TRUE(r.AtEnd());
    sub.U16();
    try {
        sub.U8();
        FAIL();
    } catch (const EBoundedRead& e) {
        EXPECT_EQ(e.Position(), 5u);
    }
}

TEST(BoundedReader, FixedShortStringRefusesLengthBeyondField) {
    std::vector<uint8_t> d(41, 0);
    // All 41 bytes of the field exist, so the length byte itself has to be checked against 40.
    // Position 0 afterwards shows that it was not consumed.
    d[0] = 41;
    BoundedReader r(d);
    EXPECT_THROW(r.FixedShortString(40), EBoundedRead);
    EXPECT_EQ(r.Position(), 0u);
}

TEST(ByteWriter, RefusesStringsThatDoNotFit) {
    ByteWriter w;
    // The length is one byte, so 255 characters are the limit. Size 0 at the end shows that both
    // refusals come before anything is written.
    EXPECT_THROW(w.ShortString(std::string(256, 'a')), EMakroException);
    EXPECT_THROW(w.FixedShortString("abc", 2), EMakroException);
    EXPECT_EQ(w.Size(), 0u);
}

// The top mantissa bit is stored, not implied. 3.0 is 1.5 x 2, so its mantissa starts with 0xC0
// and its exponent is 0x4000; -2.0 has the same exponent plus the sign bit, hence 0xC000.
struct ExtendedCase {
    double value;
    uint8_t bytes[10];
};

// Known x87 encodings (little-endian: 8 mantissa bytes, then sign and exponent).
const ExtendedCase kExtended[] = {
    {1.0, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
    {-2.0, {0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0}},
    {0.5, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0x3F}},
    {3.0, {0, 0, 0, 0, 0, 0, 0, 0xC0, 0x00, 0x40}},
    {0.0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {std::numeric_limits<double>::infinity(), {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F}},
};

TEST(Extended, KnownEncodings) {
    for (const auto& c : kExtended) {
        uint8_t b[10];
        korvex::DoubleToExtended(c.value, b);
        // Plain arrays would be compared by address, so both go into vectors.
        EXPECT_EQ(std::vector<uint8_t>(b, b + 10), std::vector<uint8_t>(c.bytes, c.bytes + 10)) << c.value;
        EXPECT_EQ(korvex::ExtendedToDouble(c.bytes), c.value);
    }
}

TEST(Extended, RoundTripsDoublesAndSpecials) {
    const double values[] = {1e-300, -1e300, 4.9e-324, 0.1, -0.0, 123456789.125,
                             std::numeric_limits<double>::max()};
    for (double v : values) {
        uint8_t b[10];
        korvex::DoubleToExtended(v, b);
        const double back = korvex::ExtendedToDouble(b);
        EXPECT_EQ(back, v);
        // -0.0 == 0.0 holds, so the comparison above would miss a lost sign.
        EXPECT_EQ(std::signbit(back), std::signbit(v));
    }
    uint8_t b[10];
    korvex::DoubleToExtended(std::numeric_limits<double>::quiet_NaN(), b);
    EXPECT_TRUE(std::isnan(korvex::ExtendedToDouble(b)));
}

// Values beyond double's range (an 80-bit extended value in an old file) become infinity or zero.
TEST(Extended, OutOfDoubleRangeSaturates) {
    // Exponent 0x7FFE means 2 to the power 16383, far above the 1024 where double ends; exponent 1
    // below means 2 to the power -16382, far under its smallest value.
    const uint8_t huge[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0x7F};
    const uint8_t tiny[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0x01, 0x00};
    EXPECT_TRUE(std::isinf(korvex::ExtendedToDouble(huge)));
    EXPECT_EQ(korvex::ExtendedToDouble(tiny), 0.0);
}

}  // namespace
