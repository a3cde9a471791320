#pragma once
// The operand model's types on the PLC side: operand kinds, memory areas, data-type codes,
// value formats and the address and text records every operand is held in. The ordinals of
// the enumerations are stored in project files and must never change. The operations on
// them are declared in OperandModel.h.

#include <bitset>
#include <cstdint>
#include <string>

// Operand kinds. Stored in files (older object streams store TAdrs raw).
enum TOpt : uint8_t {
    O__Opt = 0, A__Opt = 1, AB_Opt = 2, AD_Opt = 3, AW_Opt = 4, BC_Opt = 5,
    Bo_Opt = 6, By_Opt = 7, DB_Opt = 8, SDBOpt = 9, BDBOpt = 10, CDBOpt = 11,
    DD_Opt = 12, DI_Opt = 13, DW_Opt = 14, DX_Opt = 15, DY_Opt = 16, E__Opt = 17,
    EB_Opt = 18, ED_Opt = 19, EW_Opt = 20, FB_Opt = 21, SFBOpt = 22, FC_Opt = 23,
    SFCOpt = 24, FX_Opt = 25, FY_Opt = 26, FW_Opt = 27, FD_Opt = 28, IXSOpt = 29,
    IXAltOpt = 30, IBSOpt = 31, IBAltOpt = 32, IWSOpt = 33, IWAltOpt = 34, IDSOpt = 35,
    IDAltOpt = 36, KonOpt = 37, In_Opt = 38, LblOpt = 39, LD_Opt = 40, Lo_Opt = 41,
    LW_Opt = 42, LX_Opt = 43, LY_Opt = 44, M__Opt = 45, MB_Opt = 46, MD_Opt = 47,
    MW_Opt = 48, OB_Opt = 49, Re_Opt = 50, Wo_Opt = 51, DWoOpt = 52, S5TOpt = 53,
    T__Opt = 54, XB_Opt = 55, Z__Opt = 56, ZauOpt = 57, BIEOpt = 58, OV_Opt = 59,
    OS_Opt = 60, OR_Opt = 61, g0_Opt = 62, k0_Opt = 63, ug0Opt = 64, gg0Opt = 65,
    kg0Opt = 66, gl0Opt = 67, UO_Opt = 68, IT_Opt = 69, IZ_Opt = 70, FT_Opt = 71,
    FZ_Opt = 72, TRUOpt = 73, FALOpt = 74, AnyOpt = 75, Du_Opt = 76, AR1Opt = 77,
    AR2Opt = 78, PoiOpt = 79, SymOpt = 80, OmXOpt = 81, OmBOpt = 82, OmWOpt = 83,
    OmDOpt = 84, YO_Opt = 85, LOkOpt = 86, PiOOpt = 87, PqOOpt = 88, PmOOpt = 89,
    AROOpt = 90, CPOOpt = 91, LReOpt = 92, OktOpt = 93, OmOOpt = 94, VD_Opt = 95,
    VW_Opt = 96, BFBOpt = 97, CFBOpt = 98, BFCOpt = 99, CFCOpt = 100, C__Opt = 101,
    VATOpt = 102, PX_Opt = 103, PEBOpt = 104, PEWOpt = 105, PEDOpt = 106, PABOpt = 107,
    PAWOpt = 108, PADOpt = 109, CH_Opt = 110, DT_Opt = 111, DatOpt = 112, S7TOpt = 113,
    UDTOpt = 114, DArOpt = 115, IArOpt = 116, FArOpt = 117, LArOpt = 118, DStOpt = 119,
    IStOpt = 120, FStOpt = 121, LStOpt = 122, EStOpt = 123, Y__Opt = 124, YX_Opt = 125,
    YB_Opt = 126, YW_Opt = 127, YD_Opt = 128, ARXOpt = 129, ARBOpt = 130, ARWOpt = 131,
    ARDOpt = 132, DBLOpt = 133, DBNOpt = 134, DILOpt = 135, DINOpt = 136, ViXOpt = 137,
    ViBOpt = 138, ViWOpt = 139, ViDOpt = 140, ElXOpt = 141, ElBOpt = 142, ElWOpt = 143,
    ElDOpt = 144, FiXOpt = 145, FiBOpt = 146, FiWOpt = 147, FiDOpt = 148, AO_Opt = 149,
    EO_Opt = 150, MO_Opt = 151, DO_Opt = 152, IOSOpt = 153, ErrOpt = 154, SemOpt = 155,
    TODOpt = 156, IPoOpt = 157, FPoOpt = 158, DPoOpt = 159, LPoOpt = 160, IDTOpt = 161,
    FDTOpt = 162, DDTOpt = 163, LDTOpt = 164, DAnOpt = 165, IAnOpt = 166, FAnOpt = 167,
    LAnOpt = 168, PAOOpt = 169, XAnOpt = 170, NieOpt = 171, CPXOpt = 172, CPBOpt = 173,
    CPWOpt = 174, CPDOpt = 175, PEOOpt = 176, CgvOpt = 177, FO_Opt = 178, OBSOpt = 179,
    FBSOpt = 180, FCSOpt = 181, IUDOpt = 182, FUDOpt = 183, LUDOpt = 184, DUDOpt = 185,
    STWOpt = 186, BSBOpt = 187, CSBOpt = 188, BSCOpt = 189, CSCOpt = 190, BSDOpt = 191,
    CSDOpt = 192, IFBOpt = 193, ISFOpt = 194, ISROpt = 195, FSROpt = 196, LSROpt = 197,
    DSROpt = 198, LG_Opt = 199, DG_Opt = 200, IG_Opt = 201, FG_Opt = 202, ByKOpt = 203,
    DuBOpt = 204, DuWOpt = 205, SIBOpt = 206, SUDOpt = 207, ByDOpt = 208, BpBOpt = 209,
    NewOpt = 210, CiXOpt = 211, CiBOpt = 212, CiWOpt = 213, CiDOpt = 214, CiSOpt = 215,
    CiAOpt = 216, CqXOpt = 217, CqBOpt = 218, CqWOpt = 219, CqDOpt = 220, CqSOpt = 221,
    CqAOpt = 222, CmXOpt = 223, CmBOpt = 224, CmWOpt = 225, CmDOpt = 226, CmSOpt = 227,
    CmAOpt = 228, PiXOpt = 229, PiBOpt = 230, PiWOpt = 231, PiDOpt = 232, PiSOpt = 233,
    PiAOpt = 234, PqXOpt = 235, PqBOpt = 236, PqWOpt = 237, PqDOpt = 238, PqSOpt = 239,
    PqAOpt = 240, PmXOpt = 241, PmBOpt = 242, PmWOpt = 243, PmDOpt = 244, PmSOpt = 245,
    PmAOpt = 246, ViOOpt = 247, ElOOpt = 248, FiOOpt = 249, OgvOpt = 250,
};
inline constexpr int TOptCount = 251;
static_assert(OgvOpt == TOptCount - 1);

