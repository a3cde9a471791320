// Jumps, jump lists and loops.

#include "AccuCases.h"
#include "plc/cpu/S7AccuOps.h"

using namespace cputest;

namespace {

// CC1 CC0 as a result leaves them.
constexpr int ZERO = 0, NEG = CC0, POS = CC1, UNORD = CC1 | CC0;
// Counted from the cell of the jump itself. It must differ from 2, the length of a jump statement,
// or a taken and a skipped jump would look alike.
constexpr int32_t kDist = 7;

// The condition bits need no column for the state afterwards, because the test compares them with
// st again.
struct JumpCase {
    const char* proc;
    uint8_t rlo, br, os;
    int st;  // CC1, CC0 and OV before, unchanged by every jump
    bool jumps;
    // after, -1 where the register must be as before
    int rlo1, first1, br1, os1;
};

class JumpTable : public ProcExecTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(JumpTable, JumpsOnItsCondition) {
    const JumpCase& c = GetParam();
    Cpu.RLO = c.rlo;
    Cpu.BR = c.br;
    SetResultBits(c.st);
    // Set after SetResultBits so that the row's own value is the one the jump sees.
    Cpu.OS = c.os;
    // Starts at 0 so that a new logic string shows as a change to 1; a first1 of -1 therefore
    // means 0.
    Cpu.FirstCheck = 0;
    Exec(c.proc, {IntCell(kDist)});
    EXPECT_EQ(Advanced(), c.jumps ? kDist : 2) << c.proc;
    EXPECT_EQ(Cpu.RLO, c.rlo1 < 0 ? c.rlo : c.rlo1) << c.proc;
    EXPECT_EQ(Cpu.FirstCheck, c.first1 < 0 ? 0 : c.first1) << c.proc;
    EXPECT_EQ(Cpu.BR, c.br1 < 0 ? c.br : c.br1) << c.proc;
    EXPECT_EQ(Cpu.OS, c.os1 < 0 ? c.os : c.os1) << c.proc;
    EXPECT_EQ(ResultBits() & ~OS, c.st) << c.proc;
}

// The start values separate similar jumps. SPBB starts with BR opposite to the RLO, so RLO 0 and
// BR 1 must end with BR 0, a copy of the old RLO. SPBI jumps with RLO 0 and BR 1, so BR decides.
// SPO stays with OS 1 and OV 0, SPS with OS 0 and OV 1. UNORD sets both CC bits, so SPP and SPM
// must judge the two together.
INSTANTIATE_TEST_SUITE_P(Jumps, JumpTable, ::testing::Values(
    JumpCase{"SPA__pr", 0, 0, 0, 0, true, -1, -1, -1, -1},
    JumpCase{"SPU__pr", 1, 1, 1, UNORD | OV, true, -1, -1, -1, -1},
    JumpCase{"SPU__pr", 1, 1, 1, POS | OV, false, -1, -1, -1, -1},
    JumpCase{"SPU__pr", 1, 1, 1, NEG, false, -1, -1, -1, -1},
    // The RLO jumps leave RLO 1 and a new logic string on both paths.
    JumpCase{"SPB__pr", 0, 0, 0, 0, false, 1, 1, -1, -1},
    JumpCase{"SPB__pr", 1, 0, 0, 0, true, 1, 1, -1, -1},
    JumpCase{"SPBN_pr", 0, 0, 0, 0, true, 1, 1, -1, -1},
    JumpCase{"SPBN_pr", 1, 0, 0, 0, false, 1, 1, -1, -1},
    JumpCase{"SPBB_pr", 0, 1, 0, 0, false, 1, 1, 0, -1},
    JumpCase{"SPBB_pr", 1, 0, 0, 0, true, 1, 1, 1, -1},
    JumpCase{"SPBNBpr", 0, 1, 0, 0, true, 1, 1, 0, -1},
    JumpCase{"SPBNBpr", 1, 0, 0, 0, false, 1, 1, 1, -1},
    JumpCase{"SPBI_pr", 0, 1, 0, 0, true, -1, 1, -1, -1},
    JumpCase{"SPBINpr", 0, 1, 0, 0, false, -1, 1, -1, -1},
    JumpCase{"SPBINpr", 1, 0, 0, 0, true, -1, 1, -1, -1},
    // Result bits; unordered is neither zero, nor plus, nor minus.
    JumpCase{"SPZ__pr", 0, 0, 0, ZERO, true, -1, -1, -1, -1},
    JumpCase{"SPZ__pr", 0, 0, 0, NEG, false, -1, -1, -1, -1},
    JumpCase{"SPZ__pr", 0, 0, 0, UNORD, false, -1, -1, -1, -1},
    JumpCase{"SPN__pr", 0, 0, 0, NEG, true, -1, -1, -1, -1},
    JumpCase{"SPN__pr", 0, 0, 0, POS, true, -1, -1, -1, -1},
    JumpCase{"SPN__pr", 0, 0, 0, ZERO, false, -1, -1, -1, -1},
    JumpCase{"SPN__pr", 0, 0, 0, UNORD, false, -1, -1, -1, -1},
    JumpCase{"SPP__pr", 0, 0, 0, POS, true, -1, -1, -1, -1},
    JumpCase{"SPP__pr", 0, 0, 0, NEG, false, -1, -1, -1, -1},
    JumpCase{"SPP__pr", 0, 0, 0, ZERO, false, -1, -1, -1, -1},
    JumpCase{"SPP__pr", 0, 0, 0, UNORD, false, -1, -1, -1, -1},
    JumpCase{"SPM__pr", 0, 0, 0, NEG, true, -1, -1, -1, -1},
    JumpCase{"SPM__pr", 0, 0, 0, ZERO, false, -1, -1, -1, -1},
    JumpCase{"SPM__pr", 0, 0, 0, UNORD, false, -1, -1, -1, -1},
    JumpCase{"SPMZ_pr", 0, 0, 0, ZERO, true, -1, -1, -1, -1},
    JumpCase{"SPMZ_pr", 0, 0, 0, NEG, true, -1, -1, -1, -1},
    JumpCase{"SPMZ_pr", 0, 0, 0, POS, false, -1, -1, -1, -1},
    JumpCase{"SPMZ_pr", 0, 0, 0, UNORD, false, -1, -1, -1, -1},
    JumpCase{"SPPZ_pr", 0, 0, 0, ZERO, true, -1, -1, -1, -1},
    JumpCase{"SPPZ_pr", 0, 0, 0, POS, true, -1, -1, -1, -1},
    JumpCase{"SPPZ_pr", 0, 0, 0, NEG, false, -1, -1, -1, -1},
    JumpCase{"SPPZ_pr", 0, 0, 0, UNORD, false, -1, -1, -1, -1},
    JumpCase{"SPO__pr", 0, 0, 0, OV, true, -1, -1, -1, -1},
    JumpCase{"SPO__pr", 0, 0, 1, POS, false, -1, -1, -1, -1},
    // SPS clears OS on both paths.
    JumpCase{"SPS__pr", 0, 0, 1, ZERO, true, -1, -1, -1, 0},
    JumpCase{"SPS__pr", 0, 0, 0, OV, false, -1, -1, -1, 0}));

TEST_F(ProcExecTest, SecondSpsDoesNotJump) {
    Cpu.OS = 1;
    Exec("SPS__pr", {IntCell(-1)});
    EXPECT_EQ(Advanced(), -1);
    // OS is not set again: the first SPS cleared it, so the same statement now goes on to the next
    // one, 2 cells further.
    Exec("SPS__pr", {IntCell(-1)});
    EXPECT_EQ(Advanced(), 2);
}

// The count is the unsigned low word; the high word 0xABCD stays. A count of 1 becomes 0 and ends
// the loop, 0 stays 0 instead of wrapping to 0xFFFF, and 0xFFFF is 65535, not -1.
TEST_F(ProcExecTest, LoopCountsTheLowWordDown) {
    const struct {
        uint32_t before, after;
        bool jumps;
    } cases[] = {{0xABCD0003, 0xABCD0002, true}, {0xABCD0001, 0xABCD0000, false},
                 {0xABCD0000, 0xABCD0000, false}, {0xFFFF, 0xFFFE, true}};
    for (const auto& c : cases) {
        Cpu.Accu1 = H(c.before);
        Exec("Loop_pr", {IntCell(-5)});
        EXPECT_EQ(Advanced(), c.jumps ? -5 : 2) << std::hex << c.before;
        EXPECT_EQ(Cpu.Accu1, H(c.after));
    }
}

// SPL cells: procedure, entry size s, label distance d; entry n at (n + 1) * s + 1, the
// SPL's own label at d + 1.
TEST_F(ProcExecTest, JumpListSelectsTheEntryOrItsLabel) {
    // With s 2 and d 8 there are d / s - 1 = 3 entries, at 3, 5 and 7; index 3 and index -1 go to
    // d + 1 = 9. Index 256 has a low byte of 0 and must still reach 257 * 2 + 1 = 515 in the long
    // list.
    const struct {
        int32_t s, d;
        int64_t n;
        int32_t to;
    } cases[] = {
        {2, 8, 0, 3},   {2, 8, 1, 5},   {2, 8, 2, 7},  {2, 8, 3, 9},
        {2, 8, -1, 9},  {5, 20, 0, 6},  {5, 20, 3, 21}, {5, 20, 2, 16},
        // The whole ACCU1 counts, not its low byte.
        {2, 602, 256, 515}, {2, 8, 0x100, 9},
    };
    for (const auto& c : cases) {
        Cpu.Accu1 = H(static_cast<uint32_t>(c.n));
        Exec("SPL__pr", {IntCell(c.s), IntCell(c.d)});
        EXPECT_EQ(Advanced(), c.to) << "s=" << c.s << " d=" << c.d << " n=" << c.n;
    }
}

// (0x7FFFFFFF + 1) * 5 does not fit in 32 bits. Such an index ends in an exception and not at the
// label, where a smaller index past the end goes.
TEST_F(ProcExecTest, JumpListIndexBeyond32BitsIs808) {
    Cpu.Accu1 = 0x7FFFFFFF;
    EXPECT_THROW(Exec("SPL__pr", {IntCell(5), IntCell(20)}), EHostFault);
}

// A jump list in a block: the entries are SPA statements that jump to their labels.
TEST_F(ProcExecTest, JumpListInABlock) {
    // Indexes 0 and 1 pick an entry; 2, -1 and 7 fall to the label. The three targets each end
    // with PE_pr, so a run sets just one bit of the flag byte.
    for (const int32_t n : {0, 1, 2, -1, 7}) {
        ReleaseStop();
        Block ob(OB_Opt, 1, 64);
        ob.Net(1);
        const int32_t spl = ob.Here();
        ob.P("SPL__pr").I(2).I(0);  // d patched below
        const int32_t spa0 = ob.Here();
        ob.P("SPA__pr").I(0);
        const int32_t spa1 = ob.Here();
        ob.P("SPA__pr").I(0);
        const int32_t label = ob.Here();
        ob.P("SETpr").P("gl__pr").Bit(image.M(0), 2).P("PE_pr");
        const int32_t l0 = ob.Here();
        ob.P("SETpr").P("gl__pr").Bit(image.M(0), 0).P("PE_pr");
        const int32_t l1 = ob.Here();
        ob.P("SETpr").P("gl__pr").Bit(image.M(0), 1).P("PE_pr");
        std::vector<TS7Cell> cells = ob.Cells();
        // label - spl is 3 + 2 + 2 = 7, so d is 6, and entry 1 at (1 + 1) * 2 + 1 = 5 is the
        // second SPA. The SPA distances count from the SPA's own cell.
        cells[spl + 2] = IntCell(label - spl - 1);
        cells[spa0 + 1] = IntCell(l0 - spa0);
        cells[spa1 + 1] = IntCell(l1 - spa1);
        int32_t err = -1;
        // Stores the patched copy; the cells held by ob still have distance 0.
        S7Mem().PutCodeBau(OB_Opt, 1, static_cast<int32_t>(cells.size()), cells.data(), nullptr, err);
        ASSERT_EQ(err, 0);
        *image.M(0) = 0;
        // Can be set before the run, because a block start keeps the accumulators.
        Cpu.Accu1 = static_cast<uint32_t>(n);
        EXPECT_TRUE(RunOb1());
        const uint8_t expected = n == 0 ? 1 : n == 1 ? 2 : 4;
        EXPECT_EQ(*image.M(0), expected) << n;
    }
}

}  // namespace
