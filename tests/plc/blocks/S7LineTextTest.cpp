// Operand texts of STL lines built from their address fields.

#include "BlocksTestSupport.h"

#include "plc/blocks/BlockNeighbours.h"
#include "plc/blocks/S7LineText.h"
#include "plc/types/DataTypes.h"
#include "plc/types/LetterSet.h"

using namespace korvex::test;

namespace {

// Checks how the address fields of a TS7Line or a TAdrs become text. LineOperToStr writes its
// result into the line's own Arga, so a test fills a line, makes the call and reads FSym, FAbs and
// FKom back from the same line. A parameterised table covers the plain operand kinds, and separate
// tests take ANY pointers, symbols and declared locals. Symbols come through a globally installed
// neighbour object, which must be alive during the call.
struct TextCase {
    const char* What;
    bool Iec;
    TCom Command;
    TOpt Kind;
    uint16_t By, Bi, P3;
    const char* Sym;  // expected symbol text (no symbol table installed)
    const char* Abs;
    const char* Kom;
};

class LineOperText : public ::testing::TestWithParam<TextCase> {};

TEST_P(LineOperText, BuildsTheThreeTexts) {
    const TextCase& c = GetParam();
    RecordedBoxes boxes;
    // Selects the letter set until the end of the test. It has to exist before LineOperToStr runs,
    // which then writes I 1.0 for an input with Iec set and E 1.0 without.
    korvex::TLetterSetScope letters(c.Iec);
    TS7Line l;
    l.C = c.Command;
    l.O = c.Kind;
    l.SetBy(c.By);
    l.SetBi(c.Bi);
    l.SetP3(c.P3);
    EXPECT_TRUE(LineOperToStr(l, nullptr, -1, nullptr)) << c.What;
    EXPECT_EQ(l.Arga.FSym, c.Sym) << c.What;
    EXPECT_EQ(l.Arga.FAbs, c.Abs) << c.What;
    EXPECT_EQ(l.Arga.FKom, c.Kom) << c.What;
    EXPECT_TRUE(boxes.Texts.empty()) << c.What;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LineOperText,
    ::testing::Values(
        TextCase{"input bit, international", true, u__tok, E__Opt, 1, 0, 0, "I   1.0", "I   1.0", ""},
        TextCase{"input bit, German", false, u__tok, E__Opt, 1, 0, 0, "E   1.0", "E   1.0", ""},
        TextCase{"system function", false, caltok, SFCOpt, 20, 0, 0, "SFC20", "SFC20", ""},
        TextCase{"function", false, caltok, FC_Opt, 20, 0, 0, "FC 20", "FC 20", ""},
        TextCase{"counter, international", true, ZV_tok, Z__Opt, 3, 0, 0, "C   3", "C   3", ""},
        TextCase{"FB call with instance DB", false, caltok, FB_Opt, 10, 0, 11, "FB  10,DB  11", "FB  10,DB  11", ""},
        TextCase{"FB call without instance DB", false, caltok, FB_Opt, 10, 0, 0, "FB  10,DB ??", "FB  10,DB ??", ""},
        TextCase{"byte constant keeps the low byte", false, l__tok, By_Opt, 0x01FF, 0, 0, "B#16#FF", "",
                 "constant BYTE (hex)"},
        TextCase{"integer constant", false, l__tok, In_Opt, 0xFFFB, 0, 0, "-5", "", "constant INT"},
        TextCase{"pointer within an area", false, l__tok, PoiOpt, 8 * 10 + 2, 0, 0, "", "P#10.2", "POINTER constant"},
        TextCase{"pointer into the flags", false, l__tok, PoiOpt, 8 * 10 + 2, 0x8300, 0, "P#M 10.2", "P#M 10.2", ""},
        TextCase{"status bit", false, u__tok, OV_Opt, 0, 0, 0, "OV", "", ""}));

TEST(LineOperText, AnyOverADataBlockRemovesTheBlanksAfterDB) {
    RecordedBoxes boxes;
    TS7Line l;
    l.C = caltok;
    l.O = AnyOpt;
    l.AnyZeiger = std::make_unique<TS7Line>();
    TS7Line& sub = *l.AnyZeiger;
    sub.O = DX_Opt;
    sub.SetP3(5);
    // The last two bytes are the repeat count, high byte first: 0x00 0x0A gives the 10 in the
    // expected text. The initializer list keeps the zero byte, at which a C string would end.
    sub.Lbl = std::string{'\x10', static_cast<char>(TParaTypToAnyKenn(ByteTyp)), '\0', '\x0A'};
    EXPECT_TRUE(LineOperToStr(l, nullptr, -1, nullptr));
    EXPECT_EQ(l.Arga.FAbs, "P#DB5.DBX 0.0 BYTE 10");
    EXPECT_EQ(l.Arga.FCanAbs, caNurSym);
    std::string empty;
    AnySubLineText(nullptr, nullptr, empty);
    EXPECT_EQ(empty, "P#P0.0 VOID 0");
}

TEST(LineOperText, SymbolOnlyOperandWithAbsoluteTextIsLeftAlone) {
    TS7Line l;
    l.O = E__Opt;
    l.Arga.FCanAbs = caNurSym;
    l.Arga.FSym = "#x";
    l.Arga.FAbs = "E 0.0";
    // False means that nothing was rebuilt: the operand is symbol-only and already has an absolute
    // text, so both stay as they are.
    EXPECT_FALSE(LineOperToStr(l, nullptr, -1, nullptr));
    EXPECT_EQ(l.Arga.FSym, "#x");
}

TEST(LineOperText, FullyQualifiedKindWithoutDbFormEndsWith272) {
    RecordedBoxes boxes;
    TS7Line l;
    l.O = MW_Opt;
    l.AdrArt = VQAdr;
    l.SetP3(3);
    l.Arga.FAbs = "something";
    EXPECT_FALSE(LineOperToStr(l, nullptr, -1, nullptr));
    EXPECT_EQ(l.ErrNo, 272);
    // The earlier text has to go, or the failed line would still show a stale address.
    EXPECT_EQ(l.Arga.FAbs, "");
}

TEST(LineOperText, DeclaredLocalNamesGetTheHashMark) {
    RecordedBoxes boxes;
    TS7DeklaB d(nullptr, nullptr, FC_Opt, 1, nullptr, "FC1");
    AddDecl(d, "first", TempDekla, "INT");
    TS7DL* w = AddDecl(d, "speed", TempDekla, "WORD");
    w->FKommentar = "mm/s";
    TS7Line l;
    l.O = LW_Opt;
    // The INT before it fills bytes 0 and 1, so speed starts at byte 2.
    l.SetBy(2);
    EXPECT_TRUE(LineOperToStr(l, &d, -1, nullptr));
    EXPECT_EQ(l.Arga.FSym, "#speed");
    EXPECT_EQ(l.Arga.FKom, "mm/s");
}

TEST(LineTexts, LabelColumnIsSixWide) {
    TS7Line l;
    std::string t;
    LineLabelToStr(l, t);
    EXPECT_EQ(t, "      ");
    l.Lbl = "M1";
    // t still holds the previous result, so this also shows that the text is replaced and not
    // appended to.
    LineLabelToStr(l, t);
    EXPECT_EQ(t, "M1:   ");
    l.Lbl = "LOOP";
    LineLabelToStr(l, t);
    EXPECT_EQ(t, "LOOP: ");
}

TEST(LineTexts, CoDeSysAddressTexts) {
    std::string t;
    // Bit addresses count within words: byte 3 is the upper half of word 1, so bit 2 becomes 8 + 2
    // = 10.
    CdsAdrToStr(TAdrs{2, 3, 0, CiXOpt, 0}, t);
    EXPECT_EQ(t, "%IX1.10");
    // Byte 3 is no word boundary, which the text reports as .Err. Byte 8 below divides evenly by
    // four and gives %QD2.
    CdsAdrToStr(TAdrs{0, 3, 0, CiWOpt, 0}, t);
    EXPECT_EQ(t, "%IW1.Err");
    CdsAdrToStr(TAdrs{0, 8, 0, PqDOpt, 0}, t);
    EXPECT_EQ(t, "%QD2");
    CdsAdrToStr(TAdrs{0, 8, 0, MW_Opt, 0}, t);
    EXPECT_EQ(t, "ERROR#110311_1625");
}

}  // namespace

