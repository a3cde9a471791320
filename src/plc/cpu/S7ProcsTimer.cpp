// Timer procedures.

#include "plc/cpu/S7ProcsTimer.h"

#include <algorithm>
#include <string>

#include "core/NumText.h"
#include "plc/cpu/CpuHost.h"
#include "plc/cpu/S7CheckSupport.h"
#include "plc/cpu/S7LoadSupport.h"

using namespace korvex::cpu;

EBCDError::EBCDError()
    : EMakroException("#141121_1112 BCD-Wandlungsfehler im SPS Programm, wahrscheinlich in einem Zähler") {}

int32_t korvex::cpu::CheckedBcd(uint32_t v, int digits) {
    int32_t n = 0;
    for (int i = digits - 1; i >= 0; --i) {
        const uint32_t d = (v >> (4 * i)) & 0xF;
        if (d > 9) throw EBCDError();
        n = n * 10 + static_cast<int32_t>(d);
    }
    return n;
}

namespace {

enum : uint8_t { kOnDelay = 0, kOffDelay = 1, kPulse = 2, kExtPulse = 3, kRetentive = 4 };

inline int32_t Now() { return CpuHost().VirtualTimeMs(); }

// Milliseconds from `now` to `end`; the clock is compared modulo 2^32.
inline int32_t MsUntil(int32_t end, int32_t now) {
    return static_cast<int32_t>(static_cast<uint32_t>(end) - static_cast<uint32_t>(now));
}

}  // namespace

void korvex::cpu::UpdateTimer(TTimerRec& t, int32_t now) {
    if (t.Running) {
        t.Rest = MsUntil(t.EndTime, now);
        if (t.Rest <= 0) {
            t.Rest = 0;
            t.Running = 0;
        }
    }
    switch (t.Kind) {
    case kOnDelay: t.Q = t.Input && !t.Running && !t.Reset; break;
    case kOffDelay: t.Q = (t.Input || t.Running) && !t.Reset; break;
    case kPulse:
    case kExtPulse: t.Q = t.Running && !t.Reset; break;
    default:
        if (t.WasRunning && !t.Running) t.Q = 1;  // latches until R
        break;
    }
}

namespace {

// ---- operand forms ------------------------------------------------------------------
// Timer: the record of the operand; nullptr when the word holding its number lies outside
// its area (reported then). A number outside 0..2047 is refused with an exception.

TTimerRec* ByNumber(int32_t nr) {
    if (nr < 0 || nr >= kTimerCount) throw EMakroException("TIMER: T zu groß: " + std::to_string(nr));
    return &S7Timers[nr];
}

using TForms = TRecordForms<TTimerRec, &ByNumber>;
using Form_tr = TForms::Direct;
using Form_ti = TForms::Word<TArea::DI>;
using Form_tf = TForms::Word<TArea::L>;
using Form_tx = TForms::Indirect;

// ---- checks -------------------------------------------------------------------------

template <TCheckOp Op, class F>
inline void Check() {
    CheckRecord<Op, F>([](TTimerRec& t) {
        UpdateTimer(t, Now());
        return t.Q;
    });
}

// ---- starts and reset ---------------------------------------------------------------

using TStart = TTimerStart;

// S5TIME in ACCU1's low word w: three BCD digits, the base in bits 12 and 13. The clock is
// read only here: most starts of a running or held timer never start it.
void Start(TTimerRec& t, uint8_t kind, uint16_t w, bool clearReset) {
    const int32_t now = Now();
    static constexpr int32_t kBases[4] = {10, 100, 1000, 10000};
    const int32_t value = CheckedBcd(w & 0x0FFF, 3);
    const int32_t base = kBases[(w >> 12) & 3];
    const int32_t duration = value * base;
    t.Kind = kind;
    t.Rest = duration;
    t.Base = base;
    t.EndTime = static_cast<int32_t>(static_cast<uint32_t>(now) + static_cast<uint32_t>(duration));
    t.Running = 1;
    if (clearReset) t.Reset = 0;
}

template <TStart S>
inline void StartBody(TTimerRec& t, uint8_t rlo, uint16_t w) {
    if constexpr (S == TStart::SE || S == TStart::SI) {
        if (rlo) {
            if (!t.Input) Start(t, S == TStart::SE ? kOnDelay : kPulse, w, true);
            t.Input = 1;
        } else {
            t.Running = 0;
            t.Input = 0;
        }
    } else if constexpr (S == TStart::SV) {
        if (rlo && !t.Input) Start(t, kExtPulse, w, true);  // also while it runs: retriggered
        t.Input = rlo;
    } else if constexpr (S == TStart::SA) {
        if (rlo) {
            t.Running = 0;
            t.Input = 1;
            t.Reset = 0;
        } else {
            if (t.Input) Start(t, kOffDelay, w, false);
            t.Input = 0;
        }
    } else {
        if (rlo && !t.Input && !t.Q) {
            Start(t, kRetentive, w, true);
            t.WasRunning = 0;
        }
        t.Input = rlo;
        t.WasRunning = t.Running;
    }
}

template <TStart S, class F>
inline void StartProc() {
    TTimerRec* pt = F::Get();
    if (!pt) return;
    StartBody<S>(*pt, Cpu.RLO, static_cast<uint16_t>(Cpu.Accu1));
    Cpu.FirstCheck = 1;
    Cpu.IP += 1 + F::kCells;
}

// The input memory stays, so that an on-delay held at 1 starts again only after a 0.
void ResetBody(TTimerRec& t, int32_t now) {
    t.EndTime = now;
    t.Rest = 0;
    t.Q = 0;
    t.Running = 0;
    t.WasRunning = 0;
    t.Reset = 1;
}

template <class F>
inline void ResetProc() {
    if (Cpu.RLO) {
        TTimerRec* t = F::Get();
        if (!t) return;
        ResetBody(*t, Now());
    }
    Cpu.FirstCheck = 1;
    Cpu.IP += 1 + F::kCells;
}

// ---- loads --------------------------------------------------------------------------

// The remaining time in units of the base; a timer that never ran (base 0) gives 0.
int32_t TimeValue(TTimerRec& t, int32_t& baseCode) {
    if (t.Reset) t.Rest = 0;
    else if (t.Running) t.Rest = std::max(0, MsUntil(t.EndTime, Now()));
    switch (t.Base) {
    case 10: baseCode = 0x0000; break;
    case 100: baseCode = 0x1000; break;
    case 1000: baseCode = 0x2000; break;
    case 10000: baseCode = 0x3000; break;
    default: baseCode = 0; return 0;
    }
    return t.Rest / t.Base;
}

inline uint32_t S5TimeValue(TTimerRec& t) {
    int32_t code;
    const int32_t v = TimeValue(t, code);
    return static_cast<uint32_t>(IntToBcd(static_cast<uint32_t>(v))) | static_cast<uint32_t>(code);
}

template <class F>
inline void LoadNumber() {
    TTimerRec* t = F::Get();
    if (!t) return;
    int32_t code;
    PushAccu<4>();
    SetAccu1<4>(static_cast<uint32_t>(TimeValue(*t, code)));
    Cpu.IP += 1 + F::kCells;
}

template <class F>
inline void LoadS5Time() {
    TTimerRec* t = F::Get();
    if (!t) return;
    PushAccu<4>();
    SetAccu1<4>(S5TimeValue(*t));
    Cpu.IP += 1 + F::kCells;
}

template <class F>
inline void WatchValue() {
    TTimerRec* t = F::Get();
    if (!t) return;
    Cpu.WatchValue = S5TimeValue(*t);
    Cpu.IP += 1 + F::kCells;
}

template <class F>
constexpr uint8_t CellsOf() { return 1 + F::kCells; }

}  // namespace

