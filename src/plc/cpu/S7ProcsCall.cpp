// Block call, block end and data-block opening procedures.

#include "plc/cpu/S7ProcsCall.h"

#include <cstring>
#include <string>

#include "core/ErrorNumbers.h"
#include "plc/cpu/CpuHost.h"
#include "plc/cpu/S7BreakU.h"
#include "plc/cpu/S7CpuU.h"
#include "plc/cpu/S7MemU.h"
#include "plc/cpu/S7LoadSupport.h"

using namespace korvex::cpu;

namespace {

// Enters the block at code start `start`: pushes the local data frame and continues at
// its cell 2. False when the frame does not fit the local stack (reported).
bool EnterBlock(int32_t start) {
    TBlockEntry e;
    switch (PlanBlockEntry(start, e)) {
    case 0: EnterPlannedBlock(e, start); return true;
    case 804: ReportRuntimeErrorNr(804); return false;
    default: ReportRuntimeErrorNr(808, "Lokaldatenstack voll"); return false;
    }
}

// Pushes the call-stack entry and the frame; false when refused (reported).
bool PushCallAndFrame(int32_t returnPos) {
    ++CallDepth;
    if (!PushCall(returnPos, Cpu.LocCode)) return false;
    return PushFrame();
}

// CALL, UC and CC of an FB or FC through its code-start record.
template <bool kFB, bool kCond>
void CallByRecord() {
    if (kCond && !Cpu.RLO) {
        Cpu.IP += 2;
        Cpu.RLO = 1;
        Cpu.FirstCheck = 1;
        return;
    }
    const int32_t procCell = Cpu.IP;
    Cpu.IP += 1;
    if (!PushCallAndFrame(procCell + 2)) return;
    const auto* rec = static_cast<const RCodeMemAddr*>(Cell(0).p);
    const int32_t start = rec ? rec->Start.load(std::memory_order_acquire) : 0;
    if (start == 0) {
        ReportRuntimeError(ErrorNumberText(804) + ": " + S7Mem().BauPoiToStr(rec), 804, false);
        return;
    }
    if (!EnterBlock(start)) return;
    if (kFB) {
        Cpu.DIReg = Cpu.CallArea;
        Cpu.DILow = Cpu.CallAreaLow;
    }
    Cpu.FirstCheck = 1;
    if (kCond) Cpu.RLO = 1;
}

template <bool kCond>
void CallFound() {
    if (kCond && !Cpu.RLO) {
        Cpu.IP += 1;
        Cpu.RLO = 1;
        Cpu.FirstCheck = 1;
        return;
    }
    if (!PushCallAndFrame(Cpu.IP + 1)) return;
    if (!EnterBlock(Cpu.FoundCodeStart)) return;
    Cpu.FirstCheck = 1;
    if (kCond) Cpu.RLO = 1;
}

// The PLC word at byte n of an area (a block-number parameter).
template <TArea A>
bool ParamWord(int64_t n, uint16_t& v) {
    const uint8_t* p = AreaOf<A>::Addr(n, 2);
    if (!p) {
        AreaAccessError(AreaOf<A>::Name(), n, false);
        return false;
    }
    v = HostWord(p);
    return true;
}

const char* KindText(TOpt kind) {
    switch (kind) {
    case FB_Opt: return "FB ";
    case FC_Opt: return "FC ";
    case SFBOpt: return "SFB ";
    case SFCOpt: return "SFC ";
    default: return "OB ";
    }
}

uint8_t KindCode(TOpt kind) { return static_cast<uint8_t>(BauTypNrCoded(kind, 0) >> 12); }

// Looks a block up by number and stores its code start; the compile-on-demand forms ask
// the compile manager first when it is not in memory.
void Find(TOpt kind, uint16_t nr, bool compileOnDemand) {
    int32_t err = 0;
    RCodeMemAddr* rec = S7Mem().GiveCodeStart(kind, nr, err);
    int32_t start = rec ? rec->Start.load(std::memory_order_acquire) : 0;
    if (start == 0 && compileOnDemand && rec) {
        if (CpuHost().CompileBlockOnDemand(KindCode(kind), nr))
            start = rec->Start.load(std::memory_order_acquire);
    }
    if (start == 0) {
        ReportRuntimeError(std::string(KindText(kind)) + std::to_string(nr) + " nicht gefunden", 804, false);
        return;
    }
    Cpu.FoundCodeStart = start;
    Cpu.IP += 2;
}

template <TArea A>
void FindByParam(TOpt kind) {
    uint16_t nr;
    if (!ParamWord<A>(static_cast<int64_t>(Cell(1).i), nr)) return;
    Find(kind, nr, false);
}

// Block end: back to the caller with its registers and local data.
void EndBlock() {
    if (Cpu.CallCount == 0) {
        // A BE of a block that the execution loop started ends the program.
        PE_pr();
        return;
    }
    const uint32_t ending = Cpu.LocCode;
    LeaveCalledBlock();
    const uint8_t st = CpuState.load(std::memory_order_relaxed);
    if (st == csSingleStep || st == csTrace)
        CpuHost().PostMainMessage(CmSpsCloseBau, static_cast<int16_t>(ending & 0xFFFF), 0);
}

void EndProgram() {
    ProgramEnd = 1;
    Cpu.OS = 0;
    --CallDepth;
    uint8_t st = CpuState.load(std::memory_order_relaxed);
    uint8_t next;
    do {
        next = st == csOneNetwork ? csEndedNetwork
             : st == csSingleStep ? csEndedStep
             : st == csTrace      ? csEndedTrace
                                  : csEnded;
    } while (!CpuState.compare_exchange_weak(st, next, std::memory_order_relaxed));
}

// Opening a DB through its table entry: into the DB register, the call area or DI.
enum class Target { DB, Call, DI };

void SetTarget(Target t, uint8_t* top, uint8_t* low) {
    switch (t) {
    case Target::DB: Cpu.DBReg = top; Cpu.DBLow = low; break;
    case Target::Call: Cpu.CallArea = top; Cpu.CallAreaLow = low; break;
    case Target::DI: Cpu.DIReg = top; Cpu.DILow = low; break;
    }
}

template <Target T>
void OpenByEntry() {
    Cpu.IP += 1;
    auto* e = static_cast<RDBRec*>(Cell(0).p);
    uint8_t* top = e ? e->S7Start.load(std::memory_order_acquire) : nullptr;
    if (!top && e && T != Target::DI) {
        const int32_t nr = S7Mem().PoiToDbNum(e);
        if (nr > 0 && CpuHost().GiveDBlock(static_cast<uint16_t>(nr))) {
            top = e->S7Start.load(std::memory_order_acquire);
            if (!top && T == Target::Call) {
                int32_t err = 0;
                S7Mem().MakeDB(nr, 0, err);
                top = e->S7Start.load(std::memory_order_acquire);
            }
        }
    }
    if (!top) {
        ReportRuntimeError(S7Mem().BauPoiToStr(e) + " nicht vorhanden", 806, false);
        return;
    }
    SetTarget(T, top, e->IntelStart.load(std::memory_order_acquire));
    Cpu.IP += 1;
}

// Opening a DB by number.
void OpenByNumber(Target t, uint16_t nr, int cells, bool dbPrefix) {
    int32_t err = 0;
    RDBRec* e = S7Mem().GiveDbStart(NrSym(nr), err);
    uint8_t* top = e ? e->S7Start.load(std::memory_order_acquire) : nullptr;
    if (!top && e && CpuHost().GiveDBlock(nr)) top = e->S7Start.load(std::memory_order_acquire);
    if (!top) {
        ReportRuntimeError(std::string(dbPrefix ? "DB " : "") + std::to_string(nr) + " nicht vorhanden", 806,
                           false);
        return;
    }
    SetTarget(t, top, e->IntelStart.load(std::memory_order_acquire));
    Cpu.IP += cells;
}

template <TArea A>
void OpenByParam(Target t, bool dbPrefix) {
    uint16_t nr;
    if (!ParamWord<A>(static_cast<int64_t>(Cell(1).i), nr)) return;
    OpenByNumber(t, nr, 2, dbPrefix);
}

}  // namespace

