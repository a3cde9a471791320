// The execution loop of the emulated CPU.

#include "plc/cpu/S7CpuU.h"

#include <cstdio>
#include <exception>

#include "core/ErrorNumbers.h"
#include "core/Location.h"
#include "core/MakroExceptionBase.h"
#include "core/MessageBoxes.h"
#include "core/platform/IniFile.h"
#include "core/platform/UserSettings.h"
#include "plc/cpu/CpuHost.h"
#include "plc/cpu/S7BreakU.h"
#include "plc/cpu/S7CpuErrors.h"
#include "plc/cpu/S7FastCode.h"
#include "plc/cpu/S7MemU.h"
#include "plc/cpu/S7ProcSupport.h"
#include "plc/cpu/S7ProcTable.h"
#include "plc/cpu/S7ProcsCall.h"

using namespace korvex::cpu;

alignas(64) TS7Cell S7Code[kCodeCells];

std::atomic<uint8_t> CpuState{csRunFree};
std::atomic<bool> CpuStopFlag{false};
std::atomic<bool> BlockRunning{false};
std::atomic<bool> StoreInProgress{false};
std::atomic<bool> WatchDogArmed{false};
std::atomic<bool> WatchDogFired{false};
// RunCalledBlockToEnd steps on while CallDepth is greater than this value.
std::atomic<int32_t> TargetDepth{0};
uint8_t ProgramEnd = 0;
int32_t CallDepth = 0;

TTimerRec S7Timers[kTimerCount];
TCounterRec S7Counters[kCounterCount];
uint8_t TaktTable[kTaktSteps];
int32_t TaktIndex = 0;
uint8_t* TaktPointer = nullptr;
TCpuRuntimeError LastRuntimeError;

namespace {

// Virtual time in ms at which OB1 last started; it begins at 0, so the first OB1 run sees the
// whole virtual time as its cycle time.
int32_t gLastOb1Start = 0;
// A write-range report ended the run; RunBlock ends with ES7CpuLmError after the loop.
bool gWriteRangeReported = false;

// Until the simulation and the shell install theirs: no plant, virtual time 0, boxes
// through the message service, settings from the per-user store.
class TDefaultCpuHost : public TCpuHost {
public:
    // The leading :: is needed: without it the name would find this method itself and recurse
    // without end.
    void ErrorBox(const std::string& text, int32_t helpContext) override { ::ErrorBox(text, helpContext); }
    void WarningBox(const std::string& text, int32_t helpContext) override { ::WarningBox(text, helpContext); }
    std::string RegReadString(const std::string& key, const std::string& name, const std::string& def) override {
        // Preset so that the default is returned even if the store does not run the callback.
        std::string v = def;
        korvex::platform::UserSettingsStore().Read([&](const korvex::platform::IniFile& f) { v = f.ReadString(key, name, def); });
        return v;
    }
    bool RegReadBool(const std::string& key, const std::string& name, bool def) override {
        bool v = def;
        korvex::platform::UserSettingsStore().Read([&](const korvex::platform::IniFile& f) { v = f.ReadBool(key, name, def); });
        return v;
    }
    void RegWriteString(const std::string& key, const std::string& name, const std::string& value) override {
        korvex::platform::UserSettingsStore().Modify([&](korvex::platform::IniFile& f) { f.WriteString(key, name, value); });
    }
    void RegWriteBool(const std::string& key, const std::string& name, bool value) override {
        korvex::platform::UserSettingsStore().Modify([&](korvex::platform::IniFile& f) { f.WriteBool(key, name, value); });
    }
};

TDefaultCpuHost gDefaultHost;
std::atomic<TCpuHost*> gHost{&gDefaultHost};

// Runs during static initialisation and must stay below the code array, the tables and gHost,
// because the objects of one source file are constructed in the order of their declaration.
struct TCpuInit {
    TCpuInit() {
        InitTaktMerker();
        ResetCpu();
    }
} gCpuInit;

}  // namespace

TCpuHost& korvex::cpu::CpuHost() { return *gHost.load(std::memory_order_acquire); }
// A null host restores the default one. Only the pointer is kept, so an installed host must stay
// alive until it has been replaced and no thread still uses it.
void korvex::cpu::SetCpuHost(TCpuHost* host) { gHost.store(host ? host : &gDefaultHost, std::memory_order_release); }

int32_t korvex::cpu::LastOb1Start() { return gLastOb1Start; }

