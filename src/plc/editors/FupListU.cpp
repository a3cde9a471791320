/*
 * The code decides which kinds of operand a pin of an FBD or LAD network accepts, and sizes,
 * places, paints and writes those pins. The operand sets at the top feed LoadTypOk, TransTypOk and
 * PinTypOk, which the pin nodes call through BlattTypOkE and which leave the reason for a refusal
 * in errNo. Layout runs in two passes: Space or KopSpc measures a subtree, then Scale or KopScale
 * stores the position that painting, status display and clicks rely on. For a block call
 * SchreibeBLD has to run before Schreibe, because it computes the logic of BOOL inputs and leaves
 * the number of the auxiliary bit in Kennung. Watch mode, status entries, cursor, error number and
 * the line being written are shared through Fup().
 */
#include "plc/editors/FupListU.h"

#include "core/MessageBoxes.h"
#include "core/ErrorNumbers.h"
#include "core/MakroExceptionBase.h"
#include "core/NumText.h"
#include "plc/editors/FupVerbU.h"
#include "plc/blocks/S7DLCompare.h"
#include "plc/blocks/S7DLServices.h"
#include "plc/blocks/S7DeklaB.h"
#include "plc/compiler/S7OperTextServices.h"

#include <algorithm>
#include <cstring>

namespace {

// The sets below are static locals built on first use, so sets made from other sets, such as
// Readable, do not depend on the order in which globals are initialised.
TOptSet Set(std::initializer_list<TOpt> kinds) {
    TOptSet s;
    for (TOpt o : kinds) s.set(o);
    return s;
}

// Some kinds are listed both here and in Loadable, for example T__Opt and Z__Opt: they can be
// queried as a bit and also loaded as a value.
const TOptSet& BitOperands() {
    static const TOptSet s = Set({A__Opt, DX_Opt, E__Opt, FX_Opt, IXSOpt, LX_Opt, M__Opt, T__Opt, Z__Opt, BIEOpt,
                                  OV_Opt, OS_Opt, g0_Opt, k0_Opt, ug0Opt, gg0Opt, kg0Opt, gl0Opt, UO_Opt, IT_Opt,
                                  IZ_Opt, FT_Opt, FZ_Opt, OmXOpt, Y__Opt, YX_Opt, ARXOpt, ViXOpt, ElXOpt, FiXOpt,
                                  CPXOpt, CiXOpt, CqXOpt, CmXOpt, PiXOpt, PqXOpt, PmXOpt});
    return s;
}

// Holds no kind from EightByte. The default case of LoadTypOk relies on this to refuse eight-byte
// operands for types that have no case of their own.
const TOptSet& Loadable() {
    static const TOptSet s = Set(
        {AB_Opt, AD_Opt, AW_Opt, BC_Opt, By_Opt, DD_Opt, DW_Opt, DY_Opt, EB_Opt, ED_Opt, EW_Opt, FY_Opt, FW_Opt,
         FD_Opt, IBSOpt, IWSOpt, IDSOpt, KonOpt, In_Opt, LD_Opt, Lo_Opt, LW_Opt, LY_Opt, MB_Opt, MD_Opt, MW_Opt,
         Re_Opt, Wo_Opt, DWoOpt, S5TOpt, T__Opt, Z__Opt, IT_Opt, IZ_Opt, FT_Opt, FZ_Opt, Du_Opt, PoiOpt, OmBOpt,
         OmWOpt, OmDOpt, C__Opt, PEBOpt, PEWOpt, PEDOpt, CH_Opt, DatOpt, S7TOpt, Y__Opt, YB_Opt, YW_Opt, YD_Opt,
         ARBOpt, ARWOpt, ARDOpt, DBLOpt, DBNOpt, DILOpt, DINOpt, ViBOpt, ViWOpt, ViDOpt, ElBOpt, ElWOpt, ElDOpt,
         FiBOpt, FiWOpt, FiDOpt, TODOpt, CPBOpt, CPWOpt, CPDOpt, STWOpt, ByKOpt, DuBOpt, DuWOpt, ByDOpt, CiBOpt,
         CiWOpt, CiDOpt, CqBOpt, CqWOpt, CqDOpt, CmBOpt, CmWOpt, CmDOpt, PiBOpt, PiWOpt, PiDOpt, PqBOpt, PqWOpt,
         PqDOpt, PmBOpt, PmWOpt, PmDOpt});
    return s;
}

const TOptSet& EightByte() {
    static const TOptSet s = Set({YO_Opt, LOkOpt, PiOOpt, PqOOpt, PmOOpt, AROOpt, CPOOpt, LReOpt, OktOpt, OmOOpt,
                                  AO_Opt, EO_Opt, MO_Opt, DO_Opt, IOSOpt, FO_Opt, ViOOpt, ElOOpt, FiOOpt});
    return s;
}

const TOptSet& Readable() {
    static const TOptSet s = Loadable() | EightByte();
    return s;
}

// Some kinds without a fixed width, such as KonOpt and Y__Opt, are listed here and in
// ReadableWords too, so the order in which a caller tests the sets decides the result.
const TOptSet& FourByteLoadable() {
    static const TOptSet s =
        Set({AD_Opt, DD_Opt, ED_Opt, FD_Opt, IDSOpt, KonOpt, LD_Opt, Lo_Opt, MD_Opt, Re_Opt, DWoOpt, Du_Opt,
             PoiOpt, OmDOpt, PEDOpt, S7TOpt, Y__Opt, YD_Opt, ARDOpt, ViDOpt, ElDOpt, FiDOpt, TODOpt, CPDOpt, DuBOpt,
             DuWOpt, ByDOpt, CiDOpt, CqDOpt, CmDOpt, PiDOpt, PqDOpt, PmDOpt});
    return s;
}

// EightByte plus Y__Opt. Keep the two lists in step when an eight-byte kind is added.
const TOptSet& LrealLoadable() {
    static const TOptSet s = Set({YO_Opt, LOkOpt, PiOOpt, PqOOpt, PmOOpt, AROOpt, CPOOpt, LReOpt, OktOpt, OmOOpt,
                                  Y__Opt, AO_Opt, EO_Opt, MO_Opt, DO_Opt, IOSOpt, FO_Opt, ViOOpt, ElOOpt, FiOOpt});
    return s;
}

// The four writable sets by width and WritableBits share Y__Opt, which therefore passes as a
// target of every width. Pure constants are in none of them.
const TOptSet& WritableBytes() {
    static const TOptSet s = Set({AB_Opt, DY_Opt, EB_Opt, FY_Opt, IBSOpt, LY_Opt, MB_Opt, OmBOpt, PABOpt, Y__Opt,
                                  YB_Opt, ARBOpt, ViBOpt, ElBOpt, FiBOpt, CPBOpt, CiBOpt, CqBOpt, CmBOpt, PiBOpt,
                                  PqBOpt, PmBOpt});
    return s;
}

const TOptSet& WritableWords() {
    static const TOptSet s = Set({AW_Opt, DW_Opt, EW_Opt, FW_Opt, IWSOpt, LW_Opt, MW_Opt, OmWOpt, PAWOpt, Y__Opt,
                                  YW_Opt, ARWOpt, ViWOpt, ElWOpt, FiWOpt, CPWOpt, STWOpt, CiWOpt, CqWOpt, CmWOpt,
                                  PiWOpt, PqWOpt, PmWOpt});
    return s;
}

const TOptSet& WritableDWords() {
    static const TOptSet s = Set({AD_Opt, DD_Opt, ED_Opt, FD_Opt, IDSOpt, LD_Opt, MD_Opt, OmDOpt, PADOpt, Y__Opt,
                                  YD_Opt, ARDOpt, ViDOpt, ElDOpt, FiDOpt, CPDOpt, CiDOpt, CqDOpt, CmDOpt, PiDOpt,
                                  PqDOpt, PmDOpt});
    return s;
}

// Compared with LrealLoadable, this lacks the two kinds that can be read but not written, LReOpt
// and OktOpt, and adds PAOOpt.
const TOptSet& Writable8() {
    static const TOptSet s = Set({YO_Opt, LOkOpt, PiOOpt, PqOOpt, PmOOpt, AROOpt, CPOOpt, OmOOpt, Y__Opt, AO_Opt,
                                  EO_Opt, MO_Opt, DO_Opt, IOSOpt, PAOOpt, FO_Opt, ViOOpt, ElOOpt, FiOOpt});
    return s;
}

// Each kind here is in BitOperands as well. PinTypOk uses the difference between the sets to tell
// a bit that can only be read from an operand that is no bit at all.
const TOptSet& WritableBits() {
    static const TOptSet s = Set({A__Opt, DX_Opt, E__Opt, FX_Opt, IXSOpt, LX_Opt, M__Opt, OmXOpt, Y__Opt, YX_Opt,
                                  ARXOpt, ViXOpt, ElXOpt, FiXOpt, CPXOpt, CiXOpt, CqXOpt, CmXOpt, PiXOpt, PqXOpt,
                                  PmXOpt});
    return s;
}

// Used only to pick the error number when a byte operand is refused on a pin that is neither input
// nor output.
const TOptSet& ReadableBytes() {
    static const TOptSet s = Set({AB_Opt, By_Opt, DY_Opt, EB_Opt, FY_Opt, IBSOpt, KonOpt, LY_Opt, MB_Opt, OmBOpt,
                                  PEBOpt, CH_Opt, Y__Opt, YB_Opt, ARBOpt, ViBOpt, ElBOpt, FiBOpt, CPBOpt, DuBOpt,
                                  CiBOpt, CqBOpt, CmBOpt, PiBOpt, PqBOpt, PmBOpt});
    return s;
}

const TOptSet& ReadableWords() {
    static const TOptSet s = Set({AW_Opt, BC_Opt, DW_Opt, EW_Opt, FW_Opt, IWSOpt, KonOpt, In_Opt, Lo_Opt, LW_Opt,
                                  MW_Opt, Wo_Opt, S5TOpt, T__Opt, Z__Opt, IT_Opt, IZ_Opt, FT_Opt, FZ_Opt, OmWOpt,
                                  C__Opt, PEWOpt, DatOpt, S7TOpt, Y__Opt, YW_Opt, ARWOpt, DBLOpt, DBNOpt, DILOpt,
                                  DINOpt, ViWOpt, ElWOpt, FiWOpt, CPWOpt, STWOpt, ByKOpt, DuBOpt, DuWOpt, CiWOpt,
                                  CqWOpt, CmWOpt, PiWOpt, PqWOpt, PmWOpt});
    return s;
}

const TOptSet& AnySources() {
    static const TOptSet s = Readable() | Set({DB_Opt, DI_Opt, AnyOpt, PABOpt, PAWOpt, PADOpt, DArOpt, IArOpt,
                                               LArOpt, DStOpt, IStOpt, LStOpt, PAOOpt, IUDOpt, LUDOpt, DUDOpt});
    return s;
}

// Eight-byte kinds are left out, so an ANY output refuses them with 911 although an ANY input
// takes them through Readable.
const TOptSet& AnyDestinations() {
    static const TOptSet s = WritableBytes() | WritableWords() | WritableDWords();
    return s;
}

// Serves PinTypOk in choosing an error number: an operand found here can be written but has the
// wrong width.
const TOptSet& WritableAny() {
    static const TOptSet s = WritableBytes() | WritableWords() | WritableDWords() | Writable8() |
                             Set({AnyOpt, DArOpt, IArOpt, LArOpt, DStOpt, IStOpt, LStOpt, IUDOpt, LUDOpt, DUDOpt});
    return s;
}

// Operands a STRUCT parameter takes besides a structure of its own type: any memory area the
// structure can be addressed in.
const TOptSet& StructCompatible() {
    static const TOptSet s =
        Set({A__Opt, AB_Opt, AD_Opt, AW_Opt, DD_Opt, DW_Opt, DX_Opt, DY_Opt, E__Opt, EB_Opt, ED_Opt, EW_Opt, IXSOpt,
             IBSOpt, IWSOpt, IDSOpt, LD_Opt, LW_Opt, LX_Opt, LY_Opt, M__Opt, MB_Opt, MD_Opt, MW_Opt, AnyOpt, PoiOpt,
             OmXOpt, OmBOpt, OmWOpt, OmDOpt, LOkOpt, PiOOpt, PqOOpt, PmOOpt, OmOOpt, Y__Opt, AO_Opt, EO_Opt, MO_Opt,
             DO_Opt, IOSOpt, IPoOpt, FPoOpt, DPoOpt, LPoOpt, DAnOpt, IAnOpt, FAnOpt, LAnOpt, CiXOpt, CiBOpt, CiWOpt,
             CiDOpt, CqXOpt, CqBOpt, CqWOpt, CqDOpt, CmXOpt, CmBOpt, CmWOpt, CmDOpt, PiXOpt, PiBOpt, PiWOpt, PiDOpt,
             PqXOpt, PqBOpt, PqWOpt, PqDOpt, PmXOpt, PmBOpt, PmWOpt, PmDOpt});
    return s;
}

// The result is always false, so that "test || Refuse(errNo, code)" stores the code only when the
// test has failed; short-circuiting leaves errNo alone otherwise.
bool Refuse(int32_t& errNo, int32_t code) {
    errNo = code;
    return false;
}

bool In(TOpt t, const TOptSet& s) { return s.test(t); }

// Rows above and below of a subtree in FBD or LAD.
struct TSize {
    int32_t x = 0, y = 0, u = 0;
};
TSize SpaceOf(TComp* c, bool lad) {
    TSize s;
    // A missing subtree measures zero in all directions; callers apply their own minimum.
    if (!c) return s;
    if (lad)
        c->KopSpc(s.x, s.y, s.u);
    else
        c->Space(s.x, s.y, s.u);
    return s;
}

std::string Pad10(std::string s) {
    // The fixed width lets a short value wipe out a longer one painted before it: "7" after
    // "12345" leaves no digits behind. Text over ten characters is cut.
    s.resize(10, ' ');
    return s;
}

// The status entry of a line shown at a pin: none beyond line 1200.
const TWatch* PinWatch(int32_t komm) {
    const TWatch* arr = Fup().FupWatchArr;
    // komm indexes the array directly, so both limits count: 1200 is the last line shown,
    // kWatchEntries the size of the array. The pointer returned leads into the shared array and is
    // not the caller's to free.
    if (!arr || komm == NoLine || komm < 0 || komm > 1200 || komm >= kWatchEntries) return nullptr;
    return &arr[komm];
}

// The same accumulator reads differently by type. With all bits set except the lowest, ByteTyp
// gives 254, IntTyp gives -2 through the signed 16-bit cast, and DIntTyp gives -2 from the full
// width. BOOL has no text because its state is not an accumulator value.
std::string AccuText(TParaTypI typ, const TWatch& w) {
    const int32_t v = WatchGet(w.Ac1);
    const auto u = static_cast<uint32_t>(v);
    switch (typ) {
    case BoolTyp: return {};
    case ByteTyp: return std::to_string(u & 0xFF);
    case IntTyp: return std::to_string(static_cast<int16_t>(u & 0xFFFF));
    case WordTyp: return "W#16#" + HexWord(static_cast<uint16_t>(u & 0xFFFF));
    case S5TimeTyp: return S5TimeText(static_cast<uint16_t>(u & 0xFFFF));
    case DIntTyp: return std::to_string(v);
    case RealTyp: {
        float f = 0;
        // The bits are copied, not converted: 0x3F800000 becomes 1.0, whereas a numeric cast would
        // give 1065353216.
        std::memcpy(&f, &u, sizeof f);
        return SingleText(f);
    }
    case LREALtyp: {
        // Eight bytes do not fit into Ac1, so this type reads the separate 64-bit field.
        const int64_t bits = WatchGet(w.Ac1Okt);
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        return std::to_string(d);
    }
    case OktoTyp: return "#140612_0759";
    default: return "DW#16#" + HexDWordText(u);
    }
}

// The value of a load or transfer line below its operand, black when new, grey once shown.
void PaintLineValue(int32_t komm, TParaTypI typ, int32_t row, int32_t col) {
    const TWatch* w = PinWatch(komm);
    // Leaving here skips the marking below, so a value whose pin lies outside the screen still
    // counts as new when it is first painted.
    if (!w || row < 0 || col < 0) return;
    auto& entry = const_cast<TWatch&>(*w);
    // Has to be read before the entry is marked as shown at the end; otherwise each value would
    // appear grey. A second pin showing the same line finds the mark already set.
    const bool fresh = WatchGet(entry.WatchNeu) != wnAlt;
    MoveStr(row, col, Pad10(AccuText(typ, *w)), fresh ? clBlack : clGrey);
    WatchPut(entry.WatchNeu, wnAlt);
}

// The format of a load's or transfer's value: the type it expects, or for the move box's
// any-width operands the width of the operand.
TParaTypI ShownTyp(TParaTypI typ, TComp* leaf) {
    if (typ != ByteTyp || !leaf || !leaf->IsLeaf()) return typ;
    const TOpt o = SymsOpt(static_cast<TBlatt*>(leaf)->FName);
    // The double-word test comes first because KonOpt and Y__Opt are in the word sets as well and
    // would otherwise be cut to 16 bits. MD_Opt gives DIntTyp, MW_Opt gives IntTyp, MB_Opt stays
    // ByteTyp.
    if (In(o, FourByteLoadable()) || In(o, WritableDWords())) return DIntTyp;
    if (In(o, ReadableWords()) || In(o, WritableWords())) return IntTyp;
    return ByteTyp;
}

// The line whose value a pin shows: that of its load or transfer, or of its leaf.
int32_t PinLine(TComp* entry) {
    if (!entry) return NoLine;
    if (entry->IsLeaf()) return entry->Komm;
    if ((entry->typ == TCompTyp::Load || entry->typ == TCompTyp::Trans) && entry->entry) {
        // A transfer line is written with the node's own index, a load with its leaf's.
        return entry->typ == TCompTyp::Trans ? entry->Komm : entry->entry->Komm;
    }
    // A logic tree has no single line that stands for its value. PinWatch turns NoLine into null,
    // and ValueText then returns an empty string.
    return NoLine;
}

}  // namespace

