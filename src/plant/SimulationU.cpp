#include "plant/SimulationU.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

#include "core/Location.h"
#include "core/MakroException.h"
#include "core/MessageBoxes.h"
#include "core/RunModes.h"
#include "core/ScopeGuard.h"
#include "core/SiUnits.h"
#include "core/platform/Clock.h"
#include "core/platform/Event.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "plant/AnlageFluids.h"
#include "plant/AnlageGlob.h"
#include "plant/El.h"
#include "plant/ElDyn.h"
#include "plant/ElemScripts.h"
#include "plant/PlantLists.h"

using korvex::platform::MainFormMessage;
using korvex::platform::MainFormQueue;

namespace {
std::atomic<TSimulation*> TheSimulation{nullptr};

void PostMsg(uint32_t msg, std::shared_ptr<const void> payload = {}) {
    MainFormQueue().Post(MainFormMessage{msg, 0, 0, std::move(payload)});
}
}  // namespace

TSimulation* Simulation() { return TheSimulation.load(); }

namespace {
// The PLC's clock memory steps every 50 ms of virtual time.
constexpr int32_t ClockMemoryStepMs = 50;
// The thread sleeps through quiet wake-ups for at most this long: the views redraw at most
// every 25 ms and show the virtual time then.
constexpr int64_t MaxQuietSleepMs = 25;
}  // namespace

MainFormMessage RVRatioMessage(float ratio) {
    uint32_t bits;
    std::memcpy(&bits, &ratio, sizeof bits);
    return MainFormMessage{korvex::msg::CmAnlgSetRvRatio, static_cast<int64_t>(bits), 0, {}};
}

void PostRVRatio(float ratio) { MainFormQueue().Send(RVRatioMessage(ratio)); }

std::string SimActionText(TSimAction a) {
    switch (a) {
        case saSim: return "SimAction SIM ";
        case saDownload: return "SimAction Download ";
        case saOB1: return "SimAction OB1 ";
        case saOB2: return "SimAction OB2 ";
        case saOB3: return "SimAction OB3 ";
        case saOB100: return "SimAction OB100 ";
    }
    return {};
}

std::string SimulateErrorText(const RSimulateErrorPack& pack) {
    std::string text = "#070711_0912\r\n" + TicNumName(pack.RTicDebugNo) + " " +
                       "Fehler während der Bearbeitung der Simulation" + "\r\n\r\n" + pack.RErrorString;
    if (pack.RErrorLocation)
        if (TModul* m = pack.RErrorLocation->GetModul())
            text += "\r\n\r\nElement : " + m->EdiElemName() + " : " + m->GetElName() +
                    "\r\n\r\nDas fehlerverursachende Element ist markiert\r\nund die Editiermaske wird "
                    "geöffnet.\r\nMit dem Baum-Symbol sehen Sie, woran das Element in der\r\nAnlage befestigt ist";
    return text;
}

TSimulation::TSimulation() {
    TheSimulation.store(this);
    korvex::SetSchnellHaltHandler([this] { SchnellHalt(); });
}

TSimulation::~TSimulation() {
    ClearUpSimulation();
    korvex::SetSchnellHaltHandler({});
    TSimulation* self = this;
    TheSimulation.compare_exchange_strong(self, nullptr);
}

void TSimulation::SetStatus(TSimulationStatus s) {
    if (s == Stop) {
        if (Status() != Stop) StopSimulation();
        return;
    }
    SimGlobals().PutStatus(s);
}

// ---- start and stop --------------------------------------------------------------------------

void TSimulation::PrepareStartSimulation() {
    // A stop from inside the thread (an error box) may leave its wake-up still stepping: the
    // counters below are its own until it ends.
    if (ThreadExists() && !WaitStepLoopEnd(std::chrono::milliseconds(5000)))
        TraceMsg("#261227_0546 PrepareStartSimulation: the last wake-up did not end in time");
    UnToteListe().ProcessList_UnTote();
    FFirstCycle = true;  // OB100 runs in the first cycle
    FStepRest = 0;
    FScanMs = 0;
    FOb35Ms = 0;
    FDownloadPending = false;
    SimGlobals().FStopRequest = false;
    // The pipe ends connect before the elements start (a tank's start needs no partner).
    korvex::StartFluidRegisters();
    const TElemList all = PlantLists().AlleElemente.CopySelf();
    for (TEl* el : all) {
        if (el->FModulIsUnTot) continue;
        AnlageGlob().SetCurrentEdiElement(el);
        el->SignalsFollowImage();
        el->EdiOnStart();
    }
    AnlageGlob().SetCurrentEdiElement(nullptr);
    // Processors of continuous material tick after the belts and mangles that feed them.
    SimGlobals().TicList(Tn3).StableSort([](const TEl* a, const TEl* b) {
        if (a->IsKontProcessor() != b->IsKontProcessor()) return !a->IsKontProcessor();
        return a->IsKontProcessor() && a->KontProcessOrder() < b->KontProcessOrder();
    });
}

