// The simulation: virtual time, the scan cycle's order, tick phases, errors in ticks, and
// the thread's stop and its exclusion with the editor.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "SimFixture.h"
#include "core/Location.h"
#include "core/MakroExceptionBase.h"
#include "core/MessageBoxes.h"
#include "core/platform/Event.h"
#include "plant/ElGetrieben.h"
#include "plant/ElemScripts.h"
#include "core/ScopeGuard.h"
#include "core/RunModes.h"
#include "core/platform/MainFormMessages.h"
#include "plant/AnlageGlob.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"
#include "plant/TicNum.h"

namespace plant_test {
namespace {

using korvex::platform::MainFormQueue;

// ---- virtual time ------------------------------------------------------------------------

TEST_F(SimTest, OneSecondOfVirtualTimeAtRatioOneRunsTenScans) {
    SimGlobals().PutStatus(::Run);
    for (int i = 0; i < 1000; ++i) Sim->DoWakeUp();
    EXPECT_EQ(SimGlobals().VirtualTime(), 1000);
    EXPECT_EQ(Sim->ScanCount(), 10);
}

struct RatioCase {
    float Set;
    float Expected;
    const char* What;
};

TEST_F(SimTest, RatioIsClampedTo1By512Up512) {
    const RatioCase cases[] = {
        {1000.0f, 512.0f, "above the top"},
        {0.0001f, 1.0f / 512.0f, "below the bottom"},
        {512.0f, 512.0f, "the top itself"},
        {2.5f, 2.5f, "inside"},
        {std::numeric_limits<float>::quiet_NaN(), 1.0f, "not a number"},
    };
    for (const RatioCase& c : cases) {
        Sim->SetRVRatio(c.Set);
        EXPECT_FLOAT_EQ(SimGlobals().RVRatio(), c.Expected) << c.What;
    }
}

TEST_F(SimTest, RatioMessageCarriesTheFloatBitsAndIsClampedWhenApplied) {
    const auto m = RVRatioMessage(1000.0f);
    EXPECT_EQ(m.Msg, korvex::msg::CmAnlgSetRvRatio);
    EXPECT_EQ(m.WParam, 0x447A0000) << "1000.0f";
    Sim->CmAnlgSetRvRatio(m);
    EXPECT_FLOAT_EQ(SimGlobals().RVRatio(), 512.0f);
    EXPECT_TRUE(Sim->FRVRatioChange.load());
    Sim->CmAnlgSetRvRatio(RVRatioMessage(0.25f));
    EXPECT_FLOAT_EQ(SimGlobals().RVRatio(), 0.25f);
}

TEST_F(SimTest, UnclampedStoredRatioStepsAtMost512PerWakeUp) {
    SimGlobals().PutRVRatio(1000.0f);  // stored without checks
    SimGlobals().PutStatus(::Run);
    Sim->DoWakeUp();
    EXPECT_EQ(SimGlobals().VirtualTime(), 512);
    EXPECT_EQ(Sim->ScanCount(), 5);
}

TEST_F(SimTest, FractionalStepCarriesOver) {
    Sim->SetRVRatio(1.5f);
    SimGlobals().PutStatus(::Run);
    Sim->DoWakeUp();
    EXPECT_EQ(SimGlobals().VirtualTime(), 1);
    Sim->DoWakeUp();
    EXPECT_EQ(SimGlobals().VirtualTime(), 3);

    // At the smallest ratio 512 wake-ups make one millisecond.
    SimGlobals().FVirtualTime = 0;
    Sim->SetRVRatio(0.0001f);
    Sim->PrepareStartSimulation();  // forgets the rest
    for (int i = 0; i < 511; ++i) Sim->DoWakeUp();
    EXPECT_EQ(SimGlobals().VirtualTime(), 0);
    Sim->DoWakeUp();
    EXPECT_EQ(SimGlobals().VirtualTime(), 1);
}

// The pace inside a wake-up, on a clock of the test's own that only the sleeps move (the
// scans take no time) and that stands at the wake-up's deadline when it begins. Laws: a
// wake-up of base period P at ratio r makes P x r steps (the fraction carried); its scans
// follow its first one at the real time of their steps, (step - first) / r; no wake-up
// sleeps beyond its period, so the next one's deadline is still ahead and the virtual time
// keeps to r x the real time.
TEST_F(SimTest, ScansOfAWakeUpFollowTheirStepsRealTimeAndNoneSleepsBeyondItsPeriod) {
    struct Case {
        int32_t baseMs;
        float ratio;
        int32_t scanMs;
        int64_t wakeUps;
    } cases[] = {
        {100, 512.0f, 100, 5},  {100, 8.0f, 100, 10},       {100, 1.0f, 100, 10},     {100, 1.0f / 512, 100, 3000},
        {1, 512.0f, 100, 200},  {1, 1.0f, 10, 300},         {1, 1.0f / 512, 1, 2000}, {1000, 1.0f, 100, 3},
        {1000, 512.0f, 100, 2}, {1000, 1.0f / 512, 100, 60}, {17, 3.0f, 7, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "base " << c.baseMs << " ms, ratio " << c.ratio << ", scan " << c.scanMs
                                          << " ms");
        Sim->PrepareStartSimulation();
        SimGlobals().FVirtualTime = 0;
        SimGlobals().FSBase = c.baseMs;
        SimGlobals().PutScanTime(c.scanMs);
        Sim->SetRVRatio(c.ratio);
        int64_t now = 0;
        Sim->NowNs = [&] { return now; };
        Sim->SleepFor = [&](std::chrono::nanoseconds d) { now += d.count(); };
        struct TScan {
            int64_t wakeUp, realNs, vt;
        };
        std::vector<TScan> scans;
        int64_t wakeUp = 0;
        Sim->Hooks.BeforeCycle = [&] { scans.push_back({wakeUp, now, SimGlobals().VirtualTime()}); };
        SimGlobals().PutStatus(::Run);
        const int64_t periodNs = int64_t{c.baseMs} * 1000000;
        for (wakeUp = 0; wakeUp < c.wakeUps; ++wakeUp) {
            now = wakeUp * periodNs;
            Sim->DoWakeUp();
            ASSERT_LE(now, (wakeUp + 1) * periodNs) << "wake-up " << wakeUp << " slept beyond its period";
        }
        const double steps = double(c.baseMs) * c.ratio * double(c.wakeUps);
        EXPECT_NEAR(double(SimGlobals().VirtualTime()), steps, 1.0) << "P x r steps per wake-up";
        for (std::size_t k = 1; k < scans.size(); ++k) {
            if (scans[k].wakeUp != scans[k - 1].wakeUp) continue;
            const double between = double(scans[k].realNs - scans[k - 1].realNs) / 1e6;
            const double law = double(scans[k].vt - scans[k - 1].vt) / c.ratio;
            // A wait shorter than a millisecond is left out (and made up by the next).
            EXPECT_NEAR(between, law, 1.0 + 1e-9) << "scan " << k;
        }
        Sim->Hooks.BeforeCycle = nullptr;
        Sim->NowNs = nullptr;
        SimGlobals().PutStatus(::Stop);
    }
    SimGlobals().PutScanTime(100);
}

TEST_F(SimTest, ClockMemoryEvery50MsAndOb35AtItsInterval) {
    int clock = 0, ob35 = 0;
    Sim->Hooks.ClockMemoryStep = [&] { ++clock; };
    Sim->Hooks.RunOB35 = [&] { ++ob35; };
    SimGlobals().FOb35Interval = 20;
    SimGlobals().PutStatus(::Run);
    for (int i = 0; i < 1000; ++i) Sim->DoWakeUp();
    EXPECT_EQ(clock, 20);
    EXPECT_EQ(ob35, 50);

    // An external soft PLC takes over the cyclic interrupt.
    SimGlobals().FOb35External = true;
    for (int i = 0; i < 100; ++i) Sim->DoWakeUp();
    SimGlobals().FOb35External = false;
    EXPECT_EQ(ob35, 50);
}

// Sleeping through the wake-ups in which no step does anything, and running them at once
// when the thread wakes, gives what waking for each of them gives: the same virtual time at
// every clock-memory step, OB 35 and scan, and the same time at the end.
struct CoalesceCase {
    float Ratio;
    int32_t BaseMs;
    int32_t ScanMs;
    int32_t Ob35Ms;  // 0: no OB 35
    int32_t WakeUps;
    bool Sleeps;  // some wake-ups have nothing due and may be slept through
    const char* What;
};

class SimCoalesceTest : public SimTest, public ::testing::WithParamInterface<CoalesceCase> {};

TEST_P(SimCoalesceTest, SleepingThroughQuietWakeUpsGivesWhatSteppingEachOneGives) {
    const CoalesceCase& c = GetParam();
    std::vector<std::pair<char, int64_t>> events;
    const auto vt = [] { return SimGlobals().VirtualTime(); };
    Sim->Hooks.ClockMemoryStep = [&] { events.emplace_back('C', vt()); };
    Sim->Hooks.RunOB35 = [&] { events.emplace_back('O', vt()); };
    Sim->Hooks.CycleEnd = [&] { events.emplace_back('S', vt()); };
    struct Result {
        std::vector<std::pair<char, int64_t>> Events;
        int64_t Time;
        int32_t Batches;
    };
    const auto run = [&](bool coalesce) {
        events.clear();
        SimGlobals().FVirtualTime = 0;
        Sim->PrepareStartSimulation();  // no rest carried, the counters at 0
        SimGlobals().PutScanTime(c.ScanMs);
        SimGlobals().FOb35Interval = c.Ob35Ms;
        SimGlobals().FSBase = c.BaseMs;
        Sim->SetRVRatio(c.Ratio);
        SimGlobals().PutStatus(::Run);
        int32_t batches = 0;
        for (int32_t done = 0; done < c.WakeUps; ++batches) {
            if (!coalesce) {
                Sim->DoWakeUp();
                ++done;
                continue;
            }
            // As the thread: the quiet wake-ups it may sleep through (at most 24), then the next.
            const int64_t n = Sim->QuietWakeUps(std::min(24, c.WakeUps - done - 1)) + 1;
            Sim->DoWakeUps(n);
            done += static_cast<int32_t>(n);
        }
        return Result{events, vt(), batches};
    };
    const Result single = run(false);
    const Result coalesced = run(true);
    ASSERT_FALSE(single.Events.empty()) << c.What;
    EXPECT_EQ(coalesced.Events, single.Events) << c.What;
    EXPECT_EQ(coalesced.Time, single.Time) << c.What;
    if (c.Sleeps)
        EXPECT_LT(coalesced.Batches, single.Batches) << c.What;
    else
        EXPECT_EQ(coalesced.Batches, single.Batches) << c.What;
}

INSTANTIATE_TEST_SUITE_P(
    Ratios, SimCoalesceTest,
    ::testing::Values(CoalesceCase{1, 1, 100, 100, 2000, true, "real time, 1 ms base period"},
                      CoalesceCase{1, 1, 37, 13, 2000, true, "scan and OB 35 apart from the clock memory"},
                      CoalesceCase{0.3f, 1, 100, 0, 3000, true, "slower: the rest carried over"},
                      CoalesceCase{1.0f / 512, 1, 100, 35, 60000, true, "the slowest pace"},
                      CoalesceCase{2.7f, 3, 100, 35, 2000, true, "faster, a 3 ms base period"},
                      CoalesceCase{0.7f, 10, 20, 0, 500, true, "a 10 ms base period"},
                      CoalesceCase{1, 30, 100, 100, 100, true, "a 30 ms base period"},
                      CoalesceCase{512, 1, 100, 100, 50, false, "the fastest pace: scans in every wake-up"},
                      CoalesceCase{1, 1, 1, 100, 500, false, "a scan every millisecond"},
                      CoalesceCase{0.7f, 1, 1, 100, 500, true, "a scan every millisecond, some wake-ups without a step"}));

// The thread sleeps through the quiet wake-ups of a running plant and does not wake at all
// while the plant stands.
TEST_F(SimTest, TheThreadWakesForWhatIsDueAndNotAtAllWhileThePlantStands) {
    ASSERT_TRUE(Sim->StartSimulation());
    ASSERT_TRUE(Sim->WaitForScanCount(3, std::chrono::seconds(20)));
    Sim->StopSimulation();
    // At 1 ms a base period, a wake-up for each would be one per millisecond of virtual time.
    const int64_t woken = Sim->ThreadWakeUps();
    EXPECT_LT(woken * 4, SimGlobals().VirtualTime()) << woken << " wake-ups";
    // The last planned wake-up may still come; then none.
    EXPECT_FALSE(WaitFor([&] { return Sim->ThreadWakeUps() > woken + 1; }, std::chrono::milliseconds(300)));
    // A command wakes it.
    const int64_t scans = Sim->ScanCount();
    Sim->EinScan_PlusEinsIcon_von_VCL();
    EXPECT_TRUE(Sim->WaitForScanCount(scans + 1, std::chrono::seconds(20)));
}

// The single step runs one whole scan interval in the calling thread: the virtual time,
// the clock memory and OB 35 on the way, one scan, the deletions at the end of the loop.
TEST_F(SimTest, SingleStepRunsOneScanIntervalInTheCallingThread) {
    int clock = 0, ob35 = 0;
    Sim->Hooks.ClockMemoryStep = [&] { ++clock; };
    Sim->Hooks.RunOB35 = [&] { ++ob35; };
    SimGlobals().FOb35Interval = 20;
    struct Case {
        int32_t ScanMs;
        int Steps;
    } cases[] = {{100, 3}, {30, 5}, {1, 7}};
    for (const Case& c : cases) {
        SimGlobals().PutScanTime(c.ScanMs);
        const int32_t vt0 = SimGlobals().VirtualTime();
        const int64_t scans0 = Sim->ScanCount();
        clock = ob35 = 0;
        for (int i = 0; i < c.Steps; ++i) ASSERT_TRUE(Sim->StepOneScan());
        const int32_t ms = c.ScanMs * c.Steps;
        EXPECT_EQ(SimGlobals().VirtualTime() - vt0, ms) << c.ScanMs << " ms";
        EXPECT_EQ(Sim->ScanCount() - scans0, c.Steps) << c.ScanMs << " ms";
        EXPECT_NEAR(clock, ms / 50, 1) << c.ScanMs << " ms";
        EXPECT_NEAR(ob35, ms / 20, 1) << c.ScanMs << " ms";
    }
    // Products marked for deletion go at the end of the step.
    TDynBaseData base;
    base.Init(nullptr, 0);
    TElDynamik* d = korvex::CreateDynamik({0, 0, 50000}, {10000, 10000, 10000}, base);
    d->MacheModulUnTot();
    ASSERT_TRUE(Sim->StepOneScan());
    EXPECT_FALSE(PlantLists().NormDynListe.Contains(d));
}

// While the thread runs its scans a single step would run beside them: it is refused. Once
// the thread is cleared up, a wake-up called directly runs scans again.
TEST_F(SimTest, SingleStepIsRefusedWhileTheThreadLivesAndWakeUpsRunAfterTheClearUp) {
    ASSERT_TRUE(Sim->StartSimulation());
    EXPECT_FALSE(Sim->StepOneScan());
    Sim->StopSimulation();
    Sim->ClearUpSimulation();
    EXPECT_FALSE(Sim->ThreadExists());
    const int64_t n = Sim->ScanCount();
    SimGlobals().PutStatus(::Run);
    for (int i = 0; i < 100; ++i) Sim->DoWakeUp();
    EXPECT_EQ(Sim->ScanCount(), n + 1) << "100 ms after the clear-up";
    EXPECT_TRUE(Sim->StepOneScan());
    EXPECT_EQ(Sim->ScanCount(), n + 2);
}

TEST_F(SimTest, ResetTimeTellsHowFarTheTimeWentBack) {
    int32_t back = -1;
    Sim->Hooks.TimeWentBack = [&](int64_t ms) { back = ms; };
    SimGlobals().PutStatus(::Run);
    for (int i = 0; i < 250; ++i) Sim->DoWakeUp();
    Sim->RequestResetTime();  // no thread: at once
    EXPECT_EQ(back, 250);
    EXPECT_EQ(SimGlobals().VirtualTime(), 0);
}

// ---- the scan cycle ----------------------------------------------------------------------

// Records the phases it is ticked in.
class TRecordingEl : public TElStatik {
public:
    std::string EdiElemName() const override { return "Rekorder"; }
    void Tic1() override {
        TElStatik::Tic1();
        Log("Tn1");
    }
    void Tic2() override { Log("Tn2"); }
    void Tic2b() override { Log("Tn2b"); }
    void Tic3() override { Log("Tn3"); }
    void Tic3b() override { Log("Tn3b"); }
    void Tic3c() override { Log("Tn3c"); }
    void Tic4() override { Log("Tn4"); }
    void Tic4a() override { Log("Tn4a"); }
    void Tic5() override { Log("Tn5"); }
    void Tic5b() override { Log("Tn5b"); }
    void Tic6() override { Log("Tn6"); }
    void Tic6b() override { Log("Tic6bN"); }
    void Tic6c() override { Log("Tic6cN"); }
    void Tic6d() override { Log("Tic6dN"); }
    void Tic6e() override { Log("Tic6eN"); }
    void Tic6f() override { Log("Tic6fN"); }
    void Tic7() override { Log("Tn7"); }
    void Tic8() override {
        TElStatik::Tic8();
        Log("Tn8");
    }
    bool Tic8HasWork() const override { return true; }
    void Tic8b() override { Log("Tn8b"); }
    void Tic10() override { Log("Tn10"); }
    void Log(const std::string& s) {
        if (Sink) Sink->push_back(s);
    }
    std::vector<std::string>* Sink = nullptr;
};

TEST_F(SimTest, ScanCallsTheHooksInOrderAndTheFirstCycleRunsOb100) {
    std::vector<std::string> log;
    auto rec = [&](const char* name) { return [&log, name] { log.push_back(name); }; };
    Sim->Hooks.ReceiveAllChannels = rec("Receive");
    Sim->Hooks.RunOB3 = rec("OB3");
    Sim->Hooks.DownloadBausteine = rec("Download");
    Sim->Hooks.RunOB100 = rec("OB100");
    Sim->Hooks.RunOB2 = rec("OB2");
    Sim->Hooks.SendAllChannels = rec("Send");
    Sim->Hooks.RunOB1 = rec("OB1");
    Sim->Hooks.FluidIteration = rec("Fluid");
    auto* el = Make<TRecordingEl>("R");
    el->Tics = TTics{Tn1, Tn3, Tn8};
    el->RegisterTics();
    // The element scan shows up as the element's ticks.
    el->Sink = &log;

    Sim->PrepareStartSimulation();
    Sim->DoEinSimuScan();
    const std::vector<std::string> first{"Tn1", "Tn3", "Fluid", "Tn8", "Download", "OB100", "OB2", "Send", "OB1"};
    EXPECT_EQ(log, first);

    log.clear();
    Sim->DoEinSimuScan();
    const std::vector<std::string> next{"Receive", "OB3", "Tn1", "Tn3", "Fluid", "Tn8", "Download", "OB2", "Send", "OB1"};
    EXPECT_EQ(log, next);
}

TEST_F(SimTest, RedrawIsAskedOnceUntilHandledAndDownloadOnlyWhenRequested) {
    Scans(3);
    EXPECT_EQ(Handled(korvex::msg::CmVisuRefreshGrafik).size(), 1u) << "one redraw waits";
    EXPECT_TRUE(Handled(korvex::msg::CmDownloadBausteine).empty());
    Sim->PostRefreshPending = false;  // the main thread redrew
    Sim->RequestDownload();
    Scans(2);
    EXPECT_EQ(Handled(korvex::msg::CmVisuRefreshGrafik).size(), 2u);
    EXPECT_EQ(Handled(korvex::msg::CmDownloadBausteine).size(), 1u) << "once per request";
}

TEST_F(SimTest, TickPhasesRunInTheirFixedOrder) {
    auto* el = Make<TRecordingEl>("R");
    TTics all;
    for (int i = 0; i < TicNumCount; ++i) all.Include(static_cast<TTicNum>(i));
    el->Tics = all;
    el->RegisterTics();
    std::vector<std::string> log;
    el->Sink = &log;
    Sim->DoEinSimuScan();
    // The order users' plants rely on, written out: the belts move in 3 before the
    // products fall in 4 and push each other in 4a, the sensors see them in 6.
    const std::vector<std::string> expected{"Tn10",   "Tn1",    "Tn2",    "Tn2b",   "Tn3",  "Tn3b", "Tn3c",
                                            "Tn4",    "Tn4a",   "Tn5",    "Tn5b",   "Tn6",  "Tic6bN", "Tic6cN",
                                            "Tic6dN", "Tic6eN", "Tic6fN", "Tn7",    "Tn8",  "Tn8b"};
    EXPECT_EQ(log, expected);
}

// An element whose phases change joins the lists of the new ones and leaves those of the
// old ones (its default phases included), also after it left the plant and came back.
TEST_F(SimTest, RegisteringTicksAgainFollowsTheChangedPhases) {
    enum TBetween { bNothing, bUndeadAndBack };
    struct Case {
        const char* Name;
        TTics Before, After;
        TBetween Between;
        std::vector<std::string> Ticks;  // of the scan after the change
    } cases[] = {
        {"a phase added", {Tn1, Tn3}, {Tn1, Tn3, Tn6}, bNothing, {"Tn1", "Tn3", "Tn6"}},
        {"a phase dropped", {Tn1, Tn3, Tn6}, {Tn1, Tn6}, bNothing, {"Tn1", "Tn6"}},
        {"one for another", {Tn1, Tn3}, {Tn1, Tn7}, bNothing, {"Tn1", "Tn7"}},
        {"all but one dropped", {Tn1, Tn2, Tn3, Tn5, Tic6dN, Tn10}, {Tn3}, bNothing, {"Tn3"}},
        {"dropped after a return", {Tn1, Tn3, Tn6}, {Tn1, Tn6}, bUndeadAndBack, {"Tn1", "Tn6"}},
        {"added after a return", {Tn1}, {Tn1, Tn3}, bUndeadAndBack, {"Tn1", "Tn3"}},
    };
    for (const Case& c : cases) {
        auto* el = Make<TRecordingEl>("R");
        el->Tics = c.Before;
        el->RegisterTics();
        std::vector<std::string> log;
        el->Sink = &log;
        Sim->DoEinSimuScan();
        if (c.Between == bUndeadAndBack) {
            el->MacheModulUnTot();
            el->ModulWerdeLebendig();
        }
        el->Tics = c.After;
        el->RegisterTics();
        log.clear();
        Sim->DoEinSimuScan();
        EXPECT_EQ(log, c.Ticks) << c.Name;
        for (int i = 0; i < TicNumCount; ++i)
            EXPECT_EQ(SimGlobals().TicList(static_cast<TTicNum>(i)).Contains(el), c.After.Has(static_cast<TTicNum>(i)))
                << c.Name << ", phase " << i;
        el->Sink = nullptr;
        el->MacheModulUnTot();
    }
}

// A product that keeps changing for a number of its product-on-product passes.
class TPassCountingDyn : public TElDynamik {
public:
    void Tic4b(bool& changed) override {
        ++Passes;
        if (Passes <= ChangingPasses) changed = true;
    }
    int ChangingPasses = 0;
    int Passes = 0;
};

// The products push each other apart in passes repeated while one still changes
// something, at most MaxTic4b + 1 of them; a negative setting leaves the phase out.
TEST_F(SimTest, ProductPassesRepeatWhileSomethingChangesUpToTheLimit) {
    struct Case {
        int32_t MaxTic4b;
        int Changing;
        int Passes;
    } cases[] = {{6, 0, 1}, {6, 2, 3}, {6, 50, 7}, {0, 5, 1}, {-1, 5, 0}};
    for (const Case& c : cases) {
        korvex::ClearPlant();
        NewElUrsprung();
        SimGlobals().MaxTic4b = c.MaxTic4b;
        auto made = korvex::NewQuark<TPassCountingDyn>();
        TPassCountingDyn* a = made.get();
        korvex::AdoptElement(std::move(made));
        TDynBaseData base;
        base.Init(nullptr, 0);
        a->InitDynamik({0, 0, 50000}, {10000, 10000, 10000}, base);
        a->ChangingPasses = c.Changing;
        TElDynamik* b = korvex::CreateDynamik({500000, 0, 50000}, {10000, 10000, 10000}, base);
        Sim->DoEinSimuScan();
        EXPECT_EQ(a->Passes, c.Passes) << "MaxTic4b " << c.MaxTic4b << ", changing " << c.Changing;
        b->MacheModulUnTot();
    }
    SimGlobals().MaxTic4b = TSimGlobals::DefaultMaxTic4b;
}

// A product that records the product phases it runs in.
class TPhaseDyn : public TElDynamik {
public:
    void Tic4b(bool&) override { Log("4b"); }
    void Tic4bTunnel(bool&) override { Log("4bTunnel"); }
    void Tic4c() override { Log("4c"); }
    void Tic4d() override { Log("4d"); }
    void Log(const char* phase) { Sink->push_back(GetElName() + " " + phase); }
    std::vector<std::string>* Sink = nullptr;
};

// A recording product of the plant at x, in a tunnel or not, logging into `log`.
TPhaseDyn* MakePhaseDyn(const char* name, bool inTunnel, int32_t x, std::vector<std::string>& log) {
    TDynBaseData base;
    base.Init(nullptr, 0);
    auto made = korvex::NewQuark<TPhaseDyn>();
    TPhaseDyn* d = made.get();
    korvex::AdoptElement(std::move(made));
    d->InitDynamik({x, 0, 50000}, {10000, 10000, 10000}, base);
    d->SetElName(name);
    d->DynInTunnel = inTunnel;
    d->Sink = &log;
    return d;
}

// A tunnel that records its phase.
class TPhaseTunnel : public TRecordingEl {
public:
    void JoinGlobalLists() override {
        TRecordingEl::JoinGlobalLists();
        AddToList(SimGlobals().TunnelListe);
    }
    void Tic4bTunnel(bool&) override { Log("Tunnel"); }
};

// Between Tn4a and Tn5: the passes of the products outside a tunnel, then every tunnel,
// then the products in a tunnel run their variant, then 4c and 4d for all in list order;
// products and tunnels that left the plant take no part.
TEST_F(SimTest, ProductPhasesAfterTn4aRunPassesTunnelsThenTheTunnelVariantThen4cAnd4d) {
    std::vector<std::string> log;
    auto* before = Make<TRecordingEl>("R");
    before->Tics = TTics{Tn1, Tn4a, Tn5};
    before->RegisterTics();
    before->Sink = &log;
    auto* tunnel = Make<TPhaseTunnel>("T");
    tunnel->Sink = &log;
    auto* gone = Make<TPhaseTunnel>("Gone");
    gone->Sink = &log;
    auto product = [&](const char* name, bool inTunnel, int32_t x) { return MakePhaseDyn(name, inTunnel, x, log); };
    product("A", false, 0);
    product("In", true, 100000);
    product("B", false, 200000);
    product("Dead", false, 300000)->MacheModulUnTot();
    gone->MacheModulUnTot();
    Sim->DoEinSimuScan();
    std::erase(log, "Tn1");
    std::erase(log, "Tn8");
    const std::vector<std::string> expected{"Tn4a", "A 4b",  "B 4b",  "Tunnel", "In 4bTunnel", "A 4c", "In 4c",
                                            "B 4c", "A 4d", "In 4d", "B 4d",   "Tn5"};
    EXPECT_EQ(log, expected);
}

// The later walks keep to the products whose class may have work there: an ordinary product
// among them changes nothing, and without passes (a negative setting) they run all the same.
TEST_F(SimTest, LaterProductPhasesRunForTheirClassesAmongOrdinaryProductsAlsoWithoutPasses) {
    TDynBaseData base;
    base.Init(nullptr, 0);
    for (const int32_t maxTic4b : {TSimGlobals::DefaultMaxTic4b, -1}) {
        korvex::ClearPlant();
        NewElUrsprung();
        SimGlobals().MaxTic4b = maxTic4b;
        std::vector<std::string> log;
        auto phased = [&](const char* name, bool inTunnel, int32_t x) { MakePhaseDyn(name, inTunnel, x, log); };
        auto ordinary = [&](bool inTunnel, int32_t x) {
            korvex::CreateDynamik({x, 0, 50000}, {10000, 10000, 10000}, base)->DynInTunnel = inTunnel;
        };
        ordinary(false, 0);
        ordinary(true, 100000);
        phased("In", true, 200000);
        ordinary(false, 300000);
        phased("A", false, 400000);
        ordinary(true, 500000);
        Sim->DoEinSimuScan();
        std::vector<std::string> expected{"A 4b", "In 4bTunnel", "In 4c", "A 4c", "In 4d", "A 4d"};
        if (maxTic4b < 0) expected.erase(expected.begin());
        EXPECT_EQ(log, expected) << "MaxTic4b " << maxTic4b;
    }
    SimGlobals().MaxTic4b = TSimGlobals::DefaultMaxTic4b;
}

// An element of tick phase 3 that may process continuous material.
class TProcessorEl : public TElStatik {
public:
    std::string EdiElemName() const override { return "Verarbeiter"; }
    TProcessorEl() { Tics.Include(Tn3); }
    bool IsKontProcessor() const override { return Order > 0; }
    int32_t KontProcessOrder() const override { return Order; }
    int32_t Order = 0;
};

TEST_F(SimTest, StartPutsTheProcessorsOfContinuousMaterialLastInTheirOrder) {
    const struct {
        const char* Name;
        int32_t Order;
    } made[] = {{"A", 0}, {"P2", 2}, {"B", 0}, {"P1", 1}, {"C", 0}};
    for (const auto& m : made) Make<TProcessorEl>(m.Name)->Order = m.Order;
    Sim->PrepareStartSimulation();
    std::vector<std::string> order;
    for (TEl* el : SimGlobals().TicList(Tn3)) order.push_back(el->GetElName());
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "C", "P1", "P2"}));
}

