#include "plc/types/OperandModel.h"
#include "plc/types/ParaTyp.h"
#include "plc/types/PlcMessages.h"
#include "support/PlcBoxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every ordinal of the kinds has exactly one kind name.
TEST(OperandKinds, EveryOrdinalHasItsOwnName) {
    std::vector<std::string> names;
    for (int o = 0; o < TOptCount; ++o) names.push_back(OptName(static_cast<TOpt>(o)));
    for (int o = 0; o < TOptCount; ++o) {
        EXPECT_FALSE(names[o].empty()) << o;
        for (int p = o + 1; p < TOptCount; ++p) EXPECT_NE(names[o], names[p]);
    }
}

TEST(OperandKinds, WidthsAreasAndTypes) {
    EXPECT_EQ(SizeOfTOpt(OgvOpt), 0);
    EXPECT_EQ(SizeOfTOpt(static_cast<TOpt>(255)), 0);
    EXPECT_EQ(SizeOfTOpt(IPoOpt), 48);
    EXPECT_EQ(SizeOfTOpt(DI_Opt), 16);
    EXPECT_EQ(SizeOfTOpt(PEOOpt), 64);
    EXPECT_EQ(SizeOfTOpt(BSBOpt), 0);
    EXPECT_EQ(SizeOfTOpt(BDBOpt), 16);
    EXPECT_EQ(OptToMemBereich(IPoOpt), mbInst);
    EXPECT_EQ(OptToMemBereich(DPoOpt), mbDaten);
    EXPECT_EQ(OptToMemBereich(PEWOpt), mbEing);
    EXPECT_EQ(OptToMemBereich(T__Opt), mbAllg);
    EXPECT_EQ(OptToParaTyp(OmBOpt).ParaTypI, NullTyp);
    EXPECT_EQ(OptToParaTyp(OmXOpt).ParaTypI, BoolTyp);
    EXPECT_EQ(OptToParaTyp(OmWOpt).ParaTypI, WordTyp);
    EXPECT_EQ(OptToParaTyp(OmDOpt).ParaTypI, DWordTyp);
    EXPECT_EQ(OptToParaTyp(OmOOpt).ParaTypI, OktoTyp);
    EXPECT_EQ(OptToParaTyp(LAnOpt).AnyBitSize, -1);
    EXPECT_EQ(OptToParaTyp(UDTOpt).ParaTypI, UdtTyp);
    EXPECT_EQ(OptToParaTyp(ISFOpt).ParaTypI, ParaSFBtyp);
}

TEST(AddressKey, OrdersByKindDbByteBitAndIgnoresParams) {
    TAdrs e13{3, 1, 0, E__Opt, 0};
    EXPECT_EQ(AdrsToKey(e13), 17ull * (1ull << 40) + 259);
    TAdrs dbw{0, 4, 10, DW_Opt, 0};
    EXPECT_EQ(AdrsToKey(dbw), 14ull * (1ull << 40) + 10ull * (1ull << 24) + 1024);
    TAdrs withParams = e13;
    withParams.Params = 0x0F;
    EXPECT_TRUE(AdrsEqual(e13, withParams));
    EXPECT_FALSE(CompareAdrs(e13, withParams));
    EXPECT_TRUE(AdrsKeyIsZero(EmptyAdrs));
    EXPECT_TRUE(IsSameDb(TAdrs{0, 0, 10, DB_Opt, 0}, dbw));
    EXPECT_FALSE(IsSameDb(dbw, dbw));
}

TEST(AddressKey, RawFormRoundTrips) {
    TAdrs a{7, 0x1234, 0xBEEF, DX_Opt, 0x5A};
    uint8_t raw[8];
    AdrsToBytes(a, raw);
    const uint8_t expected[8] = {7, 0, 0x34, 0x12, 0xEF, 0xBE, 15, 0x5A};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(raw[i], expected[i]) << i;
    TAdrs b = AdrsFromBytes(raw);
    EXPECT_TRUE(AdrsEqual(a, b));
    EXPECT_EQ(b.Params, 0x5A);
}

