/*
 * Converts a network between its statement lines and the text lines of the STL editor, in both
 * directions. Render walks the network and RenderStatement picks the layout; a CALL takes its
 * parameter lines along and may insert missing ones into the network. Parse sets the old lines
 * aside and rebuilds the network with ReadLine, which hands the lines behind a CALL to
 * ReadParameters. Lastly KeepWithStatements moves breakpoints, code positions and watch indexes
 * from the old lines to the new ones. A statement that cannot be read stays in the network with an
 * error number, which LineColour turns into red.
 */
#include "plc/editors/AwlMemoCodec.h"

#include <algorithm>
#include <initializer_list>

#include "core/AsciiText.h"
#include "core/MessageBoxes.h"
#include "core/TextUtils.h"
#include "core/platform/TextCodec.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/S7DLCompare.h"
#include "plc/blocks/S7DLQueries.h"
#include "plc/blocks/S7DLServices.h"
#include "plc/blocks/S7LineText.h"
#include "plc/blocks/S7Netz.h"
#include "plc/compiler/S7LineBreaks.h"
#include "plc/compiler/S7OperTextServices.h"
#include "plc/operands/S7OperandReader.h"
#include "plc/types/ConstScan.h"
#include "plc/types/OperandAdrsText.h"
#include "plc/types/StlCommand.h"
#include "plc/types/SymbolRecords.h"

