// Operator elements in a running simulation: the user's actions come from this thread,
// the elements apply them in the simulation thread's ticks; the blinker's timer ticks in
// the thread that drains the main form's queue.
#include <gtest/gtest.h>

#include <chrono>

#include "OperatorFixture.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/MessageQueue.h"
#include "elements/signal/ElCounter.h"
#include "elements/signal/ElLED.h"
#include "elements/signal/ElMultiAdr.h"
#include "elements/signal/ElRegler2.h"
#include "elements/signal/ElStufen.h"
#include "elements/signal/ElTaster.h"
#include "plant/SimulationU.h"

using namespace operator_test;
using namespace std::chrono_literals;

namespace {

// Here a real simulation thread runs the ticks while the test thread plays the user and the main
// form. Tests build the plant first, then start Sim, wait with Until or FewScans, and stop Sim
// before they read the process image, so that no scan changes it meanwhile.
class OperatorThreadsTest : public OperatorTest {
protected:
    void SetUp() override {
        OperatorTest::SetUp();
        // The base fixture leaves the status at Run; here StartSimulation has to bring the plant
        // from stop to run.
        SimGlobals().PutStatus(Stop);
        SimGlobals().PutScanTime(2);
        korvex::platform::MainFormQueue().Reopen();
        Sim = std::make_unique<TSimulation>();
    }
    void TearDown() override {
        // The order matters: the simulation ends first, then the messages it left are handled
        // while the plant still exists, and only then is the plant taken down.
        Sim.reset();
        korvex::platform::MainFormQueue().Drain();
        OperatorTest::TearDown();
    }
    // Waits (draining the main form's queue) until the condition holds.
    template <class Pred>
    static bool Until(Pred p) {
        // The limit turns a condition that never comes true into a failed assertion instead of a
        // test that hangs.
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (!p()) {
            if (std::chrono::steady_clock::now() > end) return false;
            // The short wait also lets the loop notice conditions that the scan thread changes
            // without posting a message.
            korvex::platform::MainFormQueue().WaitForMessage(2ms);
            korvex::platform::MainFormQueue().Drain();
        }
        return true;
    }
    // The scan under way at the call may count as the first, so the default of 3 leaves at least
    // two complete scans after the user's action.
    bool FewScans(int n = 3) { return Sim->WaitForScanCount(Sim->ScanCount() + n, 20s); }
    std::unique_ptr<TSimulation> Sim;
};

TEST_F(OperatorThreadsTest, ClicksSlidesAndStepsReachThePlcInTheScan) {
    auto* button = Make<TElSchliesser>("T");
    Bind(button->IntfBit(), "E 0.0");
    auto* counter = Make<TElCounter>("Z");  // counts the presses the PLC sees
    Bind(counter->IntfTriggerValue(), "E 0.0");
    auto* slider = Make<TElRegler2>("R");
    Bind(slider->IntfRegler(), "EW 2");
    korvex::SetField(*slider, &TElRegler2::FReglerMax, 100);
    auto* s0 = Make<TElStufenSchalter>("S0");
    Bind(s0->IntfBit(), "E 4.0");
    TElCreateOpts opts;
    // S0 becomes the father of S1, which ties the two steps together: clicking S1 sets its own bit
    // and leaves that of S0 off.
    opts.FVater = s0;
    auto* s1 = korvex::CreateElement<TElStufenSchalter>(&opts);
    Bind(s1->IntfBit(), "E 4.1");
    ASSERT_TRUE(Sim->StartSimulation());
    for (int i = 1; i <= 3; ++i) {
        // Press and release follow each other without a scan between them, and the press must
        // still reach the input, or the counter would not get to i.
        button->EdiRunMouseDownLeft();
        button->EdiRunMouseUpLeft();
        ASSERT_TRUE(Until([&] { return counter->FSlopeCountValue.load() == i; })) << "press " << i;
        ASSERT_TRUE(FewScans()) << "the release before the next press";
    }
    slider->ReglerChange(42);
    s1->Klicked();
    ASSERT_TRUE(FewScans());
    Sim->StopSimulation();
    EXPECT_EQ(counter->FSlopeCountValue.load(), 3);
    EXPECT_FALSE(ImageBit(EAdr, 0, 0));
    EXPECT_EQ(ImageWord(EAdr, 2), 42);
    EXPECT_FALSE(ImageBit(EAdr, 4, 0));
    EXPECT_TRUE(ImageBit(EAdr, 4, 1));
}

TEST_F(OperatorThreadsTest, BlinkerTimerEnabledByTheScanTicksInTheMainThread) {
    // The fake clock would never advance here. Ticks of the real timer arrive when Until drains
    // the queue, so the waits below also drive the flashing.
    korvex::platform::SetMainThreadTimerMaker({});  // the real timer
    auto* b = Make<TElBlinker>("B");
    Bind(b->IntfBit(), "M 0.0");  // an output the PLC sets: here a flag set before the start
    SetImageBit(MAdr, 0, 0, true);
    ASSERT_TRUE(Sim->StartSimulation());
    ASSERT_TRUE(Until([&] { return b->TimerEnabled(); }));
    EXPECT_TRUE(b->GetState());
    ASSERT_TRUE(Until([&] { return !b->GetState(); })) << "dark after half a second";
    ASSERT_TRUE(Until([&] { return b->GetState(); })) << "lit again";
    Sim->StopSimulation();
}

TEST_F(OperatorThreadsTest, SwitchPositionsAcknowledgesAndStoredSamplesCrossToTheScan) {
    auto* m = Make<TElMeister>("MS");
    m->TakeTypedRows({{"E 6.0", "", ""}, {"E 6.1", "", ""}}, TElMeister::MaxSignals);
    m->FAnzahlStellungen = 2;
    // The first index is the signal, the second the position: position 1 sets E 6.0 and position 2
    // sets E 6.1.
    m->FSchaltData[0][1] = true;
    m->FSchaltData[1][2] = true;
    m->FStellung_1 = 1;
    m->FOrientation = 0;
    auto* t = Make<TElText>("T");
    Bind(t->IntfQuitt(), "E 7.0");
    auto* o = Make<TElOsc>("Osc");
    o->TakeTypedRows({{"E 6.1", "", ""}}, 0);
    o->FGrabRate_SI = 0;
    const auto folder = korvex::platform::MakeScratchFolder("oscthreads");
    TElOsc::TargetFolder = [folder] { return folder.string(); };
    ASSERT_TRUE(Sim->StartSimulation());
    ASSERT_TRUE(FewScans());
    m->MeisterChange(2, 1, 2);  // horizontal: the track position is the position
    t->RequestQuitt(true);
    // The flag falls once the scan has taken the new position. The scans after it give the
    // oscilloscope time to sample the changed input.
    ASSERT_TRUE(Until([&] { return !m->FChanged_von_Image.load(); }));
    ASSERT_TRUE(FewScans());
    {
        // The form's "Store Data": the ring is read while the scan stands.
        TSimulation::THold hold(Sim.get());
        // The hold lasts until the end of this block. It has to be released before the next
        // FewScans, which waits for scans to go on.
        ASSERT_TRUE(hold.Granted());
        o->StoreData(false);
    }
    ASSERT_TRUE(FewScans());
    Sim->StopSimulation();
    // TargetFolder is static and would otherwise stay set for later tests.
    TElOsc::TargetFolder = {};
    EXPECT_FALSE(ImageBit(EAdr, 6, 0));
    EXPECT_TRUE(ImageBit(EAdr, 6, 1));
    EXPECT_TRUE(ImageBit(EAdr, 7, 0));
    const std::string csv = korvex::platform::ReadWholeFile(folder / "Osc.CSV", {1 << 20, "a CSV file"});
    EXPECT_NE(csv.find(";1;\r\n"), std::string::npos) << "position 2's bit was sampled";
    std::filesystem::remove_all(folder);
}

}  // namespace