bool korvex::cpu::IsProcedureCell(const TS7Cell& c) { return FindProc(c.proc) != nullptr; }

void SetCpuStop(bool stop) { CpuStopFlag.store(stop, std::memory_order_release); }
bool CpuStopped() { return CpuStopFlag.load(std::memory_order_acquire); }

void ExecCurrentOp() { S7Code[Cpu.IP].proc(); }

// Leaves IP on cell 1, whose procedure reports a missing block, so that executing without a loaded
// block meets a defined statement. The fast code is built after both cells are written.
void ResetCpu() {
    SetCpuStop(false);
    Cpu.ConstTrue = 255;
    Cpu.ConstFalse = 0;
    S7Code[0] = IntCell(4);
    S7Code[1] = ProcCell(&ErrorBauNichtVorhanden);
    BuildFastCode(0, 2);
    ClearBreak();
    ClearCallStack();
    CpuState.store(csRunFree);
    CallDepth = 0;
    TargetDepth.store(0);
    Cpu.IP = 1;
}

bool BlockMayBeReplaced(TOpt kind, uint16_t nr) {
    // Numbers above 4095 have no coded block word, so no location code names them.
    if (nr > 4095 || !BlockInUse(BauTypNrCoded(kind, nr))) return true;
    // The block is running or waits as a caller on the call stack, so replacing its code is
    // allowed only when the plant stands still and the CPU is not halted at a breakpoint.
    return !(CpuHost().PlantRunning() || CpuInBreak());
}

// From here on RunBlock returns at once, because CpuStopped stays true until the stop flag is
// cleared, as ResetCpu does.
void StopCpuAfterError() {
    CpuHost().SchnellHalt();
    SetCpuStop(true);
    ClearBreak();
}

// ---- runtime errors -----------------------------------------------------------------

namespace {

bool IsSymbolKind(TOpt k) { return k == OBSOpt || k == FBSOpt || k == FCSOpt; }

// Ends the run after a reported error. The free-running loop tests only the state (one
// test per statement), so it is moved on from "run freely" as a program end would.
void EndRunAfterError() {
    // ProgramEnd ends the stepping loops, which test it before each pass. The exchange changes the
    // state only from csRunFree, so a stepping state or a watchdog state set meanwhile is kept.
    ProgramEnd = 1;
    uint8_t st = csRunFree;
    CpuState.compare_exchange_strong(st, csEnded);
}

// LocCode holds the network from 1 in its high half, while FNetzNr counts from 0: a high half of 3
// gives 2. Callers pass a negated code position as lineNr, -120 for cell 120, and use the line
// that OpenBlockAt returns.
TOpenBauPack PackForRunningBlock(int32_t lineNr) {
    const auto code = static_cast<uint16_t>(Cpu.LocCode & 0xFFFF);
    TOpenBauPack pack;
    pack.FFileName = BauCodeToStr(code, "") + ".S7";
    pack.FBauKind = static_cast<uint8_t>(code >> 12);
    pack.FBauNr = BauCodeNr(code);
    pack.FNetzNr = static_cast<int32_t>(Cpu.LocCode >> 16) - 1;
    pack.FLineNr = lineNr;
    return pack;
}

// Takes LocCode and IP as they stand, so it must be called before either changes; RunBlock later
// sets LocCode to 0 and builds its own exception from the text and location kept here.
void Remember(int32_t nr, int32_t line, const std::string& text, std::shared_ptr<TLocation> location) {
    LastRuntimeError.Nr = nr;
    LastRuntimeError.LocCode = Cpu.LocCode;
    LastRuntimeError.CodePos = Cpu.IP;
    LastRuntimeError.Line = line;
    LastRuntimeError.Text = text;
    LastRuntimeError.Location = std::move(location);
}

// The editor line of the running block.
std::shared_ptr<TLocation> EditorLocation(const std::string& text, int32_t line) {
    const auto code = static_cast<uint16_t>(Cpu.LocCode & 0xFFFF);
    TBauLocInfo info;
    info.LBauName = BauCodeToStr(code, "");
    info.LBauTyp = KindOfCode(code);
    info.LBauNr = BauCodeNr(code);
    return std::make_shared<TLocationS7Editor>(text, line, static_cast<int32_t>(Cpu.LocCode >> 16) - 1, info);
}

}  // namespace

