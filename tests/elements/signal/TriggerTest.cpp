// The event counter and the speed trigger: edges counted, the ratio set and given back,
// the stop at the end of the scan, and the hold that Continue or a stop releases.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "OldLayouts.h"
#include "OperatorFixture.h"
#include "elements/signal/ElCounter.h"
#include "elements/signal/ElSpeedTrig.h"
#include "plant/SimulationU.h"

using namespace operator_test;
using namespace std::chrono_literals;

namespace {

// The fixture for a trigger on one output bit: Trigger builds it, the tests write bit A 0.0 into
// the image and call a tic by hand, and Ratio reads the outcome from the global simulation state
// rather than from the element.
class TriggerTest : public OperatorTest {
protected:
    TElSpeedTrigger* Trigger(TTriggerType t, double f) {
        auto* tr = Make<TElSpeedTrigger>("ST");
        tr->FTriggerType = t;
        tr->FSpeedFakt = f;
        Bind(tr->IntfBit(), "A 0.0");
        return tr;
    }
    static float Ratio() { return SimGlobals().RVRatio(); }
};

TEST_F(TriggerTest, CounterCountsRisingEdgesOfItsBit) {
    auto* c = Make<TElCounter>("Z");
    Bind(c->IntfTriggerValue(), "A 0.0");
    // Only a change from FALSE to TRUE counts. The second value makes the first edge, the third
    // holds TRUE and adds nothing, and the fifth makes the second edge, so the count ends at 2.
    for (bool b : {false, true, true, false, true}) {
        SetImageBit(AAdr, 0, 0, b);
        c->Tic6();
    }
    EXPECT_EQ(c->FSlopeCountValue, 2);
    EXPECT_EQ(c->CurrentValue(), 2);
}

TEST_F(TriggerTest, CounterShowsWordsAndNothingElse) {
    auto* c = Make<TElCounter>("Z");
    c->IntfTriggerValue()->SetAmorphType(atSWord);
    Bind(c->IntfTriggerValue(), "AW 2");
    *reinterpret_cast<int16_t*>(ImageByte(AAdr, 2, 2)) = -1234;
    c->Tic6();
    EXPECT_EQ(c->FSlopeCountValue, 0) << "only a bit is counted";
    EXPECT_EQ(c->CurrentValue(), -1234);
    // The signal stays bound to a word whose content is -1234, yet as an unsigned byte it is not
    // shown at all: CurrentValue gives the fixed 999.
    c->IntfTriggerValue()->SetAmorphType(atUByte);
    EXPECT_EQ(c->CurrentValue(), 999);
}

struct TRatioCase {
    const char* what;
    TTriggerType type;
    double f;
    std::vector<bool> bits;
    // Runs parallel to bits: the test indexes it with the position in bits, so a row needs at
    // least as many ratios as bits.
    std::vector<float> ratios;  // after each scan
};

class RatioTriggers : public TriggerTest, public ::testing::WithParamInterface<TRatioCase> {};

TEST_P(RatioTriggers, SetTheRatioOnTheirEdges) {
    const TRatioCase& c = GetParam();
    auto* tr = Trigger(c.type, c.f);
    for (std::size_t i = 0; i < c.bits.size(); ++i) {
        SetImageBit(AAdr, 0, 0, c.bits[i]);
        tr->Tic6f();
        EXPECT_FLOAT_EQ(Ratio(), c.ratios[i]) << c.what << ", scan " << i;
    }
}

// The edge types set the ratio and leave it: the rising row stays at 5 through the FALSE of scan
// 3. The steady types give it back: ttSteady1 has 0.04 from scan 0 and returns to 1 in scan 2.
// ttSteady0 ignores the FALSE of scan 0, sees TRUE in scan 1, goes to 25 in scan 2 and back to 1
// in scan 3.
INSTANTIATE_TEST_SUITE_P(
    Types, RatioTriggers,
    ::testing::Values(
        TRatioCase{"rising edge", ttRising, 5, {false, true, true, false, true}, {1, 5, 5, 5, 5}},
        TRatioCase{"falling edge", ttFalling, 0.2, {true, true, false, false}, {1, 1, 0.2f, 0.2f}},
        TRatioCase{"while TRUE, then back", ttSteady1, 0.04, {true, true, false, false}, {0.04f, 0.04f, 1, 1}},
        TRatioCase{"while FALSE acts only after a TRUE", ttSteady0, 25, {false, true, false, true}, {1, 1, 25, 1}},
        TRatioCase{"inactive", ttInactive, 25, {true, false, true}, {1, 1, 1}}));

TEST_F(TriggerTest, WhileTriggerKeepsARatioTheUserChangedMeanwhile) {
    auto* tr = Trigger(ttSteady1, 0.04);
    SetImageBit(AAdr, 0, 0, true);
    tr->Tic6f();
    ASSERT_FLOAT_EQ(Ratio(), 0.04f);
    // The 2 replaces the 0.04 the trigger had set. When the bit falls, the trigger must not put
    // back the ratio from before its own change, so 2 remains instead of 1.
    SimGlobals().PutRVRatio(2);
    tr->Tic6f();
    SetImageBit(AAdr, 0, 0, false);
    tr->Tic6f();
    EXPECT_FLOAT_EQ(Ratio(), 2);
}

TEST_F(TriggerTest, StopFactorStopsThePlantAtTheEndOfTheScan) {
    TSimulation sim;
    auto* tr = Trigger(ttFalling, 0);
    SetImageBit(AAdr, 0, 0, true);
    SimGlobals().PutStatus(TSimulationStatus::Run);
    // This full scan sees the bit TRUE, which the falling-edge trigger needs before the FALSE
    // below can count as an edge.
    sim.DoEinSimuScan();
    SetImageBit(AAdr, 0, 0, false);
    // The tic alone leaves the status at Run. The stop takes effect in the next DoEinSimuScan,
    // which also leaves FStopRequest cleared.
    tr->Tic6f();
    EXPECT_EQ(SimGlobals().Status(), TSimulationStatus::Run) << "the scan goes on";
    sim.DoEinSimuScan();
    EXPECT_EQ(SimGlobals().Status(), Stop);
    EXPECT_FALSE(SimGlobals().FStopRequest);
}

// A speed trigger record of a file before version 69: the static part, the old bit part,
// factor and trigger type, no reserves.
class TOldTriggerWriter : public TElSpeedTrigger {
public:
    // The order of the writes is the record layout. It starts from TElStatik::Store and not from
    // the trigger's own Store, which would write the current layout.
    void Store(TZStream& s) override {
        TElStatik::Store(s);
        sensor_test::WriteOldBitPart(s, 68, true, 0, 0, 0x808080);
        s.WriteReal(FSpeedFakt);
        s.WriteOrdinalOf(FTriggerType);
    }
};

TEST_F(TriggerTest, FactorAndTypeSurviveTheFileInEveryLayout) {
    // The static initializer registers the class once per process, however often the test body
    // runs.
    static const bool registered = [] {
        RegisterZStreamClass<TOldTriggerWriter>("TOldTriggerWriter");
        return true;
    }();
    (void)registered;
    for (int32_t version : {83, 68}) {
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        for (const char* name : {"T1", "T2"}) {  // the second shows that the first read no more than its part
            TElSpeedTrigger* t = version == 83 ? Make<TElSpeedTrigger>(name) : Make<TOldTriggerWriter>(name);
            t->FSpeedFakt = 0.2;
            t->FTriggerType = ttSteady0;
            // Neither layout brings the 7 back: after loading, the field is 1.0, so it must not be
            // taken for a stored setting.
            t->FLastSpeedFakt = 7;
        }
        ReloadPlant(version);
        for (const char* name : {"T1", "T2"}) {
            auto* back = Find<TElSpeedTrigger>(name);
            ASSERT_NE(back, nullptr) << version << name;
            EXPECT_EQ(back->FSpeedFakt, 0.2) << version;
            EXPECT_EQ(back->FTriggerType, ttSteady0) << version;
            EXPECT_EQ(back->FLastSpeedFakt, 1.0) << version;
        }
    }
}

// The speed trigger's hold in a running simulation thread, released from this thread.
class HoldTest : public TriggerTest {
protected:
    void SetUp() override {
        TriggerTest::SetUp();
        SimGlobals().PutStatus(Stop);
        SimGlobals().PutScanTime(2);
        Sim = std::make_unique<TSimulation>();
    }
    void TearDown() override {
        // The simulation goes first, while the plant and the globals that its thread works on are
        // still set up.
        Sim.reset();
        TriggerTest::TearDown();
    }
    // Sets the continue event until the simulation has run one more scan.
    bool ContinueOneScan() {
        const int64_t target = Sim->ScanCount() + 1;
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < end) {
            // The event is set again after each wait of 20 ms, so the result does not depend on
            // whether the hold had already begun at the first call. After 20 s the loop gives up
            // and the test fails instead of hanging.
            korvex::ContinueHeldSimulation();
            if (Sim->WaitForScanCount(target, 20ms)) return true;
        }
        return false;
    }
    std::unique_ptr<TSimulation> Sim;
};

TEST_F(HoldTest, EveryScanWithTheBitWaitsForContinueAndAStopEndsTheHold) {
    // With the factor -1 the trigger holds the scan instead of setting a ratio, and ttSteady1 does
    // so in each scan in which the bit is TRUE.
    Trigger(ttSteady1, -1);
    SetImageBit(AAdr, 0, 0, true);
    ASSERT_TRUE(Sim->StartSimulation());
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(ContinueOneScan()) << "continue " << i;
    // Held again in the next scan: a stop must not wait for a Continue that never comes.
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (!Sim->ElementScanActive() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    Sim->StopSimulation();
    EXPECT_EQ(SimGlobals().Status(), Stop);
    EXPECT_FALSE(Sim->ElementScanActive());
}

}  // namespace