TEST(TicNum, StoredIdsAndNames) {
    const struct {
        TTicNum Tic;
        const char* Name;
        uint8_t Id;
    } cases[] = {
        {Tn1, "Tn1", 1},       {Tn2, "Tn2", 2},       {Tn2b, "Tn2b", 4},     {Tn3, "Tn3", 5},
        {Tn3b, "Tn3b", 6},     {Tn3c, "Tn3c", 23},    {Tn4, "Tn4", 7},       {Tn4a, "Tn4a", 0},
        {Tn5, "Tn5", 8},       {Tn5b, "Tn5b", 10},    {Tn6, "Tn6", 11},      {Tic6bN, "Tic6bN", 13},
        {Tic6cN, "Tic6cN", 14}, {Tic6dN, "Tic6dN", 15}, {Tic6eN, "Tic6eN", 16}, {Tic6fN, "Tic6fN", 17},
        {Tn7, "Tn7", 18},      {Tn8, "Tn8", 19},      {Tn8b, "Tn8b", 21},    {Tn10, "Tn10", 22},
    };
    ASSERT_EQ(std::size(cases), static_cast<std::size_t>(TicNumCount));
    for (const auto& c : cases) {
        EXPECT_EQ(TicNumName(c.Tic), c.Name);
        EXPECT_EQ(TicNumStoreId(c.Tic), c.Id) << c.Name;
        if (c.Id != 0) {
            EXPECT_EQ(TicNumFromStoreId(c.Id), c.Tic);
        }
    }
    EXPECT_FALSE(TicNumFromStoreId(0).has_value());
    EXPECT_FALSE(TicNumFromStoreId(99).has_value());
}

