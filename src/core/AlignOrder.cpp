#include "core/AlignOrder.h"

#include "core/BoundedReader.h"
#include "core/ByteWriter.h"

namespace {

// The profiles of the PLC families: record alignment, byte order, bit base, BOOL size and
// 8-byte alignment (the access width stays as it is).
struct TAlignProfile {
    TRecAlignment RecAlignment;
    TByteOrder ByteOrder;
    TBitBase BitBase;
    TBoolSize BoolSize;
    TQuadAlign QuadAlign;
};
constexpr TAlignProfile kS7{alWord, boBigEndian, bb8, bsBit, qaMod1};
constexpr TAlignProfile kRsl{alDWord, boLittleEndian, bbNa, bsBit, qaMod1};
constexpr TAlignProfile kCdsV23{alByte, boLittleEndian, bb16, bsByte, qaMod4};
constexpr TAlignProfile kCdsV35{alWord, boLittleEndian, bb8, bsByte, qaMod4};

void Apply(TAlignOrder& o, const TAlignProfile& p) noexcept {
    o.FRecAlignment = p.RecAlignment;
    o.FByteOrder = p.ByteOrder;
    o.FBitBase = p.BitBase;
    o.FBoolSize = p.BoolSize;
    o.FQuadAlign = p.QuadAlign;
}

}  // namespace

void TAlignOrder::SetFuerS7() noexcept { Apply(*this, kS7); }
void TAlignOrder::SetFuerRSL() noexcept { Apply(*this, kRsl); }
void TAlignOrder::SetFuerCdsV23() noexcept { Apply(*this, kCdsV23); }
void TAlignOrder::SetFuerCdsV35() noexcept { Apply(*this, kCdsV35); }

bool TAlignOrder::IstFuerS7() const noexcept { return FRecAlignment == alWord && FByteOrder == boBigEndian; }
bool TAlignOrder::IstFuerRSL() const noexcept { return FRecAlignment == alDWord && FByteOrder == boLittleEndian; }

bool TAlignOrder::IstGleich(const TAlignOrder& o) const noexcept {
    return FRecAlignment == o.FRecAlignment && FByteOrder == o.FByteOrder && FBitBase == o.FBitBase &&
           FBoolSize == o.FBoolSize && FQuadAlign == o.FQuadAlign;
}

namespace {
int Bytes(TRecAlignment a) noexcept { return a == alByte ? 1 : (a == alWord ? 2 : 4); }
}  // namespace

int TAlignOrder::AlignBytes() const noexcept { return Bytes(FRecAlignment); }
int TAlignOrder::AccessWidthBytes() const noexcept { return Bytes(FMinSize); }

std::string TAlignOrder::AccessWidthLetter() const {
    switch (FMinSize) {
        case alByte: return "B";
        case alWord: return "W";
        case alDWord: return "D";
        default: return "";
    }
}

std::string TAlignOrder::AlignOrderStr() const { return AlignText(*this) + "/" + ByteOrderText(*this); }

std::string AlignText(const TAlignOrder& order) {
    switch (order.FRecAlignment) {
        case alByte: return "BYTE";
        case alWord: return "WORD";
        case alDWord: return "DWORD";
        default: return "unknown Align";
    }
}

std::string ByteOrderText(const TAlignOrder& order) {
    switch (order.FByteOrder) {
        case boBigEndian: return "BigEndian";
        case boLittleEndian: return "LittleEndian";
        default: return "unknown order";
    }
}

std::string BitBaseText(const TAlignOrder& order) {
    switch (order.FBitBase) {
        case bb8: return "8";
        case bb16: return "16";
        case bb32: return "32";
        case bb64: return "64";
        default: return "na";
    }
}

std::string BoolSizeText(const TAlignOrder& order) {
    switch (order.FBoolSize) {
        case bsByte: return "Byte";
        case bsWord: return "Word";
        case bsDWord: return "DWord";
        default: return "Bit";
    }
}

std::string QuadAlignText(const TAlignOrder& order) {
    switch (order.FQuadAlign) {
        case qaMod2: return "Mod2";
        case qaMod4: return "Mod4";
        default: return "Mod1";
    }
}

bool SameAlignOrder(const TAlignOrder& a, const TAlignOrder& b) noexcept { return a.IstGleich(b); }

namespace {
template <class E>
E ReadEnum(korvex::BoundedReader& in, uint8_t last, const char* field) {
    const uint8_t v = in.U8();
    if (v > last) {
        in.Seek(in.Position() - 1);
        in.Fail(std::string("layout profile: ") + field + " " + std::to_string(v) + " is no valid value");
    }
    return static_cast<E>(v);
}
}  // namespace

TAlignOrder korvex::ReadAlignOrder(korvex::BoundedReader& in) {
    in.Require(6);
    TAlignOrder o;
    o.FRecAlignment = ReadEnum<TRecAlignment>(in, alOkto, "alignment");
    o.FMinSize = ReadEnum<TRecAlignment>(in, alOkto, "access width");
    o.FByteOrder = ReadEnum<TByteOrder>(in, boUndef, "byte order");
    o.FBitBase = ReadEnum<TBitBase>(in, bbNa, "bit base");
    o.FBoolSize = ReadEnum<TBoolSize>(in, bsDWord, "BOOL size");
    o.FQuadAlign = ReadEnum<TQuadAlign>(in, qaMod8, "quad alignment");
    return o;
}

void korvex::WriteAlignOrder(korvex::ByteWriter& out, const TAlignOrder& order) {
    out.U8(order.FRecAlignment);
    out.U8(order.FMinSize);
    out.U8(order.FByteOrder);
    out.U8(order.FBitBase);
    out.U8(order.FBoolSize);
    out.U8(order.FQuadAlign);
}