void PaintPinValue(int32_t komm, TParaTypI typ, int32_t row, int32_t col) { PaintLineValue(komm, typ, row, col); }

bool IsBitOperand(TOpt t) { return BitOperands().test(t); }

// The leaf is allocated here and belongs to the caller, who has to hang it into a tree or delete
// it.
TBlatt* NewPlaceholderLeaf(TDar dar) {
    TSyms s;
    s.FAbs = "??.?";
    return new TBlatt(dar, s);
}

// Except for the two floating types, the width of the operand is not compared with the type:
// MD_Opt passes for IntTyp. RealTyp insists on four bytes, so MW_Opt is refused with 11047. On
// success errNo is 0.
bool LoadTypOk(TParaTypI typ, TOpt t, int32_t& errNo) {
    errNo = 0;
    if (t == AnyOpt) return true;
    switch (typ) {
    case ByteTyp: return In(t, Readable()) || Refuse(errNo, 918);
    case IntTyp:
    case WordTyp:
    case DateTyp:
    case S5TimeTyp: return In(t, Readable()) || Refuse(errNo, 266);
    case DWordTyp:
    case DIntTyp:
    case TODTyp:
    case S7TimeTyp: return In(t, Readable()) || Refuse(errNo, 274);
    case RealTyp: return In(t, FourByteLoadable()) || Refuse(errNo, 11047);
    case LREALtyp: return In(t, LrealLoadable()) || Refuse(errNo, 11068);
    case OktoTyp: return In(t, Readable()) || Refuse(errNo, 280);
    default: return In(t, Loadable()) || Refuse(errNo, 286);
    }
}

