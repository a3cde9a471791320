/*
 * Checks how data types are read from text and converted to operand kinds, ANY type codes, pointer
 * words and stored symbol records. Type texts report trouble in two ways: an unknown word quietly
 * becomes NullTyp, while a bad array or string bracket raises an exception with a help number.
 * Where the mappings meet an operand kind they don't know, they may show an error box, which the
 * tests record. Several cases go there and back, so both directions have to be changed together.
 */
#include "plc/types/DataTypes.h"
#include "plc/types/PlcMessages.h"
#include "plc/types/S7Line.h"
#include "support/PlcBoxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TypeTexts, LeadingLettersGiveTheCode) {
    struct Case {
        const char* Text;
        TParaTypI Code;
        int32_t BauNr;
    };
    // The match goes by leading letters, so "Wxyz" is a WORD, and longer words must win over their
    // beginnings: TIMER over TIME, DATE_AND_TIME over DATE. BauNr is -1 when a block type is named
    // without a number, and 0 for types that have none.
    const Case cases[] = {
        {"INTEGER", IntTyp, 0},     {"I", IntTyp, 0},           {"Wxyz", WordTyp, 0},     {"XYZ", NullTyp, 0},
        {"int", IntTyp, 0},         {"DINT", DIntTyp, 0},       {"DWORD", DWordTyp, 0},   {"DATE", DateTyp, 0},
        {"DATE_AND_TIME", DaATiTyp, 0}, {"DT", DaATiTyp, 0},    {"TIME", S7TimeTyp, 0},   {"TIMER", TimerTyp, 0},
        {"TIME_OF_DAY", TODTyp, 0}, {"TOD", TODTyp, 0},         {"STRUCT", StructTyp, 0}, {"S5TIME", S5TimeTyp, 0},
        {"SINT", SINTtyp, 0},       {"UDT 7", UdtTyp, 7},       {"UDT7", UdtTyp, 7},      {"DB", BlockDBTyp, -1},
        {"FC 12", BlockFCTyp, 12},  {"FC12", BlockFCTyp, 12},   {"BLOCK_FC", BlockFCTyp, -1}, {"FB10", ParaFBtyp, 10},
        {"SFB 4", ParaSFBtyp, 4},   {"VAT", VATTyp, 0},         {"VOID", VoidTyp, 0},     {"VARIANT", NullTyp, 0},
        {"LREAL", LREALtyp, 0},     {"UDINT", UDINTtyp, 0},     {"USINT", USINTtyp, 0},   {"OKTO", OktoTyp, 0},
        {"END_STRUCT", EndStruTyp, 0}, {"POINTER", PointerTyp, 0}, {"BOOL", BoolTyp, 0}, {"CHAR", CharTyp, 0},
    };
    for (const Case& c : cases) {
        TParaTyp t = StrToParaTyp(c.Text);
        EXPECT_EQ(int(t.ParaTypI), int(c.Code)) << c.Text;
        EXPECT_EQ(t.BauNr, c.BauNr) << c.Text;
    }
    EXPECT_EQ(StrToParaTyp("ANY").AnyBitSize, -1);
}

TEST(TypeTexts, ArrayBoundsAndStringLengths) {
    TParaTyp a = StrToParaTyp("ARRAY [1..5, -2..2] OF INT");
    EXPECT_EQ(a.ParaTypI, Arr1Typ);
    ASSERT_EQ(a.ArrDim, 2);
    EXPECT_EQ(a.ArrVon[0], 1);
    EXPECT_EQ(a.ArrBis[0], 5);
    EXPECT_EQ(a.ArrVon[1], -2);
    EXPECT_EQ(a.ArrBis[1], 2);
    EXPECT_EQ(StrToParaTyp("STRING").StrMax, 254);
    // A length above 254 is cut to 254 without a message, and 254 also applies when no length is
    // given.
    EXPECT_EQ(StrToParaTyp("STRING[300]").StrMax, 254);
    EXPECT_EQ(StrToParaTyp("STRING[20]").StrMax, 20);
    // An unreadable length gives NullTyp, whereas a missing bracket raises.
    EXPECT_EQ(StrToParaTyp("STRING[x]").ParaTypI, NullTyp);
    struct Bad {
        const char* Text;
        const char* Message;
        int32_t Help;
    };
    // Nine dimensions are one too many; the case with eight after the loop shows the limit.
    const Bad bad[] = {
        {"ARRAY [5..1]", "#110717_0820 Untere Grenze darf nicht groesser als obere Grenze sein", 19010},
        {"ARRAY []", "#110717_0819 Unerlaubte ARRAY-Grenzen", 19010},
        {"ARRAY 1..5", "#110717_0816 Nach ARRAY wird '[' erwartet", 19010},
        {"ARRAY [1..5", "#110717_0817\r\n']' erwartet", 19010},
        {"ARRAY [1..5;", "#110717_0818 ']' erwartet", 19010},
        {"ARRAY [1..1,1..1,1..1,1..1,1..1,1..1,1..1,1..1,1..1]", "#110717_0819 Unerlaubte ARRAY-Grenzen", 19010},
        {"STRING[20", "#110717_0840\r\n']' erwartet", 19210},
    };
    for (const Bad& b : bad) {
        TParaTyp t;
        // Starts as BoolTyp so the check after the exception proves that the output was reset to
        // NullTyp and not merely left alone.
        t.ParaTypI = BoolTyp;
        try {
            StrToParaTyp(b.Text, t);
            // Records the failure without leaving the test, so the remaining texts still run.
            ADD_FAILURE() << b.Text;
        } catch (const EMakroException& e) {
            EXPECT_EQ(e.Message(), b.Message) << b.Text;
            EXPECT_EQ(e.HelpContext(), b.Help) << b.Text;
        }
        EXPECT_EQ(t.ParaTypI, NullTyp) << b.Text;
    }
    TParaTyp eight = StrToParaTyp("ARRAY [1..1,1..1,1..1,1..1,1..1,1..1,1..1,0..9]");
    EXPECT_EQ(eight.ArrDim, 8);
    EXPECT_EQ(eight.ArrBis[7], 9);
}