// Has three outcomes. An error in an element script is always thrown. With StartWithError the
// failing statement is skipped and the function returns with IP already on the next procedure, so
// the caller must not advance IP again. Otherwise the CPU stops, the block is opened, the message
// is shown, and the exception follows unless noRaise is set.
void ReportRuntimeError(const std::string& text, int32_t helpContext, bool noRaise) {
    TCpuHost& host = CpuHost();
    const auto code = static_cast<uint16_t>(Cpu.LocCode & 0xFFFF);
    const TOpt kind = KindOfCode(code);
    if (kind == SIBOpt) {
        // Errors of element scripts always end the script's run with the script's place.
        if (!host.StartWithError()) {
            // With StartWithError the CPU itself is not stopped, yet the exception below still
            // ends this run of the script.
            StopCpuAfterError();
            EndRunAfterError();
        }
        host.SetCurrentTicElementOfScript(BauCodeNr(code));
        const std::string msg = "Laufzeitfehler in Baustein Script von " + host.ScriptElementName(BauCodeNr(code)) +
                                ", Netzwerk 1, Zeile 1: " + text;
        auto where = std::make_shared<TLocationScript>(0, 0, host.ScriptElement(BauCodeNr(code)));
        Remember(helpContext, 0, msg, where);
        throw ES7CpuLmError(msg, where, helpContext);
    }
    if (host.StartWithError()) {
        // Skip the failing statement: on to the next cell that holds a procedure.
        do {
            // Moves at least once and then passes over operand cells: a statement at 100 with
            // operands in 101 and 102 leads to 103. The bound keeps IP inside the code array when
            // no further procedure is found.
            ++Cpu.IP;
        } while (Cpu.IP < kCodeCells - 1 && !IsProcedureCell(S7Code[Cpu.IP]));
        return;
    }
    // The plant is halted and the run marked as ended before the block is opened and the message
    // shown, so nothing goes on behind the message box.
    StopCpuAfterError();
    EndRunAfterError();
    const int32_t line = host.OpenBlockAt(PackForRunningBlock(-Cpu.IP));
    std::string shown;
    if (IsSymbolKind(kind)) {
        shown = "#110718_0600\r\nLaufzeitfehler in Baustein " + BauCodeToStr(code, " ") + " : " + text;
    } else {
        shown = "#110718_0601\r\nLaufzeitfehler in Baustein " + BauCodeToStr(code, " ") + ", Netzwerk " +
                std::to_string(Cpu.LocCode >> 16) + ", Zeile " + std::to_string(line + 1) + ": " + text;
    }
    auto where = EditorLocation(shown, line);
    Remember(helpContext, line, shown, where);
    host.ErrorBox(shown, helpContext);
    // noRaise serves the handler in RunBlock, which throws its own exception after the report.
    if (!noRaise) throw ES7CpuLmError("#110321_0924\r\nS7CPU.LaufzeitMeldung", where, helpContext);
}

// The error number also serves as the help context.
void ReportRuntimeErrorNr(int32_t nr, const std::string& detail) {
    std::string text = ErrorNumberText(nr);
    if (!detail.empty()) text += ": " + detail;
    ReportRuntimeError(text, nr, false);
}

// Does not throw: the procedure that called it returns normally, the loop ends because ProgramEnd
// is set, and RunBlock throws after its end checks. Those checks stay silent since the CPU is
// already stopped, so the user sees one message.
void ReportWriteRangeError() {
    TCpuHost& host = CpuHost();
    StopCpuAfterError();
    EndRunAfterError();
    const int32_t dbNr = S7Mem().FindeDB(Cpu.DBReg);
    const int32_t len = dbNr > 0 ? S7Mem().DBLen(static_cast<uint16_t>(dbNr)) : 0;
    // 1 - IP names the cell before the current one: with IP at 120 it passes -119, that is cell
    // 119.
    const int32_t line = host.OpenBlockAt(PackForRunningBlock(1 - Cpu.IP));
    const auto code = static_cast<uint16_t>(Cpu.LocCode & 0xFFFF);
    std::string shown;
    if (IsSymbolKind(KindOfCode(code))) {
        shown = "#110718_0602\r\nLaufzeitfehler in Baustein " + BauCodeToStr(code, " ") +
                " : Bereichslängenfehler beim Schreiben";
    } else {
        shown = "#110718_0603\r\nLaufzeitfehler in Baustein " + BauCodeToStr(code, " ") + ", Netzwerk " +
                std::to_string(Cpu.LocCode >> 16) + ", Zeile " + std::to_string(line) +
                ": Bereichslängenfehler beim Schreiben. DB-Nr.: " + std::to_string(dbNr) +
                " Länge: " + std::to_string(len);
    }
    Remember(807, line, shown, EditorLocation(shown, line));
    host.ErrorBox(shown, 11055);
    gWriteRangeReported = true;
}

