// Word logic, integer and floating-point arithmetic and the math functions.

#include <cmath>
#include <limits>

#include "AccuCases.h"
#include "plc/cpu/S7AccuOps.h"

using namespace cputest;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr double kInfD = std::numeric_limits<double>::infinity();
constexpr int kUnordered = CC1 | CC0 | OV | OS;

class ArithTable : public AccuTable {};
TEST_P(ArithTable, GivesResultAndResultBits) { RunRow(); }

// Word logic: CC1 = result not 0, CC0 and OV 0.
INSTANTIATE_TEST_SUITE_P(WordLogic, ArithTable, ::testing::Values(
    AccuCase{"UW___pr", 0x0F0F, H(0x1234FFF0), 0, H(0x12340F00), CC1},
    AccuCase{"OW___pr", 0x8000, H(0x00000001), 0, H(0x00008001), CC1},
    AccuCase{"XOW__pr", 0xABCD, H(0x1111ABCD), 0, H(0x11110000), 0},
    AccuCase{"UD___pr", 0x80000000, H(0xFFFFFFFF), 0, H(0x80000000), CC1},
    AccuCase{"OD___pr", 0, H(0), 0, H(0), 0},
    AccuCase{"XOD__pr", 0xFFFF0000, H(0x0000FFFF), 0, H(0xFFFFFFFF), CC1},
    // The constant forms use the cell, only its low word for the 16-bit ones.
    AccuCase{"UWK__pr", 0x0F0F, H(0x1234ABCD), static_cast<intptr_t>(0xFFFF00FF), H(0x123400CD), CC1},
    AccuCase{"OWK__pr", 0, H(0), 0x10000, H(0), 0},
    AccuCase{"XOWK_pr", 0, H(0x00000001), 0x8001, H(0x00008000), CC1},
    AccuCase{"UDK__pr", 0, H(0xFFFFFFFF), 0x00FF00FF, H(0x00FF00FF), CC1},
    AccuCase{"ODK__pr", 0, H(1), 0x70000000, H(0x70000001), CC1},
    AccuCase{"XODK_pr", 0, H(0x80000000), 0xFFFFFFFF, H(0x7FFFFFFF), CC1}));

// CC1 CC0: 1 0 positive, 0 1 negative, 0 0 zero, 1 1 division by zero. A sum or
// difference that overflows shows the sign of its wrapped value, a product or quotient its
// own sign. An overflow sets OV and OS.
INSTANTIATE_TEST_SUITE_P(Integer, ArithTable, ::testing::Values(
    AccuCase{"pI_pr", 1, H(0xABCD7FFF), 0, H(0xABCD8000), CC0 | OV | OS},
    AccuCase{"pI_pr", 1, H(0x0000FFFF), 0, H(0), 0},
    AccuCase{"mI_pr", 5, H(3), 0, H(2), CC1},
    AccuCase{"mI_pr", 3, H(5), 0, H(0xFFFE), CC0},
    AccuCase{"mI_pr", 0x8000, H(1), 0, H(0x7FFF), CC1 | OV | OS},
    // *I: the whole 32-bit product.
    AccuCase{"xI_pr", 300, H(300), 0, H(90000), CC1 | OV | OS},
    AccuCase{"xI_pr", 0xFED4, H(300), 0, H(0xFFFEA070), CC0 | OV | OS},  // -300 * 300
    AccuCase{"xI_pr", 0xFFFF, H(0xABCD0002), 0, H(0xFFFFFFFE), CC0},
    AccuCase{"xI_pr", 0xFFFF, H(0x8000), 0, H(32768), CC1 | OV | OS},
    // /I: quotient in the low word, remainder in the high word.
    AccuCase{"dI_pr", 7, H(0xFFFE), 0, H(0x0001FFFD), CC0},
    AccuCase{"dI_pr", 0xFFF9, H(2), 0, H(0xFFFFFFFD), CC0},
    AccuCase{"dI_pr", 1, H(2), 0, H(0x00010000), 0},
    AccuCase{"dI_pr", 0x8000, H(0xFFFF), 0, H(0x00008000), CC1 | OV | OS},
    AccuCase{"dI_pr", 7, H(0x12340000), 0, H(0), kUnordered},
    AccuCase{"pD_pr", 0x7FFFFFFF, H(1), 0, H(0x80000000), CC0 | OV | OS},
    AccuCase{"mD_pr", 0, H(1), 0, H(0xFFFFFFFF), CC0},
    AccuCase{"mD_pr", 0x80000000, H(1), 0, H(0x7FFFFFFF), CC1 | OV | OS},
    AccuCase{"xD_pr", 65536, H(65536), 0, H(0), CC1 | OV | OS},
    AccuCase{"xD_pr", 65536, H(0xFFFF0000), 0, H(0), CC0 | OV | OS},
    AccuCase{"xD_pr", 0xFFFFFFFF, H(0xFFFFFFFF), 0, H(1), CC1},
    AccuCase{"dD_pr", 0xFFFFFFF9, H(2), 0, H(0xFFFFFFFD), CC0},
    AccuCase{"dD_pr", 0x80000000, H(0xFFFFFFFF), 0, H(0x80000000), CC1 | OV | OS},
    AccuCase{"dD_pr", 7, H(0), 0, H(0), kUnordered},
    AccuCase{"MODpr", 0xFFFFFFF9, H(2), 0, H(0xFFFFFFFF), CC0},
    AccuCase{"MODpr", 7, H(0xFFFFFFFE), 0, H(1), CC1},
    AccuCase{"MODpr", 0x80000000, H(0xFFFFFFFF), 0, H(0), 0},
    AccuCase{"MODpr", 7, H(0), 0, H(0), kUnordered}));