bool TSimulation::StartSimulation() {
    if (Status() == Run) return true;
    try {
        PrepareStartSimulation();
    } catch (const ERohrWarn& e) {
        // The pipe's own dialog has told the user already: show the place only.
        AnlageGlob().SetCurrentEdiElement(nullptr);
        if (e.Location()) e.Location()->ShowLocation();
        return false;
    } catch (const std::exception& e) {
        // The element whose start step raised stays the current one through the box, so
        // that the editor can open its form afterwards.
        ErrorBox(e.what());
        if (Hooks.StartFailed && AnlageGlob().FCurrentEdiElement) Hooks.StartFailed();
        AnlageGlob().SetCurrentEdiElement(nullptr);
        return false;
    }
    TSimGlobals& sg = SimGlobals();
    sg.PutStatus(Run);
    if (!ThreadExists()) CreateThread();
    ++FTimerStarts;
    FTimerOn = true;
    sg.TimerEvent->Set();
    sg.RunEvent->Set();
    if (Hooks.StatusChanged) Hooks.StatusChanged(Run);
    PostMsg(korvex::msg::CmHptTbStartStopToStart);
    return true;
}

void TSimulation::SchnellHalt() {
    SimGlobals().PutStatus(Stop);
    SimGlobals().RunEvent->Reset();
    if (Hooks.ClearBreak) Hooks.ClearBreak();
    FChanged.notify_all();
}

void TSimulation::PauseSimulation() { StopSimulation(); }

bool TSimulation::WaitScanEnd(std::chrono::milliseconds bound) { return WaitWhileActive(FScanActive, bound); }

bool TSimulation::WaitCycleEnd(std::chrono::milliseconds bound) { return WaitWhileActive(FCycleActive, bound); }

bool TSimulation::WaitStepLoopEnd(std::chrono::milliseconds bound) { return WaitWhileActive(FStepLoopActive, bound); }

bool TSimulation::WaitWhileActive(const bool& active, std::chrono::milliseconds bound) {
    if (korvex::IsSimThread()) return true;  // from inside a tick: the scan ends after us
    std::unique_lock<std::mutex> lock(FLock);
    return WaitWhileActive(lock, active, bound);
}

bool TSimulation::RunBetweenWakeUps(const std::function<void()>& f, std::chrono::milliseconds bound) {
    if (korvex::IsSimThread() || !ThreadExists()) {
        f();
        return true;
    }
    std::unique_lock<std::mutex> lock(FLock);
    // The thread marks a wake-up under this lock: while we hold it, none begins.
    if (!WaitWhileActive(lock, FStepLoopActive, bound)) return false;
    f();
    return true;
}

bool TSimulation::WaitWhileActive(std::unique_lock<std::mutex>& lock, const bool& active,
                                  std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (active) {
        if (korvex::IsVclThread()) {
            // Requests the simulation thread sends while it scans are answered here.
            lock.unlock();
            MainFormQueue().Drain();
            lock.lock();
            if (!active) break;
        }
        if (std::chrono::steady_clock::now() >= deadline) return false;
        FChanged.wait_for(lock, std::chrono::milliseconds(2));
    }
    return true;
}

void TSimulation::StopSimulation() {
    SchnellHalt();
    // The whole step loop: OB 1 may be asking the main thread something, and the stop steps
    // below walk the element lists, which the end of the step loop changes.
    if (!WaitStepLoopEnd(std::chrono::milliseconds(5000)))
        TraceMsg("#261226_0530 StopSimulation: the current scan did not end in time");
    FTimerOn = false;
    if (Hooks.StatusChanged) Hooks.StatusChanged(Stop);
    const TElemList all = PlantLists().AlleElemente.CopySelf();
    for (TEl* el : all)
        if (!el->FModulIsUnTot) el->EdiOnStop();
    RefreshStopTicks();
    PostMsg(korvex::msg::CmAnlageStopZuEdit);
    PostMsg(korvex::msg::CmHptTbStartStopToStop);
    PostMsg(korvex::msg::CmAnlageStopZuVisu);
    PostMsg(korvex::msg::CmHptStatusBarPaint);
    if (SimGlobals().FTreeChanged.exchange(false)) PostMsg(korvex::msg::CmTreeRebuildElementBaum);
    if (!NoRedrawOnStop.exchange(false) && !PostRefreshPending.exchange(true))
        PostMsg(korvex::msg::CmVisuRefreshGrafik);
}

void TSimulation::RefreshStopTicks() {
    const TElemList list = SimGlobals().StopTicListe.CopySelf();
    for (TEl* el : list)
        if (!el->FModulIsUnTot) el->StopTick();
}

// ---- time ------------------------------------------------------------------------------------

void TSimulation::ResetTime() {
    TSimGlobals& sg = SimGlobals();
    const int64_t back = sg.FVirtualTime.exchange(0);
    MaxVT = 0;
    if (Hooks.TimeWentBack) Hooks.TimeWentBack(back);
}

void TSimulation::RequestResetTime() {
    if (!ThreadExists()) {
        ResetTime();
        return;
    }
    FResetRequest = true;
    FCommand = true;
    SimGlobals().TimerEvent->Set();
}

void TSimulation::SetRVRatio(float ratio) {
    SimGlobals().PutRVRatio(ClampRVRatio(ratio));
    FRVRatioChange = true;
    // The thread sleeps through the wake-ups planned with the old ratio: it plans anew.
    SimGlobals().TimerEvent->Set();
}