// A script state whose compiled state the test sets; running it writes the element's name.
class TLoggingScript : public TElemScriptState {
public:
    TLoggingScript(TElStatik& el, std::vector<std::string>& log) : FEl(el), FLog(log) {}
    TScriptDeklaB* DeklaB() override { return nullptr; }
    void WriteVarText(std::vector<std::string>&) override {}
    bool Compile(bool) override { return true; }
    bool Compiled() const override { return FCompiled; }
    void Run() override { FLog.push_back(FEl.GetElName()); }
    void SetCompiled(bool on) {
        FCompiled = on;
        FEl.ScriptCompiledChanged(on);
    }

private:
    TElStatik& FEl;
    std::vector<std::string>& FLog;
    bool FCompiled = false;
};

// An element that may run its script in its own tick, as belts and generators do.
class TOwnTickScriptEl : public TElStatik {
public:
    void Tic3() override {
        if (RunInTic3 && !ScriptIsRun) RunScript();
    }
    bool RunInTic3 = false;
};

// Only the elements with a compiled script take the script tick, and they take it in the
// order of the tick list, whatever the order their scripts were compiled in; a script
// compiled or dropped between scans counts from the next scan; a script that ran in the
// element's own tick does not run a second time in the scan.
TEST_F(SimTest, ScriptTickRunsTheCompiledScriptsInListOrderOncePerScan) {
    std::vector<std::string> log;
    korvex::SetElemScriptFactory(
        [&log](TElStatik& el) -> std::unique_ptr<TElemScriptState> { return std::make_unique<TLoggingScript>(el, log); });
    korvex::ScopeExit restore([] { korvex::SetElemScriptFactory({}); });
    std::vector<TOwnTickScriptEl*> els;
    for (int i = 0; i < 5; ++i) {
        auto* el = Make<TOwnTickScriptEl>("S" + std::to_string(i));
        el->RenewScriptState();
        el->Tics.Include(Tn3);
        el->RegisterTics();
        els.push_back(el);
    }
    auto script = [&](int i) { return static_cast<TLoggingScript*>(els[static_cast<std::size_t>(i)]->ScriptState()); };
    const struct {
        const char* What;
        std::vector<std::pair<int, bool>> Changes;  // element, compiled
        int OwnTick;                                // element running its script in Tic3, -1: none
        std::vector<std::string> Expected;
    } steps[] = {
        {"none compiled", {}, -1, {}},
        {"compiled 3 before 1", {{3, true}, {1, true}}, -1, {"S1", "S3"}},
        {"4 joins, 1 leaves", {{4, true}, {1, false}}, -1, {"S3", "S4"}},
        {"4 ran in its own tick", {}, 4, {"S4", "S3"}},
        {"its flag was cleared", {}, -1, {"S3", "S4"}},
        {"all dropped", {{3, false}, {4, false}}, -1, {}},
    };
    for (const auto& step : steps) {
        for (const auto& [i, on] : step.Changes) script(i)->SetCompiled(on);
        for (auto* el : els) el->RunInTic3 = false;
        if (step.OwnTick >= 0) els[static_cast<std::size_t>(step.OwnTick)]->RunInTic3 = true;
        log.clear();
        Sim->DoEinSimuScan();
        EXPECT_EQ(log, step.Expected) << step.What;
        for (auto* el : els) EXPECT_FALSE(el->ScriptIsRun) << step.What << " " << el->GetElName();
    }
    // An element deleted with a compiled script leaves the script tick.
    script(2)->SetCompiled(true);
    els[2]->MacheModulUnTot();
    log.clear();
    Sim->DoEinSimuScan();
    EXPECT_TRUE(log.empty());
}