// Every REAL result goes to ACCU1; infinities, NaNs and denormalised results set OV and OS.
INSTANTIATE_TEST_SUITE_P(Real, ArithTable, ::testing::Values(
    AccuCase{"pR_pr", R(1.5f), R(2.25f), 0, R(3.75f), CC1},
    AccuCase{"mR_pr", R(1.0f), R(3.0f), 0, R(-2.0f), CC0},
    AccuCase{"mR_pr", R(2.5f), R(2.5f), 0, R(0.0f), 0},
    AccuCase{"xR_pr", R(-1.5f), R(2.0f), 0, R(-3.0f), CC0},
    AccuCase{"dR_pr", R(1.0f), R(4.0f), 0, R(0.25f), CC1},
    AccuCase{"dR_pr", R(std::numeric_limits<float>::min()), R(2.0f), 0, H(0x00400000), OV | OS},
    AccuCase{"dR_pr", R(1.0f), R(0.0f), 0, R(kInf), CC1 | OV | OS},
    AccuCase{"dR_pr", R(-1.0f), R(0.0f), 0, R(-kInf), CC0 | OV | OS},
    AccuCase{"dR_pr", R(0.0f), R(0.0f), 0, H(0xFFFFFFFF), kUnordered},
    AccuCase{"xR_pr", R(3.0e38f), R(10.0f), 0, R(kInf), CC1 | OV | OS},
    AccuCase{"pR_pr", R(-3.0e38f), R(-3.0e38f), 0, R(-kInf), CC0 | OV | OS},
    AccuCase{"pLR_pr", LR(0.1), LR(0.2), 0, LR(0.1 + 0.2), CC1},
    AccuCase{"mLR_pr", LR(1.0), LR(3.0), 0, LR(-2.0), CC0},
    AccuCase{"dLR_pr", LR(1.0), LR(0.0), 0, LR(kInfD), CC1 | OV | OS},
    AccuCase{"dLR_pr", LR(-2.0), LR(0.0), 0, LR(-kInfD), CC0 | OV | OS},
    AccuCase{"dLR_pr", LR(0.0), LR(0.0), 0, ~uint64_t{0}, kUnordered},
    AccuCase{"xLR_pr", LR(1e308), LR(10.0), 0, LR(kInfD), CC1 | OV | OS}));

INSTANTIATE_TEST_SUITE_P(Functions, ArithTable, ::testing::Values(
    AccuCase{"SQRTpr", 0, R(2.25f), 0, R(1.5f), CC1},
    AccuCase{"SQR_pr", 0, R(-3.0f), 0, R(9.0f), CC1},
    AccuCase{"SQR_pr", 0, R(1e30f), 0, R(kInf), CC1 | OV | OS},
    AccuCase{"LOG_pr", 0, R(1000.0f), 0, R(3.0f), CC1},
    AccuCase{"LOG_pr", 0, R(0.01f), 0, R(-2.0f), CC0},
    AccuCase{"LN__pr", 0, R(1.0f), 0, R(0.0f), 0},
    AccuCase{"LN__pr", 0, R(0.0f), 0, R(-kInf), CC0 | OV | OS},
    AccuCase{"EXP_pr", 0, R(0.0f), 0, R(1.0f), CC1},
    AccuCase{"EXP_pr", 0, R(1000.0f), 0, R(kInf), CC1 | OV | OS},
    AccuCase{"ATANpr", 0, R(0.0f), 0, R(0.0f), 0},
    // SIN and COS turn the all-ones NaN into the positive one.
    AccuCase{"SIN_pr", 0, H(0xFFFFFFFF), 0, H(0x7FFFFFFF), kUnordered},
    AccuCase{"LCOS_pr", 0, ~uint64_t{0}, 0, 0x7FFFFFFFFFFFFFFFull, kUnordered},
    AccuCase{"LSQRTpr", 0, LR(2.25), 0, LR(1.5), CC1},
    AccuCase{"LLOG_pr", 0, LR(100.0), 0, LR(2.0), CC1}));

// Results that are no number: ACCU1 holds a NaN, the status bits read unordered, and the
// CPU goes on.
struct NanCase {
    const char* proc;
    uint64_t accu2, accu1;
    bool lreal;
};

