// Shifts and rotations, accumulator moves and the RLO statements.

#include "AccuCases.h"

using namespace cputest;

namespace {

// In a row, the third field is ACCU1 before and the fifth ACCU1 after. Names ending in _pr take
// their count from the fourth field, those ending in 2pr from the second. The last field holds the
// expected result bits, with kStKept for an unchanged status.
class ShiftTable : public AccuTable {};
// Example: SLW with count 33 shifts by 33 mod 32 = 1. The word 0xC001 becomes 0x8002 and bit 15, a
// 1, drops out into CC1. The count wraps at 32 and not at 16, so SRW by 20 empties the word. SSI
// by 17 turns 0xFFFFFFFF into 0x7FFF, because zeros then reach the low word.
TEST_P(ShiftTable, GivesResultAndResultBits) { RunRow(); }

// A shift by at least one place: CC1 = the last bit shifted out, CC0 = OV = 0.
INSTANTIATE_TEST_SUITE_P(Shifts, ShiftTable, ::testing::Values(
    // Counts are taken modulo 32; a count of 0 leaves the status.
    AccuCase{"SLW_pr", 0, H(0x12345678), 32, H(0x12345678), kStKept},
    AccuCase{"SLW_pr", 0, H(0xABCD1234), 16, H(0xABCD0000), 0},
    AccuCase{"SLW_pr", 0, H(0xABCD1235), 16, H(0xABCD0000), CC1},
    AccuCase{"SLW_pr", 0, H(0x00004000), 1, H(0x00008000), 0},
    AccuCase{"SLW_pr", 0, H(0x0000C001), 33, H(0x00008002), CC1},
    AccuCase{"SLW2pr", 0x0102, H(0x00000003), 0, H(0x0000000C), 0},
    AccuCase{"SLW2pr", 17, H(0x0000FFFF), 0, H(0), 0},
    AccuCase{"SLD_pr", 0, H(0x12345678), 4, H(0x23456780), CC1},
    AccuCase{"SLD2pr", 1, H(0x80000000), 0, H(0), CC1},
    AccuCase{"SRW_pr", 0, H(0xFFFF0001), 1, H(0xFFFF0000), CC1},
    AccuCase{"SRW_pr", 0, H(0x00008000), 20, H(0), 0},
    AccuCase{"SRW2pr", 2, H(0x00000002), 0, H(0), CC1},
    AccuCase{"SRD_pr", 0, H(0x80000001), 1, H(0x40000000), CC1},
    AccuCase{"SRD2pr", 31, H(0x80000000), 0, H(1), 0},
    // SSI: the word is sign-extended, then shifted with zeros in from bit 31.
    AccuCase{"SSI2pr", 3, H(0x0000FFF0), 0, H(0x0000FFFE), 0},
    AccuCase{"SSI_pr", 0, H(0x00008000), 16, H(0x0000FFFF), CC1},
    AccuCase{"SSI_pr", 0, H(0x0000FFFF), 17, H(0x00007FFF), CC1},
    AccuCase{"SSI_pr", 0, H(0x00008001), 1, H(0x0000C000), CC1},
    AccuCase{"SSD_pr", 0, H(0x80000000), 4, H(0xF8000000), 0},
    AccuCase{"SSD2pr", 4, H(0x80000000), 0, H(0xF8000000), 0},
    AccuCase{"SSD_pr", 0, H(0x40000000), 4, H(0x04000000), 0},
    AccuCase{"SSD_pr", 0, H(0x80000001), 1, H(0xC0000000), CC1},
    AccuCase{"SSD2pr", 0x20, H(0x80000001), 0, H(0x80000001), kStKept},
    // Rotations: CC1 = the bit rotated out last.
    AccuCase{"RLD2pr", 36, H(0x12345678), 0, H(0x23456781), CC1},
    AccuCase{"RLD_pr", 0, H(0x80000001), 1, H(0x00000003), CC1},
    AccuCase{"RLD_pr", 0, H(0x0FFFFFFF), 4, H(0xFFFFFFF0), 0},
    AccuCase{"RLD2pr", 0, H(0x12345678), 0, H(0x12345678), kStKept},
    AccuCase{"RRD_pr", 0, H(0x12345678), 4, H(0x81234567), CC1},
    AccuCase{"RRD2pr", 4, H(0x12345678), 0, H(0x81234567), CC1},
    AccuCase{"RRD2pr", 4, H(0x12345670), 0, H(0x01234567), 0}));

// Through CC1: kStBefore holds CC1 = 1, which enters; the bit that leaves is CC1 after.
INSTANTIATE_TEST_SUITE_P(ThroughCc1, ShiftTable, ::testing::Values(
    AccuCase{"RLDApr", 0, H(0x80000000), 0, H(0x00000001), CC1},
    AccuCase{"RLDApr", 0, H(0x00000001), 0, H(0x00000003), 0},
    AccuCase{"RRDApr", 0, H(0x00000001), 0, H(0x80000000), CC1},
    AccuCase{"RRDApr", 0, H(0x00000002), 0, H(0x80000001), 0}));

// The table rows start with CC1 = 1, so a 0 that enters needs its own test. Bit 31 leaves into CC1
// and the old CC1 fills bit 0: 0x80000000 becomes 0 here, but 1 in the table.
TEST_F(ProcExecTest, RldaWithCc1Of0) {
    Cpu.Accu1 = 0x80000000;
    SetResultBits(0);
    Exec("RLDApr");
    EXPECT_EQ(Cpu.Accu1, 0u);
    EXPECT_EQ(ResultBits(), CC1);
}

// These rows share the layout of the shift table, but each expects the status to be kept, even
// where a value wraps.
class AccuOpTable : public AccuTable {};
TEST_P(AccuOpTable, ChangesOnlyItsPart) { RunRow(); }

// INC and DEC work on the lowest byte without a carry: 0x12FF plus 1 is 0x1200. Of an amount of
// 0x1FF only 0xFF counts, so 0x01 becomes 0x00. The p__pr rows add over 32 bits: 5 - 7 gives
// 0xFFFFFFFE, and 0x7FFFFFFF plus 1 wraps without setting OV.
INSTANTIATE_TEST_SUITE_P(Accu, AccuOpTable, ::testing::Values(
    AccuCase{"INC_pr", 0, H(0x000012FF), 1, H(0x00001200), kStKept},
    AccuCase{"INC_pr", 0, H(0x00001201), 0x1FF, H(0x00001200), kStKept},
    AccuCase{"DEC_pr", 0, H(0x00001200), 1, H(0x000012FF), kStKept},
    AccuCase{"TAW_pr", 0, H(0xAABB1122), 0, H(0xAABB2211), kStKept},
    AccuCase{"TAD_pr", 0, H(0x11223344), 0, H(0x44332211), kStKept},
    AccuCase{"p__pr", 0, H(0x7FFFFFFF), 1, H(0x80000000), kStKept},
    AccuCase{"p__pr", 0, H(5), -7, H(0xFFFFFFFE), kStKept},
    AccuCase{"NOP_pr", 0, H(1), 0, H(1), kStKept},
    AccuCase{"NOP1pr", 0, H(1), 0, H(1), kStKept},
    AccuCase{"BLD_pr", 0, H(1), 0, H(1), kStKept}));

// The accumulators are 64 bits wide here. The upper halves differ from each other, so an exchange
// of the full width would show.
TEST_F(ProcExecTest, TakExchangesOnlyTheLowHalves) {
    Cpu.Accu1 = 0x1111111122222222ull;
    Cpu.Accu2 = 0x3333333344444444ull;
    Exec("TAK_pr");
    EXPECT_EQ(Cpu.Accu1, 0x1111111144444444ull);
    EXPECT_EQ(Cpu.Accu2, 0x3333333322222222ull);
}

// The steps build on each other, so their order matters. From 1, 2, 3, 4 PUSH gives 1, 1, 2, 3 and
// loses the old ACCU4; POP then gives 1, 2, 3, 3, with ACCU4 keeping its value.
TEST_F(ProcExecTest, PushPopEnterLeave) {
    Cpu.Accu1 = 1;
    Cpu.Accu2 = 2;
    Cpu.Accu3 = 3;
    Cpu.Accu4 = 4;
    Exec("PUSHpr");
    EXPECT_EQ(Cpu.Accu2, 1u);
    EXPECT_EQ(Cpu.Accu3, 2u);
    EXPECT_EQ(Cpu.Accu4, 3u);
    Exec("POP_pr");
    EXPECT_EQ(Cpu.Accu1, 1u);
    EXPECT_EQ(Cpu.Accu2, 2u);
    EXPECT_EQ(Cpu.Accu3, 3u);
    EXPECT_EQ(Cpu.Accu4, 3u);
    // After POP, ACCU3 and ACCU4 are both 3. A different value in ACCU4 makes the copy by ENT
    // visible.
    Cpu.Accu4 = 4;
    // ENT copies ACCU3 to ACCU4 and ACCU2 to ACCU3, giving 1, 2, 2, 3. The old ACCU3 must be read
    // before it is overwritten, or ACCU4 would become 2.
    Exec("ENT_pr");
    EXPECT_EQ(Cpu.Accu3, 2u);
    EXPECT_EQ(Cpu.Accu4, 3u);
    Cpu.Accu4 = 9;
    // LEAVE moves the other way: ACCU3 goes to ACCU2 and ACCU4 to ACCU3, so the 9 ends up in both
    // upper places.
    Exec("LEAVEpr");
    EXPECT_EQ(Cpu.Accu2, 2u);
    EXPECT_EQ(Cpu.Accu3, 9u);
    EXPECT_EQ(Cpu.Accu4, 9u);
    EXPECT_EQ(Cpu.Accu1, 1u);
}

// SET and CLR force the RLO and set FirstCheck to 1, whereas NOT and SAVE leave FirstCheck as it
// was; the NOT and SAVE rows therefore try it with 0 and 1.
TEST_F(ProcExecTest, RloStatements) {
    struct {
        const char* proc;
        uint8_t rlo, first;             // before
        uint8_t rloAfter, firstAfter, br;
    } cases[] = {
        {"SETpr", 0, 0, 1, 1, 0}, {"CLRpr", 1, 0, 0, 1, 0}, {"NOT_BOOL_Pr", 1, 0, 0, 0, 0},
        {"NOT_BOOL_Pr", 0, 1, 1, 1, 0}, {"SAVEpr", 1, 0, 1, 0, 1}, {"SAVEpr", 0, 1, 0, 1, 0},
    };
    for (const auto& c : cases) {
        Cpu.RLO = c.rlo;
        Cpu.FirstCheck = c.first;
        // Only SAVEpr has an A as its second letter. Its BR starts as the opposite of the RLO, so
        // the check passes only if SAVE really copies the RLO; the other statements must leave BR
        // at 0.
        Cpu.BR = c.proc[1] == 'A' ? c.rlo ^ 1 : 0;
        Exec(c.proc);
        EXPECT_EQ(Cpu.RLO, c.rloAfter) << c.proc;
        EXPECT_EQ(Cpu.FirstCheck, c.firstAfter) << c.proc;
        EXPECT_EQ(Cpu.BR, c.br) << c.proc;
        // These statements have no operand cell, so execution moves on by one cell.
        EXPECT_EQ(Advanced(), 1);
    }
}

}  // namespace
