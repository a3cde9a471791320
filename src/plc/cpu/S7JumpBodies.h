#pragma once
// The conditions of the jumps and of LOOP, shared by their procedures and by the fused
// sequences: they take the RLO and first check by reference (the fused sequences keep
// them in registers) and leave the instruction position to the caller.

#include <cstdint>

#include "plc/cpu/S7AccuOps.h"

namespace korvex::cpu {

enum class TJumpCond {
    Always, Rlo1, Rlo0, Rlo1Br, Rlo0Br, Br1, Br0, Zero, NotZero, Plus, Minus, MinusZero, PlusZero,
    Overflow, Os, Unordered
};

// Whether the jump is taken; the registers it changes on both paths are changed.
template <TJumpCond C>
inline bool JumpTaken(uint8_t& rlo, uint8_t& firstCheck) {
    using J = TJumpCond;
    const uint8_t cc1 = Cpu.CC1, cc0 = Cpu.CC0;
    bool taken;
    if constexpr (C == J::Always) taken = true;
    else if constexpr (C == J::Rlo1 || C == J::Rlo1Br) taken = rlo;
    else if constexpr (C == J::Rlo0 || C == J::Rlo0Br) taken = !rlo;
    else if constexpr (C == J::Br1) taken = Cpu.BR;
    else if constexpr (C == J::Br0) taken = !Cpu.BR;
    else if constexpr (C == J::Zero) taken = !cc1 && !cc0;
    else if constexpr (C == J::NotZero) taken = cc1 != cc0;
    else if constexpr (C == J::Plus) taken = cc1 && !cc0;
    else if constexpr (C == J::Minus) taken = !cc1 && cc0;
    else if constexpr (C == J::MinusZero) taken = !cc1;
    else if constexpr (C == J::PlusZero) taken = !cc0;
    else if constexpr (C == J::Overflow) taken = Cpu.OV;
    else if constexpr (C == J::Os) taken = Cpu.OS;
    else taken = cc1 && cc0;  // unordered

    if constexpr (C == J::Rlo1Br || C == J::Rlo0Br) Cpu.BR = rlo;
    if constexpr (C == J::Rlo1 || C == J::Rlo0 || C == J::Rlo1Br || C == J::Rlo0Br) {
        rlo = 1;
        firstCheck = 1;
    }
    if constexpr (C == J::Br1 || C == J::Br0) firstCheck = 1;
    if constexpr (C == J::Os) Cpu.OS = 0;
    return taken;
}

// LOOP: the low word counts down to 0, never below; it jumps while it is not 0.
inline bool LoopTaken(uint64_t& accu1) {
    uint16_t w = LoWord(accu1);
    if (w) --w;
    SetLoWord(accu1, w);
    return w != 0;
}

}  // namespace korvex::cpu
