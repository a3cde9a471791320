// A heater in a one-cell thermal mass switched by OB 1 through a thermostat at 60 °C: the
// thermometer rises at η · P / (c · V) while it heats, then the temperature stays within
// the thermostat's hysteresis, give or take what one scan adds or loses.

#include "PlcRunFixture.h"
#include "ProcessFixture.h"

#include "drives/AntrPumpHeiz.h"
#include "elements/process/ElThermik.h"
#include "support/Signals.h"

namespace {

using ThermostatHeaterRun = shell_test::PlcRun<process_test::ProcessTest>;

constexpr int32_t MM = 1000;

TEST_F(ThermostatHeaterRun, TheHeaterHoldsTheMassWithinTheThermostatsHysteresis) {
    // The cold thermostat (normally closed) is TRUE: the heater heats.
    ASSERT_TRUE(CompileOb1({{u__tok, "E 0.0"}, {gl_tok, "A 0.0"}}));
    korvex::shell::TSimulationConnection cpu(*Sim);

    auto* masse = korvex::CreateElement<TElThermMasse>();
    masse->SetSize({100 * MM, 100 * MM, 100 * MM});  // 1000 cm³ of water
    masse->SetTeilung(1, 1, 1);
    masse->FZeitKonst = 100;  // one update per scan
    masse->FLeitAussen = 100;
    auto* heizung = korvex::CreateElement<TElHeizung>();
    heizung->SetAbsPosOhneLastMove({10 * MM, 10 * MM, 10 * MM});
    heizung->SetSize({10 * MM, 10 * MM, 10 * MM});
    auto* drive = dynamic_cast<TAntrHeizBit1*>(heizung->GetRunAntrieb1());
    ASSERT_NE(drive, nullptr);
    drive->SetMaxSpeed_SI_s(1000);
    korvex::test::Bind(drive->IntfHeiz, "A 0.0");
    auto* stat = korvex::CreateElement<TElThermostat>();
    stat->SetAbsPosOhneLastMove({50 * MM, 50 * MM, 50 * MM});
    stat->SetSchaltPunkt_K(333.15);
    korvex::test::Bind(stat->IntfBit(), "E 0.0");
    auto* meter = korvex::CreateElement<TElThermometer>();
    meter->SetAbsPosOhneLastMove({50 * MM, 50 * MM, 50 * MM});
    korvex::test::Bind(meter->IntfTeta(), "EW 2");
    meter->IntfTeta()->SetScale_SI_digit(0.01);  // hundredths of a degree Celsius
    Sim->PrepareStartSimulation();

    auto celsius = [] { return korvex::test::ImageWord(EAdr, 2) / 100.0; };
    const double proScan_K = 1000 * 0.1 / (4.18 * 1000);  // η · P · t / (c · V)
    for (int i = 0; i < 5; ++i) Scan();  // the heater is on from the second scan
    const double t0 = celsius();
    for (int i = 0; i < 100; ++i) Scan();
    EXPECT_NEAR(celsius() - t0, 100 * proScan_K, 0.05) << "heating at η · P / (c · V), little lost yet";

    int scans = 0;
    while (celsius() < 60 && scans < 5000) {
        Scan();
        ++scans;
    }
    ASSERT_LT(scans, 5000) << "60 °C not reached: " << celsius();
    bool wiederAn = false;
    double lo = 100, hi = 0;
    for (int i = 0; i < 6000; ++i) {
        Scan();
        lo = std::min(lo, celsius());
        hi = std::max(hi, celsius());
        if (celsius() < 56) wiederAn = true;
    }
    const double schritt = 3 * proScan_K + 0.02;  // the lag of the PLC and one update
    EXPECT_GE(lo, 55 - schritt);
    EXPECT_LE(hi, 60 + schritt);
    EXPECT_TRUE(wiederAn) << "the mass cooled to the lower switching point: " << lo;
}

}  // namespace
