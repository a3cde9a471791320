/*
 * Checks the statement codes in both directions: ComToStr turns a code into its keyword, and
 * ScanStlCommand reads a keyword from a 1-based position and moves that position behind it. Both
 * run under a letter set chosen by a TLetterSetScope, because one spelling can mean different
 * commands in German and international letters. The scan table therefore gives an expected code
 * for each set but a single end position.
 */
#include "plc/types/LetterSet.h"
#include "plc/types/StlCommand.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using korvex::TLetterSetScope;

TEST(StlCodes, KeywordTextsInBothLetterSets) {
    struct Case {
        TCom Code;
        const char* De;
        const char* Iec;
    };
    // The texts cross over between the sets: "SE " is SE_tok in German letters but SV_tok in
    // international ones, where SE_tok prints "SD ". Codes without a keyword, even the out-of-list
    // value 254, print "UnCom" instead of failing.
    const Case cases[] = {
        {u__tok, "U  ", "A  "},       {spa__tok, "SPA   ", "JU    "}, {SE_tok, "SE ", "SD "},
        {SV_tok, "SV ", "SE "},       {auftok, "AUF ", "OPN "},       {mLR_tok, "-LR ", "-LR "},
        {NETTok, "NETWORK", "NETWORK"}, {lertok, "", ""},             {partok, "UnCom", "UnCom"},
        {DTLR_tok, "UnCom", "UnCom"}, {EXTtok, "EXTERNAL ", "EXTERNAL "}, {CT_Tok, "cT ", "cT "},
        {static_cast<TCom>(254), "UnCom", "UnCom"},
    };
    for (const Case& c : cases) {
        {
            // The inner block ends this scope before the international one starts, so the two do
            // not overlap.
            TLetterSetScope de(false);
            EXPECT_EQ(ComToStr(c.Code), c.De) << int(c.Code);
        }
        TLetterSetScope iec(true);
        EXPECT_EQ(ComToStr(c.Code), c.Iec) << int(c.Code);
    }
}

struct ScanCase {
    const char* Text;
    TCom De;   // with German letters
    TCom Iec;  // with international letters
    // Position after the scan, with one following blank taken too: "CALL FC1" ends at 6, on the F.
    int32_t Pos;
};

class StlScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(StlScan, CodeAndPosition) {
    const ScanCase& c = GetParam();
    for (bool iec : {false, true}) {
        TLetterSetScope letters(iec);
        // Reset for each letter set, since the scan moves it.
        int32_t pos = 1;
        EXPECT_EQ(int(ScanStlCommand(c.Text, pos)), int(iec ? c.Iec : c.De)) << c.Text << " iec=" << iec;
        EXPECT_EQ(pos, c.Pos) << c.Text;
    }
}

// Rows worth knowing before changing the scanner: "UN(" is one command, while the blank in "UN ("
// leaves the bracket unread. "LW 3" and "TON T1" fall back to their first letter and stop at 2.
// "R" alone is an error but "R M1.0" is not. "SE T1" is the one row whose code depends on the
// letter set. Blank text and a comment give lertok, and "Param := 5" gives ErrPar with the
// position on the 5. "NETWORK" can be printed by ComToStr but is refused here.
INSTANTIATE_TEST_SUITE_P(
    Keywords, StlScan,
    ::testing::Values(
        ScanCase{"U E 1.0", u__tok, u__tok, 3}, ScanCase{"A I 1.0", u__tok, u__tok, 3},
        ScanCase{"u ", u__tok, u__tok, 3}, ScanCase{"UE1.0", u__tok, u__tok, 2},
        ScanCase{"SE T1", SE_tok, SV_tok, 4}, ScanCase{"SD T1", SE_tok, SE_tok, 4},
        ScanCase{"SP T1", SI_tok, SI_tok, 4}, ScanCase{"CU Z1", ZV_tok, ZV_tok, 4},
        ScanCase{"ZV Z1", ZV_tok, ZV_tok, 4}, ScanCase{"OPN DB1", auftok, auftok, 5},
        ScanCase{"UN(", unktok, unktok, 4}, ScanCase{"UN (", un_tok, un_tok, 4},
        ScanCase{"AN(", unktok, unktok, 4}, ScanCase{"==LR", glLRtok, glLRtok, 5},
        ScanCase{"<>LR", ugLRtok, ugLRtok, 5}, ScanCase{"-LR", mLR_tok, mLR_tok, 4},
        ScanCase{"BE", BE_tok, BE_tok, 3}, ScanCase{"BE(", ErrTok, ErrTok, 4},
        ScanCase{"BEA", BEAtok, BEAtok, 4}, ScanCase{"BEU", BEAtok, BEAtok, 4},
        ScanCase{"BEB", BEBtok, BEBtok, 4}, ScanCase{"BEC", BEBtok, BEBtok, 4},
        ScanCase{"R", ErrTok, ErrTok, 2}, ScanCase{"R M1.0", r__tok, r__tok, 3},
        ScanCase{"NETWORK", ErrTok, ErrTok, 4}, ScanCase{"   ", lertok, lertok, 4},
        ScanCase{"  // note", lertok, lertok, 3}, ScanCase{"JU M1", spa__tok, spa__tok, 4},
        ScanCase{"SPA M1", spa__tok, spa__tok, 5}, ScanCase{"JNBI M1", SPBINtok, SPBINtok, 6},
        ScanCase{"CAW", TAW_tok, TAW_tok, 4}, ScanCase{"CDB", TDBtok, TDBtok, 4},
        ScanCase{"CAR", TAR_tok, TAR_tok, 4}, ScanCase{"***", ssstok, ssstok, 4},
        ScanCase{")", k__tok, k__tok, 2}, ScanCase{")MCR", kMCRtok, kMCRtok, 5},
        ScanCase{"MCR(", MCRktok, MCRktok, 5}, ScanCase{"EXTERNAL x", EXTtok, EXTtok, 10},
        ScanCase{"Param := 5", ErrPar, ErrPar, 10}, ScanCase{"DTLR", DTR__tok, DTR__tok, 5},
        ScanCase{"LW 3", l__tok, l__tok, 2}, ScanCase{"TON T1", t__tok, t__tok, 2},
        ScanCase{"Out", o__tok, o__tok, 2}, ScanCase{"ED", ErrTok, ErrTok, 3},
        ScanCase{"MOVE", ErrTok, ErrTok, 4}, ScanCase{"L MW10", l__tok, l__tok, 3},
        ScanCase{"LC T1", lc_tok, lc_tok, 4}, ScanCase{"S M1.0", s__tok, s__tok, 3},
        ScanCase{"SAVE", SAVETok, SAVETok, 5}, ScanCase{"+AR1", pAR1tok, pAR1tok, 5},
        ScanCase{"+I", pI_tok, pI_tok, 3}, ScanCase{"+ 5", p__tok, p__tok, 3},
        ScanCase{"LTRUNC", LTRUNCtok, LTRUNCtok, 7}, ScanCase{"CALL FC1", caltok, caltok, 6},
        ScanCase{"M001: U", ErrTok, ErrTok, 3}));

TEST(StlScan, StartsAtTheGivenPosition) {
    // The three blanks lie before the start; O at 4 and its blank are consumed, which leaves 6.
    int32_t pos = 4;
    EXPECT_EQ(ScanStlCommand("   O M1.0", pos), o__tok);
    EXPECT_EQ(pos, 6);
}

}  // namespace
