#pragma once
// The writing counterpart of BoundedReader: appends little-endian values to a byte buffer.

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace korvex {

class ByteWriter {
public:
    ByteWriter() = default;

    const std::vector<uint8_t>& Data() const noexcept { return FData; }
    std::vector<uint8_t> Take() noexcept { return std::move(FData); }
    std::size_t Size() const noexcept { return FData.size(); }
    void Clear() noexcept { FData.clear(); }
    void Reserve(std::size_t n) { FData.reserve(n); }

    void U8(uint8_t v) { FData.push_back(v); }
    void I8(int8_t v) { U8(static_cast<uint8_t>(v)); }
    void Bool(bool v) { U8(v ? 1 : 0); }
    void U16(uint16_t v) { StoreLE(v); }
    void I16(int16_t v) { StoreLE(static_cast<uint16_t>(v)); }
    void U32(uint32_t v) { StoreLE(v); }
    void I32(int32_t v) { StoreLE(static_cast<uint32_t>(v)); }
    void U64(uint64_t v) { StoreLE(v); }
    void I64(int64_t v) { StoreLE(static_cast<uint64_t>(v)); }
    void U16BE(uint16_t v) { StoreBE(v); }
    void U32BE(uint32_t v) { StoreBE(v); }
    void F32(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        U32(bits);
    }
    void F64(double d) {
        uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        U64(bits);
    }
    // The 10-byte x87 form (DoubleToExtended, BoundedReader.h).
    void Extended(double d);
    void Bytes(std::span<const uint8_t> s) { FData.insert(FData.end(), s.begin(), s.end()); }
    void Write(const void* src, std::size_t n) {
        Bytes(std::span<const uint8_t>(static_cast<const uint8_t*>(src), n));
    }
    void Zeros(std::size_t n) { FData.insert(FData.end(), n, 0); }
    void RawString(std::string_view s) { Write(s.data(), s.size()); }
    // Length byte and the bytes; a string over 255 bytes is refused (EMakroException).
    void ShortString(std::string_view s);
    // Delphi string[capacity]: always 1 + capacity bytes, the rest zero-filled.
    void FixedShortString(std::string_view s, std::size_t capacity);

    // Overwrites an earlier place, e.g. a size field written before its contents.
    void PatchU32(std::size_t pos, uint32_t v);

private:
    // The bytes of a number go in at once: a plant file has hundreds of thousands of them.
    template <class T>
    void StoreLE(T v) {
        const std::size_t at = FData.size();
        FData.resize(at + sizeof(T));
        for (std::size_t i = 0; i < sizeof(T); ++i) FData[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    template <class T>
    void StoreBE(T v) {
        for (std::size_t i = sizeof(T); i-- > 0;) FData.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }

    std::vector<uint8_t> FData;
};

}  // namespace korvex
