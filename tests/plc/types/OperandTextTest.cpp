#include "core/MakroExceptionBase.h"
#include "plc/types/LetterSet.h"
#include "plc/types/OperandModel.h"
#include "plc/types/OperandText.h"
#include "plc/types/S7Line.h"

#include <gtest/gtest.h>

namespace {

using korvex::TLetterSetScope;

struct LetterCase {
    TOpt Kind;
    const char* De;
    const char* Iec;
};

// The STL column form in both letter sets, blanks included.
TEST(OperandText, ColumnFormInBothLetterSets) {
    const LetterCase cases[] = {
        {AO_Opt, "AO   ", "QO  "}, {A__Opt, "A   ", "Q   "}, {E__Opt, "E   ", "I   "},
        {EW_Opt, "EW  ", "IW  "},   {Z__Opt, "Z  ", "C  "},   {T__Opt, "T  ", "T  "},
        {LX_Opt, "L  ", "L  "},     {DX_Opt, "DBX ", "DBX "}, {PEWOpt, "PEW ", "PIW "},
        {PAOOpt, "PAO ", "PQO "},   {Y__Opt, "?? ", "?? "},   {ARXOpt, " ", " "},
        {DAnOpt, "ANY in DB ", "ANY in DB "}, {LArOpt, "Lokales Array ", "Lokales Array "},
        {DUDOpt, "UDT im DB ", "UDT im DB "}, {AROOpt, "O", "O"}, {SIBOpt, "SIB", "SIB"},
        {BIEOpt, "BIE", "BR"},      {S5TOpt, "S5T#", "S5T#"}, {CiXOpt, "%IX", "%IX"},
        {IDTOpt, "#141209_1352 S7TypesU", "#141209_1352 S7TypesU"},
        {KonOpt, "#141209_1352 S7TypesU", "#141209_1352 S7TypesU"},
        {static_cast<TOpt>(251), "#141209_1352 S7TypesU", "#141209_1352 S7TypesU"},
    };
    for (const LetterCase& c : cases) {
        {
            TLetterSetScope de(false);
            EXPECT_EQ(OptToStr(c.Kind), c.De) << OptName(c.Kind);
        }
        TLetterSetScope iec(true);
        EXPECT_EQ(OptToStr(c.Kind), c.Iec) << OptName(c.Kind);
    }
}

TEST(OperandText, LettersPaddedToWidth) {
    TLetterSetScope de(false);
    EXPECT_EQ(OptToStrWidth(E__Opt, 4), "E   ");
    EXPECT_EQ(OptToStrWidth(E__Opt, 1), "E");
    EXPECT_EQ(OptToStrWidth(O__Opt, 1), " ");
    EXPECT_EQ(OptToStrWidth(E__Opt, 9), "E");  // more than 7 missing: nothing added
    EXPECT_EQ(OptToStrWidth(IDTOpt, 0), "IDT");
    EXPECT_EQ(OptToStrWidth(SIBOpt, 0), "#090615 S7TypesU");
    EXPECT_EQ(OptToStrWidth(CqSOpt, 0), "#090615 S7TypesU");
    TLetterSetScope iec(true);
    EXPECT_EQ(OptToStrWidth(E__Opt, 4), "I   ");
    EXPECT_EQ(OptToStrWidth(PEDOpt, 0), "PID");
}

TEST(OperandText, AddressTexts) {
    TLetterSetScope de(false);
    TAdrs dbx{3, 2, 10, DX_Opt, 0};
    dbx.BitNr = 3;
    dbx.ByteNr = 2;
    EXPECT_EQ(AdrsToStr(dbx), "DB10.DBX 2.3");
    EXPECT_EQ(AdrsToCompactStr(dbx), "DB10.DBX2.3");
    EXPECT_EQ(AdrsToStr(TAdrs{0, 1, 0, E__Opt, 0}), "E   1.0");
    EXPECT_EQ(AdrsToCompactStr(TAdrs{0, 1, 0, E__Opt, 0}), "E1.0");
    EXPECT_EQ(AdrsToStr(TAdrs{0, 10, 0, MW_Opt, 0}), "MW  10");
    EXPECT_EQ(AdrsToStr(TAdrs{0, 10, 3, MW_Opt, 0}), "DB3.MW  10");
    EXPECT_EQ(AdrsToCompactStr(TAdrs{0, 5, 0, T__Opt, 0}), "T5");
    EXPECT_EQ(AdrsToCompactStr(TAdrs{4, 5, 0, LX_Opt, 0}), "L5");  // no bit for L
    TLetterSetScope iec(true);
    EXPECT_EQ(AdrsToCompactStr(TAdrs{7, 4, 0, A__Opt, 0}), "Q4.7");
}

TEST(OperandText, SortRankFollowsTheLetters) {
    {
        TLetterSetScope de(false);
        EXPECT_EQ(OptSortRank(Z__Opt, 0), 231);
        EXPECT_EQ(OptSortRank(AW_Opt, 0), 13);
        EXPECT_EQ(OptSortRank(E__Opt, 0), 51);
    }
    TLetterSetScope iec(true);
    EXPECT_EQ(OptSortRank(Z__Opt, 0), 21);
    EXPECT_EQ(OptSortRank(E__Opt, 0), 71);
    EXPECT_EQ(OptSortRank(AW_Opt, 0), 173);
    EXPECT_EQ(OptSortRank(DX_Opt, 0), 42);
    EXPECT_EQ(OptSortRank(DX_Opt, 10), 46);
    EXPECT_EQ(OptSortRank(PmOOpt, 0), 135);
    EXPECT_EQ(OptSortRank(ErrOpt, 0), 255);
}

TEST(OperandText, AreasPrefixesAndNames) {
    TLetterSetScope de(false);
    EXPECT_EQ(StrToBereich("q12"), brA);
    EXPECT_EQ(StrToBereich(""), brKein);
    EXPECT_EQ(StrToBereich("I"), brE);
    EXPECT_EQ(BereichLetter(brE), "E");
    EXPECT_EQ(CdsInputPrefix(1), "%I01.");
    EXPECT_EQ(CdsInputPrefix(12), "%I12.");
    EXPECT_EQ(CdsOptToStr(PqWOpt), "QW");
    EXPECT_EQ(CdsOptToStr(CqWOpt), "#141209_1353");
    std::string s = "keep";
    MemBereichToStr(mbCPU, s);
    EXPECT_EQ(s, "keep");
    MemBereichToStr(mbCds3Q, s);
    EXPECT_EQ(s, "AT_%Q");
    SizeName(itReALT, s);
    EXPECT_EQ(s, "AT_%Q");
    SizeName(itOkto, s);
    EXPECT_EQ(s, "8 bytes");
    EXPECT_EQ(RloName(), "VKE");
    EXPECT_EQ(OmrBlockFromCode(5), omrD);
    EXPECT_THROW(OmrBlockFromCode(1), EMakroException);
    TAdrs omr{0, 0, 0x0302, OmWOpt, 0};
    EXPECT_EQ(OmrAdrsAreaToStr(omr), "%W");
    EXPECT_EQ(MemBereichBitPrefix(mbCds3M), "%MX");
    EXPECT_EQ(MemBereichBitPrefix(mbOmr), "");
    EXPECT_EQ(MemBereichBitPrefix(mbAusg), "A");
    TLetterSetScope iec(true);
    EXPECT_EQ(MemBereichBitPrefix(mbAusg), "Q");
    EXPECT_EQ(FirstCheckName(), "First Check");
}

TEST(OperandText, LineNumberForms) {
    TS7Line l;
    l.SetBy(10);
    l.SetBi(3);
    EXPECT_EQ(LineAdrQuarterToStr(l), "2.50");
    EXPECT_EQ(LineAdrWordBitToStr(l), "5.3");
    EXPECT_EQ(LineAdrHalfToStr(l), "5.00");
    EXPECT_EQ(LineAdrByteBitToStr(l), "10.3");
    l.SetBy(20);
    EXPECT_EQ(LineAdrEighthToStr(l), "2.500");
    l.SetBy(16);
    EXPECT_EQ(LineAdrEighthToStr(l), "2.00");
    l.SetBy(23);
    EXPECT_EQ(LineAdrEighthToStr(l), "2.875");
}

}  // namespace