namespace {

// A symbol table that knows input 1.0 as "Start" and DB 11 as "Daten".
class SymbolTable : public korvex::IBlockNeighbours {
public:
    SymbolTable() { korvex::SetBlockNeighbours(this); }
    ~SymbolTable() override { korvex::SetBlockNeighbours(nullptr); }
    // A copy would clear the global pointer on its destruction while the first table is still in
    // use.
    SymbolTable(const SymbolTable&) = delete;
    SymbolTable& operator=(const SymbolTable&) = delete;
    bool GiveSyms(const TAdrs& a, TSyms& s, TNotifyTreaty*) override {
        if (a.Opt == E__Opt && a.ByteNr == 1 && a.BitNr == 0) {
            s.FSym = "\"Start\"";
            s.FKom = "Startknopf";
            return true;
        }
        if (a.Opt == DB_Opt && a.DBNr == 11) {
            s.FSym = "\"Daten\"";
            return true;
        }
        return false;
    }
};

TEST(LineOperTextWithSymbols, SymbolsComeQuotedWithTheirComment) {
    RecordedBoxes boxes;
    SymbolTable table;
    TS7Line in;
    in.O = E__Opt;
    in.SetBy(1);
    LineOperToStr(in, nullptr, -1, nullptr);
    EXPECT_EQ(in.Arga.FSym, "\"Start\"");
    EXPECT_EQ(in.Arga.FKom, "Startknopf");
    EXPECT_EQ(in.Arga.FAbs, "E   1.0");

    TS7Line call;
    call.C = caltok;
    call.O = FB_Opt;
    call.SetBy(10);
    call.SetP3(11);
    LineOperToStr(call, nullptr, -1, nullptr);
    // The table knows DB 11 but not FB 10, so only the second half turns into a symbol, while FAbs
    // stays absolute throughout.
    EXPECT_EQ(call.Arga.FSym, "FB  10,\"Daten\"");
    EXPECT_EQ(call.Arga.FAbs, "FB  10,DB  11");
}

TEST(LineOperTextWithSymbols, PointerIntoDeclaredLocalsShowsTheName) {
    RecordedBoxes boxes;
    TS7DeklaB d(nullptr, nullptr, FC_Opt, 1, nullptr, "FC1");
    AddDecl(d, "w", TempDekla, "WORD");
    AddDecl(d, "flag", TempDekla, "BOOL");
    TS7Line l;
    l.C = l__tok;
    l.O = PoiOpt;
    l.SetBy(8 * 2);      // byte 2, bit 0
    l.SetBi(0x8600);     // local data
    LineOperToStr(l, &d, -1, nullptr);
    // The first # belongs to the pointer prefix P#, the second marks a declared local name. The
    // WORD w fills bytes 0 and 1, which puts flag at 2.0.
    EXPECT_EQ(l.Arga.FSym, "P##flag");
    EXPECT_EQ(l.Arga.FCanAbs, caNurSym);
}

}  // namespace

namespace {

TEST(LineOperText, AnUnprintableAnySubLineShowsABoxInsteadOfRaising) {
    RecordedBoxes boxes;
    TS7Line l;
    l.O = AnyOpt;
    l.AnyZeiger = std::make_unique<TS7Line>();
    l.AnyZeiger->O = LReOpt;
    l.AnyZeiger->Lbl = std::string{'\x10', '\x02', '\0', '\x01'};
    // The failure has to end in a message box, recorded in boxes, and must not reach the caller as
    // an exception.
    EXPECT_NO_THROW(LineOperToStr(l, nullptr, -1, nullptr));
    EXPECT_FALSE(boxes.Texts.empty());
}

}  // namespace
