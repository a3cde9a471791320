/*
 * Converts between the 10-byte extended format and double, reads fixed string fields, and builds
 * the reader's errors. Failures end in Fail, which throws, so a caller never receives a partial
 * value.
 */
#include "core/BoundedReader.h"

#include "core/BoundedReaderErrors.h"

#include <cmath>
#include <limits>

namespace korvex {

double ExtendedToDouble(const uint8_t b[10]) noexcept {
    uint64_t mant = 0;
    for (int i = 7; i >= 0; --i) mant = (mant << 8) | b[i];
    const unsigned se = static_cast<unsigned>(b[8]) | (static_cast<unsigned>(b[9]) << 8);
    const bool neg = (se & 0x8000u) != 0;
    const int exp = static_cast<int>(se & 0x7FFFu);
    double v;
    if (exp == 0x7FFF) {
        // Fraction bits below the explicit integer bit tell infinity from NaN.
        v = (mant & 0x7FFF'FFFF'FFFF'FFFFull) == 0 ? std::numeric_limits<double>::infinity()
                                                    : std::numeric_limits<double>::quiet_NaN();
    } else if (mant == 0) {
        v = 0.0;
    } else {
        // value = mantissa * 2^(exp - 16383 - 63); denormals use exponent 1.
        const int e = (exp == 0 ? 1 : exp) - 16383 - 63;
        // The mantissa holds its leading 1 explicitly: 1.0 is 2^63 with exponent 16383, so e =
        // -63. The cast rounds 64 bits to the 53 of a double.
        v = std::ldexp(static_cast<double>(mant), e);
    }
    return neg ? -v : v;
}

void DoubleToExtended(double value, uint8_t b[10]) noexcept {
    uint64_t mant = 0;
    unsigned se = std::signbit(value) ? 0x8000u : 0u;
    if (std::isnan(value)) {
        se |= 0x7FFFu;
        mant = 0xC000'0000'0000'0000ull;
    } else if (std::isinf(value)) {
        se |= 0x7FFFu;
        mant = 0x8000'0000'0000'0000ull;
    } else if (value != 0.0) {
        int e = 0;
        const double m = std::frexp(std::fabs(value), &e);  // m in [0.5, 1)
        mant = static_cast<uint64_t>(std::ldexp(m, 64));    // exact: 53 significant bits
        // frexp returns m below 1, while the format counts the leading bit as 1, hence e - 1: 1.0
        // is 0.5 * 2^1 and stores 16383. Zero skips this branch and keeps only its sign.
        se |= static_cast<unsigned>(e - 1 + 16383);
    }
    for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(mant >> (8 * i));
    b[8] = static_cast<uint8_t>(se);
    b[9] = static_cast<uint8_t>(se >> 8);
}

std::string BoundedReader::FixedShortString(std::size_t capacity) {
    const std::size_t at = FPos;
    Require(1 + capacity);
    const std::size_t len = FData[FPos];
    if (len > capacity) {
        FPos = at;
        Fail("string length " + std::to_string(len) + " exceeds its field of " +
             std::to_string(capacity));
    }
    std::string s(reinterpret_cast<const char*>(FData.data() + FPos + 1), len);
    // Skips the unused rest of the field too: a string of 3 in a capacity of 10 consumes 11 bytes.
    FPos += 1 + capacity;
    return s;
}

void BoundedReader::Fail(const std::string& what) const {
    // FBase turns the position into one of the whole input: offset 4 in a Sub reader that starts
    // at 100 is reported as 104.
    const std::size_t pos = FBase + FPos;
    std::string msg = FContext.empty() ? std::string() : FContext + ": ";
    msg += what + " at position " + std::to_string(pos);
    throw EBoundedRead(msg, pos);
}

void BoundedReader::FailTruncated(std::size_t need) const {
    Fail("unexpected end of data (" + std::to_string(need) + " bytes needed, " +
         std::to_string(Remaining()) + " left)");
}

}  // namespace korvex
