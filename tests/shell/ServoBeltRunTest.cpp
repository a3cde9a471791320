// A belt positioned by a linear servo whose target is a PLC output word that OB 1 writes:
// the compiled block runs in every scan of the simulation, and the belt reaches each
// target in virtual time as the servo's ramp allows.

#include "MaterialFixture.h"
#include "PlcRunFixture.h"

#include "drives/AntrServo.h"

namespace {

class ServoBeltRun : public shell_test::PlcRun<material_test::MaterialTest> {
protected:
    static int16_t InputWord(uint32_t byte) { return korvex::test::ImageWord(EAdr, byte); }
    static void SetInputWord(uint32_t byte, int16_t v) {
        korvex::test::SetImageWord(EAdr, byte, static_cast<uint16_t>(v));
    }
    // Scans until the belt stands on the target (bounded); the number of scans taken.
    int ScansToReach(TAntrServoLin& servo, double target, int bound) {
        for (int n = 1; n <= bound; ++n) {
            Scan();
            if (std::fabs(servo.FPosition.Ist_SI - target) < 1e-9 && servo.FSpeed.Ist_SI_s == 0) return n;
        }
        return -1;
    }
};

}  // namespace

TEST_F(ServoBeltRun, BeltReachesEachTargetThatOb1Writes) {
    // OB 1 hands the operator's value on as the servo's target.
    ASSERT_TRUE(CompileOb1({{l__tok, "EW 0"}, {t__tok, "AW 2"}}));
    korvex::shell::TSimulationConnection cpu(*Sim);  // OB 1 runs in every scan

    auto* belt = Make<TElFBand>("Band", {0, 0, 0}, {2000000, 300000, 100000});
    std::unique_ptr<TAntr> made = korvex::CreateAntrieb("TAntrServoLin", belt);
    auto* servo = dynamic_cast<TAntrServoLin*>(made.get());
    ASSERT_NE(servo, nullptr);
    belt->SetRunAntrieb1(std::unique_ptr<TModul>(made.release()));
    korvex::test::Bind(servo->IntfSollPos, "AW 2");  // 1 mm per digit
    korvex::test::Bind(servo->IntfIstPos, "EW 4");
    korvex::test::Bind(servo->IntfPosOk, "E 6.0");
    Sim->PrepareStartSimulation();  // the elements' start; the test steps the scans

    // vmax 0.2 m/s, a 0.1 m/s²: 500 mm take 2 s up, 0.5 s at full speed and 2 s down; 300 mm
    // back take 2 × √3 s without reaching full speed. OB 1 ends the scan, so its value
    // reaches the belt one scan later.
    struct Leg {
        int16_t target_mm;
        int minScans, maxScans;
    } legs[] = {{500, 46, 49}, {200, 36, 40}, {200, 1, 1}};
    for (const Leg& leg : legs) {
        SetInputWord(0, leg.target_mm);
        const int32_t vt0 = SimGlobals().VirtualTime();
        const int n = ScansToReach(*servo, leg.target_mm / 1000.0, 200);
        ASSERT_GT(n, 0) << leg.target_mm << " mm not reached";
        EXPECT_GE(n, leg.minScans) << leg.target_mm << " mm faster than the ramp allows";
        EXPECT_LE(n, leg.maxScans) << leg.target_mm << " mm";
        EXPECT_EQ(SimGlobals().VirtualTime() - vt0, n * 100) << "virtual ms";
        EXPECT_EQ(InputWord(4), leg.target_mm) << "the actual position back to the PLC";
        Scan();
        EXPECT_TRUE(korvex::test::ImageBit(EAdr, 6, 0)) << leg.target_mm << " mm reached";
        const uint8_t* aw2 = ImageByte(AAdr, 2, 1);
        EXPECT_EQ((aw2[0] << 8) | ImageByte(AAdr, 3, 1)[0], leg.target_mm) << "written by OB 1";
    }
}
