// Counter procedures.

#include "plc/cpu/S7ProcsCounter.h"

#include <string>

#include "core/MakroExceptionBase.h"
#include "core/NumText.h"
#include "plc/cpu/S7CheckSupport.h"
#include "plc/cpu/S7CpuU.h"
#include "plc/cpu/S7LoadSupport.h"
#include "plc/cpu/S7ProcsTimer.h"

using namespace korvex::cpu;

namespace {

// ---- operand forms ------------------------------------------------------------------
// Counter: the record of the operand; nullptr when the word holding its number lies
// outside its area (reported then). A number outside 0..2047 is refused.

TCounterRec* ByNumber(int32_t nr) {
    if (nr < 0 || nr >= kCounterCount) throw EMakroException("COUNTER: Z zu groß: " + std::to_string(nr));
    return &S7Counters[nr];
}

using TForms = TRecordForms<TCounterRec, &ByNumber>;
using Form_zr = TForms::Direct;
using Form_zi = TForms::Word<TArea::DI>;
using Form_zf = TForms::Word<TArea::L>;
using Form_zx = TForms::Indirect;

template <class F>
constexpr uint8_t CellsOf() { return 1 + F::kCells; }

// ---- operations ---------------------------------------------------------------------

template <TCheckOp Op, class F>
inline void Check() {
    CheckRecord<Op, F>([](const TCounterRec& z) { return static_cast<uint8_t>(z.Count > 0); });
}

enum class ZOp { ZV, ZR, S, R, LZ, LCZ, Ze };

// ZV, ZR, S and R on a counter at the RLO; S takes the preset from ACCU1's low word w.
template <ZOp O>
inline void CountBody(TCounterRec& z, uint8_t rlo, uint16_t w) {
    if constexpr (O == ZOp::ZV) {
        if (rlo && !z.Up && ++z.Count >= 1000) z.Count = 999;
        z.Up = rlo;
    } else if constexpr (O == ZOp::ZR) {
        if (rlo && !z.Down && --z.Count < 0) z.Count = 0;
        z.Down = rlo;
    } else if constexpr (O == ZOp::S) {
        // The preset is decoded first: a bad digit leaves count and edge as they were.
        if (rlo && !z.Set) z.Count = CheckedBcd(w, 4);
        z.Set = rlo;
    } else {
        if (rlo) z.Count = 0;  // the edge memories stay
    }
}

template <ZOp O, class F>
inline void Op() {
    TCounterRec* pz = F::Get();
    if (!pz) return;
    TCounterRec& z = *pz;
    if constexpr (O == ZOp::ZV || O == ZOp::ZR || O == ZOp::S || O == ZOp::R) {
        CountBody<O>(z, Cpu.RLO, static_cast<uint16_t>(Cpu.Accu1));
    } else if constexpr (O == ZOp::LZ) {
        PushAccu<4>();
        SetAccu1<4>(static_cast<uint32_t>(z.Count));
    } else if constexpr (O == ZOp::LCZ) {
        PushAccu<4>();
        SetAccu1<4>(IntToBcd(static_cast<uint16_t>(z.Count)));
    } else {
        Cpu.WatchValue = static_cast<uint32_t>(z.Count);
    }
    if constexpr (O == ZOp::ZV || O == ZOp::ZR || O == ZOp::S || O == ZOp::R) Cpu.FirstCheck = 1;
    Cpu.IP += 1 + F::kCells;
}

}  // namespace

// ---- the counter statements of a fused sequence ---------------------------------------

void korvex::cpu::CounterOpOf(TCounterRec& z, TCounterOp op, uint8_t rlo, uint16_t w) {
    switch (op) {
    case TCounterOp::ZV: CountBody<ZOp::ZV>(z, rlo, w); break;
    case TCounterOp::ZR: CountBody<ZOp::ZR>(z, rlo, w); break;
    case TCounterOp::S: CountBody<ZOp::S>(z, rlo, w); break;
    case TCounterOp::R: CountBody<ZOp::R>(z, rlo, w); break;
    }
}

// ---- the procedures -----------------------------------------------------------------

#define KORVEX_DEFINE_COUNTER_CHECK(name, op, f_) \
    void name##f_() { Check<TCheckOp::op, Form_##f_>(); }
#define KORVEX_DEFINE_COUNTER_OP(name, op, f_) \
    void name##f_() { Op<ZOp::op, Form_##f_>(); }
#define KORVEX_DEFINE_COUNTER_ROW(f_) \
    KORVEX_CHECK_OPS(KORVEX_DEFINE_COUNTER_CHECK, f_) KORVEX_COUNTER_OPS(KORVEX_DEFINE_COUNTER_OP, f_)
#define KORVEX_DEFINE_COUNTER_NEG(f_) \
    void eN__##f_() { Check<TCheckOp::eN, Form_##f_>(); }

KORVEX_COUNTER_FORMS(KORVEX_DEFINE_COUNTER_ROW)
KORVEX_COUNTER_NEG_FORMS(KORVEX_DEFINE_COUNTER_NEG)

// ---- name table ---------------------------------------------------------------------

namespace {

#define KORVEX_ENTRY_COUNTER_OP(name, op, f_) {#name #f_, &name##f_, CellsOf<Form_##f_>(), TProcRole::Plain},
#define KORVEX_ENTRY_COUNTER_ROW(f_) \
    KORVEX_CHECK_OPS(KORVEX_ENTRY_COUNTER_OP, f_) KORVEX_COUNTER_OPS(KORVEX_ENTRY_COUNTER_OP, f_)
#define KORVEX_ENTRY_COUNTER_NEG(f_) {nullptr, &eN__##f_, CellsOf<Form_##f_>(), TProcRole::Plain},

const TProcEntry kCounterProcs[] = {
    KORVEX_COUNTER_FORMS(KORVEX_ENTRY_COUNTER_ROW)
    KORVEX_COUNTER_NEG_FORMS(KORVEX_ENTRY_COUNTER_NEG)
};

}  // namespace

std::span<const TProcEntry> korvex::cpu::CounterProcTable() { return kCounterProcs; }
