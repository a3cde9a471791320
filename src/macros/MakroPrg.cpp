/*
 * Parses macro programs into statement objects and runs them in a thread of their own. Parsing
 * creates each statement through the registered factories and enters procedures, tasks and
 * variables in shared tables, where CALL later finds blocks by name. At run time the program
 * thread walks the top statements, a procedure runs in place, a task gets its own thread, and
 * plant data is reached through the main form's queue. Stopping is cooperative: flags are set,
 * events released, and threads end at their next check. The tables hold plain pointers into the
 * blocks, so they are emptied before a new parse.
 */
#include "macros/MakroPrg.h"

#include <filesystem>

#include "core/MakroException.h"
#include "core/Meldungen.h"
#include "core/Projekt.h"
#include "core/MessageBoxes.h"
#include "core/RunModes.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/FileLookup.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "macros/MakroRunState.h"
#include "macros/MakroVars.h"
#include "macros/MkExpression.h"
#include "plant/AtomRef.h"
#include "plant/ElUrsprung.h"
#include "plant/Modul.h"
#include "plant/PlantLists.h"
#include "plant/SimulationU.h"

using korvex::platform::MainFormQueue;
namespace msg = korvex::msg;

// Looked at before each top statement and after each ALLMODUL pass, so a pass already under way is
// completed first.
std::atomic<bool> QmAbortRequest{false};
std::atomic<bool> QmBreakPointsOn{true};

TQmEvents& QmEvents() {
    static TQmEvents events;
    return events;
}

namespace korvex::macros {

std::atomic<int32_t> MakroMessageMark{0};
std::atomic<int32_t> MakroProcError{0};

namespace {
// Guards both values below. Each accessor locks on its own, so module and name are not exchanged
// as one pair.
std::mutex gAktLock;
TModul* gAktModul = nullptr;
std::string gAktModulName;
}  // namespace

TModul* MakroAktModul() {
    std::lock_guard<std::mutex> g(gAktLock);
    return gAktModul;
}
void SetMakroAktModul(TModul* m) {
    std::lock_guard<std::mutex> g(gAktLock);
    gAktModul = m;
}
// Returns a copy made under the lock; a reference would let SetMakroAktModulName change the string
// while the caller reads it.
std::string MakroAktModulName() {
    std::lock_guard<std::mutex> g(gAktLock);
    return gAktModulName;
}
void SetMakroAktModulName(const std::string& name) {
    std::lock_guard<std::mutex> g(gAktLock);
    gAktModulName = name;
}

// Callers pass lambdas that fill their own locals and read them on the next line, so this has to
// return only after f is done. When RunBetweenWakeUps returns false, f is run directly instead;
// false must therefore mean that f has not run, or it would run twice.
void InPlantContext(const std::function<void()>& f) {
    MainFormQueue().SendCall([&] {
        TSimulation* sim = Simulation();
        if (!sim || !sim->RunBetweenWakeUps(f)) f();
        return int64_t{0};
    });
}

}  // namespace korvex::macros

using namespace korvex::macros;

// ---- program ----

void TMakroPrg::Run() {
    QmBreakPointsOn = true;
    QmAbortRequest = false;
    QmEvents().MakroBreakPointEvent.Set();
    try {
        const size_t count = FCommands1->Count();
        for (size_t i = 0; i < count; ++i) {
            // Stands outside the inner try, so a stop raised here leaves the whole loop. An
            // exception from the statement itself is swallowed below and costs just that
            // statement.
            CheckMakroStop();
            MaybePostProgress();
            if (QmAbortRequest) {
                MainFormQueue().Post({msg::CmEigenerTeiber, 0, 1501010918, {}});
                break;
            }
            try {
                FCommands1->GetMakroAtom(i)->Run();
            } catch (const std::exception&) {
                // abandoned; the run goes on
            }
        }
    } catch (const EMakroStopped&) {
        // the Abort: the end below still runs
    }
    try {
        // Reached after a normal end, an abort request and a stop alike. It asks the tasks to end
        // but does not wait for them.
        TaskList().TerminateAllTasks();
    } catch (...) {
        // The program has ended: an error while its tasks end has nothing left to stop.
    }
}

