#include "plc/types/OperandModel.h"
#include "plc/types/ParaTyp.h"
#include "plc/types/PlcMessages.h"
#include "support/PlcBoxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Ordinals are stored in files: every kind named with an ordinal keeps it.
TEST(OperandKinds, OrdinalsAreTheStoredOnes) {
    struct Case {
        TOpt Kind;
        int Ordinal;
    };
    static const Case cases[] = {
        {O__Opt, 0}, {A__Opt, 1}, {AB_Opt, 2}, {AD_Opt, 3}, {AW_Opt, 4}, {BC_Opt, 5}, {Bo_Opt, 6},
        {By_Opt, 7}, {DB_Opt, 8}, {SDBOpt, 9}, {BDBOpt, 10}, {CDBOpt, 11}, {DD_Opt, 12}, {DI_Opt, 13},
        {DW_Opt, 14}, {DX_Opt, 15}, {DY_Opt, 16}, {E__Opt, 17}, {EB_Opt, 18}, {ED_Opt, 19}, {EW_Opt, 20},
        {FB_Opt, 21}, {SFBOpt, 22}, {FC_Opt, 23}, {SFCOpt, 24}, {FX_Opt, 25}, {FY_Opt, 26}, {FW_Opt, 27},
        {FD_Opt, 28}, {IXSOpt, 29}, {IXAltOpt, 30}, {IBSOpt, 31}, {IBAltOpt, 32}, {IWSOpt, 33},
        {IWAltOpt, 34}, {IDSOpt, 35}, {IDAltOpt, 36}, {KonOpt, 37}, {In_Opt, 38}, {LblOpt, 39},
        {LD_Opt, 40}, {Lo_Opt, 41}, {LW_Opt, 42}, {LX_Opt, 43}, {LY_Opt, 44}, {M__Opt, 45}, {MB_Opt, 46},
        {MD_Opt, 47}, {MW_Opt, 48}, {OB_Opt, 49}, {Re_Opt, 50}, {Wo_Opt, 51}, {DWoOpt, 52}, {S5TOpt, 53},
        {T__Opt, 54}, {XB_Opt, 55}, {Z__Opt, 56}, {ZauOpt, 57}, {BIEOpt, 58}, {OV_Opt, 59}, {OS_Opt, 60},
        {OR_Opt, 61}, {g0_Opt, 62}, {k0_Opt, 63}, {ug0Opt, 64}, {gg0Opt, 65}, {kg0Opt, 66}, {gl0Opt, 67},
        {UO_Opt, 68}, {IT_Opt, 69}, {IZ_Opt, 70}, {FT_Opt, 71}, {FZ_Opt, 72}, {TRUOpt, 73}, {FALOpt, 74},
        {AnyOpt, 75}, {Du_Opt, 76}, {AR1Opt, 77}, {AR2Opt, 78}, {PoiOpt, 79}, {SymOpt, 80}, {OmXOpt, 81},
        {OmBOpt, 82}, {OmWOpt, 83}, {OmDOpt, 84}, {YO_Opt, 85}, {LOkOpt, 86}, {PiOOpt, 87}, {PqOOpt, 88},
        {PmOOpt, 89}, {AROOpt, 90}, {CPOOpt, 91}, {LReOpt, 92}, {OktOpt, 93}, {OmOOpt, 94}, {VD_Opt, 95},
        {VW_Opt, 96}, {BFBOpt, 97}, {CFBOpt, 98}, {BFCOpt, 99}, {CFCOpt, 100}, {C__Opt, 101},
        {VATOpt, 102}, {PX_Opt, 103}, {PEBOpt, 104}, {PEWOpt, 105}, {PEDOpt, 106}, {PABOpt, 107},
        {PAWOpt, 108}, {PADOpt, 109}, {CH_Opt, 110}, {DT_Opt, 111}, {DatOpt, 112}, {S7TOpt, 113},
        {UDTOpt, 114}, {DArOpt, 115}, {IArOpt, 116}, {FArOpt, 117}, {LArOpt, 118}, {DStOpt, 119},
        {IStOpt, 120}, {FStOpt, 121}, {LStOpt, 122}, {EStOpt, 123}, {Y__Opt, 124}, {YX_Opt, 125},
        {YB_Opt, 126}, {YW_Opt, 127}, {YD_Opt, 128}, {ARXOpt, 129}, {ARBOpt, 130}, {ARWOpt, 131},
        {ARDOpt, 132}, {DBLOpt, 133}, {DBNOpt, 134}, {DILOpt, 135}, {DINOpt, 136}, {ViXOpt, 137},
        {ViBOpt, 138}, {ViWOpt, 139}, {ViDOpt, 140}, {ElXOpt, 141}, {ElBOpt, 142}, {ElWOpt, 143},
        {ElDOpt, 144}, {FiXOpt, 145}, {FiBOpt, 146}, {FiWOpt, 147}, {FiDOpt, 148}, {AO_Opt, 149},
        {EO_Opt, 150}, {MO_Opt, 151}, {DO_Opt, 152}, {IOSOpt, 153}, {ErrOpt, 154}, {SemOpt, 155},
        {TODOpt, 156}, {IPoOpt, 157}, {FPoOpt, 158}, {DPoOpt, 159}, {LPoOpt, 160}, {IDTOpt, 161},
        {FDTOpt, 162}, {DDTOpt, 163}, {LDTOpt, 164}, {DAnOpt, 165}, {IAnOpt, 166}, {FAnOpt, 167},
        {LAnOpt, 168}, {PAOOpt, 169}, {XAnOpt, 170}, {NieOpt, 171}, {CPXOpt, 172}, {CPBOpt, 173},
        {CPWOpt, 174}, {CPDOpt, 175}, {PEOOpt, 176}, {CgvOpt, 177}, {FO_Opt, 178}, {OBSOpt, 179},
        {FBSOpt, 180}, {FCSOpt, 181}, {IUDOpt, 182}, {FUDOpt, 183}, {LUDOpt, 184}, {DUDOpt, 185},
        {STWOpt, 186}, {BSBOpt, 187}, {CSBOpt, 188}, {BSCOpt, 189}, {CSCOpt, 190}, {BSDOpt, 191},
        {CSDOpt, 192}, {IFBOpt, 193}, {ISFOpt, 194}, {ISROpt, 195}, {FSROpt, 196}, {LSROpt, 197},
        {DSROpt, 198}, {LG_Opt, 199}, {DG_Opt, 200}, {IG_Opt, 201}, {FG_Opt, 202}, {ByKOpt, 203},
        {DuBOpt, 204}, {DuWOpt, 205}, {SIBOpt, 206}, {SUDOpt, 207}, {ByDOpt, 208}, {BpBOpt, 209},
        {NewOpt, 210}, {CiXOpt, 211}, {CiBOpt, 212}, {CiWOpt, 213}, {CiDOpt, 214}, {CqXOpt, 217},
        {CqBOpt, 218}, {CqWOpt, 219}, {CqDOpt, 220}, {CmXOpt, 223}, {CmBOpt, 224}, {CmWOpt, 225},
        {CmDOpt, 226}, {PiXOpt, 229}, {PiBOpt, 230}, {PiWOpt, 231}, {PiDOpt, 232}, {PqXOpt, 235},
        {PqBOpt, 236}, {PqWOpt, 237}, {PqDOpt, 238}, {PmXOpt, 241}, {PmBOpt, 242}, {PmWOpt, 243},
        {PmDOpt, 244}, {ViOOpt, 247}, {ElOOpt, 248}, {FiOOpt, 249}, {OgvOpt, 250},
    };
    static_assert(TOptCount == 251);
    for (const Case& c : cases) EXPECT_EQ(static_cast<int>(c.Kind), c.Ordinal) << OptName(c.Kind);
    // Every ordinal has exactly one kind name.
    std::vector<std::string> names;
    for (int o = 0; o < TOptCount; ++o) names.push_back(OptName(static_cast<TOpt>(o)));
    for (int o = 0; o < TOptCount; ++o) {
        EXPECT_FALSE(names[o].empty()) << o;
        for (int p = o + 1; p < TOptCount; ++p) EXPECT_NE(names[o], names[p]);
    }
}

TEST(OperandKinds, OtherEnumerationsKeepTheirOrder) {
    static_assert(TParaTypICount == 66 && TMemBereichCount == 22 && TAmorphTypeCount == 24);
    EXPECT_EQ(UdtTyp, 31);
    EXPECT_EQ(LREALtyp, 38);
    EXPECT_EQ(ParaFBtyp, 58);
    EXPECT_EQ(OktoTyp, 65);
    EXPECT_EQ(atSingle, 17);
    EXPECT_EQ(atS7String, 23);
    EXPECT_EQ(mbCPU, 12);
    EXPECT_EQ(mbOmrM, 21);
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