// A target may be wider than the value but not narrower: IntTyp goes to MW_Opt or MD_Opt, while
// MB_Opt is refused with 266. Types without a case pass unchecked with errNo 0.
bool TransTypOk(TParaTypI typ, TOpt t, int32_t& errNo) {
    errNo = 0;
    if (t == AnyOpt) return true;
    switch (typ) {
    case ByteTyp:
    case CharTyp:
        return In(t, WritableBytes()) || In(t, WritableWords()) || In(t, WritableDWords()) || In(t, Writable8()) ||
               Refuse(errNo, 918);
    case IntTyp:
    case WordTyp: return In(t, WritableWords()) || In(t, WritableDWords()) || Refuse(errNo, 266);
    case DWordTyp:
    case DIntTyp:
    case RealTyp: return In(t, WritableDWords()) || Refuse(errNo, 274);
    case LREALtyp:
    case OktoTyp: return In(t, Writable8()) || Refuse(errNo, 274);
    default: return true;
    }
}

// Any direction that is neither input nor output falls through to the last return of its case.
// Inputs only need a readable operand, while written pins need the exact width, which is stricter
// than TransTypOk. Refusals use 10001 for operands that can be read but not written: on a BYTE
// output By_Opt gives 10001, MW_Opt gives 902 for its width.
bool PinTypOk(TParaTypI typ, TDeklaTyp dekla, TOpt t, int32_t& errNo) {
    errNo = 0;
    const bool in = dekla == InDekla || dekla == FInDekla;
    const bool out = dekla == OutDekla || dekla == FOutDekla;
    if (t == AnyOpt && typ != ParaFBtyp && typ != ParaSFBtyp) return true;
    const bool readable = In(t, Readable());
    switch (typ) {
    case BoolTyp:
        if (in) return IsBitOperand(t) || Refuse(errNo, 620);
        // T__Opt is a bit that cannot be written and gives 10001; MB_Opt is no bit and gives 620.
        return In(t, WritableBits()) || Refuse(errNo, IsBitOperand(t) ? 10001 : 620);
    case ByteTyp:
    case CharTyp:
        if (in) return readable || Refuse(errNo, 918);
        if (In(t, WritableBytes())) return true;
        if (out)
            return Refuse(errNo, In(t, WritableWords()) || In(t, WritableDWords()) ? 902 : readable ? 10001 : 902);
        return Refuse(errNo, In(t, ReadableBytes()) ? 10001 : 902);
    case IntTyp:
    case WordTyp:
    case DateTyp:
    case S5TimeTyp:
        if (in) {
            // Stricter than the other word types: an integer constant (In_Opt) is readable but is
            // refused with 919, since only a writable word or an S5TOpt constant may supply the
            // time.
            if (typ == S5TimeTyp) return In(t, WritableWords()) || t == S5TOpt || Refuse(errNo, 919);
            return readable || Refuse(errNo, 266);
        }
        if (In(t, WritableWords())) return true;
        if (out)
            return Refuse(errNo, In(t, WritableBytes()) || In(t, WritableDWords()) ? 904 : readable ? 10001 : 12002);
        return Refuse(errNo, In(t, ReadableWords()) ? 10001 : 904);
    case DWordTyp:
    case DIntTyp:
    case RealTyp:
    case TODTyp:
    case S7TimeTyp:
        if (in) return readable || Refuse(errNo, 274);
        if (In(t, WritableDWords())) return true;
        if (out)
            return Refuse(errNo, In(t, WritableBytes()) || In(t, WritableWords()) ? 907 : readable ? 10001 : 907);
        return Refuse(errNo, In(t, FourByteLoadable()) ? 10001 : 907);
    // Timers, counters and blocks can only be handed in. In any other direction these types are
    // refused with 10002 whatever the operand is.
    case TimerTyp: return in ? (t == T__Opt || t == IT_Opt || t == FT_Opt || Refuse(errNo, 917)) : Refuse(errNo, 10002);
    case CounterTyp:
        return in ? (t == Z__Opt || t == IZ_Opt || t == FZ_Opt || Refuse(errNo, 920)) : Refuse(errNo, 10002);
    case BlockFBTyp:
        return in ? (t == FB_Opt || t == SFBOpt || t == FBSOpt || Refuse(errNo, 942)) : Refuse(errNo, 10002);
    case BlockFCTyp:
        return in ? (t == FC_Opt || t == SFCOpt || t == FCSOpt || Refuse(errNo, 943)) : Refuse(errNo, 10002);
    case BlockDBTyp: return in ? (t == DB_Opt || t == SDBOpt || Refuse(errNo, 944)) : Refuse(errNo, 10002);
    case BlockSDBTyp: return in ? t == SDBOpt : Refuse(errNo, 10002);
    case PointerTyp:
        if (in) return true;
        return t == PoiOpt || t == Y__Opt || t == IPoOpt || t == FPoOpt || t == DPoOpt || t == LPoOpt ||
               Refuse(errNo, 278);
    case AnyTyp: return (in ? In(t, AnySources()) : In(t, AnyDestinations())) || Refuse(errNo, 911);
    // The structured kinds take the same operands on every side. Whether a structure has the
    // parameter's own layout is checked when the call is compiled.
    case DaATiTyp:
        return In(t, Set({DT_Opt, Y__Opt, IDTOpt, FDTOpt, DDTOpt, LDTOpt})) || Refuse(errNo, 916);
    case Arr1Typ: return In(t, Set({DArOpt, IArOpt, FArOpt, LArOpt, Y__Opt})) || Refuse(errNo, 913);
    case StructTyp:
        return In(t, Set({DStOpt, IStOpt, FStOpt, LStOpt})) || In(t, StructCompatible()) || Refuse(errNo, 912);
    case UdtTyp: return In(t, Set({UDTOpt, Y__Opt, IUDOpt, FUDOpt, LUDOpt, DUDOpt})) || Refuse(errNo, 941);
    case LREALtyp:
    case OktoTyp:
        if (in) return readable || Refuse(errNo, 280);
        if (In(t, Writable8())) return true;
        // MW_Opt can be written but is too narrow and gives 932; the constant LReOpt is readable
        // only and gives 10001.
        if (out) return Refuse(errNo, In(t, WritableAny()) ? 932 : readable ? 10001 : 932);
        return Refuse(errNo, In(t, LrealLoadable()) ? 10001 : 932);
    case ParaFBtyp:
    case ParaSFBtyp: return false;
    default: return Refuse(errNo, 10002);
    }
}