// A driven element that counts its ticks, names memory for the walk to ask for ahead (its
// partner, which may be gone), and may delete another element or make one in its tick.
class TLookAheadEl : public TElGetrieben {
public:
    void Tic3() override {
        ++Ticks;
        if (Victim) std::exchange(Victim, nullptr)->MacheModulUnTot();
        if (MakeOne) {
            MakeOne = false;
            Made = korvex::CreateElement<TLookAheadEl>();
        }
    }
    void ScanMemory(TTicNum t, std::vector<const void*>& out) const override {
        TElGetrieben::ScanMemory(t, out);
        out.push_back(Partner);
        out.push_back(&Ticks);
    }
    int Ticks = 0;
    const TEl* Partner = nullptr;
    TEl* Victim = nullptr;
    bool MakeOne = false;
    TLookAheadEl* Made = nullptr;
};

// The walk asks for the memory of the elements ahead from a table it keeps while the list
// keeps its members: every element still ticks once per scan, in list order, when elements
// leave or join the list during a walk, leave it together while removals are deferred, or
// when the memory they named was freed.
TEST_F(SimTest, EveryElementTicksOnceWhileTheListChangesUnderTheWalksLookAhead) {
    std::vector<TLookAheadEl*> els;
    for (int i = 0; i < 12; ++i) els.push_back(Make<TLookAheadEl>("L" + std::to_string(i)));
    for (std::size_t i = 0; i < els.size(); ++i) els[i]->Partner = els[(i + 5) % els.size()];
    std::vector<TLookAheadEl*> alive = els;
    auto scan = [&](const char* what) {
        for (auto* el : alive) el->Ticks = 0;
        Sim->DoEinSimuScan();
        for (auto* el : alive) EXPECT_EQ(el->Ticks, 1) << what << " " << el->GetElName();
    };
    auto drop = [&](TLookAheadEl* el) { std::erase(alive, el); };
    // The table is made once the list kept its members for a few walks: each stage below
    // runs long enough for it to be made and used again.
    constexpr int settle = 6;
    for (int i = 0; i < settle; ++i) scan("settled");
    els[2]->Victim = els[9];  // deleted by an element before it in the same walk
    drop(els[9]);
    for (auto* el : els) el->Ticks = 0;
    Sim->DoEinSimuScan();
    EXPECT_EQ(els[9]->Ticks, 0);
    for (auto* el : alive) EXPECT_EQ(el->Ticks, 1) << "deleted ahead " << el->GetElName();
    for (int i = 0; i < settle; ++i) scan("after the deletion");
    els[4]->MakeOne = true;  // joins during the walk, ticks from the next scan
    scan("made in the walk");
    ASSERT_NE(els[4]->Made, nullptr);
    alive.push_back(els[4]->Made);
    for (int i = 0; i < settle; ++i) scan("with the new one");
    {
        korvex::TDeferredPhaseRemovals deferred;
        els[0]->MacheModulUnTot();
        els[11]->MacheModulUnTot();
    }
    drop(els[0]);
    drop(els[11]);
    for (int i = 0; i < settle; ++i) scan("after deferred removals");
    AnlageGlob().ProcessUndeadElements();  // the partners named by the others are freed
    for (int i = 0; i < settle; ++i) scan("partners freed");
}

