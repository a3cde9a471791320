// STL programs whose results and status bits must be those of an S7 CPU: arithmetic
// overflow with the stored overflow OS, division by zero, NaN comparisons, rounding,
// shifts, the status word itself and counter constants. Each program is compiled from its
// lines and run as OB 1.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "CompileFixture.h"
#include "plc/cpu/PlcArea.h"

namespace {

using namespace cputest;

// Status word bits (STA and OR are not compared).
constexpr uint16_t FC = 0x001, RLO = 0x002, OS = 0x010, OV = 0x020, CC0 = 0x040, CC1 = 0x080;
// The mask covers bits 0, 1 and 4 to 8. Bit 8 has no constant above and no row expects it, so
// every row also demands that it ends as 0.
constexpr uint16_t kCompared = 0x1F3;
// Both condition code bits set together mark a result without order. The rows use this for
// division by zero as well as for NaN.
constexpr uint16_t kUnordered = CC1 | CC0 | OV | OS;

using Lines = std::vector<std::pair<TCom, std::string>>;

// Rows are filled by position, so the order of the fields matters. `nan` stands last with a
// default, so rows with an exact ACCU1 leave it out.
struct StlCase {
    const char* name;
    Lines program;
    uint32_t accu1;   // ACCU1 at the end of the program (any NaN when `nan`)
    uint16_t status;  // the status word there
    TCom jump;        // a jump on that status
    bool jumps;
    bool nan = false;
};

// GoogleTest picks this operator up to show a failing row by its name instead of its raw bytes.
std::ostream& operator<<(std::ostream& os, const StlCase& c) { return os << c.name; }

// REAL results are compared as bit patterns, not as numbers: Bits(-2.0f) is 0xC0000000.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

class StlStatusTable : public CompileFixture, public ::testing::WithParamInterface<StlCase> {
protected:
    // The image holds the bytes of an operand in falling order, so the low byte of MD n is MB n+3
    // at the lowest address. For MD 120 the copy starts at M(123) and gives the value in host
    // order. The HostWord reads below address MW 100 through M(101) for the same reason.
    uint32_t FlagDWord(uint32_t n) {
        uint32_t v = 0;
        std::memcpy(&v, image.M(n + 3), 4);
        return v;
    }
};

// After the program: ACCU1 into MD 120, the status word into MW 100; the jump sets MW 102
// to 1 when taken; the status word after the jump into MW 106.
TEST_P(StlStatusTable, GivesTheS7ResultAndStatus) {
    const StlCase& c = GetParam();
    Lines lines = c.program;
    // ACCU1 is saved first because L STW overwrites it. The loads and transfers must leave the
    // status bits alone, or the jump would test something other than the row's result. Not taken,
    // the jump falls into L 0 and SPA skips to J2, so MW 102 gets 0; taken, it lands on L 1 and
    // runs on into the same transfer.
    const Lines tail = {{t__tok, "MD 120"}, {l__tok, "STW"},    {t__tok, "MW 100"},   {c.jump, "J1"},
                        {l__tok, "0"},      {spa__tok, "J2"},   {l__tok, "J1: 1"},    {t__tok, "J2: MW 102"},
                        {l__tok, "STW"},    {t__tok, "MW 106"}};
    lines.insert(lines.end(), tail.begin(), tail.end());
    // A failed compile or run ends the test here, before the checks read flags that the program
    // did not write.
    ASSERT_EQ(CompileOb1(lines), 0);
    ASSERT_TRUE(RunOb1BothWays()) << LastRuntimeError.Text;

    const uint32_t accu1 = FlagDWord(120);
    // NaN has many bit patterns, so only its class is checked and the row's accu1 is ignored.
    if (c.nan) EXPECT_TRUE(std::isnan(std::bit_cast<float>(accu1))) << std::hex << accu1;
    else EXPECT_EQ(accu1, c.accu1) << std::hex << accu1;
    const uint16_t status = HostWord(image.M(101));
    EXPECT_EQ(status & kCompared, c.status) << std::hex << "status word 0x" << status;
    EXPECT_EQ(HostWord(image.M(103)), c.jumps ? 1 : 0) << ComToStr(c.jump);
    // Jumps leave the status as it was; SPS alone clears OS.
    const uint16_t after = HostWord(image.M(107));
    // The expectation starts from the status measured before the jump, not from the row, so a
    // wrong result status is not reported twice. With SPS, 0x70 (CC0, OV, OS) must become 0x60.
    EXPECT_EQ(after & kCompared, (status & kCompared) & ~(c.jump == SPS__tok ? OS : 0)) << std::hex << after;
}

// A wrapped sum or difference shows the sign of the wrapped value: 32767 + 1 reads as -32768 and
// sets CC0. Products and quotients show their true sign: -32768 / -1 is +32768, so CC1 is set
// although the low word 0x8000 reads as negative. In the second row 1 + 2 clears OV but not OS, so
// SPO, which tests OV, does not jump.
INSTANTIATE_TEST_SUITE_P(
    Arithmetic, StlStatusTable,
    ::testing::Values(
        StlCase{"IntSumOverflowsIntoOs", {{l__tok, "32767"}, {l__tok, "1"}, {pI_tok, ""}},
                0x00008000, CC0 | OV | OS, SPS__tok, true},
        StlCase{"OsOutlivesALaterGoodSum",
                {{l__tok, "32767"}, {l__tok, "1"}, {pI_tok, ""}, {l__tok, "1"}, {l__tok, "2"}, {pI_tok, ""}},
                3, CC1 | OS, SPO__tok, false},
        StlCase{"IntDifferenceWrapsPositive", {{l__tok, "-32768"}, {l__tok, "1"}, {mI_tok, ""}},
                0x00007FFF, CC1 | OV | OS, SPP__tok, true},
        StlCase{"DintSumOverflows", {{l__tok, "L#2147483647"}, {l__tok, "L#1"}, {pD_tok, ""}},
                0x80000000, CC0 | OV | OS, SPM__tok, true},
        StlCase{"IntProductKeepsAll32Bits", {{l__tok, "300"}, {l__tok, "300"}, {xI_tok, ""}},
                90000, CC1 | OV | OS, SPO__tok, true},
        StlCase{"NegativeIntProductOutOfRange", {{l__tok, "-300"}, {l__tok, "300"}, {xI_tok, ""}},
                static_cast<uint32_t>(-90000), CC0 | OV | OS, SPM__tok, true},
        StlCase{"IntProductInRange", {{l__tok, "-3"}, {l__tok, "4"}, {xI_tok, ""}},
                static_cast<uint32_t>(-12), CC0, SPMZ_tok, true},
        StlCase{"IntDivisionByZero", {{l__tok, "5"}, {l__tok, "0"}, {dI_tok, ""}},
                0, kUnordered, SPU__tok, true},
        StlCase{"DintDivisionByZero", {{l__tok, "L#5"}, {l__tok, "L#0"}, {dD_tok, ""}},
                0, kUnordered, SPO__tok, true},
        StlCase{"ModByZero", {{l__tok, "L#7"}, {l__tok, "L#0"}, {modtok, ""}},
                0, kUnordered, SPS__tok, true},
        StlCase{"IntQuotientOverflows", {{l__tok, "-32768"}, {l__tok, "-1"}, {dI_tok, ""}},
                0x00008000, CC1 | OV | OS, SPP__tok, true},
        StlCase{"DintQuotientOverflows", {{l__tok, "DW#16#80000000"}, {l__tok, "L#-1"}, {dD_tok, ""}},
                0x80000000, CC1 | OV | OS, SPP__tok, true}));

// Half of the smallest normal REAL is the denormalised 0x00400000; its CC bits read as zero, so
// SPZ jumps although ACCU1 is not 0. The NaN rows make their NaN by 0.0 / 0.0, and the next load
// pushes it into ACCU2, which leaves 1.0 in ACCU1 after the compare. Rounding 3.0e+9 keeps the low
// 32 bits: 3000000000 - 4294967296 = -1294967296.
INSTANTIATE_TEST_SUITE_P(
    Real, StlStatusTable,
    ::testing::Values(
        StlCase{"RealSumOverflows", {{l__tok, "3.0e+38"}, {l__tok, "3.0e+38"}, {pR_tok, ""}},
                Bits(INFINITY), CC1 | OV | OS, SPS__tok, true},
        StlCase{"NegativeRealDifference", {{l__tok, "1.0"}, {l__tok, "3.0"}, {mR_tok, ""}},
                Bits(-2.0f), CC0, SPM__tok, true},
        StlCase{"ZeroRealDifference", {{l__tok, "2.5"}, {l__tok, "2.5"}, {mR_tok, ""}},
                0, 0, SPZ__tok, true},
        StlCase{"RealUnderflow", {{l__tok, "1.1754944e-38"}, {l__tok, "2.0"}, {dR_tok, ""}},
                0x00400000, OV | OS, SPZ__tok, true},
        StlCase{"RealDivisionByZero", {{l__tok, "1.0"}, {l__tok, "0.0"}, {dR_tok, ""}},
                Bits(INFINITY), CC1 | OV | OS, SPP__tok, true},
        StlCase{"SquareRootOfANegative", {{l__tok, "-1.0"}, {SQRTtok, ""}},
                0, kUnordered, SPU__tok, true, true},
        StlCase{"LogarithmOfZero", {{l__tok, "0.0"}, {LN__tok, ""}},
                Bits(-INFINITY), CC0 | OV | OS, SPM__tok, true},
        StlCase{"NanEqualsNothing",
                {{l__tok, "0.0"}, {l__tok, "0.0"}, {dR_tok, ""}, {l__tok, "1.0"}, {glRtok, ""}},
                Bits(1.0f), kUnordered | FC, SPU__tok, true},
        StlCase{"NanIsNotEvenUnequal",
                {{l__tok, "0.0"}, {l__tok, "0.0"}, {dR_tok, ""}, {l__tok, "1.0"}, {ugRtok, ""}},
                Bits(1.0f), kUnordered | FC, SPN__tok, false},
        StlCase{"RealLessJumpsOnMinus", {{l__tok, "1.0"}, {l__tok, "2.0"}, {kR_tok, ""}},
                Bits(2.0f), CC0 | RLO | FC, SPM__tok, true},
        StlCase{"RoundUpTakesTheSmallestFraction", {{l__tok, "2.0000002"}, {RNDp_tok, ""}},
                3, 0, SPO__tok, false},
        StlCase{"RoundDownTakesTheSmallestFraction", {{l__tok, "-2.0000002"}, {RNDm_tok, ""}},
                static_cast<uint32_t>(-3), 0, SPO__tok, false},
        StlCase{"RoundOutsideDint", {{l__tok, "3.0e+9"}, {RND__tok, ""}},
                static_cast<uint32_t>(-1294967296), OV | OS, SPO__tok, true}));

// The jumps follow the bit shifted out, not the result: W#16#0002 shifted right gives 1, yet SPZ
// jumps because a 0 went out. RLDA moves bit 31 into CC1 and the old CC1, here 0, into bit 0, so
// DW#16#80000000 becomes 0.
INSTANTIATE_TEST_SUITE_P(
    ShiftsAndStatusWord, StlStatusTable,
    ::testing::Values(
        // CC1 = the last bit shifted out, CC0 and OV 0.
        StlCase{"ShiftLeftWord", {{l__tok, "W#16#C001"}, {SLW_tok, "1"}},
                0x8002, CC1, SPP__tok, true},
        StlCase{"ShiftRightWord", {{l__tok, "W#16#0002"}, {SRW_tok, "1"}},
                1, 0, SPZ__tok, true},
        StlCase{"ShiftClearsOverflowNotOs",
                {{l__tok, "32767"}, {l__tok, "1"}, {pI_tok, ""}, {l__tok, "W#16#4000"}, {SLW_tok, "1"}},
                0x8000, OS, SPO__tok, false},
        StlCase{"RotateLeft", {{l__tok, "DW#16#80000001"}, {RLD_tok, "1"}},
                3, CC1, SPP__tok, true},
        StlCase{"RotateLeftThroughCc1", {{l__tok, "DW#16#80000000"}, {RLDAtok, ""}},
                0, CC1, SPN__tok, true},
        StlCase{"StatusWordAfterACompare", {{l__tok, "5"}, {l__tok, "3"}, {gI_tok, ""}},
                3, CC1 | RLO | FC, SPP__tok, true},
        StlCase{"StatusWordWritten", {{l__tok, "W#16#0090"}, {t__tok, "STW"}},
                0x0090, CC1 | OS, SPS__tok, true},
        // The counter takes the BCD preset of the constant.
        StlCase{"CounterConstantPresetsTheCounter",
                {{SETtok, ""}, {l__tok, "C#999"}, {s__tok, "Z 5"}, {lc_tok, "Z 5"}},
                0x0999, RLO, spa__tok, true},
        StlCase{"CounterConstantLoadsItsBcd", {{l__tok, "C#5"}},
                0x0005, 0, spa__tok, true}));

// Holds the programs that do not fit a table row because they need further blocks or a second run.
class StlStatusTest : public CompileFixture {};

// A block call and a block end clear OS; OV stays.
TEST_F(StlStatusTest, BlockCallAndBlockEndClearOs) {
    // FC 2 reads the status word as its first statement, so MW 110 shows the bits as the call left
    // them.
    ASSERT_EQ(CompileBlock(FC_Opt, 2, {{l__tok, "STW"}, {t__tok, "MW 110"}}), 0);
    // FC 3 overflows by itself, so OS is set again when BE is reached. Without that sum, the call
    // alone would explain a cleared OS in MW 112.
    ASSERT_EQ(CompileBlock(FC_Opt, 3, {{l__tok, "32767"}, {l__tok, "1"}, {pI_tok, ""}, {BE_tok, ""}}), 0);
    ASSERT_EQ(CompileOb1({{l__tok, "32767"},
                          {l__tok, "1"},
                          {pI_tok, ""},
                          {caltok, "FC 2"},
                          {caltok, "FC 3"},
                          {l__tok, "STW"},
                          {t__tok, "MW 112"}}),
              0);
    ASSERT_TRUE(RunOb1()) << LastRuntimeError.Text;
    EXPECT_EQ(HostWord(image.M(111)) & (OV | OS), OV) << "in the called block";
    EXPECT_EQ(HostWord(image.M(113)) & (OV | OS), OV) << "after the block end";
}

// SPS is a jump of its own now, no longer a NOP with a warning.
TEST_F(StlStatusTest, SpsCompilesToItsJump) {
    ASSERT_EQ(CompileOb1({{SPS__tok, "M1"}, {l__tok, "1"}, {t__tok, "MW 0"}, {NOP_tok, "M1: 0"}}), 0);
    // Compiling SPS must not bring up any message box.
    EXPECT_TRUE(boxes.Shown.empty());
    // The first cell of the compiled statement holds its procedure, which must be the one listed
    // as SPS__pr.
    EXPECT_EQ(FirstStatement()[0].proc, FindProcByName("SPS__pr")->Proc);
    // OS is set from outside, so the start of OB 1 must not clear it before SPS tests it.
    Cpu.OS = 1;
    ASSERT_TRUE(RunOb1());
    EXPECT_EQ(HostWord(image.M(1)), 0);  // jumped over the transfer
    // OS is deliberately not set again: the first run's SPS has cleared it, so this run falls
    // through to the transfer.
    ASSERT_TRUE(RunOb1());
    EXPECT_EQ(HostWord(image.M(1)), 1);  // OS was cleared
}

}  // namespace
