/*
 * Supplies the system procedures of the macro language from one table whose rows pair a keyword
 * and its parameter kinds with a function. Registration turns each row into a factory; a statement
 * made by it builds one expression per parameter after parsing and hands itself to the row's
 * function when it runs. The functions work in the macro's thread and reach the main form and the
 * windows through the main form's message queue. Waits run in short steps with a stop check, so
 * that stopping the macro also ends a wait. Results for later statements, such as MakroProcError
 * and the chosen list window, lie in shared atomics.
 */
#include "macros/MakroSysProcs.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/MakroException.h"
#include "core/Meldungen.h"
#include "core/Projekt.h"
#include "core/RunModes.h"
#include "core/platform/FileLookup.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "macros/MakroLang.h"
#include "macros/MakroRunState.h"
#include "macros/MkExpression.h"
#include "macros/OperandText.h"
#include "macros/QmActions.h"
#include "macros/QmLog.h"
#include "plant/El.h"
#include "plant/ElUrsprung.h"
#include "plant/ElemList.h"
#include "plant/Modul.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "plant/UnDo.h"
#include "plc/blocks/SPSProgU.h"

namespace korvex::macros {

std::function<bool(TMakroWindow, uint32_t, int64_t, int64_t)> MakroWindowHook;

// One slot per enum value, in the order of TMakroListWindow: a fourth window needs a larger array.
// The slots are empty until a window installs its answer, so callers test them first.
std::function<bool(uint32_t)>& MakroListWindowHook(TMakroListWindow window) {
    static std::function<bool(uint32_t)> hooks[3];
    return hooks[static_cast<size_t>(window)];
}

namespace {

using korvex::platform::MainFormMessage;
using korvex::platform::MainFormQueue;
using K = TMkArgKind;
namespace m = korvex::msg;

class TMakroSysProc;

struct TMakroProcDef {
    std::string Keyword;
    std::vector<TMkArgKind> Params;  // made from the line's parameters 1 and 2
    std::function<void(TMakroSysProc&)> Run;
};

// One statement of a macro. The expressions are built once after parsing and evaluated at each
// run, so a statement in a loop sees the current values of its variables.
class TMakroSysProc final : public TMakroSimple {
public:
    TMakroSysProc(TMakroList* owner, const std::string& keyword, const TMakroProcDef& def)
        : TMakroSimple(owner, keyword), FDef(def) {}
    void DoAfterParseAtom() override {
        // Parameter i of the table row stands at index i + 1 of the line; index 0 is not read
        // here. Constants are converted and variables looked up while the expressions are built,
        // so a wrong number or an undeclared variable fails here and not at run time. A second
        // call would append a second set of expressions.
        for (size_t i = 0; i < FDef.Params.size(); ++i) {
            const auto idx = static_cast<int32_t>(i + 1);
            switch (FDef.Params[i]) {
                case K::Bool: FExpr.push_back(MakeBoolExpr(FParas, idx)); break;
                case K::Str: FExpr.push_back(MakeStrExpr(FParas, idx)); break;
                case K::Int: FExpr.push_back(MakeIntExpr(FParas, idx)); break;
                case K::Real: FExpr.push_back(MakeRealExpr(FParas, idx)); break;
            }
        }
    }
    void Run() override { FDef.Run(*this); }