void TSimulation::CmAnlgSetRvRatio(const MainFormMessage& m) {
    const auto bits = static_cast<uint32_t>(m.WParam);
    float r;
    std::memcpy(&r, &bits, sizeof r);
    SetRVRatio(r);
}

void TSimulation::ChangeSBase(int32_t ms) {
    ms = std::max(1, ms);
    TSimGlobals& sg = SimGlobals();
    if (sg.FSBase.exchange(ms) != ms && FTimerOn) {
        FTimerRestart = true;
        sg.TimerEvent->Set();
    }
}

// ---- the thread ------------------------------------------------------------------------------

void TSimulation::CreateThread() {
    if (ThreadExists()) return;
    FTerminate = false;
    FThread = std::thread([this] { ThreadMain(); });
}

void TSimulation::ClearUpSimulation() {
    SchnellHalt();
    // A scan that asks the main thread something is answered before the thread is joined.
    if (!WaitCycleEnd(std::chrono::milliseconds(5000)))
        TraceMsg("#261226_0531 ClearUpSimulation: the current scan did not end in time");
    FTimerOn = false;
    FTerminate = true;
    SimGlobals().TimerEvent->Set();
    FChanged.notify_all();
    if (FThread.joinable()) FThread.join();
    // The thread is gone: the next start makes a new one, and a wake-up called directly
    // (a test, the single step) runs again instead of stopping at once.
    FTerminate = false;
    TSimGlobals& sg = SimGlobals();
    sg.ResetTiming();
    MaxVT = 0;
    FStepRest = 0;
    FScanMs = 0;
    FOb35Ms = 0;
    sg.TimerEvent->Reset();
}

void TSimulation::ThreadMain() {
    RegisterSimThread();
    TSimGlobals& sg = SimGlobals();
    while (!FTerminate) {
        const int64_t due = WaitForWakeUps();
        if (FTerminate) break;
        // Marked before the status is read: a stop that sees no step loop is seen by it.
        MarkStepLoop(true);
        korvex::ScopeExit stepLoopEnds([this] { MarkStepLoop(false); });
        HandleCommands();
        if (sg.FErrorFlag.exchange(false)) {
            SchnellHalt();
            PostMsg(korvex::msg::CmStopSimuUnbedingt);
            continue;
        }
        if (Status() != Run) continue;
        DoWakeUps(due, FGridBaseMs, FGridRatio);
    }
}

void TSimulation::MarkStepLoop(bool active) {
    {
        std::lock_guard<std::mutex> lock(FLock);
        FStepLoopActive = active;
    }
    if (!active) FChanged.notify_all();
}

int64_t TSimulation::WaitForWakeUps() {
    using Clock = korvex::platform::DeadlineGrid::Clock;
    TSimGlobals& sg = SimGlobals();
    korvex::platform::Event& event = *sg.TimerEvent;
    const uint64_t starts = FTimerStarts.load();
    const bool restart = FTimerRestart.exchange(false);
    if (!FTimerOn) {
        // The plant stands: nothing to do until a command, a start or the end.
        event.Wait();
        event.Reset();
        ++FThreadWakeUps;
        return 0;
    }
    if (restart || starts != FGridStart) {
        FGridStart = starts;
        FGrid.Start(Clock::now(), std::chrono::milliseconds(std::max(1, sg.SBase())));
    }
    FGrid.DropMissed(Clock::now());
    // The plan holds for the base period and ratio in force now; a new ratio or base period
    // wakes the thread to plan again.
    FGridBaseMs = std::max(1, sg.SBase());
    FGridRatio = ClampRVRatio(sg.RVRatio());
    const int64_t limit = std::max<int64_t>(0, MaxQuietSleepMs / FGridBaseMs - 1);
    int64_t quiet = limit;
    {
        // The plan reads the step counters, which a start resets while no step loop runs
        // and the plant does not run. The wake-ups check again what is due when they run:
        // a plan made for a plant that does not run only sets how long the thread sleeps.
        MarkStepLoop(true);
        korvex::ScopeExit planned([this] { MarkStepLoop(false); });
        if (Status() == Run) quiet = QuietWakeUps(limit, FGridBaseMs, FGridRatio);
    }
    event.WaitUntil(FGrid.Ahead(static_cast<uint64_t>(quiet)));
    event.Reset();
    ++FThreadWakeUps;
    if (FTimerStarts.load() != starts) return 0;  // stopped and started again meanwhile
    // A wake-up that comes late (a loaded machine) takes the periods passed meanwhile: the
    // thread slept through them. One later than the longest sleep counts as a stall, and the
    // periods beyond the planned one collapse into one, as do those that pass while the
    // thread works (the next plan drops them).
    const auto planned = static_cast<uint64_t>(quiet) + 1;
    uint64_t due = FGrid.Due(Clock::now());
    if (due > planned + static_cast<uint64_t>(limit) + 1) due = planned;
    FGrid.Take(due);
    return static_cast<int64_t>(due);
}

