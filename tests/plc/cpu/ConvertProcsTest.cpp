// Conversions, rounding, complements and absolute values.

#include <cmath>
#include <limits>

#include "AccuCases.h"
#include "plc/cpu/S7AccuOps.h"

using namespace cputest;

namespace {

// Runs the number conversions by procedure name and compares the accumulators and status bits with
// tables of expected values. Each AccuCase row gives the procedure, the input, the result and the
// status, and one parameterised test hands each row to RunRow. Inputs that raise a runtime error
// have their own tests after the tables, which look at the exception, the error number and the
// texts reported.
uint64_t D(int32_t v) { return H(static_cast<uint32_t>(v)); }
// The LREAL roundings write the low 32 bits only; the LREAL's high word stays.
uint64_t LowOf(double d, int32_t v) { return (LR(d) & ~0xFFFFFFFFull) | static_cast<uint32_t>(v); }

// kStBefore has OV set: the conversions that can overflow clear it when they do not.
constexpr int kOvCleared = kStBefore & ~OV;
// kStBefore brings OV along, so adding OS gives both overflow bits.
constexpr int kOverflow = kStBefore | OS;

// The subclass gives the three tables below a suite of their own, and its single test body serves
// them all.
class ConvertTable : public AccuTable {};
TEST_P(ConvertTable, ConvertsInPlace) { RunRow(); }

// The top digit holds the sign. 0xABCD8123 has sign digit 8 and digits 123, so the low word
// becomes -123 = 0xFF85 while 0xABCD stays. The way back writes the sign as F: -999 becomes
// 0xF999. Three digits end at 999 and seven at 9999999; one more leaves ACCU1 unchanged and sets
// OS.
INSTANTIATE_TEST_SUITE_P(Bcd, ConvertTable, ::testing::Values(
    AccuCase{"BTI__pr", 0, H(0xABCD8123), 0, H(0xABCDFF85), kStKept},  // -123
    AccuCase{"BTI__pr", 0, H(0x00007123), 0, H(0x0000007B), kStKept},  // bits 12..14 ignored
    AccuCase{"BTD__pr", 0, H(0x89999999), 0, D(-9999999), kStKept},
    AccuCase{"BTD__pr", 0, H(0x01234567), 0, D(1234567), kStKept},
    AccuCase{"ITB__pr", 0, H(0xFFFF0000), 0, H(0xFFFF0000), kOvCleared},
    AccuCase{"ITB__pr", 0, H(0x0000FC19), 0, H(0x0000F999), kOvCleared},  // -999
    AccuCase{"ITB__pr", 0, H(0x0000FFFB), 0, H(0x0000F005), kOvCleared},  // -5
    AccuCase{"ITB__pr", 0, H(1000), 0, H(1000), kOverflow},
    AccuCase{"ITB__pr", 0, H(0xFC18), 0, H(0xFC18), kOverflow},          // -1000
    AccuCase{"DTB__pr", 0, D(9999999), 0, H(0x09999999), kOvCleared},
    AccuCase{"DTB__pr", 0, D(-1), 0, H(0xF0000001), kOvCleared},
    AccuCase{"DTB__pr", 0, D(10000000), 0, D(10000000), kOverflow},
    AccuCase{"DTB__pr", 0, D(-10000000), 0, D(-10000000), kOverflow}));

// The 16-bit conversions read the low word only: 0x1234FFFF extends to -1. 16777217 is 2^24 + 1,
// which a REAL cannot hold, so it becomes 16777216, while an LREAL is exact. The integer negations
// set CC0 for a negative result, CC1 for a positive one and neither for zero. Negating 0x8000
// would give 32768, which does not fit 16 bits.
INSTANTIATE_TEST_SUITE_P(Numbers, ConvertTable, ::testing::Values(
    AccuCase{"ITD__pr", 0, H(0x1234FFFF), 0, D(-1), kStKept},
    AccuCase{"DTR__pr", 0, D(16777217), 0, R(16777216.0f), kStKept},
    AccuCase{"DTLR_pr", 0, D(-16777217), 0, LR(-16777217.0), kStKept},
    AccuCase{"iTR__pr", 0, H(0x0001FFFB), 0, R(-5.0f), kStKept},
    AccuCase{"iTLR_pr", 0, H(0x00017FFF), 0, LR(32767.0), kStKept},
    AccuCase{"INVIpr", 0, H(0x1234F0F0), 0, H(0x12340F0F), kStKept},
    AccuCase{"INVDpr", 0, H(0x0000FFFF), 0, H(0xFFFF0000), kStKept},
    // NEGI and NEGD give the result bits; the smallest value stays and overflows.
    AccuCase{"NEGIpr", 0, H(0x00010005), 0, H(0x0001FFFB), CC0},
    AccuCase{"NEGIpr", 0, H(0x0001FFFB), 0, H(0x00010005), CC1},
    AccuCase{"NEGIpr", 0, H(0x00010000), 0, H(0x00010000), 0},
    AccuCase{"NEGIpr", 0, H(0x00008000), 0, H(0x00008000), CC0 | OV | OS},
    AccuCase{"NEGDpr", 0, D(5), 0, D(-5), CC0},
    AccuCase{"NEGDpr", 0, D(-5), 0, D(5), CC1},
    AccuCase{"NEGDpr", 0, D(std::numeric_limits<int32_t>::min()), 0, D(std::numeric_limits<int32_t>::min()),
             CC0 | OV | OS},
    AccuCase{"NEGRpr", 0, R(1.5f), 0, R(-1.5f), kStKept},
    AccuCase{"NEGLRpr", 0, LR(-2.0), 0, LR(2.0), kStKept},
    AccuCase{"ABS_SINT_pr", 0, H(0x000012FB), 0, H(0x00001205), kStKept},
    AccuCase{"ABS_SINT_pr", 0, H(0x00000080), 0, H(0x00000080), kStKept},
    AccuCase{"ABS_INT_pr", 0, H(0x00008000), 0, H(0x00008000), kStKept},
    AccuCase{"ABS_DINT_pr", 0, D(-7), 0, D(7), kStKept},
    AccuCase{"ABS_REAL_pr", 0, R(-1.5f), 0, R(1.5f), kStKept},
    AccuCase{"ABS_LREAL_pr", 0, LR(-0.0), 0, LR(0.0), kStKept}));

// Overflow is decided by the rounded value, not the input: 2147483647.5 rounds to 2147483648 and
// overflows, while 2147483647.9 is truncated to 2147483647 and fits. Wrapping takes off 2^32:
// 3000000000 - 4294967296 = -1294967296. 2.0000002f is the next REAL above 2.
INSTANTIATE_TEST_SUITE_P(Rounding, ConvertTable, ::testing::Values(
    // Halves go to the even neighbour.
    AccuCase{"RND__pr", 0, R(2.5f), 0, D(2), kOvCleared},
    AccuCase{"RND__pr", 0, R(3.5f), 0, D(4), kOvCleared},
    AccuCase{"RND__pr", 0, R(-2.5f), 0, D(-2), kOvCleared},
    AccuCase{"RND__pr", 0, R(-2.6f), 0, D(-3), kOvCleared},
    // Beyond 32 bits the 64-bit integer wraps, with OV and OS.
    AccuCase{"RND__pr", 0, R(3.0e9f), 0, D(-1294967296), kOverflow},
    // RND+ rounds towards plus, RND- towards minus infinity, however small the fraction.
    AccuCase{"RNDp_pr", 0, R(2.1f), 0, D(3), kOvCleared},
    AccuCase{"RNDp_pr", 0, R(2.0000002f), 0, D(3), kOvCleared},
    AccuCase{"RNDp_pr", 0, R(2.0f), 0, D(2), kOvCleared},
    AccuCase{"RNDp_pr", 0, R(-2.9f), 0, D(-2), kOvCleared},
    AccuCase{"RNDm_pr", 0, R(2.0f), 0, D(2), kOvCleared},
    AccuCase{"RNDm_pr", 0, R(2.9f), 0, D(2), kOvCleared},
    AccuCase{"RNDm_pr", 0, R(-2.0000002f), 0, D(-3), kOvCleared},
    AccuCase{"TRUNCpr", 0, R(-2.7f), 0, D(-2), kOvCleared},
    AccuCase{"LRND__pr", 0, LR(-0.5), 0, LowOf(-0.5, 0), kOvCleared},
    AccuCase{"LRND__pr", 0, LR(2147483647.5), 0, LowOf(2147483647.5, std::numeric_limits<int32_t>::min()), kOverflow},
    AccuCase{"LRNDp_pr", 0, LR(1.01), 0, LowOf(1.01, 2), kOvCleared},
    AccuCase{"LRNDp_pr", 0, LR(1.0000000001), 0, LowOf(1.0000000001, 2), kOvCleared},
    AccuCase{"LRNDm_pr", 0, LR(-1.01), 0, LowOf(-1.01, -2), kOvCleared},
    AccuCase{"LTRUNCpr", 0, LR(-2.7), 0, LowOf(-2.7, -2), kOvCleared},
    AccuCase{"LTRUNCpr", 0, LR(2147483647.9), 0, LowOf(2147483647.9, 2147483647), kOvCleared},
    // A NaN or a value beyond the 64-bit range leaves ACCU1.
    AccuCase{"RND__pr", 0, H(0x7FC00000), 0, H(0x7FC00000), kOverflow},
    AccuCase{"TRUNCpr", 0, R(1e19f), 0, R(1e19f), kOverflow},
    AccuCase{"LRND__pr", 0, LR(-1e300), 0, LR(-1e300), kOverflow}));

TEST_F(ProcExecTest, InvalidBcdDigitIsARuntimeError) {
    const struct {
        const char* proc;
        uint64_t accu1;
        int32_t help;
    } cases[] = {{"BTI__pr", H(0x00A0), 15090}, {"BTI__pr", H(0x000B), 15090}, {"BTD__pr", H(0x0A000000), 15080}};
    for (const auto& c : cases) {
        // Each case ends in an error, so the stop is released and both host records are emptied
        // before the next one; otherwise the size check would count earlier errors.
        ReleaseStop();
        Cpu.Accu1 = c.accu1;
        host.ErrorHelp.clear();
        host.Errors.clear();
        EXPECT_THROW(Exec(c.proc), ES7CpuLmError) << c.proc;
        EXPECT_EQ(Cpu.Accu1, c.accu1);
        ASSERT_EQ(host.ErrorHelp.size(), 1u);
        EXPECT_EQ(host.ErrorHelp[0], c.help);
        EXPECT_NE(host.Errors[0].find("BCD Wandlungsfehler"), std::string::npos);
    }
    // Skipped errors go on behind the statement with ACCU1 unchanged.
    ReleaseStop();
    host.SkipErrors = true;
    Cpu.Accu1 = H(0x00A0);
    // BTI__pr takes one cell, so the run goes on at kAt + 1, which needs a valid procedure.
    S7Code[kAt + 1] = ProcCell(Proc("NOP_pr"));
    Exec("BTI__pr");
    EXPECT_EQ(Advanced(), 1);
    EXPECT_EQ(Cpu.Accu1, H(0x00A0));
}

// ABS of a DINT (no STL statement writes it) keeps the host's overflow.
TEST_F(ProcExecTest, AbsOfTheSmallestDintIs808) {
    Cpu.Accu1 = D(std::numeric_limits<int32_t>::min());
    // The magnitude 2147483648 does not fit a DINT. Run directly, the procedure throws the host's
    // fault; through RunError the same input is reported as runtime error 808.
    EXPECT_THROW(Exec("ABS_DINT_pr"), EHostFault);
    ReleaseStop();
    EXPECT_EQ(RunError(Proc("ABS_DINT_pr")), 808);
    EXPECT_NE(LastRuntimeError.Text.find("Integer overflow"), std::string::npos);
}

}  // namespace
