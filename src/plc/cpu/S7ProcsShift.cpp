// Shift and rotate procedures, generated from the table of S7ProcsShift.h.

#include "plc/cpu/S7ProcsShift.h"

#include <bit>

#include "plc/cpu/S7AccuOps.h"

using namespace korvex::cpu;

namespace {

enum class Sh { SLW, SLD, SRW, SRD, SSI, SSD, RLD, RRD, RRD2 };

// The condition word of a shift by n >= 1 of `before` (already widened to 32 bits for
// the right shifts of a word) giving `result`; `bits` is the width the flags are taken on.
inline uint16_t ShiftCc(uint32_t before, uint32_t result, unsigned n, unsigned bits, bool left) {
    bool carry = false;
    if (left) {
        if (n <= bits) carry = (before >> (bits - n)) & 1;
    } else {
        carry = (before >> (n - 1)) & 1;
    }
    const bool top = (result >> (bits - 1)) & 1;
    bool overflow = false;
    if (n == 1) overflow = left ? (top != carry) : ((before >> 31) & 1);
    return CcOf(result, bits, overflow, carry);
}

template <Sh S, bool FromAccu2>
void Shift() {
    const unsigned n = (FromAccu2 ? LoByte(Cpu.Accu2) : CellU32(1)) % 32;
    const uint32_t d = LoDWord(Cpu.Accu1);
    const uint16_t w = LoWord(Cpu.Accu1);
    if constexpr (S == Sh::SLW) {
        const uint32_t r = n >= 16 ? 0 : static_cast<uint16_t>(w << n);
        SetLoWord(Cpu.Accu1, static_cast<uint16_t>(r));
        if (n) Cpu.ConditionWord = ShiftCc(w, r, n, 16, true);
    } else if constexpr (S == Sh::SLD) {
        const uint32_t r = d << n;
        SetLoDWord(Cpu.Accu1, r);
        if (n) Cpu.ConditionWord = ShiftCc(d, r, n, 32, true);
    } else if constexpr (S == Sh::SRW || S == Sh::SSI) {
        // The word widened to 32 bits (with zeros or its sign), shifted with zeros in.
        const uint32_t wide = S == Sh::SRW ? w : static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(w)));
        const uint32_t r = wide >> n;
        SetLoWord(Cpu.Accu1, static_cast<uint16_t>(r));
        if (n) Cpu.ConditionWord = ShiftCc(wide, r, n, 32, false);
    } else if constexpr (S == Sh::SRD) {
        const uint32_t r = d >> n;
        SetLoDWord(Cpu.Accu1, r);
        if (n) Cpu.ConditionWord = ShiftCc(d, r, n, 32, false);
    } else if constexpr (S == Sh::SSD) {
        // A negative double word is inverted, shifted and inverted back: the sign comes in.
        SetLoDWord(Cpu.Accu1, (d >> 31) ? ~(~d >> n) : d >> n);
    } else if constexpr (S == Sh::RLD) {
        SetLoDWord(Cpu.Accu1, std::rotl(d, static_cast<int>(n)));
    } else {
        const uint32_t r = std::rotr(d, static_cast<int>(n));
        SetLoDWord(Cpu.Accu1, r);
        if constexpr (S == Sh::RRD2)
            Cpu.ConditionWord = static_cast<uint16_t>((Cpu.ConditionWord & ~kCcCarry) | (r >> 31));
    }
    Cpu.IP += FromAccu2 ? 1 : 2;
}

// Through the carry: the old carry enters, the bit that leaves becomes the carry; the sign
// bit is cleared, zero and overflow stay.
template <bool Left>
void RotateThroughCarry() {
    const uint32_t d = LoDWord(Cpu.Accu1);
    const uint32_t c = Cpu.ConditionWord & kCcCarry;
    const uint32_t out = Left ? d >> 31 : d & 1;
    SetLoDWord(Cpu.Accu1, Left ? (d << 1) | c : (d >> 1) | (c << 31));
    Cpu.ConditionWord = static_cast<uint16_t>((Cpu.ConditionWord & ~(kCcCarry | kCcSign)) | out);
    Cpu.IP += 1;
}

}  // namespace

#define KORVEX_DEFINE_SHIFT(name, op, fromAccu2) \
    void name() { Shift<Sh::op, fromAccu2>(); }
KORVEX_SHIFT_PROCS(KORVEX_DEFINE_SHIFT)
void RLDApr() { RotateThroughCarry<true>(); }
void RRDApr() { RotateThroughCarry<false>(); }

namespace {
#define KORVEX_SHIFT_ENTRY(name, op, fromAccu2) {#name, &name, fromAccu2 ? 1 : 2, TProcRole::Plain},
const TProcEntry kShiftProcs[] = {
    KORVEX_SHIFT_PROCS(KORVEX_SHIFT_ENTRY)
    {"RLDApr", &RLDApr, 1, TProcRole::Plain},
    {"RRDApr", &RRDApr, 1, TProcRole::Plain},
};
}  // namespace

std::span<const TProcEntry> korvex::cpu::ShiftProcTable() { return kShiftProcs; }