// ---- procedures and tasks ----

void TMakroProcedure::DoAfterParseAtom() { ProcedureList().RegisterProcedure(FParas[1], this); }

// The thread uses this object's flags from its first moment, which works because FThread is
// declared after them and they are initialised first. It also keeps the address of the object, so
// the object must stay in place; TMakroTask holds it by unique_ptr, and growth of the vector does
// not move it.
TMakroTaskThread::TMakroTaskThread(TMakroList& commands, int32_t startDepth) : FCommands(commands) {
    FThread = std::thread([this, startDepth] {
        // Set from inside the new thread, before the first statement, so that the stop checks and
        // waits of the body see this task's own flag and not just the general stop.
        SetThreadStopFlag(&FTerminated);
        SetMakroRunDepth(startDepth);
        try {
            while (!FTerminated) {
                FCommands.Run();
                MakroSleep(5);
            }
        } catch (const EMakroStopped&) {
            // the task was stopped: its normal end
        } catch (...) {
            // Any other error ends this task alone: it must not leave the thread.
        }
        // Set last, after every way out of the loop: RunTask frees an object once this is true,
        // and the join is then short.
        FFinished = true;
    });
}

// The flag must be set before the join, otherwise the loop would go on and the join would not
// return. The wait lasts until the body reaches a stop check or its end.
TMakroTaskThread::~TMakroTaskThread() {
    FTerminated = true;
    if (FThread.joinable()) FThread.join();
}

// Joins the threads while the command list they run still exists.
TMakroTask::~TMakroTask() {
    std::lock_guard<std::mutex> g(FLock);
    FMakroTaskThreads.clear();
}

void TMakroTask::DoAfterParseAtom() { TaskList().RegisterTask(FParas[1], this); }

// Asks the older threads to stop without waiting for them. A task may CALL itself from its own
// body, and joining there would make the thread wait for itself; since it is not finished,
// erase_if leaves it in the list. It is freed by a later RunTask or by the destructor.
void TMakroTask::RunTask(int32_t callerDepth) {
    std::lock_guard<std::mutex> g(FLock);
    // Only the newest thread is the task's: older ones are stopped and, once ended, freed.
    for (auto& t : FMakroTaskThreads) t->Terminate();
    std::erase_if(FMakroTaskThreads, [](const auto& t) { return t->Finished(); });
    FMakroTaskThreads.push_back(std::make_unique<TMakroTaskThread>(*FCommands1, callerDepth));
}

// Older threads that were told to stop but are still in their body count as running too.
bool TMakroTask::Running() {
    std::lock_guard<std::mutex> g(FLock);
    for (auto& t : FMakroTaskThreads)
        if (!t->Finished()) return true;
    return false;
}

// Sets the flags and returns at once; use Running to learn when the threads have really ended.
void TMakroTask::Terminate() {
    std::lock_guard<std::mutex> g(FLock);
    for (auto& t : FMakroTaskThreads) t->Terminate();
}

namespace {

// Linear search under the table's own lock, null when no name matches. The pointer is used after
// the lock is released, so the block must outlive that use.
template <class T>
T* FindIn(std::mutex& lock, const std::vector<std::pair<std::string, T*>>& items, const std::string& name) {
    std::lock_guard<std::mutex> g(lock);
    for (const auto& [n, p] : items)
        if (SameMakroText(n, name)) return p;
    return nullptr;
}

// Compares names exactly, unlike FindIn. Registering "Pump" twice replaces the pointer, but "Pump"
// and then "PUMP" gives two entries, and a lookup of either spelling returns the first.
template <class T>
void RegisterIn(std::mutex& lock, std::vector<std::pair<std::string, T*>>& items, const std::string& name, T* p) {
    std::lock_guard<std::mutex> g(lock);
    for (auto& item : items)
        if (item.first == name) {
            item.second = p;
            return;
        }
    items.emplace_back(name, p);
}

}  // namespace

