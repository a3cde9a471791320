#pragma once
// Shared by the instruction procedure families: operand cells, the areas addressed by
// the operand forms, and the range errors of area accesses.

#include <cstdint>

#include "plc/cpu/PlcArea.h"
#include "plc/cpu/S7CpuRegs.h"
#include "plc/cpu/S7Step.h"

namespace korvex::cpu {

// Operand cell k of the running statement (0 is the procedure cell).
inline TS7Cell& Cell(int k) { return S7Code[Cpu.IP + k]; }
inline uint32_t CellU32(int k) { return static_cast<uint32_t>(Cell(k).i); }

// The areas of the operand forms: byte 0 at Top(), valid host bytes [Low(), High()].
enum class TArea : uint8_t { E, A, M, DB, DI, L, Call };

template <TArea A>
struct AreaOf {
    static uint8_t* Top() {
        if constexpr (A == TArea::E) return Cpu.AreaE.top;
        else if constexpr (A == TArea::A) return Cpu.AreaA.top;
        else if constexpr (A == TArea::M) return Cpu.AreaM.top;
        else if constexpr (A == TArea::DB) return Cpu.DBReg;
        else if constexpr (A == TArea::DI) return Cpu.DIReg;
        else if constexpr (A == TArea::L) return Cpu.LP;
        else return Cpu.CallArea;
    }
    static uint8_t* Low() {
        if constexpr (A == TArea::E) return Cpu.AreaE.Low();
        else if constexpr (A == TArea::A) return Cpu.AreaA.Low();
        else if constexpr (A == TArea::M) return Cpu.AreaM.Low();
        else if constexpr (A == TArea::DB) return Cpu.DBLow;
        else if constexpr (A == TArea::DI) return Cpu.DILow;
        else if constexpr (A == TArea::L) return LocalLow();
        else return Cpu.CallAreaLow;
    }
    static uint8_t* High() {
        // The local data reach above the running block's top (frame header, FC parameters).
        if constexpr (A == TArea::L) return LocalHigh();
        else return Top();
    }
    static uint8_t* Addr(int64_t n, unsigned width) { return DownAddr(Top(), Low(), High(), n, width); }
    static constexpr const char* Name() {
        if constexpr (A == TArea::E) return "E";
        else if constexpr (A == TArea::A) return "A";
        else if constexpr (A == TArea::M) return "M";
        else if constexpr (A == TArea::DB) return "DB";
        else if constexpr (A == TArea::DI) return "DI";
        else if constexpr (A == TArea::L) return "L";
        else return "Aufrufbereich";
    }
};

// Top and host bounds of an area chosen at run time.
struct TAreaBounds {
    uint8_t* Top;
    uint8_t* Low;
    uint8_t* High;
};
template <TArea A>
inline TAreaBounds BoundsOfArea() { return {AreaOf<A>::Top(), AreaOf<A>::Low(), AreaOf<A>::High()}; }
inline TAreaBounds BoundsOfArea(TArea a) {
    switch (a) {
    case TArea::E: return BoundsOfArea<TArea::E>();
    case TArea::A: return BoundsOfArea<TArea::A>();
    case TArea::M: return BoundsOfArea<TArea::M>();
    case TArea::DB: return BoundsOfArea<TArea::DB>();
    case TArea::DI: return BoundsOfArea<TArea::DI>();
    case TArea::L: return BoundsOfArea<TArea::L>();
    default: return BoundsOfArea<TArea::Call>();
    }
}

// A read (or a write through any area but the open DB) outside its area: runtime error
// 808 (read) or 807 (write), with area and byte. Returns only when errors are skipped
// (StartWithError); the instruction position then stands on the next statement.
void AreaAccessError(const char* area, int64_t byteNr, bool write);

// A write through the open DB outside it: the write-range report (the CPU stops; the
// statement is finished without writing).
void DbWriteRangeError();

// The report of an access outside area A at PLC byte n: through the open DB a write is
// the write-range report (which returns), anything else a runtime error.
template <TArea A>
inline void ReportOutside(int64_t n, bool write) {
    if (A == TArea::DB && write) DbWriteRangeError();
    else AreaAccessError(AreaOf<A>::Name(), n, write);
}

}  // namespace korvex::cpu