TEST_F(SimTest, ElementsJoinTheTickListsOfTheirKindAndLeaveThemWhenDeleted) {
    auto* statik = Make<TElStatik>("S");
    auto* driven = Make<TElGetrieben>("G");
    TElDynamik* dyn = MakeProduct({0, 0, 500000});
    const struct {
        TEl* El;
        TTics Tics;
        const char* What;
    } cases[] = {
        {statik, TTics{Tn1, Tn8}, "static element"},
        {driven, TTics{Tn1, Tn3, Tn8}, "driven element"},
        {dyn, TTics{Tn1, Tn4, Tn5}, "product"},
    };
    for (const auto& c : cases)
        for (int i = 0; i < TicNumCount; ++i) {
            auto t = static_cast<TTicNum>(i);
            EXPECT_EQ(SimGlobals().TicList(t).Contains(c.El), c.Tics.Has(t)) << c.What << " " << TicNumName(t);
        }
    dyn->MacheModulUnTot();
    driven->MacheModulUnTot();
    for (int i = 0; i < TicNumCount; ++i) {
        EXPECT_FALSE(SimGlobals().TicList(static_cast<TTicNum>(i)).Contains(dyn));
        EXPECT_FALSE(SimGlobals().TicList(static_cast<TTicNum>(i)).Contains(driven));
    }
    EXPECT_FALSE(PlantLists().NormDynListe.Contains(dyn));
}