void TSimulation::HandleCommands() {
    if (!FCommand.exchange(false)) return;
    if (FResetRequest.exchange(false)) ResetTime();
    if (FSingleScanRequest.exchange(false) && Status() != Run) {
        DoEinSimuScan();
        EndOfStepLoop();
    }
}

void TSimulation::EinScan_PlusEinsIcon_von_VCL() {
    if (StepOneScan()) return;
    FSingleScanRequest = true;
    FCommand = true;
    SimGlobals().TimerEvent->Set();
}

bool TSimulation::WaitForScanCount(int64_t count, std::chrono::milliseconds bound) const {
    std::unique_lock<std::mutex> lock(FLock);
    return FChanged.wait_for(lock, bound, [&] { return FScanCount.load() >= count; });
}

int64_t TSimulation::TakeWakeUpSteps(int32_t baseMs, float ratio, double& rest) const {
    // The fraction of a step that a wake-up leaves is carried to the next one.
    const double steps = double(std::max(1, baseMs)) * ratio + rest;
    const auto n = static_cast<int64_t>(std::floor(steps));
    rest = steps - double(n);
    return n;
}

int64_t TSimulation::StepsToNextDue() const {
    const TSimGlobals& sg = SimGlobals();
    const int64_t vt = sg.VirtualTime();
    if (vt < 0) return 1;
    int64_t due = std::max<int64_t>(1, int64_t{sg.ScanTime()} - FScanMs);
    due = std::min<int64_t>(due, ClockMemoryStepMs - vt % ClockMemoryStepMs);
    const int32_t ob35 = sg.FOb35Interval.load();
    if (ob35 > 0) due = std::min<int64_t>(due, std::max<int64_t>(1, int64_t{ob35} - FOb35Ms));
    return due;
}

int64_t TSimulation::QuietWakeUps(int64_t limit) const {
    return QuietWakeUps(limit, std::max(1, SimGlobals().SBase()), ClampRVRatio(SimGlobals().RVRatio()));
}

int64_t TSimulation::QuietWakeUps(int64_t limit, int32_t baseMs, float ratio) const {
    const int64_t due = StepsToNextDue();
    double rest = FStepRest;
    int64_t steps = 0;
    for (int64_t k = 0; k < limit; ++k) {
        steps += TakeWakeUpSteps(baseMs, ratio, rest);
        if (steps >= due) return k;
    }
    return limit;
}

int64_t TSimulation::Now() const { return NowNs ? NowNs() : korvex::platform::MonotonicNanoseconds(); }

void TSimulation::DoWakeUp() {
    TSimGlobals& sg = SimGlobals();
    const int64_t startNs = Now();
    const float ratio = ClampRVRatio(sg.RVRatio());
    const int32_t baseMs = std::max(1, sg.SBase());
    RunSteps(TakeWakeUpSteps(baseMs, ratio, FStepRest), ratio, startNs, baseMs);
    EndOfStepLoop();
}

void TSimulation::DoWakeUps(int64_t count) {
    DoWakeUps(count, std::max(1, SimGlobals().SBase()), ClampRVRatio(SimGlobals().RVRatio()));
}

void TSimulation::DoWakeUps(int64_t count, int32_t baseMs, float ratio) {
    TSimGlobals& sg = SimGlobals();
    bool quietLast = false;
    for (int64_t k = 0; k < count && Status() == Run && !FTerminate; ++k) {
        const int64_t startNs = Now();
        const int64_t n = TakeWakeUpSteps(baseMs, ratio, FStepRest);
        quietLast = n < StepsToNextDue();
        if (quietLast) {
            // Nothing is due on the way: the counters move as n single steps move them.
            sg.FVirtualTime.fetch_add(n);
            FScanMs += static_cast<int32_t>(n);
            if (sg.FOb35Interval.load() > 0) FOb35Ms += static_cast<int32_t>(n);
            continue;
        }
        RunSteps(n, ratio, startNs, baseMs);
        EndOfStepLoop();
    }
    // The quiet wake-ups change no element list: one end of the step loop serves them all.
    if (quietLast) EndOfStepLoop();
}

void TSimulation::RunSteps(int64_t n, float ratio, int64_t startNs, int32_t baseMs) {
    const int32_t ob35 = SimGlobals().FOb35Interval.load();
    int64_t first = -1;  // the step of the wake-up's first scan
    for (int64_t i = 0; i < n && Status() == Run && !FTerminate; ++i) {
        if (!StepMillisecond(ob35)) continue;
        if (first < 0) {
            first = i;
        } else {
            // The wake-up's steps stand for its period of real time, and its scans follow
            // the first one at the real time of their steps: (i - first) / ratio after it,
            // which lies within the period (a wake-up holds at most period x ratio + 1
            // steps). So the next wake-up finds its deadline not yet passed; a wait for the
            // whole period after the first scan let the other scans run over it.
            const double dueNs = korvex::MsToNs(std::min(double(baseMs), double(i - first) / ratio));
            const double restNs = dueNs - double(Now() - startNs);
            if (restNs > 1e6) {
                const auto rest = std::chrono::nanoseconds(static_cast<int64_t>(restNs));
                if (SleepFor) {
                    SleepFor(rest);
                } else {
                    std::unique_lock<std::mutex> lock(FLock);
                    FChanged.wait_for(lock, rest, [&] { return FTerminate.load() || Status() != Run; });
                }
                if (Status() != Run || FTerminate) break;
            }
        }
        DoEinSimuScan();
    }
}

