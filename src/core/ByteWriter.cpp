/*
 * Writes extended numbers and length-prefixed strings, and patches 32-bit values already in the
 * buffer. A string or patch that does not fit raises EMakroException before the buffer is changed.
 */
#include "core/ByteWriter.h"

#include "core/BoundedReader.h"
#include "core/MakroExceptionBase.h"

#include <string>

namespace korvex {

void ByteWriter::Extended(double d) {
    uint8_t b[10];
    DoubleToExtended(d, b);
    Bytes(std::span<const uint8_t>(b, 10));
}

// A longer string is passed on with capacity 255, so that FixedShortString refuses it instead of
// cutting it.
void ByteWriter::ShortString(std::string_view s) { FixedShortString(s, s.size() > 255 ? 255 : s.size()); }

void ByteWriter::FixedShortString(std::string_view s, std::size_t capacity) {
    if (s.size() > capacity || capacity > 255)
        throw EMakroException("string of " + std::to_string(s.size()) + " bytes does not fit a field of " +
                              std::to_string(capacity));
    U8(static_cast<uint8_t>(s.size()));
    RawString(s);
    Zeros(capacity - s.size());
}

void ByteWriter::PatchU32(std::size_t pos, uint32_t v) {
    if (pos + 4 > FData.size()) throw EMakroException("patch beyond the written data");
    for (std::size_t i = 0; i < 4; ++i) FData[pos + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace korvex
