#include "plc/types/LetterSet.h"
#include "plc/types/OperandModel.h"
#include "plc/types/OperandScanner.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ScanCase {
    const char* Text;
    TOpt Kind;
    int32_t Pos;  // 1-based position afterwards; for ErrOpt the start
};

class OperandKindScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(OperandKindScan, KindAndPosition) {
    const ScanCase& c = GetParam();
    for (bool iec : {false, true}) {
        korvex::TLetterSetScope letters(iec);
        int32_t pos = 1;
        EXPECT_EQ(OptName(ScanOperandKind(c.Text, pos)), std::string(OptName(c.Kind))) << c.Text;
        EXPECT_EQ(pos, c.Pos) << c.Text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tokens, OperandKindScan,
    ::testing::Values(
        ScanCase{"E 1.0", E__Opt, 3}, ScanCase{"e1.0", E__Opt, 2}, ScanCase{"I1.0", E__Opt, 2},
        ScanCase{"Q1.0", A__Opt, 2}, ScanCase{"  MW10", MW_Opt, 5}, ScanCase{"QO 8", AO_Opt, 4},
        ScanCase{"DB10.DBX2.3", DB_Opt, 3}, ScanCase{"DBX2.3", DX_Opt, 4}, ScanCase{"DB", DB_Opt, 3},
        ScanCase{"EX1.0", ErrOpt, 1}, ScanCase{"FB", ErrOpt, 1}, ScanCase{"FC", FC_Opt, 3},
        ScanCase{"OB", OB_Opt, 3}, ScanCase{"FB 5", FB_Opt, 4}, ScanCase{"S5TIME#1S", S5TOpt, 8},
        ScanCase{"S5T#1S", S5TOpt, 5}, ScanCase{"B#16#FF", By_Opt, 3}, ScanCase{"B#(1,2)", ByKOpt, 3},
        ScanCase{"B# (1,2)", ByKOpt, 4}, ScanCase{"OR;", OR_Opt, 3}, ScanCase{"OV ;", OV_Opt, 4},
        ScanCase{"OS;", OS_Opt, 3}, ScanCase{"<>0;", ug0Opt, 4}, ScanCase{"?A", Y__Opt, 3},
        ScanCase{"?W", YW_Opt, 3}, ScanCase{"   ", O__Opt, 4}, ScanCase{"", O__Opt, 1},
        ScanCase{"2#0101", Du_Opt, 3}, ScanCase{"21", KonOpt, 1}, ScanCase{"-5", KonOpt, 1},
        ScanCase{"\"Motor\"", SymOpt, 2}, ScanCase{"#tmp", ZauOpt, 2}, ScanCase{"'A'", CH_Opt, 2},
        ScanCase{"AR1,P#0.0", AR1Opt, 4}, ScanCase{"AR1", AR1Opt, 4}, ScanCase{"BR", BIEOpt, 3},
        ScanCase{"BIE/", BIEOpt, 4}, ScanCase{"B [AR1,P#0.0]", ARBOpt, 3}, ScanCase{"W[AR1", ARWOpt, 2},
        ScanCase{"[AR1", ARXOpt, 1}, ScanCase{"C 5", Z__Opt, 3}, ScanCase{"Z5", Z__Opt, 2},
        ScanCase{"C#5", C__Opt, 3}, ScanCase{"D#1990-1-1", DatOpt, 3}, ScanCase{"DT#1990", DT_Opt, 4},
        ScanCase{"DW#16#FF", DWoOpt, 4}, ScanCase{"DBLG", DBLOpt, 5}, ScanCase{"DINO ", DINOpt, 6},
        ScanCase{"DIW4", IWSOpt, 4}, ScanCase{"DI 3", DI_Opt, 4}, ScanCase{"ELW2", ElWOpt, 4},
        ScanCase{"FALSE", FALOpt, 6}, ScanCase{"FW4", FW_Opt, 3}, ScanCase{"FIX1", FiXOpt, 4},
        ScanCase{"LB 3", LY_Opt, 4}, ScanCase{"L#100", Lo_Opt, 3}, ScanCase{"LR#1.0", LReOpt, 4},
        ScanCase{"O#16#1", OktOpt, 3}, ScanCase{"P 1.0", PX_Opt, 3}, ScanCase{"P[", ErrOpt, 1},
        ScanCase{"P#DB5.DBX1.0", PoiOpt, 3}, ScanCase{"PQW256", PAWOpt, 4}, ScanCase{"PIB0", PEBOpt, 4},
        ScanCase{"SDB0", SDBOpt, 4}, ScanCase{"SFC 20", SFCOpt, 5}, ScanCase{"STW", STWOpt, 4},
        ScanCase{"T#1S", S7TOpt, 3}, ScanCase{"TOD#1:0", TODOpt, 5}, ScanCase{"TRUE", TRUOpt, 5},
        ScanCase{"T 5", T__Opt, 3}, ScanCase{"UDT 5", UDTOpt, 4}, ScanCase{"UDT", UDTOpt, 4},
        ScanCase{"UDTX", ErrOpt, 1}, ScanCase{"UO", UO_Opt, 3}, ScanCase{"VAT1", VATOpt, 4},
        ScanCase{"VIB3", ViBOpt, 4}, ScanCase{"W#16#1", Wo_Opt, 3}, ScanCase{"XYZ", ErrOpt, 1},
        ScanCase{"M", ErrOpt, 1}, ScanCase{"/", O__Opt, 1}, ScanCase{"  ;", SemOpt, 4}));

TEST(OperandKindScanCds, ChannelPrefixFollowsTheChannelsBitBase) {
    struct Reset {
        ~Reset() {
            for (int c = 0; c < korvex::CdsChannelCount; ++c) korvex::SetChannelBitBase(c, bb8);
        }
    } reset;
    int32_t pos = 1;
    EXPECT_EQ(ScanOperandKind("%I00.QW4", pos), PqWOpt);
    EXPECT_EQ(pos, 8);
    korvex::SetChannelBitBase(1, bb16);
    pos = 1;
    EXPECT_EQ(ScanOperandKind("%I01.MX2.3", pos), CmXOpt);
    pos = 1;
    EXPECT_EQ(ScanOperandKind("%I01.MO2", pos), ErrOpt);  // no 64-bit kind with 16-bit words
    EXPECT_EQ(pos, 1);
    korvex::SetChannelBitBase(2, bb32);
    pos = 1;
    EXPECT_EQ(ScanOperandKind("%I02.QW4", pos), AW_Opt);
    EXPECT_EQ(pos, 8);
    pos = 1;
    EXPECT_EQ(ScanOperandKind("%I07.QW4", pos), ErrOpt);  // only channels 0..3 exist
    EXPECT_EQ(pos, 1);
    pos = 1;
    EXPECT_EQ(ScanOperandKind("%I1.QW4", pos), ErrOpt);
}

TEST(OperandKindScanCds, PlainAddresses) {
    const ScanCase cases[] = {
        {"%IX", E__Opt, 4}, {"%qW", AW_Opt, 4}, {"%qw", ErrOpt, 1}, {"%MO", MO_Opt, 4},
        {" %MD7", MD_Opt, 5}, {"%X", ErrOpt, 1}, {"MW", ErrOpt, 1}, {"  ", O__Opt, 3},
    };
    for (const ScanCase& c : cases) {
        int32_t pos = 1;
        EXPECT_EQ(ScanCdsOperandKind(c.Text, pos), c.Kind) << c.Text;
        EXPECT_EQ(pos, c.Pos) << c.Text;
    }
}

TEST(OperandKindScan, StartsAtTheGivenPosition) {
    int32_t pos = 6;
    EXPECT_EQ(ScanOperandKind("DB10.DBX2.3", pos), DX_Opt);
    EXPECT_EQ(pos, 9);
}

}  // namespace