// ---- left and right pins ------------------------------------------------------------------------

TLComp::TLComp(TDar aDar, TComp* aPred, std::string_view aText) : TComp(aDar), Nam(aText.substr(0, 8)) {
    pred = aPred;
    XSize = YSize = USize = 0;
    // The starting type doubles as "any width": ShownTyp adapts the display of a ByteTyp pin to
    // its operand, and LoadTypOk takes every Readable kind for it.
    ParaTyp.ParaTypI = ByteTyp;
}

void TLComp::Space(int32_t& sx, int32_t& sy, int32_t& su) {
    const TSize e = SpaceOf(entry, false);
    sx = e.x;
    sy = std::max(e.y, YSize);
    // Watch mode reserves one more row below the pin, because the value is painted at where.Y + 1
    // and would otherwise overwrite the next pin.
    su = USize + (Fup().FupWatchMode ? 1 : 0);
    KeepSize(sx, sy, su);
}

void TLComp::Scale(TPoint t) {
    where = t;
    if (entry) entry->Scale(t);
}

void TLComp::KopSpc(int32_t& sx, int32_t& sy, int32_t& su) {
    const TSize e = SpaceOf(entry, true);
    // An empty pin still claims 11 columns and one row, so the LAD field beside the box keeps room
    // for an operand and its ten-column value.
    sx = std::max(e.x, 11);
    sy = std::max(e.y, 1);
    su = USize + (Fup().FupWatchMode && ParaTyp.ParaTypI != BoolTyp ? 1 : 0);
    KeepSize(sx, sy, su);
}

