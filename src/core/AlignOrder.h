#pragma once
// The data layout profile of PLC declarations: how records are aligned, the byte order,
// how bits are numbered, how big a BOOL is and how 8-byte values are aligned. Stored as
// six bytes in this field order.

#include <cstdint>
#include <string>

#include "core/BinaryIoFwd.h"

enum TRecAlignment : uint8_t { alByte, alWord, alDWord, alOkto };
enum TByteOrder : uint8_t { boBigEndian, boLittleEndian, boUndef };
enum TBitBase : uint8_t { bb8, bb16, bb32, bb64, bbNa };
enum TBoolSize : uint8_t { bsBit, bsByte, bsWord, bsDWord };
enum TQuadAlign : uint8_t { qaMod1, qaMod2, qaMod4, qaMod8 };

struct TAlignOrder {
    TRecAlignment FRecAlignment = alWord;
    TRecAlignment FMinSize = alByte;
    TByteOrder FByteOrder = boBigEndian;
    TBitBase FBitBase = bb8;
    TBoolSize FBoolSize = bsBit;
    TQuadAlign FQuadAlign = qaMod1;

    // The profiles of the PLC families (FMinSize is left as it is).
    void SetFuerS7() noexcept;
    void SetFuerRSL() noexcept;
    void SetFuerCdsV23() noexcept;
    void SetFuerCdsV35() noexcept;

    bool IstFuerS7() const noexcept;   // alWord with boBigEndian
    bool IstFuerRSL() const noexcept;  // alDWord with boLittleEndian
    bool IstGleich(const TAlignOrder& other) const noexcept;  // all fields but FMinSize

    int AlignBytes() const noexcept;        // 1, 2 or 4 from FRecAlignment
    int AccessWidthBytes() const noexcept;  // 1, 2 or 4 from FMinSize
    std::string AccessWidthLetter() const;  // "B", "W", "D", "" for the octet size
    std::string AlignOrderStr() const;      // "WORD/BigEndian"

    bool operator==(const TAlignOrder&) const noexcept = default;
};
static_assert(sizeof(TAlignOrder) == 6, "six one-byte fields");

namespace korvex {
// The S7 profile: word alignment, byte access, big-endian, bits in bytes, BOOL as bit.
inline constexpr TAlignOrder S7AlignOrder{};
}  // namespace korvex

std::string AlignText(const TAlignOrder& order);       // "BYTE", "WORD", "DWORD", "unknown Align"
std::string ByteOrderText(const TAlignOrder& order);   // "BigEndian", "LittleEndian", "unknown order"
std::string BitBaseText(const TAlignOrder& order);     // "8", "16", "32", "64", "na"
std::string BoolSizeText(const TAlignOrder& order);    // "Byte", "Word", "DWord", "Bit"
std::string QuadAlignText(const TAlignOrder& order);   // "Mod2", "Mod4", otherwise "Mod1"
bool SameAlignOrder(const TAlignOrder& a, const TAlignOrder& b) noexcept;

namespace korvex {

// The stored six bytes. A byte outside its enumeration is refused with its position.
TAlignOrder ReadAlignOrder(korvex::BoundedReader& in);
void WriteAlignOrder(korvex::ByteWriter& out, const TAlignOrder& order);

}  // namespace korvex
