// Word logic, integer and floating-point arithmetic and the math functions.

#include <cmath>
#include <limits>

#include "AccuCases.h"
#include "plc/cpu/S7AccuOps.h"

using namespace cputest;

namespace {

constexpr uint16_t Z = 0x0040, S = 0x0080, OV = 0x0800, C = 0x0001;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr double kInfD = std::numeric_limits<double>::infinity();

class ArithTable : public AccuTable {};
TEST_P(ArithTable, GivesResultAndConditionWord) { RunRow(); }

INSTANTIATE_TEST_SUITE_P(WordLogic, ArithTable, ::testing::Values(
    AccuCase{"UW___pr", 0x0F0F, H(0x1234FFF0), 0, H(0x12340F00), 0},
    AccuCase{"OW___pr", 0x8000, H(0x00000001), 0, H(0x00008001), S},
    AccuCase{"XOW__pr", 0xABCD, H(0x1111ABCD), 0, H(0x11110000), Z},
    AccuCase{"UD___pr", 0x80000000, H(0xFFFFFFFF), 0, H(0x80000000), S},
    AccuCase{"OD___pr", 0, H(0), 0, H(0), Z},
    AccuCase{"XOD__pr", 0xFFFF0000, H(0x0000FFFF), 0, H(0xFFFFFFFF), S},
    // The constant forms use the cell, only its low word for the 16-bit ones.
    AccuCase{"UWK__pr", 0x0F0F, H(0x1234ABCD), static_cast<intptr_t>(0xFFFF00FF), H(0x123400CD), 0},
    AccuCase{"OWK__pr", 0, H(0), 0x10000, H(0), Z},
    AccuCase{"XOWK_pr", 0, H(0x00000001), 0x8001, H(0x00008000), S},
    AccuCase{"UDK__pr", 0, H(0xFFFFFFFF), 0x00FF00FF, H(0x00FF00FF), 0},
    AccuCase{"ODK__pr", 0, H(1), 0x70000000, H(0x70000001), 0},
    AccuCase{"XODK_pr", 0, H(0x80000000), 0xFFFFFFFF, H(0x7FFFFFFF), 0}));

INSTANTIATE_TEST_SUITE_P(Integer, ArithTable, ::testing::Values(
    AccuCase{"pI_pr", 1, H(0xABCD7FFF), 0, H(0xABCD8000), S | OV},
    AccuCase{"pI_pr", 1, H(0x0000FFFF), 0, H(0), Z | C},
    AccuCase{"mI_pr", 5, H(3), 0, H(2), 0},
    AccuCase{"mI_pr", 3, H(5), 0, H(0xFFFE), S | C},
    AccuCase{"mI_pr", 0x8000, H(1), 0, H(0x7FFF), OV},
    AccuCase{"xI_pr", 300, H(300), 0, H(24464), OV | C},
    AccuCase{"xI_pr", 0xFFFF, H(2), 0, H(0xFFFE), S},
    // /I: quotient in the low word, remainder in the high word.
    AccuCase{"dI_pr", 7, H(0xFFFE), 0, H(0x0001FFFD), S},
    AccuCase{"dI_pr", 0xFFF9, H(2), 0, H(0xFFFFFFFD), S},
    AccuCase{"dI_pr", 0x8000, H(0xFFFF), 0, H(0x00008000), S},
    AccuCase{"dI_pr", 7, H(0x12340000), 0, H(0), kCcKept},
    AccuCase{"pD_pr", 0x7FFFFFFF, H(1), 0, H(0x80000000), S | OV},
    AccuCase{"mD_pr", 0, H(1), 0, H(0xFFFFFFFF), S | C},
    AccuCase{"xD_pr", 65536, H(65536), 0, H(0), Z | OV | C},
    AccuCase{"xD_pr", 0xFFFFFFFF, H(0xFFFFFFFF), 0, H(1), 0},
    AccuCase{"dD_pr", 0xFFFFFFF9, H(2), 0, H(0xFFFFFFFD), S},
    AccuCase{"dD_pr", 7, H(0), 0, H(0), kCcKept},
    AccuCase{"MODpr", 0xFFFFFFF9, H(2), 0, H(0xFFFFFFFF), S},
    AccuCase{"MODpr", 7, H(0xFFFFFFFE), 0, H(1), 0}));

INSTANTIATE_TEST_SUITE_P(Real, ArithTable, ::testing::Values(
    // The stored condition word reads 0 whatever the result.
    AccuCase{"pR_pr", R(1.5f), R(2.25f), 0, R(3.75f), 0},
    AccuCase{"mR_pr", R(1.0f), R(3.0f), 0, R(-2.0f), 0},
    AccuCase{"xR_pr", R(-1.5f), R(2.0f), 0, R(-3.0f), 0},
    AccuCase{"dR_pr", R(1.0f), R(4.0f), 0, R(0.25f), 0},
    AccuCase{"dR_pr", R(1.0f), R(0.0f), 0, R(kInf), kCcKept},
    AccuCase{"dR_pr", R(-1.0f), R(0.0f), 0, R(-kInf), kCcKept},
    AccuCase{"dR_pr", R(0.0f), R(0.0f), 0, H(0xFFFFFFFF), kCcKept},
    // *R overflow: ACCU1 keeps its value, the overflow bit is added.
    AccuCase{"xR_pr", R(3.0e38f), R(10.0f), 0, R(10.0f), kCcBefore | OV},
    AccuCase{"pLR_pr", LR(0.1), LR(0.2), 0, LR(0.1 + 0.2), 0},
    AccuCase{"dLR_pr", LR(1.0), LR(0.0), 0, LR(kInfD), kCcKept},
    AccuCase{"dLR_pr", LR(-2.0), LR(0.0), 0, LR(-kInfD), kCcKept},
    AccuCase{"dLR_pr", LR(0.0), LR(0.0), 0, ~uint64_t{0}, kCcKept},
    AccuCase{"xLR_pr", LR(1e308), LR(10.0), 0, LR(10.0), kCcBefore | OV}));

INSTANTIATE_TEST_SUITE_P(Functions, ArithTable, ::testing::Values(
    AccuCase{"SQRTpr", 0, R(2.25f), 0, R(1.5f), 0},
    AccuCase{"SQR_pr", 0, R(-3.0f), 0, R(9.0f), 0},
    AccuCase{"LOG_pr", 0, R(1000.0f), 0, R(3.0f), 0},
    AccuCase{"LN__pr", 0, R(1.0f), 0, R(0.0f), 0},
    AccuCase{"EXP_pr", 0, R(0.0f), 0, R(1.0f), kCcKept},
    AccuCase{"ATANpr", 0, R(0.0f), 0, R(0.0f), kCcKept},
    // An invalid operand is swallowed: ACCU1 keeps it.
    AccuCase{"ASINpr", 0, R(2.0f), 0, R(2.0f), kCcKept},
    AccuCase{"ACOSpr", 0, R(-1.5f), 0, R(-1.5f), kCcKept},
    AccuCase{"SIN_pr", 0, R(kInf), 0, R(kInf), kCcKept},
    // SIN and COS turn the all-ones NaN into the positive one and do not trap.
    AccuCase{"SIN_pr", 0, H(0xFFFFFFFF), 0, H(0x7FFFFFFF), kCcKept},
    AccuCase{"LCOS_pr", 0, ~uint64_t{0}, 0, 0x7FFFFFFFFFFFFFFFull, kCcKept},
    AccuCase{"LSQRTpr", 0, LR(2.25), 0, LR(1.5), 0},
    AccuCase{"LLOG_pr", 0, LR(100.0), 0, LR(2.0), 0},
    AccuCase{"LASINpr", 0, LR(2.0), 0, LR(2.0), kCcKept}));

TEST_F(ProcExecTest, IntegerOverflowShowsInTheConditionWordOnly) {
    // The stored-overflow byte OS and the OV byte belong to the BCD conversions and SPS.
    Cpu.OS = Cpu.OV = 0;
    Cpu.Accu2 = 1;
    Cpu.Accu1 = H(0xABCD7FFF);
    Exec("pI_pr");
    EXPECT_EQ(Cpu.Accu1, H(0xABCD8000));
    EXPECT_EQ(Cpu.ConditionWord, S | OV);
    EXPECT_EQ(Cpu.OS, 0);
    EXPECT_EQ(Cpu.OV, 0);
}

TEST_F(ProcExecTest, TanAndCosAreOfTheAngle) {
    Cpu.Accu1 = R(0.5f);
    Exec("TAN_pr");
    EXPECT_FLOAT_EQ(std::bit_cast<float>(LoDWord(Cpu.Accu1)), std::tan(0.5f));
    Cpu.Accu1 = LR(1.0);
    Exec("LCOS_pr");
    EXPECT_DOUBLE_EQ(std::bit_cast<double>(Cpu.Accu1), std::cos(1.0));
}

// Faults that the procedures do not handle end the run with runtime error 808 and the
// fault's own text; the CPU stops.
struct FaultCase {
    const char* proc;
    uint64_t accu2, accu1;
    const char* text;
};

class ArithFault : public ProcExecTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ArithFault, IsRuntimeError808) {
    const FaultCase& c = GetParam();
    Cpu.Accu2 = c.accu2;
    Cpu.Accu1 = c.accu1;
    EXPECT_THROW(Exec(c.proc), EHostFault) << c.proc;
    EXPECT_EQ(Cpu.Accu1, c.accu1);
    Cpu.Accu2 = c.accu2;
    Cpu.Accu1 = c.accu1;
    EXPECT_EQ(RunError(Proc(c.proc)), 808) << c.proc;
    EXPECT_NE(LastRuntimeError.Text.find(c.text), std::string::npos) << LastRuntimeError.Text;
    EXPECT_TRUE(CpuStopped());
}

