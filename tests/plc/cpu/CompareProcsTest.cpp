// Comparisons of ACCU2 with ACCU1: RLO, first check and result bits.

#include <limits>

#include "AccuCases.h"
#include "plc/cpu/S7AccuOps.h"

using namespace cputest;

namespace {

// CC1 CC0 after a comparison: 1 0 greater, 0 0 equal, 0 1 less, 1 1 unordered.
constexpr int GT = CC1, EQ = 0, LT = CC0, kUnordered = CC1 | CC0 | OV | OS;

struct CompareCase {
    const char* proc;
    uint64_t accu2, accu1;
    uint8_t rlo;
    int st;  // result bits, kStKept for the forms that leave them and the first check
};

class CompareTable : public ProcExecTest, public ::testing::WithParamInterface<CompareCase> {};

TEST_P(CompareTable, GivesRloAndStatus) {
    const CompareCase& c = GetParam();
    Cpu.Accu2 = c.accu2;
    Cpu.Accu1 = c.accu1;
    Cpu.RLO = c.rlo ^ 1;
    Cpu.FirstCheck = 1;
    SetResultBits(kStBefore);
    Exec(c.proc);
    EXPECT_EQ(Cpu.RLO, c.rlo) << c.proc;
    EXPECT_EQ(Cpu.Accu1, c.accu1);
    EXPECT_EQ(Cpu.Accu2, c.accu2);
    EXPECT_EQ(Advanced(), 1);
    if (c.st == kStKept) {
        EXPECT_EQ(Cpu.FirstCheck, 1) << c.proc;
        EXPECT_EQ(ResultBits(), kStBefore) << c.proc;
    } else {
        EXPECT_EQ(Cpu.FirstCheck, 0) << c.proc;
        EXPECT_EQ(ResultBits(), c.st) << c.proc << std::hex << " bits=0x" << ResultBits();
    }
}

INSTANTIATE_TEST_SUITE_P(Types, CompareTable, ::testing::Values(
    // Only the low word counts for INT, the low 32 bits for DINT. OV is cleared, OS kept.
    CompareCase{"glIpr", 65541, 5, 1, EQ},
    CompareCase{"glDpr", 65541, 5, 0, GT},
    // The relation itself, also where the difference leaves the range (30000 - -30000).
    CompareCase{"gI_pr", 30000, 0xFFFF8AD0, 1, GT},
    CompareCase{"kI_pr", 0xFFFF, 1, 1, LT},
    CompareCase{"ggIpr", 0x8000, 0x7FFF, 0, LT},
    CompareCase{"kgDpr", 5, 5, 1, EQ},
    CompareCase{"gD_pr", 0xFFFFFFFF, 0x80000000, 1, GT},
    CompareCase{"ugDpr", 1, 2, 1, LT},
    CompareCase{"kD_pr", 0x0000000100000001ull, 2, 1, LT},
    CompareCase{"kD_pr", 0x80000000, 0x7FFFFFFF, 1, LT},
    // BYTE is unsigned and SINT signed; neither touches the status.
    CompareCase{"kB_pr", 0xFF, 0x01, 0, kStKept},
    CompareCase{"kS_pr", 0xFF, 0x01, 1, kStKept},
    CompareCase{"ggWpr", 0x8000, 0x7FFF, 1, kStKept},
    CompareCase{"glWpr", 0x12340001, 1, 1, kStKept},
    CompareCase{"kgUpr", 0xFFFFFFFF, 1, 0, kStKept},
    CompareCase{"gU_pr", 0x80000000, 0x7FFFFFFF, 1, kStKept},
    CompareCase{"ugSpr", 0x180, 0x80, 0, kStKept},
    CompareCase{"glRpr", R(0.0f), R(-0.0f), 1, EQ},
    CompareCase{"kR_pr", R(1.0f), R(2.0f), 1, LT},
    CompareCase{"gR_pr", R(-1.0f), R(-2.0f), 1, GT},
    CompareCase{"kgRpr", R(3.0f), R(2.0f), 0, GT},
    CompareCase{"gLgRpr", LR(2.0), LR(2.0), 1, EQ},
    CompareCase{"gLR_pr", LR(1.0), LR(1.0 + 1e-15), 0, LT},
    CompareCase{"ugLRpr", LR(1.0), LR(2.0), 1, LT},
    CompareCase{"kgLRpr", LR(-0.0), LR(0.0), 1, EQ},
    // A NaN on either side is unordered: RLO 0 for every relation, <> included.
    CompareCase{"glRpr", R(1.0f), H(0x7FC00000), 0, kUnordered},
    CompareCase{"ugRpr", H(0xFFFFFFFF), R(1.0f), 0, kUnordered},
    CompareCase{"kgRpr", H(0x7FA00000), R(1.0f), 0, kUnordered},
    CompareCase{"ggRpr", R(std::numeric_limits<float>::infinity()), H(0x7FC00000), 0, kUnordered},
    CompareCase{"kLR_pr", LR(1.0), 0x7FF8000000000000ull, 0, kUnordered},
    CompareCase{"ugLRpr", 0x7FF8000000000000ull, 0x7FF8000000000000ull, 0, kUnordered}));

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

TEST_F(ProcExecTest, NanComparisonIsNoRuntimeError) {
    Cpu.Accu2 = R(1.0f);
    Cpu.Accu1 = H(0x7FC00000);
    EXPECT_EQ(RunError(Proc("glRpr")), 0);
    EXPECT_FALSE(CpuStopped());
}

// Jumps and status checks read the relation: SPM after less, SPP after greater, SPZ after
// equal, SPU after a NaN; U >0 and U <0 as the jumps.
TEST_F(ProcExecTest, ComparisonFeedsTheJumpsAndStatusChecks) {
    struct {
        const char* compare;
        uint64_t accu2, accu1;
        const char* jump;
        bool taken;
    } cases[] = {{"kR_pr", R(1.0f), R(2.0f), "SPM__pr", true},   {"kR_pr", R(1.0f), R(2.0f), "SPP__pr", false},
                 {"gR_pr", R(3.0f), R(2.0f), "SPP__pr", true},   {"kI_pr", 1, 2, "SPM__pr", true},
                 {"gI_pr", 30000, 0xFFFF8AD0, "SPP__pr", true},  {"gI_pr", 30000, 0xFFFF8AD0, "SPO__pr", false},
                 {"ugIpr", 7, 7, "SPZ__pr", true},               {"ugIpr", 7, 7, "SPN__pr", false},
                 {"glRpr", R(1.0f), H(0x7FC00000), "SPU__pr", true},
                 {"glRpr", R(1.0f), H(0x7FC00000), "SPZ__pr", false},
                 {"glRpr", R(1.0f), H(0x7FC00000), "SPN__pr", false},
                 {"glRpr", R(1.0f), R(1.0f), "SPU__pr", false}};
    for (const auto& c : cases) {
        Cpu.Accu2 = c.accu2;
        Cpu.Accu1 = c.accu1;
        Exec(c.compare);
        Exec(c.jump, {IntCell(10)});
        EXPECT_EQ(Advanced(), c.taken ? 10 : 2) << c.compare << " " << c.jump;
    }
}

}  // namespace