namespace {

// The type code chooses width and sign for the low bits of the value: 0xFF reads as -1 for type 1
// and as 255 for type 2.
std::string RangeValueText(int type, uint64_t v) {
    switch (type) {
    case 1: return std::to_string(static_cast<int8_t>(v));
    case 2: return std::to_string(static_cast<uint8_t>(v));
    case 3: return std::to_string(static_cast<int16_t>(v));
    case 4: return std::to_string(static_cast<uint16_t>(v));
    case 5: return std::to_string(static_cast<int32_t>(v));
    case 6: return std::to_string(static_cast<uint32_t>(v));
    default: return "nicht verfügbar";
    }
}

void ReportRange(int type, int32_t nr) {
    const std::string text = "Bereichsunterschreitung: Wert: " + RangeValueText(type, Cpu.Accu1) +
                             ", erlaubt: " + RangeValueText(type, static_cast<uint64_t>(Cell(0).i));
    ReportRuntimeError(text, nr, false);
}

}  // namespace

void ReportRangeLow(int type) { ReportRange(type, 810); }
void ReportRangeHigh(int type) { ReportRange(type, 811); }

namespace {
// "DB 10, Byte 500" for the open DB or instance DB (its register names the block); the area
// and the byte for the others ("M 500").
std::string AccessPlace(const std::string& area, int64_t byteNr) {
    if (area != "DB" && area != "DI") return area + " " + std::to_string(byteNr);
    uint8_t* top = area == "DB" ? Cpu.DBReg : Cpu.DIReg;
    const int32_t nr = top ? S7Mem().FindeDB(top) : 0;
    // The ending " geöffnet" belongs to the second alternative only. An instance DB 10 gives "DB
    // 10 (Instanz)"; a register that is null or matches no block gives "kein DB geöffnet" or "kein
    // Instanz-DB geöffnet".
    const std::string block = nr > 0 ? "DB " + std::to_string(nr) + (area == "DI" ? " (Instanz)" : "")
                                     : std::string(area == "DI" ? "kein Instanz-DB" : "kein DB") + " geöffnet";
    return block + ", Byte " + std::to_string(byteNr);
}
}  // namespace

void korvex::cpu::AreaAccessError(const char* area, int64_t byteNr, bool write) {
    const std::string where = AccessPlace(area, byteNr);
    if (write) ReportRuntimeErrorNr(807, where);
    else ReportRuntimeErrorNr(808, "Bereichslängenfehler beim Lesen: " + where);
}

void korvex::cpu::DbWriteRangeError() { ReportWriteRangeError(); }

// ---- watchdog -----------------------------------------------------------------------

void WatchDogTimerProc() {
    uint8_t st = csRunFree;
    // Each run starts unarmed, so the first tick within it only arms and a later one fires. A
    // block started just before a tick thus still gets a whole interval. Stepping modes and a
    // halted CPU are not timed out.
    if (!WatchDogArmed.load() || CpuState.load() != csRunFree || CpuInBreak()) {
        WatchDogArmed.store(true);
        return;
    }
    // The exchange succeeds only if the block is still running freely, so a program end or an
    // error that came in since the test above is not overwritten. RunFree then leaves its loop and
    // RunBlock throws EPlcWatchDog.
    if (CpuState.compare_exchange_strong(st, csWatchDog)) WatchDogFired.store(true);
}

// ---- the loop -----------------------------------------------------------------------