// A fault is reported once: after a reset the CPU runs the program again instead of taking
// the faulted run for one that never ended.
TEST_F(ProcExecTest, RunsAgainAfterAFaultAndAReset) {
    Cpu.Accu2 = 7;
    Cpu.Accu1 = 0;
    ASSERT_EQ(RunError(Proc("MODpr")), 808);
    ResetCpu();
    Block ob(OB_Opt, 1, 64);
    ob.Net(1).P("U___pr").Bit(&Cpu.ConstTrue, 0).P("gl__pr").Bit(image.A(0), 0).P("PE_pr");
    ob.Store();
    EXPECT_TRUE(RunOb1());
    EXPECT_EQ(*image.A(0), 1);
    EXPECT_FALSE(CpuStopped());
}

INSTANTIATE_TEST_SUITE_P(Faults, ArithFault, ::testing::Values(
    FaultCase{"MODpr", 7, 0, "Division by zero"},
    FaultCase{"MODpr", 0x80000000, 0xFFFFFFFF, "Integer overflow"},
    FaultCase{"dD_pr", 0x80000000, 0xFFFFFFFF, "Integer overflow"},
    FaultCase{"pR_pr", R(3.0e38f), R(3.0e38f), "Floating point overflow"},
    FaultCase{"mR_pr", R(kInf), R(kInf), "Invalid floating point operation"},
    FaultCase{"xR_pr", R(0.0f), R(kInf), "Invalid floating point operation"},
    FaultCase{"dR_pr", R(3.0e38f), R(1e-30f), "Floating point overflow"},
    FaultCase{"pLR_pr", LR(1.7e308), LR(1.7e308), "Floating point overflow"},
    FaultCase{"SQRTpr", 0, R(-1.0f), "Invalid floating point operation"},
    FaultCase{"LN__pr", 0, R(0.0f), "Floating point division by zero"},
    FaultCase{"LLOG_pr", 0, LR(-1.0), "Invalid floating point operation"},
    FaultCase{"SQR_pr", 0, R(1e30f), "Floating point overflow"},
    FaultCase{"EXP_pr", 0, R(1000.0f), "Floating point overflow"},
    // A signaling NaN operand is an invalid operation, a quiet one is not.
    FaultCase{"pR_pr", R(1.0f), H(0x7FA00000), "Invalid floating point operation"}));

TEST_F(ProcExecTest, QuietNanPassesTheRealArithmetic) {
    Cpu.Accu2 = R(1.0f);
    Cpu.Accu1 = H(0xFFFFFFFF);
    Exec("pR_pr");
    EXPECT_TRUE(std::isnan(std::bit_cast<float>(LoDWord(Cpu.Accu1))));
}

TEST_F(ProcExecTest, DivisionByZeroIsNoErrorForIAndD) {
    for (const char* p : {"dI_pr", "dD_pr"}) {
        Cpu.Accu2 = 5;
        Cpu.Accu1 = 0;
        EXPECT_EQ(RunError(Proc(p)), 0) << p;
        EXPECT_FALSE(CpuStopped());
    }
}

}  // namespace