TEST(TypeMappings, KindsCodesAndAnyBytes) {
    const korvex::test::PlcErrorBoxes recorded;
    // A reference to the recorder's own list, so boxes shown by later calls appear in it.
    const std::vector<std::string>& boxes = recorded.Texts;
    EXPECT_FALSE(OptFitsParaTyp(MW_Opt, DateTyp));
    EXPECT_TRUE(OptFitsParaTyp(MD_Opt, RealTyp));
    EXPECT_TRUE(OptFitsParaTyp(DB_Opt, DbUdtTyp));
    EXPECT_FALSE(OptFitsParaTyp(FBSOpt, BlockFBTyp));
    EXPECT_TRUE(boxes.empty());
    // An ordinary mismatch above is refused silently; a kind outside the table is refused with a
    // box as well.
    EXPECT_FALSE(OptFitsParaTyp(Re_Opt, RealTyp));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "#140129_0735\r\nUnbekannte Opt");
    TParaTyp fb = OptToParaTypI(FB_Opt, 12);
    EXPECT_EQ(fb.ParaTypI, BlockFBTyp);
    EXPECT_EQ(fb.BauNr, 12);
    // The number is kept for FB_Opt but not for FC_Opt.
    EXPECT_EQ(OptToParaTypI(FC_Opt, 12).BauNr, 0);
    EXPECT_EQ(OptToParaTypI(PEDOpt, 0).ParaTypI, DWordTyp);
    EXPECT_EQ(OptToParaTypI(LblOpt, 0).ParaTypI, NullTyp);
    EXPECT_EQ(boxes.back(), "#140129_0625\r\nUnbekannte Opt");

    EXPECT_EQ(OptWidthCode(IOSOpt), OktoTyp);
    EXPECT_EQ(OptWidthCode(PEWOpt), NullTyp);
    TOpt bit;
    TParaTypI code;
    TOptToXOptAndTyp(LOkOpt, bit, code);
    EXPECT_EQ(bit, LX_Opt);
    EXPECT_EQ(code, OktoTyp);
    TOptToXOptAndTyp(FDTOpt, bit, code);
    EXPECT_EQ(bit, FX_Opt);
    EXPECT_EQ(code, DaATiTyp);
    // A kind that can't be split into a bit kind and a type gives O__Opt.
    TOptToXOptAndTyp(FW_Opt, bit, code);
    EXPECT_EQ(bit, O__Opt);

    // Code 0 means the type has none in an ANY pointer. Every other code must lead back to its own
    // type, so two types sharing a code would fail here.
    for (int c = 0; c < TParaTypICount; ++c) {
        uint8_t k = TParaTypToAnyKenn(static_cast<TParaTypI>(c));
        if (k) {
            EXPECT_EQ(AnyCodeToParaTypI(k), c);
        }
    }
    EXPECT_EQ(TParaTypToAnyKenn(UdtTyp), 239);
    EXPECT_EQ(TParaTypToAnyKenn(ParaFBtyp), 0);
    TS7Line any;
    // The length is needed because the text begins with a zero byte; without it the string would
    // be empty. The type code is the second byte.
    any.Lbl = std::string("\x00\x05\x00\x0A", 4);
    EXPECT_EQ(AnyPointerParaTypI(any), IntTyp);
}

TEST(TypeMappings, PointerWords) {
    TPointerWords w = OptPointerParts(5, DX_Opt, 12, 3);
    EXPECT_EQ(w.DBNr, 5);
    EXPECT_EQ(w.Area, 0x8400);
    // The address counts bits: 12 * 8 + 3 = 99.
    EXPECT_EQ(w.Adr, 99);
    w = OptPointerParts(5, M__Opt, 8193, 0);
    // Only data block areas keep the block number, so the 5 passed for M is dropped.
    EXPECT_EQ(w.DBNr, 0);
    // 8193 * 8 = 65544 needs more than 16 bits; the carry goes into the low byte of the area word.
    EXPECT_EQ(w.Area, 0x8301);
    TS7Line l;
    l.O = MW_Opt;
    l.SetBy(10);
    EXPECT_TRUE(DecodeLinePointer(l, w));
    EXPECT_EQ(w.Area, 0x8300);
    EXPECT_EQ(w.Adr, 80);
    l.O = T__Opt;
    EXPECT_FALSE(DecodeLinePointer(l, w));
}

TEST(TypeMappings, StoredSymbolRecords) {
    TSymRec r = OperToSymRec(TAdrs{3, 12, 0, M__Opt, 0});
    EXPECT_EQ(r[0], 35);
    // The bit address is stored low byte first.
    EXPECT_EQ(r[2] | (r[3] << 8), 99);
    TAdrs back = SymRecToOper(r);
    EXPECT_EQ(back.Opt, M__Opt);
    EXPECT_EQ(back.ByteNr, 12);
    EXPECT_EQ(back.BitNr, 3);
    // 300 doesn't fit one byte, so the way back must use both address bytes.
    TAdrs mb = SymRecToOper(OperToSymRec(TAdrs{0, 300, 0, MB_Opt, 0}));
    EXPECT_EQ(mb.Opt, MB_Opt);
    EXPECT_EQ(mb.ByteNr, 300);
    // DW_Opt can't be stored as a symbol record and gives an empty one.
    EXPECT_EQ(OperToSymRec(TAdrs{0, 1, 0, DW_Opt, 0}), TSymRec{});
}

}  // namespace
