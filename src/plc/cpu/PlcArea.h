#pragma once
// PLC memory areas are addressed downwards: byte n lies at top - n, so that a PLC word
// (most significant byte at the lower byte number) is one little-endian host access at
// top - n - 1. Every access of an instruction procedure goes through these helpers, which
// refuse anything outside the area's host bytes [low, high].

#include <cstdint>
#include <cstring>

#include "plc/cpu/S7Step.h"

// A downward area with its length in bytes (byte 0 at top, byte len - 1 at top - len + 1).
struct TPlcArea {
    uint8_t* top = nullptr;
    uint32_t len = 0;

    uint8_t* Low() const { return top ? top - (len ? len - 1 : 0) : nullptr; }
};

namespace korvex::cpu {

// Host address of the lowest byte of a width-byte value at PLC byte n of the area whose
// bytes lie in [low, high] with byte 0 at top; nullptr when any byte lies outside.
// Pointer arithmetic is done on integers so that an address outside the buffer is never
// formed as a pointer.
inline uint8_t* DownAddr(const uint8_t* top, const uint8_t* low, const uint8_t* high, int64_t n,
                         unsigned width) {
    const uintptr_t t = reinterpret_cast<uintptr_t>(top);
    const uintptr_t lo = reinterpret_cast<uintptr_t>(low);
    const uintptr_t hi = reinterpret_cast<uintptr_t>(high);
    if (t == 0 || lo == 0) return nullptr;
    const uintptr_t a = t - static_cast<uintptr_t>(n) - (width - 1);
    // Wrap-around shows as a > t for positive n; the range test catches both directions.
    if (a < lo || a > hi || hi - a < width - 1) return nullptr;
    return reinterpret_cast<uint8_t*>(a);
}

inline uint8_t* DownAddr(const TPlcArea& area, int64_t n, unsigned width) {
    if (area.top == nullptr || area.len == 0) return nullptr;
    return DownAddr(area.top, area.Low(), area.top, n, width);
}

// Host (little-endian) loads and stores at the lowest address of a PLC value.
inline uint16_t HostWord(const uint8_t* p) { uint16_t v; std::memcpy(&v, p, 2); return v; }
inline uint32_t HostDWord(const uint8_t* p) { uint32_t v; std::memcpy(&v, p, 4); return v; }
inline uint64_t HostOkto(const uint8_t* p) { uint64_t v; std::memcpy(&v, p, 8); return v; }
inline void SetHostWord(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }
inline void SetHostDWord(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
inline void SetHostOkto(uint8_t* p, uint64_t v) { std::memcpy(p, &v, 8); }

}  // namespace korvex::cpu