namespace {

inline void Exec() { S7Code[Cpu.IP].proc(); }
inline TProcRole RoleAt() { return ProcRole(S7Code[Cpu.IP].proc); }
inline uint8_t State() { return CpuState.load(std::memory_order_relaxed); }

// Every way out of this state changes the state: the program end, the watchdog, a reported
// runtime error (EndRunAfterError) and the debugger while the CPU is halted.
// The free-running view calls the statements (fused sequences, breakpoint traps).
void RunFree() {
    while (State() == csRunFree) FastStep();
}

// Tests ProgramEnd alone, so a change of state does not interrupt it.
void RunToEnd() {
    while (!ProgramEnd) Exec();
}

// Runs until the call depth is back at the target. The target is read again before each step, so a
// change made while the CPU is halted takes effect.
void RunCalledBlockToEnd() {
    while (!ProgramEnd && CallDepth > TargetDepth.load(std::memory_order_relaxed)) FastStep();
}

// One pass of the skips of the stepping modes; true when it moved.
bool SkipPass(bool callPrep, bool breakCell) {
    // The loops around this function end when a pass leaves IP where it was, so each branch has to
    // move IP or the skipping stops there.
    const int32_t before = Cpu.IP;
    const TProcRole r = RoleAt();
    if (callPrep && r == TProcRole::CallPrep) {
        Exec();
    } else if (r == TProcRole::SaveAc) {
        // Executes from the save up to the matching restore but not the restore itself, which the
        // next pass handles in its own branch.
        Exec();
        while (!ProgramEnd && RoleAt() != TProcRole::RecaAc) Exec();
    } else if (r == TProcRole::RecaAc) {
        Exec();
    } else if (breakCell && r == TProcRole::Break) {
        // The break statement is stepped over without being executed, so it causes no second halt
        // in a mode that halts anyway.
        Cpu.IP += 1;
    }
    return Cpu.IP != before;
}

void SkipCallPreparation() { while (!ProgramEnd && SkipPass(true, false)) {} }
void SkipSaveRestore() { while (!ProgramEnd && SkipPass(false, false)) {} }
void SkipBeforeStep() { while (!ProgramEnd && SkipPass(true, true)) {} }

// Tests only the current cell, so the call preparation must have been skipped first.
void StepOverCall() {
    if (RoleAt() == TProcRole::Call) {
        Exec();
        RunCalledBlockToEnd();
    }
}

void RunWatchDump() {
    if (RoleAt() == TProcRole::WatchDump) Exec();
}

// The halt of a stepping mode: wait for the debugger (the breakpoint halt without moving).
void Halt();

bool EndAtProgramEnd() {
    if (RoleAt() != TProcRole::ProgramEnd) return false;
    ClearBreak();
    Exec();
    // With LocCode at 0, BlockInUse no longer takes the finished block for the running one.
    Cpu.LocCode = 0;
    return true;
}

// Executes statement after statement and halts only when the next one is a network marker, a block
// end or the program end. Calls are run through, so a called block counts as part of the network.
void RunOneNetwork() {
    while (!ProgramEnd && State() == csOneNetwork) {
        try {
            if (EndAtProgramEnd()) return;
            SkipCallPreparation();
            StepOverCall();
            SkipSaveRestore();
            RunWatchDump();
            Exec();
            Cpu.WatchOff = 0;
            RunWatchDump();
            const TProcRole r = RoleAt();
            if (!ProgramEnd && (r == TProcRole::NetworkMarker || r == TProcRole::BlockEnd ||
                                r == TProcRole::ProgramEnd))
                Halt();
        } catch (const ES7CpuLmError&) {
            throw;  // reported: the run has ended and its caller must know
        } catch (...) {
            // Any other failure of a pass is dropped and the network goes on.
        }
    }
}

void RunSingleStep() {
    while (!ProgramEnd && State() == csSingleStep) {
        if (EndAtProgramEnd()) return;
        SkipCallPreparation();
        Exec();
        Cpu.WatchOff = 0;
        // A call has just moved IP into another block; running that block to its end here makes
        // the whole call one step.
        RunCalledBlockToEnd();
        SkipSaveRestore();
        RunWatchDump();
        if (RoleAt() == TProcRole::NetworkMarker) Exec();
        // If the state became csToEnd during the step, there is no further halt and RunBlock
        // continues with RunToEnd.
        if (!ProgramEnd && State() != csToEnd) Halt();
        if (RoleAt() == TProcRole::AktivateWatch) Exec();
        Cpu.WatchOff = 0;
    }
}

// Differs from the single step in not running a called block to its end, so after a call the next
// halt lies inside that block.
void RunTrace() {
    while (!ProgramEnd && State() == csTrace) {
        if (EndAtProgramEnd()) return;
        if (RoleAt() == TProcRole::NetworkMarker) Exec();
        SkipBeforeStep();
        Exec();
        Cpu.WatchOff = 0;
        SkipBeforeStep();
        const TProcRole r = RoleAt();
        if (r == TProcRole::WatchDump || r == TProcRole::NetworkMarker) Exec();
        if (!ProgramEnd && State() != csToEnd) Halt();
        if (RoleAt() == TProcRole::AktivateWatch) Exec();
        Cpu.WatchOff = 0;
    }
}

// A stepping mode that ended with the last program pass is taken up again in the next one. Any
// other state, including csEnded after an error and csWatchDog, starts a free run.
uint8_t MapEntryState(uint8_t s) {
    switch (s) {
    case csEndedNetwork: return csOneNetwork;
    case csEndedStep: return csSingleStep;
    case csEndedTrace: return csTrace;
    default: return csRunFree;
    }
}

// Silent once the CPU is stopped, so follow-up damage from an error already reported gives no
// second message.
void EndCheck(bool fails, int32_t nr) {
    if (fails && !CpuStopped()) ReportRuntimeError(ErrorNumberText(nr), nr, false);
}

}  // namespace