bool TSimulation::StepMillisecond(int32_t ob35) {
    TSimGlobals& sg = SimGlobals();
    const int64_t vt = sg.FVirtualTime.fetch_add(1) + 1;
    if (vt % ClockMemoryStepMs == 0 && Hooks.ClockMemoryStep) Hooks.ClockMemoryStep();
    if (ob35 > 0 && ++FOb35Ms >= ob35) {
        FOb35Ms = 0;
        if (!sg.FOb35External && Hooks.RunOB35) Hooks.RunOB35();
    }
    if (++FScanMs < sg.ScanTime()) return false;
    FScanMs = 0;
    return true;
}

bool TSimulation::StepOneScan() {
    if (ThreadExists()) return false;
    const int32_t ob35 = SimGlobals().FOb35Interval.load();
    while (!StepMillisecond(ob35)) {
    }
    DoEinSimuScan();
    EndOfStepLoop();
    return true;
}

void TSimulation::Call(const std::function<void()>& f, TSimAction a) {
    if (!f) return;
    FSimAction = a;
    f();
}

void TSimulation::DoEinSimuScan() {
    {
        std::lock_guard<std::mutex> lock(FLock);
        FCycleActive = true;
    }
    try {
        Call(Hooks.BeforeCycle, saSim);
        if (!FFirstCycle) {
            Call(Hooks.ReceiveAllChannels, saSim);
            Call(Hooks.RunOB3, saOB3);
        }
        ElementScan();
        FSimAction = saDownload;
        if (Hooks.DownloadBausteine)
            Hooks.DownloadBausteine();
        else if (FDownloadPending.exchange(false))
            PostMsg(korvex::msg::CmDownloadBausteine);
        if (FFirstCycle) {
            FFirstCycle = false;
            Call(Hooks.RunOB100, saOB100);
        }
        Call(Hooks.RunOB2, saOB2);
        Call(Hooks.SendAllChannels, saSim);
        Call(Hooks.RunOB1, saOB1);
        Call(Hooks.AfterCycle, saSim);
    } catch (const korvex::EAbort&) {
        // Abort ends the scan silently.
    } catch (const std::exception& e) {
        ErrorBox(e.what());
    }
    FSimAction = saSim;
    if (Hooks.CycleEnd) Hooks.CycleEnd();
    {
        std::lock_guard<std::mutex> lock(FLock);
        ++FScanCount;
        FCycleActive = false;
    }
    FChanged.notify_all();
    if (!PostRefreshPending.exchange(true)) PostMsg(korvex::msg::CmVisuRefreshGrafik);
}

bool TSimulation::ElementScanActive() const {
    std::lock_guard<std::mutex> lock(FLock);
    return FScanActive;
}

bool TSimulation::BeginEditorWork(std::chrono::milliseconds bound) {
    if (korvex::IsSimThread()) return true;  // a tick's own request: the lists are ours already
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (!WaitScanEnd(std::max(left, std::chrono::milliseconds(0)))) return false;
        std::lock_guard<std::mutex> lock(FLock);
        // A scan may have begun between the wait and the lock: wait for that one too.
        if (!FScanActive) {
            ++FEditorHolds;
            SimGlobals().EditorBusyEvent->Reset();
            return true;
        }
    }
}

void TSimulation::EndEditorWork() {
    if (korvex::IsSimThread()) return;
    {
        std::lock_guard<std::mutex> lock(FLock);
        if (FEditorHolds > 0 && --FEditorHolds == 0) SimGlobals().EditorBusyEvent->Set();
    }
    FChanged.notify_all();
}

// ---- the element scan ------------------------------------------------------------------------

const TSimulation::TScanMemory* TSimulation::ScanMemoryOf(TTicNum t, const TElemList& list) {
    TScanMemory& m = FScanMemory[t];
    const uint64_t version = list.Version();
    const auto& items = list.Items();
    // Members that left while removals were deferred leave the vector later under the
    // same version: the addresses hold only while the count is theirs.
    if (m.Version == version && m.Start.size() == items.size() + 1) return &m;
    // Making the table reads every member (at 100,000 elements some milliseconds), so a list
    // is asked only once it kept its version for a few walks: one holding products, which
    // are made and taken all the time, keeps it now and then for a scan or two. A list whose
    // last table named nothing (in a plant of lines those holding the products: no member
    // asks for more than the first lines the walk asks for anyway) waits for many more.
    constexpr uint32_t HeldWalks = 4;
    constexpr uint32_t HeldWalksAfterEmpty = 64;
    if (m.SeenVersion != version) {
        m.SeenVersion = version;
        m.Held = 0;
        return nullptr;
    }
    if (++m.Held < (m.Empty ? HeldWalksAfterEmpty : HeldWalks)) return nullptr;
    m.Start.clear();
    m.Addresses.clear();
    m.Start.reserve(items.size() + 1);
    // One address per cache line, none for the member's first line (the walk asks for it
    // anyway): the prefetches of a few members at a time must not fill the line buffers.
    auto lineOf = [](const void* p) { return reinterpret_cast<uintptr_t>(p) & ~uintptr_t{63}; };
    const std::size_t n = items.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The members lie apart in memory, and each is asked through its class.
        constexpr std::size_t Ahead = 8;
        if (i + Ahead < n) __builtin_prefetch(items[i + Ahead]);
        const TEl* el = items[i];
        const std::size_t from = m.Addresses.size();
        m.Start.push_back(static_cast<uint32_t>(from));
        el->ScanMemory(t, m.Addresses);
        const auto begin = m.Addresses.begin() + static_cast<std::ptrdiff_t>(from);
        for (auto it = begin; it != m.Addresses.end(); ++it) *it = reinterpret_cast<const void*>(lineOf(*it));
        std::sort(begin, m.Addresses.end());
        auto end = std::unique(begin, m.Addresses.end());
        end = std::remove(begin, end, reinterpret_cast<const void*>(lineOf(el)));
        m.Addresses.erase(end, m.Addresses.end());
    }
    m.Start.push_back(static_cast<uint32_t>(m.Addresses.size()));
    m.Version = version;
    m.Empty = m.Addresses.empty();
    return &m;
}

