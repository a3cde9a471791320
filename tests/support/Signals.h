#pragma once
// Signals and the process image in tests: binding a signal to an operand, and reading and
// setting bits and values of the image areas (EAdr, AAdr, MAdr) at their PLC byte numbers.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "signals/IntfInfo.h"
#include "signals/Schnittstelle.h"

namespace korvex::test {

// A used signal on the operand ("A 0.0", "AW 2" ...).
inline void Bind(TIntfInfo* s, const std::string& operand) {
    ASSERT_NE(s, nullptr);
    s->SetUsed(true);
    s->SetArgu(operand);
}

// A new signal of `owner` with that value format, bound to the operand.
inline std::unique_ptr<TIntfInfo> BoundSignal(TModul& owner, TAmorphType type, const std::string& operand) {
    auto s = std::make_unique<TIntfInfo>(&owner, [] { return std::string("S"); });
    s->SetAmorphType(type);
    Bind(s.get(), operand);
    return s;
}

inline bool ImageBit(uint8_t* area, uint32_t byte, uint32_t bit) { return ((*ImageByte(area, byte) >> bit) & 1u) != 0; }
inline void SetImageBit(uint8_t* area, uint32_t byte, uint32_t bit, bool on) {
    uint8_t& b = *ImageByte(area, byte);
    b = static_cast<uint8_t>(on ? (b | (1u << bit)) : (b & ~(1u << bit)));
}

// A value of the image at byte n in PLC byte order (the high byte at n). The areas are
// stored downwards, so that the host's little-endian copy of the bytes is that order.
template <class T>
T ImageValue(uint8_t* area, uint32_t byte) {
    T v;
    std::memcpy(&v, ImageByte(area, byte, sizeof v), sizeof v);
    return v;
}
template <class T>
void SetImageValue(uint8_t* area, uint32_t byte, T v) {
    std::memcpy(ImageByte(area, byte, sizeof v), &v, sizeof v);
}

inline int16_t ImageWord(uint8_t* area, uint32_t byte) { return ImageValue<int16_t>(area, byte); }
inline void SetImageWord(uint8_t* area, uint32_t byte, uint16_t v) { SetImageValue(area, byte, v); }
inline uint32_t ImageDWord(uint8_t* area, uint32_t byte) { return ImageValue<uint32_t>(area, byte); }
inline void SetImageDWord(uint8_t* area, uint32_t byte, uint32_t v) { SetImageValue(area, byte, v); }

}  // namespace korvex::test