void TLComp::KopScale(TRec t) {
    where = {t.x2, t.y};
    // The operand stands in the LAD field left of the box, painted as text.
    if (entry) entry->Scale({where.X - 1, where.Y});
    OnPinRow(entry);
}

void TLComp::KopMal() { Male(); }

void OnPinRow(TComp* e) {
    // Looks through a load or transfer to the operand it carries. That operand may be missing,
    // hence the second null test; any other node is left as it is.
    if (e && (e->typ == TCompTyp::Load || e->typ == TCompTyp::Trans)) e = e->entry;
    if (e && e->IsLeaf()) static_cast<TBlatt*>(e)->versatz = 1;
}

TRComp::TRComp(TDar aDar, TComp* aPred, std::string_view aText) : TComp(aDar), Nam(aText.substr(0, 8)) {
    pred = aPred;
    XSize = YSize = USize = 0;
    ParaTyp.ParaTypI = ByteTyp;
}

void TRComp::Space(int32_t& sx, int32_t& sy, int32_t& su) {
    const TSize e = SpaceOf(entry, false);
    sx = e.x;
    sy = std::max(e.y, YSize);
    su = std::max(e.u, USize) + (Fup().FupWatchMode ? 1 : 0);
    KeepSize(sx, sy, su);
}

void TRComp::Scale(TPoint t) {
    where = t;
    // The operand is anchored ten columns to the right, so that a value painted from where.X fills
    // exactly the columns up to that anchor.
    if (entry) entry->Scale({t.X + 10, t.Y});
}

