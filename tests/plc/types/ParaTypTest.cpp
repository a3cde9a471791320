#include "core/BoundedReader.h"
#include "core/BoundedReaderErrors.h"
#include "core/ByteWriter.h"
#include "core/MakroExceptionBase.h"
#include "plc/types/ParaTyp.h"
#include "plc/types/PlcMessages.h"
#include "support/PlcBoxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TParaTyp Typ(TParaTypI c) {
    TParaTyp t;
    t.ParaTypI = c;
    return t;
}

TEST(ParaTypText, NamesAndFullTexts) {
    EXPECT_EQ(ParaTypIName(SUBINTtyp), "INT");
    EXPECT_EQ(ParaTypIName(LINTtyp), "");
    EXPECT_EQ(ParaTypIName(static_cast<TParaTypI>(0x80 | BoolTyp)), "BOOL");  // top bit ignored
    TParaTyp arr = Typ(Arr1Typ);
    arr.ArrDim = 3;
    arr.ArrVon = {1, 0, -2};
    arr.ArrBis = {10, 3, 2};
    EXPECT_EQ(ParaTypFullStr(arr), "ARRAY[1..10,0..3,-2..2]");
    TParaTyp udt = Typ(UdtTyp);
    EXPECT_EQ(ParaTypFullStr(udt), "UDT");
    udt.BauNr = 7;
    EXPECT_EQ(ParaTypFullStr(udt), "UDT7");
    EXPECT_EQ(ParaTypFullStr(Typ(EveryTyp)), "EVERY");
    TParaTyp fb = Typ(BlockFBTyp);
    fb.BauNr = 12;
    EXPECT_EQ(SymParaTypStr(fb), "FB12");
    EXPECT_EQ(ParaTypSizeLetter(Typ(CharTyp)), "C");
    EXPECT_EQ(ParaTypSizeLetter(Typ(IntTyp)), "UNKNOWN");
    std::string pascal = "keep";
    ParaTypToPascalType(Typ(TimerTyp), pascal);
    EXPECT_EQ(pascal, "keep");
    ParaTypToPascalType(Typ(OktoTyp), pascal);
    EXPECT_EQ(pascal, "dword64");
    EXPECT_EQ(ParaTypBlockName(Typ(StringTyp)), "invalid block (TParaTyp)");
}

TEST(ParaTypSize, SizesAndTheirErrorBoxes) {
    const korvex::test::PlcErrorBoxes recorded;
    const std::vector<std::string>& boxes = recorded.Texts;
    EXPECT_EQ(SizeOfParaTypI(StringTyp), 255);
    EXPECT_EQ(SizeOfParaTypI(AnyTyp), 80);
    EXPECT_EQ(SizeOfParaTypI(PointerTyp), 48);
    EXPECT_TRUE(boxes.empty());
    TParaTyp s = Typ(StringTyp);
    EXPECT_EQ(ParaTypBitSize(s), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "#150104_0522 Unbekannt: STRING");
    EXPECT_EQ(SizeOfParaTypI(VoidTyp), 0);
    EXPECT_EQ(boxes.back(), "#150104_0523 Unbekannt: ");
    EXPECT_EQ(ParaTypIByteSize(DIntTyp), 4);
    EXPECT_EQ(ParaTypIByteSize(BoolTyp), 1);
    EXPECT_EQ(ParaTypIByteSize(StringTyp), -1);
}

TEST(ParaTypEquality, ArraysStringsAndUdtNames) {
    TParaTyp a = Typ(Arr1Typ), b = Typ(Arr1Typ);
    a.ArrDim = b.ArrDim = 1;
    a.ArrBis[0] = b.ArrBis[0] = 5;
    a.ArrVon[3] = 99;  // outside the dimensions: not compared
    EXPECT_TRUE(ParaTypEqual(a, b));
    b.ArrBis[0] = 6;
    EXPECT_FALSE(ParaTypEqual(a, b));
    TParaTyp u1, u2;
    SetUdtParaTyp(u1, "Motor");
    SetUdtParaTyp(u2, "MOTOR");
    EXPECT_TRUE(ParaTypEqual(u1, u2));
    TParaTyp s1 = Typ(StringTyp), s2 = Typ(StringTyp);
    s1.StrMax = 10;
    s2.StrMax = 20;
    EXPECT_FALSE(ParaTypEqual(s1, s2));
    TParaTyp longName;
    SetParaTypName(longName, std::string(100, 'x'));
    EXPECT_EQ(GetParaTypName(longName).size(), 79u);
}

TParaTyp RoundTrip(const TParaTyp& t, std::vector<uint8_t>* bytes = nullptr) {
    korvex::ByteWriter w;
    WriteParaTypV33(w, t);
    if (bytes) *bytes = w.Data();
    korvex::BoundedReader r(w.Data(), "test");
    TParaTyp back;
    ReadParaTypV33(r, back);
    EXPECT_TRUE(r.AtEnd());
    return back;
}

