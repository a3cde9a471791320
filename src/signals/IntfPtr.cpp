#include "signals/IntfPtr.h"

alignas(8) uint8_t IntfDummy[8] = {};
uint8_t IntfTrue = 1;
uint8_t IntfFalse = 0;

bool IntfBitIsSet(const TIntfPtr& p) noexcept { return p.V != nullptr && (*p.V & p.Mask) != 0; }

void IntfSetBit(const TIntfPtr& p) noexcept {
    if (p.V == &IntfFalse) return;  // FALSE has mask 0 anyway; never let it become true
    *p.V = static_cast<uint8_t>(*p.V | (p.Mask & 0xFF));
}

void IntfClearBit(const TIntfPtr& p) noexcept {
    if (p.V == &IntfTrue) return;
    *p.V = static_cast<uint8_t>(*p.V & ~(p.Mask & 0xFF));
}

void IntfSetBitTo(const TIntfPtr& p, bool value) noexcept {
    if (p.V == nullptr) return;
    if (value)
        IntfSetBit(p);
    else
        IntfClearBit(p);
}
