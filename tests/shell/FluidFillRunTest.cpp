// A PLC program runs a pump and a valve that fill a tank from another: the volume moved
// matches the pump's flow over the virtual time it ran, and nothing is lost.

#include "PlcRunFixture.h"
#include "ProcessFixture.h"

#include "support/Signals.h"

namespace {

constexpr int32_t M = 1000000;  // micrometres per metre

using PlcFill = shell_test::PlcRun<process_test::ProcessTest>;

TEST_F(PlcFill, APlcProgramRunsAPumpAndAValveThatFillATankFromAnother) {
    // OB 1 switches pump and valve with the operator's input E 0.0.
    ASSERT_TRUE(CompileOb1({{u__tok, "E 0.0"}, {gl_tok, "A 0.0"}, {gl_tok, "A 0.1"}}));
    korvex::shell::TSimulationConnection cpu(*Sim);  // OB 1 runs in every scan
    Medium(1000, "Wasser");
    TElTopf* quelle = Tank("Vorrat", {0, 0, 0}, {M, M, 2 * M}, 1.5);
    TElTopf* ziel = Tank("Ziel", {4 * M, 0, 0}, {M, M, 2 * M});
    TElFlansch* f = Flange("F", {2 * M, M / 2 - 50000, M / 10});
    const TVect fc{2 * M + 50000, M / 2, M / 10 + 50000};
    auto* pump = Line<TElPumpe>("Pumpe", {M / 2, M / 2, M / 10 + 50000}, fc);
    auto* valve = Line<TElVentil>("Ventil", fc, {4 * M + M / 2, M / 2, M / 10 + 50000});
    const double q = 0.002;  // m³/s
    PumpDrive(pump, q, "A 0.0");
    PumpDrive(valve, 2 * q, "A 0.1");
    Prepare();
    const double total = Bilanz().Total();

    korvex::test::SetImageBit(EAdr, 0, 0, true);
    const int32_t vt0 = SimGlobals().VirtualTime();
    int scans = 0;
    while (SimGlobals().VirtualTime() - vt0 < 30000) {
        Scan();
        ++scans;
    }
    korvex::test::SetImageBit(EAdr, 0, 0, false);
    for (int i = 0; i < 50; ++i) Scan();  // the lines run empty into the target

    // OB 1 switches at the end of a scan: the pump runs one scan late, as long as the
    // input was set.
    const double ranSeconds = scans * SimGlobals().ScanTimeSeconds();
    EXPECT_NEAR(1.5 - quelle->Mischung.FMenge_m3, q * ranSeconds, 1e-3 * q * ranSeconds) << "out of the source";
    // What left the source is in the target, the lines and the flange; nothing is lost.
    EXPECT_NEAR(Bilanz().Total(), total, 1e-9 * total);
    const double inLines = pump->SchiebeReg->Inhalt().FMenge_m3 + valve->SchiebeReg->Inhalt().FMenge_m3 + f->Mischung.FMenge_m3;
    EXPECT_NEAR(ziel->Mischung.FMenge_m3 + inLines, q * ranSeconds, 1e-3 * q * ranSeconds);
    EXPECT_GT(ziel->Mischung.FMenge_m3, 0.9 * q * ranSeconds);
    EXPECT_TRUE(Messages.Texts.empty()) << Messages.Texts.front();
}

}  // namespace