// ---- the timer statements of a fused sequence -----------------------------------------

uint8_t korvex::cpu::TimerQNow(TTimerRec& t) {
    UpdateTimer(t, Now());
    return t.Q;
}

void korvex::cpu::TimerStartOf(TTimerRec& t, TTimerStart start, uint8_t rlo, uint16_t w) {
    switch (start) {
    case TStart::SE: StartBody<TStart::SE>(t, rlo, w); break;
    case TStart::SA: StartBody<TStart::SA>(t, rlo, w); break;
    case TStart::SI: StartBody<TStart::SI>(t, rlo, w); break;
    case TStart::SV: StartBody<TStart::SV>(t, rlo, w); break;
    case TStart::SS: StartBody<TStart::SS>(t, rlo, w); break;
    }
}

void korvex::cpu::TimerResetOf(TTimerRec& t) { ResetBody(t, Now()); }

// ---- the procedures -----------------------------------------------------------------

#define KORVEX_DEFINE_TIMER_CHECK(name, op, f_) \
    void name##f_() { Check<TCheckOp::op, Form_##f_>(); }
#define KORVEX_DEFINE_TIMER_START(name, op, f_) \
    void name##f_() { StartProc<TStart::op, Form_##f_>(); }
#define KORVEX_DEFINE_TIMER_ROW(f_, l_) \
    KORVEX_CHECK_OPS(KORVEX_DEFINE_TIMER_CHECK, f_) KORVEX_TIMER_STARTS(KORVEX_DEFINE_TIMER_START, f_) \
    void R___##f_() { ResetProc<Form_##f_>(); } \
    void LT_##l_() { LoadNumber<Form_##f_>(); } \
    void LCT##l_() { LoadS5Time<Form_##f_>(); } \
    void Te_##l_() { WatchValue<Form_##f_>(); }
#define KORVEX_DEFINE_TIMER_NEG(f_) \
    void eN__##f_() { Check<TCheckOp::eN, Form_##f_>(); }

KORVEX_TIMER_FORMS(KORVEX_DEFINE_TIMER_ROW)
KORVEX_TIMER_NEG_FORMS(KORVEX_DEFINE_TIMER_NEG)

// ---- name table ---------------------------------------------------------------------

namespace {

#define KORVEX_ENTRY_TIMER_OP(name, op, f_) {#name #f_, &name##f_, CellsOf<Form_##f_>(), TProcRole::Plain},
#define KORVEX_ENTRY_TIMER_ROW(f_, l_) \
    KORVEX_CHECK_OPS(KORVEX_ENTRY_TIMER_OP, f_) KORVEX_TIMER_STARTS(KORVEX_ENTRY_TIMER_OP, f_) \
    {"R___" #f_, &R___##f_, CellsOf<Form_##f_>(), TProcRole::Plain}, \
    {"LT_" #l_, &LT_##l_, CellsOf<Form_##f_>(), TProcRole::Plain}, \
    {"LCT" #l_, &LCT##l_, CellsOf<Form_##f_>(), TProcRole::Plain}, \
    {"Te_" #l_, &Te_##l_, CellsOf<Form_##f_>(), TProcRole::Plain},
#define KORVEX_ENTRY_TIMER_NEG(f_) {nullptr, &eN__##f_, CellsOf<Form_##f_>(), TProcRole::Plain},

const TProcEntry kTimerProcs[] = {
    KORVEX_TIMER_FORMS(KORVEX_ENTRY_TIMER_ROW)
    KORVEX_TIMER_NEG_FORMS(KORVEX_ENTRY_TIMER_NEG)
};

}  // namespace

std::span<const TProcEntry> korvex::cpu::TimerProcTable() { return kTimerProcs; }