// ---- errors in ticks ---------------------------------------------------------------------

class TFailingEl : public TElStatik {
public:
    std::string EdiElemName() const override { return "Fehlerelement"; }
    void Tic3() override {
        ++Ticks;
        if (Fail) throw EMakroException("kaputt");
    }
    bool Fail = false;
    int Ticks = 0;
};

TEST_F(SimTest, RaisingTickQuickHaltsAndReportsPhaseAndElement) {
    auto* good1 = Make<TFailingEl>("Vorher");
    auto* bad = Make<TFailingEl>("Boese");
    auto* good2 = Make<TFailingEl>("Nachher");
    for (TFailingEl* e : {good1, bad, good2}) {
        e->Tics.Include(Tn3);
        e->RegisterTics();
    }
    bad->Fail = true;
    int ob1 = 0;
    Sim->Hooks.RunOB1 = [&] { ++ob1; };
    SimGlobals().PutStatus(::Run);
    Sim->DoEinSimuScan();

    EXPECT_EQ(SimGlobals().Status(), ::Stop);
    EXPECT_EQ(good1->Ticks, 1);
    EXPECT_EQ(bad->Ticks, 1);
    EXPECT_EQ(good2->Ticks, 0) << "the element scan ends at the error";
    const auto reports = Handled(korvex::msg::CmVisShowErrorSimulate);
    ASSERT_EQ(reports.size(), 1u);
    const auto* pack = static_cast<const RSimulateErrorPack*>(reports[0].Payload.get());
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->RTicDebugNo, Tn3);
    EXPECT_NE(pack->RErrorString.find("kaputt"), std::string::npos);
    ASSERT_TRUE(pack->RErrorLocation);
    EXPECT_EQ(pack->RErrorLocation->GetModul(), bad);
    const std::string text = SimulateErrorText(*pack);
    EXPECT_NE(text.find("Tn3 Fehler während der Bearbeitung der Simulation"), std::string::npos);
    EXPECT_NE(text.find("Element : Fehlerelement : Boese"), std::string::npos);
    EXPECT_EQ(AnlageGlob().FCurrentTicElement.load(), nullptr);
}