    // Each call evaluates the parameter anew. WAIT_FOR relies on that; a function that needs one
    // steady value reads it once into a local. An index beyond the row's Params throws
    // std::out_of_range.
    int32_t Int(size_t i) { return FExpr.at(i)->IntegerResult(); }
    std::string Str(size_t i) { return FExpr.at(i)->StringResult(); }
    bool Bool(size_t i) { return FExpr.at(i)->BoolResult(); }
    double Real(size_t i) { return FExpr.at(i)->RealResult(); }

private:
    // Refers to the row in the static table of Procedures(), which outlives every statement.
    const TMakroProcDef& FDef;
    std::vector<std::unique_ptr<TMkExpression>> FExpr;
};

// ---- helpers ----

int64_t Send(uint32_t msg, int64_t w = 0, int64_t l = 0, std::shared_ptr<const void> payload = {}) {
    return MainFormQueue().Send({msg, w, l, std::move(payload)});
}
// Gives no answer back. A procedure that depends on the effect has to wait for an event or sleep
// afterwards.
void Post(uint32_t msg, int64_t w = 0, int64_t l = 0) { MainFormQueue().Post({msg, w, l, {}}); }

// A module travels as a payload that does not own it.
std::shared_ptr<const void> ModulPayload(TModul* m) { return std::shared_ptr<const void>(std::shared_ptr<void>(), m); }

bool PlantStopped() { return SimGlobals().Status() == TSimulationStatus::Stop; }

// Waits in 1 ms steps until `done`; a stop of the macro ends it (EMakroStopped), and so does a
// stop of the plant when `plantBound`: the wait was cut short and the report says so, so that
// a test that waits on a standing plant fails instead of hanging.
void WaitPolling(const std::function<bool()>& done, bool plantBound, const std::string& what) {
    // The condition is tested before the plant: if it already holds, the wait ends at once and
    // without a report line, even on a standing plant.
    while (!done()) {
        if (plantBound && PlantStopped()) {
            LogTestText("#261227_0705 " + what + ": the simulation is stopped");
            // A plain return and no exception: the macro goes on with its next statement.
            return;
        }
        MakroSleep(1);
    }
}

// Waits for an event at most `ms` of real time; a time-out goes on silently.
void WaitEvent(korvex::platform::Event& ev, int32_t ms) {
    // The steady clock keeps the limit right when the system time is changed during the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The wait is cut into slices of 5 ms because the event itself knows nothing of a macro stop.
    // The stop is checked before the deadline, so a stopped macro does not leave by the silent
    // time-out.
    while (!ev.WaitFor(std::chrono::milliseconds(5))) {
        CheckMakroStop();
        if (std::chrono::steady_clock::now() >= deadline) return;
    }
}

void ToWindow(TMakroWindow target, uint32_t msg, int64_t w = 0, int64_t l = 0) {
    if (!MakroWindowHook) return;
    // The hook has to run in the main thread. Its answer is dropped here: a missing editor makes
    // FUP, Watch or GoToNw a step without effect, whereas GoToFupCur asks the hook itself and
    // throws.
    MainFormQueue().SendCall([&] { return int64_t{MakroWindowHook(target, msg, w, l)}; });
}

// The window OPEN chose last for ScrollDownUp and ExpandCollaps.
std::atomic<bool> gQmWindowSet{false};
// The initial value is never used to choose a window, since gQmWindowSet guards it.
std::atomic<TMakroListWindow> gQmWindow{TMakroListWindow::AdrTabelle};

void ToListWindow(uint32_t msg) {
    // Before the first OPEN of a list window there is no target, and the statement does nothing.
    if (!gQmWindowSet) return;
    const TMakroListWindow w = gQmWindow.load();
    MainFormQueue().SendCall([w, msg] {
        // The hook is looked up in the main thread, where the windows install their answers. An
        // empty hook counts as "not open".
        const auto& hook = MakroListWindowHook(w);
        return int64_t{hook && hook(msg)};
    });
}

struct TWindowEntry {
    const char* Name;
    std::function<void()> Action;
};

// Runs the first entry whose name matches. An unknown name is passed over without an error or a
// report line.
void Dispatch(const std::vector<TWindowEntry>& table, const std::string& name) {
    for (const auto& e : table)
        if (SameMakroText(e.Name, name)) {
            e.Action();
            return;
        }
}

void Open(const std::string& name) {
    auto list = [](uint32_t msg, TMakroListWindow window) {
        // Captured by value, because the static table keeps these functions long after this call
        // of Open has ended. The window becomes the target of ScrollDownUp and ExpandCollaps, and
        // it is stored before the flag, so that a thread that sees the flag also finds the window.
        return [msg, window] {
            Send(msg, 1);
            gQmWindow = window;
            gQmWindowSet = true;
        };
    };
    static const std::vector<TWindowEntry> table = {
        {"GRAFIKS", [] { Send(m::CmOpenGrafiks); }},
        {"GRAFIK_3D", [] { Send(m::CmOpenGrafik_3D); }},
        {"OpenBauDialog",
         [] {
             // Reset before the message goes out: the other way round, a dialog that shows quickly
             // could set the event first, the reset would wipe it out, and the macro would wait
             // the full 20 seconds.
             QmEvents().QmBauDialogShownEvent.Reset();
             Post(m::CmOpenBauDialog, 1);
             WaitEvent(QmEvents().QmBauDialogShownEvent, 20000);
         }},
        {"AdrTabelle", list(m::CmOpenAdrTabelle, TMakroListWindow::AdrTabelle)},
        {"SymTabelle", list(m::CmOpenSymTabelle, TMakroListWindow::SymTabelle)},
        {"ElemTree", list(m::CmOpenElemTree, TMakroListWindow::ElemTree)},
        {"AllUdts", [] { Send(m::CmOpenAllUdts, 1); }},
        {"AllDbs", [] { Send(m::CmOpenAllUdts + 1, 1); }},
        {"AllFcs", [] { Send(m::CmOpenAllUdts + 2, 1); }},
        {"AllFbs", [] { Send(m::CmOpenAllUdts + 3, 1); }},
        {"AllObs", [] { Send(m::CmOpenAllUdts + 4, 1); }},
    };
    Dispatch(table, name);
}

// Most windows close by the message that opens them, with 0 in place of 1 as first parameter;
// GRAFIKS has a closing message of its own. The target of ScrollDownUp is left as it was, so after
// CLOSE that message still goes to the closed window's hook.
void Close(const std::string& name) {
    static const std::vector<TWindowEntry> table = {
        {"GRAFIKS", [] { Send(m::CmCloseGrafiks, 0, 1412310850); }},
        {"OpenBauDialog", [] { Send(m::CmOpenBauDialog, 0, 1412310851); }},
        {"AdrTabelle", [] { Post(m::CmOpenAdrTabelle, 0, 1412310852); }},
        {"SymTabelle", [] { Post(m::CmOpenSymTabelle, 0, 1412310853); }},
        {"ElemTree", [] { Send(m::CmOpenElemTree, 0, 1412310854); }},
        {"Kommentar", [] { Send(m::CmOpenPrjKommentar, 0, 1412310855); }},
    };
    Dispatch(table, name);
}

void DeleteElem() {
    // Cleared first, so that a failure of an earlier statement is not taken for one of this
    // deletion, also when the function leaves early.
    MakroProcError = 0;
    TModul* mod = MakroAktModul();
    if (!mod) throw EMakroException("#140715_1653\r\n DeleteElem : Not assigned");
    auto* el = korvex::ElOf(mod);
    if (!el) throw EMakroException("#140715_1654\r\n DeleteElem : Is not TEl");
    // The element that Ursprung() returns is never deleted: the statement ends quietly with
    // MakroProcError 0.
    if (static_cast<TEl*>(Ursprung()) == el) return;
    auto list = std::make_shared<TElemList>();
    list->Add(el);
    // The main form deletes a macro's list without asking (its delete-without-asking option
    // stays as the user set it).
    MakroProcError = static_cast<int32_t>(Send(m::CmDeleteList, 0, 1412260743, list));
}

void ResetTime() {
    TSimulation* sim = Simulation();
    if (!sim) return;
    sim->RequestResetTime();
    // Not bound to the plant, so a standing simulation does not cut the wait short; it ends when
    // the request is no longer pending or the macro is stopped.
    WaitPolling([sim] { return !sim->ResetTimePending(); }, false, "RESET_TIME");
}

void CheckReportCount(const std::string& id) {
    const int32_t lines = TestLogLineCount();
    const int32_t norm = QmNormalReportLines;
    // Any difference counts, too few lines as well as too many: with a norm of 40, both 39 and 41
    // end the run. Statements that change the number of report lines therefore need the norm
    // adjusted, by NormalReportLines or INC_REPORTLINES.
    if (lines == norm) return;
    LogTestTextCounted("#150101_1008 Abort by CheckReportCount ID " + id + "\r\n" + " Akt: " + std::to_string(lines) +
                       " Norm: " + std::to_string(norm));
    QmAbortRequest = true;
}

void BreakPoint(const std::string& id) {
    // Written before the switch is tested, so the report has this line with break points on or
    // off.
    LogTestTextCounted("#150629_1337 Breakpoint ID: " + id);
    if (!QmBreakPointsOn) return;
    Send(m::CmShowMakroReport);
    auto& ev = QmEvents().MakroBreakPointEvent;
    // The event rests in the set state, so without this reset the loop below would fall through at
    // once. Whoever lets the run go on sets it.
    ev.Reset();
    while (!ev.WaitFor(std::chrono::milliseconds(5))) CheckMakroStop();
    ev.Set();
}

void PasteZqe(const std::string& name) {
    // The selection is cleared before the paste, and the undo list is emptied after it, in the
    // main thread.
    Send(m::CmAnlageClearSelected, 0, 1412301859);
    Send(m::CmPasteFromBibByName, 0, 1412301819, std::make_shared<const std::string>(name + ".zqe"));
    MainFormQueue().SendCall([] {
        UnDoList().Clear();
        return int64_t{0};
    });
    MakroSleep(1);
}

// A 32-bit time that wraps around. Compare two times by their difference, not with < or >.
int32_t VirtualTime() { return SimGlobals().VirtualTime32(); }

// The rows must keep their addresses for the whole program run, since the registered factories and
// the statements refer to them. The table is therefore static and const. The number and order of
// Params must fit the indexes that the row's function reads.
const std::vector<TMakroProcDef>& Procedures() {
    using P = TMakroSysProc;
    static const std::vector<TMakroProcDef> table = {
        {"FINISH", {}, [](P&) { Send(m::CmFormHauptClose); }},
        {"HALT", {K::Int}, [](P&) { Send(m::CmHalt, 0); }},
        {"TERMINATE", {}, [](P& p) { p.FOwnerList->Terminate(); }},
        {"NormalReportLines", {K::Int}, [](P& p) { QmNormalReportLines = p.Int(0); }},
        {"EditModul", {},
         [](P&) {
             TModul* mod = MakroAktModul();
             if (!mod) return;
             if (mod->FModulIsUnTot) {
                 // A deleted module kept for undo is not edited: noted, and nothing is done.
                 korvex::NoteInExceptionLog("#141108_1039 Warum wird ein UnTotes Modul Edithiert?");
                 return;
             }
             Send(m::CmEdiModulStart, 0, 0, ModulPayload(mod));
         }},
        {"EditModulOk", {},
         [](P&) {
             // Without a visited module nothing is sent, and the statement is no error.
             if (TModul* mod = MakroAktModul()) Send(m::CmEdiModulOk, 0, 0, ModulPayload(mod));
         }},
        {"SELECT", {}, [](P&) { throw EPlainError("SELECT has no action"); }},
        {"DeleteElem", {}, [](P&) { DeleteElem(); }},
        {"UNDO", {}, [](P&) { MakroProcError = static_cast<int32_t>(Send(m::CmUnDo)); }},
        {"REDO", {},
         [](P&) {
             Send(m::CmReDo);
             MakroSleep(10);
         }},
        {"RUN", {}, [](P&) { Send(m::CmRun, 0, 1412282055); }},
        {"STOP", {},
         [](P&) {
             QmLogWrite("#141202_0814 STOP");
             Send(m::CmStop);
             // At most 1000 steps of 1 ms each. If the plant is still not stopped then, the macro
             // goes on all the same.
             for (int i = 0; i < 1000 && !PlantStopped(); ++i) MakroSleep(1);
         }},
        {"WAIT_FOR", {K::Bool},
         [](P& p) {
             // Bounded by the plant only when it ran as the wait began: a condition on a
             // standing plant may still be changed by a task.
             const bool plantBound = !PlantStopped();
             // The condition is evaluated afresh in each round. The loop yields instead of
             // sleeping, so that a condition which holds only briefly is less likely to be missed;
             // without a sleep it needs its own stop check.
             while (!p.Bool(0)) {
                 CheckMakroStop();
                 if (plantBound && PlantStopped()) {
                     LogTestText("#261227_0705 WAIT_FOR: the simulation is stopped");
                     return;
                 }
                 std::this_thread::yield();
             }
         }},
        {"WAIT_VT", {K::Int},
         [](P& p) {
             // The duration is evaluated once, before the start time is taken, so a later change
             // of a variable does not move the end of the wait.
             const int32_t n = p.Int(0);
             const int32_t start = VirtualTime();
             // The unsigned subtraction gives the right span across the wrap: from 2147483640 to
             // -2147483640 it yields 16, so WAIT_VT 10 is over. Signed operands would overflow. A
             // duration of 0 or less ends at once.
             WaitPolling([&] { return static_cast<int32_t>(static_cast<uint32_t>(VirtualTime()) - static_cast<uint32_t>(start)) >= n; },
                         true, "WAIT_VT");
         }},
        {"WAIT_RT", {K::Int}, [](P& p) { MakroSleep(p.Int(0)); }},
        {"WAIT_UNTIL_VT", {K::Int},
         [](P& p) {
             const int32_t t = p.Int(0);
             // The macro's times are 32 bits: compared modulo 2^32.
             WaitPolling([&] { return static_cast<int32_t>(static_cast<uint32_t>(VirtualTime()) - static_cast<uint32_t>(t)) >= 0; },
                         true, "WAIT_UNTIL_VT");
         }},
        {"SAVE", {},
         [](P&) {
             // Reset before the post, so that the end of this save cannot be lost; an event left
             // set by an earlier save would end the wait too soon.
             QmEvents().QmSaveDoneEvent.Reset();
             Post(m::CmAllesSpeichern);
             WaitEvent(QmEvents().QmSaveDoneEvent, 20000);
         }},
        {"BreakPoint", {K::Str}, [](P& p) { BreakPoint(p.Str(0)); }},
        {"BreakPoint_Off", {}, [](P&) { QmBreakPointsOn = false; }},
        {"MessageInit", {},
         [](P&) {
             const auto entries = korvex::MeldungenWindowEntries();
             // The mark is the present number of entries, or -1 when there is no message window.
             MakroMessageMark = entries ? static_cast<int32_t>(entries->size()) : -1;
         }},
        {"MessageClear", {},
         [](P&) {
             QmLogWrite("#141202_0812 MessageClear");
             if (!korvex::MeldungenWindowEntries()) {
                 MakroMessageMark = -1;
                 return;
             }
             MainFormQueue().SendCall([] {
                 korvex::ClearMeldungen();
                 return int64_t{0};
             });
             // The list is empty now, so counting starts at 0 again.
             MakroMessageMark = 0;
         }},
        {"OpenS7", {K::Str},
         [](P& p) {
             const std::string name = p.Str(0);
             // The name must be a plain file name and exist in the project folder, in whatever
             // case; otherwise the statement throws before the editor is asked.
             if (!korvex::platform::IsPlainFileName(name) ||
                 !korvex::platform::FindFileNoCase(ProjectFolder(), name))
                 throw EMakroException("140721_1251\r\n S7-Block not found : " + name);
             // The editor opens in the main thread, which makes it the active one.
             MainFormQueue().SendCall([&name] {
                 TSPSProg* prog = SPSProg();
                 return int64_t{prog ? prog->ItemAddFileName(name, O__Opt, 0, 0, 0) : -1};
             });
         }},
        {"GoToNw", {K::Int},
         [](P& p) {
             // Evaluated before the sleep, so the statement uses the value from its start even if
             // a task changes the variable meanwhile.
             const int32_t n = p.Int(0);
             MakroSleep(100);
             ToWindow(TMakroWindow::ActiveEditor, m::CmEditorGoToNw, n);
         }},
        {"Watch", {K::Bool},
         [](P& p) {
             const bool on = p.Bool(0);
             MakroSleep(100);
             ToWindow(TMakroWindow::ActiveEditor, on ? m::CmEditorWatchOn : m::CmEditorWatchOff);
         }},
        {"EigenerTreiber", {K::Bool},
         [](P& p) {
             const bool open = p.Bool(0);
             MakroSleep(10);
             Post(m::CmEigenerTeiber, open ? 1 : 0);
         }},
        {"GoToFupCur", {K::Int, K::Int},
         [](P& p) {
             // Stays false both without an installed hook and when the hook finds no control; both
             // cases end in the same exception.
             bool found = false;
             if (MakroWindowHook) {
                 const int32_t y = p.Int(1);
                 const int32_t x = p.Int(0);
                 found = MainFormQueue().SendCall([&] {
                     return int64_t{MakroWindowHook(TMakroWindow::ActiveFupControl, m::CmFupGoToCur, x, y)};
                 }) != 0;
             }
             if (!found) throw EMakroException("#140721_1446\r\n FDB control not found");
             MakroSleep(50);
         }},
        {"WritePlcInt", {K::Str, K::Int},
         [](P& p) {
             const std::string op = p.Str(0);
             // Only the low 16 bits are written: -1 becomes 65535, and 65537 becomes 1.
             WritePlcWordByName(op, static_cast<uint16_t>(p.Int(1)));
         }},
        {"BitOn", {K::Str},
         [](P& p) {
             SetPlcBitByName(p.Str(0));
             MakroSleep(1);
         }},
        {"BitOff", {K::Str},
         [](P& p) {
             ClearPlcBitByName(p.Str(0));
             MakroSleep(1);
         }},
        {"BitOnOff", {K::Str}, [](P& p) { QmMakroSim().BitOnOffByName(p.Str(0)); }},
        {"BitOffOn", {K::Str}, [](P& p) { QmMakroSim().BitOffOnByName(p.Str(0)); }},
        {"CLOSE", {K::Str}, [](P& p) { Close(p.Str(0)); }},
        {"OPEN", {K::Str}, [](P& p) { Open(p.Str(0)); }},
        {"FUP", {},
         [](P&) {
             ToWindow(TMakroWindow::ActiveEditor, m::CmEditorFup);
             MakroSleep(100);
         }},
        {"KOP", {},
         [](P&) {
             ToWindow(TMakroWindow::ActiveEditor, m::CmEditorKop);
             MakroSleep(100);
         }},
        {"AWL", {},
         [](P&) {
             ToWindow(TMakroWindow::ActiveEditor, m::CmEditorAwl);
             MakroSleep(200);
         }},
        {"REFRESH_GRAFIK", {},
         [](P&) {
             Post(m::CmVisuRefreshGrafik, 0);
             MakroSleep(200);
         }},
        {"DELETE_DYNS", {},
         [](P&) {
             Post(m::CmHptEraseDyns, 0, 123);
             QmLogWrite("DELETE_DYNS");
             MakroSleep(200);
         }},
        {"CLOSE_MASKS", {},
         [](P&) {
             Post(m::CmCloseMasks);
             MakroSleep(1);
         }},
        {"ScrollDownUp", {},
         [](P&) {
             ToListWindow(m::CmQmScrollDownUp);
         }},
        {"ExpandCollaps", {},
         [](P&) {
             ToListWindow(m::CmQmExpandCollaps);
         }},
        {"CheckReportCount", {K::Str}, [](P& p) { CheckReportCount(p.Str(0)); }},
        {"INC_REPORTLINES", {}, [](P&) { ++QmNormalReportLines; }},
        {"RESET_TIME", {}, [](P&) { ResetTime(); }},
        {"CONTINUE", {}, [](P& p) { p.FOwnerList->ExecuteContinue(); }},
        {"RvRatio", {K::Real}, [](P& p) { SimGlobals().PutRVRatio(static_cast<float>(p.Real(0))); }},
        {"PASTE_ZQE", {K::Str}, [](P& p) { PasteZqe(p.Str(0)); }},
    };
    return table;
}

}  // namespace

void RegisterMakroSysProcs() {
    // The loop variable has to be a reference: the factory keeps the address of the row, and a
    // copy would be gone after the loop step.
    for (const TMakroProcDef& def : Procedures())
        RegisterMakroKeyword(def.Keyword, [&def](TMakroList* owner, const std::string& keyword) {
            return std::make_unique<TMakroSysProc>(owner, keyword, def);
        });
}

}  // namespace korvex::macros
