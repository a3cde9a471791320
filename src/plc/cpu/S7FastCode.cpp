// The free-running view of the code array: fused sequences and breakpoint traps.

#include "plc/cpu/S7FastCode.h"

#include <iterator>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "plc/cpu/S7ArithBodies.h"
#include "plc/cpu/S7BreakU.h"
#include "plc/cpu/S7CheckSupport.h"
#include "plc/cpu/S7CpuU.h"
#include "plc/cpu/S7LoadSupport.h"
#include "plc/cpu/S7ProcTable.h"
#include "plc/cpu/S7ProcsAccu.h"
#include "plc/cpu/S7ProcsAddr.h"
#include "plc/cpu/S7ProcsArith.h"
#include "plc/cpu/S7ProcsBit.h"
#include "plc/cpu/S7ProcsCall.h"
#include "plc/cpu/S7ProcsCompare.h"
#include "plc/cpu/S7ProcsCondLoad.h"
#include "plc/cpu/S7ProcsConvert.h"
#include "plc/cpu/S7ProcsLoad.h"
#include "plc/cpu/S7ProcsShift.h"
#include "plc/cpu/S7ProcsWatch.h"

using namespace korvex::cpu;

alignas(64) TS7Step S7FastCode[kCodeCells];
alignas(64) TFuseItem S7FuseItems[kCodeCells];

namespace {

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

template <TCheckOp Op>
constexpr uint8_t TruthOf() {
    uint8_t t = 0;
    for (unsigned idx = 0; idx < 8; ++idx) {
        const uint8_t rlo = (idx >> 2) & 1, f = (idx >> 1) & 1, v = idx & 1;
        t = static_cast<uint8_t>(t | (CheckResult<Op>(rlo, f, v) << idx));
    }
    return t;
}

// The accumulator operations a sequence runs in place: procedure, what it does.
#define KORVEX_FUSED_ARITH(M) \
    M(pI_pr, (IntArith<IOp::Add, int16_t>(a1, a2))) M(mI_pr, (IntArith<IOp::Sub, int16_t>(a1, a2))) \
    M(xI_pr, (IntArith<IOp::Mul, int16_t>(a1, a2))) M(pD_pr, (IntArith<IOp::Add, int32_t>(a1, a2))) \
    M(mD_pr, (IntArith<IOp::Sub, int32_t>(a1, a2))) M(xD_pr, (IntArith<IOp::Mul, int32_t>(a1, a2))) \
    M(pR_pr, (RealArith<TRealOp::Add, float>(a1, a2))) M(mR_pr, (RealArith<TRealOp::Sub, float>(a1, a2))) \
    M(xR_pr, (RealArith<TRealOp::Mul, float>(a1, a2))) M(dR_pr, (RealArith<TRealOp::Div, float>(a1, a2)))
// The comparisons that start a new logic string (first check 0).
#define KORVEX_FUSED_COMPARE(M) \
    KORVEX_COMPARE_TYPE(M, I, int16_t) KORVEX_COMPARE_TYPE(M, D, int32_t) KORVEX_COMPARE_TYPE(M, R, float)

struct TInlineForm {
    TFuseKind Kind;
    uint8_t Truth;
};

// The statements a sequence runs itself, and the simple statements it calls.
struct TFusible {
    std::unordered_map<TS7Step, TInlineForm> Inline;
    std::unordered_set<TS7Step> Callable;