// Phase 5 ends in an abort or an error before the products' own ticks of that phase.
class TPhase5FailingEl : public TElStatik {
public:
    TPhase5FailingEl() { Tics.Include(Tn5); }
    void Tic5() override {
        if (Mode == 1) throw korvex::EAbort();
        if (Mode == 2) throw EMakroException("kaputt");
    }
    int Mode = 0;
};

// A product moves once in every scan (a falling one by the fall step): the flags of its
// move are cleared for the next scan, also when the scan before ended in phase 5 by an
// abort or an error before the product's turn.
TEST_F(SimTest, ProductsMoveInEveryScanAlsoAfterAScanEndedBeforeTheirPhase5) {
    const struct {
        int Mode;
        const char* What;
    } cases[] = {{0, "plain scans"}, {1, "after an abort"}, {2, "after an error"}};
    for (const auto& c : cases) {
        auto* failing = Make<TPhase5FailingEl>("F");
        TElDynamik* dyn = MakeProduct({0, 0, 2000000});
        const auto& tn5 = SimGlobals().TicList(Tn5).Items();
        ASSERT_LT(std::find(tn5.begin(), tn5.end(), failing), std::find(tn5.begin(), tn5.end(), dyn));
        SimGlobals().PutStatus(::Run);
        int32_t z = dyn->FAbsPos.kz;
        for (int scan = 0; scan < 4; ++scan) {
            failing->Mode = scan == 1 ? c.Mode : 0;
            Sim->DoEinSimuScan();
            EXPECT_LT(dyn->FAbsPos.kz, z) << c.What << ", scan " << scan;
            z = dyn->FAbsPos.kz;
        }
        dyn->MacheModulUnTot();
        failing->MacheModulUnTot();
    }
}