void TProcedureList::RegisterProcedure(const std::string& name, TMakroProcedure* p) { RegisterIn(FLock, FItems, name, p); }
TMakroProcedure* TProcedureList::GiveProcedure(const std::string& name) { return FindIn(FLock, FItems, name); }
// Blocks from a unit have no parent list to free them, and FItems holds plain pointers, so
// ownership is kept here until Clear.
void TProcedureList::Own(std::unique_ptr<TMakroAtom> block) {
    std::lock_guard<std::mutex> g(FLock);
    FOwned.push_back(std::move(block));
}
// The blocks are swapped out and freed after the inner scope has released the lock, so no
// destructor runs while the table is locked.
void TProcedureList::Clear() {
    std::vector<std::unique_ptr<TMakroAtom>> owned;
    {
        std::lock_guard<std::mutex> g(FLock);
        FItems.clear();
        owned.swap(FOwned);
    }
}

void TTaskList::RegisterTask(const std::string& name, TMakroTask* t) { RegisterIn(FLock, FItems, name, t); }
TMakroTask* TTaskList::GiveTask(const std::string& name) { return FindIn(FLock, FItems, name); }
// Works on a copy of the pointers, so the table lock is not held while the lock of a task is
// taken. The tasks must stay alive until the loop is done.
void TTaskList::TerminateAllTasks() {
    std::vector<TMakroTask*> tasks;
    {
        std::lock_guard<std::mutex> g(FLock);
        for (auto& [n, t] : FItems) tasks.push_back(t);
    }
    for (TMakroTask* t : tasks) t->Terminate();
}
bool TTaskList::AnyRunning() {
    std::vector<TMakroTask*> tasks;
    {
        std::lock_guard<std::mutex> g(FLock);
        for (auto& [n, t] : FItems) tasks.push_back(t);
    }
    for (TMakroTask* t : tasks)
        if (t->Running()) return true;
    return false;
}

void TTaskList::Own(std::unique_ptr<TMakroAtom> block) {
    std::lock_guard<std::mutex> g(FLock);
    FOwned.push_back(std::move(block));
}
// The names go first, so a CALL in a task that is still running finds nothing instead of a block
// about to be freed.
void TTaskList::Clear() {
    std::vector<std::unique_ptr<TMakroAtom>> owned;  // freed outside the lock: their threads end
    {
        std::lock_guard<std::mutex> g(FLock);
        FItems.clear();
        owned.swap(FOwned);
    }
}

TProcedureList& ProcedureList() {
    static TProcedureList list;
    return list;
}
TTaskList& TaskList() {
    static TTaskList list;
    return list;
}

// ---- core statements ----