void TRComp::KopSpc(int32_t& sx, int32_t& sy, int32_t& su) {
    const TSize e = SpaceOf(entry, true);
    sx = std::max(e.x, 11);
    sy = std::max(e.y, 1);
    su = e.u + (Fup().FupWatchMode && ParaTyp.ParaTypI != BoolTyp ? 1 : 0);
    KeepSize(sx, sy, su);
}

void TRComp::KopScale(TRec t) {
    where = {t.x + 1, t.y};
    if (entry) entry->Scale({where.X + 10, where.Y});
    OnPinRow(entry);
}

void TRComp::KopMal() { Male(); }

// ---- load ---------------------------------------------------------------------------------------

TLoad::TLoad(TDar aDar, TCom aTok, TComp* aPred, std::string_view aText) : TLComp(aDar, aPred, aText), Tok(aTok) {
    typ = TCompTyp::Load;
}

void TLoad::Male() {
    if (TBlatt* b = Leaf()) b->Male();
}

void TLoad::FupWatch(bool) {
    TBlatt* b = Leaf();
    if (!b) return;
    b->Male();
    // The value belongs to the leaf's line, the index Schreibe gives to the load. It takes the ten
    // columns before the pin: with where.X at 30, columns 20 to 29.
    PaintLineValue(b->Komm, ShownTyp(ParaTyp.ParaTypI, b), where.Y + 1, where.X - 10);
}

// A load does not change the state arriving from its left, so vorVke is handed back as received,
// even when there is no operand.
bool TLoad::KopWatch(bool vorVke) {
    TBlatt* b = Leaf();
    if (!b) return vorVke;
    b->Male();
    PaintLineValue(b->Komm, ShownTyp(ParaTyp.ParaTypI, b), where.Y + 1, where.X - 10);
    return vorVke;
}

void TLoad::Schreibe() {
    TBlatt* b = Leaf();
    if (!b) return;
    // The line has to be opened first, since the leaf then fills in its operand. Without a leaf no
    // load line is written at all.
    NewFupLine(l__tok, b->Komm, b->Lbl);
    b->Schreibe();
}

// A load must hang on a predecessor and have no successor of its own; Kreuz and AufDB nodes cannot
// carry one.
bool TLoad::Check() {
    if (nextk || !pred || pred->typ == TCompTyp::Kreuz || pred->typ == TCompTyp::AufDB) return false;
    return TComp::Check();
}

bool TLoad::BlattTypOkE(TOpt t, int32_t& errNo) { return LoadTypOk(ParaTyp.ParaTypI, t, errNo); }

// Nothing can be inserted at a load. The refusal is reported through the shared FupError, and a
// transfer does the same with 12000.
bool TLoad::Insert(TComp*) {
    Fup().FupError = 12001;
    return false;
}

bool TLoad::Delete() { return TComp::Delete(); }

// ---- transfer -----------------------------------------------------------------------------------

TTrans::TTrans(TDar aDar, TComp* aPred) : TRComp(aDar, aPred, "") { typ = TCompTyp::Trans; }

void TTrans::Male() {
    if (entry) entry->Male();
}

void TTrans::FupWatch(bool) {
    if (!entry) return;
    entry->Male();
    // Unlike a load, the status is looked up by the node's own Komm, because Schreibe writes the
    // transfer line with that index.
    PaintLineValue(Komm, ShownTyp(ParaTyp.ParaTypI, entry), where.Y + 1, where.X);
}

bool TTrans::KopWatch(bool vorVke) {
    FupWatch(false);
    return vorVke;
}

void TTrans::Klickt(TPoint t) {
    if (entry) entry->Klickt(t);
}

void TTrans::Schreibe() {
    NewFupLine(t__tok, Komm, Lbl);
    if (entry) entry->Schreibe();
}

bool TTrans::Put(TComp*, int32_t) { return false; }

bool TTrans::Check() { return !nextk && TComp::Check(); }

bool TTrans::BlattTypOkE(TOpt t, int32_t& errNo) { return TransTypOk(ParaTyp.ParaTypI, t, errNo); }

bool TTrans::Insert(TComp*) {
    Fup().FupError = 12000;
    return false;
}

bool TTrans::Delete() { return TComp::Delete(); }

// ---- list pins ----------------------------------------------------------------------------------

TListComp::TListComp(TDar aDar, std::string_view aParName, TListTyp aListTyp, int32_t aIdx, TDeklaTyp aDeklaTyp,
                     TParaTypI aParaTyp, TComp* aPred)
    : TComp(aDar), ParName(aParName.substr(0, 100)), ListTyp(aListTyp), Idx(aIdx), DeklaTyp(aDeklaTyp) {
    // ParName was cut to 100 characters above. CalleeLine cuts the declared name to the same
    // length before comparing, so the two limits have to stay equal, or long names would never
    // match.
    typ = TCompTyp::List;
    ParaTyp.ParaTypI = aParaTyp;
    pred = aPred;
    XSize = 0;
    YSize = 1;
    USize = 0;
}

// Only these pins may hold logic, be negated or need an auxiliary bit; Insert, NegProc and
// SchreibeBLD all depend on this test.
bool TListComp::IsBoolInput() const {
    return (DeklaTyp == InDekla || DeklaTyp == FInDekla) && ParaTyp.ParaTypI == BoolTyp;
}

void TListComp::Space(int32_t& sx, int32_t& sy, int32_t& su) {
    TComp::Space(sx, sy, su);
    sy = std::max(sy, 1);
    if (Fup().FupWatchMode && ParaTyp.ParaTypI != BoolTyp) ++su;
    YGesamt = sy;
    UGesamt = su;
    KeepSize(sx, sy, su);
}

void TListComp::Scale(TPoint t) {
    where = t;
    if (!entry) return;
    if (Left())
        entry->Scale(t);
    else
        entry->Scale({t.X + 10, t.Y});
}

