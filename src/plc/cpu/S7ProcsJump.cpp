// Jump and loop procedures, generated from the table of S7ProcsJump.h.

#include "plc/cpu/S7ProcsJump.h"

#include "plc/cpu/S7JumpBodies.h"

using namespace korvex::cpu;

namespace {

template <TJumpCond C>
void Jump() {
    Cpu.IP += JumpTaken<C>(Cpu.RLO, Cpu.FirstCheck) ? static_cast<int32_t>(Cell(1).i) : 2;
}

}  // namespace

#define KORVEX_DEFINE_JUMP(name, cond) \
    void name() { Jump<TJumpCond::cond>(); }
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

void Loop_pr() { Cpu.IP += LoopTaken(Cpu.Accu1) ? static_cast<int32_t>(Cell(1).i) : 2; }

namespace {
#define KORVEX_JUMP_ENTRY(name, cond) {#name, &name, 2, TProcRole::Plain},
const TProcEntry kJumpProcs[] = {
    KORVEX_JUMP_PROCS(KORVEX_JUMP_ENTRY)
    {"SPL__pr", &SPL__pr, 3, TProcRole::Plain},
    {"Loop_pr", &Loop_pr, 2, TProcRole::Plain},
};
}  // namespace

std::span<const TProcEntry> korvex::cpu::JumpProcTable() { return kJumpProcs; }