namespace {

// A procedure wins over a task of the same name. The procedure runs in the calling thread and CALL
// returns after it; a task is just started, and the macro goes on beside it.
class TMakroCall final : public TMakroSimple {
public:
    using TMakroSimple::TMakroSimple;
    void Run() override {
        const std::string name = FParas[1];
        if (TMakroProcedure* p = ProcedureList().GiveProcedure(name)) {
            p->RunProcedure();
        } else if (TMakroTask* t = TaskList().GiveTask(name)) {
            t->RunTask(MakroRunDepth());
        } else if (!QmTestSeriesMode) {
            // Noted in the report only: the macro goes on.
            korvex::NoteInExceptionLog("#141208_1906 Procedure or Task not found: " + name, "EQmProcedureNotFound");
        }
    }
};

// Units hold PROCEDURE and TASK blocks; the file is read once, at parse time.
inline constexpr korvex::platform::FileLimit MakroUnitLimit{size_t{16} << 20, "a macro unit"};

// Does its whole work while parsing, so the blocks of the unit are known before the program starts
// and Run has nothing left to do.
class TMakroExternal final : public TMakroSimple {
public:
    using TMakroSimple::TMakroSimple;
    void DoAfterParseAtom() override {
        if (MkToken(FParas, 1).rfind('<', 0) != 0) throw EMakroException("#140715_1421\r\n \"<\" expected");
        FStringExpression = MakeStrExpr(FParas, 1);
        // Evaluated during the parse, so the name cannot depend on a value that the macro assigns
        // when it runs.
        const std::string name = FStringExpression->StringResult();
        // A unit lies in the project folder; a path elsewhere is refused as such.
        if (!korvex::platform::IsPlainFileName(name))
            throw EMakroException("#261227_0650\r\nEXTERNAL: not a file name of the project folder: " + name);
        const std::filesystem::path file = korvex::platform::ResolveFileNoCase(ProjectFolder(), name);
        std::error_code ec;
        // A missing unit does not fail the parse; a CALL into it later ends up in the not-found
        // branch of TMakroCall. The error_code form keeps a file system error from throwing here.
        if (!std::filesystem::is_regular_file(file, ec)) {
            if (!QmTestSeriesMode) ErrorBox("File \"" + name + "\" does not exist");
            return;
        }
        const std::string text = korvex::platform::ReadWholeFile(file, MakroUnitLimit);
        const TMakroLines lines = PrepareMakroSource({text});
        int32_t lidx = 0;
        while (static_cast<size_t>(lidx) < lines.size()) {
            const std::string& line = lines[static_cast<size_t>(lidx)];
            // The first letter alone decides. An empty line gives the terminating zero and is
            // skipped like other text.
            const char c = line[0];
            if (c == 'P' || c == 'p') {
                auto block = std::make_unique<TMakroProcedure>(nullptr, "PROCEDURE");
                // Has to move lidx past the block, since this loop advances it itself just for
                // skipped lines.
                block->ParseAtom(lines, lidx);
                ProcedureList().Own(std::move(block));
            } else if (c == 'T' || c == 't') {
                auto block = std::make_unique<TMakroTask>(nullptr, "TASK");
                block->ParseAtom(lines, lidx);
                TaskList().Own(std::move(block));
            } else {
                ++lidx;  // not the start of a block
            }
        }
    }
    void Run() override {}

private:
    std::unique_ptr<TMkExpression> FStringExpression;
};

// Runs its body once per module of the chosen list, with that module set as the current one. The
// list is copied as references first, because the body runs outside the plant context and the
// plant may change between passes.
class TMakroAllModul final : public TMakroBlock {
public:
    using TMakroBlock::TMakroBlock;
    bool TakesContinue() const override { return true; }
    void DoAfterParseAtom() override {
        if (SameMakroText(FParas[1], "STATIKS"))
            FList = List::Statiks;
        else if (SameMakroText(FParas[1], "DRIVES"))
            FList = List::Drives;
    }
    void Run() override {
        // An unknown list word passes the parse and raises here, when the statement is run.
        if (FList == List::None) throw EPlainError("ALLMODUL without STATIKS or DRIVES");
        std::vector<TAtomRef> snapshot;
        InPlantContext([&] {
            if (FList == List::Statiks) {
                for (TEl* el : PlantLists().StatikListe) snapshot.emplace_back(el);
            } else {
                for (TModul* m : PlantLists().AntrList) snapshot.emplace_back(m);
            }
        });
        for (size_t i = 0; i < snapshot.size(); ++i) {
            MainFormQueue().Post({msg::CmShowMakroIndex, static_cast<int64_t>(i), 0, {}});
            TModul* m = nullptr;
            bool unTot = false;
            InPlantContext([&] {
                // Resolved anew for each pass: a module that has gone since the copy gives null
                // and is skipped below. The flag and the name are read in the same plant call, so
                // they belong to the module just resolved.
                m = snapshot[i].Resolve();
                if (!m) return;
                unTot = m->FModulIsUnTot;
                try {
                    SetMakroAktModulName(m->EdiElemName() + ": " + m->ElName());
                } catch (const std::exception&) {
                    // a module that cannot name itself is visited under its old name
                }
            });
            if (!m) continue;
            SetMakroAktModul(m);
            if (unTot) {
                // A deleted module kept for undo has no place in the list: noted, and the walk ends.
                korvex::NoteInExceptionLog("#141108_1041 Warum ist ein UnTotes in AtomRefList?", "EAtomRefUnTot");
                break;
            }
            // The module that Ursprung() gives is passed over, although it has already become the
            // current module by this point.
            if (static_cast<const TModul*>(Ursprung()) == m) continue;
            FCommands1->Run();
            if (QmAbortRequest) break;
        }
    }

private:
    enum class List { None, Statiks, Drives } FList = List::None;
};

class TMakroIf final : public TMakroBlock {
public:
    using TMakroBlock::TMakroBlock;
    void ParseAtom(const TMakroLines& lines, int32_t& lidx) override {
        SplitLine(lines.at(static_cast<size_t>(lidx)));
        ++lidx;
        if (!FindMkExpressionClass(MkToken(FParas, 1))) {
            ShowMkExpressionHelp();
            throw EMakroException("#140715_0746\r\nExpression not registered: " + FParas[1]);
        }
        FBoolExpression = MakeBoolExpr(FParas, 1);
        FCommands1->ParseList(lines, lidx);
        if (static_cast<size_t>(lidx) < lines.size() && SameMakroText(PeekMakroKeyword(lines, lidx), "ELSE")) {
            ++lidx;
            FCommands2->ParseList(lines, lidx);
        }
        // At the end of the text there is no line to peek at; the empty string then fails the
        // comparison and gives the IF_END error.
        const std::string found = static_cast<size_t>(lidx) < lines.size() ? PeekMakroKeyword(lines, lidx) : std::string();
        if (!SameMakroText(found, "IF_END"))
            throw EMakroException("#140714_0924\r\n IF_END expected, found: " + found);
        ++lidx;
    }
    void Run() override {
        if (FBoolExpression->BoolResult())
            FCommands1->Run();
        else
            FCommands2->Run();
    }

private:
    std::unique_ptr<TMkExpression> FBoolExpression;
};

class TMakroReport : public TMakroSimple {
public:
    using TMakroSimple::TMakroSimple;
    void DoAfterParseAtom() override {
        for (int i = 0; i < 4; ++i) FStringExpr[i] = MakeStrExpr(FParas, i + 1);
    }
    void Run() override {
        std::string line;
        // The separator is added even for empty parts: "a", "b" and two empty strings give "a b"
        // followed by two spaces.
        for (int i = 0; i < 4; ++i) line += (i ? " " : "") + FStringExpr[i]->StringResult();
        Write(line);
    }

protected:
    // The point where REPORT_NORM differs: it inherits parsing and joining and replaces just the
    // log call.
    virtual void Write(const std::string& line) { LogTestText(line); }

private:
    std::unique_ptr<TMkExpression> FStringExpr[4];
};

class TMakroReportNorm final : public TMakroReport {
public:
    using TMakroReport::TMakroReport;

protected:
    void Write(const std::string& line) override { LogTestTextCounted(line); }
};

// Without entries nothing is written, not even the frame. Otherwise there is one log call per
// entry plus two for the frame, so 3 entries make 5.
class TMakroReportMeldungen final : public TMakroSimple {
public:
    using TMakroSimple::TMakroSimple;
    void Run() override {
        const auto entries = korvex::MeldungenWindowEntries();
        if (!entries || entries->empty()) return;
        LogTestText("........  Meldungen .......");
        for (const auto& e : *entries) LogTestText(korvex::MeldungRowText(e.Text));
        LogTestText("...........................");
    }
};

class TMakroVarDef final : public TMakroSimple {
public:
    using TMakroSimple::TMakroSimple;
    // The variable is created during the parse because assignments look it up during the parse as
    // well; VAR therefore has to stand before them in the text.
    void DoAfterParseAtom() override {
        static const std::pair<const char*, TAmorphType> types[] = {
            {"BOOLEAN", atBit}, {"INTEGER", atSDWord}, {"REAL", atReal}, {"STRING", atString}};
        for (const auto& [word, type] : types)
            if (SameMakroText(FParas[2], word)) {
                FVar = &MakroVars().NewVar(FParas[1], type);
                return;
            }
        throw EMakroException("#140715_1615\r\n Var Type not allowed: " + FParas[2]);
    }
    // Initializes at each execution, so a VAR inside a repeated body starts its variable afresh on
    // each pass.
    void Run() override { FVar->Initialize(); }

private:
    TMakroVar* FVar = nullptr;
};

// The variable of an assignment: "%" and the name of a declared variable.
TMakroVar& AssignedVar(const TParaArr& paras, const char* missingKey, const char* expectedKey) {
    // The empty check must come before token[0] is judged, to tell a missing left part from a
    // wrong one. "%Count" gives the lookup name "Count".
    const std::string token = MkToken(paras, 1);
    if (token.empty()) throw EMakroException(std::string(missingKey) + "\r\nLeft part of assignment missing");
    if (token[0] != '%') throw EMakroException(std::string(expectedKey) + "\r\nVariable expected: " + token);
    return MakroVars().GiveVar(token.substr(1));
}

class TMakroAssignStr final : public TMakroSimple {
public:
    using TMakroSimple::TMakroSimple;
    void DoAfterParseAtom() override {
        // The target is bound once at parse time; a run evaluates just the right side. The pointer
        // must stay valid as long as the statement does.
        FStringVar = &AssignedVar(FParas, "140716_1927", "140716_1928");
        FStringExpr = MakeStrExpr(FParas, 2);
    }
    void Run() override { FStringVar->SetStrVal(FStringExpr->StringResult()); }

private:
    TMakroVar* FStringVar = nullptr;
    std::unique_ptr<TMkExpression> FStringExpr;
};

// Shared parse of Assign_I and INC: both take a variable and an integer expression and differ in
// Run alone.
class TMakroPrcVarExpr_I : public TMakroSimple {
public:
    using TMakroSimple::TMakroSimple;
    void DoAfterParseAtom() override {
        FIntVar = &AssignedVar(FParas, "140716_1932", "140716_1933");
        FIntExpr = MakeIntExpr(FParas, 2);
    }

protected:
    TMakroVar* FIntVar = nullptr;
    std::unique_ptr<TMkExpression> FIntExpr;
};

class TMakroAssignInt final : public TMakroPrcVarExpr_I {
public:
    using TMakroPrcVarExpr_I::TMakroPrcVarExpr_I;
    void Run() override { FIntVar->SetIntVal(FIntExpr->IntegerResult()); }
};

class TMakroInc final : public TMakroPrcVarExpr_I {
public:
    using TMakroPrcVarExpr_I::TMakroPrcVarExpr_I;
    void Run() override {
        const int32_t add = FIntExpr->IntegerResult();
        // Added as unsigned because signed overflow is undefined in C++. The sum wraps: 2147483647
        // plus 1 becomes -2147483648.
        FIntVar->SetIntVal(static_cast<int32_t>(static_cast<uint32_t>(FIntVar->IntVal()) + static_cast<uint32_t>(add)));
    }
};

template <class T>
TMakroFactory Factory() {
    return [](TMakroList* owner, const std::string& keyword) { return std::make_unique<T>(owner, keyword); };
}

}  // namespace

