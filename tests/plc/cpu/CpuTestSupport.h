#pragma once
// Test support for the emulated CPU: a recording host, an own process image, and a cell
// assembler that builds a block's threaded code from procedure names.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "plc/cpu/CpuHost.h"
#include "plc/cpu/S7BreakU.h"
#include "plc/cpu/S7CpuErrors.h"
#include "plc/cpu/S7CpuU.h"
#include "plc/cpu/S7FastCode.h"
#include "plc/cpu/S7MemU.h"
#include "plc/cpu/S7ProcTable.h"
#include "plc/cpu/S7ProcsAccu.h"
#include "support/CpuState.h"

namespace cputest {

using namespace korvex::cpu;

class RecordingHost : public TCpuHost {
public:
    std::atomic<int32_t> Now{0};
    bool Running = false;
    bool SkipErrors = false;
    std::mutex Lock;
    std::vector<std::string> Errors, Warnings;
    std::vector<int32_t> ErrorHelp;
    std::vector<TOpenBauPack> Opened;
    std::vector<int32_t> Posted;
    int32_t Halts = 0;

    int32_t VirtualTimeMs() override { return Now.load(); }
    bool PlantRunning() override { return Running; }
    void SchnellHalt() override { ++Halts; }
    bool StartWithError() override { return SkipErrors; }
    void ErrorBox(const std::string& t, int32_t h) override {
        std::lock_guard<std::mutex> l(Lock);
        Errors.push_back(t);
        ErrorHelp.push_back(h);
    }
    void WarningBox(const std::string& t, int32_t) override { Warnings.push_back(t); }
    int32_t OpenBlockAt(const TOpenBauPack& p) override {
        Opened.push_back(p);
        return 0;
    }
    void PostOpenBlock(const TOpenBauPack& p) override { Opened.push_back(p); }
    void PostMainMessage(int32_t nr, intptr_t, intptr_t) override {
        std::lock_guard<std::mutex> l(Lock);
        Posted.push_back(nr);
    }
    std::string ScriptElementName(uint16_t) override { return "Band1"; }
};

// Three 64 KiB areas addressed downwards, bound to the CPU.
struct ProcessImage {
    std::vector<uint8_t> e = std::vector<uint8_t>(65536), a = std::vector<uint8_t>(65536),
                         m = std::vector<uint8_t>(65536);
    void Bind() {
        Cpu.AreaE = {e.data() + e.size() - 1, static_cast<uint32_t>(e.size())};
        Cpu.AreaA = {a.data() + a.size() - 1, static_cast<uint32_t>(a.size())};
        Cpu.AreaM = {m.data() + m.size() - 1, static_cast<uint32_t>(m.size())};
    }
    uint8_t* E(uint32_t n) { return Cpu.AreaE.top - n; }
    uint8_t* A(uint32_t n) { return Cpu.AreaA.top - n; }
    uint8_t* M(uint32_t n) { return Cpu.AreaM.top - n; }
};

inline uint32_t LocCode(TOpt kind, uint16_t nr, uint16_t netz) {
    return (static_cast<uint32_t>(netz) << 16) | BauTypNrCoded(kind, nr);
}

// Builds the cells of one block: cell 0 frame distance, cell 1 local data size, then the
// statements as procedure names and operand cells.
class Block {
public:
    Block(TOpt kind, uint16_t nr, int32_t localSize = 0, int32_t frame = 8) : FKind(kind), FNr(nr) {
        FCells.push_back(IntCell(frame));
        FCells.push_back(IntCell(localSize));
    }
    Block& P(std::string_view name) {
        const TProcEntry* e = FindProcByName(name);
        if (!e) ADD_FAILURE() << "unknown procedure " << name;
        FCells.push_back(ProcCell(e ? e->Proc : nullptr));
        return *this;
    }
    Block& P(TS7Step s) {
        FCells.push_back(ProcCell(s));
        return *this;
    }
    Block& I(intptr_t v) {
        FCells.push_back(IntCell(v));
        return *this;
    }
    Block& Ptr(const void* p) {
        FCells.push_back(PtrCell(p));
        return *this;
    }
    Block& Bit(uint8_t* byte, int bit) { return Ptr(byte).I(1 << bit); }
    Block& Net(uint16_t netz) { return P("SetNetzNrPr").I(LocCode(FKind, FNr, netz)); }
    // Index of the next cell relative to the block start.
    int32_t Here() const { return static_cast<int32_t>(FCells.size()); }
    const std::vector<TS7Cell>& Cells() const { return FCells; }
    int32_t Store() {
        int32_t err = -1;
        const int32_t s = S7Mem().PutCodeBau(FKind, FNr, static_cast<int32_t>(FCells.size()), FCells.data(),
                                             nullptr, err);
        EXPECT_EQ(err, 0);
        return s;
    }

private:
    TOpt FKind;
    uint16_t FNr;
    std::vector<TS7Cell> FCells;
};

// ---- fused and unfused runs side by side -----------------------------------------------

// What a run leaves that the fused and the unfused view of the code must leave alike: the
// registers, the stacks, the CPU's flags, the reported error and the memory.
struct TRunOutcome {
#define KORVEX_OUTCOME_FIELDS(X)                                                              \
    X(IP) X(Status) X(StatusTest) X(SavedRLO) X(SavedFirstCheck) X(Accu1) X(Accu2) X(Accu3)   \
    X(Accu4) X(AR1) X(AR2) X(DBReg) X(DBLow) X(DIReg) X(DILow) X(CallArea) X(CallAreaLow)     \
    X(SavedDBReg) X(SavedDBLow) X(IndBitAdr) X(IndNr) X(RegIndByte) X(RegIndMask)             \
    X(RegIndLow) X(RegIndHigh) X(FoundCodeStart) X(WatchValue) X(WatchOff) X(LocCode) X(LP)   \
    X(Calls) X(Frames) X(Nesting) X(Values) X(State) X(ProgramEnd) X(CallDepth) X(Stopped)    \
    X(ErrorNr) X(ErrorText) X(ErrorPos) X(Thrown) X(HostErrors) X(Memory)
    int32_t IP = 0;
    uint16_t Status = 0;
    uint8_t StatusTest = 0, SavedRLO = 0, SavedFirstCheck = 0;
    uint64_t Accu1 = 0, Accu2 = 0;
    uint32_t Accu3 = 0, Accu4 = 0, AR1 = 0, AR2 = 0;
    const uint8_t *DBReg = nullptr, *DBLow = nullptr, *DIReg = nullptr, *DILow = nullptr, *CallArea = nullptr,
                  *CallAreaLow = nullptr, *SavedDBReg = nullptr, *SavedDBLow = nullptr;
    uint32_t IndBitAdr = 0;
    uint16_t IndNr = 0;
    const uint8_t* RegIndByte = nullptr;
    uint8_t RegIndMask = 0;
    const uint8_t *RegIndLow = nullptr, *RegIndHigh = nullptr;
    int32_t FoundCodeStart = 0;
    uint32_t WatchValue = 0;
    uint8_t WatchOff = 0;
    uint32_t LocCode = 0;
    const uint8_t* LP = nullptr;
    std::vector<int64_t> Calls, Frames, Nesting, Values;  // the stacks' entries
    uint8_t State = 0, ProgramEnd = 0;
    int32_t CallDepth = 0;
    bool Stopped = false;
    int32_t ErrorNr = 0;
    std::string ErrorText;
    int32_t ErrorPos = 0;
    std::string Thrown;  // what the run threw, empty when nothing
    std::vector<std::string> HostErrors;
    std::vector<uint8_t> Memory;
    bool operator==(const TRunOutcome&) const = default;
};

template <class T>
inline void PrintOutcomeValue(std::ostream& o, const T& v) {
    if constexpr (std::is_pointer_v<T>) o << static_cast<const void*>(v);
    else if constexpr (std::is_integral_v<T>) o << "0x" << std::hex << static_cast<int64_t>(v) << std::dec;
    else if constexpr (std::is_same_v<T, std::string>) o << '"' << v << '"';
    else o << v.size() << " entries";
}

// The fields in which two outcomes differ, with both values.
inline std::string OutcomeDiff(const TRunOutcome& a, const TRunOutcome& b) {
    std::ostringstream o;
#define KORVEX_OUTCOME_DIFF(f)                                                     \
    if (!(a.f == b.f)) {                                                           \
        o << #f << ": ";                                                           \
        PrintOutcomeValue(o, a.f);                                                 \
        o << " / ";                                                                \
        PrintOutcomeValue(o, b.f);                                                 \
        o << "; ";                                                                 \
    }
    KORVEX_OUTCOME_FIELDS(KORVEX_OUTCOME_DIFF)
#undef KORVEX_OUTCOME_DIFF
    if (a.Memory != b.Memory)
        for (size_t i = 0; i < std::min(a.Memory.size(), b.Memory.size()); ++i)
            if (a.Memory[i] != b.Memory[i]) {
                o << "first memory byte that differs: " << i;
                break;
            }
    return o.str();
}

// The state a run starts from: the registers, the flags, the host's records and the
// memory a run may write (the process image, the local data, the data blocks in block
// memory, the timers and counters and the test's own buffers). Restore() puts it back;
// Outcome() tells what a run left in the same places.
class TCpuSnapshot {
public:
    TCpuSnapshot(RecordingHost& host, std::vector<std::span<uint8_t>> extra = {}) : FHost(host) {
        FRegions = std::move(extra);
        for (const TPlcArea* a : {&Cpu.AreaE, &Cpu.AreaA, &Cpu.AreaM})
            if (a->top && a->len) FRegions.emplace_back(a->Low(), a->len);
        // The open data blocks and the call area, wherever the test put them.
        for (auto [low, top] : {std::pair{Cpu.DBLow, Cpu.DBReg}, std::pair{Cpu.DILow, Cpu.DIReg},
                                std::pair{Cpu.CallAreaLow, Cpu.CallArea}})
            if (low && top >= low && top - low < (1 << 24)) FRegions.emplace_back(low, static_cast<size_t>(top - low) + 1);
        FRegions.emplace_back(S7LocalStack, sizeof S7LocalStack);
        FRegions.emplace_back(reinterpret_cast<uint8_t*>(S7Timers), sizeof S7Timers);
        FRegions.emplace_back(reinterpret_cast<uint8_t*>(S7Counters), sizeof S7Counters);
        for (uint16_t nr = 1; nr <= 8191; ++nr) {
            int32_t err = 0;
            const RDBRec* r = S7Mem().GiveDbStart(NrSym(nr), err);
            uint8_t* low = r ? r->IntelStart.load() : nullptr;
            uint8_t* top = r ? r->S7Start.load() : nullptr;
            if (low && top >= low) FRegions.emplace_back(low, static_cast<size_t>(top - low) + 1);
        }
        for (const auto& r : FRegions) FSaved.emplace_back(r.begin(), r.end());
        FRegs = Cpu;
        FState = CpuState.load();
        FStopped = CpuStopped();
        FRunning = BlockRunning.load();
        FProgramEnd = ProgramEnd;
        FCallDepth = CallDepth;
        FTarget = TargetDepth.load();
        FLastError = LastRuntimeError;
        FOb1Start = LastOb1Start();
        FErrors = host.Errors;
        FWarnings = host.Warnings;
        FHelp = host.ErrorHelp;
        FOpened = host.Opened;
        FPosted = host.Posted;
        FHalts = host.Halts;
    }
    void Restore() const {
        for (size_t i = 0; i < FRegions.size(); ++i) std::memcpy(FRegions[i].data(), FSaved[i].data(), FSaved[i].size());
        Cpu = FRegs;
        CpuState.store(FState);
        SetCpuStop(FStopped);
        BlockRunning.store(FRunning);
        ProgramEnd = FProgramEnd;
        CallDepth = FCallDepth;
        TargetDepth.store(FTarget);
        LastRuntimeError = FLastError;
        ShiftCycleStamp(LastOb1Start() - FOb1Start);
        FHost.Errors = FErrors;
        FHost.Warnings = FWarnings;
        FHost.ErrorHelp = FHelp;
        FHost.Opened = FOpened;
        FHost.Posted = FPosted;
        FHost.Halts = FHalts;
    }
    TRunOutcome Outcome(std::string thrown) const {
        TRunOutcome r;
#define KORVEX_OUTCOME_REG(f) r.f = Cpu.f;
        KORVEX_OUTCOME_REG(IP) KORVEX_OUTCOME_REG(StatusTest) KORVEX_OUTCOME_REG(SavedRLO)
        KORVEX_OUTCOME_REG(SavedFirstCheck) KORVEX_OUTCOME_REG(Accu1) KORVEX_OUTCOME_REG(Accu2)
        KORVEX_OUTCOME_REG(Accu3) KORVEX_OUTCOME_REG(Accu4) KORVEX_OUTCOME_REG(AR1) KORVEX_OUTCOME_REG(AR2)
        KORVEX_OUTCOME_REG(DBReg) KORVEX_OUTCOME_REG(DBLow) KORVEX_OUTCOME_REG(DIReg) KORVEX_OUTCOME_REG(DILow)
        KORVEX_OUTCOME_REG(CallArea) KORVEX_OUTCOME_REG(CallAreaLow) KORVEX_OUTCOME_REG(SavedDBReg)
        KORVEX_OUTCOME_REG(SavedDBLow) KORVEX_OUTCOME_REG(IndBitAdr) KORVEX_OUTCOME_REG(IndNr)
        KORVEX_OUTCOME_REG(RegIndByte) KORVEX_OUTCOME_REG(RegIndMask) KORVEX_OUTCOME_REG(RegIndLow)
        KORVEX_OUTCOME_REG(RegIndHigh) KORVEX_OUTCOME_REG(FoundCodeStart) KORVEX_OUTCOME_REG(WatchValue)
        KORVEX_OUTCOME_REG(WatchOff) KORVEX_OUTCOME_REG(LocCode) KORVEX_OUTCOME_REG(LP)
#undef KORVEX_OUTCOME_REG
        r.Status = StatusWord();
        for (int32_t i = 0; i < Cpu.CallCount && i < kStackDepth; ++i) {
            r.Calls.push_back(Cpu.CallStack[i].ReturnPos);
            r.Calls.push_back(Cpu.CallStack[i].LocCode);
        }
        for (int32_t i = 0; i < Cpu.FrameCount && i < kStackDepth; ++i) {
            const TFrameEntry& f = Cpu.Frames[i];
            for (const void* p : {static_cast<const void*>(f.DBReg), static_cast<const void*>(f.DIReg),
                                  static_cast<const void*>(f.DBLow), static_cast<const void*>(f.DILow)})
                r.Frames.push_back(reinterpret_cast<intptr_t>(p));
            r.Frames.push_back(f.WatchOff);
            r.Frames.push_back(f.LocCode);
        }
        for (int32_t i = 0; i <= Cpu.NestingTopIx && i < kStackDepth; ++i) r.Nesting.push_back(Cpu.Nesting[i]);
        for (int32_t i = 0; i <= Cpu.ValuesTopIx && i < kStackDepth; ++i) r.Values.push_back(Cpu.Values[i]);
        r.State = CpuState.load();
        r.ProgramEnd = ProgramEnd;
        r.CallDepth = CallDepth;
        r.Stopped = CpuStopped();
        r.ErrorNr = LastRuntimeError.Nr;
        r.ErrorText = LastRuntimeError.Text;
        r.ErrorPos = LastRuntimeError.CodePos;
        r.Thrown = std::move(thrown);
        r.HostErrors = FHost.Errors;
        for (const auto& reg : FRegions) r.Memory.insert(r.Memory.end(), reg.begin(), reg.end());
        return r;
    }

private:
    RecordingHost& FHost;
    std::vector<std::span<uint8_t>> FRegions;
    std::vector<std::vector<uint8_t>> FSaved;
    TS7CpuRegs FRegs;
    uint8_t FState = 0, FProgramEnd = 0;
    bool FStopped = false, FRunning = false;
    int32_t FCallDepth = 0, FTarget = 0, FOb1Start = 0, FHalts = 0;
    TCpuRuntimeError FLastError;
    std::vector<std::string> FErrors, FWarnings;
    std::vector<int32_t> FHelp, FPosted;
    std::vector<TOpenBauPack> FOpened;
};

// Runs f and tells what it threw ("" when nothing); the exception is kept for a rethrow.
inline std::string CatchRun(const std::function<void()>& f, std::exception_ptr* keep = nullptr) {
    try {
        f();
    } catch (const std::exception& e) {
        if (keep) *keep = std::current_exception();
        return std::string("exception: ") + e.what();
    } catch (...) {
        if (keep) *keep = std::current_exception();
        return "exception";
    }
    return {};
}

// One statement written at `at` as a fused sequence of its own: the block frame before it
// and a neutral statement (INC 0) behind it, so that the sequence has the two statements
// it needs. The destructor gives the cells and their free-running view back.
class TFusedStatement {
public:
    explicit TFusedStatement(int32_t at) : FAt(at) {
        const TProcEntry* e = FindProc(S7Code[at].proc);
        if (!e || e->Cells == 0) return;
        FCells = e->Cells;
        FStart = at - 2;
        FLen = 2 + FCells + 2;
        for (int32_t i = 0; i < FLen; ++i) FSaved.push_back(S7Code[FStart + i]);
        S7Code[FStart] = IntCell(8);
        S7Code[FStart + 1] = IntCell(0);
        S7Code[at + FCells] = ProcCell(&INC_pr);
        S7Code[at + FCells + 1] = IntCell(0);
        const bool wasOn = CodeFusion();
        SetCodeFusion(true);
        BuildFastCode(FStart, FLen);
        SetCodeFusion(wasOn);
        // Only a statement the sequence runs itself: a called one is its own procedure.
        FFused = FastProcAt(at) == &FusedRun_pr && RunsInPlace(S7Code[at].proc);
        // A jump back to the statement ends the sequence, as one pass of the loop would.
        S7FastCode[at] = S7Code[at].proc;
        if (!FFused) GiveBack();
    }
    ~TFusedStatement() { GiveBack(); }
    bool Fused() const { return FFused; }
    // Runs the sequence as the free-running loop would up to the end of the statement.
    void Run() {
        Cpu.IP = FAt;
        FusedRun_pr();
        // A watch dump ends a sequence before it when the watch is on: the loop runs it.
        if (Cpu.IP == FAt) S7Code[FAt].proc();
    }
    // The position after the statement when the neutral one behind it ran too.
    int32_t Position() const { return Cpu.IP == FAt + FCells + 2 ? FAt + FCells : Cpu.IP; }
    void GiveBack() {
        if (FSaved.empty()) return;
        ForgetFastCode(FStart, FLen);
        for (int32_t i = 0; i < FLen; ++i) {
            S7Code[FStart + i] = FSaved[static_cast<size_t>(i)];
            S7FastCode[FStart + i] = S7Code[FStart + i].proc;
        }
        FSaved.clear();
    }

private:
    int32_t FAt, FCells = 0, FStart = 0, FLen = 0;
    bool FFused = false;
    std::vector<TS7Cell> FSaved;
};

// A clean CPU and block memory, and a process image of the test's own, for every test.
class CpuTest : public ::testing::Test {
protected:
    void SetUp() override {
        korvex::test::CpuReset::Reset();
        SetCpuHost(&host);
        image.Bind();
    }
    void TearDown() override {
        SetCpuHost(nullptr);
        Cpu.AreaE = Cpu.AreaA = Cpu.AreaM = TPlcArea{};
        korvex::test::CpuReset::Reset();
    }
    // Runs OB1 and reports whether it ended with a reported runtime error.
    bool RunOb1() {
        try {
            RunBlock(OB_Opt, 1);
        } catch (const ES7CpuLmError&) {
            return false;
        }
        return true;
    }