void TListComp::PaintName(uint8_t colour) {
    if (where.X < 1 || where.Y < 0) return;
    const auto art = static_cast<uint8_t>(colour | LineArt);
    if (Left()) {
        // A negated input shows an "o" in place of the frame mark; the name then starts one column
        // further right, inside the box.
        PaintRow(where.Y, where.X, std::array<uint8_t, 1>{static_cast<uint8_t>(neg ? 'o' : 180)}, art);
        MoveStr(where.Y, where.X + 1, ParName.substr(0, 8), colour);
        return;
    }
    // In LAD the right frame stands two columns left of the pin.
    const int32_t tee = where.X - (FDar == ndKOP ? 2 : 1);
    PaintRow(where.Y, tee, std::array<uint8_t, 1>{195}, art);
    const std::string name = ParName.substr(0, 8);
    // The name is right-aligned against the frame. With where.X at 40, "OUT" covers columns 36 to
    // 38 in FBD and 35 to 37 in LAD.
    MoveStr(where.Y, tee - static_cast<int32_t>(name.size()), name, colour);
}

void TListComp::Male() {
    SetColor();
    if (entry) entry->Male();
    PaintName(farbe);
}

void TListComp::KopSpc(int32_t& sx, int32_t& sy, int32_t& su) {
    const TSize e = SpaceOf(entry, true);
    sx = e.x;
    // A BOOL input takes an extra row in LAD: empty, it is 2 rows high, an empty INT input 1. The
    // INT input gains a value row in su instead while watch mode is on.
    sy = std::max(e.y, 1) + (IsBoolInput() ? 1 : 0);
    su = e.u + (Fup().FupWatchMode && ParaTyp.ParaTypI != BoolTyp ? 1 : 0);
    YGesamt = sy;
    UGesamt = su;
    Xs = sx;
    Ys = sy;
    Us = su;
}

void TListComp::KopScale(TRec t) {
    if (Left()) {
        where = {t.x2, t.y};
        // In the LAD field left of the box (its first column is where a click lands).
        if (entry) entry->Scale({where.X - 1, where.Y});
    } else {
        where = {t.x + 1, t.y};
        // Only a single operand is shifted by ten columns; a larger subtree starts at the pin
        // itself.
        if (entry) entry->Scale(entry->IsLeaf() ? TPoint{where.X + 10, where.Y} : where);
    }
    OnPinRow(entry);
}

void TListComp::KopMal() { Male(); }

void TListComp::Klickt(TPoint t) {
    const TPoint at = Left() ? t : TPoint{t.X, t.Y};
    // The hit zone is the pin and its name on the pin's own row. With where.X at 40 that is
    // columns 40 to 43 on the left side and 31 to 39 on the right; every other click goes to the
    // subtree.
    if (at.Y == where.Y && at.X >= (Left() ? where.X : where.X - 9) && at.X <= (Left() ? where.X + 3 : where.X - 1)) {
        Fup().FupCursor = this;
        return;
    }
    if (entry) entry->Klickt(t);
}

// Reads the value without marking it as shown, so PaintLineValue can still paint it as new.
// Returns an empty string when the line has no status entry.
std::string TListComp::ValueText() {
    const TWatch* w = PinWatch(PinLine(entry));
    return w ? Pad10(AccuText(ParaTyp.ParaTypI, *w)) : std::string();
}

void TListComp::FupWatch(bool) {
    PaintName(clBlack);
    if (!entry) return;
    if (ParaTyp.ParaTypI == BoolTyp || entry->IsLeaf()) {
        entry->FupWatch(false);
        // A bare operand has no load or transfer around it to paint its value, so the pin does it
        // here. BOOL operands show their state through their own FupWatch.
        if (entry->IsLeaf() && ParaTyp.ParaTypI != BoolTyp)
            PaintLineValue(entry->Komm, ParaTyp.ParaTypI, where.Y + 1, Left() ? where.X - 10 : where.X);
        return;
    }
    entry->FupWatch(false);
}

// Returns false whatever state arrives, so the caller gets no current flow out of a parameter pin.
bool TListComp::KopWatch(bool) {
    FupWatch(false);
    return false;
}

void TListComp::Schreibe() {
    NoEntry = !entry || IsLeeresBlatt(entry) || IsTempBlatt(entry);
    // Without a declaration line there is no parameter line to write, and the subtree writes its
    // own lines instead.
    if (!DL) {
        if (!NoEntry) entry->Schreibe();
        return;
    }
    // A parameter line of a block call: the operand, the auxiliary bit of its logic, or none.
    NewFupLine(partok, Komm, "");
    // 65535 means no auxiliary bit. Any other number was set by SchreibeBLD, whose lines already
    // hold the logic, so the parameter line only names that bit.
    if (Kennung != 65535) {
        TSyms bit;
        bit.FSym = LocalVarName(Kennung);
        SetLineOperand(bit);
        return;
    }
    // The parameter line has been opened by now and stays without an operand, so an empty pin
    // keeps its place in the list.
    if (NoEntry || !entry->IsLeaf()) return;
    static_cast<TBlatt*>(entry)->Schreibe();
    // The line is checked against its parameter as the STL view checks a typed one.
    TS7Line* line = Fup().FupLine;
    // An error already recorded on the line is kept. If CalleeLine finds no matching parameter,
    // the check is left out.
    if (const TS7DL* formal = CalleeLine(); formal && line && line->ErrNo == 0 && line->O != O__Opt)
        line->ErrNo = CheckOperand(*formal, *line);
}

