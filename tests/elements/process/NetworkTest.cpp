// Fluid networks run by the plant's iteration: the start connects the pipe ends, flanges
// balance their flows, volume is conserved over long runs with changing valves, a network
// that does not converge is reported, and one broken register does not stop the others.

#include "ProcessFixture.h"

#include <cmath>
#include <random>

#include "elements/process/FluidMath.h"

using process_test::ProcessTest;

namespace {

constexpr int32_t M = 1000000;  // micrometres per metre

// ---- start --------------------------------------------------------------------------------

TEST_F(ProcessTest, APipeEndLyingInTwoTanksStopsTheStartNamingBoth) {
    Tank("Links", {0, 0, 0}, {M, M, M});
    Tank("Rechts A", {2 * M, 0, 0}, {M, M, M});
    Tank("Rechts B", {2 * M + M / 2, 0, 0}, {M, M, M});
    TElRohr* r = Pipe("Rohr1", {M / 2, M / 2, M / 10}, {2 * M + 3 * M / 4, M / 2, M / 10});
    EXPECT_THROW(Prepare(), ERohrWarn);
    EXPECT_TRUE(Messages.Has("Rohr1: Rohr-Ende nicht eindeutig\r\nRechts A und Rechts B")) << Messages.Texts.size();
    EXPECT_FALSE(Sim->StartSimulation());
    EXPECT_EQ(SimGlobals().Status(), ::Stop);
    (void)r;
}

TEST_F(ProcessTest, TheStartConnectsBothEndsOrLeavesThemOpen) {
    TElTopf* a = Tank("A", {0, 0, 0}, {M, M, M});
    TElTopf* b = Tank("B", {2 * M, 0, 0}, {M, M, M});
    TElRohr* both = Pipe("Both", {M / 2, M / 2, 0}, {5 * M / 2, M / 2, 0});
    TElRohr* open1 = Pipe("Open1", {M / 2, M / 4, 0}, {3 * M / 2, M / 4, 0});
    TElRohr* none = Pipe("None", {5 * M, 0, 0}, {6 * M, 0, 0});
    Prepare();
    EXPECT_EQ(both->SchiebeReg->FAngeschlossen, TAnschlussStatus::asOK);
    EXPECT_EQ(both->SchiebeReg->FFEnde0, a);
    EXPECT_EQ(both->SchiebeReg->FFEnde1, b);
    EXPECT_EQ(open1->SchiebeReg->FAngeschlossen, TAnschlussStatus::as1Offen);
    EXPECT_EQ(none->SchiebeReg->FAngeschlossen, TAnschlussStatus::asBeideOffen);
    // Unattended, the open-end warning is ignored (121); the scan treats the open end as
    // the surroundings.
    Scan();
    EXPECT_EQ(open1->SchiebeReg->FFEnde1, Ursprung());
    // A deleted tank is forgotten by the pipes.
    a->MacheModulUnTot();
    EXPECT_EQ(both->SchiebeReg->FFEnde0, nullptr);
}

// ---- flange -------------------------------------------------------------------------------

TEST_F(ProcessTest, AFlangeBracketsItsPressureByTheFarEndsAndStepsTowardsBalance) {
    Medium(1000);
    TElTopf* hi = Tank("Hi", {0, 0, 0}, {M, M, M});
    TElTopf* lo = Tank("Lo", {4 * M, 0, 0}, {M, M, M});
    hi->SetFestWert_SI(200000);
    lo->SetFestWert_SI(100000);
    TElFlansch* f = Flange("F", {2 * M, M / 2 - 50000, M / 2 - 50000});
    Pipe("In", {M / 2, M / 2, M / 2}, {2 * M + 50000, M / 2, M / 2});
    Pipe("Out", {2 * M + 50000, M / 2, M / 2}, {4 * M + M / 2, M / 2, M / 2});
    Prepare();
    f->FluidTicInit();
    EXPECT_DOUBLE_EQ(f->FFlansch_p_Min_SI, 50000);
    EXPECT_DOUBLE_EQ(f->FFlansch_p_Max_SI, 250000);
    EXPECT_DOUBLE_EQ(f->FStepDeltaP, 20000);
    const double p0 = f->FFlanschDruck_SI;
    // More flows in than out: the first pass raises the pressure by exactly one step.
    f->VarZufluss(1e-4);
    f->DoDruck(1);
    EXPECT_DOUBLE_EQ(f->FFlanschDruck_SI, std::clamp(p0, 50000.0, 250000.0) + 20000);
    // Two passes with the same net inflow push by a hundred-thousandth of the step.
    f->VarZufluss(1e-3);
    f->DoDruck(2);
    const double p2 = f->FFlanschDruck_SI;
    f->VarZufluss(1e-3);
    f->DoDruck(3);
    EXPECT_NEAR(f->FFlanschDruck_SI, p2 + 20000.0 / 100000, 1e-9);
    // The whole iteration balances the flange: what comes in goes out.
    for (int i = 0; i < 20; ++i) Scan();
    auto* in = static_cast<TRohrSchiebeReg*>(f->FRohrList.GetSchiebeReg(0));
    auto* out = static_cast<TRohrSchiebeReg*>(f->FRohrList.GetSchiebeReg(1));
    EXPECT_GT(in->Fluss_SI_s, 0);
    EXPECT_NEAR(in->Fluss_SI_s, out->Fluss_SI_s, 1e-5 * std::fabs(in->Fluss_SI_s) + 1e-7);
    EXPECT_GT(f->FFlanschDruck_SI, 100000);
    EXPECT_LT(f->FFlanschDruck_SI, 200000);
}

TEST_F(ProcessTest, AFlangeCutsItsOutflowsByTheShareOfInflowThatArrived) {
    TElFlansch* f = Flange("F", {0, 0, 0});
    f->FluidTicInit();
    TMischung part;
    part.AddEinenAnteil(0, 0.0015);
    f->ZuFluss_Topf_SI(part, 0.002);
    EXPECT_DOUBLE_EQ(f->AbZuFlussRatio, 0.75);
    TMischung transit;
    f->AbFluss_Topf_SI(0, transit, 0.001);
    EXPECT_NEAR(transit.FMenge_m3, 0.00075, 1e-18);
    // No register: 0 Pa plus the content term of 100 Pa per nominal volume.
    TElFlansch* g = Flange("G", {5 * M, 0, 0});
    g->FluidTicInit();
    EXPECT_EQ(g->FFlanschDruck_SI, 0);
    g->Mischung.AddEinenAnteil(0, 2e-6);
    EXPECT_DOUBLE_EQ(g->AktDruck_SI(0), 200);
}

// ---- conservation -------------------------------------------------------------------------

// Two tanks joined by a pump line through a flange and a valve, and by a return pipe:
// a closed network whose valve is set at random.
class ClosedNetwork : public ProcessTest {
protected:
    void Build() {
        Medium(1000, "Wasser");
        Medium(850, "Oel");
        A = Tank("A", {0, 0, 0}, {M, M, 2 * M}, 1.2, 0);
        B = Tank("B", {4 * M, 0, 0}, {M, M, 2 * M}, 0.6, 1);
        A->AddEinenAnteil(1, 0.1);
        F = Flange("F", {2 * M, M / 2 - 50000, M / 10});
        const TVect fc{2 * M + 50000, M / 2, M / 10 + 50000};
        Pump = Line<TElPumpe>("Pumpe", {M / 2, M / 2, M / 10 + 50000}, fc);
        Valve = Line<TElVentil>("Ventil", fc, {4 * M + M / 2, M / 2, M / 10 + 50000});
        Pipe("Ruecklauf", {4 * M + M / 4, M / 4, M / 20}, {M / 4, M / 4, M / 20});
        PumpDrive(Pump, 0.004, "A 0.0");
        ValveDrive = PumpDrive(Valve, 0.003, "A 0.1");
        SetOutputBit(0, 0, true);
        SetOutputBit(0, 1, true);
    }
    TElTopf *A = nullptr, *B = nullptr;
    TElFlansch* F = nullptr;
    TElPumpe* Pump = nullptr;
    TElVentil* Valve = nullptr;
    TAntrPumpBit1* ValveDrive = nullptr;
};

TEST_F(ClosedNetwork, EveryMediumsVolumeStaysConstantWithRandomValveSettings) {
    Build();
    Prepare();
    const process_test::TBilanz before = Bilanz();
    std::mt19937 rng(4711);
    std::uniform_real_distribution<double> flow(0.0, 0.006);
    std::bernoulli_distribution on(0.8);
    int moved = 0;
    for (int scan = 0; scan < 10000; ++scan) {
        if (scan % 25 == 0) {
            ValveDrive->SetMaxSpeed_SI_s(flow(rng));
            SetOutputBit(0, 1, on(rng));
            SetOutputBit(0, 0, on(rng));
        }
        Scan();
        const process_test::TBilanz now = Bilanz();
        ASSERT_TRUE(now.Gueltig) << "NaN or negative volume after scan " << scan << " in "
                                 << (dynamic_cast<const TModul*>(now.Erster) ? dynamic_cast<const TModul*>(now.Erster)->GetElName()
                                                                              : std::string("a register"))
                                 << ": " << now.ErsterWert;
        if (std::fabs(Valve->SchiebeReg->Fluss_SI_s) > 1e-4) ++moved;
        if (scan % 500 == 499) {
            for (int32_t i = 0; i < 2; ++i)
                ASSERT_NEAR(now.Medium[static_cast<std::size_t>(i)], before.Medium[static_cast<std::size_t>(i)],
                            1e-9 * before.Total())
                    << "medium " << i << " after scan " << scan;
        }
    }
    const process_test::TBilanz after = Bilanz();
    for (int32_t i = 0; i < MedienAnzahl; ++i)
        EXPECT_NEAR(after.Medium[static_cast<std::size_t>(i)], before.Medium[static_cast<std::size_t>(i)],
                    1e-9 * before.Total())
            << "medium " << i;
    EXPECT_GT(moved, 1000) << "the valve let fluid pass";
    // The media mixed: oil went from A to B and water back.
    EXPECT_GT(B->Mischung.GetAnteil(0), 0);
    EXPECT_TRUE(Messages.Texts.empty()) << Messages.Texts.front();
}

// ---- a network that does not converge -----------------------------------------------------

// A register whose flow never settles.
class TUnruhig : public TRohrSchiebeRegBase {
public:
    void FluidTicInit() override {}
    void DoDurchFluss_SI(int32_t, double& diff) override {
        ++Calls;
        diff = 1e-3;
    }
    double DruckAmAnderenEnde(const TEl*) const override { return 0; }
    void TopfFlanschMeldetSichAb(const TEl*) override {}
    int64_t Calls = 0;
};

TEST_F(ProcessTest, ANetworkThatDoesNotConvergeIsReportedNotHung) {
    TUnruhig reg;
    RohrSchiebeRegListe().AddSchiebeReg(&reg);
    const korvex::TFluidIterationStats st = korvex::FluidIteration();
    RohrSchiebeRegListe().Remove(&reg);
    EXPECT_FALSE(st.Stable);
    EXPECT_EQ(st.Restarts, 15);
    EXPECT_EQ(st.Passes, 15 * 101 + 1001);
    EXPECT_TRUE(Messages.Has("#110711_1717\r\nFlüssigkeitsberechnung nicht stabil\r\nFlussDiff = 1000.000000 ml"));
    // Nothing was moved: the output and input phases did not run.
    EXPECT_EQ(reg.Calls, st.Passes);
}

TEST_F(ProcessTest, AFailingRegisterDoesNotStopTheOthers) {
    struct TKaputt : TUnruhig {
        void DoDurchFluss_SI(int32_t, double&) override { throw EFluidMath("kaputt"); }
    } broken;
    Medium(1000);
    Tank("A", {0, 0, 0}, {M, M, M}, 0.5);
    Tank("B", {2 * M, 0, 0}, {M, M, M});
    TElRohr* r = Pipe("R", {M / 2, M / 2, 0}, {5 * M / 2, M / 2, 0});
    RohrSchiebeRegListe().AddSchiebeReg(&broken);
    Prepare();
    korvex::TFluidIterationStats st;
    for (int i = 0; i < 5; ++i) st = korvex::FluidIteration();
    RohrSchiebeRegListe().Remove(&broken);
    EXPECT_TRUE(st.Stable);
    EXPECT_GT(st.Errors, 0);
    EXPECT_GT(r->SchiebeReg->Fluss_SI_s, 0);
}

TEST_F(ProcessTest, TheSimulationThreadRunsTheFluidIteration) {
    Medium(1000);
    TElTopf* a = Tank("A", {0, 0, 0}, {M, M, M}, 0.8);
    Tank("B", {2 * M, 0, 0}, {M, M, M});
    Pipe("R", {M / 2, M / 2, 0}, {5 * M / 2, M / 2, 0});
    SimGlobals().FSBase = 10;
    SimGlobals().PutRVRatio(10.0f);  // one scan per 10 ms of real time
    ASSERT_TRUE(Sim->StartSimulation());
    ASSERT_TRUE(Sim->WaitForScanCount(5, std::chrono::seconds(20)));
    Sim->StopSimulation();
    EXPECT_LT(a->Mischung.FMenge_m3, 0.8);
    // What left A is in the pipe's cells or in B.
    EXPECT_NEAR(Bilanz().Total(), 0.8, 1e-12);
}

}  // namespace
