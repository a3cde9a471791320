// The product changers' sample, written by its builder and opened as the program opens it:
// under the PLC the boxes run through the dyn mover, the cooling star and the fluidor, and
// the tank gains exactly their volume; the bottle under the second fluidor that of the boxes
// falling into it.

#include <cmath>
#include <filesystem>

#include "SampleFixture.h"
#include "app/sample/ChangerSample.h"
#include "core/ScopeGuard.h"
#include "elements/material/ElDynMover.h"
#include "elements/material/ElKuehlStern.h"
#include "elements/process/ElTopf.h"
#include "plant/ElDyn.h"
#include "plant/SimGlobals.h"
#include "support/Wait.h"

namespace {

using shell_test::Named;

class ChangerSample : public shell_test::SampleFixture {};

TEST_F(ChangerSample, BoxesRunThroughMoverStarAndFluidorIntoTheTank) {
    constexpr int32_t RunMs = 90000;
    const std::filesystem::path made = Config / "made" / "Changers";
    korvex::app::BuildChangerSample(MakeCore(), made);
    ASSERT_TRUE(Messages->Texts.empty()) << Boxes();
    OpenCopy(made);
    auto* tank = dynamic_cast<TElTopf*>(Named("Tank"));
    auto* mover = dynamic_cast<TElDynMover*>(Named("DynMover"));
    auto* star = dynamic_cast<TElKuehlSternWender*>(Named("Kuehlstern"));
    ASSERT_TRUE(tank && mover && star);
    TSimulation* sim = korvex::shell::ProjektSimulation();
    ASSERT_NE(sim, nullptr);
    sim->SetRVRatio(512.0f);
    const korvex::ScopeExit stop([sim] { sim->StopSimulation(); });
    ASSERT_TRUE(RunsUntil(RunMs, std::chrono::seconds(150)));
    sim->StopSimulation();
    Pump();
    EXPECT_TRUE(Messages->Texts.empty()) << Boxes();
    // Every box of 100 mm that came down into the fluidor is one litre in the tank.
    const double litres = tank->Mischung.FMenge_m3 * 1000;
    EXPECT_GE(litres, 15) << "a box every 3 s after the first has run the line";
    EXPECT_NEAR(litres, std::round(litres), 1e-6) << "whole boxes only";
    EXPECT_GE(star->SchiebeIdx + star->StoredCount(), 1) << "the star turned and holds boxes";
    // The bottle under the second fluidor, loaded from the plant file, took its boxes.
    auto* bottle = dynamic_cast<TElDynamik*>(Named("Flasche"));
    ASSERT_NE(bottle, nullptr) << "the bottle is solid and kept";
    const double bottled = bottle->GetFuellung_SI() * 1000;
    EXPECT_GE(bottled, 10) << "a box every 6 s";
    EXPECT_NEAR(bottled, std::round(bottled), 1e-6) << "whole boxes only";
}

}  // namespace
