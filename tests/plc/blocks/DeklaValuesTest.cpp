// Declaration values in PLC memory and the coupling images, the value scanner, and the
// look-ups by name and by position.

#include "BlocksTestSupport.h"

#include "plc/blocks/DataBlockErrors.h"
#include "plc/blocks/DeklaErrors.h"
#include "plc/blocks/DeklaValueScan.h"
#include "plc/blocks/S7DLQueries.h"
#include "plc/blocks/S7DLValues.h"
#include "plc/blocks/S7DeklaB.h"

#include <array>
#include <cstring>

using namespace korvex::test;

namespace {

// A downward image of n bytes: Byte(k) is PLC byte k.
struct Image {
    // PLC byte 0 is the last element of Buf, and higher PLC bytes lie at lower addresses: with n =
    // 8, Byte(4) is Buf[3]. Area therefore points at the end of the buffer. It borrows the memory,
    // so the image has to outlive it, and k must stay below n.
    explicit Image(std::size_t n) : Buf(n, 0) {}
    TPlcArea Area() { return TPlcArea{Buf.data() + Buf.size() - 1, static_cast<uint32_t>(Buf.size())}; }
    uint8_t& Byte(std::size_t k) { return Buf[Buf.size() - 1 - k]; }
    std::vector<uint8_t> Buf;
};

// FValue holds numbers with the low byte first, the reverse of PLC memory. Bytes from V[4] on are
// left alone.
void SetInt(TS7DL& l, uint32_t v) {
    for (int i = 0; i < 4; ++i) l.FValue.V[i] = static_cast<uint8_t>(v >> (8 * i));
}
// The top byte is cast before the shift, because 0x80 or more shifted by 24 would run into the
// sign bit of an int. Narrower types need a cast by the caller, as the INT test does with int16_t.
uint32_t GetInt(const TS7DL& l) {
    return l.FValue.V[0] | l.FValue.V[1] << 8 | l.FValue.V[2] << 16 | static_cast<uint32_t>(l.FValue.V[3]) << 24;
}

// Starting from -1 puts the first line at byte 0. Call it after the last AddDecl and before
// reading ByteNr or BitNr.
void Place(TS7List& list) {
    int32_t a = -1, b = -1;
    list.UpdateDeklaAdrs(a, b);
}

// Two WORDs push the INT to byte 4. -2 is 0xFFFE, so byte 4 gets FF and byte 5 gets FE. The value
// is cleared before GetData, so the -2 read back can come from the image alone.
TEST(DeklaValues, IntegerLandsBigEndianAtItsByteAndReadsBack) {
    RecordedBoxes boxes;
    TS7List list(nullptr, "db");
    AddDecl(list, "w", StatDekla, "WORD");
    AddDecl(list, "d", StatDekla, "WORD");
    TS7DL* i = AddDecl(list, "i", StatDekla, "INT");
    Place(list);
    ASSERT_EQ(i->ByteNr, 4);
    SetInt(*i, static_cast<uint32_t>(-2));
    Image img(8);
    SetData(list, img.Area());
    EXPECT_EQ(img.Byte(4), 0xFF);
    EXPECT_EQ(img.Byte(5), 0xFE);
    SetInt(*i, 0);
    GetData(list, img.Area());
    EXPECT_EQ(static_cast<int16_t>(GetInt(*i)), -2);
    EXPECT_TRUE(SameData(list, img.Area()));
    img.Byte(5) = 0;
    EXPECT_FALSE(SameData(list, img.Area()));
}

TEST(DeklaValues, BitStringAndDateAndTimeLayouts) {
    RecordedBoxes boxes;
    TS7List list(nullptr, "db");
    AddDecl(list, "w", StatDekla, "WORD");
    AddDecl(list, "x", StatDekla, "BYTE");
    TS7DL* b = AddDecl(list, "b", StatDekla, "BOOL");
    TS7DL* s = AddDecl(list, "s", StatDekla, "STRING[4]");
    TS7DL* dt = AddDecl(list, "dt", StatDekla, "DATE_AND_TIME");
    Place(list);
    // Set by hand after Place, which would assign the bit anew. Bit 0 of the same byte is preset
    // below, so 0x01 with bit 5 added gives 0x21 and shows that neighbouring bits survive.
    b->BitNr = 5;  // a BOOL at 3.5
    ASSERT_EQ(b->ByteNr, 3);
    b->FValue.V[0] = 1;
    s->FStringVal = "'abcdef'";
    dt->FValue.V = {0, 0, 0, 0, 0, 0x01, 0x01, 0x95, 0, 0};
    Image img(24);
    img.Byte(3) = 0x01;
    SetData(list, img.Area());
    EXPECT_EQ(img.Byte(3), 0x21) << "only bit 5 is set";
    EXPECT_EQ(img.Byte(s->ByteNr), 4);
    EXPECT_EQ(img.Byte(s->ByteNr + 1), 4) << "the actual length is cut to the maximum";
    EXPECT_EQ(img.Byte(dt->ByteNr), 0x95) << "the year comes first";
}

// The second DINT needs bytes 4 to 7, but the area ends after byte 5. The whole value is refused:
// byte 4 stays 0 although it lies inside. The overload for one line reports 807 through err and
// does not throw.
TEST(DeklaValues, ValueOutsideTheAreaIsRefusedNotWritten) {
    RecordedBoxes boxes;
    TS7List list(nullptr, "db");
    AddDecl(list, "a", StatDekla, "DINT");
    TS7DL* d = AddDecl(list, "d", StatDekla, "DINT");
    Place(list);
    SetInt(*d, 0x12345678);
    Image img(6);
    EXPECT_THROW(SetData(list, img.Area()), EDataTypError);
    EXPECT_EQ(img.Byte(4), 0);
    int32_t err = 0;
    SetData(*d, img.Area(), err);
    EXPECT_EQ(err, 807);
}

// The three BOOLs share byte 0, where 0x05 sets b0 and b2. The DINT lies in PLC memory as 12 34 56
// 78 and arrives as 78 56 34 12. The STRING is passed over on the way out and its bytes stay 0,
// but on the way in it raises an exception.
TEST(DeklaValues, CouplingImagesReverseTheBytesAndSkipWhatCannotTravel) {
    RecordedBoxes boxes;
    TS7List list(nullptr, "db");
    TS7DL* b0 = AddDecl(list, "b0", StatDekla, "BOOL");
    AddDecl(list, "b1", StatDekla, "BOOL");
    AddDecl(list, "b2", StatDekla, "BOOL");
    TS7DL* str = AddDecl(list, "s", StatDekla, "STRING[2]");
    TS7DL* d = AddDecl(list, "d", StatDekla, "DINT");
    Place(list);
    ASSERT_EQ(b0->ByteNr, 0);
    Image img(16);
    img.Byte(0) = 0x05;
    for (int k = 0; k < 4; ++k) img.Byte(d->ByteNr + k) = static_cast<uint8_t>(0x12 + 0x22 * k);
    std::array<uint8_t, 16> rsl{};
    CopyDataToRsl(list, img.Area(), TUpArea{rsl.data(), 16});
    EXPECT_EQ(rsl[0], 0x05) << "the BOOLs of one byte travel together";
    const int n = d->ByteNr;
    EXPECT_EQ((std::array<uint8_t, 4>{rsl[n], rsl[n + 1], rsl[n + 2], rsl[n + 3]}),
              (std::array<uint8_t, 4>{0x78, 0x56, 0x34, 0x12}))
        << "the DINT behind the STRING is still copied";
    EXPECT_EQ(rsl[str->ByteNr], 0);

    // Here byte 0 carries b0 alone, so it is 1 and not the packed 0x05 of the RSLogix image.
    std::array<uint8_t, 16> cds{};
    CopyDataToCds(list, img.Area(), TUpArea{cds.data(), 16});
    EXPECT_EQ(cds[0], 0x01);

    try {
        CopyDataFromRsl(list, img.Area(), TUpArea{rsl.data(), 16});
        ADD_FAILURE() << "a STRING coming from RSLogix must end the copy";
    } catch (const EMakroException& e) {
        EXPECT_NE(std::string(e.what()).find(" not allowed for RsLogix transfer"), std::string::npos);
    }
}

// The grid text pads a byte to two hex digits, the source text does not. v.Typ is never set, so
// the format follows from the type passed along.
TEST(DeklaValues, GridAndSourceTexts) {
    TParaTyp byteTyp;
    SetSimpleParaTyp(byteTyp, ByteTyp);
    TValueEx v;
    v.V[0] = 5;
    EXPECT_EQ(ValToStr(v, byteTyp), "B#16#05");
    EXPECT_EQ(ValToQuelle(v, byteTyp), "B#16#5");
    TParaTyp dint;
    SetSimpleParaTyp(dint, DIntTyp);
    v.V = {0xFE, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(ValToStr(v, dint), "L#-2");
}

// Value is the number in the low four bytes of V. PosAfter counts from 1, so a text read to its
// end leaves its length plus one.
struct ScanCase {
    const char* What;
    TParaTypI Typ;
    const char* Text;
    bool Ok;
    uint32_t Value;
    int32_t PosAfter;
};

class DeklaValueScanner : public ::testing::TestWithParam<ScanCase> {};

TEST_P(DeklaValueScanner, ReadsOrRefusesByType) {
    const ScanCase& c = GetParam();
    RecordedBoxes boxes;
    TParaTyp t;
    SetSimpleParaTyp(t, c.Typ);
    TValueEx v;
    v.Typ = c.Typ;
    // Filled with a pattern so that an untouched value would show as 0xAAAAAAAA; the refused cases
    // expect 0, so a refusal has to clear it.
    v.V.fill(0xAA);
    int32_t err = -1, pos = 1;
    EXPECT_EQ(ScanDeklaValue(c.Text, nullptr, t, err, v, pos), c.Ok) << c.What;
    uint32_t got = v.V[0] | v.V[1] << 8 | v.V[2] << 16 | static_cast<uint32_t>(v.V[3]) << 24;
    EXPECT_EQ(got, c.Value) << c.What;
    EXPECT_EQ(pos, c.PosAfter) << c.What;
}

// The position does not tell success from failure. "0" for a byte and the date without prefix
// count as read but leave it at 1. A refused byte or word puts it back to 1, while the refused INT
// 40000 leaves it at 6, behind the text.
INSTANTIATE_TEST_SUITE_P(
    Types, DeklaValueScanner,
    ::testing::Values(ScanCase{"byte zero is read without more", ByteTyp, "0", true, 0, 1},
                      ScanCase{"byte in hex", ByteTyp, "B#16#FF", true, 255, 8},
                      ScanCase{"byte 256 is refused, position restored", ByteTyp, "256", false, 0, 1},
                      ScanCase{"word 70000 is refused", WordTyp, "70000", false, 0, 1},
                      ScanCase{"word in hex", WordTyp, "W#16#FFFF", true, 65535, 10},
                      ScanCase{"date without prefix counts as read", DateTyp, "1990-01-02", true, 0, 1},
                      ScanCase{"timer with lower-case t", TimerTyp, "t 12", true, 12, 5},
                      ScanCase{"counter needs Z", CounterTyp, "C 3", false, 0, 1},
                      ScanCase{"counter", CounterTyp, "Z 3", true, 3, 4},
                      ScanCase{"int out of range", IntTyp, "40000", false, 0, 6},
                      ScanCase{"dint with prefix", DIntTyp, "L#-5", true, static_cast<uint32_t>(-5), 5}));

// True here does not mean that a value was read: the record comes back with NullTyp in place of
// the type it was given.
TEST(DeklaValueScannerEmpty, EmptyTextClearsTheRecordIncludingItsType) {
    TParaTyp t;
    SetSimpleParaTyp(t, IntTyp);
    TValueEx v;
    v.Typ = IntTyp;
    v.V.fill(7);
    int32_t err = 0, pos = 1;
    EXPECT_TRUE(ScanDeklaValue("", nullptr, t, err, v, pos));
    EXPECT_EQ(v.Typ, NullTyp);
    EXPECT_EQ(v.V, (std::array<uint8_t, 10>{}));
}

// A DB with STRUCT m at 2.0 holding BOOL a at 0.0 and INT b at 2.0, and a few plain lines.
class DeklaLookups : public ::testing::Test {
protected:
    void SetUp() override {
        AddDecl(list, "w", StatDekla, "WORD");
        TS7DL* m = AddDecl(list, "m", StatDekla, "STRUCT");
        AddMember(*m, "a", "BOOL");
        AddMember(*m, "b", "INT");
        byteVar = AddDecl(list, "byteVar", StatDekla, "BYTE");
        intVar = AddDecl(list, "intVar", StatDekla, "INT");
        Place(list);
    }
    // The text goes into the record first and the look-up then fills in the rest. An unknown name
    // comes back as an invalid record, while a bit number out of range raises.
    TSymByteBitTyp Resolve(const std::string& text) {
        TSymByteBitTyp s;
        InitSymByteBitTypSym(s, text);
        SymToByteBitTyp(list, s, nullptr);
        return s;
    }
    RecordedBoxes boxes;
    TS7List list{nullptr, "db"};
    TS7DL* byteVar = nullptr;
    TS7DL* intVar = nullptr;
};

// m starts at byte 2 and b lies 2 bytes into it, which gives 4. The name comes back in the
// spelling of the declaration, so "M.B" returns "m.b".
TEST_F(DeklaLookups, DottedNameGivesItsAbsolutePositionWhateverTheCase) {
    for (const char* text : {"m.b", "M.B"}) {
        TSymByteBitTyp s = Resolve(text);
        EXPECT_EQ(s.BytePos, 4) << text;
        EXPECT_EQ(s.BitPos, 0) << text;
        EXPECT_EQ(s.DataTyp, IntTyp) << text;
        EXPECT_EQ(s.Syms.FSym, "m.b") << text;
    }
    TSymByteBitTyp none = Resolve("m.zz");
    EXPECT_FALSE(SymByteBitTypValid(none));
}

TEST_F(DeklaLookups, BitSuffixesOfByteAndIntVariables) {
    TSymByteBitTyp b = Resolve("byteVar.3");
    EXPECT_EQ(b.DataTyp, BoolTyp);
    EXPECT_EQ(b.BytePos, byteVar->ByteNr);
    EXPECT_EQ(b.BitPos, 3);
    // An INT has its high byte first, so bits 0 to 7 lie in its second byte. Bits run to 15, and
    // 16 raises.
    TSymByteBitTyp i = Resolve("intVar.3");
    EXPECT_EQ(i.BytePos, intVar->ByteNr + 1) << "the low-order byte of the INT";
    EXPECT_EQ(i.BitPos, 3);
    try {
        Resolve("intVar.16");
        ADD_FAILURE() << "intVar.16 must raise";
    } catch (const EFirstCharNumberForbidden& e) {
        EXPECT_NE(std::string(e.what()).find("#141202_1811"), std::string::npos);
    }
}

// Five WORDs fill bytes 0 to 9 and the array starts at 10. Index 2 with lower bound 1 is the
// second INT: 10 + (2 - 1) * 2 = 12. The name is asked for with a dot before the bracket and
// returned without it.
TEST(DeklaArrayLookups, ElementOfAnArrayByItsIndexName) {
    RecordedBoxes boxes;
    TS7List list(nullptr, "db");
    for (const char* n : {"w1", "w2", "w3", "w4", "w5"}) AddDecl(list, n, StatDekla, "WORD");
    TS7DL* arr = AddDecl(list, "arr", StatDekla, "ARRAY[1..3] OF INT");
    TParaTyp intTyp;
    intTyp.ParaTypI = IntTyp;
    arr->SetArrayPara(intTyp);
    Place(list);
    ASSERT_EQ(arr->ByteNr, 10);
    TSymByteBitTyp s;
    InitSymByteBitTypSym(s, "arr.[2]");
    SymToByteBitTyp(list, s, nullptr);
    EXPECT_EQ(s.BytePos, 12);
    EXPECT_EQ(s.DataTyp, IntTyp);
    EXPECT_EQ(s.Syms.FSym, "arr[2]");
}

// The call is made for the section InDekla, but the lines belong to the type and must still be
// StatDekla afterwards. Byte 2 is where the second INT starts.
TEST(DeklaUdtLookups, NameOfAnAddressInsideATypeLeavesItsLinesStatic) {
    RecordedBoxes boxes;
    TS7DeklaB udt(nullptr, nullptr, UDTOpt, 1, nullptr, "UDT");
    AddDecl(udt, "a", StatDekla, "INT");
    AddDecl(udt, "b", StatDekla, "INT");
    udt.UpdateMainDekla();
    TAdrs adr;
    adr.ByteNr = 2;
    adr.Opt = IWSOpt;
    TSyms syms;
    syms.FAbs = "#2";
    EXPECT_EQ(OperToStrUDT(udt, adr, false, InDekla, syms), "b");
    EXPECT_EQ(udt.GetLine(1)->FDeklaTyp, StatDekla);
}

// The reverse way: byte 4 lies inside m, so the search goes on among its members and finds b at
// offset 2. Type and section are given along with the position. found is the member's own line,
// from which FullName builds the same path.
TEST_F(DeklaLookups, NameAtAPositionWalksIntoStructures) {
    TSymByteBitTyp such;
    InitSymByteBitTyp(such);
    such.BytePos = 4;
    such.BitPos = 0;
    such.DataTyp = IntTyp;
    such.DeklaT = StatDekla;
    TSyms result;
    TS7DL* found = nullptr;
    ASSERT_TRUE(ByteBitTyp_To_Sym(list, such, result, found));
    EXPECT_EQ(result.FSym, "m.b");
    EXPECT_EQ(FullName(*found), "m.b");
}

}  // namespace