void CallFB_pr() { CallByRecord<true, false>(); }
void CallFC_pr() { CallByRecord<false, false>(); }
void UC__FB_pr() { CallByRecord<false, false>(); }
void UC__FC_pr() { CallByRecord<false, false>(); }
void CC__FB_pr() { CallByRecord<false, true>(); }
void CC__FC_pr() { CallByRecord<false, true>(); }
void UC__Fx_ar() { CallFound<false>(); }
void CC__Fx_ar() { CallFound<true>(); }

void FindBFB_Pr() { FindByParam<TArea::DI>(FB_Opt); }
void FindBFC_Pr() { FindByParam<TArea::DI>(FC_Opt); }
void FindCFB_Pr() { FindByParam<TArea::L>(FB_Opt); }
void FindCFC_Pr() { FindByParam<TArea::L>(FC_Opt); }
void FindSIFB_pr() { Find(FB_Opt, Cpu.IndNr, true); }
void FindSIFC_pr() { Find(FC_Opt, Cpu.IndNr, true); }
void FindSISFBpr() { Find(SFBOpt, Cpu.IndNr, false); }
void FindSISFCpr() { Find(SFCOpt, Cpu.IndNr, false); }
void FindSIOB_pr() { Find(OB_Opt, Cpu.IndNr, false); }