    TFusible() {
        Inline = {
            {&e___pr, {TFuseKind::Check, TruthOf<TCheckOp::e>()}},
            {&eN__pr, {TFuseKind::Check, TruthOf<TCheckOp::eN>()}},
            {&U___pr, {TFuseKind::Check, TruthOf<TCheckOp::U>()}},
            {&UN__pr, {TFuseKind::Check, TruthOf<TCheckOp::UN>()}},
            {&O___pr, {TFuseKind::Check, TruthOf<TCheckOp::O>()}},
            {&ON__pr, {TFuseKind::Check, TruthOf<TCheckOp::ON>()}},
            {&X___pr, {TFuseKind::Check, TruthOf<TCheckOp::X>()}},
            {&XN__pr, {TFuseKind::Check, TruthOf<TCheckOp::XN>()}},
            {&gl__pr, {TFuseKind::Assign, 0}},
            {&S___pr, {TFuseKind::Set, 0}},
            {&R___pr, {TFuseKind::Reset, 0}},
            {&SetNetzNrPr, {TFuseKind::Marker, 0}},
            {&LBPpr, {TFuseKind::Load1, 0}},
            {&LWPpr, {TFuseKind::Load2, 0}},
            {&LDPpr, {TFuseKind::Load4, 0}},
            {&LOPpr, {TFuseKind::Load8, 0}},
            {&TBPpr, {TFuseKind::Trans1, 0}},
            {&TWPpr, {TFuseKind::Trans2, 0}},
            {&TDPpr, {TFuseKind::Trans4, 0}},
            {&TOPpr, {TFuseKind::Trans8, 0}},
        };
        uint8_t k = static_cast<uint8_t>(TFuseKind::AccuOps);
#define KORVEX_ACCU_FORM(name, ...) Inline[&name] = {static_cast<TFuseKind>(k++), 0};
        KORVEX_FUSED_ARITH(KORVEX_ACCU_FORM)
        KORVEX_FUSED_COMPARE(KORVEX_ACCU_FORM)
#undef KORVEX_ACCU_FORM
        // Families whose plain procedures neither jump nor call: a call item checks the
        // position they leave all the same and ends the sequence on anything unexpected.
        for (auto table : {BitProcTable(), LoadProcTable(), ArithProcTable(), CompareProcTable(), ShiftProcTable(),
                           AccuProcTable(), ConvertProcTable(), AddrProcTable(), CondLoadProcTable()})
            for (const TProcEntry& e : table)
                if (e.Role == TProcRole::Plain && e.Cells >= 1) Callable.insert(e.Proc);
        Callable.insert(&AktivateWatch);
        Callable.insert(&AktivateWatchPermanent);
    }
};

const TFusible& Fusible() {
    static const TFusible f;
    return f;
}

// One sequence being collected, and where the block's sequences go: one after the other
// from the block's first item on, so that a run through the networks reads its items in
// order (a sequence never has more items than cells, so they fit).
struct TRun {
    int32_t Start = 0;
    int32_t End = 0;
    std::vector<TFuseItem> Items;
};

struct TPacking {
    int32_t Next = 0;      // the next free item
    int32_t LastEnd = -1;  // the end item of the sequence stored last
    int32_t LastEndPos = 0;
};

void CloseRun(TRun& r, TPacking& pack) {
    const int32_t n = static_cast<int32_t>(r.Items.size());
    if (n >= 2 && n + 1 <= r.End - r.Start) {
        const int32_t first = pack.Next;
        for (int32_t k = 0; k < n; ++k) S7FuseItems[first + k] = r.Items[k];
        TFuseItem& end = S7FuseItems[first + n];
        end = TFuseItem{};
        end.Kind = TFuseKind::End;
        end.Pos = r.End;
        // The sequence before ends where this one starts: it may go straight on.
        if (pack.LastEnd >= 0 && pack.LastEndPos == r.Start) S7FuseItems[pack.LastEnd].Mask = 1;
        pack.LastEnd = first + n;
        pack.LastEndPos = r.End;
        pack.Next = first + n + 1;
        gSeqItem[r.Start] = first;
        for (int32_t i = r.Start; i < r.End; ++i) gOwner[i] = r.Start;
        bool brk = false;
        for (int32_t i = r.Start; i < r.End; ++i) brk = brk || HasBreak(i);
        if (!brk) StoreFast(r.Start, &FusedRun_pr);
    }
    r = TRun{};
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
        item.Aux = e->Cells;
        bool fusible = true;
        if (auto it = f.Inline.find(p); it != f.Inline.end()) {
            item.Kind = it->second.Kind;
            if (item.Kind == TFuseKind::Check) item.Aux = static_cast<uint16_t>(it->second.Truth << 2);
            if (item.Kind == TFuseKind::Marker) {
                item.Value = static_cast<uint32_t>(S7Code[pos + 1].i);
            } else if (e->Cells >= 2) {
                item.Ptr = static_cast<uint8_t*>(S7Code[pos + 1].p);
                if (e->Cells >= 3) item.Mask = static_cast<uint8_t>(S7Code[pos + 2].i);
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
        }
        pos += e->Cells;
    }
    CloseRun(run, pack);
}

void korvex::cpu::FastCodeBreakChanged(int32_t i) {
    if (i <= 0 || i >= kCodeCells) return;
    const int32_t g = gOwner[i];
    if (HasBreak(i)) {
        StoreFast(i, &BreakTrap_pr);
        if (g != 0 && g != i) StoreFast(g, CodeProc(g));
        return;
    }
    if (LoadFast(i) == &BreakTrap_pr) StoreFast(i, CodeProc(i));
    if (g != 0 && !HasBreak(g)) StoreFast(g, GroupHasBreak(g) ? CodeProc(g) : &FusedRun_pr);
}

void korvex::cpu::PatchCodeProc(int32_t i, TS7Step proc) {
    if (i < 0 || i >= kCodeCells) return;
    const TS7Step old = CodeProc(i);
    std::atomic_ref<TS7Step>(S7Code[i].proc).store(proc, std::memory_order_release);
    if (LoadFast(i) == old) StoreFast(i, proc);
}

// ---- the procedures -------------------------------------------------------------------

// Runs the sequence at the current position. The RLO, first check and status bit live in
// locals and go back to the registers before any called statement and at the end; a called
// statement that leaves the position, the state or the program end other than a plain
// statement would ends the sequence there.
// Each handler dispatches the next item itself (computed goto), so that the host predicts
// every handler's successor on its own.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
void FusedRun_pr() {
    // s = RLO * 4 + first check * 2: a check is then two dependent operations.
    unsigned s = Cpu.RLO * 4u + Cpu.FirstCheck * 2u;
    uint8_t sta = Cpu.STA;
    // The truth tables know RLO and first check as 0 or 1 only.
    if (s > 6) [[unlikely]] {
        S7Code[Cpu.IP].proc();
        return;
    }
    static constexpr void* kHandlers[] = {
        &&check, &&assign, &&set, &&reset, &&marker, &&load1, &&load2, &&load4, &&load8,
        &&trans1, &&trans2, &&trans4, &&trans8, &&dump, &&call, &&end,
#define KORVEX_ACCU_LABEL(name, ...) &&name##_run,
        KORVEX_FUSED_ARITH(KORVEX_ACCU_LABEL) KORVEX_FUSED_COMPARE(KORVEX_ACCU_LABEL)
#undef KORVEX_ACCU_LABEL
    };
    static_assert(static_cast<size_t>(TFuseKind::AccuOps) == static_cast<size_t>(TFuseKind::End) + 1);
    const uint8_t state = CpuState.load(std::memory_order_relaxed);
    uint8_t dummy = 0;  // the target of an S or R with RLO 0, which writes nothing
    const TFuseItem* it = &S7FuseItems[gSeqItem[Cpu.IP]];
    uint64_t a1 = Cpu.Accu1, a2 = Cpu.Accu2;
    const auto flush = [&](int32_t pos) {
        Cpu.Accu1 = a1;
        Cpu.Accu2 = a2;
        Cpu.RLO = static_cast<uint8_t>(s >> 2);
        Cpu.FirstCheck = static_cast<uint8_t>((s >> 1) & 1);
        Cpu.STA = sta;
        Cpu.IP = pos;
    };
#define KORVEX_NEXT goto *kHandlers[static_cast<uint8_t>((++it)->Kind)]
    goto *kHandlers[static_cast<uint8_t>(it->Kind)];
check: {
    const unsigned v = (*it->Ptr & it->Mask) != 0;
    s = (static_cast<unsigned>(it->Aux) >> (s + v)) & 4u;
    KORVEX_NEXT;
}
assign: {
    uint8_t* p = it->Ptr;
    sta = static_cast<uint8_t>(s >> 2);
    *p = static_cast<uint8_t>((*p & ~it->Mask) | (it->Mask & -sta));
    s = (s & 4u) | 2u;
    KORVEX_NEXT;
}
set: {
    sta = static_cast<uint8_t>(s >> 2);
    uint8_t* p = sta ? it->Ptr : &dummy;
    *p = static_cast<uint8_t>(*p | it->Mask);
    s = (s & 4u) | 2u;
    KORVEX_NEXT;
}
reset: {
    sta = static_cast<uint8_t>(s >> 2);
    uint8_t* p = sta ? it->Ptr : &dummy;
    *p = static_cast<uint8_t>(*p & ~it->Mask);
    s = (s & 4u) | 2u;
    KORVEX_NEXT;
}
marker:
    Cpu.LocCode = it->Value;
    KORVEX_NEXT;
#define KORVEX_LOAD_TRANSFER(n)                 \
    load##n : PushAccu<n>(a1, a2);              \
    SetAccu1<n>(a1, ReadValue<n>(it->Ptr));     \
    KORVEX_NEXT;                                \
    trans##n : WriteValue<n>(it->Ptr, a1);      \
    KORVEX_NEXT;
    KORVEX_LOAD_TRANSFER(1)
    KORVEX_LOAD_TRANSFER(2)
    KORVEX_LOAD_TRANSFER(4)
    KORVEX_LOAD_TRANSFER(8)
#undef KORVEX_LOAD_TRANSFER
dump:
    // The watched network runs its dumps unfused.
    if (Cpu.WatchOff == 1) KORVEX_NEXT;
    flush(it->Pos);
    return;
call: {
    const int32_t pos = it->Pos;
    flush(pos);
    S7Code[pos].proc();
    if (Cpu.IP != pos + it->Aux || ProgramEnd || CpuState.load(std::memory_order_relaxed) != state) return;
    a1 = Cpu.Accu1;
    a2 = Cpu.Accu2;
    s = Cpu.RLO * 4u + Cpu.FirstCheck * 2u;
    sta = Cpu.STA;
    if (s > 6) return;
    KORVEX_NEXT;
}
#define KORVEX_ARITH_RUN(name, body) \
    name##_run : body;                 \
    KORVEX_NEXT;
    KORVEX_FUSED_ARITH(KORVEX_ARITH_RUN)
#undef KORVEX_ARITH_RUN
#define KORVEX_COMPARE_RUN(name, rel, T)     \
    name##_run : CompareAccus<TCmpRel::rel, T>(a1, a2); \
    s = Cpu.RLO * 4u;                          \
    KORVEX_NEXT;
    KORVEX_FUSED_COMPARE(KORVEX_COMPARE_RUN)
#undef KORVEX_COMPARE_RUN
end: {
    // Straight on into the next network's sequence while that one is on (no breakpoint):
    // a block's sequences follow each other without a jump back, so this ends.
    const int32_t next = it->Pos;
    if (it->Mask && LoadFast(next) == &FusedRun_pr) {
        ++it;
        // Most sequences start with their network's marker: no dispatch for it.
        if (it->Kind == TFuseKind::Marker) {
            Cpu.LocCode = it->Value;
            ++it;
        }
        goto *kHandlers[static_cast<uint8_t>(it->Kind)];
    }
    flush(next);
}
#undef KORVEX_NEXT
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
