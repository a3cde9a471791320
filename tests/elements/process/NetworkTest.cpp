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
    try {
        Prepare();
        ADD_FAILURE() << "the start went on";
    } catch (const ERohrWarn& e) {
        EXPECT_EQ(std::string(e.what()), "Rohr1: Rohr-Ende nicht eindeutig\r\nRechts A und Rechts B") << "the cause, not a cancel";
    }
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

// The open-end warning as the user answers it: "Anschliessen" moves the end onto the tank
// and the start goes on; "Abbrechen" stops it at the pipe's fluid page.
TEST_F(ProcessTest, AnOpenEndIsConnectedOrStopsTheStartAsTheUserAnswers) {
    TElTopf* a = Tank("A", {0, 0, 0}, {M, M, M});
    TElTopf* b = Tank("B", {3 * M, 0, 0}, {M, M, M});
    TElRohr* r = Pipe("Rohr1", {M / 2, M / 2, M / 10}, {2 * M + M / 2, M / 2, M / 10});
    std::vector<int32_t> asked;
    int32_t answer = RohrWarnAnschliessen;
    korvex::SetRohrWarnDialog([&](TElStatik& el, int32_t help, const korvex::TRohrWarnText&) {
        EXPECT_EQ(&el, r);
        asked.push_back(help);
        return answer;
    });
    Prepare();
    EXPECT_EQ(asked, (std::vector<int32_t>{HcRohrEndeOffen}));
    EXPECT_EQ(r->LinList.back()->AbsEndPoint(), (TVect{3 * M, M / 2, M / 10})) << "the end lies on the tank";
    EXPECT_EQ(r->SchiebeReg->FFEnde0, a);
    EXPECT_EQ(r->SchiebeReg->FFEnde1, b);
    EXPECT_EQ(r->SchiebeReg->FAngeschlossen, TAnschlussStatus::asOK);

    r->LinList.back()->ResizeEnde({2 * M + M / 2, M / 2, M / 10});
    answer = RohrWarnAbbrechen;
    try {
        Prepare();
        ADD_FAILURE() << "the start went on";
    } catch (const ERohrWarn& e) {
        EXPECT_STREQ(e.what(), "Abbruch durch Benutzer");
    }
    korvex::SetRohrWarnDialog({});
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

// ---- registers that turn ----------------------------------------------------------------

// A line between two tanks whose flow turns again and again never holds more than its own
// volume V = L × π(D/2)², and what it takes in equals what it gives out plus what it holds:
// Σ in − Σ out = held(end) − held(start), and the tanks lose exactly what the line gained.
TEST_F(ProcessTest, ARegisterThatTurnsHoldsAtMostItsVolumeAndBalancesItsTransfers) {
    struct Case {
        bool pump;        // a pump line, else a valve line
        double flow;      // m³/s of the drive; per scan flow × 0.1 s
        int32_t zellen;   // cells N
        int32_t laenge;   // µm of the line
        int32_t turnEvery;  // scans between two turns of the flow
    } cases[] = {
        {true, 0.004, 3, 4 * M, 20},    // 0.4 l per scan, V = 1.26 l
        {true, 0.004, 3, M, 7},         // 0.4 l per scan, V = 0.31 l: more than the pipe per scan
        {true, 0.001, 11, 3 * M, 13},
        {true, 0.02, 5, 2 * M, 3},      // 2 l per scan through 0.63 l
        {false, 0.004, 3, 3 * M, 9},    // a valve between a high and a low tank
    };
    for (const Case& c : cases) {
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        MedienTabelle().FreeMedien();
        Medium(1000, "Wasser");
        const std::string what = std::string(c.pump ? "pump " : "valve ") + std::to_string(c.flow) + " m³/s, " +
                                 std::to_string(c.zellen) + " cells, " + std::to_string(c.laenge) + " µm";
        TElTopf* A = Tank("A", {0, 0, 0}, {M, M, 4 * M}, 2.0, 0);
        TElTopf* B = Tank("B", {M + c.laenge, 0, 0}, {M, M, 4 * M}, c.pump ? 2.0 : 0.5, 0);
        TElPumpe* line = c.pump ? Line<TElPumpe>("Linie", {M / 2, M / 2, M / 10}, {M / 2 + c.laenge + M, M / 2, M / 10})
                                : Line<TElVentil>("Linie", {M / 2, M / 2, M / 10}, {M / 2 + c.laenge + M, M / 2, M / 10});
        TRohrSchiebeReg& reg = *line->SchiebeReg;
        reg.SetAnzahl(c.zellen);
        TAntrPumpBit1* d = PumpDrive(line, c.flow, "A 0.0");
        SetOutputBit(0, 0, true);
        Prepare();
        const double V = reg.FRohrVolumen_SI;
        const double tanks0 = A->Mischung.FMenge_m3 + B->Mischung.FMenge_m3;
        const double held0 = reg.Inhalt_SI();
        double in = 0, out = 0;
        int32_t turns = 0;
        for (int32_t scan = 0; scan < 400; ++scan) {
            if (scan % c.turnEvery == 0) {
                ++turns;
                if (c.pump) {
                    d->SetMaxSpeed_SI_s(turns % 2 ? c.flow : -c.flow);
                } else {
                    // The valve's flow turns with the head: the tanks swap their contents.
                    const double a = A->Mischung.FMenge_m3, b = B->Mischung.FMenge_m3;
                    A->AddEinenAnteil(0, b - a);
                    B->AddEinenAnteil(0, a - b);
                }
            }
            const double tanksVorher = A->Mischung.FMenge_m3 + B->Mischung.FMenge_m3;
            Scan();
            in += reg.FMonitorInput_SI;
            out += reg.FMonitorOutPut_SI;
            ASSERT_LE(reg.Inhalt_SI(), V * (1 + 1e-9)) << what << ", scan " << scan;
            if (scan % c.turnEvery != 0 || c.pump) {
                ASSERT_NEAR(tanksVorher - (A->Mischung.FMenge_m3 + B->Mischung.FMenge_m3),
                            reg.FMonitorInput_SI - reg.FMonitorOutPut_SI, 1e-12)
                    << what << ", scan " << scan << ": the tanks lose what the line gains";
            }
        }
        EXPECT_NEAR(in - out, reg.Inhalt_SI() - held0, 1e-12) << what;
        EXPECT_GT(out, 5 * V) << what << ": fluid went through";
        if (c.pump) {
            EXPECT_NEAR(A->Mischung.FMenge_m3 + B->Mischung.FMenge_m3 + reg.Inhalt_SI(), tanks0 + held0, 1e-12) << what;
        }
        EXPECT_TRUE(Messages.Texts.empty()) << what << ": " << Messages.Texts.front();
    }
}

namespace {
// The flow (m³/s) that the register's law gives for a pressure difference: the root of
// FliessDruck_SI(Q) = Δp, found by bisection (the law rises strictly through zero).
double FlowOfTheLaw(const TRohrSchiebeReg& reg, double dp, bool mitBernoulli) {
    double lo = -10, hi = 10;
    for (int i = 0; i < 200; ++i) {
        const double mid = (lo + hi) / 2;
        (reg.FliessDruck_SI(mid, mitBernoulli) < dp ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}
}  // namespace

// A flow that starts from rest or turns is in its first scan never larger than the steady
// flow of the same head: Q solves Δp = λ(Re)·L/D·ρv²/2 + 1000·|v|·L + ρv²/2 (ρ = 1000 kg/m³;
// the last term, the velocity head, whenever the fluid leaves a tank), and so does every
// later scan's flow for that scan's pressure difference.
TEST_F(ProcessTest, AFlowThatStartsOrTurnsIsNeverAboveTheSteadyFlowOfItsHead) {
    enum TEnd : uint8_t { eTank, eOpen, eFlange };
    struct Case {
        TEnd end0, end1;
        double a, b;       // m³ in the tank at end 0 / 1
        bool turn;         // after 10 scans the tanks swap their contents
        const char* what;
    } cases[] = {
        {eTank, eOpen, 200, 0, false, "a tank into the open"},
        {eOpen, eTank, 0, 200, false, "the open at end 0, the tank at end 1"},
        {eTank, eTank, 200, 100, false, "tank to tank"},
        {eTank, eTank, 200, 100, true, "tank to tank, turned"},
        {eFlange, eTank, 200, 100, true, "through a flange, turned"},
    };
    for (const Case& c : cases) {
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        MedienTabelle().FreeMedien();
        Medium(1000, "Wasser");
        TElTopf* A = Tank("A", {-10 * M, 0, 0}, {10 * M, 10 * M, 4 * M}, c.a, 0);
        TElTopf* B = Tank("B", {20 * M, 0, 0}, {10 * M, 10 * M, 4 * M}, c.b, 0);
        const TVect p0{c.end0 == eOpen ? 2 * M : -5 * M, 5 * M, M / 10}, p1{c.end1 == eOpen ? 15 * M : 25 * M, 5 * M, M / 10};
        TElRohr* pipe = nullptr;
        if (c.end0 == eFlange) {
            Flange("F", {5 * M, 5 * M - 50000, M / 10 - 50000});
            Pipe("Zulauf", {-5 * M, 5 * M, M / 10}, {5 * M + 50000, 5 * M, M / 10});
            pipe = Pipe("R", {5 * M + 50000, 5 * M, M / 10}, p1);
        } else {
            pipe = Pipe("R", p0, p1);
        }
        TRohrSchiebeReg& reg = *pipe->SchiebeReg;
        Prepare();
        for (int32_t scan = 0; scan < 20; ++scan) {
            if (c.turn && scan == 10) {
                const double a = A->Mischung.FMenge_m3, b = B->Mischung.FMenge_m3;
                A->AddEinenAnteil(0, b - a);
                B->AddEinenAnteil(0, a - b);
            }
            Scan();
            const double dp = reg.StatDruck_SI;
            const TEl* upstream = dp > 0 ? reg.FFEnde0 : reg.FFEnde1;
            const double steady = FlowOfTheLaw(reg, dp, dynamic_cast<const TElTopf*>(upstream) != nullptr);
            ASSERT_NE(steady, 0) << c.what;
            EXPECT_GE(reg.Fluss_SI_s / steady, 0) << c.what << ", scan " << scan << ": along the pressure";
            EXPECT_LE(std::fabs(reg.Fluss_SI_s), std::fabs(steady) * (1 + 1e-5))
                << c.what << ", scan " << scan << ": " << reg.Fluss_SI_s << " against " << steady;
        }
    }
}