void TSimulation::RunTicList(TTicNum t) {
    // A tick may add or remove elements: walk a copy, skipping those that left meanwhile.
    const TElemList& list = SimGlobals().TicList(t);
    const auto& items = list.Items();
    if (t == Tn8) {
        // Every static element stands in the Tn8 list for its script, and most have none:
        // the walk keeps to those with work, in the list's order, asked again only when the
        // list or a script's compiled state changed.
        const uint64_t generation = korvex::ElemScriptsGeneration();
        if (list.Version() != FTic8ListVersion || generation != FTic8ScriptsGeneration) {
            FTic8Work.clear();
            for (TEl* el : items)
                if (el->Tic8HasWork()) FTic8Work.push_back(el);
            FTic8ListVersion = list.Version();
            FTic8ScriptsGeneration = generation;
        }
        FSnapshot.assign(FTic8Work.begin(), FTic8Work.end());
    } else {
        FSnapshot.assign(items.begin(), items.end());
    }
    // The members' other objects (drives, signals, movers) and their own lines beyond the
    // first: asked for this many members ahead.
    constexpr std::size_t MemoryAhead = 4;
    const TScanMemory* memory = t == Tn8 ? nullptr : ScanMemoryOf(t, list);
    if (memory && memory->Addresses.empty()) memory = nullptr;
    TAnlageGlob& ag = AnlageGlob();
    const std::size_t n = FSnapshot.size();
    const korvex::TProductSearch& search = korvex::ProductSearch();
    // The products' searches ask grid cells all over the plant, and a product's fields lie
    // on a dozen lines: their first lines are asked for three ahead, their other lines two
    // ahead (these read the first lines), and the product grid's cells the next one asks
    // unless the grid kept its answer (this reads what the product keeps) while this one
    // ticks.
    const bool products = t == Tn4 && search.Prepared();
    // The other phases do little per member: a member's lines take longer to come than its
    // tick, so they are asked for further ahead. Phase 1 reads and writes the box, the move,
    // the box of the last scan and the turn flag of every element (its list changes with the
    // products, so it has no list of memory): they share the box's line (TEl), asked for with
    // the first one.
    const std::size_t ahead = products ? 3 : 8;
    const bool boxLine = products || t == Tn1;
    for (std::size_t i = 0; products && i < std::min<std::size_t>(n, 2); ++i) FSnapshot[i]->PrefetchTic4();
    for (std::size_t i = 0; t == Tic6dN && i < std::min<std::size_t>(n, 2); ++i) FSnapshot[i]->PrefetchTic6d();
    // One walk per phase, each calling its phase's tick method directly.
    auto walk = [&]<TTicNum T>(std::integral_constant<TTicNum, T>) {
        constexpr TEl::TTicMethod tick = TEl::TicMethod(T);
        for (std::size_t i = 0; i < n; ++i) {
            // Long lists of elements that lie apart in memory: the next ones are asked for
            // while this one ticks.
            if (i + ahead < n) {
                __builtin_prefetch(FSnapshot[i + ahead]);
                if (boxLine) __builtin_prefetch(&FSnapshot[i + ahead]->FAbsPos);
            }
            if (memory && i + MemoryAhead < n)
                for (uint32_t k = memory->Start[i + MemoryAhead]; k < memory->Start[i + MemoryAhead + 1]; ++k)
                    __builtin_prefetch(memory->Addresses[k]);
            if (T == Tn4 && products) {
                if (i + 2 < n) FSnapshot[i + 2]->PrefetchTic4();
                if (i + 1 < n) search.PrefetchFor(*FSnapshot[i + 1]);
            }
            // What the member after the next reads beyond its own lines: asked for once its
            // lines (its memory, MemoryAhead ahead) are in the cache.
            if (T == Tic6dN && i + 2 < n) FSnapshot[i + 2]->PrefetchTic6d();
            TEl* el = FSnapshot[i];
            if (el->FModulIsUnTot) continue;
            ag.SetCurrentTicElement(el);
            (el->*tick)();
        }
    };
    [&]<std::size_t... P>(std::index_sequence<P...>) {
        ((t == static_cast<TTicNum>(P) ? walk(std::integral_constant<TTicNum, static_cast<TTicNum>(P)>{}) : void()),
         ...);
    }(std::make_index_sequence<TicNumCount>{});
}