void BE_pr() { EndBlock(); }

void BEBpr() {
    if (Cpu.RLO) EndBlock();
    else Cpu.IP += 1;
    Cpu.RLO = 1;
    Cpu.FirstCheck = 1;
}

void PE_pr() { EndProgram(); }

void PEBpr() {
    if (Cpu.RLO) EndProgram();
    else Cpu.IP += 1;
    Cpu.RLO = 1;
    Cpu.FirstCheck = 1;
}

void AufDB_pr() { OpenByEntry<Target::DB>(); }
void AufDI_pr() { OpenByEntry<Target::DI>(); }
void AufCB_pr() { OpenByEntry<Target::Call>(); }
void AufBDBpr() { OpenByParam<TArea::DI>(Target::DB, true); }
void AufCDBpr() { OpenByParam<TArea::L>(Target::DB, true); }
void AufSTCB_pr() { OpenByParam<TArea::DI>(Target::Call, false); }
void AUFDBxpr() { OpenByNumber(Target::DB, Cpu.IndNr, 1, true); }
void AUFDIxpr() { OpenByNumber(Target::DI, Cpu.IndNr, 1, true); }

void AufLokalCB_pr() {
    const int64_t n = Cell(1).i;
    uint8_t* top = AreaOf<TArea::DI>::Addr(n, 1);
    if (!top) {
        AreaAccessError("DI", n, false);
        return;
    }
    Cpu.CallArea = top;
    Cpu.CallAreaLow = Cpu.DILow;
    Cpu.IP += 2;
}

void AufSimDI_pr() {
    const auto* area = static_cast<const TPlcArea*>(Cell(1).p);
    Cpu.DIReg = area ? area->top : nullptr;
    Cpu.DILow = area ? area->Low() : nullptr;
    Cpu.IP += 2;
}

void TDB_pr() {
    std::swap(Cpu.DBReg, Cpu.DIReg);
    std::swap(Cpu.DBLow, Cpu.DILow);
    Cpu.IP += 1;
}

void SaveAc_pr() {
    Cpu.Accu1 = SavedHalves(Cpu.Accu1);
    Cpu.Accu2 = SavedHalves(Cpu.Accu2);
    Cpu.SavedRLO = Cpu.RLO;
    Cpu.FirstCheck = 0;
    Cpu.SavedDBReg = Cpu.DBReg;
    Cpu.SavedDBLow = Cpu.DBLow;
    Cpu.IP += 1;
}

void RecaAc_pr() {
    Cpu.Accu1 = RestoredHalves(Cpu.Accu1);
    Cpu.Accu2 = RestoredHalves(Cpu.Accu2);
    Cpu.RLO = Cpu.SavedRLO;
    Cpu.DBReg = Cpu.SavedDBReg;
    Cpu.DBLow = Cpu.SavedDBLow;
    Cpu.FirstCheck = 1;
    Cpu.IP += 1;
}

void SetNetzNrPr() {
    Cpu.LocCode = CellU32(1);
    Cpu.IP += 2;
}

void ErrorBauNichtVorhanden() { ReportRuntimeError(ErrorNumberText(804), 804, false); }

namespace {
#define KORVEX_CALL_ENTRY(name, cells, role) {#name, &name, cells, TProcRole::role},
const TProcEntry kCallProcs[] = {KORVEX_CALL_PROCS(KORVEX_CALL_ENTRY)};
}  // namespace

std::span<const TProcEntry> korvex::cpu::CallProcTable() { return kCallProcs; }