namespace {
void Halt() { HaltCpuAtStatement(); }
}  // namespace

void RunBlock(TOpt kind, const TNrSym& nrSym) {
    if (StoreInProgress.load(std::memory_order_acquire)) return;
    if (BlockRunning.load()) {
        // The previous run ended by an exception.
        StopCpuAfterError();
        // The stop flag was just set, so this call returns at the next test without running the
        // block.
        BlockRunning.store(false);
    }
    if (CpuStopped()) {
        ClearBreak();
        ClearCallStack();
        return;
    }
    // 0 stands for "no such block"; ResetCpu keeps cells 0 and 1 for itself.
    int32_t start = 0;
    const bool isOb1 = kind == OB_Opt && nrSym.IsNr() && nrSym.No == 1;
    if ((kind == OB_Opt || kind == SIBOpt) && nrSym.IsNr()) {
        int32_t err = 0;
        if (RCodeMemAddr* r = S7Mem().GiveCodeStart(kind, nrSym.No, err)) start = r->Start.load(std::memory_order_acquire);
    } else if (kind == OBSOpt) {
        if (RCodeMemAddr* r = S7Mem().GiveCodeStart(nrSym)) start = r->Start.load(std::memory_order_acquire);
    } else {
        SetCpuStop(true);
    }
    if (start == 0) {
        // A missing OB1 stops the CPU, while another block that is not loaded is simply passed
        // over.
        if (isOb1) SetCpuStop(true);
        return;
    }

    Cpu.IP = start;
    Cpu.FirstCheck = 1;
    Cpu.RLO = 0;
    Cpu.BR = 0;
    Cpu.LP = LocalStartTop();
    // The frame header fills the eight bytes above LP exactly: LP is at offset 0x1FFF7, the link
    // takes 0x1FFF8 to 0x1FFFB, and the value from cell start + 1 takes the rest up to 0x1FFFF,
    // the last byte of the buffer. Raising the start offset would write past it.
    SetHostDWord(Cpu.LP + 1, kTopFrameLink);
    SetHostDWord(Cpu.LP + 5, static_cast<uint32_t>(S7Code[start + 1].i));
    Cpu.IP = start + 2;
    Cpu.WatchOff = 1;
    // All four stacks are emptied because a run that ended by an exception leaves entries behind,
    // which would make the end checks below fail for this run.
    ClearCallStack();
    ClearFrames();
    ClearNesting();
    ClearValues();
    CallDepth = 0;
    TargetDepth.store(1);
    WatchDogArmed.store(false);
    WatchDogFired.store(false);

    if (isOb1) {
        const int32_t now = CpuHost().VirtualTimeMs();
        // Local byte n lies at LP - n, so the time since the previous OB1 start occupies local
        // bytes 4 to 7.
        SetHostDWord(Cpu.LP - 7, static_cast<uint32_t>(now - gLastOb1Start));
        gLastOb1Start = now;
        Cpu.AR1 = 0;
        Cpu.AR2 = 0;
    }

    CpuState.store(MapEntryState(CpuState.load()));
    ProgramEnd = 0;
    gWriteRangeReported = false;
    BlockRunning.store(true);

    try {
        while (!ProgramEnd) {
            // Each mode function returns when its state is left, and the next round picks the
            // function for the new state. A debugger that changes from single step to free running
            // at a halt thus switches over within the same run.
            const uint8_t st = State();
            if (st == csRunFree) RunFree();
            else if (st == csOneNetwork) RunOneNetwork();
            else if (st == csSingleStep) RunSingleStep();
            else if (st == csTrace) RunTrace();
            else if (st == csToEnd) RunToEnd();
            else if (st == csWatchDog) throw EPlcWatchDog("#141121_0903 WatchDog; endless loop?");
            else break;
        }
    } catch (const ES7CpuLmError&) {
        BlockRunning.store(false);
        throw;
    } catch (const korvex::EAbort&) {
        // The silent end of a script halted at a breakpoint: no message.
        BlockRunning.store(false);
        throw;
    } catch (const std::exception& e) {
        // Reported here, so the next run must not take it for a run that never ended.
        BlockRunning.store(false);
        const std::string text = ErrorNumberText(808) + ":\r" + e.what();
        // Called with noRaise so that the exception below carries the remembered text and
        // location; for an element script the report throws by itself.
        ReportRuntimeError(text, 808, true);
        throw ES7CpuLmError(LastRuntimeError.Text.empty() ? text : LastRuntimeError.Text, LastRuntimeError.Location,
                            808);
    }
    BlockRunning.store(false);
    // Must follow the clearing of BlockRunning: the CPU is idle now and can no longer be
    // evaluating replaced break data.
    FreeRetiredBreakData();

    const uint8_t st = State();
    EndCheck(WatchDogFired.load() && st != csSingleStep && st != csTrace && st != csEndedStep &&
                 st != csEndedTrace,
             801);
    EndCheck(!NestingEmpty(), 800);
    EndCheck(CallStackCount() != 0, 802);
    // Errors 800 to 802 above are reported with the last block's location, the two checks below
    // with location 0.
    Cpu.LocCode = 0;
    EndCheck(Cpu.FrameCount != 0, 803);
    // LP must be back where the run began; otherwise block calls and block ends did not balance.
    EndCheck(Cpu.LP != LocalStartTop(), 803);
    if (gWriteRangeReported)
        throw ES7CpuLmError("#110321_0924\r\nS7CPU.LaufzeitMeldung", LastRuntimeError.Location, 807);
}