void TSimulation::RunProductPhases() {
    // The phases without lists of their own walk the products as the product phase began
    // (or the tunnels). 4aII: the products outside a tunnel push each other apart in passes
    // repeated while a pass still changes something, at most MaxTic4b + 1; after the products
    // of each pass the heads of the continuous material give way to the products ahead.
    TSimGlobals& sg = SimGlobals();
    TAnlageGlob& ag = AnlageGlob();
    // A tick may create products: the walk keeps to a copy.
    korvex::ProductSearch().DynSnapshot(FDynSnapshot);
    korvex::ProductSearch().RefileDyns();
    enum TWhich { wOutside, wInside, wAll };
    const korvex::TProductSearch& search = korvex::ProductSearch();
    // The first pass reads every product anyway: it notes those whose class has work in the
    // later walks (most have none), and those walks keep to them, in the same order.
    FLateDyns.clear();
    auto eachDyn = [&](const std::vector<TEl*>& dyns, TWhich which, auto&& tick, std::vector<TEl*>* late = nullptr) {
        const std::size_t n = dyns.size();
        for (std::size_t i = 0; i < n; ++i) {
            TEl* el = dyns[i];
            // The passes ask the product grid at the box of each product that moved: the
            // next one's cells are asked for meanwhile when its passes may ask them. A pass
            // takes longer per product than a line takes to come, but each product waits on
            // four lines: its first line is asked for six ahead, its box, the line of its
            // tunnel flag (with all the flags of the passes) and that of the pushers it keeps
            // four ahead (the pushers' line of every product: asking the class first would
            // read the first line too early).
            if (which == wOutside) {
                if (i + 6 < n) __builtin_prefetch(dyns[i + 6]);
                if (i + 4 < n) {
                    const auto* ahead = static_cast<const TElDyn*>(dyns[i + 4]);
                    __builtin_prefetch(&ahead->FAbsPos);
                    __builtin_prefetch(&ahead->DynInTunnel);
                    __builtin_prefetch(&ahead->FNearPushers);
                }
                if (i + 1 < n) {
                    const auto& next = *static_cast<const TElDyn*>(dyns[i + 1]);
                    if (next.PassesAskProducts()) search.PrefetchPassesFor(next);
                }
            }
            auto* dyn = static_cast<TElDyn*>(el);
            if (late && korvex::HasLatePhases(*dyn)) late->push_back(el);
            if (el->FModulIsUnTot || (which != wAll && dyn->DynInTunnel != (which == wInside))) continue;
            ag.SetCurrentTicElement(el);
            tick(*dyn);
        }
    };
    bool changed = false;
    const int32_t passes = sg.MaxTic4b < 0 ? 0 : sg.MaxTic4b + 1;
    for (int32_t pass = 0; pass < passes; ++pass) {
        changed = false;
        eachDyn(FDynSnapshot, wOutside, [&](TElDyn& d) { d.Tic4b(changed); }, pass == 0 ? &FLateDyns : nullptr);
        if (const korvex::TStrandPusher strands = korvex::StrandPusher()) strands(changed);
        if (!changed) break;
    }
    if (passes == 0)
        for (TEl* el : FDynSnapshot)
            if (korvex::HasLatePhases(*static_cast<TElDyn*>(el))) FLateDyns.push_back(el);
    // The tunnel phase: each tunnel pushes its queue apart.
    changed = false;
    FSnapshot.assign(sg.TunnelListe.begin(), sg.TunnelListe.end());
    for (TEl* el : FSnapshot) {
        if (el->FModulIsUnTot) continue;
        ag.SetCurrentTicElement(el);
        el->Tic4bTunnel(changed);
    }
    // 4b: the products in a tunnel run the tunnel's variant instead of the passes.
    eachDyn(FLateDyns, wInside, [&](TElDyn& d) { d.Tic4bTunnel(changed); });
    eachDyn(FLateDyns, wAll, [](TElDyn& d) { d.Tic4c(); });
    eachDyn(FLateDyns, wAll, [](TElDyn& d) { d.Tic4d(); });
}

void TSimulation::ReportTicError(TTicNum t, TEl* el, const std::string& text, std::shared_ptr<TLocation> loc) {
    SchnellHalt();
    auto pack = std::make_shared<RSimulateErrorPack>();
    pack->RTicDebugNo = t;
    pack->RErrorString = text;
    pack->RErrorLocation = loc ? std::move(loc) : (el ? el->MyLocation() : nullptr);
    TraceMsg(SimulateErrorText(*pack));
    PostMsg(korvex::msg::CmVisShowErrorSimulate, std::move(pack));
}