// Memory areas of operands.
enum TMemBereich : uint8_t {
    mbAllg, mbEing, mbAusg, mbMerk, mbDaten, mbInst, mbLocal, mbTemp, mbFunc, mbVater, mbFriend,
    mbElem, mbCPU, mbCds2I, mbCds2Q, mbCds2M, mbCds3I, mbCds3Q, mbCds3M, mbOmr, mbOmrQ, mbOmrM,
};
inline constexpr int TMemBereichCount = 22;
static_assert(mbOmrM == TMemBereichCount - 1);
static_assert(mbAllg == 0 && mbCPU == 12 && mbOmrM == 21);

// Data-type codes. Stored in declaration files.
enum TParaTypI : uint8_t {
    NullTyp, BoolTyp, ByteTyp, CharTyp, IntTyp, WordTyp, DateTyp, S5TimeTyp, DWordTyp, DIntTyp,
    RealTyp, TODTyp, S7TimeTyp, TimerTyp, CounterTyp, DaATiTyp, BlockFBTyp, BlockFCTyp,
    BlockOBTyp, BlockDBTyp, BlockSFBtyp, BlockSFCtyp, BlockSDBTyp, PointerTyp, AnyTyp, Arr1Typ,
    Arr2Typ, VATTyp, StructTyp, EndStruTyp, StringTyp, UdtTyp, SINTtyp, LINTtyp, USINTtyp,
    UINTtyp, UDINTtyp, ULINTtyp, LREALtyp, LWORDtyp, ANY_NUMtyp, ANY_REALtyp, ANY_INTtyp,
    ANY_BITtyp, ANY_DATEtyp, SUBSINTtyp, SUBUSINTtyp, SUBINTtyp, SUBUINTtyp, SUBDINTtyp,
    SUBUDINTtyp, SUBLINTtyp, SUBULINTtyp, ENUMERATEtyp, StFBtyp, StSFBtyp, REdgeTyp, FEdgeTyp,
    ParaFBtyp, ParaSFBtyp, ArrStruTyp, ArrUdtTyp, EveryTyp, VoidTyp, DbUdtTyp, OktoTyp,
};
inline constexpr int TParaTypICount = 66;
static_assert(OktoTyp == TParaTypICount - 1);
static_assert(NullTyp == 0 && StringTyp == 30 && UdtTyp == 31 && LREALtyp == 38 && ParaFBtyp == 58 && OktoTyp == 65);

// Value format of a signal (one byte in plant files).
enum TAmorphType : uint8_t {
    atNone, atBit, atUByte, atSByte, atMByte, atHByte, atCByte, atUWord, atSWord, atMWord,
    atHWord, atCWord, atUDWord, atSDWord, atMDWord, atHDWord, atCDWord, atSingle, atASCII, atANY,
    atOkto, atReal, atString, atS7String,
};
inline constexpr int TAmorphTypeCount = 24;
static_assert(atS7String == TAmorphTypeCount - 1);
static_assert(atNone == 0 && atBit == 1 && atSingle == 17 && atS7String == 23);

// Width class of a value format.
enum TIntfType : uint8_t { itBit, itByte, itWord, itDWord, itReALT, itNone, itANY, itOkto };

// A set over all 256 possible kind ordinals.
using TOptSet = std::bitset<256>;

// The absolute address of an operand. Stored raw as 8 bytes in older object streams.
struct TAdrs {
    uint16_t BitNr = 0;
    uint16_t ByteNr = 0;
    uint16_t DBNr = 0;  // Omron kinds: low byte channel, high byte area code
    TOpt Opt = O__Opt;
    uint8_t Params = 0;  // flag bits owned by the users of the address
};

enum TSymAbs : uint8_t { saSym, saAbs };
enum TCanAbs : uint8_t { caCanAbs, caNurSym };
enum TAdrDar : uint8_t { adAbs, adAbsX, adSym, adSymX };

// The text side of an operand.
struct TSyms {
    std::string FSym;  // "#" in front marks a block-local symbol
    std::string FAbs;
    std::string FKom;
    TSymAbs SymAbs = saSym;
    TCanAbs FCanAbs = caCanAbs;
};

struct TOper {
    TSyms S;
    TAdrs A;
};

struct TExtAdrs {
    TAdrs Adr;
    int32_t Min = 0;
    int32_t Max = 0;
};

struct TExtOper {
    TExtAdrs Ax;
    TSyms S;
};
