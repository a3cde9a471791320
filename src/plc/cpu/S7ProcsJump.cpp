// Jump and loop procedures, generated from the table of S7ProcsJump.h.

#include "plc/cpu/S7ProcsJump.h"

#include "plc/cpu/S7AccuOps.h"

using namespace korvex::cpu;

namespace {

enum class J {
    Always, Rlo1, Rlo0, Rlo1Br, Rlo0Br, Br1, Br0, Zero, NotZero, Plus, Minus, MinusZero, PlusZero,
    Overflow, Os, Unordered
};

template <J C>
void Jump() {
    const uint8_t cc1 = Cpu.CC1, cc0 = Cpu.CC0;
    bool taken;
    if constexpr (C == J::Always) taken = true;
    else if constexpr (C == J::Rlo1 || C == J::Rlo1Br) taken = Cpu.RLO;
    else if constexpr (C == J::Rlo0 || C == J::Rlo0Br) taken = !Cpu.RLO;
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

    // Registers changed on both paths.
    if constexpr (C == J::Rlo1Br || C == J::Rlo0Br) Cpu.BR = Cpu.RLO;
    if constexpr (C == J::Rlo1 || C == J::Rlo0 || C == J::Rlo1Br || C == J::Rlo0Br) {
        Cpu.RLO = 1;
        Cpu.FirstCheck = 1;
    }
    if constexpr (C == J::Br1 || C == J::Br0) Cpu.FirstCheck = 1;
    if constexpr (C == J::Os) Cpu.OS = 0;

    Cpu.IP += taken ? static_cast<int32_t>(Cell(1).i) : 2;
}

}  // namespace

#define KORVEX_DEFINE_JUMP(name, cond) \
    void name() { Jump<J::cond>(); }
KORVEX_JUMP_PROCS(KORVEX_DEFINE_JUMP)

// Jump list: entry n (whole ACCU1, signed) begins (n + 1) * s + 1 cells after the
// procedure; a negative n or one beyond the list continues at the SPL's own label.
void SPL__pr() {
    const int64_t s = static_cast<int32_t>(Cell(1).i);
    const int64_t d = static_cast<int32_t>(Cell(2).i);
    const int64_t n = static_cast<int32_t>(LoDWord(Cpu.Accu1));
    int64_t to = d + 1;
    if (n >= 0) {
        const int64_t e = (n + 1) * s + 1;
        if (e > INT32_MAX || e < INT32_MIN) RaiseIntOverflow();
        if (e < d + 1) to = e;
    }
    Cpu.IP += static_cast<int32_t>(to);
}

// LOOP: the low word counts down to 0, never below; it jumps while it is not 0.
void Loop_pr() {
    uint16_t w = LoWord(Cpu.Accu1);
    if (w) --w;
    SetLoWord(Cpu.Accu1, w);
    Cpu.IP += w ? static_cast<int32_t>(Cell(1).i) : 2;
}

namespace {
#define KORVEX_JUMP_ENTRY(name, cond) {#name, &name, 2, TProcRole::Plain},
const TProcEntry kJumpProcs[] = {
    KORVEX_JUMP_PROCS(KORVEX_JUMP_ENTRY)
    {"SPL__pr", &SPL__pr, 3, TProcRole::Plain},
    {"Loop_pr", &Loop_pr, 2, TProcRole::Plain},
};
}  // namespace

std::span<const TProcEntry> korvex::cpu::JumpProcTable() { return kJumpProcs; }