// Classes derived from TMakroBlock are registered as block keywords, the simple statements with
// RegisterMakroKeyword. MAKROPRG needs its own lambda because its constructor takes no keyword.
void RegisterMakroCoreStatements() {
    RegisterMakroBlockKeyword("MAKROPRG", [](TMakroList* owner, const std::string&) {
        return std::make_unique<TMakroPrg>(owner);
    });
    RegisterMakroBlockKeyword("PROCEDURE", Factory<TMakroProcedure>());
    RegisterMakroBlockKeyword("TASK", Factory<TMakroTask>());
    RegisterMakroKeyword("CALL", Factory<TMakroCall>());
    RegisterMakroKeyword("EXTERNAL", Factory<TMakroExternal>());
    RegisterMakroBlockKeyword("ALLMODUL", Factory<TMakroAllModul>());
    RegisterMakroBlockKeyword("IF", Factory<TMakroIf>());
    RegisterMakroKeyword("REPORT", Factory<TMakroReport>());
    RegisterMakroKeyword("REPORT_NORM", Factory<TMakroReportNorm>());
    RegisterMakroKeyword("REPORT_MELDUNGEN", Factory<TMakroReportMeldungen>());
    RegisterMakroKeyword("VAR", Factory<TMakroVarDef>());
    RegisterMakroKeyword("ASSIGN_S", Factory<TMakroAssignStr>());
    RegisterMakroKeyword("Assign_I", Factory<TMakroAssignInt>());
    RegisterMakroKeyword("INC", Factory<TMakroInc>());
}