namespace korvex::editors {

namespace {

TComSet Coms(std::initializer_list<TCom> list) {
    TComSet s;
    for (TCom c : list) s.set(c);
    return s;
}
TOptSet Opts(std::initializer_list<TOpt> list) {
    TOptSet s;
    for (TOpt o : list) s.set(o);
    return s;
}

// Commands that take no operand.
const TComSet& NoOperand() {
    // Built on first use and shared from then on. ReadLine reports 284 when one of these is
    // followed by an operand.
    static const TComSet s = Coms({
        uk_tok, unktok, ok_tok, onktok, xk_tok, xnktok, k__tok, CLRtok, SETtok, NOTtok, SAVETok, pI_tok, mI_tok,
        xI_tok, dI_tok, gI_tok, ggItok, kI_tok, kgItok, glItok, ugItok, gD_tok, ggDtok, kD_tok, kgDtok, glDtok,
        ugDtok, gR_tok, ggRtok, kR_tok, kgRtok, glRtok, ugRtok, ABS_tok, NEGRtok, SQR_tok, SQRTtok, LN__tok,
        EXP_tok, SIN_tok, ASINtok, COS_tok, ACOStok, TAN_tok, ATANtok, pD_tok, mD_tok, xD_tok, dD_tok, modtok,
        pR_tok, mR_tok, xR_tok, dR_tok, RLDAtok, RRDAtok, TAW_tok, TAD_tok, TAK_tok, PUSHtok, POP_tok, BTI__tok,
        BTD__tok, DTR__tok, ITD__tok, ITB__tok, DTB__tok, RND__tok, RNDm_tok, RNDp_tok, TRUNCtok, INVItok,
        INVDtok, NEGItok, NEGDtok, TAR_tok, BE_tok, BEAtok, BEBtok, TDBtok, MCRktok, kMCRtok, MCRAtok, MCRDtok,
        HLTtok, ENT_tok, LEAVtok, RaiseTok, LM_tok, iTR__tok, iTLR_tok, pLR_tok, mLR_tok, xLR_tok, dLR_tok,
        gLR_tok, ggLRtok, kLR_tok, kgLRtok, glLRtok, ugLRtok, LSQR_tok, LSQRTtok, LLN__tok, LLOG_tok, LEXP_tok,
        LSIN_tok, LASINtok, LCOS_tok, LACOStok, LTAN_tok, LATANtok, LABStok, NEGLRtok, LOG_tok, LRND__tok,
        LRNDm_tok, LRNDp_tok, LTRUNCtok, DTLR_tok,
    });
    return s;
}

// Commands that may stand without an operand.
const TComSet& MayLackOperand() {
    // Includes NoOperand, so ReadLine can test a missing operand against this set alone; any other
    // command except a jump then gets AwlErrNoOperand.
    static const TComSet s = NoOperand() | Coms({lertok, o__tok, UW_tok, OW_tok, XOWtok, UD_tok, OD_tok, XODtok,
                                                 pAR1tok, pAR2tok, SLW_tok, SLD_tok, SRW_tok, SRD_tok, SSI_tok,
                                                 SSD_tok, RLD_tok, RRD_tok, LAR1tok, LAR2tok, TAR1tok, TAR2tok});
    return s;
}

// Bits that may be the target of an assignment, a set or a reset. CheckByCommand answers 620 for
// other kinds, apart from a few more that it lets through for s__tok and r__tok.
const TOptSet& WritableBits() {
    static const TOptSet s = Opts({A__Opt, DX_Opt, E__Opt, FX_Opt, IXSOpt, LX_Opt, M__Opt, OmXOpt, Y__Opt, YX_Opt,
                                   ARXOpt, ViXOpt, ElXOpt, FiXOpt, CPXOpt, CiXOpt, CqXOpt, CmXOpt, PiXOpt, PqXOpt,
                                   PmXOpt});
    return s;
}

// Whatever can be written can also be read, so a kind added to WritableBits is accepted here too.
const TOptSet& BitOperands() {
    static const TOptSet s = WritableBits() | Opts({T__Opt, Z__Opt, BIEOpt, OV_Opt, OS_Opt, g0_Opt, k0_Opt, ug0Opt,
                                                    gg0Opt, kg0Opt, gl0Opt, UO_Opt, IT_Opt, IZ_Opt, FT_Opt, FZ_Opt});
    return s;
}

const TOptSet& Loadable() {
    static const TOptSet s = Opts({
        AB_Opt, AD_Opt, AW_Opt, BC_Opt, By_Opt, DD_Opt, DW_Opt, DY_Opt, EB_Opt, ED_Opt, EW_Opt, FY_Opt, FW_Opt,
        FD_Opt, IBSOpt, IWSOpt, IDSOpt, KonOpt, In_Opt, LD_Opt, Lo_Opt, LW_Opt, LY_Opt, MB_Opt, MD_Opt, MW_Opt,
        Re_Opt, Wo_Opt, DWoOpt, S5TOpt, T__Opt, Z__Opt, IT_Opt, IZ_Opt, FT_Opt, FZ_Opt, Du_Opt, PoiOpt, OmBOpt,
        OmWOpt, OmDOpt, YO_Opt, LOkOpt, PiOOpt, PqOOpt, PmOOpt, AROOpt, CPOOpt, LReOpt, OktOpt, OmOOpt, C__Opt,
        PEBOpt, PEWOpt, PEDOpt, CH_Opt, DatOpt, S7TOpt, Y__Opt, YB_Opt, YW_Opt, YD_Opt, ARBOpt, ARWOpt, ARDOpt,
        DBLOpt, DBNOpt, DILOpt, DINOpt, ViBOpt, ViWOpt, ViDOpt, ElBOpt, ElWOpt, ElDOpt, FiBOpt, FiWOpt, FiDOpt,
        AO_Opt, EO_Opt, MO_Opt, DO_Opt, IOSOpt, TODOpt, CPBOpt, CPWOpt, CPDOpt, FO_Opt, STWOpt, ByKOpt, DuBOpt,
        DuWOpt, ByDOpt, CiBOpt, CiWOpt, CiDOpt, CqBOpt, CqWOpt, CqDOpt, CmBOpt, CmWOpt, CmDOpt, PiBOpt, PiWOpt,
        PiDOpt, PqBOpt, PqWOpt, PqDOpt, PmBOpt, PmWOpt, PmDOpt, ViOOpt, ElOOpt, FiOOpt,
    });
    return s;
}

const TOptSet& Transferable() {
    static const TOptSet s = [] {
        // Derived from Loadable by removing the kinds that can only be loaded and adding four that
        // can only be transferred. A kind newly added to Loadable therefore becomes transferable
        // as well unless it is reset here.
        TOptSet t = Loadable();
        for (TOpt o : {BC_Opt, By_Opt, KonOpt, In_Opt, Lo_Opt, Re_Opt, Wo_Opt, DWoOpt, S5TOpt, T__Opt, Z__Opt,
                       IT_Opt, IZ_Opt, FT_Opt, FZ_Opt, Du_Opt, PoiOpt, LReOpt, OktOpt, C__Opt, PEBOpt, PEWOpt,
                       PEDOpt, CH_Opt, DatOpt, S7TOpt, DBLOpt, DBNOpt, DILOpt, DINOpt, TODOpt, ByKOpt, DuBOpt,
                       DuWOpt, ByDOpt})
            t.reset(o);
        for (TOpt o : {PABOpt, PAWOpt, PADOpt, PAOOpt}) t.set(o);
        return t;
    }();
    return s;
}

// Consulted in place of Loadable when the operand's AdrArt is PoAdr. Neither set contains the
// other: A__Opt is only here, KonOpt only there.
const TOptSet& PointerLoadable() {
    static const TOptSet s = Opts({
        A__Opt, AB_Opt, AD_Opt, AW_Opt, BDBOpt, CDBOpt, DD_Opt, DW_Opt, DX_Opt, DY_Opt, E__Opt, EB_Opt, ED_Opt,
        EW_Opt, FX_Opt, FY_Opt, FW_Opt, FD_Opt, IXSOpt, IBSOpt, IWSOpt, IDSOpt, LD_Opt, LW_Opt, LX_Opt, LY_Opt,
        M__Opt, MB_Opt, MD_Opt, MW_Opt, IT_Opt, IZ_Opt, FT_Opt, FZ_Opt, LOkOpt, PiOOpt, PqOOpt, PmOOpt, PX_Opt,
        DArOpt, IArOpt, FArOpt, LArOpt, DStOpt, IStOpt, FStOpt, LStOpt, AO_Opt, EO_Opt, MO_Opt, DO_Opt, IOSOpt,
        IPoOpt, FPoOpt, DPoOpt, LPoOpt, IDTOpt, FDTOpt, DDTOpt, LDTOpt, DAnOpt, IAnOpt, FAnOpt, LAnOpt, FO_Opt,
        IUDOpt, FUDOpt, LUDOpt, DUDOpt, BSBOpt, CSBOpt, BSCOpt, CSCOpt, BSDOpt, CSDOpt, IFBOpt, ISFOpt, ISROpt,
        FSROpt, DSROpt, BpBOpt, CiXOpt, CiBOpt, CiWOpt, CiDOpt, CqXOpt, CqBOpt, CqWOpt, CqDOpt, CmXOpt, CmBOpt,
        CmWOpt, CmDOpt, PiXOpt, PiBOpt, PiWOpt, PiDOpt, PqXOpt, PqBOpt, PqWOpt, PqDOpt, PmXOpt, PmBOpt, PmWOpt,
        PmDOpt,
    });
    return s;
}

// Shift and rotate counts: none or a constant.
const TOptSet& CountKinds() {
    static const TOptSet s = Opts({O__Opt, By_Opt, KonOpt, In_Opt, Lo_Opt, Re_Opt, Wo_Opt, DWoOpt, Du_Opt, LReOpt,
                                   OktOpt, ByKOpt, DuBOpt, DuWOpt, ByDOpt});
    return s;
}

// Relies on the jump commands lying together in TCom: an enumerator put between spb__tok and
// LOOP_tok counts as a jump, and its operand is then read as a label.
bool IsJumpCommand(TCom c) { return c >= spb__tok && c <= LOOP_tok; }
bool IsParaLine(TCom c) { return c == partok || c == ErrPar; }

bool IsBlankText(const std::string& s) { return RemoveBlanks(s).empty(); }

std::string Padded(const std::string& text, int32_t width) {
    return PadRight(text, static_cast<std::size_t>(std::max(width, 0)));
}

std::string TrimRight(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s;
}

std::string Trimmed(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return std::string(s.substr(b, e - b));
}

// A line without a statement: no command and a blank comment.
bool IsEmptyLine(const TS7Line& l) { return l.C == lertok && l.Lbl.empty() && IsBlankText(l.K); }

// Keeps the typed operand in FSym so that it can be shown again. ErrOpt makes CheckByCommand leave
// the number alone.
void OperandError(TS7Line& line, int32_t nr, const std::string& text) {
    line.O = ErrOpt;
    line.Arga.FSym = text;
    line.Arga.FAbs.clear();
    line.Arga.FKom = "Fehlerhafter Operand";
    line.ErrNo = nr;
}

// The line becomes a text line; its text as typed is stored as comment afterwards.
void LineError(TS7Line& line, int32_t nr) {
    line.C = lertok;
    if (line.O != ErrOpt) line.O = O__Opt;
    line.Lbl.clear();
    // The first error wins: a number already set by the operand reader is not replaced.
    if (line.ErrNo == 0) line.ErrNo = nr;
}

// Reads the operand into the line; the reader's own number, or 260, when it is none.
bool ReadInto(const std::string& text, TS7Line& line, TS7List* list, RCorrName& corr) {
    TParaTyp typ;
    // Cleared first, so that a nonzero number after the read can only come from this operand.
    line.ErrNo = 0;
    const bool ok = ReadOperand(text, line, list, nullptr, corr, typ, SymbolsFirst);
    if (ok && line.O != ErrOpt) return true;
    OperandError(line, line.ErrNo != 0 ? line.ErrNo : AwlErrNameUnknown, text);
    return false;
}

// Position behind the parameter name and ":=" of a memo line (0-based), or the position at
// which the form "name :=" fails (negative: -1 - position). A blank line matches at its end.
int32_t MatchParaName(const std::string& t) {
    // "IN := 5" gives 5, the blank behind '='. "L 5" stops at the '5', position 2, and gives -3;
    // the extra -1 keeps a failure at position 0 negative. ReadParameters uses only the sign of a
    // failure.
    std::size_t i = 0;
    while (i < t.size() && IsBlank(t[i])) ++i;
    if (i == t.size()) return static_cast<int32_t>(i);
    // The range 65 to 122 covers the ASCII letters and the six characters between 'Z' and 'a',
    // among them the underscore. A name may therefore begin with an underscore but not with a
    // digit.
    auto nameStart = [](char c) { return c >= 65 && c <= 122; };
    auto nameChar = [](char c) { return (c >= 48 && c <= 57) || (c >= 65 && c <= 122); };
    if (!nameStart(t[i])) return -1 - static_cast<int32_t>(i);
    ++i;
    while (i < t.size() && nameChar(t[i])) ++i;
    while (i < t.size() && IsBlank(t[i])) ++i;
    if (i >= t.size() || t[i] != ':') return -1 - static_cast<int32_t>(i);
    ++i;
    if (i >= t.size() || t[i] != '=') return -1 - static_cast<int32_t>(i);
    return static_cast<int32_t>(i + 1);
}

// Two lines are the same statement: what the editor shows and the compiler sees agrees
// (breakpoints and code positions are what is being carried over, not compared).
bool SameStatement(const TS7Line& a, const TS7Line& b) {
    // The texts count as well as the value: a line whose symbol was renamed is a different
    // statement even if the address stayed the same.
    if (a.C != b.C || a.Lbl != b.Lbl || a.K != b.K || a.AdrArt != b.AdrArt || a.O != b.O || a.Val != b.Val ||
        a.Arga.FSym != b.Arga.FSym || a.Arga.FAbs != b.Arga.FAbs)
        return false;
    return a.O != AnyOpt || !LineChanged(a.AnyZeiger.get(), b.AnyZeiger.get());
}

// Whether the instance data block still fits the FB's interface (a missing one is made).
bool InstanceFits(TS7DeklaB* fb, uint16_t nr) {
    // Number 0 names no instance block, and further down a block that does not exist cannot
    // contradict the interface; both count as fitting.
    if (nr == 0) return true;
    if (!fb) return false;
    TS7DB* db = nullptr;
    try {
        db = DbList().GiveDBlock(nr);
    } catch (const std::exception&) {
        return false;  // unreadable: does not fit
    }
    if (!db) return true;
    const TAdrs& inst = db->DekloB()->FInstAdr;
    if (inst.Opt != NormalBauOpt(fb->FBauTyp) || inst.ByteNr != fb->FBauNr) return false;
    // Reached only when the block names this very FB as its owner. Both declarations are updated
    // before they are compared with each other.
    fb->UpdateMainDekla();
    db->DekloB()->UpdateMainDekla();
    return DeklaCheckInstanzDB(*fb, db->DekloB()) && CheckParaFbUse(*db->DekloB(), inst.Opt, inst.ByteNr, *fb);
}

}  // namespace

std::string CutAwlLine(const std::string& text) {
    // The limit counts Windows-1252 bytes, so "ä" is one although UTF-8 needs two. A line within
    // the limit and without a line break is returned as given, which spares it the round trip
    // through a code page that lacks most Unicode characters.
    std::string cp = korvex::platform::Utf8ToWin1252(text);
    if (cp.size() <= AwlLineMaxBytes && cp.find_first_of("\r\n") == std::string::npos) return text;
    cp.resize(std::min(cp.size(), AwlLineMaxBytes));
    if (const auto eol = cp.find_first_of("\r\n"); eol != std::string::npos) cp.resize(eol);
    return korvex::platform::Win1252ToUtf8(cp);
}

TAwlColour LineColour(const TS7Line& line) {
    // An error outranks a breakpoint: a faulty line that has one is red, not blue.
    if (line.ErrNo != 0) return acRed;
    if (line.BreakP) return acBlue;
    return acBlack;
}

TAwlCodec::TAwlCodec(TS7Netz& netz, TS7Bau* bau, const TAwlLayout& layout)
    : FNetz(netz), FBau(bau), FLayout(layout) {
    // Keeps the comment column usable whatever the caller asks for: 5 becomes 20, 90 becomes 70.
    FLayout.KommPos = std::clamp(FLayout.KommPos, 20, 70);
}

// ---- rendering -------------------------------------------------------------------------

std::string TAwlCodec::StatementText(const TS7Line& line) const {
    // A text line has no keyword, so only label and operand are joined. Unlike RenderLine, this
    // leaves out the comment.
    std::string lbl;
    LineLabelToStr(line, lbl);
    const std::string key = line.C == lertok ? std::string() : ComToStr(line.C);
    return lbl + key + FNetz.NetzOperToStr(line);
}

void TAwlCodec::RenderLine(const TS7Line& line, std::vector<TAwlLine>& out) const {
    std::string lbl;
    LineLabelToStr(line, lbl);
    const std::string key = line.C == lertok ? std::string() : ComToStr(line.C);
    std::string text;
    if (IsBlankText(lbl) && key.empty()) {
        // A comment or empty line shows its comment from column 0.
        text = line.K == " " ? std::string() : line.K;
    } else {
        // Without the blank added below, a keyword BE and a faulty operand X would run together as
        // "BEX", which ReadLine would take for an unknown command.
        std::string oper = FNetz.NetzOperToStr(line);
        // A faulty operand of a command that takes none still stands apart from it.
        if (!oper.empty() && !key.empty() && key.back() != ' ' && IsIdentChar(key.back())) oper = " " + oper;
        const std::string stmt = lbl + key + oper;
        if (!line.K.empty()) {
            text = Padded(stmt, FLayout.KommPos) + line.K;
        } else if (FLayout.ShowWithComs) {
            // A line without its own comment shows that of its operand behind "--". With adSym or
            // adSymX the operand text built from the bare address goes in front of it, padded to 7
            // columns.
            text = Padded(stmt, FLayout.KommPos) + " --";
            const TAdrDar dar = FNetz.FDeklaB ? FNetz.FDeklaB->GetSymbDar() : adAbs;
            if (dar == adSym || dar == adSymX) {
                TAdrs a;
                a.Opt = line.O;
                a.ByteNr = line.By();
                a.BitNr = line.Bi();
                a.DBNr = line.P3();
                text += Padded(AdrsToOperandStr(a), 7) + " ";
            }
            text += line.Arga.FKom;
        } else {
            text = TrimRight(stmt);
        }
    }
    out.push_back({text, LineColour(line)});
}

TS7DeklaB* TAwlCodec::CalledDekla(const TS7Line& call, TOpt* kindOut, int32_t* nrOut) const {
    TOpt kind = O__Opt;
    int32_t nr = -1;
    switch (call.O) {
    case FB_Opt: case SFBOpt: case FC_Opt: case SFCOpt: case OB_Opt:
        kind = call.O;
        nr = call.By();
        break;
    case IFBOpt: case ISFOpt: {
        // The operand names a declared variable, so the block number comes from that declaration.
        // If the name is not found, nr stays -1, the result is null and ReadParameters returns at
        // once.
        kind = call.O == IFBOpt ? FB_Opt : SFBOpt;
        if (FNetz.FDeklaB)
            if (TS7DL* dl = NameToDeklaLFlat(*FNetz.FDeklaB, SymsPlainName(call.Arga))) nr = dl->FParaTyp.BauNr;
        break;
    }
    default: break;
    }
    // Set before the declaration is looked up, so both values are valid even when the result is
    // null. ReadLine depends on this, as it uses only kind and number.
    if (kindOut) *kindOut = kind;
    if (nrOut) *nrOut = nr;
    if (kind == O__Opt || nr < 0) return nullptr;
    try {
        return DeklaList().GiveDekla(kind, static_cast<uint16_t>(nr));
    } catch (const std::exception&) {
        return nullptr;  // no such declaration
    }
}

std::string TAwlCodec::ParaLineText(const TS7Line& line, const std::string* typed) const {
    // A parameter line does not store the name of its formal, so the name comes from the typed
    // text up to and including ":=": "  IN := 5" gives "  IN :=". Without typed text a placeholder
    // is shown.
    std::string head;
    if (typed) {
        const auto p = typed->find(":=");
        head = p == std::string::npos ? "Param :=" : typed->substr(0, p + 2);
    } else {
        head = "Param :=";
    }
    const std::string oper = line.O == ErrOpt ? SymsSymOrAbs(line.Arga) : SymsText(line.Arga);
    return Padded(head + " " + oper, FLayout.KommPos) + line.K;
}

int32_t TAwlCodec::ParaLenAbove(int32_t i, int32_t fallback) const {
    try {
        // The nearest CALL above alone decides; one farther up is not tried even if the
        // declaration of this one is missing. Taking the smaller of i and Count() keeps an index
        // behind the end within the network.
        for (int32_t k = std::min(i, FNetz.Count()) - 1; k >= 0; --k) {
            const TS7Line& l = *FNetz.an(k);
            if (l.C != caltok) continue;
            if (TS7DeklaB* d = CalledDekla(l)) return MaxLength(*d);
            return fallback;
        }
    } catch (const std::exception&) {
        // A callee whose declaration cannot be read has no parameters to measure: the
        // line keeps the fallback length.
    }
    return fallback;
}

void TAwlCodec::RenderCall(int32_t& i, std::vector<TAwlLine>& out) {
    const TS7Line& call = *FNetz.an(i);
    std::string lbl;
    LineLabelToStr(call, lbl);
    TS7DeklaB* dekla = CalledDekla(call);
    // A CALL whose declaration cannot be found is red even if its ErrNo is 0.
    out.push_back({Padded(lbl + ComToStr(caltok) + FNetz.NetzOperToStr(call), FLayout.KommPos) + call.K,
                   dekla ? LineColour(call) : acRed});
    ++i;
    if (dekla) {
        MaxParaLen = MaxLength(*dekla);
        const int32_t n = SchnittAnz(*dekla);
        for (int32_t j = 0; j < n; ++j, ++i) {
            // Rendering changes the network here: a formal without a parameter line gets an
            // unassigned one, so that network and text both have one line per formal. With three
            // formals and one parameter line, two are inserted. Surplus parameter lines stay
            // behind i and are rendered by the partok branch of RenderStatement.
            if (i >= FNetz.Count() || !IsParaLine(FNetz.an(i)->C)) {
                auto p = std::make_unique<TS7Line>();
                p->C = partok;
                p->O = O__Opt;
                FNetz.Insert(i, std::move(p));
            }
            // Fetched only now, because the insertion above may have put a new line at i.
            const TS7Line& p = *FNetz.an(i);
            const std::string name = dekla->GetLine(static_cast<std::size_t>(j))->FDeklaName;
            out.push_back({Padded("      " + Padded(name, MaxParaLen) + " := " + SymsText(p.Arga), FLayout.KommPos) + p.K,
                           LineColour(p)});
        }
        return;
    }
    // Without a declaration the names and number of the formals are unknown, so the parameter
    // lines present are shown with a placeholder name and none are inserted.
    while (i < FNetz.Count() && IsParaLine(FNetz.an(i)->C)) {
        const TS7Line& p = *FNetz.an(i);
        out.push_back({Padded("      Param := " + SymsText(p.Arga), FLayout.KommPos) + p.K, LineColour(p)});
        ++i;
    }
}

void TAwlCodec::RenderStatement(int32_t& i, std::vector<TAwlLine>& out,
                                const std::function<const std::string*(int32_t)>& typed) {
    // For a valid index i moves past everything rendered, at least one line, and the loop in
    // Render relies on that. An index outside the network leaves i and out unchanged.
    if (i < 0 || i >= FNetz.Count()) return;
    const TS7Line& line = *FNetz.an(i);
    switch (line.C) {
    // Yields no text line, so the position in the text and the index in the network differ from
    // here on.
    case ssstok: ++i; return;
    case caltok: RenderCall(i, out); return;
    case partok:
        // Rendering may start inside a parameter list, where the CALL above has not set the name
        // width; it is looked up from there.
        MaxParaLen = ParaLenAbove(i, MaxParaLen);
        while (i < FNetz.Count() && IsParaLine(FNetz.an(i)->C)) {
            const TS7Line& p = *FNetz.an(i);
            out.push_back({ParaLineText(p, typed ? typed(i) : nullptr), LineColour(p)});
            ++i;
        }
        return;
    default:
        RenderLine(line, out);
        ++i;
        return;
    }
}

std::vector<TAwlLine> TAwlCodec::Render() {
    std::vector<TAwlLine> out;
    out.reserve(static_cast<std::size_t>(FNetz.Count()) + 1);
    // Count() is read anew on each pass because RenderCall may insert lines.
    for (int32_t i = 0; i < FNetz.Count();) RenderStatement(i, out);
    // The empty line behind the network, which Parse takes off again.
    out.push_back({});
    return out;
}

// ---- parsing ---------------------------------------------------------------------------

void TAwlCodec::CheckByCommand(TS7Line& line) const {
    const TOpt o = line.O;
    if (o == ErrOpt) return;  // the operand's own error stands
    // There are two grades of error. This helper and the direct assignments below only set ErrNo,
    // and the line remains a statement. LineError, used for loads and transfers, turns it into a
    // text line, whose typed text ReadLine then stores as its comment.
    auto need = [&](const TOptSet& ok, int32_t nr) {
        if (!ok.test(o)) line.ErrNo = nr;
    };
    switch (line.C) {
    case u__tok: case un_tok: case on_tok: case x__tok: case xn_tok: need(BitOperands(), 620); break;
    case o__tok:
        if (o != O__Opt) need(BitOperands(), 620);
        break;
    case gl_tok: need(WritableBits(), 620); break;
    case s__tok:
        if (o != Z__Opt && o != IZ_Opt && o != FZ_Opt) need(WritableBits(), 620);
        break;
    case r__tok:
        if (o != T__Opt && o != Z__Opt && o != IT_Opt && o != IZ_Opt && o != FT_Opt && o != FZ_Opt)
            need(WritableBits(), 620);
        break;
    case l__tok:
        if (line.AdrArt == PoAdr) {
            if (!PointerLoadable().test(o)) LineError(line, 294);
        } else if (o == PoiOpt && line.P3() != 0) {
            LineError(line, 292);
        } else if (!Loadable().test(o)) {
            LineError(line, o == O__Opt ? 280 : o == SemOpt ? 291 : 286);
        }
        break;
    case t__tok:
        if (!Transferable().test(o)) LineError(line, o == O__Opt ? 280 : o == SemOpt ? 291 : 287);
        break;
    case SLW_tok: case SRW_tok: case SSI_tok:
        // A count of 15 passes and 16 gives 11048. CountKinds contains O__Opt, so a missing count
        // is no error of kind.
        if (!CountKinds().test(o) || line.DWort() > 15) line.ErrNo = 11048;
        break;
    case SLD_tok: case SRD_tok: case SSD_tok: case RLD_tok: case RRD_tok:
        // The double word forms go up to 31, so 32 is the first count refused.
        if (!CountKinds().test(o) || line.DWort() > 31) line.ErrNo = 11049;
        break;
    case NOP_tok:
        if (o == O__Opt) line.O = KonOpt;
        break;
    case SI_tok: case SV_tok: case SE_tok: case SA_tok: case SS_tok:
        if (o != T__Opt && o != IT_Opt && o != FT_Opt) line.ErrNo = 908;
        break;
    case ZV_tok: case ZR_tok:
        if (o != Z__Opt && o != IZ_Opt && o != FZ_Opt) line.ErrNo = 909;
        break;
    default: break;
    }
}

// Consumes the memo lines behind a CALL and adds a partok line for each formal it passes, in
// declaration order. mi is left at the first line that is not a parameter. A negative nr or a
// missing declaration consumes nothing, and the lines behind the CALL are then read as statements.
void TAwlCodec::ReadParameters(std::vector<std::string>& memo, std::size_t& mi, TS7Line& call, TOpt kind, int32_t nr) {
    if (nr < 0) return;
    TS7DeklaB* dekla = nullptr;
    try {
        dekla = DeklaList().GiveDekla(kind, static_cast<uint16_t>(nr));
    } catch (const std::exception&) {
        ErrorBox("#7602 FB-Kopf nicht vorhanden", 9);
        return;
    }
    if (!dekla) return;
    const bool fb = kind == FB_Opt || kind == SFBOpt;
    const int32_t n = SchnittAnz(*dekla);
    // The parameter of a line "name := actual": the formal of that name when it comes at j or
    // later (a source leaves out the parameters of an FB that it does not assign), else the
    // formal j.
    auto formalOf = [&](const std::string& text, int32_t j) {
        std::size_t b = 0;
        while (b < text.size() && IsBlank(text[b])) ++b;
        std::size_t e = b;
        while (e < text.size() && !IsBlank(text[e]) && text[e] != ':') ++e;
        const std::string name = text.substr(b, e - b);
        // The search begins at j, so a name whose place has already passed is not found, and its
        // line is taken by position instead.
        for (int32_t k = j; k < n; ++k)
            if (korvex::SameTextAscii(dekla->GetLine(static_cast<std::size_t>(k))->FDeklaName, name)) return k;
        return j;
    };
    auto emptyParameter = [&] {
        auto p = std::make_unique<TS7Line>();
        p->C = partok;
        p->O = O__Opt;
        // An FB may leave a parameter open, a function may not.
        p->ErrNo = fb ? 0 : AwlErrNoOperand;
        FNetz.Add(std::move(p));
    };
    int32_t j = 0;
    for (; mi < memo.size() && j < n; ++j) {
        const std::string text = CutAwlLine(memo[mi]);
        // A blank line matches as well and uses up formal j without giving it an operand.
        const int32_t m = MatchParaName(text);
        // A line that is not of the form "name := actual" ends the parameter list: it is the
        // next statement (a CALL without parameters, or one whose list a source ended early).
        if (m < 0) break;
        // With formals A, B and C, a first line "C := 1" makes k 2: A and B get empty lines and j
        // arrives at 2. The parameter lines thus stay in declaration order, which RenderCall needs
        // to pair them with the names.
        for (const int32_t k = formalOf(text, j); j < k; ++j) emptyParameter();
        TS7DL& formal = *dekla->GetLine(static_cast<std::size_t>(j));
        auto p = std::make_unique<TS7Line>();
        p->C = partok;
        switch (formal.Code()) {
        case DaATiTyp: case PointerTyp: case AnyTyp: break;
        case Arr1Typ: p->O = IArOpt; break;
        case StructTyp: SetSimpleParaTyp(p->LinePara, StructTyp); break;
        default: p->O = O__Opt; break;
        }
        // m counts from 0 and the scanners from 1. For "IN := 5" m is 5 and pos 6, which is the
        // same character.
        int32_t pos = m + 1;
        std::string oper, comment;
        SplitStlLine(text, pos, oper, comment);
        if (!oper.empty()) {
            RCorrName corr;
            if (!ReadInto(oper, *p, FNetz.FDeklaB, corr)) {
                // The text stays as the parameter's symbol, as typed.
                std::string rest = static_cast<std::size_t>(m) < text.size() ? text.substr(static_cast<std::size_t>(m)) : std::string();
                if (const auto slash = rest.find('/'); slash != std::string::npos) rest.resize(slash);
                // Undoes what ReadInto stored for the failed operand, so that only the typed text
                // up to a '/' is left, without its outer blanks.
                p->O = O__Opt;
                ClearSyms(p->Arga);
                p->Arga.FSym = Trimmed(rest);
            }
        }
        if (p->O == O__Opt)
            p->ErrNo = fb ? 0 : AwlErrNoOperand;
        else if (p->ErrNo == 0)
            p->ErrNo = CheckOperand(formal, *p);
        p->Lbl.clear();
        // The comment comes from the typed line, from the first '/' behind ":=" onward and
        // including it.
        p->K.clear();
        if (const auto slash = text.find('/', static_cast<std::size_t>(m)); slash != std::string::npos)
            p->K = text.substr(slash);
        FNetz.Add(std::move(p));
        ++mi;
    }
    // A function needs all its parameters; an FB's missing ones stay unassigned.
    if (!fb && j < n && call.ErrNo == 0) call.ErrNo = AwlErrMissingParameters;
}

// Turns memo line mi into one network line and, for a CALL, the lines behind it into its
// parameters. mi moves on by at least one in every case, which is what ends the loops in Parse.
void TAwlCodec::ReadLine(std::vector<std::string>& memo, std::size_t& mi, TAwlParseResult& result) {
    std::string text = CutAwlLine(memo[mi]);
    auto owned = std::make_unique<TS7Line>();
    TS7Line& line = *owned;
    // The scanners never look at the last character of a line: a blank behind lets "M1:"
    // be read as a label.
    const std::string scan = text + " ";
    int32_t pos = 1;
    std::string lbl;
    if (ScanLabel(scan, pos, lbl)) line.Lbl = lbl.substr(0, 4);
    // pos counts from 1 and stands behind the keyword afterwards. For "XYZ" it is 2, so the test
    // below looks at 'X' and 'Y', finds two identifier characters side by side and rejects the
    // keyword.
    line.C = ScanStlCommand(scan, pos);
    // A keyword runs into a word ("XYZ" is no "X" with the operand "YZ"): unknown.
    if (line.C != ErrTok && line.C != lertok && pos >= 2 && static_cast<std::size_t>(pos) <= scan.size() &&
        IsIdentChar(scan[static_cast<std::size_t>(pos - 2)]) && IsIdentChar(scan[static_cast<std::size_t>(pos - 1)]))
        line.C = ErrTok;
    std::string oper;
    SplitStlLine(scan, pos, oper, line.K);
    if (!line.K.empty()) line.K.pop_back();  // the blank put behind for the scanners
    if (line.C != ErrTok && line.C != lertok) {
        if (IsJumpCommand(line.C)) {
            // The operand of a jump is a label, not an address, so it does not go through
            // ReadOperand.
            if (!ScanJumpLabel(oper, line.O, line.Arga)) line.O = O__Opt;
        } else if (!oper.empty()) {
            if (NoOperand().test(line.C)) {
                OperandError(line, 284, oper);
            } else {
                RCorrName corr;
                ReadInto(oper, line, FNetz.FDeklaB, corr);
                if (!corr.FWrong.empty() && ApplyCorrNameText(text, corr.FWrong, corr.FCorr)) {
                    // The corrected name goes back into the memo, and TextChanged makes Parse hand
                    // that memo to the caller. text holds the correction too, so a line that ends
                    // up as a text line keeps the corrected spelling.
                    memo[mi] = text;
                    result.TextChanged = true;
                    result.Corrected = true;
                }
            }
        } else if (MayLackOperand().test(line.C)) {
            line.O = O__Opt;
        } else {
            OperandError(line, AwlErrNoOperand, oper);
        }
    }
    if (line.C == ErrTok)
        LineError(line, AwlErrUnknownCommand);
    else if (line.C == lertok && !line.Lbl.empty())
        LineError(line, AwlErrLabelAlone);
    // Has to precede CheckByCommand: as LFXtok the line is no longer subject to the checks for
    // l__tok.
    if (line.C == l__tok && line.O == PoiOpt && (line.DWort() >> 24) == 0x87) line.C = LFXtok;
    CheckByCommand(line);
    // Comes after CheckByCommand, so that 289 replaces whatever number was set there.
    if (line.O == YO_Opt || line.O == Y__Opt || line.O == YX_Opt || line.O == YB_Opt || line.O == YW_Opt ||
        line.O == YD_Opt)
        line.ErrNo = 289;
    if (line.C == lertok) line.K = text;  // a text line keeps what was typed
    // Added before the CALL is examined, because ReadParameters appends its lines behind this one.
    // The reference stays in use after the move, since only the ownership of the line changes
    // hands.
    FNetz.Add(std::move(owned));
    ++mi;
    if (line.C != caltok) return;
    switch (line.O) {
    case O__Opt: LineError(line, AwlErrNoOperand); line.K = text; break;
    case FB_Opt: case SFBOpt: {
        TS7DeklaB* fbDekla = nullptr;
        try {
            fbDekla = DeklaList().GiveDekla(line.O, line.By());
        } catch (const std::exception&) {
            // An FB that cannot be read stays nullptr: the check below calls the CALL a misfit.
        }
        // A misfit is renewed by the check; the CALL says so until it is read again.
        const bool fits = InstanceFits(fbDekla, line.P3());
        // CheckInstanzDb stands first in the condition so that it runs even when fits is already
        // false.
        if (!CheckInstanzDb(fbDekla, line.P3()) || !fits) line.ErrNo = 290;
        ReadParameters(memo, mi, line, line.O, line.By());
        break;
    }
    case FC_Opt: case SFCOpt: case OB_Opt: ReadParameters(memo, mi, line, line.O, line.By()); break;
    case IFBOpt: case ISFOpt: {
        TOpt kind;
        int32_t nr;
        // Only kind and number are wanted here; ReadParameters looks up the declaration itself.
        CalledDekla(line, &kind, &nr);
        ReadParameters(memo, mi, line, kind, nr);
        break;
    }
    // The operand's own error stays on the CALL and no parameters are read, so a line such as "IN
    // := 5" behind it goes through ReadLine as a statement.
    case ErrOpt: break;
    case SemOpt: LineError(line, 291); line.K = text; break;
    default: LineError(line, 288); line.K = text; break;
    }
}

// Pairs old lines with new ones in three steps: identical head and tail, the longest common
// sequence in between, and finally gaps of equal size line by line. The pairs ascend in both
// lists, which the walk over the gaps relies on. An old line without a successor keeps -1 in
// OldToNew.
void TAwlCodec::KeepWithStatements(std::vector<std::unique_ptr<TS7Line>>& old, TAwlParseResult& result) {
    const int32_t n = static_cast<int32_t>(old.size()), m = FNetz.Count();
    result.OldToNew.assign(static_cast<std::size_t>(n), -1);
    auto same = [&](int32_t a, int32_t b) { return SameStatement(*old[static_cast<std::size_t>(a)], *FNetz.an(b)); };
    // Most edits touch a few lines: the unchanged head and tail match at once, the rest by
    // the longest common sequence of statements.
    int32_t head = 0;
    while (head < n && head < m && same(head, head)) ++head;
    // The limits n - head and m - head keep a line from being counted twice: old A A against new A
    // gives head 1 and tail 0.
    int32_t tail = 0;
    while (tail < n - head && tail < m - head && same(n - 1 - tail, m - 1 - tail)) ++tail;
    for (int32_t k = 0; k < head; ++k) result.OldToNew[static_cast<std::size_t>(k)] = k;
    for (int32_t k = 0; k < tail; ++k) result.OldToNew[static_cast<std::size_t>(n - 1 - k)] = m - 1 - k;
    const int32_t a = n - head - tail, b = m - head - tail;
    if (a > 0 && b > 0) {
        // L(i, j) is the length of the longest common sequence of the old lines from i on and the
        // new lines from j on, hence the filling from the end. The extra row and column stay 0 and
        // stand for a side that is used up, so the borders need no case of their own.
        std::vector<int32_t> len(static_cast<std::size_t>((a + 1) * (b + 1)), 0);
        auto L = [&](int32_t i, int32_t j) -> int32_t& { return len[static_cast<std::size_t>(i * (b + 1) + j)]; };
        for (int32_t i = a - 1; i >= 0; --i)
            for (int32_t j = b - 1; j >= 0; --j)
                L(i, j) = same(head + i, head + j) ? L(i + 1, j + 1) + 1 : std::max(L(i + 1, j), L(i, j + 1));
        // Old B C against new X B: L(1, 0) is 0 and L(0, 1) is 1, so the walk skips X and then
        // pairs B with B, while C stays unmatched. On a tie the old line is skipped.
        for (int32_t i = 0, j = 0; i < a && j < b;) {
            if (same(head + i, head + j)) {
                result.OldToNew[static_cast<std::size_t>(head + i)] = head + j;
                ++i;
                ++j;
            } else if (L(i + 1, j) >= L(i, j + 1)) {
                ++i;
            } else {
                ++j;
            }
        }
    }
    std::vector<bool> taken(static_cast<std::size_t>(m), false);
    for (int32_t k = 0; k < n; ++k) {
        const int32_t to = result.OldToNew[static_cast<std::size_t>(k)];
        if (to < 0) continue;
        TS7Line& nl = *FNetz.an(to);
        TS7Line& ol = *old[static_cast<std::size_t>(k)];
        nl.CPULn = ol.CPULn;
        nl.WatchIdx = ol.WatchIdx;
        // Moved, not copied, so that an old line still holding a breakpoint in the loop further
        // down is one that found no heir.
        nl.BreakP = std::move(ol.BreakP);
        // Marks pairs of equal statements only; the lines paired by position below are left
        // unmarked on purpose of the last loop, which treats them differently.
        taken[static_cast<std::size_t>(to)] = true;
    }
    // Between two matched statements, lines replaced one for one were edited in place: the
    // edited statement keeps its breakpoint and code position, not its status.
    int32_t k = 0, j = 0;
    while (k < n || j < m) {
        // Both scans stop at the next matched pair, or at the ends. Old A B C against new A X C
        // leaves a gap of one line on each side, so X inherits from B. If the gaps differ in size,
        // nothing is carried over, as it is open which line became which.
        int32_t k2 = k, j2 = j;
        while (k2 < n && result.OldToNew[static_cast<std::size_t>(k2)] < 0) ++k2;
        while (j2 < m && !taken[static_cast<std::size_t>(j2)]) ++j2;
        if (k2 - k == j2 - j)
            for (int32_t d = 0; d < k2 - k; ++d) {
                TS7Line& ol = *old[static_cast<std::size_t>(k + d)];
                TS7Line& nl = *FNetz.an(j + d);
                // A text line carries no statement to stop at, so the breakpoint stays with the
                // old line and is dropped below.
                if (nl.C == lertok || nl.C == ssstok) continue;
                nl.CPULn = ol.CPULn;
                nl.BreakP = std::move(ol.BreakP);
                result.OldToNew[static_cast<std::size_t>(k + d)] = j + d;
            }
        k = k2 + 1;
        j = j2 + 1;
    }
    // Breakpoints of deleted statements leave the CPU's table with them.
    for (auto& ol : old)
        if (ol->BreakP) {
            if (FBau)
                korvex::cpu::DropLineBreak(*FBau, *ol);
            else
                ol->BreakP.reset();
        }
    for (int32_t i = 0; i < m; ++i)
        if (!taken[static_cast<std::size_t>(i)]) {
            // Lines paired by position get here too: their watch index is reset, and their code
            // position remains only together with a breakpoint.
            TS7Line& nl = *FNetz.an(i);
            nl.WatchIdx = -1;
            if (!nl.BreakP) nl.CPULn = -1;
        }
}

// Replaces the network's lines by those read from the memo. The memo itself changes only when a
// symbol name was corrected.
TAwlParseResult TAwlCodec::Parse(std::vector<std::string>& memo) {
    TAwlParseResult result;
    // Set on every parse, even if the text turns out to be unchanged.
    if (FBau) FBau->SetBauModified(true);
    // The old lines keep their breakpoints while the network is cleared.
    std::vector<std::unique_ptr<TS7Line>> old;
    old.reserve(static_cast<std::size_t>(FNetz.Count()));
    for (int32_t i = 0; i < FNetz.Count(); ++i) {
        TS7Line* l = FNetz.an(i);
        // Taken out before CopyLine and given to the copy afterwards, so the lines that ClearLines
        // removes no longer own a breakpoint.
        auto bp = std::move(l->BreakP);
        old.push_back(CopyLine(l));
        old.back()->BreakP = std::move(bp);
    }
    FNetz.ClearLines();
    // The memo's last line is the empty line behind the network.
    if (!memo.empty() && memo.back().empty()) {
        // Working on a copy without the closing line keeps that line from being read as a
        // statement. It is put back only when corrected text goes out to the caller.
        std::vector<std::string> body(memo.begin(), memo.end() - 1);
        std::size_t mi = 0;
        while (mi < body.size()) ReadLine(body, mi, result);
        if (result.TextChanged) {
            body.push_back({});
            memo = std::move(body);
        }
    } else {
        // Without a closing empty line there is nothing to take off, and corrections go straight
        // into the caller's memo.
        std::size_t mi = 0;
        while (mi < memo.size()) ReadLine(memo, mi, result);
    }
    while (FNetz.Count() > 1 && IsEmptyLine(*FNetz.an(FNetz.Count() - 1))) FNetz.DeleteLine(FNetz.Count() - 1);
    // The loop above stops at one line; a lone empty one goes here, so a blank memo gives a
    // network without lines.
    if (FNetz.Count() == 1 && IsEmptyLine(*FNetz.an(0))) FNetz.DeleteLine(0);
    // Comes before the comparison, so that a line it adds takes part in the matching and in the
    // count of new lines.
    if (FNetz.Count() > 0 && !IsEmptyLine(*FNetz.an(0))) FNetz.AddSSS();
    KeepWithStatements(old, result);
    return result;
}

}  // namespace korvex::editors
