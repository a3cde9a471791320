#pragma once
// The one reader for binary input (plant files, block files, telegrams, mappings).
// Every read checks the remaining length first; running past the end throws
// EBoundedRead with the position, so a broken file is refused instead of read as garbage.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace korvex {

// Raised by every failing read; defined in BoundedReaderErrors.h, which only the places
// that catch or raise it include.
class EBoundedRead;

// Delphi Extended (10-byte x87 format) <-> double. Explicit, so that files do not depend
// on the host's long double.
double ExtendedToDouble(const uint8_t bytes[10]) noexcept;
void DoubleToExtended(double value, uint8_t bytes[10]) noexcept;

class BoundedReader {
public:
    BoundedReader() = default;
    // `context` names the input (a file name) in error texts.
    explicit BoundedReader(std::span<const uint8_t> data, std::string_view context = {})
        : FData(data), FContext(context) {}

    std::size_t Size() const noexcept { return FData.size(); }
    std::size_t Position() const noexcept { return FPos; }
    std::size_t Remaining() const noexcept { return FData.size() - FPos; }
    bool AtEnd() const noexcept { return FPos == FData.size(); }
    const std::string& Context() const noexcept { return FContext; }

    // Throws unless n more bytes are there.
    void Require(std::size_t n) const {
        if (n > Remaining()) FailTruncated(n);
    }
    void Seek(std::size_t pos) {
        if (pos > FData.size()) Fail("seek beyond the end (" + std::to_string(pos) + ")");
        FPos = pos;
    }
    void Skip(std::size_t n) {
        Require(n);
        FPos += n;
    }

    uint8_t U8() {
        Require(1);
        return FData[FPos++];
    }
    int8_t I8() { return static_cast<int8_t>(U8()); }
    bool Bool() { return U8() != 0; }
    uint16_t U16() { return LoadLE<uint16_t>(); }
    int16_t I16() { return static_cast<int16_t>(U16()); }
    uint32_t U32() { return LoadLE<uint32_t>(); }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    uint64_t U64() { return LoadLE<uint64_t>(); }
    int64_t I64() { return static_cast<int64_t>(U64()); }
    // Network order, for the telegrams of protocols that use it.
    uint16_t U16BE() { return LoadBE<uint16_t>(); }
    uint32_t U32BE() { return LoadBE<uint32_t>(); }

    float F32() {
        uint32_t bits = U32();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    double F64() {
        uint64_t bits = U64();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    double Extended() {
        Require(10);
        double d = ExtendedToDouble(FData.data() + FPos);
        FPos += 10;
        return d;
    }

    std::span<const uint8_t> Bytes(std::size_t n) {
        Require(n);
        auto s = FData.subspan(FPos, n);
        FPos += n;
        return s;
    }
    void Read(void* dst, std::size_t n) {
        auto s = Bytes(n);
        if (n) std::memcpy(dst, s.data(), n);
    }
    // Raw 8-bit bytes of n characters (no code page conversion here).
    std::string RawString(std::size_t n) {
        auto s = Bytes(n);
        return std::string(reinterpret_cast<const char*>(s.data()), n);
    }
    // Short string: a length byte, then that many bytes.
    std::string ShortString() { return RawString(U8()); }
    // Fixed short-string field (Delphi string[capacity]): length byte and `capacity` bytes,
    // always 1 + capacity bytes long; a length above the capacity is refused.
    std::string FixedShortString(std::size_t capacity);

    // A reader over the next n bytes, which are consumed here.
    BoundedReader Sub(std::size_t n) {
        std::size_t start = FPos;
        auto s = Bytes(n);
        BoundedReader r(s, FContext);
        r.FBase = FBase + start;
        return r;
    }

    // Throws EBoundedRead with the context and the current position.
    [[noreturn]] void Fail(const std::string& what) const;

private:
    template <class T>
    T LoadLE() {
        Require(sizeof(T));
        T v = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            v = static_cast<T>(v | (static_cast<T>(FData[FPos + i]) << (8 * i)));
        FPos += sizeof(T);
        return v;
    }
    template <class T>
    T LoadBE() {
        Require(sizeof(T));
        T v = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            v = static_cast<T>((v << 8) | FData[FPos + i]);
        FPos += sizeof(T);
        return v;
    }
    [[noreturn]] void FailTruncated(std::size_t need) const;

    std::span<const uint8_t> FData;
    std::size_t FPos = 0;
    std::size_t FBase = 0;  // offset of this reader in its parent, for error positions
    std::string FContext;
};

}  // namespace korvex