// ---- the thread --------------------------------------------------------------------------

// A tick that can be held inside the scan.
class TGateEl : public TElStatik {
public:
    std::string EdiElemName() const override { return "Tor"; }
    void Tic3() override {
        std::unique_lock<std::mutex> lock(M);
        Entered = true;
        Cv.notify_all();
        Cv.wait_for(lock, std::chrono::seconds(20), [&] { return Open; });
        if (Action) Action();
        ++Left;
        Order.push_back("tick");
    }
    void EdiOnStop() override {
        std::lock_guard<std::mutex> lock(M);
        Order.push_back("stop");
    }
    void Release() {
        std::lock_guard<std::mutex> lock(M);
        Open = true;
        Cv.notify_all();
    }
    std::mutex M;
    std::condition_variable Cv;
    std::atomic<bool> Entered{false};
    bool Open = false;
    std::atomic<int> Left{0};
    std::vector<std::string> Order;
    std::function<void()> Action;
};

TEST_F(SimTest, ThreadRunsScansUntilStopped) {
    ASSERT_TRUE(Sim->StartSimulation());
    EXPECT_TRUE(Sim->WaitForScanCount(3, std::chrono::seconds(20)));
    Sim->StopSimulation();
    EXPECT_EQ(SimGlobals().Status(), ::Stop);
    EXPECT_FALSE(Sim->ElementScanActive());
    const int64_t n = Sim->ScanCount();
    EXPECT_FALSE(Sim->WaitForScanCount(n + 1, std::chrono::milliseconds(300))) << "no scan after the stop";
    EXPECT_GE(Handled(korvex::msg::CmHptTbStartStopToStart).size(), 1u);
    EXPECT_GE(Handled(korvex::msg::CmHptTbStartStopToStop).size(), 1u);
}

TEST_F(SimTest, StopDuringAScanTakesEffectAfterTheScan) {
    auto* gate = Make<TGateEl>("Tor");
    gate->Tics.Include(Tn3);
    gate->RegisterTics();
    ASSERT_TRUE(Sim->StartSimulation());
    ASSERT_TRUE(WaitFor([&] { return gate->Entered.load(); }));
    const int64_t before = Sim->ScanCount();
    std::thread stopper([&] { Sim->StopSimulation(); });
    gate->Release();
    stopper.join();
    EXPECT_EQ(gate->Left.load(), 1);
    EXPECT_EQ(Sim->ScanCount(), before + 1) << "the running scan ends";
    EXPECT_EQ(SimGlobals().Status(), ::Stop);
    std::lock_guard<std::mutex> lock(gate->M);
    EXPECT_EQ(gate->Order, (std::vector<std::string>{"tick", "stop"})) << "elements stop after the scan";
}

TEST_F(SimTest, EditorWaitForScanIdleAnswersRequestsOfTheSimulationThread) {
    RegisterVclThread();  // this thread is the main thread
    auto* gate = Make<TGateEl>("Tor");
    gate->Tics.Include(Tn3);
    gate->RegisterTics();
    gate->Release();  // the tick does not wait; it asks the main form and shows an error box
    std::atomic<int> asked{0};
    gate->Action = [&] {
        if (asked++ > 0) return;
        // A request sent to the main form waits for the main thread.
        MainFormQueue().Send(korvex::platform::MainFormMessage{korvex::msg::CmAnlShowSelected, 0, 0, {}});
        ErrorBox("#261226_0600 Fehler im Takt");
        AnlageGlob().StopAnlage();  // from a tick: posted
    };
    ASSERT_TRUE(Sim->StartSimulation());
    ASSERT_TRUE(WaitFor([&] { return asked.load() > 0; }));
    // The scan waits for our answer while we wait for the scan: the wait answers it.
    EXPECT_TRUE(Sim->BeginEditorWork(std::chrono::seconds(20)));
    EXPECT_FALSE(Sim->ElementScanActive());
    EXPECT_FALSE(SimGlobals().EditorBusyEvent->IsSet());
    Sim->EndEditorWork();
    EXPECT_TRUE(SimGlobals().EditorBusyEvent->IsSet());
    EXPECT_EQ(Handled(korvex::msg::CmAnlShowSelected).size(), 1u);
    EXPECT_EQ(Handled(korvex::msg::CmStopAnlage).size(), 1u);
    Sim->StopSimulation();
}

TEST_F(SimTest, ScanWaitsWhileTheEditorWalksTheLists) {
    RegisterVclThread();
    ASSERT_TRUE(Sim->BeginEditorWork());
    ASSERT_TRUE(Sim->StartSimulation());
    const int64_t n = Sim->ScanCount();
    EXPECT_FALSE(Sim->WaitForScanCount(n + 1, std::chrono::milliseconds(300)));
    Sim->EndEditorWork();
    EXPECT_TRUE(Sim->WaitForScanCount(n + 1, std::chrono::seconds(20)));
    Sim->StopSimulation();
}

}  // namespace
}  // namespace plant_test
