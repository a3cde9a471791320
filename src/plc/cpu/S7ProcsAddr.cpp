// Address-register and indirect-addressing procedures.

#include "plc/cpu/S7ProcsAddr.h"

#include <utility>

#include "plc/cpu/S7CpuU.h"
#include "plc/cpu/S7LoadSupport.h"

using namespace korvex::cpu;

namespace {

// ---- memory-indirect ----------------------------------------------------------------

// The value of an N-byte operand: at a fixed host address (P) or below an area's top.
template <char F, unsigned N>
inline bool ReadOperand(uint32_t& v) {
    const uint8_t* p;
    if constexpr (F == 'P') p = static_cast<const uint8_t*>(Cell(1).p);
    else p = LocateBelowTop<AreaOfLetter(F), N>(static_cast<int64_t>(Cell(1).i), false);
    if (!p) return false;
    v = static_cast<uint32_t>(ReadValue<N>(p));
    return true;
}

// The area bits of a pointer are dropped: the access procedure that follows fixes the area.
template <char F>
inline void BitAddress() {
    uint32_t v;
    if (!ReadOperand<F, 4>(v)) return;
    Cpu.IndBitAdr = v & 0x7FFFF;
    Cpu.IP += 2;
}

template <char F>
inline void Number() {
    uint32_t v;
    if (!ReadOperand<F, 2>(v)) return;
    Cpu.IndNr = static_cast<uint16_t>(v);
    Cpu.IP += 2;
}

// ---- register-indirect --------------------------------------------------------------

// The local data size of the calling block (the header of its frame); -1 in the block
// that the execution loop started, which has no caller.
inline bool CallerTop(uint8_t*& top) {
    if (!Cpu.LP) return false;
    const uint32_t link = HostDWord(Cpu.LP + 1);
    if (link == kTopFrameLink || link + 8 >= kLocalStackSize) return false;
    top = S7LocalStack + link;
    return true;
}

inline int32_t CallerLocalSize() {
    uint8_t* top;
    if (!CallerTop(top)) return -1;
    return static_cast<int32_t>(HostDWord(top + 5));
}

// Top and host bounds of the area of a register-indirect access; top nullptr when the
// area does not exist (no DB open, no calling block).
template <char Area>
inline TAreaBounds BoundsOf() {
    if constexpr (Area == 'V') {
        TAreaBounds b{nullptr, nullptr, nullptr};
        if (CallerTop(b.Top)) {
            b.Low = LocalLow();
            b.High = LocalHigh();
        }
        return b;
    } else {
        return BoundsOfArea<AreaOfLetter(Area)>();
    }
}

inline uint32_t& Ar(int r) { return r == 1 ? Cpu.AR1 : Cpu.AR2; }

// Bit address := offset cell + the bit address of AR (one byte lower for V).
template <int R, char Area, bool kBit>
inline void RegInd() {
    int64_t bit = static_cast<int64_t>(CellU32(1)) + (Ar(R) & 0xFFFFFF);
    if constexpr (Area == 'V') bit -= 8;
    SetRegIndAddress(BoundsOf<Area>(), bit, kBit);
    Cpu.IP += 2;
}

}  // namespace

// ---- the procedures -----------------------------------------------------------------

void LMD_Ar() { BitAddress<'P'>(); }
void LDBDAr() { BitAddress<'D'>(); }
void LDIDAr() { BitAddress<'I'>(); }
void LLD_Ar() { BitAddress<'L'>(); }
void LMW_Ar() { Number<'P'>(); }
void LDBWAr() { Number<'D'>(); }
void LDIWAr() { Number<'I'>(); }
void LLW_Ar() { Number<'L'>(); }

#define KORVEX_DEFINE_ADDR_REG(r_, s_, a_) \
    void AR##r_##exp##s_() { RegInd<r_, #a_[0], #s_[1] == 'X'>(); }
#define KORVEX_DEFINE_ADDR_REG_ROW(r_) KORVEX_ADDR_REG_AREAS(KORVEX_DEFINE_ADDR_REG, r_)
KORVEX_ADDR_REGS(KORVEX_DEFINE_ADDR_REG_ROW)

namespace {

// Area-crossing: the area code in the top byte of AR chooses the address procedure.
template <int R, bool kBit>
inline void Dispatch() {
    static constexpr TS7Step kBitProcs[2][7] = {
        {&AR1expEX, &AR1expAX, &AR1expMX, &AR1expDX, &AR1expIX, &AR1expLX, &AR1expVX},
        {&AR2expEX, &AR2expAX, &AR2expMX, &AR2expDX, &AR2expIX, &AR2expLX, &AR2expVX}};
    static constexpr TS7Step kByteProcs[2][7] = {
        {&AR1expEB, &AR1expAB, &AR1expMB, &AR1expDY, &AR1expIY, &AR1expLY, &AR1expVY},
        {&AR2expEB, &AR2expAB, &AR2expMB, &AR2expDY, &AR2expIY, &AR2expLY, &AR2expVY}};
    const uint32_t code = Ar(R) >> 24;
    if (code < kAreaE || code > kAreaV) {
        ReportRuntimeError(R == 1 ? "Falscher Bereich im AR1" : "Falscher Bereich im AR2", 805, false);
        return;
    }
    (kBit ? kBitProcs : kByteProcs)[R - 1][code - kAreaE]();
}

template <int R, char F>
inline void LoadAr() {
    uint32_t v;
    if (!ReadOperand<F, 4>(v)) return;
    Ar(R) = v;
    Cpu.IP += 2;
}

template <int R, char F>
inline void TransferAr() {
    PushAccu<4>();
    uint8_t* p;
    if constexpr (F == 'P') p = static_cast<uint8_t*>(Cell(1).p);
    else p = LocateBelowTop<AreaOfLetter(F), 4>(static_cast<int64_t>(Cell(1).i), true);
    if (!p) {
        if constexpr (F == 'D') Cpu.IP += 2;  // the write-range report: on without writing
        return;
    }
    SetHostDWord(p, Ar(R));
    Cpu.IP += 2;
}

// Pointer into the region after the calling block's local data (see the V area).
inline uint32_t FramePointer(uint32_t cell) {
    return cell + 8u * static_cast<uint32_t>(CallerLocalSize()) + 8u;
}

}  // namespace

