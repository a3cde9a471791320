/*
 * Checks the commands that steer a simulation: its pace, start and stop, the deferred start and
 * the deletion of products. The fixture gives each test a plant simulation and the command object
 * working on it. The tests call the commands directly and read the result from the simulation's
 * status, the global pace or the recorded main form messages. Callbacks such as BeforeStart and
 * StartsDeferred are set per test to choose the branch taken.
 */
#include "shell/SimCommands.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/platform/MainFormMessages.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "support/Messages.h"
#include "support/PlantState.h"

namespace {

using korvex::shell::TSimCommands;

class SimCommands : public ::testing::Test {
protected:
    // The pace lives in the process-wide SimGlobals, so a pace left by one test would shift the
    // next. Sim already exists here, as members are constructed before SetUp.
    void SetUp() override { korvex::test::ResetPlantState(); }
    void TearDown() override { korvex::test::ResetPlantState(); }
    static float Ratio() { return SimGlobals().RVRatio(); }

    TSimulation Sim;
    // Sim is declared before Cmd and so outlives it, because the callback hands out its address.
    TSimCommands Cmd{[this] { return &Sim; }};
};

TEST_F(SimCommands, PaceStepsByTwoWithinTheClamp) {
    struct Step {
        std::function<void(TSimCommands&)> command;
        int times;
        float expected;
        const char* shows;
    };
    // The rows build on each other: each starts at the pace the row before left. Six halvings of 1
    // give 1/64; three more reach 1/512 and the other seven change nothing. From 1, nine doublings
    // give exactly 512.
    const Step steps[] = {
        {&TSimCommands::ALangsamerExecute, 6, 1.0f / 64, "six times slower from real time"},
        {&TSimCommands::ALangsamerExecute, 10, 1.0f / 512, "ten more stop at 1/512"},
        {&TSimCommands::AEchteZeitExecute, 1, 1.0f, "real time"},
        {&TSimCommands::ASchnellerExecute, 9, 512.0f, "nine times faster"},
        {&TSimCommands::ASchnellerExecute, 1, 512.0f, "faster at 512 stays"},
        {&TSimCommands::AZeitlupe100Execute, 1, 0.01f, "slow motion 100:1"},
        {&TSimCommands::AZeitraffer10Execute, 1, 10.0f, "time lapse 1:10"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.shows);
        for (int i = 0; i < s.times; ++i) s.command(Cmd);
        EXPECT_FLOAT_EQ(Ratio(), s.expected);
    }
}

// The 0.1 set before the flag must survive both the time lapse and the faster step.
TEST_F(SimCommands, WithTheOwnDriverOnlyRealTimeActs) {
    Cmd.AZeitlupe10Execute();
    Cmd.EigenerTreiber = true;
    Cmd.AZeitraffer100Execute();
    Cmd.ASchnellerExecute();
    EXPECT_FLOAT_EQ(Ratio(), 0.1f);
    Cmd.AEchteZeitExecute();
    EXPECT_FLOAT_EQ(Ratio(), 1.0f);
}

TEST_F(SimCommands, StartStopFollowsThePlantStatusAndTheRunDisplay) {
    korvex::test::RecordingMainForm form;
    EXPECT_EQ(Cmd.RunDisplay(), (korvex::shell::TRunDisplay{false, 5, 1, korvex::shell::StopColor}));
    Cmd.AStartStopExecute();
    ASSERT_EQ(Sim.Status(), TSimulationStatus::Run);
    EXPECT_EQ(Cmd.RunDisplay(), (korvex::shell::TRunDisplay{true, 6, 0, korvex::shell::RunColor}));
    Cmd.AStartExecute();  // running: nothing
    EXPECT_EQ(Sim.Status(), TSimulationStatus::Run);
    Cmd.AStartStopExecute();
    EXPECT_EQ(Sim.Status(), TSimulationStatus::Stop);
    Cmd.AStopExecute();  // stopped: nothing
    EXPECT_EQ(Sim.Status(), TSimulationStatus::Stop);
    // A start that its preparation refuses keeps the plant stopped.
    Cmd.BeforeStart = [] { return false; };
    Cmd.AStartExecute();
    EXPECT_EQ(Sim.Status(), TSimulationStatus::Stop);
}

TEST_F(SimCommands, AStartThatArrivesWhileStartsAreDeferredComesLater) {
    korvex::test::RecordingMainForm form;
    bool deferred = true;
    Cmd.StartsDeferred = [&] { return deferred; };
    // A deferred start leaves the plant stopped and sets the counter to 3; the first tick only
    // takes it to 2.
    Cmd.CmStartAnlage();
    EXPECT_EQ(Sim.Status(), TSimulationStatus::Stop);
    EXPECT_EQ(Cmd.DeferredStartCounter(), 3);
    deferred = false;
    Cmd.DeferredStartTick();
    EXPECT_TRUE(form.Posted(korvex::msg::CmStartAnlage).empty());
    Cmd.DeferredStartTick();  // from 2 to 1: the start is posted again
    const auto posted = form.Posted(korvex::msg::CmStartAnlage);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].WParam, 6);
    Cmd.DeferredStartTick();
    Cmd.DeferredStartTick();
    // Further ticks must not post a second start. The recorded message starts nothing by itself,
    // so the test delivers it by calling CmStartAnlage.
    EXPECT_EQ(form.Posted(korvex::msg::CmStartAnlage).size(), 1u);
    Cmd.CmStartAnlage();
    EXPECT_EQ(Sim.Status(), TSimulationStatus::Run);
    EXPECT_EQ(Cmd.DeferredStartCounter(), 0);
    Sim.StopSimulation();
}

TEST_F(SimCommands, ProductsAreDeletedByTheSimulationWhileItRunsElseAtOnce) {
    std::vector<korvex::shell::TProductKind> now;
    Cmd.DeleteProductsNow = [&](korvex::shell::TProductKind k) { now.push_back(k); };
    Cmd.DeleteProducts(korvex::shell::TProductKind::Storable);
    EXPECT_EQ(now, std::vector<korvex::shell::TProductKind>{korvex::shell::TProductKind::Storable});
    korvex::test::RecordingMainForm form;
    Cmd.AStartExecute();
    // The count staying at 1 shows that the direct callback is bypassed during a run.
    Cmd.DeleteProducts(korvex::shell::TProductKind::Normal);
    EXPECT_EQ(now.size(), 1u);  // the simulation deletes at the end of its next step loop
    Sim.StopSimulation();
}

}  // namespace