// ---- timers, counters, clock memory -------------------------------------------------

void ResetTimersFrom(int32_t n) {
    // A negative n resets all timers, and one at or above kTimerCount resets none; n = 10 keeps
    // timers 0 to 9.
    if (n < 0) n = 0;
    for (int32_t i = n; i < kTimerCount; ++i) {
        TTimerRec& t = S7Timers[i];
        t.EndTime = 0;
        t.Kind = 0;
        t.Input = 0;
        t.WasRunning = 0;
        t.Reset = 0;
    }
}

void ResetCountersFrom(int32_t n) {
    if (n < 0) n = 0;
    for (int32_t i = n; i < kCounterCount; ++i) S7Counters[i] = TCounterRec{};
}

// Moves end times along when the virtual clock is set back by ms: 5000 becomes 4200 for 800.
// Timers that are not running are shifted too.
void ShiftTimers(int32_t ms) {
    for (TTimerRec& t : S7Timers) t.EndTime -= ms;
}

// Must use the same amount as the clock, so that the next cycle time stays right: start 900 and
// now 1000 give 100, and after a shift by 800 they are 100 and 200.
void ShiftCycleStamp(int32_t ms) { gLastOb1Start -= ms; }

// Bit k changes every d[k] steps. Entry 5 has bits 0, 2 and 3 set, since 5/1, 5/4 and 5/5 are odd,
// which gives 0x0D. The whole pattern repeats after 160 steps, the least common multiple of the
// eight periods.
void InitTaktMerker() {
    static const int d[8] = {1, 2, 4, 5, 8, 10, 16, 20};
    for (int i = 0; i < kTaktSteps; ++i) {
        uint8_t b = 0;
        for (int k = 0; k < 8; ++k)
            if ((i / d[k]) % 2 == 1) b = static_cast<uint8_t>(b | (1u << k));
        TaktTable[i] = b;
    }
    TaktIndex = 0;
}

void StepTaktMerker() {
    // Advances before writing, so the first step after initialisation writes entry 1. The index
    // also moves while no clock byte is assigned, which keeps the phase running.
    TaktIndex = TaktIndex + 1 >= kTaktSteps ? 0 : TaktIndex + 1;
    if (TaktPointer) *TaktPointer = TaktTable[TaktIndex];
}