class NanResult : public ProcExecTest, public ::testing::WithParamInterface<NanCase> {};

TEST_P(NanResult, IsUnorderedAndNoRuntimeError) {
    const NanCase& c = GetParam();
    const TProcEntry* e = FindProcByName(c.proc);
    ASSERT_NE(e, nullptr) << c.proc;
    Cpu.Accu2 = c.accu2;
    Cpu.Accu1 = c.accu1;
    SetResultBits(0);
    Exec(e->Proc);
    EXPECT_TRUE(c.lreal ? std::isnan(std::bit_cast<double>(Cpu.Accu1)) : std::isnan(std::bit_cast<float>(LoDWord(Cpu.Accu1))))
        << c.proc << std::hex << " 0x" << Cpu.Accu1;
    EXPECT_EQ(ResultBits(), kUnordered) << c.proc;
    Cpu.Accu2 = c.accu2;
    Cpu.Accu1 = c.accu1;
    EXPECT_EQ(RunError(e->Proc), 0) << c.proc;
    EXPECT_FALSE(CpuStopped());
}

INSTANTIATE_TEST_SUITE_P(Operations, NanResult, ::testing::Values(
    NanCase{"mR_pr", R(kInf), R(kInf), false},
    NanCase{"xR_pr", R(0.0f), R(kInf), false},
    NanCase{"pR_pr", R(1.0f), H(0x7FA00000), false},  // a signaling NaN operand
    NanCase{"pR_pr", R(1.0f), H(0xFFFFFFFF), false},
    NanCase{"dLR_pr", LR(kInfD), LR(-kInfD), true},
    NanCase{"SQRTpr", 0, R(-1.0f), false},
    NanCase{"LLOG_pr", 0, LR(-1.0), true},
    NanCase{"ASINpr", 0, R(2.0f), false},
    NanCase{"ACOSpr", 0, R(-1.5f), false},
    NanCase{"SIN_pr", 0, R(kInf), false},
    NanCase{"LASINpr", 0, LR(2.0), true}));

// OS keeps an overflow until SPS or a block call or end: a later operation that does not
// overflow clears OV only.
TEST_F(ProcExecTest, OverflowIsStoredInOs) {
    SetResultBits(0);
    Cpu.Accu2 = 1;
    Cpu.Accu1 = H(0xABCD7FFF);
    Exec("pI_pr");
    EXPECT_EQ(ResultBits(), CC0 | OV | OS);
    for (const char* p : {"pI_pr", "pR_pr", "gI_pr", "SLW2pr", "UW___pr"}) {
        Cpu.Accu2 = R(1.0f);
        Cpu.Accu1 = R(1.0f);
        Exec(p);
        EXPECT_EQ(Cpu.OV, 0) << p;
        EXPECT_EQ(Cpu.OS, 1) << p;
    }
}

TEST_F(ProcExecTest, TanAndCosAreOfTheAngle) {
    Cpu.Accu1 = R(0.5f);
    Exec("TAN_pr");
    EXPECT_FLOAT_EQ(std::bit_cast<float>(LoDWord(Cpu.Accu1)), std::tan(0.5f));
    Cpu.Accu1 = LR(1.0);
    Exec("LCOS_pr");
    EXPECT_DOUBLE_EQ(std::bit_cast<double>(Cpu.Accu1), std::cos(1.0));
}

// A fault is reported once: after a reset the CPU runs the program again instead of taking
// the faulted run for one that never ended.
TEST_F(ProcExecTest, RunsAgainAfterAFaultAndAReset) {
    Cpu.Accu1 = 0x80000000;
    ASSERT_EQ(RunError(Proc("ABS_DINT_pr")), 808);
    EXPECT_NE(LastRuntimeError.Text.find("Integer overflow"), std::string::npos) << LastRuntimeError.Text;
    ResetCpu();
    Block ob(OB_Opt, 1, 64);
    ob.Net(1).P("U___pr").Bit(&Cpu.ConstTrue, 0).P("gl__pr").Bit(image.A(0), 0).P("PE_pr");
    ob.Store();
    EXPECT_TRUE(RunOb1());
    EXPECT_EQ(*image.A(0), 1);
    EXPECT_FALSE(CpuStopped());
}

// A division by zero stops nothing: the program runs on to its end, the status bits
// telling of it.
TEST_F(ProcExecTest, DivisionByZeroGoesOnWithTheStatusBits) {
    for (const char* p : {"dI_pr", "dD_pr", "MODpr"}) {
        SetResultBits(0);
        Cpu.Accu2 = 5;
        Cpu.Accu1 = 0;
        EXPECT_EQ(RunError(Proc(p)), 0) << p;
        EXPECT_FALSE(CpuStopped());
        EXPECT_EQ(Cpu.CC1 & Cpu.CC0 & Cpu.OV, 1) << p;
    }
}

}  // namespace
