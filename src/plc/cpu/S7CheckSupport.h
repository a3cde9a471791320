#pragma once
// The operand forms of timers and counters, and their checks U, UN, O, ON, X, XN and
// first checks: how a check combines its operand value with the RLO, and when its result
// is decided without reading the operand (reading a timer brings it up to date, which is
// visible).

#include <cstdint>

#include "plc/cpu/S7CpuRegs.h"
#include "plc/cpu/S7LoadSupport.h"

namespace korvex::cpu {

enum class TCheckOp { e, eN, U, UN, O, ON, X, XN };

// Inside a logic string an and with RLO 0 stays 0 and an or with RLO 1 stays 1.
template <TCheckOp Op>
inline bool CheckDecided() {
    if (Cpu.FirstCheck) return false;
    if constexpr (Op == TCheckOp::U || Op == TCheckOp::UN) return Cpu.RLO == 0;
    else if constexpr (Op == TCheckOp::O || Op == TCheckOp::ON) return Cpu.RLO != 0;
    else return false;
}

// The RLO after a check of operand value v (all three 0 or 1 as the procedures keep them).
template <TCheckOp Op>
constexpr uint8_t CheckResult(uint8_t rlo, uint8_t f, uint8_t v) {
    const uint8_t keep = rlo & static_cast<uint8_t>(f ^ 1);  // RLO unless a string starts
    if constexpr (Op == TCheckOp::e) return v;
    else if constexpr (Op == TCheckOp::eN) return v ^ 1;
    else if constexpr (Op == TCheckOp::U) return (rlo | f) & v;
    else if constexpr (Op == TCheckOp::UN) return (rlo | f) & (v ^ 1);
    else if constexpr (Op == TCheckOp::O) return keep | v;
    else if constexpr (Op == TCheckOp::ON) return keep | (v ^ 1);
    else if constexpr (Op == TCheckOp::X) return keep ^ v;
    else return keep ^ (v ^ 1);
}

// The value an opening bracket saves: the neutral value of its operation when it starts a
// logic string, so that the closing bracket needs no knowledge of the first check.
inline uint8_t OpenAndSaves(uint8_t rlo, uint8_t f) { return rlo | f; }
inline uint8_t OpenOrXorSaves(uint8_t rlo, uint8_t f) { return rlo & static_cast<uint8_t>(f ^ 1); }

// The RLO after a closing bracket of the operation Op (U, UN, O, ON, X, XN) that saved
// `saved`, where the RLO inside was r; the status bit takes the inner RLO except after O
// and ON.
template <TCheckOp Op>
inline uint8_t CloseResult(uint8_t saved, uint8_t r, uint8_t& sta) {
    if constexpr (Op == TCheckOp::U) { sta = r; return saved & r; }
    else if constexpr (Op == TCheckOp::UN) { sta = r; return saved & (r ^ 1); }
    else if constexpr (Op == TCheckOp::O) return saved | r;
    else if constexpr (Op == TCheckOp::ON) return saved | (r ^ 1);
    else if constexpr (Op == TCheckOp::X) { sta = r; return r ^ saved; }
    else { sta = r; return r ^ (saved ^ 1); }
}

// The RLO after FP (kRising) or FN, where the edge flag held m.
template <bool kRising>
constexpr uint8_t EdgeResult(uint8_t rlo, uint8_t m) {
    return kRising ? (rlo & (m ^ 1)) : ((rlo ^ 1) & m);
}

template <TCheckOp Op>
inline void CombineCheck(uint8_t v) {
    Cpu.RLO = CheckResult<Op>(Cpu.RLO, Cpu.FirstCheck, v);
    Cpu.FirstCheck = 0;
}

// The forms of a timer or counter operand; ByNumber refuses a number outside the table.
//   Direct    1 cell: host address of the record
//   Word<A>   1 cell: displacement of a WORD holding the number in the instance DB or L
//   Indirect  no cell: the number in the indirect number register, signed
template <class Rec, Rec* (*ByNumber)(int32_t)>
struct TRecordForms {
    struct Direct {
        static constexpr int kCells = 1;
        static Rec* Get() { return static_cast<Rec*>(Cell(1).p); }
    };
    template <TArea A>
    struct Word {
        static constexpr int kCells = 1;
        // nullptr when the word lies outside its area (reported then).
        static Rec* Get() {
            const uint8_t* p = LocateBelowTop<A, 2>(static_cast<int64_t>(Cell(1).i), false);
            return p ? ByNumber(HostWord(p)) : nullptr;
        }
    };
    struct Indirect {
        static constexpr int kCells = 0;
        static Rec* Get() { return ByNumber(static_cast<int16_t>(Cpu.IndNr)); }
    };
};

// A check of the record of form F whose operand value value(record) gives.
template <TCheckOp Op, class F, class ValueFn>
inline void CheckRecord(ValueFn value) {
    if (CheckDecided<Op>()) {
        Cpu.FirstCheck = 0;
        Cpu.IP += 1 + F::kCells;
        return;
    }
    auto* r = F::Get();
    if (!r) return;
    CombineCheck<Op>(value(*r));
    Cpu.IP += 1 + F::kCells;
}

}  // namespace korvex::cpu