TEST(AddressStep, IncAdrsByKind) {
    struct Case {
        TAdrs In;
        uint16_t Byte, Bit;
    };
    const Case cases[] = {
        {{7, 1, 0, E__Opt, 0}, 2, 0},  {{15, 4, 0, CiXOpt, 0}, 6, 0}, {{7, 4, 0, PiXOpt, 0}, 5, 0},
        {{3, 4, 0, DX_Opt, 0}, 4, 3},  {{0, 10, 0, MW_Opt, 0}, 12, 0}, {{0, 8, 0, PmOOpt, 0}, 16, 0},
        {{14, 0, 0, OmXOpt, 0}, 0, 15}, {{0, 65535, 0, AB_Opt, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        TAdrs a = c.In;
        IncAdrs(a);
        EXPECT_EQ(a.ByteNr, c.Byte) << OptName(c.In.Opt);
        EXPECT_EQ(a.BitNr, c.Bit) << OptName(c.In.Opt);
    }
    TAdrs bit7{7, 3, 0, M__Opt, 0};
    TAdrs off = OffsetAdrs(bit7, 0, 1, M__Opt);
    EXPECT_EQ(off.BitNr, 8);  // no carry into the byte
    EXPECT_EQ(off.ByteNr, 3);
}

TEST(AddressStep, CdsIndexGivesEachBitItsOwnPlace) {
    TAdrs w{0, 0, 0, MW_Opt, 0};
    SetAdrsFromCdsIndex(w, 5, 0);
    EXPECT_EQ(w.ByteNr, 10);
    TAdrs x{0, 0, 0, E__Opt, 0};
    SetAdrsFromCdsIndex(x, 3, 6);
    EXPECT_EQ(x.ByteNr, 3);
    EXPECT_EQ(x.BitNr, 6);
}

class ErrorBoxCapture : public korvex::test::PlcErrorBoxTest {};

TEST_F(ErrorBoxCapture, ParaTypToOptByArea) {
    auto typ = [](TParaTypI c) {
        TParaTyp t;
        t.ParaTypI = c;
        return t;
    };
    EXPECT_EQ(ParaTypToOpt(typ(USINTtyp), mbMerk), O__Opt);
    EXPECT_EQ(ParaTypToOpt(typ(UINTtyp), mbMerk), MW_Opt);
    EXPECT_EQ(ParaTypToOpt(typ(TimerTyp), mbDaten), DW_Opt);
    EXPECT_EQ(ParaTypToOpt(typ(TimerTyp), mbInst), IT_Opt);
    EXPECT_EQ(ParaTypToOpt(typ(OktoTyp), mbCds2I), O__Opt);
    EXPECT_EQ(ParaTypToOpt(typ(OktoTyp), mbCds3I), PiOOpt);
    EXPECT_EQ(ParaTypToOpt(typ(EndStruTyp), mbFunc), FStOpt);
    EXPECT_EQ(ParaTypToOpt(typ(BoolTyp), mbTemp), O__Opt);
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(ParaTypToOpt(typ(ParaFBtyp), mbDaten), O__Opt);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0], "#150104_0524 Der Typ ist ungültig: FB0");
}

TEST(AreaSets, CoDeSysAreasAndUntouchedSets) {
    TOptSet s;
    MemBereichOptSet(mbCds2I, s);
    EXPECT_EQ(s.count(), 4u);
    MemBereichOptSet(mbCds3I, s);
    EXPECT_EQ(s.count(), 5u);
    EXPECT_TRUE(s.test(PiOOpt));
    MemBereichOptSet(mbDaten, s);  // no set: the caller's stays
    EXPECT_EQ(s.count(), 5u);
}

TEST(ValueFormats, FitToKindWidth) {
    TParaTyp intTyp;
    intTyp.ParaTypI = IntTyp;
    TParaTyp none;
    EXPECT_EQ(FitAmorphTypeToOpt(MW_Opt, intTyp, atSWord), atSWord);
    EXPECT_EQ(FitAmorphTypeToOpt(MW_Opt, intTyp, atUByte), atSWord);
    EXPECT_EQ(FitAmorphTypeToOpt(MW_Opt, none, atUByte), atUWord);
    EXPECT_EQ(FitAmorphTypeToOpt(M__Opt, none, atReal), atBit);
    EXPECT_EQ(FitAmorphTypeToOpt(MD_Opt, none, atANY), atANY);
    EXPECT_EQ(FitAmorphTypeToOpt(IPoOpt, none, atUByte), atUByte);
    EXPECT_EQ(AmorphTypeToOpt(atSingle, mbAusg), AD_Opt);
    EXPECT_EQ(AmorphTypeToOpt(atReal, mbCds2Q), O__Opt);
    EXPECT_EQ(AmorphTypeToOpt(atUWord, mbDaten), O__Opt);
    EXPECT_EQ(AmorphTypeToIntfType(atS7String), itByte);
    EXPECT_EQ(ParaTypIToAmorphType(S5TimeTyp), atCWord);
    EXPECT_EQ(AmorphTypeToParaTypI(atCWord), NullTyp);
}

}  // namespace
