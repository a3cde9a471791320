#pragma once
// Shared by the load, transfer, address-register, timer and counter procedures: the
// accumulator push, values of 1, 2, 4 and 8 bytes, and the checked location of a value
// in its area.

#include <cstdint>

#include "plc/cpu/S7ProcSupport.h"

namespace korvex::cpu {

inline constexpr uint64_t kLow32 = 0xFFFFFFFFull;
inline constexpr uint64_t kHigh32 = 0xFFFFFFFF00000000ull;

// ACCU2 := ACCU1: the low 32 bits for values of up to 4 bytes, all 64 for 8.
template <unsigned N>
inline void PushAccu(uint64_t accu1, uint64_t& accu2) {
    if constexpr (N == 8) accu2 = accu1;
    else accu2 = (accu2 & kHigh32) | (accu1 & kLow32);
}
template <unsigned N>
inline void PushAccu() { PushAccu<N>(Cpu.Accu1, Cpu.Accu2); }

// ACCU1 := v, zero-extended into the low 32 bits (the high half kept) or all 64 bits.
template <unsigned N>
inline void SetAccu1(uint64_t& accu1, uint64_t v) {
    if constexpr (N == 8) accu1 = v;
    else accu1 = (accu1 & kHigh32) | (v & kLow32);
}
template <unsigned N>
inline void SetAccu1(uint64_t v) { SetAccu1<N>(Cpu.Accu1, v); }

// Around the parameter passing of a call the low halves of the accumulators wait in their
// high halves (SaveAc), and come back from there (RecaAc).
inline uint64_t SavedHalves(uint64_t a) { return (a & kLow32) | (a << 32); }
inline uint64_t RestoredHalves(uint64_t a) { return (a & kHigh32) | (a >> 32); }

template <unsigned N>
inline uint64_t ReadValue(const uint8_t* p) {
    if constexpr (N == 1) return *p;
    else if constexpr (N == 2) return HostWord(p);
    else if constexpr (N == 4) return HostDWord(p);
    else return HostOkto(p);
}

template <unsigned N>
inline void WriteValue(uint8_t* p, uint64_t v) {
    if constexpr (N == 1) *p = static_cast<uint8_t>(v);
    else if constexpr (N == 2) SetHostWord(p, static_cast<uint16_t>(v));
    else if constexpr (N == 4) SetHostDWord(p, static_cast<uint32_t>(v));
    else SetHostOkto(p, v);
}

// The N-byte value whose lowest byte lies `disp` bytes below the top of area A (the
// compiler's displacement: byte offset + N - 1); nullptr when outside (reported).
template <TArea A, unsigned N>
inline uint8_t* LocateBelowTop(int64_t disp, bool write) {
    const int64_t n = disp - static_cast<int64_t>(N - 1);
    uint8_t* p = AreaOf<A>::Addr(n, N);
    if (!p) ReportOutside<A>(n, write);
    return p;
}

// The register-indirect address of bit address `bit` below the top of an area (top nullptr:
// the area does not exist); the byte address is kept as a number until an access checks
// it against the bounds. withMask: a bit access follows.
inline void SetRegIndAddress(const TAreaBounds& b, int64_t bit, bool withMask) {
    const int64_t byte = bit >> 3;
    Cpu.RegIndByte = b.Top ? reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(b.Top) -
                                                       static_cast<uintptr_t>(byte))
                           : nullptr;
    Cpu.RegIndLow = b.Low;
    Cpu.RegIndHigh = b.High;
    if (withMask) Cpu.RegIndMask = static_cast<uint8_t>(1u << (bit & 7));
}

// The N-byte value at the register-indirect byte address; nullptr when outside the area
// the address procedure took it from (reported).
template <unsigned N>
inline uint8_t* LocateRegInd(bool write) {
    uint8_t* p = DownAddr(Cpu.RegIndByte, Cpu.RegIndLow, Cpu.RegIndHigh, 0, N);
    if (!p) {
        const int64_t n = Cpu.RegIndByte && Cpu.RegIndHigh ? static_cast<int64_t>(
                              reinterpret_cast<uintptr_t>(Cpu.RegIndHigh) - reinterpret_cast<uintptr_t>(Cpu.RegIndByte))
                                                           : 0;
        AreaAccessError("AR", n, write);
    }
    return p;
}

// Area of an operand-form letter (D DB, I DI, C call area, L local data, E, A, M).
constexpr TArea AreaOfLetter(char c) {
    switch (c) {
    case 'E': return TArea::E;
    case 'A': return TArea::A;
    case 'M': return TArea::M;
    case 'D': return TArea::DB;
    case 'I': return TArea::DI;
    case 'C': return TArea::Call;
    default: return TArea::L;
    }
}

}  // namespace korvex::cpu
