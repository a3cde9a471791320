// Shift and rotate procedures, generated from the table of S7ProcsShift.h.

#include "plc/cpu/S7ProcsShift.h"

#include <bit>

#include "plc/cpu/S7AccuOps.h"

using namespace korvex::cpu;

namespace {

enum class Sh { SLW, SLD, SRW, SRD, SSI, SSD, RLD, RRD };

// The last bit shifted out by a shift by n >= 1 of `before` (already widened to 32 bits
// for the right shifts of a word); `bits` is the width the left shifts work on. A left
// shift by more than its width has shifted out zeros last; a right shift of a widened word
// by more than 16 the bits that entered from the extension.
inline uint32_t LastOut(uint32_t before, unsigned n, unsigned bits, bool left) {
    if (left) return n <= bits ? (before >> (bits - n)) & 1 : 0;
    return (before >> (n - 1)) & 1;
}

// A count of 0 shifts nothing and leaves the status bits.
template <Sh S, bool FromAccu2>
void Shift() {
    const unsigned n = (FromAccu2 ? LoByte(Cpu.Accu2) : CellU32(1)) % 32;
    const uint32_t d = LoDWord(Cpu.Accu1);
    const uint16_t w = LoWord(Cpu.Accu1);
    if constexpr (S == Sh::SLW) {
        const uint32_t r = n >= 16 ? 0 : static_cast<uint16_t>(w << n);
        SetLoWord(Cpu.Accu1, static_cast<uint16_t>(r));
        if (n) SetShiftedOut(LastOut(w, n, 16, true));
    } else if constexpr (S == Sh::SLD) {
        SetLoDWord(Cpu.Accu1, d << n);
        if (n) SetShiftedOut(LastOut(d, n, 32, true));
    } else if constexpr (S == Sh::SRW || S == Sh::SSI) {
        // The word widened to 32 bits (with zeros or its sign), shifted with zeros in.
        const uint32_t wide = S == Sh::SRW ? w : static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(w)));
        SetLoWord(Cpu.Accu1, static_cast<uint16_t>(wide >> n));
        if (n) SetShiftedOut(LastOut(wide, n, 32, false));
    } else if constexpr (S == Sh::SRD) {
        SetLoDWord(Cpu.Accu1, d >> n);
        if (n) SetShiftedOut(LastOut(d, n, 32, false));
    } else if constexpr (S == Sh::SSD) {
        // A negative double word is inverted, shifted and inverted back: the sign comes in.
        SetLoDWord(Cpu.Accu1, (d >> 31) ? ~(~d >> n) : d >> n);
        if (n) SetShiftedOut(LastOut(d, n, 32, false));
    } else if constexpr (S == Sh::RLD) {
        const uint32_t r = std::rotl(d, static_cast<int>(n));
        SetLoDWord(Cpu.Accu1, r);
        if (n) SetShiftedOut(r);  // the bit rotated out last came in at bit 0
    } else {
        const uint32_t r = std::rotr(d, static_cast<int>(n));
        SetLoDWord(Cpu.Accu1, r);
        if (n) SetShiftedOut(r >> 31);
    }
    Cpu.IP += FromAccu2 ? 1 : 2;
}

// RLDA and RRDA rotate through CC1: the old CC1 enters, the bit that leaves becomes CC1.
template <bool Left>
void RotateThroughCc1() {
    const uint32_t d = LoDWord(Cpu.Accu1);
    const uint32_t c = Cpu.CC1 & 1u;
    SetLoDWord(Cpu.Accu1, Left ? (d << 1) | c : (d >> 1) | (c << 31));
    SetShiftedOut(Left ? d >> 31 : d);
    Cpu.IP += 1;
}

}  // namespace

#define KORVEX_DEFINE_SHIFT(name, op, fromAccu2) \
    void name() { Shift<Sh::op, fromAccu2>(); }
KORVEX_SHIFT_PROCS(KORVEX_DEFINE_SHIFT)
void RLDApr() { RotateThroughCc1<true>(); }
void RRDApr() { RotateThroughCc1<false>(); }

namespace {
#define KORVEX_SHIFT_ENTRY(name, op, fromAccu2) {#name, &name, fromAccu2 ? 1 : 2, TProcRole::Plain},
const TProcEntry kShiftProcs[] = {
    KORVEX_SHIFT_PROCS(KORVEX_SHIFT_ENTRY)
    {"RLDApr", &RLDApr, 1, TProcRole::Plain},
    {"RRDApr", &RRDApr, 1, TProcRole::Plain},
};
}  // namespace

std::span<const TProcEntry> korvex::cpu::ShiftProcTable() { return kShiftProcs; }
