// Shifts and rotations, accumulator moves and the RLO statements.

#include "AccuCases.h"

using namespace cputest;

namespace {

constexpr uint16_t Z = 0x0040, S = 0x0080, OV = 0x0800, C = 0x0001;

class ShiftTable : public AccuTable {};
TEST_P(ShiftTable, GivesResultAndConditionWord) { RunRow(); }

INSTANTIATE_TEST_SUITE_P(Shifts, ShiftTable, ::testing::Values(
    // Counts are taken modulo 32; a count of 0 leaves the condition word.
    AccuCase{"SLW_pr", 0, H(0x12345678), 32, H(0x12345678), kCcKept},
    AccuCase{"SLW_pr", 0, H(0xABCD1234), 16, H(0xABCD0000), Z},
    AccuCase{"SLW_pr", 0, H(0x00004000), 1, H(0x00008000), S | OV},
    AccuCase{"SLW_pr", 0, H(0x0000C001), 33, H(0x00008002), S | C},
    AccuCase{"SLW2pr", 0x0102, H(0x00000003), 0, H(0x0000000C), 0},
    AccuCase{"SLD_pr", 0, H(0x12345678), 4, H(0x23456780), C},
    AccuCase{"SLD2pr", 1, H(0x80000000), 0, H(0), Z | C | OV},
    AccuCase{"SRW_pr", 0, H(0xFFFF0001), 1, H(0xFFFF0000), Z | C},
    AccuCase{"SRW_pr", 0, H(0x00008000), 20, H(0), Z},
    AccuCase{"SRD_pr", 0, H(0x80000001), 1, H(0x40000000), C | OV},
    AccuCase{"SRD2pr", 31, H(0x80000000), 0, H(1), 0},
    // SSI: the word is sign-extended, then shifted with zeros in from bit 31.
    AccuCase{"SSI2pr", 3, H(0x0000FFF0), 0, H(0x0000FFFE), 0},
    AccuCase{"SSI_pr", 0, H(0x00008000), 16, H(0x0000FFFF), C},
    AccuCase{"SSI_pr", 0, H(0x0000FFFF), 17, H(0x00007FFF), C},
    AccuCase{"SSI_pr", 0, H(0x00008001), 1, H(0x0000C000), C | OV},
    // SSD, RLD and RRD leave the condition word.
    AccuCase{"SSD_pr", 0, H(0x80000000), 4, H(0xF8000000), kCcKept},
    AccuCase{"SSD2pr", 4, H(0x80000000), 0, H(0xF8000000), kCcKept},
    AccuCase{"SSD_pr", 0, H(0x40000000), 4, H(0x04000000), kCcKept},
    AccuCase{"RLD2pr", 36, H(0x12345678), 0, H(0x23456781), kCcKept},
    AccuCase{"RLD_pr", 0, H(0x80000001), 1, H(0x00000003), kCcKept},
    AccuCase{"RRD_pr", 0, H(0x12345678), 4, H(0x81234567), kCcKept},
    // RRD2: the carry is bit 31 of the result, the rest stays.
    AccuCase{"RRD2pr", 4, H(0x12345678), 0, H(0x81234567), kCcBefore | C},
    AccuCase{"RRD2pr", 4, H(0x12345670), 0, H(0x01234567), kCcBefore & ~C}));

INSTANTIATE_TEST_SUITE_P(ThroughCarry, ShiftTable, ::testing::Values(
    // kCcBefore holds carry 1 and the sign bit, which these clear.
    AccuCase{"RLDApr", 0, H(0x80000000), 0, H(0x00000001), (kCcBefore & ~S) | C},
    AccuCase{"RLDApr", 0, H(0x00000001), 0, H(0x00000003), (kCcBefore & ~S) & ~C},
    AccuCase{"RRDApr", 0, H(0x00000001), 0, H(0x80000000), (kCcBefore & ~S) | C},
    AccuCase{"RRDApr", 0, H(0x00000002), 0, H(0x80000001), (kCcBefore & ~S) & ~C}));

TEST_F(ProcExecTest, RldaWithCarry0) {
    Cpu.Accu1 = 0x80000000;
    Cpu.ConditionWord = 0;
    Exec("RLDApr");
    EXPECT_EQ(Cpu.Accu1, 0u);
    EXPECT_EQ(Cpu.ConditionWord, C);
}

class AccuOpTable : public AccuTable {};
TEST_P(AccuOpTable, ChangesOnlyItsPart) { RunRow(); }

INSTANTIATE_TEST_SUITE_P(Accu, AccuOpTable, ::testing::Values(
    AccuCase{"INC_pr", 0, H(0x000012FF), 1, H(0x00001200), kCcKept},
    AccuCase{"INC_pr", 0, H(0x00001201), 0x1FF, H(0x00001200), kCcKept},
    AccuCase{"DEC_pr", 0, H(0x00001200), 1, H(0x000012FF), kCcKept},
    AccuCase{"TAW_pr", 0, H(0xAABB1122), 0, H(0xAABB2211), kCcKept},
    AccuCase{"TAD_pr", 0, H(0x11223344), 0, H(0x44332211), kCcKept},
    AccuCase{"p__pr", 0, H(0x7FFFFFFF), 1, H(0x80000000), kCcKept},
    AccuCase{"p__pr", 0, H(5), -7, H(0xFFFFFFFE), kCcKept},
    AccuCase{"NOP_pr", 0, H(1), 0, H(1), kCcKept},
    AccuCase{"NOP1pr", 0, H(1), 0, H(1), kCcKept},
    AccuCase{"BLD_pr", 0, H(1), 0, H(1), kCcKept}));

TEST_F(ProcExecTest, TakExchangesOnlyTheLowHalves) {
    Cpu.Accu1 = 0x1111111122222222ull;
    Cpu.Accu2 = 0x3333333344444444ull;
    Exec("TAK_pr");
    EXPECT_EQ(Cpu.Accu1, 0x1111111144444444ull);
    EXPECT_EQ(Cpu.Accu2, 0x3333333322222222ull);
}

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
    Cpu.Accu4 = 4;
    Exec("ENT_pr");
    EXPECT_EQ(Cpu.Accu3, 2u);
    EXPECT_EQ(Cpu.Accu4, 3u);
    Cpu.Accu4 = 9;
    Exec("LEAVEpr");
    EXPECT_EQ(Cpu.Accu2, 2u);
    EXPECT_EQ(Cpu.Accu3, 9u);
    EXPECT_EQ(Cpu.Accu4, 9u);
    EXPECT_EQ(Cpu.Accu1, 1u);
}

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
        Cpu.BR = c.proc[1] == 'A' ? c.rlo ^ 1 : 0;
        Exec(c.proc);
        EXPECT_EQ(Cpu.RLO, c.rloAfter) << c.proc;
        EXPECT_EQ(Cpu.FirstCheck, c.firstAfter) << c.proc;
        EXPECT_EQ(Cpu.BR, c.br) << c.proc;
        EXPECT_EQ(Advanced(), 1);
    }
}

}  // namespace