    // Runs the statement at `at` once fused, puts back what it changed, and runs it as the
    // execution loop's unfused step does (which the test then sees). Both runs must leave
    // the same registers, flags, error and memory (extra: buffers of the test's own).
    void ExecBothWays(int32_t at, std::vector<std::span<uint8_t>> extra = {}) {
        const TProcEntry* entry = FindProc(S7Code[at].proc);
        const std::string name = entry && entry->Name ? entry->Name : "?";
        TFusedStatement fused(at);
        if (!fused.Fused()) {
            ExecCurrentOp();
            return;
        }
        const TCpuSnapshot before(host, std::move(extra));
        const std::string thrownFused = CatchRun([&] { fused.Run(); });
        TRunOutcome a = before.Outcome(thrownFused);
        a.IP = fused.Position();
        before.Restore();
        fused.GiveBack();
        Cpu.IP = at;
        std::exception_ptr thrown;
        const std::string thrownPlain = CatchRun([] { ExecCurrentOp(); }, &thrown);
        const TRunOutcome b = before.Outcome(thrownPlain);
        EXPECT_EQ(a, b) << name << " fused / unfused: " << OutcomeDiff(a, b);
        if (thrown) std::rethrow_exception(thrown);
    }

    // Runs OB 1 `cycles` times over the unfused view of every stored block, puts back what
    // the runs changed, and runs them again over the fused view, which stays. Both must
    // leave the same registers, flags, error and memory. beforeCycle(i) sets the inputs of
    // cycle i. True when the last run ended without a reported runtime error.
    bool RunOb1BothWays(int cycles = 1, const std::function<void(int)>& beforeCycle = {}) {
        const TCpuSnapshot before(host);
        bool ended = true;
        const auto run = [&] {
            for (int i = 0; i < cycles; ++i) {
                if (beforeCycle) beforeCycle(i);
                ended = RunOb1();
            }
        };
        SetCodeFusion(false);
        S7Mem().RebuildFastCode();
        const TRunOutcome plain = before.Outcome(CatchRun(run));
        before.Restore();
        SetCodeFusion(true);
        S7Mem().RebuildFastCode();
        const TRunOutcome fused = before.Outcome(CatchRun(run));
        EXPECT_EQ(fused, plain) << "fused / unfused: " << OutcomeDiff(fused, plain);
        return ended;
    }

    RecordingHost host;
    ProcessImage image;
};

}  // namespace cputest
