// Conversions, rounding, complements and absolute values.

#include <cmath>
#include <limits>

#include "AccuCases.h"
#include "plc/cpu/S7AccuOps.h"

using namespace cputest;

namespace {

uint64_t D(int32_t v) { return H(static_cast<uint32_t>(v)); }
// The LREAL roundings write the low 32 bits only; the LREAL's high word stays.
uint64_t LowOf(double d, int32_t v) { return (LR(d) & ~0xFFFFFFFFull) | static_cast<uint32_t>(v); }

// None of them changes the condition word.
class ConvertTable : public AccuTable {};
TEST_P(ConvertTable, ConvertsInPlace) { RunRow(); }

INSTANTIATE_TEST_SUITE_P(Bcd, ConvertTable, ::testing::Values(
    AccuCase{"BTI__pr", 0, H(0xABCD8123), 0, H(0xABCDFF85), kCcKept},  // -123
    AccuCase{"BTI__pr", 0, H(0x00007123), 0, H(0x0000007B), kCcKept},  // bits 12..14 ignored
    AccuCase{"BTD__pr", 0, H(0x89999999), 0, D(-9999999), kCcKept},
    AccuCase{"BTD__pr", 0, H(0x01234567), 0, D(1234567), kCcKept},
    AccuCase{"ITB__pr", 0, H(0xFFFF0000), 0, H(0xFFFF0000), kCcKept},
    AccuCase{"ITB__pr", 0, H(0x0000FC19), 0, H(0x0000F999), kCcKept},  // -999
    AccuCase{"ITB__pr", 0, H(0x0000FFFB), 0, H(0x0000F005), kCcKept},  // -5
    AccuCase{"DTB__pr", 0, D(9999999), 0, H(0x09999999), kCcKept},
    AccuCase{"DTB__pr", 0, D(-1), 0, H(0xF0000001), kCcKept}));

INSTANTIATE_TEST_SUITE_P(Numbers, ConvertTable, ::testing::Values(
    AccuCase{"ITD__pr", 0, H(0x1234FFFF), 0, D(-1), kCcKept},
    AccuCase{"DTR__pr", 0, D(16777217), 0, R(16777216.0f), kCcKept},
    AccuCase{"DTLR_pr", 0, D(-16777217), 0, LR(-16777217.0), kCcKept},
    AccuCase{"iTR__pr", 0, H(0x0001FFFB), 0, R(-5.0f), kCcKept},
    AccuCase{"iTLR_pr", 0, H(0x00017FFF), 0, LR(32767.0), kCcKept},
    AccuCase{"INVIpr", 0, H(0x1234F0F0), 0, H(0x12340F0F), kCcKept},
    AccuCase{"INVDpr", 0, H(0x0000FFFF), 0, H(0xFFFF0000), kCcKept},
    AccuCase{"NEGIpr", 0, H(0x00010005), 0, H(0x0001FFFB), kCcKept},
    AccuCase{"NEGIpr", 0, H(0x00008000), 0, H(0x00008000), kCcKept},
    AccuCase{"NEGDpr", 0, D(5), 0, D(-5), kCcKept},
    AccuCase{"NEGRpr", 0, R(1.5f), 0, R(-1.5f), kCcKept},
    AccuCase{"NEGLRpr", 0, LR(-2.0), 0, LR(2.0), kCcKept},
    AccuCase{"ABS_SINT_pr", 0, H(0x000012FB), 0, H(0x00001205), kCcKept},
    AccuCase{"ABS_SINT_pr", 0, H(0x00000080), 0, H(0x00000080), kCcKept},
    AccuCase{"ABS_INT_pr", 0, H(0x00008000), 0, H(0x00008000), kCcKept},
    AccuCase{"ABS_DINT_pr", 0, D(-7), 0, D(7), kCcKept},
    AccuCase{"ABS_REAL_pr", 0, R(-1.5f), 0, R(1.5f), kCcKept},
    AccuCase{"ABS_LREAL_pr", 0, LR(-0.0), 0, LR(0.0), kCcKept}));

INSTANTIATE_TEST_SUITE_P(Rounding, ConvertTable, ::testing::Values(
    // Halves go to the even neighbour.
    AccuCase{"RND__pr", 0, R(2.5f), 0, D(2), kCcKept},
    AccuCase{"RND__pr", 0, R(3.5f), 0, D(4), kCcKept},
    AccuCase{"RND__pr", 0, R(-2.5f), 0, D(-2), kCcKept},
    AccuCase{"RND__pr", 0, R(-2.6f), 0, D(-3), kCcKept},
    // Beyond 32 bits the 64-bit integer wraps.
    AccuCase{"RND__pr", 0, R(3.0e9f), 0, D(-1294967296), kCcKept},
    // RND+ and RND- add or take away a constant below one half.
    AccuCase{"RNDp_pr", 0, R(2.1f), 0, D(3), kCcKept},
    AccuCase{"RNDp_pr", 0, R(2.0000001f), 0, D(2), kCcKept},
    AccuCase{"RNDm_pr", 0, R(2.0f), 0, D(2), kCcKept},
    AccuCase{"RNDm_pr", 0, R(2.9f), 0, D(2), kCcKept},
    AccuCase{"TRUNCpr", 0, R(-2.7f), 0, D(-2), kCcKept},
    AccuCase{"LRND__pr", 0, LR(-0.5), 0, LowOf(-0.5, 0), kCcKept},
    AccuCase{"LRNDp_pr", 0, LR(1.01), 0, LowOf(1.01, 2), kCcKept},
    AccuCase{"LRNDm_pr", 0, LR(-1.01), 0, LowOf(-1.01, -2), kCcKept},
    AccuCase{"LTRUNCpr", 0, LR(-2.7), 0, LowOf(-2.7, -2), kCcKept},
    // A NaN or a value beyond the 64-bit range leaves ACCU1.
    AccuCase{"RND__pr", 0, H(0x7FC00000), 0, H(0x7FC00000), kCcKept},
    AccuCase{"TRUNCpr", 0, R(1e19f), 0, R(1e19f), kCcKept},
    AccuCase{"LRND__pr", 0, LR(-1e300), 0, LR(-1e300), kCcKept}));

TEST_F(ProcExecTest, BcdOutOfRangeSetsOvAndOs) {
    for (const auto& [proc, v] : {std::pair{"ITB__pr", H(1000)}, std::pair{"ITB__pr", H(0xFC18)},
                                  std::pair{"DTB__pr", D(10000000)}, std::pair{"DTB__pr", D(-10000000)}}) {
        Cpu.OV = Cpu.OS = 0;
        Cpu.Accu1 = v;
        Exec(proc);
        EXPECT_EQ(Cpu.Accu1, v) << proc;
        EXPECT_EQ(Cpu.OV, 1) << proc;
        EXPECT_EQ(Cpu.OS, 1) << proc;
        EXPECT_EQ(Advanced(), 1);
    }
    // A good conversion does not clear them.
    Cpu.Accu1 = H(5);
    Exec("ITB__pr");
    EXPECT_EQ(Cpu.OV, 1);
}

TEST_F(ProcExecTest, InvalidBcdDigitIsARuntimeError) {
    const struct {
        const char* proc;
        uint64_t accu1;
        int32_t help;
    } cases[] = {{"BTI__pr", H(0x00A0), 15090}, {"BTI__pr", H(0x000B), 15090}, {"BTD__pr", H(0x0A000000), 15080}};
    for (const auto& c : cases) {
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
    S7Code[kAt + 1] = ProcCell(Proc("NOP_pr"));
    Exec("BTI__pr");
    EXPECT_EQ(Advanced(), 1);
    EXPECT_EQ(Cpu.Accu1, H(0x00A0));
}

TEST_F(ProcExecTest, NegationOfTheSmallestDintIs808) {
    for (const char* p : {"NEGDpr", "ABS_DINT_pr"}) {
        ReleaseStop();
        Cpu.Accu1 = D(std::numeric_limits<int32_t>::min());
        EXPECT_THROW(Exec(p), EHostFault);
        EXPECT_EQ(RunError(Proc(p)), 808) << p;
        EXPECT_NE(LastRuntimeError.Text.find("Integer overflow"), std::string::npos);
    }
}

}  // namespace
