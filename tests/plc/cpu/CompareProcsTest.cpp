// Comparisons of ACCU2 with ACCU1: RLO, first check and condition word.

#include <limits>

#include "AccuCases.h"
#include "plc/cpu/S7AccuOps.h"

using namespace cputest;

namespace {

constexpr uint16_t Z = 0x0040, S = 0x0080, OV = 0x0800, C = 0x0001;

struct CompareCase {
    const char* proc;
    uint64_t accu2, accu1;
    uint8_t rlo;
    int cc;  // kCcKept for the forms that leave condition word and first check
};

class CompareTable : public ProcExecTest, public ::testing::WithParamInterface<CompareCase> {};

TEST_P(CompareTable, GivesRloAndStatus) {
    const CompareCase& c = GetParam();
    Cpu.Accu2 = c.accu2;
    Cpu.Accu1 = c.accu1;
    Cpu.RLO = c.rlo ^ 1;
    Cpu.FirstCheck = 1;
    Cpu.ConditionWord = kCcBefore;
    Exec(c.proc);
    EXPECT_EQ(Cpu.RLO, c.rlo) << c.proc;
    EXPECT_EQ(Cpu.Accu1, c.accu1);
    EXPECT_EQ(Cpu.Accu2, c.accu2);
    EXPECT_EQ(Advanced(), 1);
    if (c.cc == kCcKept) {
        EXPECT_EQ(Cpu.FirstCheck, 1) << c.proc;
        EXPECT_EQ(Cpu.ConditionWord, kCcBefore) << c.proc;
    } else {
        EXPECT_EQ(Cpu.FirstCheck, 0) << c.proc;
        EXPECT_EQ(Cpu.ConditionWord, c.cc) << c.proc << std::hex << " cc=" << Cpu.ConditionWord;
    }
}

INSTANTIATE_TEST_SUITE_P(Types, CompareTable, ::testing::Values(
    // Only the low word counts for INT, the low 32 bits for DINT.
    CompareCase{"glIpr", 65541, 5, 1, Z},
    CompareCase{"glDpr", 65541, 5, 0, 0},
    // The wrapped difference 60000 reads negative with overflow; unsigned 30000 < 35536.
    CompareCase{"gI_pr", 30000, 0xFFFF8AD0, 1, S | OV | C},
    CompareCase{"kI_pr", 0xFFFF, 1, 1, S},
    CompareCase{"ggIpr", 0x8000, 0x7FFF, 0, OV},
    CompareCase{"kgDpr", 5, 5, 1, Z},
    CompareCase{"gD_pr", 0xFFFFFFFF, 0x80000000, 1, 0},
    CompareCase{"ugDpr", 1, 2, 1, S | C},
    CompareCase{"kD_pr", 0x0000000100000001ull, 2, 1, S | C},
    // BYTE is unsigned and SINT signed; neither touches the status.
    CompareCase{"kB_pr", 0xFF, 0x01, 0, kCcKept},
    CompareCase{"kS_pr", 0xFF, 0x01, 1, kCcKept},
    CompareCase{"ggWpr", 0x8000, 0x7FFF, 1, kCcKept},
    CompareCase{"glWpr", 0x12340001, 1, 1, kCcKept},
    CompareCase{"kgUpr", 0xFFFFFFFF, 1, 0, kCcKept},
    CompareCase{"gU_pr", 0x80000000, 0x7FFFFFFF, 1, kCcKept},
    CompareCase{"ugSpr", 0x180, 0x80, 0, kCcKept},
    // REAL and LREAL: zero on equality, carry when less, sign and overflow always 0.
    CompareCase{"glRpr", R(0.0f), R(-0.0f), 1, Z},
    CompareCase{"kR_pr", R(1.0f), R(2.0f), 1, C},
    CompareCase{"gR_pr", R(-1.0f), R(-2.0f), 1, 0},
    CompareCase{"kgRpr", R(3.0f), R(2.0f), 0, 0},
    CompareCase{"gLgRpr", LR(2.0), LR(2.0), 1, Z},
    CompareCase{"gLR_pr", LR(1.0), LR(1.0 + 1e-15), 0, C},
    CompareCase{"ugLRpr", LR(1.0), LR(2.0), 1, C},
    CompareCase{"kgLRpr", LR(-0.0), LR(0.0), 1, Z}));

TEST(CompareNames, EveryTypeHasSixRelations) {
    // One name breaks the pattern: the LREAL >= is gLgRpr.
    int found = 0;
    for (const char* t : {"S", "B", "I", "W", "D", "U", "R", "LR"}) {
        for (const char* rel : {"g", "gg", "k", "kg", "gl", "ug"}) {
            std::string name = std::string(rel) + t;
            if (name == "ggLR") name = "gLgR";
            // Relation and type padded to the type's length + 2.
            while (name.size() < std::string_view(t).size() + 2) name += "_";
            name += "pr";
            const TProcEntry* e = FindProcByName(name);
            EXPECT_NE(e, nullptr) << name;
            if (e) {
                EXPECT_EQ(e->Cells, 1);
                ++found;
            }
        }
    }
    EXPECT_EQ(found, 48);
}

TEST_F(ProcExecTest, NanComparisonStopsBeforeTheRlo) {
    const struct {
        const char* proc;
        uint64_t accu2, accu1;
    } cases[] = {{"glRpr", R(1.0f), H(0x7FC00000)},
                 {"ugRpr", H(0xFFFFFFFF), R(1.0f)},
                 {"kLR_pr", LR(1.0), 0x7FF8000000000000ull}};
    for (const auto& c : cases) {
        const char* p = c.proc;
        Cpu.Accu2 = c.accu2;
        Cpu.Accu1 = c.accu1;
        Cpu.RLO = 1;
        Cpu.FirstCheck = 1;
        EXPECT_THROW(Exec(p), EHostFault) << p;
        EXPECT_EQ(Cpu.RLO, 1);
        EXPECT_EQ(Cpu.FirstCheck, 1);
        ReleaseStop();
        EXPECT_EQ(RunError(Proc(p)), 808) << p;
    }
}

TEST_F(ProcExecTest, ComparisonFeedsTheJumpsAndStatusChecks) {
    // After a REAL comparison SPM never jumps and SPP jumps whenever the values differ.
    Cpu.Accu2 = R(1.0f);
    Cpu.Accu1 = R(2.0f);
    Exec("kR_pr");
    Exec("SPM__pr", {IntCell(10)});
    EXPECT_EQ(Advanced(), 2);
    Exec("SPP__pr", {IntCell(10)});
    EXPECT_EQ(Advanced(), 10);
    // After an INT comparison SPM jumps on less.
    Cpu.Accu2 = 1;
    Cpu.Accu1 = 2;
    Exec("kI_pr");
    Exec("SPM__pr", {IntCell(10)});
    EXPECT_EQ(Advanced(), 10);
    Cpu.Accu2 = Cpu.Accu1 = 7;
    Exec("ugIpr");
    Exec("SPZ__pr", {IntCell(-4)});
    EXPECT_EQ(Advanced(), -4);
}

}  // namespace