void TListComp::SchreibeBLD() {
    NoEntry = !entry || IsLeeresBlatt(entry) || IsTempBlatt(entry);
    // Reset on each run, since a number left from an earlier run would make Schreibe name a bit
    // that nothing sets this time.
    Kennung = 65535;
    // A plain operand can stand in the parameter line directly. Once negated it cannot, so it gets
    // an auxiliary bit like real logic does: un_tok with the operand, then gl_tok with the bit.
    if (!IsBoolInput() || NoEntry || (entry->IsLeaf() && !neg)) return;
    Kennung = NextHilfsVar();
    if (entry->IsLeaf()) {
        NewFupLine(neg ? un_tok : u__tok, entry->Komm, Lbl);
        static_cast<TBlatt*>(entry)->Schreibe();
    } else if (entry->typ == TCompTyp::Und) {
        entry->Schreibe();
        if (neg) NewFupLine(NOTtok, NOTkom, NOTLbl);
    } else {
        // The parentheses make the later NOTtok act on the whole result. An Und node above manages
        // without them and is followed by NOTtok directly.
        if (neg) NewFupLine(uk_tok, NoLine, "");
        entry->Schreibe();
        if (neg) {
            NewFupLine(k__tok, NoLine, "");
            NewFupLine(NOTtok, NOTkom, NOTLbl);
        }
    }
    NewFupLine(gl_tok, NoLine, "");
    TSyms bit;
    bit.FSym = LocalVarName(Kennung);
    SetLineOperand(bit);
    NewFupLine(BLD_tok, NoLine, "");
    TSyms b103;
    b103.FAbs = "103";
    SetLineOperand(b103);
}

// When this returns true the pin has taken p over, either as its entry or by deleting it after
// use. On false, and when the exception is thrown, p is unchanged and still belongs to the caller.
bool TListComp::Put(TComp* p, int32_t) {
    if (!p) return false;
    if (auto* lv = dynamic_cast<TLVar*>(p)) {
        // The auxiliary bit of logic computed before the call: the logic becomes the input.
        auto& open = Fup().OffeneVerzweigList;
        for (auto it = open.begin(); it != open.end(); ++it) {
            TVerzweig* v = *it;
            // Matching goes by the number of the auxiliary bit. A branch without logic is passed
            // over, and if none is left that fits, the exception below is thrown.
            if (v->Kenn != lv->Kenn || !v->entry) continue;
            TComp* logic = v->entry;
            logic->LoosePred();
            ExchEntry(logic);
            neg = v->neg;
            NOTkom = v->NOTkom;
            NOTLbl = v->NOTLbl;
            Komm = p->Komm;
            Kennung = lv->Kenn;
            // Erasing invalidates the iterator and the deletes end v and p, so everything needed
            // is copied beforehand and the loop is left at once.
            open.erase(it);
            delete v;
            delete p;
            return true;
        }
        throw EMakroException("#141208_1247 ");
    }
    if (p->typ != TCompTyp::Para) return false;
    Komm = p->Komm;
    ExchEntry(p);
    return true;
}

TS7DL* TListComp::CalleeLine() const {
    const TCalledBlock call = pred ? pred->CalledBlock() : TCalledBlock{};
    // The range test protects the cast below: 65536 would turn into block 0 and fetch the wrong
    // interface.
    if (!DL || Idx < 0 || call.Nr < 0 || call.Nr > 65535) return nullptr;
    TS7DeklaB* now = DeklaList().GiveDekla(call.Typ, static_cast<uint16_t>(call.Nr));
    if (!now || static_cast<std::size_t>(Idx) >= now->Count()) return nullptr;
    TS7DL* line = now->GetLine(static_cast<std::size_t>(Idx));
    // The interface may no longer match this pin, so the line at Idx counts only if name and type
    // still agree. The result points into the block's declaration and is not owned here.
    return line->DeklaName().substr(0, 100) == ParName && line->Code() == ParaTyp.ParaTypI ? line : nullptr;
}

bool TListComp::BlattTypOkE(TOpt t, int32_t& errNo) {
    if (!PinTypOk(ParaTyp.ParaTypI, DeklaTyp, t, errNo)) return false;
    const bool structure = t == DStOpt || t == IStOpt || t == FStOpt || t == LStOpt;
    if (ParaTyp.ParaTypI != StructTyp || !structure || !entry || !entry->IsLeaf()) return true;
    // A structure passed to a STRUCT parameter has the parameter's layout: the same types,
    // member by member (the names may differ).
    const TS7DL* formal = CalleeLine();
    // The kind t does not say which structure is meant, so the name is read from the entry. The
    // leaf therefore has to be in place before this check runs.
    const TSyms& name = static_cast<TBlatt*>(entry)->FName;
    TS7Netz* netz = Fup().FupNetz;
    const TS7DL* actual =
        formal ? SymToDeklaLineNoTreaty(netz ? netz->FDeklaB : nullptr, name.FSym.empty() ? name.FAbs : name.FSym)
               : nullptr;
    // If either declaration cannot be found there is nothing to compare, and the operand is
    // accepted on its kind alone.
    if (!actual || ParaTypenSame(*actual, *formal)) return true;
    errNo = 603;
    return false;
}

// Logic is passed down to the existing entry, and without an entry it is refused. Other nodes are
// injected at the pin itself. Pins that are not BOOL inputs take nothing.
bool TListComp::Insert(TComp* p) {
    if (!IsBoolInput()) return false;
    if (p->IsLogic()) return entry && entry->Insert(p);
    if (p->typ == TCompTyp::Pfeil) {
        // The Pfeil node needs an Und to join, so one is placed between the pin and its present
        // entry first.
        auto* m = new TKnoten(FDar, TCompTyp::Und);
        Inject(m);
        return m->Insert(p);
    }
    Inject(p);
    return true;
}

// The pin belongs to the block's interface and stays; only its contents are exchanged for a
// placeholder of type Para.
bool TListComp::Delete() {
    TBlatt* leaf = NewPlaceholderLeaf(FDar);
    leaf->typ = TCompTyp::Para;
    return ExchEntry(leaf);
}

// Calling it twice restores the pin. The flag changes the painted mark and makes SchreibeBLD use
// an auxiliary bit even for a single operand; pins that cannot be negated bring up message 922.
void TListComp::NegProc() {
    if (IsBoolInput() && Left()) {
        neg = !neg;
        return;
    }
    ErrorBox(ErrorNumberText(922), 922);
}