void AR1expUX() { Dispatch<1, true>(); }
void AR1expUW() { Dispatch<1, false>(); }
void AR2expUX() { Dispatch<2, true>(); }
void AR2expUW() { Dispatch<2, false>(); }

void LAR1ac() { Cpu.AR1 = static_cast<uint32_t>(Cpu.Accu1); Cpu.IP += 1; }
void LAR1a2() { Cpu.AR1 = Cpu.AR2; Cpu.IP += 1; }
void LAR1dd() { LoadAr<1, 'D'>(); }
void LAR1id() { LoadAr<1, 'I'>(); }
void LAR1ld() { LoadAr<1, 'L'>(); }
void LAR1md() { LoadAr<1, 'P'>(); }
void LAR1ko() { Cpu.AR1 = CellU32(1); Cpu.IP += 2; }
void LAR1FX() { Cpu.AR1 = FramePointer(CellU32(1)); Cpu.IP += 2; }
void LAR2ac() { Cpu.AR2 = static_cast<uint32_t>(Cpu.Accu1); Cpu.IP += 1; }
void LAR2dd() { LoadAr<2, 'D'>(); }
void LAR2id() { LoadAr<2, 'I'>(); }
void LAR2ld() { LoadAr<2, 'L'>(); }
void LAR2md() { LoadAr<2, 'P'>(); }
void LAR2ko() { Cpu.AR2 = CellU32(1); Cpu.IP += 2; }
void LAR2FX() { Cpu.AR2 = FramePointer(CellU32(1)); Cpu.IP += 2; }

void TAR1ac() { PushAccu<4>(); SetAccu1<4>(Cpu.AR1); Cpu.IP += 1; }
void TAR1a2() { PushAccu<4>(); Cpu.AR2 = Cpu.AR1; Cpu.IP += 1; }
void TAR1dd() { TransferAr<1, 'D'>(); }
void TAR1id() { TransferAr<1, 'I'>(); }
void TAR1ld() { TransferAr<1, 'L'>(); }
void TAR1md() { TransferAr<1, 'P'>(); }
void TAR2ac() { PushAccu<4>(); SetAccu1<4>(Cpu.AR2); Cpu.IP += 1; }
void TAR2dd() { TransferAr<2, 'D'>(); }
void TAR2id() { TransferAr<2, 'I'>(); }
void TAR2ld() { TransferAr<2, 'L'>(); }
void TAR2md() { TransferAr<2, 'P'>(); }
void TAR_pr() { std::swap(Cpu.AR1, Cpu.AR2); Cpu.IP += 1; }

void pAR1ac() {
    Cpu.AR1 += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(Cpu.Accu1 & 0xFFFF)));
    Cpu.IP += 1;
}
void pAR1ko() { Cpu.AR1 += CellU32(1); Cpu.IP += 2; }
void pAR2ac() {
    Cpu.AR2 += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(Cpu.Accu1 & 0xFFFF)));
    Cpu.IP += 1;
}
void pAR2ko() { Cpu.AR2 += CellU32(1); Cpu.IP += 2; }

void LFX_pr() {
    PushAccu<4>();
    SetAccu1<4>(FramePointer(CellU32(1)) & 0xF7FFFFFFu);
    Cpu.IP += 2;
}

// ---- name table ---------------------------------------------------------------------

namespace {

#define KORVEX_ENTRY_ADDR_MEM(name) {#name, &name, 2, TProcRole::Plain},
#define KORVEX_ENTRY_ADDR_REG(r_, s_, a_) {"AR" #r_ "exp" #s_, &AR##r_##exp##s_, 2, TProcRole::Plain},
#define KORVEX_ENTRY_ADDR_REG_ROW(r_) \
    KORVEX_ADDR_REG_AREAS(KORVEX_ENTRY_ADDR_REG, r_) \
    {"AR" #r_ "expUX", &AR##r_##expUX, 2, TProcRole::Plain}, \
    {"AR" #r_ "expUW", &AR##r_##expUW, 2, TProcRole::Plain},
#define KORVEX_ENTRY_AR(name, cells) {#name, &name, cells, TProcRole::Plain},

const TProcEntry kAddrProcs[] = {
    KORVEX_ADDR_MEM_PROCS(KORVEX_ENTRY_ADDR_MEM)
    KORVEX_ADDR_REGS(KORVEX_ENTRY_ADDR_REG_ROW)
    KORVEX_AR_PROCS(KORVEX_ENTRY_AR)
};

}  // namespace

std::span<const TProcEntry> korvex::cpu::AddrProcTable() { return kAddrProcs; }