// ---- the run ----

namespace korvex::macros {

// The tables are emptied before ParseAtom, since parsing fills them. An empty source raises after
// that, so it leaves empty tables behind.
std::unique_ptr<TMakroPrg> ParseMakroProgram(const TMakroLines& lines) {
    const TMakroLines prepared = PrepareMakroSource(lines);
    MakroVars().ClearUp();
    ProcedureList().Clear();
    TaskList().Clear();
    auto prg = std::make_unique<TMakroPrg>();
    int32_t lidx = 0;
    if (prepared.empty()) throw EMakroException("#140714_1727\r\nInternal Error: ");
    prg->ParseAtom(prepared, lidx);
    return prg;
}

// The running flag and the event reset come before the thread starts; reset afterwards, the event
// could lose the Set of a thread that ended quickly.
TMakroThread::TMakroThread(TMakroPrg& prg, std::chrono::milliseconds startDelay) : FMakroPrg(prg) {
    QmMakroRunning = true;
    QmEvents().QmMakroEndEvent.Reset();
    FThread = std::thread([this, startDelay] {
        try {
            MakroSleep(static_cast<int32_t>(startDelay.count()));
            FMakroPrg.Run();
        } catch (...) {
            // a stop during the start delay
        }
        try {
            TaskList().TerminateAllTasks();
        } catch (...) {
            // The program has ended: an error while its tasks end has nothing left to stop.
        }
        // Sent, not posted, so the main thread has to keep serving its queue until Finished() is
        // true. The report message goes before the end message, and event and flag follow once
        // both are through.
        MainFormQueue().Send({msg::CmShowMakroReport, 2, 1412281833, {}});
        MainFormQueue().Send({msg::CmMakroThreadEnd, 0, 1412281834, {}});
        QmEvents().QmMakroEndEvent.Set();
        FFinished = true;
    });
}

// QmMakroRunning falls after the join, so it stays true while the thread can still touch the
// program.
TMakroThread::~TMakroThread() {
    if (FThread.joinable()) FThread.join();
    QmMakroRunning = false;
}

// The stop flag is set before the events, so a thread woken by one of them already finds the stop.
void StopMakroThreads() {
    SetStopAll(true);
    QmEvents().QmProjectLoadedEvent.Set();
    QmEvents().MakroBreakPointEvent.Set();
    QmEvents().QmMakroEndEvent.Set();
}

void AbortMakro() {
    SetStopAll(true);
    LogTestText("#141112_1101 Makro Aborted by User");
    StopMakroThreads();
}

// Lifts both kinds of stop; the events set by StopMakroThreads stay as they are.
void ResetMakroAbort() {
    SetStopAll(false);
    QmAbortRequest = false;
}

}  // namespace korvex::macros