void TSimulation::ElementScan() {
    TSimGlobals& sg = SimGlobals();
    if (!BeginListWork()) return;
    TTicNum phase = Tn10;
    // The products' flags of one scan are cleared in phase 5 (TElDynamik::Tic5): a scan that
    // ends before that phase ran through clears them here, as phase 1 did for every product.
    bool flagsCleared = false;
    try {
        for (TTicNum t : TicRunOrder) {
            phase = t;
            if (t == Tn4) {
                korvex::ProductSearch().Prepare();
                // Products that curves turn into rotatable ones, and those that terminators
                // take, leave together at the end of the phase.
                korvex::TProductRemovalBatch batch;
                std::optional<korvex::TDeferredPhaseRemovals> lists;
                if (DeferPhaseListRemovals) lists.emplace();
                RunTicList(t);
            } else {
                RunTicList(t);
            }
            if (t == Tn5) flagsCleared = true;
            if (t == Tn3) {
                korvex::FluidIteration();
                if (Hooks.FluidIteration) Hooks.FluidIteration();
            }
            if (t == Tn4a) {
                RunProductPhases();
                korvex::ProductSearch().Finish();
            }
        }
    } catch (const korvex::EAbort&) {
        // Abort ends the scan silently.
    } catch (const ELocationError& e) {
        ReportTicError(phase, AnlageGlob().FCurrentTicElement.load(), e.what(), e.Location());
    } catch (const std::exception& e) {
        ReportTicError(phase, AnlageGlob().FCurrentTicElement.load(), e.what(), nullptr);
    }
    if (!flagsCleared)
        for (TEl* el : sg.TicList(Tn5).Items())
            if (auto* d = korvex::DynamikOf(el)) d->ClearScanFlags();
    korvex::ProductSearch().Finish();
    AnlageGlob().SetCurrentTicElement(nullptr);
    EndListWork();
    if (sg.FStopRequest.exchange(false) && Status() != Stop) {
        SchnellHalt();
        PostMsg(korvex::msg::CmStopSimuUnbedingt);
    }
}

bool TSimulation::BeginListWork() {
    std::unique_lock<std::mutex> lock(FLock);
    // The editor walks the element lists: the scan waits (a stop or the end of the thread
    // ends the wait).
    while (FEditorHolds > 0 && !FTerminate && Status() == Run) FChanged.wait_for(lock, std::chrono::milliseconds(10));
    if (FEditorHolds > 0) return false;
    FScanActive = true;
    SimGlobals().ScanIdleEvent->Reset();
    SimGlobals().ScanRunningEvent->Set();
    return true;
}

void TSimulation::EndListWork() {
    {
        std::lock_guard<std::mutex> lock(FLock);
        FScanActive = false;
        SimGlobals().ScanRunningEvent->Reset();
        SimGlobals().ScanIdleEvent->Set();
    }
    FChanged.notify_all();
}

void TSimulation::EndOfStepLoop() {
    // Removing products changes the element lists: under the same exclusion as the scan.
    // While the editor still holds them the requests stay for the next step loop.
    if (!BeginListWork()) return;
    korvex::ScopeExit done([this] { EndListWork(); });
    // Products claimed by terminators, and the deletions asked for meanwhile.
    const bool nicht = FDeleteNichtSpeicherbar.exchange(false);
    const bool speicherbar = FDeleteSpeicherbar.exchange(false);
    const bool kontinuierlich = FDeleteKontinuierlich.exchange(false);
    korvex::TProductRemovalBatch batch;
    // Continuous material cannot be stored either: the deletion of what cannot be stored
    // takes it too.
    if ((kontinuierlich || nicht) && Hooks.DeleteKontinuierliche) Hooks.DeleteKontinuierliche();
    // The products to take, in the order of the product list; the list is read before the
    // first one leaves. Without a deletion of a whole kind only those a terminator took
    // qualify, and the plant has them noted: the other products are not touched.
    std::vector<TEl*>& take = FEndOfStepTake;
    take.clear();
    const std::vector<TEl*>& dyns = PlantLists().NormDynListe.Items();
    if (nicht || speicherbar) {
        for (TEl* el : dyns) {
            if (el->FModulIsUnTot) continue;
            auto* d = korvex::DynamikOf(el);
            const bool storable = el->IsSemiDynamik();
            if ((d && d->ToDelete()) || (nicht && !storable) || (speicherbar && storable)) take.push_back(el);
        }
        // The rotatable products go by the same rule (the stopped plant's deletion takes them).
        for (TEl* el : SimGlobals().DrehDynListe) {
            if (el->FModulIsUnTot) continue;
            const bool storable = el->IsSemiDynamik();
            if ((nicht && !storable) || (speicherbar && storable)) take.push_back(el);
        }
    } else {
        const auto& noted = korvex::ProductsToDelete();
        bool live = false;
        noted.ForEach([&live](const TEl* el) { live = live || !el->FModulIsUnTot; });
        if (live)
            for (TEl* el : dyns)
                if (noted.contains(el) && !el->FModulIsUnTot) take.push_back(el);
    }
    if (take.empty()) return;
    std::optional<korvex::TDeferredPhaseRemovals> lists;
    if (DeferPhaseListRemovals) lists.emplace();
    // Making one undead may take others with it (its marks): they are skipped, as they
    // would be where the list is walked.
    for (TEl* el : take)
        if (!el->FModulIsUnTot) el->MacheModulUnTot();
}
