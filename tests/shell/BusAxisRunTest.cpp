// A linear mover positioned through its bus positioning drive by OB 1: the program writes
// the enable and mode bits, the speed, the ramps and the set position into DB 10, and
// steps to the next of three targets on each rising edge of "position OK".

#include "LinearFixture.h"
#include "PlcRunFixture.h"

#include "plc/cpu/S7MemU.h"

namespace {

class BusAxisRun : public shell_test::PlcRun<material_test::LinearTest> {};

TEST_F(BusAxisRun, Ob1PositionsTheMoverToThreeTargets) {
    int32_t err = 0;
    S7Mem().MakeDB(10, 32, err);
    ASSERT_EQ(err, 0);
    using L = StlLine;
    // clang-format off
    const std::vector<L> program = {
        {SETtok, ""}, {gl_tok, "DB10.DBX1.1"}, {gl_tok, "DB10.DBX1.2"}, {gl_tok, "DB10.DBX0.0"},
        {gl_tok, "DB10.DBX0.3"}, {gl_tok, "DB10.DBX0.4"},           // enabled, start, positioning
        {CLRtok, ""}, {gl_tok, "DB10.DBX1.0"},                       // no control lock
        {l__tok, "500"}, {t__tok, "DB10.DBW6"},                      // 0.5 m/s
        {l__tok, "200"}, {t__tok, "DB10.DBW8"}, {t__tok, "DB10.DBW10"},  // 200 ms ramps
        {u__tok, "DB10.DBX13.3"}, {FP_tok, "M 20.0"}, {spbn_tok, "M1"},  // position OK: next step
        {l__tok, "MW 10"}, {l__tok, "1"}, {pI_tok, ""}, {t__tok, "MW 10"},
        {l__tok, "MW 10", "M1"}, {l__tok, "0"}, {glItok, ""}, {spbn_tok, "M2"},
        {l__tok, "L#100"}, {t__tok, "DB10.DBD2"}, {BEAtok, ""},
        {l__tok, "MW 10", "M2"}, {l__tok, "1"}, {glItok, ""}, {spbn_tok, "M3"},
        {l__tok, "L#400"}, {t__tok, "DB10.DBD2"}, {BEAtok, ""},
        {l__tok, "MW 10", "M3"}, {l__tok, "2"}, {glItok, ""}, {spbn_tok, "M4"},
        {l__tok, "L#250"}, {t__tok, "DB10.DBD2"},
        {NOP_tok, "0", "M4"},
    };
    // clang-format on
    ASSERT_TRUE(CompileOb1Lines(program));
    korvex::shell::TSimulationConnection cpu(*Sim);

    TElLinearEndS* mover = MakeMover({0, 0, 0}, {500000, 0, 0}, "Axis");
    auto* drive = UseDrive<TAntriebSewIPos>(mover, "TAntriebSewIPos");
    korvex::test::Bind(drive->IntfSPS_FuAdr, "DB10.DBX0.0");
    korvex::test::Bind(drive->IntfFU_SpsAdr, "DB10.DBB12");
    drive->SetAddressesInDB(sd12Words);
    Sim->PrepareStartSimulation();

    std::vector<double> reached;
    std::vector<int> scansPerLeg;
    int16_t step = 0;
    int since = 0;
    for (int n = 0; n < 400 && step < 3; ++n) {
        Scan();
        ++since;
        const int16_t now = korvex::test::ImageWord(MAdr, 10);
        if (now != step) {
            reached.push_back(mover->HPoint_SI);
            scansPerLeg.push_back(since);
            since = 0;
        }
        step = now;
    }
    ASSERT_EQ(step, 3) << "all three targets reached in 40 s";
    ASSERT_EQ(reached.size(), 3u);
    EXPECT_NEAR(reached[0], 0.1, 0.001);
    EXPECT_NEAR(reached[1], 0.4, 0.001);
    EXPECT_NEAR(reached[2], 0.25, 0.001);
    // 300 mm at up to 0.5 m/s with 200 ms ramps take more than six 100-ms scans.
    EXPECT_GE(scansPerLeg[1], 7) << "the ramps and the speed limit hold";
    EXPECT_TRUE(drive->IntfPosOk->GXX());
}

}  // namespace
