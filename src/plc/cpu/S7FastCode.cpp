// The free-running view of the code array: fused sequences and breakpoint traps.

#include "plc/cpu/S7FastCode.h"

#include <iterator>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "plc/cpu/S7ArithBodies.h"
#include "plc/cpu/S7BreakU.h"
#include "plc/cpu/S7CheckSupport.h"
#include "plc/cpu/S7CpuU.h"
#include "plc/cpu/S7JumpBodies.h"
#include "plc/cpu/S7LoadSupport.h"
#include "plc/cpu/S7MemU.h"
#include "plc/cpu/S7ProcTable.h"
#include "plc/cpu/S7ProcsAccu.h"
#include "plc/cpu/S7ProcsAddr.h"
#include "plc/cpu/S7ProcsArith.h"
#include "plc/cpu/S7ProcsBit.h"
#include "plc/cpu/S7ProcsCall.h"
#include "plc/cpu/S7ProcsCompare.h"
#include "plc/cpu/S7ProcsCondLoad.h"
#include "plc/cpu/S7ProcsConvert.h"
#include "plc/cpu/S7ProcsCounter.h"
#include "plc/cpu/S7ProcsJump.h"
#include "plc/cpu/S7ProcsLoad.h"
#include "plc/cpu/S7ProcsShift.h"
#include "plc/cpu/S7ProcsTimer.h"
#include "plc/cpu/S7ProcsWatch.h"

using namespace korvex::cpu;

alignas(64) TS7Step S7FastCode[kCodeCells];

