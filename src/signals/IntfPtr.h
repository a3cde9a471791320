#pragma once
// A resolved operand: where its bytes are, the bit mask of a bit operand, its size. The
// process-wide dummy cells stand for operands that designate no memory and for the
// constants TRUE and FALSE.

#include <cstdint>

struct TIntfPtr {
    uint8_t* V = nullptr;  // byte of a bit or byte operand, else the lowest-addressed byte
    uint32_t Mask = 0;     // bit operands; 0xFF for TRUE, 0 for FALSE
    int32_t Size = 0;      // 1 bit/byte, 2, 4, 8; 0 for a block of undetermined size
};

// Every resolution that finds no memory designates this cell (8 bytes, zero at start), so
// that accesses through a failed pointer touch no real data.
extern uint8_t IntfDummy[8];
// The cells of the constants; IntfTrue stays 1 whatever is written through a pointer to it.
extern uint8_t IntfTrue;
extern uint8_t IntfFalse;
inline constexpr TIntfPtr IntfNone{};

// The bit accesses are inline: the scan makes thousands of them.
inline bool IntfBitIsSet(const TIntfPtr& p) noexcept { return p.V != nullptr && (*p.V & p.Mask) != 0; }
// ORs the low byte of Mask into the byte at V (V not nil).
inline void IntfSetBit(const TIntfPtr& p) noexcept {
    if (p.V == &IntfFalse) return;  // FALSE has mask 0 anyway; never let it become true
    *p.V = static_cast<uint8_t>(*p.V | (p.Mask & 0xFF));
}
// Clears the bits of the low byte of Mask in the byte at V (V not nil); the TRUE cell keeps
// its value, so that one signal writing 0 cannot turn every TRUE constant false.
inline void IntfClearBit(const TIntfPtr& p) noexcept {
    if (p.V == &IntfTrue) return;
    *p.V = static_cast<uint8_t>(*p.V & ~(p.Mask & 0xFF));
}
// Nothing when V is nil.
inline void IntfSetBitTo(const TIntfPtr& p, bool value) noexcept {
    if (p.V == nullptr) return;
    if (value)
        IntfSetBit(p);
    else
        IntfClearBit(p);
}

inline bool IsIntfDummy(const TIntfPtr& p) noexcept { return p.V == IntfDummy; }