TEST(ParaTypStored, RoundTripsByCode) {
    TParaTyp udt;
    SetUdtParaTyp(udt, "Motor");
    udt.BauNr = 17;
    std::vector<uint8_t> bytes;
    TParaTyp back = RoundTrip(udt, &bytes);
    const std::vector<uint8_t> expected = {23, 0, 0, 0, UdtTyp, 17, 0, 0, 0, 6, 5, 'M', 'o', 't', 'o', 'r'};
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(back.ParaTypI, UdtTyp);
    EXPECT_EQ(back.FParaBauName, "Motor");
    EXPECT_EQ(back.BauNr, 65535);  // found by name

    TParaTyp numbered = Typ(UdtTyp);
    numbered.BauNr = 5;
    EXPECT_EQ(RoundTrip(numbered).BauNr, 5);

    TParaTyp umlaut;
    SetUdtParaTyp(umlaut, "Tür");
    std::vector<uint8_t> stored;
    EXPECT_EQ(RoundTrip(umlaut, &stored).FParaBauName, "Tür");
    EXPECT_EQ(stored[stored.size() - 2], 0xFC);  // the file holds the 8-bit code

    TParaTyp quoted;
    SetUdtParaTyp(quoted, "\"Valve_1\"");
    EXPECT_EQ(RoundTrip(quoted).FParaBauName, "Valve_1");

    TParaTyp arr = Typ(Arr1Typ);
    arr.ArrDim = 2;
    arr.ArrVon = {1, -2};
    arr.ArrBis = {5, 2};
    EXPECT_TRUE(ParaTypEqual(RoundTrip(arr), arr));

    TParaTyp str = Typ(StringTyp);
    str.StrMax = 254;
    EXPECT_EQ(RoundTrip(str).StrMax, 254);

    TParaTyp cds;
    SetParaTypNameCds(cds, "TON");
    TParaTyp cdsBack = RoundTrip(cds);
    EXPECT_EQ(cdsBack.ParaTypI, NullTyp);
    EXPECT_EQ(cdsBack.NullParaName, "TON");
    EXPECT_EQ(cdsBack.BauNr, 65535);
}

TEST(ParaTypStored, RefusesBrokenInput) {
    const std::vector<std::vector<uint8_t>> broken = {
        {23, 0, 0, 0},                                  // code missing
        {23, 0, 0, 0, 200},                             // unknown code
        {23, 0, 0, 0, UdtTyp, 1, 0, 0, 0, 3, 9, 'a', 'b'},  // length beyond its field
        {23, 0, 0, 0, Arr1Typ, 9, 0, 0, 0},             // truncated bounds
    };
    for (const auto& b : broken) {
        korvex::BoundedReader r(b, "test");
        TParaTyp t;
        EXPECT_THROW(ReadParaTypV33(r, t), korvex::EBoundedRead);
    }
}

TEST(BitSuffix, PicksTheBitOfTheBigEndianValue) {
    struct Case {
        TParaTypI Typ;
        const char* Suffix;
        int32_t Byte, Bit;
        const char* Error;
    };
    const Case cases[] = {
        {DIntTyp, ".9", 12, 1, nullptr},  {DIntTyp, ".0", 13, 0, nullptr},
        {DIntTyp, ".31", 10, 7, nullptr}, {IntTyp, ".8", 10, 0, nullptr},
        {ByteTyp, ".7", 10, 7, nullptr},  {OktoTyp, ".63", 10, 7, nullptr},
        {DIntTyp, ".32", 0, 0, "Bit no not in 0..31"}, {ByteTyp, ".8", 0, 0, "Bit no not in 0..7"},
        {IntTyp, ".x", 0, 0, "Bit no not in 0..15"}, {RealTyp, ".1", 0, 0, "Only BYTE/SINT, INT, DINT allowed"},
    };
    for (const Case& c : cases) {
        TSymByteBitTyp s;
        InitSymByteBitTypSym(s, "Speed");
        s.BytePos = 10;
        s.DataTyp = c.Typ;
        std::string text = std::string("Speed") + c.Suffix;
        if (c.Error) {
            try {
                ParseBitSuffix(s, text);
                ADD_FAILURE() << text << " did not raise";
            } catch (const EMakroException& e) {
                EXPECT_EQ(e.Message(), c.Error);
            }
            continue;
        }
        ParseBitSuffix(s, text);
        EXPECT_EQ(s.BytePos, c.Byte) << text;
        EXPECT_EQ(s.BitPos, c.Bit) << text;
        EXPECT_EQ(s.DataTyp, BoolTyp);
        EXPECT_EQ(s.Syms.FSym, text);
    }
    TSymByteBitTyp same;
    InitSymByteBitTypSym(same, "Speed");
    same.DataTyp = RealTyp;
    ParseBitSuffix(same, "Speed");  // nothing behind the symbol
    ParseBitSuffix(same, "Speed_2");  // no point: not a bit suffix
    EXPECT_EQ(same.DataTyp, RealTyp);
}

}  // namespace
