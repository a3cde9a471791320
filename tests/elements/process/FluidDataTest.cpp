// The fluid data table's rows: which elements it lists, the texts of each column, sorting
// with earlier choices as tie-breakers, and edits taken back, refused whole with their row
// when a column does not parse.
#include <gtest/gtest.h>

#include <string>

#include "ProcessFixture.h"
#include "elements/process/FlussList.h"
#include "elements/process/FluidDaten.h"

using namespace korvex::fluid;

namespace {

class FluidDataTest : public process_test::ProcessTest {};

// A tank alone gives the table no element to list, yet Fill leaves one placeholder row whose El is
// null. Text must therefore cope with a row that has no element behind it.
TEST_F(FluidDataTest, APlantWithoutPipesShowsOneEmptyRow) {
    Tank("T", {0, 0, 0}, {1000000, 1000000, 1000000});
    TFluidDatenList list;
    list.Fill();
    ASSERT_EQ(list.Rows.size(), 1u);
    EXPECT_EQ(list.Rows[0].El, nullptr);
    EXPECT_EQ(list.Rows[0].Text(fcElName), "");
    list.Sort(fcDiameter);  // an empty row sorts like any other
    EXPECT_EQ(list.Rows.size(), 1u);
}

// Field values are SI and the texts are display units: 0.025 m shows as 25 and a 1500000 µm line
// as 1500, both in millimetres. The resistance text is the SI value times 6e-7, so 1e6 shows as
// 0.6. A column that does not apply to an element stays empty or reads "n.a.".
TEST_F(FluidDataTest, RowsShowWidthLengthMaximumFlowAndResistance) {
    TElRohr* pipe = Pipe("R", {0, 0, 0}, {1500000, 0, 0});
    pipe->SchiebeReg->FNennWeite_SI = 0.025;
    pipe->SchiebeReg->FUseSimpleResist = true;
    pipe->SchiebeReg->FFixResist_SI = 1e6;
    auto* pump = Line<TElPumpe>("P", {0, 0, 0}, {2000000, 0, 0});
    PumpDrive(pump, 0.001, "A0.0");
    auto* diode = Line<TElDiode>("D", {0, 0, 0}, {1000000, 0, 0});
    TFluidDatenList list;
    list.Fill();
    ASSERT_EQ(list.Rows.size(), 3u);
    // Rows stand in the order the elements were made, so the third element has index 2.
    EXPECT_EQ(list.GetIndexOfEl(diode), 2);
    const TFluidDaten& r = list.Rows[0];
    EXPECT_EQ(r.Text(fcElName), "R");
    EXPECT_EQ(r.Text(fcDiameter), "25");
    EXPECT_EQ(r.Text(fcLength), "1500");
    EXPECT_EQ(r.Text(fcResistance), "0.6");
    EXPECT_EQ(r.Text(fcMaxFlow), "");
    EXPECT_EQ(list.Rows[1].Text(fcMaxFlow), "60") << "0.001 m³/s in litres per minute";
    EXPECT_EQ(list.Rows[2].Text(fcResistance), "n.a.");
}

// Sorting by name gives ABCD. Sorting by width then gives D (10), B and C (20), A (25), with B
// before C left over from the name order.
TEST_F(FluidDataTest, SortingKeepsTheEarlierChoiceForTies) {
    for (auto [name, mm] : {std::pair{"C", 20}, {"A", 25}, {"B", 20}, {"D", 10}}) {
        TElRohr* p = Pipe(name, {0, 0, 0}, {1000000, 0, 0});
        p->SchiebeReg->FNennWeite_SI = mm / 1000.0;
    }
    TFluidDatenList list;
    list.Fill();
    list.Sort(fcElName);
    list.Sort(fcDiameter);
    // Choosing the same column again neither reverses the order nor loses the name as tie-breaker.
    list.Sort(fcDiameter);
    std::string order;
    for (const TFluidDaten& r : list.Rows) order += r.Text(fcElName);
    EXPECT_EQ(order, "DBCA") << "by width, ties by name";
    // After a sort, AbsRecIdx holds the row's new position, not the one it was filled at.
    EXPECT_EQ(list.Rows[3].AbsRecIdx, 3);
    // A refill keeps the order.
    list.Fill();
    order.clear();
    for (const TFluidDaten& r : list.Rows) order += r.Text(fcElName);
    EXPECT_EQ(order, "DBCA");
}

TEST_F(FluidDataTest, EditedRowsTakeEffectAndBadOnesAreRefusedWhole) {
    TElRohr* pipe = Pipe("R", {0, 0, 0}, {1000000, 0, 0});
    TRohrSchiebeReg& reg = *pipe->SchiebeReg;
    reg.FUseSimpleResist = true;
    reg.FFixResist_SI = 2e6;
    struct Case {
        const char* width;
        const char* resistance;
        bool refused;
        double wantWidth;
        bool wantSimple;
    };
    // The cases run in order on one pipe, so each refused row expects the 0.025 m that the first
    // case left behind.
    const Case cases[] = {
        {"25", "1.2", false, 0.025, true},
        {"25.5", "1.2", true, 0.025, true},  // not whole millimetres: the row is refused
        {"30", "abc", true, 0.025, true},    // the resistance is no number: the width stays too
        {"30", "0", false, 0.030, false},    // 0 switches the simplified law off
        {"30", "", false, 0.030, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " / " + c.resistance);
        TFluidDaten row = TFluidDaten::Of(pipe);
        // The index counts from zero and the message from one: 4 is reported as "Zeile 5".
        row.AbsRecIdx = 4;
        row.Texts[fcDiameter] = c.width;
        row.Texts[fcResistance] = c.resistance;
        if (c.refused) {
            try {
                SendToElement(row);
                ADD_FAILURE() << "not refused";
            } catch (const EMakroException& e) {
                const std::string text = e.what();
                EXPECT_NE(text.find("#140113_1603"), std::string::npos);
                EXPECT_NE(text.find("Zeile 5 (R)"), std::string::npos) << text;
            }
        } else {
            SendToElement(row);
        }
        EXPECT_DOUBLE_EQ(reg.FNennWeite_SI, c.wantWidth);
        EXPECT_EQ(reg.FUseSimpleResist, c.wantSimple);
    }
    // 1.2 in the table is 1.2 / 6e-7 = 2e6 SI. The last two cases clear FUseSimpleResist but leave
    // the stored resistance as it was.
    EXPECT_NEAR(reg.FFixResist_SI, 1.2 / 6e-7, 1e-3);
    // The accepted width also reaches the derived volume: 1 m of 30 mm pipe holds about 7.07e-4
    // m³.
    EXPECT_NEAR(reg.FRohrVolumen_SI, 1.0 * 0.03 * 0.03 * 3.14159265358979 / 4, 1e-12);
}

// 120 l/min divided by 60000 is 0.002 m³/s. A decimal comma does not parse, so "1,5" throws and
// the drive keeps its earlier maximum.
TEST_F(FluidDataTest, APumpsMaximumFlowIsTakenInLitresPerMinute) {
    auto* pump = Line<TElPumpe>("P", {0, 0, 0}, {1000000, 0, 0});
    auto* drive = PumpDrive(pump, 0.001, "A0.0");
    TFluidDaten row = TFluidDaten::Of(pump);
    row.Texts[fcMaxFlow] = "120";
    SendToElement(row);
    EXPECT_DOUBLE_EQ(drive->GetMaxSpeed_SI_s(), 0.002);
    row.Texts[fcMaxFlow] = "1,5";
    EXPECT_THROW(SendToElement(row), EMakroException);
    EXPECT_DOUBLE_EQ(drive->GetMaxSpeed_SI_s(), 0.002);
}

// ---- flow lists ------------------------------------------------------------------------------

TEST_F(FluidDataTest, FlowListsAreEmptiedAtTheStartAndTheCausesListEveryRegister) {
    Tank("A", {0, 0, 0}, {1000000, 1000000, 1000000});
    TElRohr* pipe = Pipe("Zuleitung", {500000, 500000, 100000}, {3000000, 0, 0});
    Line<TElDiode>("D", {0, 0, 0}, {1000000, 0, 0});
    // Held by reference, so that the entry added here is the one InstabilLines counts and Prepare
    // removes.
    TFlussList& list = FlussListOf(*pipe);
    list.Add({7, 0.00012345678});
    // The amount is rounded to four significant digits, then written with eight decimals:
    // 0.00012345678 becomes 0.00012350.
    EXPECT_EQ(FlussListLines(list), (std::vector<std::string>{"0   7   0.00012350"}));
    const std::vector<std::string> before = InstabilLines();
    // The pipe and the diode have a register each and the tank has none, hence two lines.
    ASSERT_EQ(before.size(), 2u);
    // The count takes five places and two blanks follow, so the nine letters of the name end at 7
    // + 9.
    EXPECT_EQ(before[0].substr(0, 7 + 9), "    1  Zuleitung") << "the longest list first";
    EXPECT_EQ(before[0].size(), 5u + 2 + 30 + 2 + 15);
    Prepare();
    EXPECT_EQ(list.Count(), 0) << "the start empties the lists";
    for (const std::string& l : InstabilLines()) EXPECT_EQ(l.substr(0, 5), "    0");
}

}  // namespace