namespace {

// ---- what a sequence does -------------------------------------------------------------

// The areas of the A forms, and the kinds of each (one per area, so that a handler knows
// its area's registers without a look-up).
#define KORVEX_FUSE_AREAS(X, M) X(M, DB) X(M, DI) X(M, L) X(M, Call)
#define KORVEX_AREA_KINDS(M, a)                                                               \
    M(ACheck_##a) M(AAssign_##a) M(ASet_##a) M(AReset_##a) M(AEdgeP_##a) M(AEdgeN_##a)        \
    M(ALoad1_##a) M(ALoad2_##a) M(ALoad4_##a) M(ALoad8_##a)                                   \
    M(ATrans1_##a) M(ATrans2_##a) M(ATrans4_##a) M(ATrans8_##a)

// A run of 2 to 7 checks U, UN, O, ON of fixed bits (LogicN), or such a run and the
// assignment behind it (LogicAssignN; LogicAssignEndN where the sequence ends behind the
// assignment): one item in front of the checks' own items decides the RLO of the whole run
// at once (see LogicRun).
#define KORVEX_LOGIC_N(M, n) M(Logic##n) M(LogicAssign##n) M(LogicAssignEnd##n)
#define KORVEX_LOGIC_RUNS(M)                                                                  \
    KORVEX_LOGIC_N(M, 2) KORVEX_LOGIC_N(M, 3) KORVEX_LOGIC_N(M, 4) KORVEX_LOGIC_N(M, 5)        \
    KORVEX_LOGIC_N(M, 6) KORVEX_LOGIC_N(M, 7)

// Memory-indirect accesses: the pointer statement before them (IndAddr, from a fixed double
// word or one in the open DB, the instance DB or the local data) writes the indirect bit
// address in place, the access reads it in the process image (PI: E, A or M, whose record
// the item holds), the open DB or the instance DB.
#define KORVEX_IND_AREAS(X, M) X(M, PI) X(M, DB) X(M, DI)
#define KORVEX_IND_KINDS(M, a)                                                                \
    M(XCheck_##a) M(XAssign_##a) M(XSet_##a) M(XReset_##a)                                    \
    M(XLoad1_##a) M(XLoad2_##a) M(XLoad4_##a) M(XLoad8_##a)                                   \
    M(XTrans1_##a) M(XTrans2_##a) M(XTrans4_##a) M(XTrans8_##a)

// The kinds of statements a sequence runs itself. "A" forms address a bit or value below
// the top of an area (the open DB, the instance DB, the local data, the call area), "R"
// forms the register-indirect address that a RegAddr statement before them formed.
#define KORVEX_FUSE_KINDS(M)                                                                  \
    M(Check) M(Assign) M(Set) M(Reset) M(EdgeP) M(EdgeN) M(Marker) M(LoadK)                   \
    M(Load1) M(Load2) M(Load4) M(Load8) M(Trans1) M(Trans2) M(Trans4) M(Trans8)               \
    KORVEX_FUSE_AREAS(KORVEX_AREA_KINDS, M)                                                   \
    M(RegAddr_E) M(RegAddr_A) M(RegAddr_M) M(RegAddr_DB) M(RegAddr_DI) M(RegAddr_L)           \
    M(RCheck) M(RAssign) M(RSet) M(RReset)                                                    \
    M(RLoad1) M(RLoad2) M(RLoad4) M(RLoad8) M(RTrans1) M(RTrans2) M(RTrans4) M(RTrans8)       \
    M(IndAddr_P) M(IndAddr_DB) M(IndAddr_DI) M(IndAddr_L)                                     \
    KORVEX_IND_AREAS(KORVEX_IND_KINDS, M)                                                     \
    M(OpenAnd) M(OpenOr) M(CloseU) M(CloseUN) M(CloseO) M(CloseON) M(CloseX) M(CloseXN)       \
    M(OpenDB) M(OpenDI) M(OpenCall) M(SwapDB) M(SaveAccus) M(RestoreAccus) M(Loop)            \
    M(Dump)  /* a watch dump: passes while the watch is off, else the sequence ends */       \
    KORVEX_LOGIC_RUNS(M)                                                                      \
    M(TimerCheck) M(TimerStart) M(TimerReset)  /* the direct form of a timer */              \
    M(CounterCheck) M(CounterOp)               /* and of a counter */                        \
    M(CallBlock)  /* CALL of an FB or FC while the CPU runs free, on in the callee */         \
    M(BlockEnd)   /* its block end, on behind the call */                                     \
    M(Call)  /* any other simple statement: its own procedure is called */                   \
    M(Go)    /* a block call, block end or computed jump: called, then on where it went */   \
    M(End)   /* the position after the sequence */

// The accumulator operations a sequence runs in place: procedure, what it does on the
// accumulators a1 and a2 (v: the statement's constant cell). Each reads and writes only
// the low 32 bits of the accumulators, which the sequence keeps apart from the high ones
// (the LREAL operations below take the whole accumulators).
#define KORVEX_FUSED_ARITH(M)                                                                              \
    M(pI_pr, (IntArith<IOp::Add, int16_t>(a1, a2))) M(mI_pr, (IntArith<IOp::Sub, int16_t>(a1, a2)))        \
    M(xI_pr, (IntArith<IOp::Mul, int16_t>(a1, a2))) M(pD_pr, (IntArith<IOp::Add, int32_t>(a1, a2)))        \
    M(mD_pr, (IntArith<IOp::Sub, int32_t>(a1, a2))) M(xD_pr, (IntArith<IOp::Mul, int32_t>(a1, a2)))        \
    M(pR_pr, (RealArith<TRealOp::Add, float>(a1, a2))) M(mR_pr, (RealArith<TRealOp::Sub, float>(a1, a2)))  \
    M(xR_pr, (RealArith<TRealOp::Mul, float>(a1, a2))) M(dR_pr, (RealArith<TRealOp::Div, float>(a1, a2)))  \
    M(UW___pr, (WordLogic<LOp::And, 16>(a1, LoDWord(a2)))) M(OW___pr, (WordLogic<LOp::Or, 16>(a1, LoDWord(a2)))) \
    M(XOW__pr, (WordLogic<LOp::Xor, 16>(a1, LoDWord(a2)))) M(UD___pr, (WordLogic<LOp::And, 32>(a1, LoDWord(a2)))) \
    M(OD___pr, (WordLogic<LOp::Or, 32>(a1, LoDWord(a2)))) M(XOD__pr, (WordLogic<LOp::Xor, 32>(a1, LoDWord(a2)))) \
    M(UWK__pr, (WordLogic<LOp::And, 16>(a1, v))) M(OWK__pr, (WordLogic<LOp::Or, 16>(a1, v)))               \
    M(XOWK_pr, (WordLogic<LOp::Xor, 16>(a1, v))) M(UDK__pr, (WordLogic<LOp::And, 32>(a1, v)))              \
    M(ODK__pr, (WordLogic<LOp::Or, 32>(a1, v))) M(XODK_pr, (WordLogic<LOp::Xor, 32>(a1, v)))               \
    M(ITD__pr, (IntToDInt(a1))) M(DTR__pr, (DIntToReal(a1))) M(TAK_pr, (SwapAccus(a1, a2)))                \
    M(INC_pr, (IncByte(a1, v))) M(DEC_pr, (DecByte(a1, v))) M(p__pr, (AddConstant(a1, v)))
// The LREAL operations, on the whole accumulators (ACCU2 stays).
#define KORVEX_FUSED_ARITH64(M)                                                                            \
    M(pLR_pr, (RealArith<TRealOp::Add, double>(a1, a2))) M(mLR_pr, (RealArith<TRealOp::Sub, double>(a1, a2))) \
    M(xLR_pr, (RealArith<TRealOp::Mul, double>(a1, a2))) M(dLR_pr, (RealArith<TRealOp::Div, double>(a1, a2)))
// The comparisons that start a new logic string (first check 0).
#define KORVEX_FUSED_COMPARE(M) \
    KORVEX_COMPARE_TYPE(M, I, int16_t) KORVEX_COMPARE_TYPE(M, D, int32_t) KORVEX_COMPARE_TYPE(M, R, float)

enum class TFuseKind : uint8_t {
#define KORVEX_KIND_ENUM(name) name,
#define KORVEX_JUMP_ENUM(name, cond) name##_run,
#define KORVEX_ACCU_ENUM(name, ...) name##_run,
    KORVEX_FUSE_KINDS(KORVEX_KIND_ENUM)
    KORVEX_JUMP_PROCS(KORVEX_JUMP_ENUM)
    KORVEX_FUSED_ARITH(KORVEX_ACCU_ENUM)
    KORVEX_FUSED_ARITH64(KORVEX_ACCU_ENUM)
    KORVEX_FUSED_COMPARE(KORVEX_ACCU_ENUM)
#undef KORVEX_KIND_ENUM
#undef KORVEX_JUMP_ENUM
#undef KORVEX_ACCU_ENUM
    Count
};
static_assert(static_cast<unsigned>(TFuseKind::Count) <= 256);

struct TFuseItem {
    union {
        uint8_t* Ptr;    // the operand's host address; OpenDB, OpenDI, OpenCall: the DB's record
        uint32_t Value;  // Marker: location code; LoadK, word logic: the constant; jumps: the
                         // target cell; A forms: displacement (bits: byte); RegAddr: offset;
                         // End: the next sequence's marker (see kEndOn)
        uint64_t Masks;  // logic runs: byte k + 1 the bit mask of check k (byte 0 is 0)
    };
    int32_t Pos;          // the statement's cell (End: the position after the sequence)
    TFuseKind Kind;
    uint8_t Mask;         // bit mask of the bit forms; End: kEndOn, kEndMarker
    // Checks: bit 2 + rlo * 4 + first check * 2 + value holds the RLO after the check.
    // RegAddr: bit 0 AR1 (else AR2), bit 1 a bit access follows. Jumps: see kFarTarget.
    // Logic runs: see LogicRun.
    uint16_t Aux;
};
static_assert(sizeof(TFuseItem) == 16);

alignas(64) TFuseItem S7FuseItems[kCodeCells];

// An End item's Mask: kEndOn while the next sequence follows its items and runs fused (no
// breakpoint: the thread that sets breakpoints keeps it, see SyncFollow); kEndMarker when
// that sequence starts with its network's marker, whose location code End's Value holds.
// The run goes straight on from End without looking at the next sequence's procedure.
constexpr uint8_t kEndOn = 1, kEndMarker = 2;

// Statements after which the run goes on elsewhere (in the callee, behind the call).
constexpr bool IsCallOrEnd(TFuseKind k) {
    return k == TFuseKind::Go || k == TFuseKind::CallBlock || k == TFuseKind::BlockEnd;
}

// A jump's Aux: its target's first item relative to its own, or this when too far.
constexpr int16_t kFarTarget = INT16_MIN;

constexpr bool IsJump(TFuseKind k) {
    switch (k) {
#define KORVEX_JUMP_CASE(name, cond) case TFuseKind::name##_run:
    KORVEX_JUMP_PROCS(KORVEX_JUMP_CASE)
#undef KORVEX_JUMP_CASE
    case TFuseKind::Loop: return true;
    default: return false;
    }
}

// Start of the sequence that covers each cell (0: none; blocks never lie in cells 0..99).
// Only the thread that stores code and breakpoints reads and writes it.
int32_t gOwner[kCodeCells];
// First item of the sequence that starts at a cell (written before the block is published).
int32_t gSeqItem[kCodeCells];
std::atomic<bool> gFusion{true};

inline void StoreFast(int32_t i, TS7Step p) {
    std::atomic_ref<TS7Step>(S7FastCode[i]).store(p, std::memory_order_release);
}
inline TS7Step LoadFast(int32_t i) { return std::atomic_ref<TS7Step>(S7FastCode[i]).load(std::memory_order_relaxed); }
inline TS7Step CodeProc(int32_t i) { return std::atomic_ref<TS7Step>(S7Code[i].proc).load(std::memory_order_relaxed); }
inline bool HasBreak(int32_t i) { return S7BreakTable[i].load(std::memory_order_relaxed) != nullptr; }
inline std::atomic_ref<uint8_t> EndFlags(const TFuseItem& end) {
    return std::atomic_ref<uint8_t>(const_cast<uint8_t&>(end.Mask));
}

template <TCheckOp Op>
constexpr uint8_t TruthOf() {
    uint8_t t = 0;
    for (unsigned idx = 0; idx < 8; ++idx) {
        const uint8_t rlo = (idx >> 2) & 1, f = (idx >> 1) & 1, v = idx & 1;
        t = static_cast<uint8_t>(t | (CheckResult<Op>(rlo, f, v) << idx));
    }
    return t;
}


// How the builder fills an item from the statement's cells.
enum class TFill : uint8_t {
    None,      // nothing
    Bit,       // host address and mask
    Address,   // host address
    Constant,  // the value of cell 1
    Marker,    // location code
    Disp,      // a value's displacement below its area's top (cell 1): its lowest byte
    LocalDisp, // the same in the local data, where it may reach above the top
    NegDisp,   // the parameter offset above the local top (cell 1, signed)
    BitOff,    // bit offset below the area's top (cell 1, unsigned)
    BitOffL,   // the same with a signed 16-bit byte (the local data)
    RegAddr,   // the offset of a register-indirect address
    Jump,      // a jump's target
    Record,    // a DB's record (never null)
    Image,     // the record of the process image E, A or M (Width: 0, 1, 2)
};

struct TForm {
    TFuseKind Kind;
    TFill Fill;
    uint16_t Aux;
    uint8_t Width;  // Disp: the value's bytes
};

// The statements a sequence runs itself, and the simple statements it calls.
struct TFusible {
    std::unordered_map<TS7Step, TForm> Inline;
    std::unordered_set<TS7Step> Callable;

    void Add(TS7Step p, TFuseKind k, TFill f, uint16_t aux = 0, uint8_t width = 1) { Inline[p] = {k, f, aux, width}; }

    TFusible() {
        using K = TFuseKind;
        using F = TFill;
        // Bit logic at a fixed address, in an area and through AR.
#define KORVEX_CHECK_FORMS(proc, op)                                                            \
        Add(&proc##pr, K::Check, F::Bit, TruthOf<TCheckOp::op>() << 2);                         \
        Add(&proc##dr, K::ACheck_DB, F::BitOff, TruthOf<TCheckOp::op>() << 2);                 \
        Add(&proc##ir, K::ACheck_DI, F::BitOff, TruthOf<TCheckOp::op>() << 2);                 \
        Add(&proc##lr, K::ACheck_L, F::BitOffL, TruthOf<TCheckOp::op>() << 2);                 \
        Add(&proc##ar, K::RCheck, F::None, TruthOf<TCheckOp::op>() << 2);
        KORVEX_CHECK_FORMS(e___, e) KORVEX_CHECK_FORMS(U___, U) KORVEX_CHECK_FORMS(UN__, UN)
        KORVEX_CHECK_FORMS(O___, O) KORVEX_CHECK_FORMS(ON__, ON) KORVEX_CHECK_FORMS(X___, X)
        KORVEX_CHECK_FORMS(XN__, XN)
#undef KORVEX_CHECK_FORMS
        Add(&eN__pr, K::Check, F::Bit, TruthOf<TCheckOp::eN>() << 2);
        Add(&eN__dr, K::ACheck_DB, F::BitOff, TruthOf<TCheckOp::eN>() << 2);
        Add(&eN__ir, K::ACheck_DI, F::BitOff, TruthOf<TCheckOp::eN>() << 2);
        Add(&eN__lr, K::ACheck_L, F::BitOffL, TruthOf<TCheckOp::eN>() << 2);
        Add(&e___cr, K::ACheck_Call, F::BitOff, TruthOf<TCheckOp::e>() << 2);
#define KORVEX_WRITE_FORMS(proc, kind)                                           \
        Add(&proc##pr, K::kind, F::Bit);                                         \
        Add(&proc##dr, K::A##kind##_DB, F::BitOff);                              \
        Add(&proc##ir, K::A##kind##_DI, F::BitOff);                              \
        Add(&proc##lr, K::A##kind##_L, F::BitOffL);
        KORVEX_WRITE_FORMS(gl__, Assign) KORVEX_WRITE_FORMS(S___, Set) KORVEX_WRITE_FORMS(R___, Reset)
        KORVEX_WRITE_FORMS(FP__, EdgeP) KORVEX_WRITE_FORMS(FN__, EdgeN)
#undef KORVEX_WRITE_FORMS
        Add(&gl__cr, K::AAssign_Call, F::BitOff);
        Add(&FP__cr, K::AEdgeP_Call, F::BitOff);
        Add(&FN__cr, K::AEdgeN_Call, F::BitOff);
        Add(&gl__ar, K::RAssign, F::None);
        // Timers of the direct form: checks, starts and the reset.
#define KORVEX_TIMER_CHECK_FORM(name, op, f_) Add(&name##f_, K::TimerCheck, F::Address, TruthOf<TCheckOp::op>() << 2);
        KORVEX_CHECK_OPS(KORVEX_TIMER_CHECK_FORM, tr)
#undef KORVEX_TIMER_CHECK_FORM
        Add(&eN__tr, K::TimerCheck, F::Address, TruthOf<TCheckOp::eN>() << 2);
#define KORVEX_TIMER_START_FORM(name, op, f_) \
        Add(&name##f_, K::TimerStart, F::Address, static_cast<uint16_t>(TTimerStart::op));
        KORVEX_TIMER_STARTS(KORVEX_TIMER_START_FORM, tr)
#undef KORVEX_TIMER_START_FORM
        Add(&R___tr, K::TimerReset, F::Address);
        // Counters of the direct form: checks, ZV, ZR, S and R.
#define KORVEX_COUNTER_CHECK_FORM(name, op, f_) Add(&name##f_, K::CounterCheck, F::Address, TruthOf<TCheckOp::op>() << 2);
        KORVEX_CHECK_OPS(KORVEX_COUNTER_CHECK_FORM, zr)
#undef KORVEX_COUNTER_CHECK_FORM
        Add(&eN__zr, K::CounterCheck, F::Address, TruthOf<TCheckOp::eN>() << 2);
        Add(&ZV__zr, K::CounterOp, F::Address, static_cast<uint16_t>(TCounterOp::ZV));
        Add(&ZR__zr, K::CounterOp, F::Address, static_cast<uint16_t>(TCounterOp::ZR));
        Add(&S___zr, K::CounterOp, F::Address, static_cast<uint16_t>(TCounterOp::S));
        Add(&R___zr, K::CounterOp, F::Address, static_cast<uint16_t>(TCounterOp::R));
        Add(&S___ar, K::RSet, F::None);
        Add(&R___ar, K::RReset, F::None);
        // Memory-indirect: the pointer statements and the accesses behind them.
        Add(&LMD_Ar, K::IndAddr_P, F::Address);
        Add(&LDBDAr, K::IndAddr_DB, F::Disp, 0, 4);
        Add(&LDIDAr, K::IndAddr_DI, F::Disp, 0, 4);
        Add(&LLD_Ar, K::IndAddr_L, F::LocalDisp);
#define KORVEX_IND_CHECK_FORMS(name, op, f_)                                                   \
        Add(&name##ex, K::XCheck_PI, F::Image, TruthOf<TCheckOp::op>() << 2, 0);               \
        Add(&name##ax, K::XCheck_PI, F::Image, TruthOf<TCheckOp::op>() << 2, 1);               \
        Add(&name##mx, K::XCheck_PI, F::Image, TruthOf<TCheckOp::op>() << 2, 2);               \
        Add(&name##dx, K::XCheck_DB, F::None, TruthOf<TCheckOp::op>() << 2);                   \
        Add(&name##ix, K::XCheck_DI, F::None, TruthOf<TCheckOp::op>() << 2);
        KORVEX_CHECK_OPS(KORVEX_IND_CHECK_FORMS, x)
#undef KORVEX_IND_CHECK_FORMS
#define KORVEX_IND_WRITE_FORMS(proc, kind)                                                     \
        Add(&proc##ex, K::X##kind##_PI, F::Image, 0, 0);                                       \
        Add(&proc##ax, K::X##kind##_PI, F::Image, 0, 1);                                       \
        Add(&proc##mx, K::X##kind##_PI, F::Image, 0, 2);                                       \
        Add(&proc##dx, K::X##kind##_DB, F::None);                                              \
        Add(&proc##ix, K::X##kind##_DI, F::None);
        KORVEX_IND_WRITE_FORMS(gl__, Assign) KORVEX_IND_WRITE_FORMS(S___, Set) KORVEX_IND_WRITE_FORMS(R___, Reset)
#undef KORVEX_IND_WRITE_FORMS
#define KORVEX_IND_LT_FORMS(w, n)                                                              \
        Add(&L##w##Expr, K::XLoad##n##_PI, F::Image, 0, 0);                                    \
        Add(&L##w##Axpr, K::XLoad##n##_PI, F::Image, 0, 1);                                    \
        Add(&L##w##Mxpr, K::XLoad##n##_PI, F::Image, 0, 2);                                    \
        Add(&L##w##Dxpr, K::XLoad##n##_DB, F::None);                                           \
        Add(&L##w##Ixpr, K::XLoad##n##_DI, F::None);                                           \
        Add(&T##w##Expr, K::XTrans##n##_PI, F::Image, 0, 0);                                   \
        Add(&T##w##Axpr, K::XTrans##n##_PI, F::Image, 0, 1);                                   \
        Add(&T##w##Mxpr, K::XTrans##n##_PI, F::Image, 0, 2);                                   \
        Add(&T##w##Dxpr, K::XTrans##n##_DB, F::None);                                          \
        Add(&T##w##Ixpr, K::XTrans##n##_DI, F::None);
        KORVEX_IND_LT_FORMS(B, 1) KORVEX_IND_LT_FORMS(W, 2) KORVEX_IND_LT_FORMS(D, 4) KORVEX_IND_LT_FORMS(O, 8)
#undef KORVEX_IND_LT_FORMS
        // Brackets.
        Add(&Uk__pr, K::OpenAnd, F::None);
        for (TS7Step p : {&Ok__pr, &ONk_pr, &Xk__pr, &XNk_pr}) Add(p, K::OpenOr, F::None);
        Add(&kU__pr, K::CloseU, F::None);
        Add(&kUN_pr, K::CloseUN, F::None);
        Add(&kO__pr, K::CloseO, F::None);
        Add(&kON_pr, K::CloseON, F::None);
        Add(&kX__pr, K::CloseX, F::None);
        Add(&kXN_pr, K::CloseXN, F::None);
        // Loads and transfers.
#define KORVEX_LT_FORMS(w, n)                                                    \
        Add(&L##w##Ppr, K::Load##n, F::Address);                                 \
        Add(&T##w##Ppr, K::Trans##n, F::Address);                                \
        Add(&L##w##Dpr, K::ALoad##n##_DB, F::Disp, 0, n);                        \
        Add(&L##w##Ipr, K::ALoad##n##_DI, F::Disp, 0, n);                        \
        Add(&L##w##Lpr, K::ALoad##n##_L, F::LocalDisp);                          \
        Add(&L##w##Cpr, K::ALoad##n##_Call, F::Disp, 0, n);                      \
        Add(&T##w##Dpr, K::ATrans##n##_DB, F::Disp, 0, n);                       \
        Add(&T##w##Ipr, K::ATrans##n##_DI, F::Disp, 0, n);                       \
        Add(&T##w##Lpr, K::ATrans##n##_L, F::LocalDisp);                         \
        Add(&T##w##Cpr, K::ATrans##n##_Call, F::Disp, 0, n);                     \
        Add(&T##w##Fpr, K::ATrans##n##_L, F::NegDisp);                           \
        Add(&L##w##_ar, K::RLoad##n, F::None);                                   \
        Add(&T##w##_ar, K::RTrans##n, F::None);
        KORVEX_LT_FORMS(B, 1) KORVEX_LT_FORMS(W, 2) KORVEX_LT_FORMS(D, 4) KORVEX_LT_FORMS(O, 8)
#undef KORVEX_LT_FORMS
        Add(&LK_pr, K::LoadK, F::Constant);
        // Register-indirect addresses within an area (the previous local data are called).
        const K regAddr[] = {K::RegAddr_E, K::RegAddr_A, K::RegAddr_M, K::RegAddr_DB, K::RegAddr_DI, K::RegAddr_L};
#define KORVEX_REG_ADDR(r_, s_, a_)                                                               \
        if (#a_[0] != 'V')                                                                        \
            Add(&AR##r_##exp##s_, regAddr[static_cast<int>(AreaOfLetter(#a_[0]))], F::RegAddr,     \
                static_cast<uint16_t>((r_ == 1 ? 1 : 0) | (#s_[1] == 'X' ? 2 : 0)));
#define KORVEX_REG_ADDR_ROW(r_) KORVEX_ADDR_REG_AREAS(KORVEX_REG_ADDR, r_)
        KORVEX_ADDR_REGS(KORVEX_REG_ADDR_ROW)
#undef KORVEX_REG_ADDR_ROW
#undef KORVEX_REG_ADDR
        // Data blocks, and the accumulators around the parameters of a call.
        Add(&AufDB_pr, K::OpenDB, F::Record);
        Add(&AufDI_pr, K::OpenDI, F::Record);
        Add(&AufCB_pr, K::OpenCall, F::Record);
        Add(&TDB_pr, K::SwapDB, F::None);
        Add(&SaveAc_pr, K::SaveAccus, F::None);
        Add(&RecaAc_pr, K::RestoreAccus, F::None);
        Add(&SetNetzNrPr, K::Marker, F::Marker);
        // Jumps inside the block.
#define KORVEX_JUMP_FORM(name, cond) Add(&name, K::name##_run, F::Jump);
        KORVEX_JUMP_PROCS(KORVEX_JUMP_FORM)
#undef KORVEX_JUMP_FORM
        Add(&Loop_pr, K::Loop, F::Jump);
        // Calls, block ends and the jump list: called, and on where they went.
        for (TS7Step p : {&UC__FB_pr, &UC__FC_pr, &CC__FB_pr, &CC__FC_pr, &UC__Fx_ar, &CC__Fx_ar, &BEBpr, &SPL__pr})
            Add(p, K::Go, F::None);
        // The plain calls and block ends in place (else as Go).
        Add(&CallFB_pr, K::CallBlock, F::Address, 1);
        Add(&CallFC_pr, K::CallBlock, F::Address, 0);
        Add(&BE_pr, K::BlockEnd, F::None);
#define KORVEX_ACCU_FORM(name, ...) Add(&name, K::name##_run, F::Constant);
        KORVEX_FUSED_ARITH(KORVEX_ACCU_FORM)
        KORVEX_FUSED_ARITH64(KORVEX_ACCU_FORM)
        KORVEX_FUSED_COMPARE(KORVEX_ACCU_FORM)
#undef KORVEX_ACCU_FORM
        // Families whose plain procedures neither jump nor call: a call item checks the
        // position they leave all the same and ends the sequence on anything unexpected.
        // The watch activations stay called: the breakpoint installation exchanges them
        // in the code array while the CPU runs.
        for (auto table : {BitProcTable(), LoadProcTable(), ArithProcTable(), CompareProcTable(), ShiftProcTable(),
                           AccuProcTable(), ConvertProcTable(), AddrProcTable(), CondLoadProcTable(),
                           TimerProcTable(), CounterProcTable()})
            for (const TProcEntry& e : table)
                if (e.Role == TProcRole::Plain && e.Cells >= 1) Callable.insert(e.Proc);
        for (TS7Step p : {&AktivateWatch, &AktivateWatchPermanent, &AufBDBpr, &AufCDBpr, &AUFDBxpr, &AUFDIxpr,
                          &AufLokalCB_pr, &AufSTCB_pr, &AufSimDI_pr})
            Callable.insert(p);
    }
};

const TFusible& Fusible() {
    static const TFusible f;
    return f;
}

// Fills item from the statement at pos (cells [pos, pos + cells) of the block that ends
// at end); false when the statement is to be called instead.
bool FillItem(TFuseItem& item, const TForm& form, int32_t pos, int32_t cells, int32_t start, int32_t end) {
    const TS7Cell& c1 = S7Code[pos + 1];
    switch (form.Fill) {
    case TFill::None: break;
    case TFill::Bit:
        item.Ptr = static_cast<uint8_t*>(c1.p);
        item.Mask = static_cast<uint8_t>(S7Code[pos + 2].i);
        break;
    case TFill::Address: item.Ptr = static_cast<uint8_t*>(c1.p); break;
    case TFill::Constant:
        if (cells >= 2) item.Value = static_cast<uint32_t>(c1.i);
        break;
    case TFill::Marker: item.Value = static_cast<uint32_t>(c1.i); break;
    case TFill::Disp:
    case TFill::LocalDisp:
    case TFill::NegDisp: {
        const int64_t d = form.Fill == TFill::NegDisp ? -static_cast<int64_t>(c1.i) : static_cast<int64_t>(c1.i);
        if (d < INT32_MIN || d > INT32_MAX) return false;
        // Below the top of the DB, the instance and the call area only (their top is their
        // highest byte): a value that would reach above it is the statement's to report.
        if (form.Fill == TFill::Disp && d < form.Width - 1) return false;
        item.Value = static_cast<uint32_t>(static_cast<int32_t>(d));
        break;
    }
    case TFill::BitOff:
    case TFill::BitOffL: {
        const uint32_t off = static_cast<uint32_t>(c1.i);
        const int32_t byte = form.Fill == TFill::BitOffL ? static_cast<int16_t>(off >> 3) : static_cast<int32_t>(off >> 3);
        item.Value = static_cast<uint32_t>(byte);
        item.Mask = static_cast<uint8_t>(1u << (off & 7));
        break;
    }
    case TFill::RegAddr: item.Value = static_cast<uint32_t>(c1.i); break;
    case TFill::Jump: {
        // Only a target inside the block: the sequences of other cells belong to others.
        const int64_t to = pos + static_cast<int64_t>(static_cast<int32_t>(c1.i));
        if (to < start + 2 || to >= end) return false;
        item.Value = static_cast<uint32_t>(to);
        break;
    }
    case TFill::Image: {
        TPlcArea* const images[] = {&Cpu.AreaE, &Cpu.AreaA, &Cpu.AreaM};
        item.Ptr = reinterpret_cast<uint8_t*>(images[form.Width]);
        break;
    }
    case TFill::Record:
        if (!c1.p) return false;
        item.Ptr = static_cast<uint8_t*>(c1.p);
        break;
    }
    return true;
}

// One sequence being collected, and where the block's sequences go: one after the other
// from the block's first item on, so that a run through the networks reads its items in
// order (a sequence never has more items than cells, so they fit).
struct TRun {
    int32_t Start = 0;
    int32_t End = 0;
    std::vector<TFuseItem> Items;
    std::vector<TFuseItem> Scratch;  // the items with their logic runs, kept for the next
};

struct TPacking {
    int32_t Next = 0;      // the next free item
    int32_t LastEnd = -1;  // the end item of the sequence stored last
    int32_t LastEndPos = 0;
};

// The checks a logic run takes: U, UN, O and ON of fixed bits (by their truth tables).
struct TLogicOp {
    bool Ok = false, Inv = false, Or = false;
};
TLogicOp LogicOpOf(const TFuseItem& it) {
    if (it.Kind != TFuseKind::Check) return {};
    const auto is = [&](uint8_t truth) { return it.Aux == static_cast<uint16_t>(truth << 2); };
    if (is(TruthOf<TCheckOp::U>())) return {true, false, false};
    if (is(TruthOf<TCheckOp::UN>())) return {true, true, false};
    if (is(TruthOf<TCheckOp::O>())) return {true, false, true};
    if (is(TruthOf<TCheckOp::ON>())) return {true, true, true};
    return {};
}

constexpr int kLogicMax = 7;

TFuseKind LogicKind(int n, bool assign, bool end) {
    return static_cast<TFuseKind>(static_cast<int>(TFuseKind::Logic2) + 3 * (n - 2) + (assign ? (end ? 2 : 1) : 0));
}

// The items with a logic run item in front of every run of 2 to 7 such checks (LogicRun
// says what it holds), which takes the assignment behind the run when there is one; into out.
void WithLogicRuns(const std::vector<TFuseItem>& items, std::vector<TFuseItem>& out) {
    out.clear();
    for (std::size_t i = 0; i < items.size();) {
        std::size_t j = i;
        while (j < items.size() && j - i < kLogicMax && LogicOpOf(items[j]).Ok) ++j;
        const int n = static_cast<int>(j - i);
        if (n < 2) {
            out.push_back(items[i++]);
            continue;
        }
        TFuseItem head{};
        head.Pos = items[i].Pos;
        // Aux: a check's zero bit turns into its deciding bit (above the run's bits no check
        // decides; bit 0, the RLO met, always does).
        uint32_t aux = ~((1u << (n + 1)) - 1u) & 0xFFFFu, asOne = 0;
        for (int m = 0; m < n; ++m) {
            const TFuseItem& c = items[i + static_cast<std::size_t>(m)];
            const TLogicOp op = LogicOpOf(c);
            head.Masks |= static_cast<uint64_t>(c.Mask) << (8 * (m + 1));
            // U decides (as 0) at a 0, UN at a 1; O decides (as 1) at a 1, ON at a 0: the
            // checks that decide at a 1 have their bit in Aux.
            if (op.Inv != op.Or) aux |= 2u << m;
            if (op.Or) asOne |= 2u << m;
        }
        // Mask's bit 0: the RLO that check 0 meets at a new logic string, the neutral value of
        // its operation (1 for an and, 0 for an or), which gives it its own value.
        const uint8_t neutral = LogicOpOf(items[i]).Or ? 0 : 1;
        head.Aux = static_cast<uint16_t>(aux);
        head.Mask = static_cast<uint8_t>(asOne | neutral);
        const bool assign = j < items.size() && items[j].Kind == TFuseKind::Assign;
        head.Kind = LogicKind(n, assign, assign && j + 1 == items.size());
        out.push_back(head);
        out.insert(out.end(), items.begin() + static_cast<std::ptrdiff_t>(i), items.begin() + static_cast<std::ptrdiff_t>(j));
        i = j;
    }
}

bool HasLogicRun(const std::vector<TFuseItem>& items) {
    for (std::size_t i = 1; i < items.size(); ++i)
        if (LogicOpOf(items[i]).Ok && LogicOpOf(items[i - 1]).Ok) return true;
    return false;
}

void CloseRun(TRun& r, TPacking& pack) {
    // Logic runs need an item more each; a sequence without the room keeps its checks.
    if (HasLogicRun(r.Items)) {
        WithLogicRuns(r.Items, r.Scratch);
        if (static_cast<int32_t>(r.Scratch.size()) + 1 <= r.End - r.Start) r.Items.swap(r.Scratch);
    }
    const int32_t n = static_cast<int32_t>(r.Items.size());
    if (n >= 2 && n + 1 <= r.End - r.Start) {
        const int32_t first = pack.Next;
        for (int32_t k = 0; k < n; ++k) S7FuseItems[first + k] = r.Items[k];
        TFuseItem& end = S7FuseItems[first + n];
        end = TFuseItem{};
        end.Kind = TFuseKind::End;
        end.Pos = r.End;
        gSeqItem[r.Start] = first;
        for (int32_t i = r.Start; i < r.End; ++i) gOwner[i] = r.Start;
        bool brk = false;
        for (int32_t i = r.Start; i < r.End; ++i) brk = brk || HasBreak(i);
        if (!brk) StoreFast(r.Start, &FusedRun_pr);
        // The sequence before ends where this one starts: it may go straight on.
        if (pack.LastEnd >= 0 && pack.LastEndPos == r.Start) {
            TFuseItem& before = S7FuseItems[pack.LastEnd];
            const bool marker = r.Items[0].Kind == TFuseKind::Marker;
            if (marker) before.Value = r.Items[0].Value;
            EndFlags(before).store(static_cast<uint8_t>((brk ? 0 : kEndOn) | (marker ? kEndMarker : 0)),
                                   std::memory_order_relaxed);
        }
        pack.LastEnd = first + n;
        pack.LastEndPos = r.End;
        pack.Next = first + n + 1;
    }
    r.Items.clear();
}

// The sequence at g was turned on or off: the End item of the sequence before, where that
// goes straight on into this one, follows (the item before g's first is that sequence's End
// item where it ends at g).
void SyncFollow(int32_t g) {
    if (g <= 0 || g >= kCodeCells || gOwner[g] != g || gSeqItem[g] <= 0) return;
    TFuseItem& before = S7FuseItems[gSeqItem[g] - 1];
    if (before.Kind != TFuseKind::End || before.Pos != g) return;
    const auto flags = EndFlags(before);
    const uint8_t on = LoadFast(g) == &FusedRun_pr ? kEndOn : 0;
    flags.store(static_cast<uint8_t>((flags.load(std::memory_order_relaxed) & ~kEndOn) | on), std::memory_order_relaxed);
}

bool GroupHasBreak(int32_t g) {
    for (int32_t i = g; i < kCodeCells && gOwner[i] == g; ++i)
        if (HasBreak(i)) return true;
    return false;
}

}  // namespace

void korvex::cpu::SetCodeFusion(bool on) { gFusion.store(on); }
bool korvex::cpu::CodeFusion() { return gFusion.load(); }
TS7Step korvex::cpu::FastProcAt(int32_t i) { return LoadFast(i); }

bool korvex::cpu::RunsInPlace(TS7Step proc) {
    const auto it = Fusible().Inline.find(proc);
    return it != Fusible().Inline.end() && !IsCallOrEnd(it->second.Kind);
}

void korvex::cpu::ForgetFastCode(int32_t start, int32_t len) {
    for (int32_t i = start; i < start + len && i < kCodeCells; ++i) gOwner[i] = 0;
}

void korvex::cpu::BuildFastCode(int32_t start, int32_t len) {
    if (start < 0 || len <= 0 || start + len > kCodeCells) return;
    const int32_t end = start + len;
    for (int32_t i = start; i < end; ++i) {
        gOwner[i] = 0;
        StoreFast(i, HasBreak(i) ? &BreakTrap_pr : CodeProc(i));
    }
    if (len <= 2 || !gFusion.load()) return;
    const TFusible& f = Fusible();
    TRun run;
    TPacking pack;
    pack.Next = start;
    int32_t pos = start + 2;
    while (pos < end) {
        const TS7Step p = CodeProc(pos);
        const TProcEntry* e = FindProc(p);
        // An operand cell where a statement should start (or a statement of its own
        // length): the rest of the block stays unfused.
        if (!e || e->Cells == 0 || pos + e->Cells > end) break;
        TFuseItem item{};
        item.Pos = pos;
        bool fusible = true;
        if (auto it = f.Inline.find(p); it != f.Inline.end()) {
            item.Kind = it->second.Kind;
            item.Aux = it->second.Aux;
            if (!FillItem(item, it->second, pos, e->Cells, start, end)) {
                item = TFuseItem{};
                item.Pos = pos;
                item.Kind = TFuseKind::Call;
            }
        } else if (e->Role == TProcRole::WatchDump) {
            item.Kind = TFuseKind::Dump;
        } else if (f.Callable.count(p)) {
            item.Kind = TFuseKind::Call;
        } else {
            fusible = false;
        }
        // A network marker starts a sequence of its own.
        if (!fusible || item.Kind == TFuseKind::Marker) CloseRun(run, pack);
        if (fusible) {
            if (run.Items.empty()) run.Start = pos;
            // Room for this item and the end item in the cells so far.
            if (static_cast<int32_t>(run.Items.size()) + 2 > pos + e->Cells - run.Start) {
                CloseRun(run, pack);
                run.Start = pos;
            }
            run.Items.push_back(item);
            run.End = pos + e->Cells;
            // Where a call returns (or a block end went on) a sequence must start.
            if (IsCallOrEnd(item.Kind)) CloseRun(run, pack);
        }
        pos += e->Cells;
    }
    CloseRun(run, pack);
    // The jumps find their target's first item from their own, where the target starts a
    // sequence (whether it runs fused is decided when they jump).
    for (int32_t k = start; k < pack.Next; ++k) {
        TFuseItem& j = S7FuseItems[k];
        if (!IsJump(j.Kind)) continue;
        const auto to = static_cast<int32_t>(j.Value);
        const int64_t off = gOwner[to] == to ? static_cast<int64_t>(gSeqItem[to]) - k : 0;
        j.Aux = off > kFarTarget && off <= INT16_MAX ? static_cast<uint16_t>(off) : static_cast<uint16_t>(kFarTarget);
    }
}

void korvex::cpu::FastCodeBreakChanged(int32_t i) {
    if (i <= 0 || i >= kCodeCells) return;
    const int32_t g = gOwner[i];
    if (HasBreak(i)) {
        StoreFast(i, &BreakTrap_pr);
        if (g != 0 && g != i) StoreFast(g, CodeProc(g));
    } else {
        if (LoadFast(i) == &BreakTrap_pr) StoreFast(i, CodeProc(i));
        if (g != 0 && !HasBreak(g)) StoreFast(g, GroupHasBreak(g) ? CodeProc(g) : &FusedRun_pr);
    }
    SyncFollow(g);
}

void korvex::cpu::PatchCodeProc(int32_t i, TS7Step proc) {
    if (i < 0 || i >= kCodeCells) return;
    const TS7Step old = CodeProc(i);
    std::atomic_ref<TS7Step>(S7Code[i].proc).store(proc, std::memory_order_release);
    if (LoadFast(i) == old) StoreFast(i, proc);
}

// ---- the procedures -------------------------------------------------------------------

namespace {
// An area as the A forms of a sequence see it: its top and how far below the top its
// bytes reach (-1 without the area). Kept in the sequence's locals, so that the accesses
// need not read the registers again after every write into PLC memory.
struct TAreaView {
    uintptr_t Top = 0;
    intptr_t Span = -1;
};
inline TAreaView ViewOf(uint8_t* top, uint8_t* low) {
    if (!top || !low) return {};
    return {reinterpret_cast<uintptr_t>(top), static_cast<intptr_t>(top - low)};
}

// Into p the N bytes of an A form whose lowest byte lies d bytes below the area's top;
// false when they are not all inside the area (the checks of DownAddr, for a d the builder
// took: at least N - 1 in the areas whose top is their highest byte, so that a d inside
// the span never gives a null p). The local data are found through LP (the view is not
// used).
template <TArea A, unsigned N>
inline bool AreaValue(uint32_t value, const TAreaView& v, uint8_t*& p) {
    const int64_t d = static_cast<int32_t>(value);
    if constexpr (A == TArea::L) {
        (void)v;
        const uintptr_t lp = reinterpret_cast<uintptr_t>(Cpu.LP);
        const uintptr_t a = lp - static_cast<uintptr_t>(d);
        if (lp == 0 || a - reinterpret_cast<uintptr_t>(S7LocalStack) > kLocalStackSize - N) return false;
        p = reinterpret_cast<uint8_t*>(a);
    } else {
        if (v.Span < d) return false;
        p = reinterpret_cast<uint8_t*>(v.Top - static_cast<uintptr_t>(d));
    }
    return true;
}

// Into p the N bytes of a memory-indirect access at byte b >> 3 of the area in view v (the
// indirect bit address holds 19 bits, so the byte is never negative); false when they are
// not all inside the area.
template <unsigned N>
inline bool IndValue(const TAreaView& v, uint32_t b, uint8_t*& p) {
    const intptr_t n = static_cast<intptr_t>(b >> 3);
    if (n + static_cast<intptr_t>(N - 1) > v.Span) return false;
    p = reinterpret_cast<uint8_t*>(v.Top - static_cast<uintptr_t>(n) - (N - 1));
    return true;
}
// The same in the process image E, A or M whose record an item holds (an image without
// bytes is left to the statement).
template <unsigned N>
inline bool ImageValue(const uint8_t* record, uint32_t b, uint8_t*& p) {
    const auto& a = *reinterpret_cast<const TPlcArea*>(record);
    const uint32_t n = b >> 3;
    if (!a.top || n + N > a.len) return false;
    p = a.top - n - (N - 1);
    return true;
}

// Bit k set when byte k of w is 0 (bits 8 to 15 always).
inline unsigned ZeroBytes(uint64_t w) {
#if defined(__SSE2__)
    const __m128i v = _mm_cvtsi64_si128(static_cast<long long>(w));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())));
#else
    constexpr uint64_t k7 = 0x7F7F7F7F7F7F7F7Full, k80 = 0x8080808080808080ull;
    const uint64_t t = (w | ((w & k7) + k7)) & k80;
    return ~static_cast<unsigned>(((t >> 7) * 0x0102040810204080ull) >> 56) & 0xFFFFu;
#endif
}

// The RLO after the logic run whose item is head, met in the state s (RLO * 4 + first
// check * 2): the RLO is that of the last check in the run that decides it (an and at its
// 0, an or at its 1), else the RLO the run met. All operands are read at once, with no
// dependence from check to check. Bit k + 1 stands for check k, bit 0 for the RLO met:
// Masks' byte k + 1 is check k's bit mask; Aux XORed with the checks' zero bits gives the
// bits that decide (bit 0 always); Mask has the bits that decide as 1 and, in bit 0, the RLO
// met at a new logic string. Inside a logic string (kInString, rarely) the RLO met is the
// RLO.
template <int N, bool kInString>
inline unsigned LogicRun(const TFuseItem* head, unsigned s) {
    uint64_t w = 0;
#pragma GCC unroll 8
    for (int k = 0; k < N; ++k) w |= static_cast<uint64_t>(*head[1 + k].Ptr) << (8 * (k + 1));
    const unsigned decides = ZeroBytes(w & head->Masks) ^ head->Aux;
    unsigned values = head->Mask;
    if constexpr (kInString) values = (values & ~1u) | (s >> 2);
    else (void)s;
    return (values >> (31 - __builtin_clz(decides))) & 1u;
}

// PushAccu and SetAccu1 on accumulators in halves.
template <unsigned N>
inline void PushHalves(uint32_t l1, uint32_t h1, uint32_t& l2, uint32_t& h2) {
    l2 = l1;
    if constexpr (N == 8) h2 = h1;
    else (void)h1, (void)h2;
}
template <unsigned N>
inline void SetHalves(uint32_t& l1, uint32_t& h1, uint64_t v) {
    l1 = static_cast<uint32_t>(v);
    if constexpr (N == 8) h1 = static_cast<uint32_t>(v >> 32);
    else (void)h1;
}
}  // namespace

// Runs the sequence at the current position. The RLO, first check, status bit and the
// accumulators live in locals and go back to the registers before any called statement
// and at the end; a called statement that leaves the position, the state or the program
// end other than a plain statement would ends the sequence there.
// Each handler dispatches the next item itself (computed goto), so that the host predicts
// every handler's successor on its own. The accumulators stay scalar registers (not a
// vector, which the many handlers would spill), and the handlers start aligned.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#if defined(__clang__)
#define KORVEX_FUSED_RUN_TUNING
#else
#define KORVEX_FUSED_RUN_TUNING __attribute__((optimize("no-tree-slp-vectorize", "align-labels=16")))
#endif
KORVEX_FUSED_RUN_TUNING void FusedRun_pr() {
    // s = RLO * 4 + first check * 2: a check is then two dependent operations.
    unsigned s = Cpu.RLO * 4u + Cpu.FirstCheck * 2u;
    uint8_t sta = Cpu.STA;
    // The truth tables know RLO and first check as 0 or 1 only.
    if (s > 6) [[unlikely]] {
        S7Code[Cpu.IP].proc();
        return;
    }
    static constexpr void* kHandlers[] = {
#define KORVEX_KIND_LABEL(name) &&name,
#define KORVEX_JUMP_LABEL(name, cond) &&name##_run,
#define KORVEX_ACCU_LABEL(name, ...) &&name##_run,
        KORVEX_FUSE_KINDS(KORVEX_KIND_LABEL)
        KORVEX_JUMP_PROCS(KORVEX_JUMP_LABEL)
        KORVEX_FUSED_ARITH(KORVEX_ACCU_LABEL)
        KORVEX_FUSED_ARITH64(KORVEX_ACCU_LABEL)
        KORVEX_FUSED_COMPARE(KORVEX_ACCU_LABEL)
#undef KORVEX_KIND_LABEL
#undef KORVEX_JUMP_LABEL
#undef KORVEX_ACCU_LABEL
    };
    static_assert(std::size(kHandlers) == static_cast<size_t>(TFuseKind::Count));
    const uint8_t state = CpuState.load(std::memory_order_relaxed);
    uint8_t dummy = 0;  // the target of an S or R with RLO 0, which writes nothing
    const TFuseItem* it = &S7FuseItems[gSeqItem[Cpu.IP]];
    // The accumulators in halves: a load or transfer of up to four bytes (most of them)
    // touches only the low ones.
    uint32_t l1 = static_cast<uint32_t>(Cpu.Accu1), h1 = static_cast<uint32_t>(Cpu.Accu1 >> 32);
    uint32_t l2 = static_cast<uint32_t>(Cpu.Accu2), h2 = static_cast<uint32_t>(Cpu.Accu2 >> 32);
    int32_t next = 0;  // a jump's target
    uint8_t* p = nullptr;
    // The open DB, the instance DB and the call area (the registers stay what counts).
    TAreaView viewDB = ViewOf(Cpu.DBReg, Cpu.DBLow), viewDI = ViewOf(Cpu.DIReg, Cpu.DILow);
    TAreaView viewCall = ViewOf(Cpu.CallArea, Cpu.CallAreaLow);
    const TAreaView viewL;
#define KORVEX_A1 ((static_cast<uint64_t>(h1) << 32) | l1)
#define KORVEX_A2 ((static_cast<uint64_t>(h2) << 32) | l2)
#define KORVEX_SET_HALVES(l, h, x)                     \
    do {                                               \
        const uint64_t x_ = (x);                       \
        l = static_cast<uint32_t>(x_);                 \
        h = static_cast<uint32_t>(x_ >> 32);           \
    } while (0)
    // An operation on the accumulators a1 and a2 that reads and writes their low halves only
    // (every operation a sequence runs in place is one of 32 bits or less).
#define KORVEX_ON_LOW_HALVES(body)                     \
    do {                                               \
        uint64_t a1 = l1, a2 = l2;                     \
        body;                                          \
        l1 = static_cast<uint32_t>(a1);                \
        l2 = static_cast<uint32_t>(a2);                \
    } while (0)
    // The registers back from the locals, the position at pos (macros rather than lambdas:
    // a closure over the locals keeps them out of the host's registers).
#define KORVEX_FLUSH(pos)                                        \
    do {                                                         \
        Cpu.Accu1 = KORVEX_A1;                                   \
        Cpu.Accu2 = KORVEX_A2;                                   \
        Cpu.RLO = static_cast<uint8_t>(s >> 2);                  \
        Cpu.FirstCheck = static_cast<uint8_t>((s >> 1) & 1);     \
        Cpu.STA = sta;                                           \
        Cpu.IP = (pos);                                          \
    } while (0)
    // After a called statement: the registers it left.
#define KORVEX_RELOAD()                                          \
    do {                                                         \
        KORVEX_SET_HALVES(l1, h1, Cpu.Accu1);                    \
        KORVEX_SET_HALVES(l2, h2, Cpu.Accu2);                    \
        s = Cpu.RLO * 4u + Cpu.FirstCheck * 2u;                  \
        sta = Cpu.STA;                                           \
        viewDB = ViewOf(Cpu.DBReg, Cpu.DBLow);                   \
        viewDI = ViewOf(Cpu.DIReg, Cpu.DILow);                   \
        viewCall = ViewOf(Cpu.CallArea, Cpu.CallAreaLow);        \
    } while (0)
#define KORVEX_RLO static_cast<uint8_t>(s >> 2)
    // The byte of an R bit form; nullptr when it lies outside (the statement reports).
#define KORVEX_REG_BYTE() DownAddr(Cpu.RegIndByte, Cpu.RegIndLow, Cpu.RegIndHigh, 0, 1)
#define KORVEX_DISPATCH goto *kHandlers[static_cast<uint8_t>(it->Kind)]
#define KORVEX_NEXT goto *kHandlers[static_cast<uint8_t>((++it)->Kind)]
    KORVEX_DISPATCH;

    // ---- the end of a sequence (first: it runs as often as the bit logic) ----
    // Straight on into the next network's sequence while that one is on (no breakpoint):
    // a block's sequences follow each other without a jump back, so this ends. Most
    // sequences start with their network's marker: End holds its code, no dispatch for it.
    // The handlers that end a sequence have their own copy of the way on (KORVEX_GO_ON) and
    // share End's way out (which keeps the host's dispatch one jump through the table).
#define KORVEX_WAY_ON()                                                                 \
    const uint8_t flags_ = EndFlags(*it).load(std::memory_order_relaxed);               \
    if (flags_ == (kEndOn | kEndMarker)) {                                              \
        Cpu.LocCode = it->Value;                                                        \
        it += 2;                                                                        \
        KORVEX_DISPATCH;                                                                \
    }                                                                                   \
    if (flags_ & kEndOn) KORVEX_NEXT
#define KORVEX_GO_ON()                                                                  \
    do {                                                                                \
        KORVEX_WAY_ON();                                                                \
        goto End;                                                                       \
    } while (0)
End: {
    KORVEX_WAY_ON();
    KORVEX_FLUSH(it->Pos);
    return;
}

    // ---- bit logic ----
Check: {
    const unsigned v = (*it->Ptr & it->Mask) != 0;
    s = (static_cast<unsigned>(it->Aux) >> (s + v)) & 4u;
    KORVEX_NEXT;
}
    // = of the bit at p: the RLO stays, a new logic string starts. Every handler has its
    // own copy, so that each dispatches its successor itself.
#define KORVEX_WRITE_BIT()                                                              \
    *p = static_cast<uint8_t>(*p ^ ((*p ^ -KORVEX_RLO) & it->Mask));                    \
    s = (s & 4u) | 2u;                                                                  \
    KORVEX_NEXT
    // FP (kRising) or FN of the bit at p.
#define KORVEX_EDGE(kRising)                                                            \
    do {                                                                                \
        const uint8_t r = KORVEX_RLO;                                                   \
        const uint8_t old = *p;                                                         \
        const uint8_t m = (old & it->Mask) != 0;                                        \
        *p = static_cast<uint8_t>(old ^ ((old ^ -r) & it->Mask));                       \
        s = EdgeResult<kRising>(r, m) * 4u;                                             \
        KORVEX_NEXT;                                                                    \
    } while (0)
Assign:
    p = it->Ptr;
    sta = KORVEX_RLO;
    KORVEX_WRITE_BIT();
    // A run and its assignment (and the sequence's end: no dispatch for it).
#define KORVEX_LOGIC_ASSIGN(n, in)                                                      \
    const unsigned r = LogicRun<n, in>(it, s);                                          \
    it += n + 1;                                                                        \
    p = it->Ptr;                                                                        \
    sta = static_cast<uint8_t>(r);                                                      \
    const uint8_t old = *p;                                                             \
    *p = static_cast<uint8_t>(old ^ ((old ^ -r) & it->Mask));                           \
    s = r * 4u + 2u;                                                                    \
    ++it
    // Each handler has a copy for a run inside a logic string, so that the usual one
    // decides without joining it.
#define KORVEX_LOGIC_RUN(n)                                                             \
    Logic##n : if (!(s & 2u)) [[unlikely]] goto LogicIn##n;                             \
    s = LogicRun<n, false>(it, s) << 2;                                                 \
    it += n;                                                                            \
    KORVEX_NEXT;                                                                        \
    LogicIn##n : s = LogicRun<n, true>(it, s) << 2;                                     \
    it += n;                                                                            \
    KORVEX_NEXT;                                                                        \
    LogicAssign##n : if (!(s & 2u)) [[unlikely]] goto LogicAssignIn##n;                 \
    {                                                                                   \
        KORVEX_LOGIC_ASSIGN(n, false);                                                  \
        KORVEX_DISPATCH;                                                                \
    }                                                                                   \
    LogicAssignIn##n : {                                                                \
        KORVEX_LOGIC_ASSIGN(n, true);                                                   \
        KORVEX_DISPATCH;                                                                \
    }                                                                                   \
    LogicAssignEnd##n : if (!(s & 2u)) [[unlikely]] goto LogicAssignEndIn##n;           \
    {                                                                                   \
        KORVEX_LOGIC_ASSIGN(n, false);                                                  \
        KORVEX_GO_ON();                                                                 \
    }                                                                                   \
    LogicAssignEndIn##n : {                                                             \
        KORVEX_LOGIC_ASSIGN(n, true);                                                   \
        KORVEX_GO_ON();                                                                 \
    }
    KORVEX_LOGIC_RUN(2)
    KORVEX_LOGIC_RUN(3)
    KORVEX_LOGIC_RUN(4)
    KORVEX_LOGIC_RUN(5)
    KORVEX_LOGIC_RUN(6)
    KORVEX_LOGIC_RUN(7)
#undef KORVEX_LOGIC_RUN
#undef KORVEX_LOGIC_ASSIGN
Set:
    sta = KORVEX_RLO;
    p = sta ? it->Ptr : &dummy;
    *p = static_cast<uint8_t>(*p | it->Mask);
    s = (s & 4u) | 2u;
    KORVEX_NEXT;
Reset:
    sta = KORVEX_RLO;
    p = sta ? it->Ptr : &dummy;
    *p = static_cast<uint8_t>(*p & ~it->Mask);
    s = (s & 4u) | 2u;
    KORVEX_NEXT;
EdgeP:
    p = it->Ptr;
    KORVEX_EDGE(true);
EdgeN:
    p = it->Ptr;
    KORVEX_EDGE(false);
#define KORVEX_AREA_BIT_FORMS(a)                                                                 \
    ACheck_##a : if (!AreaValue<TArea::a, 1>(it->Value, view##a, p)) goto call;                  \
    s = (static_cast<unsigned>(it->Aux) >> (s + ((*p & it->Mask) != 0))) & 4u;                  \
    KORVEX_NEXT;                                                                                 \
    AAssign_##a : if (!AreaValue<TArea::a, 1>(it->Value, view##a, p)) goto call;                 \
    KORVEX_WRITE_BIT();                                                                          \
    /* S and R in an area touch the bit only with RLO 1, except that the DB form checks */       \
    /* its address in every case. */                                                             \
    ASet_##a : if (KORVEX_RLO || TArea::a == TArea::DB) {                                        \
        if (!AreaValue<TArea::a, 1>(it->Value, view##a, p)) goto call;                           \
        if (KORVEX_RLO) *p = static_cast<uint8_t>(*p | it->Mask);                                \
    }                                                                                            \
    s = (s & 4u) | 2u;                                                                           \
    KORVEX_NEXT;                                                                                 \
    AReset_##a : if (KORVEX_RLO || TArea::a == TArea::DB) {                                      \
        if (!AreaValue<TArea::a, 1>(it->Value, view##a, p)) goto call;                           \
        if (KORVEX_RLO) *p = static_cast<uint8_t>(*p & ~it->Mask);                               \
    }                                                                                            \
    s = (s & 4u) | 2u;                                                                           \
    KORVEX_NEXT;                                                                                 \
    AEdgeP_##a : if (!AreaValue<TArea::a, 1>(it->Value, view##a, p)) goto call;                  \
    KORVEX_EDGE(true);                                                                           \
    AEdgeN_##a : if (!AreaValue<TArea::a, 1>(it->Value, view##a, p)) goto call;                  \
    KORVEX_EDGE(false);
    KORVEX_AREA_BIT_FORMS(DB)
    KORVEX_AREA_BIT_FORMS(DI)
    KORVEX_AREA_BIT_FORMS(L)
    KORVEX_AREA_BIT_FORMS(Call)
#undef KORVEX_AREA_BIT_FORMS
#undef KORVEX_WRITE_BIT
#undef KORVEX_EDGE
RCheck:
    p = KORVEX_REG_BYTE();
    if (!p) goto call;
    s = (static_cast<unsigned>(it->Aux) >> (s + ((*p & Cpu.RegIndMask) != 0))) & 4u;
    KORVEX_NEXT;
RAssign:
    p = KORVEX_REG_BYTE();
    if (!p) goto call;
    *p = static_cast<uint8_t>((*p & ~Cpu.RegIndMask) | (Cpu.RegIndMask & -KORVEX_RLO));
    s = (s & 4u) | 2u;
    KORVEX_NEXT;
RSet:
RReset:
    if (KORVEX_RLO) {
        p = KORVEX_REG_BYTE();
        if (!p) goto call;
        *p = it->Kind == TFuseKind::RSet ? (*p | Cpu.RegIndMask) : static_cast<uint8_t>(*p & ~Cpu.RegIndMask);
    }
    s = (s & 4u) | 2u;
    KORVEX_NEXT;
#define KORVEX_REG_ADDR_RUN(a)                                                                   \
    RegAddr_##a : SetRegIndAddress(BoundsOfArea<TArea::a>(),                                     \
                                   static_cast<int64_t>(it->Value) +                             \
                                       (((it->Aux & 1) ? Cpu.AR1 : Cpu.AR2) & 0xFFFFFF),         \
                                   (it->Aux & 2) != 0);                                          \
    KORVEX_NEXT;
    KORVEX_REG_ADDR_RUN(E)
    KORVEX_REG_ADDR_RUN(A)
    KORVEX_REG_ADDR_RUN(M)
    KORVEX_REG_ADDR_RUN(DB)
    KORVEX_REG_ADDR_RUN(DI)
    KORVEX_REG_ADDR_RUN(L)
#undef KORVEX_REG_ADDR_RUN

    // ---- timers of the direct form ----
TimerCheck: {
    // A check whose result the RLO decides leaves the timer as it is (reading it would
    // bring it up to date).
    const unsigned a = it->Aux;
    if ((s & 2u) || (((a >> (2 + s)) ^ (a >> (3 + s))) & 1u)) {
        s = (a >> (s + TimerQNow(*reinterpret_cast<TTimerRec*>(it->Ptr)))) & 4u;
    }
    KORVEX_NEXT;
}
TimerStart:
    // A start whose time value is no BCD number reports it itself.
    if (!TimerStartCannotFail(static_cast<uint16_t>(l1))) goto call;
    TimerStartOf(*reinterpret_cast<TTimerRec*>(it->Ptr), static_cast<TTimerStart>(it->Aux), KORVEX_RLO,
                 static_cast<uint16_t>(l1));
    s |= 2u;
    KORVEX_NEXT;
TimerReset:
    if (KORVEX_RLO) TimerResetOf(*reinterpret_cast<TTimerRec*>(it->Ptr));
    s |= 2u;
    KORVEX_NEXT;

    // ---- counters of the direct form ----
CounterCheck:
    // Reading a counter changes nothing: decided or not, its value gives the same RLO.
    s = (static_cast<unsigned>(it->Aux) >> (s + (reinterpret_cast<TCounterRec*>(it->Ptr)->Count > 0))) & 4u;
    KORVEX_NEXT;
CounterOp:
    // A preset that is no BCD number is reported by the statement itself.
    if (static_cast<TCounterOp>(it->Aux) == TCounterOp::S && !CounterSetCannotFail(static_cast<uint16_t>(l1)))
        goto call;
    CounterOpOf(*reinterpret_cast<TCounterRec*>(it->Ptr), static_cast<TCounterOp>(it->Aux), KORVEX_RLO,
                static_cast<uint16_t>(l1));
    s |= 2u;
    KORVEX_NEXT;

    // ---- brackets ----
OpenAnd:
    if (Cpu.NestingTopIx >= kStackDepth - 1) goto call;
    Cpu.Nesting[++Cpu.NestingTopIx] = OpenAndSaves(KORVEX_RLO, (s >> 1) & 1);
    s |= 2u;
    KORVEX_NEXT;
OpenOr:
    if (Cpu.NestingTopIx >= kStackDepth - 1) goto call;
    Cpu.Nesting[++Cpu.NestingTopIx] = OpenOrXorSaves(KORVEX_RLO, (s >> 1) & 1);
    s |= 2u;
    KORVEX_NEXT;
#define KORVEX_CLOSE(label, op)                                        \
    label : {                                                          \
        uint8_t saved = 0;                                             \
        if (Cpu.NestingTopIx >= 0) saved = Cpu.Nesting[Cpu.NestingTopIx--]; \
        s = CloseResult<TCheckOp::op>(saved, KORVEX_RLO, sta) * 4u;         \
        KORVEX_NEXT;                                                   \
    }
    KORVEX_CLOSE(CloseU, U)
    KORVEX_CLOSE(CloseUN, UN)
    KORVEX_CLOSE(CloseO, O)
    KORVEX_CLOSE(CloseON, ON)
    KORVEX_CLOSE(CloseX, X)
    KORVEX_CLOSE(CloseXN, XN)
#undef KORVEX_CLOSE

    // ---- loads and transfers ----
Marker:
    Cpu.LocCode = it->Value;
    KORVEX_NEXT;
LoadK:
    PushHalves<4>(l1, h1, l2, h2);
    SetHalves<4>(l1, h1, it->Value);
    KORVEX_NEXT;
#define KORVEX_AREA_LOAD_TRANSFER(n, a)                                                           \
    ALoad##n##_##a : if (!AreaValue<TArea::a, n>(it->Value, view##a, p)) goto call;              \
    /* the loads of the call area fill ACCU1 only */                                              \
    if (TArea::a != TArea::Call) PushHalves<n>(l1, h1, l2, h2);                                   \
    SetHalves<n>(l1, h1, ReadValue<n>(p));                                                        \
    KORVEX_NEXT;                                                                                  \
    ATrans##n##_##a : if (!AreaValue<TArea::a, n>(it->Value, view##a, p)) goto call;             \
    WriteValue<n>(p, KORVEX_A1);                                                                  \
    KORVEX_NEXT;
#define KORVEX_LOAD_TRANSFER(n)                                                                   \
    Load##n : PushHalves<n>(l1, h1, l2, h2);                                                      \
    SetHalves<n>(l1, h1, ReadValue<n>(it->Ptr));                                                  \
    KORVEX_NEXT;                                                                                  \
    Trans##n : WriteValue<n>(it->Ptr, KORVEX_A1);                                                 \
    KORVEX_NEXT;                                                                                  \
    KORVEX_FUSE_AREAS(KORVEX_AREA_LOAD_TRANSFER, n)                                               \
    RLoad##n : p = DownAddr(Cpu.RegIndByte, Cpu.RegIndLow, Cpu.RegIndHigh, 0, n);                 \
    if (!p) goto call;                                                                            \
    PushHalves<n>(l1, h1, l2, h2);                                                                \
    SetHalves<n>(l1, h1, ReadValue<n>(p));                                                        \
    KORVEX_NEXT;                                                                                  \
    RTrans##n : p = DownAddr(Cpu.RegIndByte, Cpu.RegIndLow, Cpu.RegIndHigh, 0, n);                \
    if (!p) goto call;                                                                            \
    WriteValue<n>(p, KORVEX_A1);                                                                  \
    KORVEX_NEXT;
    KORVEX_LOAD_TRANSFER(1)
    KORVEX_LOAD_TRANSFER(2)
    KORVEX_LOAD_TRANSFER(4)
    KORVEX_LOAD_TRANSFER(8)
#undef KORVEX_LOAD_TRANSFER
#undef KORVEX_AREA_LOAD_TRANSFER

    // ---- data blocks and parameters ----
    // A DB not in memory yet: the statement asks the host for it.
#define KORVEX_OPEN(label, top_, low_, view)                                              \
    label : {                                                                             \
        auto* rec = reinterpret_cast<RDBRec*>(it->Ptr);                                   \
        uint8_t* top = rec->S7Start.load(std::memory_order_acquire);                      \
        if (!top) goto call;                                                              \
        uint8_t* low = rec->IntelStart.load(std::memory_order_acquire);                   \
        Cpu.top_ = top;                                                                   \
        Cpu.low_ = low;                                                                   \
        view = ViewOf(top, low);                                                          \
        KORVEX_NEXT;                                                                      \
    }
    KORVEX_OPEN(OpenDB, DBReg, DBLow, viewDB)
    KORVEX_OPEN(OpenDI, DIReg, DILow, viewDI)
    KORVEX_OPEN(OpenCall, CallArea, CallAreaLow, viewCall)
#undef KORVEX_OPEN
SwapDB:
    std::swap(Cpu.DBReg, Cpu.DIReg);
    std::swap(Cpu.DBLow, Cpu.DILow);
    std::swap(viewDB, viewDI);
    KORVEX_NEXT;
SaveAccus:
    // The low halves wait in the high ones (SavedHalves).
    h1 = l1;
    h2 = l2;
    Cpu.SavedRLO = KORVEX_RLO;
    s &= 4u;
    Cpu.SavedDBReg = Cpu.DBReg;
    Cpu.SavedDBLow = Cpu.DBLow;
    KORVEX_NEXT;
RestoreAccus:
    if (Cpu.SavedRLO > 1) goto call;
    // And come back from there (RestoredHalves).
    l1 = h1;
    l2 = h2;
    s = Cpu.SavedRLO * 4u + 2u;
    Cpu.DBReg = Cpu.SavedDBReg;
    Cpu.DBLow = Cpu.SavedDBLow;
    viewDB = ViewOf(Cpu.DBReg, Cpu.DBLow);
    KORVEX_NEXT;

    // ---- jumps ----
#define KORVEX_JUMP_RUN(name, cond)                                     \
    name##_run : {                                                      \
        uint8_t r = KORVEX_RLO, fc = static_cast<uint8_t>((s >> 1) & 1);     \
        const bool taken = JumpTaken<TJumpCond::cond>(r, fc);           \
        s = r * 4u + fc * 2u;                                           \
        if (!taken) KORVEX_NEXT;                                        \
        next = static_cast<int32_t>(it->Value);                         \
        goto jump;                                                      \
    }
    KORVEX_JUMP_PROCS(KORVEX_JUMP_RUN)
#undef KORVEX_JUMP_RUN
Loop:
    {
        uint64_t a1 = l1;  // LOOP counts in the low word
        const bool taken = LoopTaken(a1);
        l1 = static_cast<uint32_t>(a1);
        if (!taken) KORVEX_NEXT;
    }
    next = static_cast<int32_t>(it->Value);
    goto jump;
jump:
    // On in the target's sequence; the loop decides when the state changed (the watchdog
    // ends an endless loop there) or when the target runs unfused.
    if (LoadFast(next) != &FusedRun_pr || CpuState.load(std::memory_order_relaxed) != state) {
        KORVEX_FLUSH(next);
        return;
    }
    {
        const auto off = static_cast<int16_t>(it->Aux);
        it = off != kFarTarget ? it + off : &S7FuseItems[gSeqItem[next]];
    }
    // A label's line starts with its network's marker: no dispatch for it.
    if (it->Kind == TFuseKind::Marker) {
        Cpu.LocCode = it->Value;
        ++it;
    }
    KORVEX_DISPATCH;

    // ---- accumulator operations ----
#define KORVEX_ARITH_RUN(name, body)                     \
    name##_run : {                                         \
        [[maybe_unused]] const uint32_t v = it->Value;     \
        KORVEX_ON_LOW_HALVES(body);                        \
        KORVEX_NEXT;                                       \
    }
    KORVEX_FUSED_ARITH(KORVEX_ARITH_RUN)
#undef KORVEX_ARITH_RUN
#define KORVEX_ARITH64_RUN(name, body)                   \
    name##_run : {                                       \
        uint64_t a1 = KORVEX_A1;                         \
        [[maybe_unused]] const uint64_t a2 = KORVEX_A2;  \
        body;                                            \
        KORVEX_SET_HALVES(l1, h1, a1);                   \
        KORVEX_NEXT;                                     \
    }
    KORVEX_FUSED_ARITH64(KORVEX_ARITH64_RUN)
#undef KORVEX_ARITH64_RUN
#define KORVEX_COMPARE_RUN(name, rel, T)                \
    name##_run : CompareAccus<TCmpRel::rel, T>(l1, l2);   \
    s = Cpu.RLO * 4u;                                   \
    KORVEX_NEXT;
    KORVEX_FUSED_COMPARE(KORVEX_COMPARE_RUN)
#undef KORVEX_COMPARE_RUN

    // ---- called statements ----
Dump:
    // The watched network runs its dumps unfused.
    if (Cpu.WatchOff == 1) KORVEX_NEXT;
    KORVEX_FLUSH(it->Pos);
    return;
Call: call: {
    const int32_t pos = it->Pos;
    KORVEX_FLUSH(pos);
    S7Code[pos].proc();
    if (Cpu.IP != (it + 1)->Pos || ProgramEnd || CpuState.load(std::memory_order_relaxed) != state) return;
    KORVEX_RELOAD();
    if (s > 6) return;
    KORVEX_NEXT;
}
CallBlock: {
    // In place while the CPU runs free and everything fits; a missing block, a full stack
    // and the stepping modes are the procedure's.
    if (state != csRunFree || Cpu.CallCount >= kStackDepth || Cpu.FrameCount >= kStackDepth) goto go;
    const auto* rec = reinterpret_cast<const RCodeMemAddr*>(it->Ptr);
    const int32_t start = rec ? rec->Start.load(std::memory_order_acquire) : 0;
    TBlockEntry entry;
    if (start == 0 || PlanBlockEntry(start, entry) != 0) goto go;
    // Both stacks have room (checked above): the pushes without their checks.
    ++CallDepth;
    Cpu.CallStack[Cpu.CallCount++] = {it->Pos + 2, Cpu.LocCode};
    Cpu.Frames[Cpu.FrameCount++] = {Cpu.DBReg, Cpu.DIReg, Cpu.DBLow, Cpu.DILow, Cpu.WatchOff, Cpu.LocCode};
    EnterPlannedBlock(entry, start);
    if (it->Aux) {
        Cpu.DIReg = Cpu.CallArea;
        Cpu.DILow = Cpu.CallAreaLow;
        viewDI = viewCall;
    }
    s |= 2u;
    next = start + 2;
    goto enter;
}
BlockEnd:
    if (state != csRunFree || Cpu.CallCount == 0) goto go;
    LeaveCalledBlock();
    viewDB = ViewOf(Cpu.DBReg, Cpu.DBLow);
    viewDI = ViewOf(Cpu.DIReg, Cpu.DILow);
    next = Cpu.IP;
    goto enter;
enter:
    // On in the sequence there, unless it runs unfused or the state changed (the watchdog,
    // the debugger): the loop decides then.
    if (next <= 0 || next >= kCodeCells || LoadFast(next) != &FusedRun_pr ||
        CpuState.load(std::memory_order_relaxed) != state) {
        KORVEX_FLUSH(next);
        return;
    }
    it = &S7FuseItems[gSeqItem[next]];
    KORVEX_DISPATCH;
Go: go: {
    const int32_t pos = it->Pos;
    KORVEX_FLUSH(pos);
    S7Code[pos].proc();
    if (ProgramEnd || CpuState.load(std::memory_order_relaxed) != state) return;
    KORVEX_RELOAD();
    if (s > 6) return;
    next = Cpu.IP;
    if (next == (it + 1)->Pos) KORVEX_NEXT;
    // A stepping mode runs a called block to its end: it decides once the block ended.
    if (state != csRunFree && CallDepth <= TargetDepth.load(std::memory_order_relaxed)) return;
    if (next <= 0 || next >= kCodeCells || LoadFast(next) != &FusedRun_pr) return;
    it = &S7FuseItems[gSeqItem[next]];
    KORVEX_DISPATCH;
}

    // ---- memory-indirect ----
    // The pointer's area bits are dropped: the access behind it fixes the area.
IndAddr_P:
    Cpu.IndBitAdr = HostDWord(it->Ptr) & 0x7FFFFu;
    KORVEX_NEXT;
#define KORVEX_IND_ADDR_RUN(a)                                                                   \
    IndAddr_##a : if (!AreaValue<TArea::a, 4>(it->Value, view##a, p)) goto call;                 \
    Cpu.IndBitAdr = HostDWord(p) & 0x7FFFFu;                                                     \
    KORVEX_NEXT;
    KORVEX_IND_ADDR_RUN(DB)
    KORVEX_IND_ADDR_RUN(DI)
    KORVEX_IND_ADDR_RUN(L)
#undef KORVEX_IND_ADDR_RUN
    // The area of an access: the image's record in the item, or the open DB or instance.
#define KORVEX_IND_VALUE_PI(n) ImageValue<n>(it->Ptr, Cpu.IndBitAdr, p)
#define KORVEX_IND_VALUE_DB(n) IndValue<n>(viewDB, Cpu.IndBitAdr, p)
#define KORVEX_IND_VALUE_DI(n) IndValue<n>(viewDI, Cpu.IndBitAdr, p)
#define KORVEX_IND_LOAD_TRANSFER(n, a)                                                           \
    XLoad##n##_##a : if (!KORVEX_IND_VALUE_##a(n)) goto call;                                    \
    PushHalves<n>(l1, h1, l2, h2);                                                               \
    SetHalves<n>(l1, h1, ReadValue<n>(p));                                                       \
    KORVEX_NEXT;                                                                                 \
    XTrans##n##_##a : if (!KORVEX_IND_VALUE_##a(n)) goto call;                                   \
    WriteValue<n>(p, KORVEX_A1);                                                                 \
    KORVEX_NEXT;
#define KORVEX_IND_SET_RESET(label, a, bits)                                                     \
    label : if (KORVEX_RLO) {                                                                    \
        if (!KORVEX_IND_VALUE_##a(1)) goto call;                                                 \
        *p = static_cast<uint8_t>(bits);                                                         \
    }                                                                                            \
    s = (s & 4u) | 2u;                                                                           \
    KORVEX_NEXT;
    // S and R touch the bit only with RLO 1; = writes it without the status bit.
#define KORVEX_IND_FORMS(a)                                                                      \
    XCheck_##a : {                                                                               \
        if (!KORVEX_IND_VALUE_##a(1)) goto call;                                                 \
        s = (static_cast<unsigned>(it->Aux) >> (s + ((*p >> (Cpu.IndBitAdr & 7)) & 1u))) & 4u;   \
        KORVEX_NEXT;                                                                             \
    }                                                                                            \
    XAssign_##a : {                                                                              \
        if (!KORVEX_IND_VALUE_##a(1)) goto call;                                                 \
        const uint8_t m = static_cast<uint8_t>(1u << (Cpu.IndBitAdr & 7));                       \
        *p = static_cast<uint8_t>(*p ^ ((*p ^ -KORVEX_RLO) & m));                                \
        s = (s & 4u) | 2u;                                                                       \
        KORVEX_NEXT;                                                                             \
    }                                                                                            \
    KORVEX_IND_SET_RESET(XSet_##a, a, *p | (1u << (Cpu.IndBitAdr & 7)))                          \
    KORVEX_IND_SET_RESET(XReset_##a, a, *p & ~(1u << (Cpu.IndBitAdr & 7)))                       \
    KORVEX_IND_LOAD_TRANSFER(1, a)                                                               \
    KORVEX_IND_LOAD_TRANSFER(2, a)                                                               \
    KORVEX_IND_LOAD_TRANSFER(4, a)                                                               \
    KORVEX_IND_LOAD_TRANSFER(8, a)
    KORVEX_IND_FORMS(PI)
    KORVEX_IND_FORMS(DB)
    KORVEX_IND_FORMS(DI)
#undef KORVEX_IND_FORMS
#undef KORVEX_IND_SET_RESET
#undef KORVEX_IND_LOAD_TRANSFER
#undef KORVEX_IND_VALUE_PI
#undef KORVEX_IND_VALUE_DB
#undef KORVEX_IND_VALUE_DI
#undef KORVEX_GO_ON
#undef KORVEX_WAY_ON
#undef KORVEX_NEXT
#undef KORVEX_DISPATCH
#undef KORVEX_FLUSH
#undef KORVEX_RELOAD
#undef KORVEX_RLO
#undef KORVEX_A1
#undef KORVEX_A2
#undef KORVEX_SET_HALVES
#undef KORVEX_ON_LOW_HALVES
#undef KORVEX_REG_BYTE
}
#pragma GCC diagnostic pop

// A statement with break data: its conditions, the halt when they hold, then the statement.
void BreakTrap_pr() {
    if (TBreakData* b = S7BreakTable[Cpu.IP].load(std::memory_order_acquire)) {
        b->Execute();
        if (BreakRequest.load(std::memory_order_relaxed)) HaltCpuAtStatement();
    }
    S7Code[Cpu.IP].proc();
}
