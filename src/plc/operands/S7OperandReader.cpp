/*
 * Turns the text of one operand into the fields of a line: kind, byte, bit, block number,
 * addressing mode and texts. ReadOperand sets up a shared reader state, and Resolve tries declared
 * names, channel variables and symbols before it falls back to the absolute grammar, where the
 * scanned kind and the line's command choose the form to read. The forms write straight into the
 * line and hand back an Outcome, which tells ReadOperand whether to build the texts anew or to
 * mark the line as an error. Pointer forms call ReadOperand again for their inner address. The
 * remaining entry points wrap it for callers that want only an address or a result code.
 */
#include "plc/operands/S7OperandReader.h"
#include "plc/operands/ChannelVars.h"

#include "core/AsciiText.h"
#include "core/ErrorNumbers.h"
#include "core/Meldungen.h"
#include "plc/blocks/BlockNeighbours.h"
#include "plc/blocks/DeklaErrors.h"
#include "plc/blocks/S7DeklaB.h"
#include "plc/blocks/S7LineText.h"
#include "plc/operands/OperandReaderState.h"
#include "plc/types/ConstScan.h"
#include "plc/types/LetterSet.h"
#include "plc/types/OperandModel.h"
#include "plc/types/OperandScanner.h"
#include "plc/types/OperandText.h"
#include "plc/types/SymbolRecords.h"
#include "plc/types/TimeScan.h"

#include <algorithm>
#include <initializer_list>

using korvex::operands::TOperandRead;

namespace {

// Goes into the comment field of a failed line when its error number has no text.
constexpr const char* Undeclared = "Undeklarierter Bezeichner";
constexpr int32_t ReadKeepsErrNo = 0;  // a failure "with no number"

bool In(TOpt o, std::initializer_list<TOpt> kinds) {
    for (TOpt k : kinds)
        if (k == o) return true;
    return false;
}
bool In(TCom c, std::initializer_list<TCom> commands) {
    for (TCom k : commands)
        if (k == c) return true;
    return false;
}

std::string PlainLetters(TOpt o) { return korvex::TrimBlanks(OptToStrWidth(o, 0)); }

// Compares in upper case but copies from the original, so parts that do not match keep their
// spelling. Both strings are walked with the same index. An empty search text is returned early,
// since it would match everywhere without moving on.
std::string ReplaceAllNoCase(std::string text, const std::string& what, const std::string& by) {
    if (what.empty()) return text;
    std::string upper = korvex::UpperAscii(text);
    std::string key = korvex::UpperAscii(what);
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (upper.compare(i, key.size(), key) == 0) {
            out += by;
            i += key.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

// Area letters of the other letter set are read as well; the correction tells the caller
// how the text is spelt in the current set.
void NoteOtherLetterSet(TOperandRead& r, TOpt kind, int32_t tokenStart) {
    std::string cur = PlainLetters(kind);
    std::string other;
    {
        // The other letter set is active only inside this block, so the reader goes on with the
        // set it began with.
        korvex::TLetterSetScope flip(!korvex::IecLetters());
        other = PlainLetters(kind);
    }
    // Kinds spelt alike in both sets need no correction.
    if (cur == other || other.empty()) return;
    const std::string token =
        r.Pos > tokenStart ? RemoveBlanks(r.Text.substr(static_cast<std::size_t>(tokenStart - 1),
                                                        static_cast<std::size_t>(r.Pos - tokenStart)))
                           : std::string();
    // Only an exact match with the other spelling is noted. If the current set has "I" where the
    // other has "E", the text "E 1.0" is recorded as wrong and "I 1.0" as its correction.
    if (!korvex::SameTextAscii(token, other)) return;
    // Only the area letters change: the same letters further on belong to what follows
    // (a name after them stays as written).
    const std::string text(r.Text);
    const auto from = static_cast<std::size_t>(tokenStart - 1);
    // from and to are 0-based and enclose just the scanned letters; the clamping keeps to from
    // falling below from or running past the text.
    const auto to = std::min(text.size(), static_cast<std::size_t>(std::max(r.Pos - 1, tokenStart - 1)));
    r.Corr.FWrong = text;
    r.Corr.FCorr = text.substr(0, from) + ReplaceAllNoCase(text.substr(from, to - from), other, cur) + text.substr(to);
}

// Takes the two digits behind "I" or "%I" in front of the point as channel number: "I07.x" and
// "%I07.x" both give 7. The result is -1 for other text or for a number from CdsChannelCount
// upwards, and callers must check for that before using it.
int32_t CdsChannel(std::string_view text) {
    std::string head, tail;
    try {
        HeadPunktTail(text, head, tail);
    } catch (const std::exception&) {
        return -1;  // not a channel name
    }
    head = korvex::UpperAscii(korvex::TrimBlanks(head));
    std::size_t at = head.rfind("%I", 0) == 0 ? 2 : head.rfind('I', 0) == 0 ? 1 : std::string::npos;
    if (at == std::string::npos || head.size() < at + 2) return -1;
    char a = head[at], b = head[at + 1];
    if (!korvex::IsDigit(a) || !korvex::IsDigit(b)) return -1;
    int32_t ch = (a - '0') * 10 + (b - '0');
    return ch < korvex::CdsChannelCount ? ch : -1;
}

// Gives the width as a power of two in bytes: 16 bits are 2 bytes, order 1; 32 bits are 4 bytes,
// order 2; 64 bits are 8 bytes, order 3. Other widths count as single bytes, order 0.
int32_t WidthOrder(TBitBase b) {
    switch (b) {
    case bb16: return 1;
    case bb32: return 2;
    case bb64: return 3;
    default: return 0;
    }
}

// An unsigned number n directly at the position.
bool Number(TOperandRead& r, uint16_t& n) {
    r.SkipBlanks();
    return ScanWord(r.Text, r.Pos, n);
}

// What a branch reports back to ReadOperand. Err 0 on failure leaves the number already in the
// line standing. Rebuild is switched off where the branch has set texts that must not be replaced
// by ones built from the address.
struct Outcome {
    bool Ok;
    int32_t Err;
    bool Rebuild = true;    // build the texts from the fields afterwards
    bool ZeroErr = false;   // the line's error number becomes 0
};

Outcome Done() { return {true, 0}; }
Outcome Failed(int32_t e) { return {false, e}; }
// The number a form has set is more exact than the general one of the operand kind, so d is used
// only when the form gave none.
Outcome FailedOr(const TOperandRead& r, int32_t d) { return {false, r.Err != 0 ? r.Err : d}; }

// Reads the constant behind its prefix; each kind has its own scanner and its own default error in
// d. The value is stored before ok is looked at, which does no harm because ReadOperand sets the
// kind of a failed line to ErrOpt.
Outcome Constant(TOperandRead& r, TOpt kind) {
    TS7Line& l = r.L;
    int32_t e = 0;
    bool ok = false;
    int32_t d = 0;
    switch (kind) {
    case By_Opt: { uint8_t v = 0; ok = ScanByteHex(r.Text, r.Pos, v); l.SetBy(v); d = 10211; break; }
    case Wo_Opt: { uint16_t v = 0; ok = ScanWordHex(r.Text, r.Pos, v); l.SetBy(v); d = 10212; break; }
    case DWoOpt: { uint32_t v = 0; ok = ScanDWordHex(r.Text, r.Pos, v); l.SetDWort(v); d = 10213; break; }
    case Lo_Opt: { int32_t v = 0; ok = ScanInteger(r.Text, r.Pos, v); l.SetDWort(static_cast<uint32_t>(v)); d = 10214; break; }
    case S5TOpt: { uint16_t v = 0; ok = ScanS5Time(r.Text, r.Pos, v, e); l.SetBy(v); d = 10206; break; }
    case S7TOpt: { int32_t v = 0; ok = ScanTime(r.Text, r.Pos, v, e); l.SetDWort(static_cast<uint32_t>(v)); d = 10206; break; }
    case DatOpt: { uint16_t v = 0; ok = ScanDate(r.Text, r.Pos, v, e); l.SetDWort(v); d = 10207; break; }
    case TODOpt: { uint32_t v = 0; ok = ScanTimeOfDay(r.Text, r.Pos, v, e); l.SetDWort(v); d = 10224; break; }
    case DT_Opt: { TDatRec v; ok = ScanDateAndTime(r.Text, r.Pos, v, e); l.SetValDat(v); d = 10208; break; }
    case C__Opt: { uint16_t v = 0; ok = ScanUnsigned(r.Text, r.Pos, v); l.SetBy(v); d = 10219; break; }
    case CH_Opt: {
        --r.Pos;  // the quote belongs to the constant
        uint32_t v = 0;
        ok = ScanCharConst(r.Text, r.Pos, v);
        l.SetDWort(v);
        d = 10210;
        break;
    }
    case OktOpt: { uint64_t v = 0; ok = ScanOktoHex(r.Text, r.Pos, v); l.SetOkto(v); d = 10226; break; }
    default: break;
    }
    if (ok) return Done();
    // A number from the scanner itself, as the time and date scanners can give, goes before the
    // default of the kind.
    return Failed(e != 0 ? e : d);
}

// Reads the text by the absolute grammar. The scanned kind picks the branch, and for blocks,
// timers and constants the command in l.C decides what is allowed, so the caller must set it
// beforehand. Characters left behind the operand are checked by Absolute, not here.
Outcome AbsoluteKinds(TOperandRead& r) {
    TS7Line& l = r.L;
    r.Pos = 1;
    r.SkipBlanks();
    // Remembers where the letters begin, without the leading blanks, for the letter set
    // correction; the scan itself starts again at 1.
    const int32_t tokenStart = r.Pos;
    r.Pos = 1;
    TOpt kind = ScanOperandKind(r.Text, r.Pos);
    if (kind == ErrOpt) return Failed(ReadKeepsErrNo);
    NoteOtherLetterSet(r, kind, tokenStart);
    l.O = kind;
    const TCom c = l.C;

    if (In(kind, {O__Opt, BIEOpt, OV_Opt, OS_Opt, OR_Opt, g0_Opt, k0_Opt, ug0Opt, gg0Opt, kg0Opt, gl0Opt, UO_Opt,
                  STWOpt, TRUOpt, FALOpt, AR1Opt, AR2Opt}))
        return Done();
    if (In(kind, {A__Opt, E__Opt, M__Opt})) {
        if (!r.BitAddress()) return FailedOr(r, 10204);
        // For SYMtok the texts are not rebuilt, so this copy is what the line keeps. For other
        // commands ReadOperand replaces it.
        l.Arga.FSym = std::string(r.Text);
        return Done();
    }
    if (In(kind, {DX_Opt, FX_Opt, IXSOpt, LX_Opt, PX_Opt, YX_Opt, ViXOpt, ElXOpt, FiXOpt}))
        return r.BitAddress() ? Done() : FailedOr(r, 10204);
    if (In(kind, {AB_Opt, EB_Opt, MB_Opt, PEBOpt, PABOpt, AD_Opt, AW_Opt, ED_Opt, EW_Opt, MD_Opt, MW_Opt, PEWOpt,
                  PEDOpt, PAWOpt, PADOpt, AO_Opt, EO_Opt, MO_Opt, PAOOpt, PEOOpt, DD_Opt, DW_Opt, DY_Opt, DO_Opt,
                  FY_Opt, FW_Opt, FD_Opt, IBSOpt, IWSOpt, IDSOpt, LD_Opt, LW_Opt, LY_Opt, LOkOpt, ViBOpt, ViWOpt,
                  ViDOpt, ElBOpt, ElWOpt, ElDOpt, FiBOpt, FiWOpt, FiDOpt, IOSOpt, FO_Opt, ViOOpt, ElOOpt, FiOOpt,
                  YO_Opt, YB_Opt, YW_Opt, YD_Opt, CiBOpt, CqBOpt, CmBOpt, PiBOpt, PqBOpt, PmBOpt}))
        return r.ByteAddress() ? Done() : FailedOr(r, 277);
    if (In(kind, {CiWOpt, CqWOpt, CmWOpt, PiWOpt, PqWOpt, PmWOpt, CiDOpt, CqDOpt, CmDOpt, PiDOpt, PqDOpt, PmDOpt})) {
        if (!r.ByteAddress()) return FailedOr(r, 277);
        bool words = In(kind, {CiWOpt, CqWOpt, CmWOpt, PiWOpt, PqWOpt, PmWOpt});
        // These addresses count words or double words, while By counts bytes: word 3 becomes byte
        // 6 and double word 3 becomes byte 12.
        l.SetBy(static_cast<uint16_t>(l.By() * (words ? 2 : 4)));
        return Done();
    }
    if (In(kind, {CiXOpt, CqXOpt, CmXOpt, PiXOpt, PqXOpt, PmXOpt})) {
        int32_t ch = CdsChannel(r.Text);
        // The scale of a bit address depends on the bit base of its channel. Text without a
        // channel is read with order 0, and -1 does not reach ChannelBitBase.
        int32_t order = ch >= 0 ? WidthOrder(korvex::ChannelBitBase(ch)) : 0;
        uint16_t by = 0, bi = 0;
        int32_t e = 0;
        r.SkipBlanks();
        if (!ScanScaledByteBit(r.Text, r.Pos, order, e, bi, by)) return Failed(e != 0 ? e : 10204);
        l.SetBy(by);
        l.SetBi(bi);
        return Done();
    }
    if (In(kind, {PiOOpt, PqOOpt, PmOOpt})) {
        if (!r.ByteAddress()) return FailedOr(r, 277);
        throw EMakroException("#140626_0737");
    }
    if (In(kind, {DB_Opt, DI_Opt})) {
        if (!r.NumberOrWordPointer()) return FailedOr(r, 272);
        if (l.AdrArt == SIAdr) return Done();
        // NumberOrWordPointer leaves the block number in By, but DbMember expects it in P3 and
        // uses By for the member, so it is moved first. An indirect block has no fixed number and
        // is finished before this.
        l.SetP3(l.By());
        l.SetBy(0);
        return r.DbMember() ? Done() : Failed(272);
    }
    if (In(kind, {FB_Opt, SFBOpt, FC_Opt, SFCOpt, OB_Opt})) {
        const bool fb = kind == FB_Opt || kind == SFBOpt;
        uint16_t n = 0;
        // A symbol row may name a block that does not exist yet, so only the number is read and
        // DeklaList is not asked. This has to come before the command branches that demand an
        // existing block.
        if (c == SYMtok) {
            if (!Number(r, n)) return Failed(266);
            l.SetBy(n);
            return Done();
        }
        if (fb && c == caltok) {
            if (!Number(r, n)) return Failed(277);
            l.SetBy(n);
            // InstanceDb looks up the function block by By, so the number has to be stored first.
            return r.InstanceDb() ? Done() : FailedOr(r, 267);
        }
        if (fb && In(c, {UC_tok, CC_tok, partok})) {
            int32_t keep = r.Pos;
            r.SkipBlanks();
            if (r.Cur() == '[') {
                // Goes back to the position before the blanks, so that PointerBracket starts from
                // there and not in the middle of the operand.
                r.Pos = keep;
                return r.PointerBracket(false) ? Done() : FailedOr(r, 277);
            }
            if (!Number(r, n)) return Failed(268);
            l.SetBy(n);
            return DeklaList().Exists(kind, n) ? Done() : Failed(268);
        }
        if (!fb && In(c, {caltok, partok})) {
            if (!Number(r, n)) return Failed(277);
            char after = r.Cur();
            // A letter directly behind the number, as in "FC 10a", means this is a name and not a
            // block number.
            if (korvex::IsIdentStart(after)) return Failed(277);
            l.SetBy(n);
            return DeklaList().Exists(kind, n) ? Done() : Failed(262);
        }
        if (!fb && In(c, {UC_tok, CC_tok})) return r.NumberOrWordPointer() ? Done() : FailedOr(r, 277);
        return Failed(ReadKeepsErrNo);
    }
    if (In(kind, {T__Opt, Z__Opt})) {
        if (In(c, {TON_Tok, TONRTok})) {
            if (!r.NumberOrWordPointer()) return Failed(ReadKeepsErrNo);
            ++r.Pos;
            uint16_t second = 0;
            if (!Number(r, second)) return Failed(ReadKeepsErrNo);
            l.SetP3(second);
            return Done();
        }
        if (!r.NumberOrWordPointer()) return FailedOr(r, 917);
        if (l.AdrArt == SIAdr) return Done();
        // A timer or counter has no bit part, so "T 5.1" is refused, as are numbers from 2048
        // upwards. An indirect one has left already, since its number is not known here.
        if (r.Cur() == '.') return Failed(271);
        if (l.By() >= 2048) return Failed(271);
        if (!r.End() &&
            !(r.Cur() == '\t' || r.Cur() == ' ' || r.Cur() == ')' || r.Cur() == ',' || r.Cur() == '/' || r.Cur() == ';'))
            return Failed(917);
        return Done();
    }
    if (kind == KonOpt) {
        // A bare number is no operand for these commands; each group gets its own number, 620 for
        // bits, 622 for words and 636 for double words.
        if (In(c, {u__tok, un_tok, o__tok, on_tok, x__tok, xn_tok, gl_tok, s__tok, r__tok})) return Failed(620);
        if (In(c, {UW_tok, OW_tok, XOWtok})) return Failed(622);
        if (In(c, {UD_tok, OD_tok, XODtok})) return Failed(636);
        if (In(c, {INC_tok, DEC_tok})) {
            // NumberConst stores negative values as large unsigned ones, so the single comparison
            // with 256 also refuses -1, which is held as 0xFFFFFFFF. Only 0 to 255 remains.
            if (!r.NumberConst() || l.O != In_Opt || l.DWort() >= 256) return Failed(639);
            return Done();
        }
        // Besides the command itself, PointerConst comes through here: it sets LAR1tok on its
        // temporary line to have "10.3" read as byte and bit.
        if (c == LAR1tok) {
            uint16_t by = 0, bi = 0;
            int32_t e = 0;
            r.SkipBlanks();
            if (!ScanByteBit(r.Text, r.Pos, by, e, bi)) return Failed(10205);
            l.SetBy(by);
            l.SetBi(bi);
            l.O = BpBOpt;
            return Done();
        }
        return r.NumberConst() ? Done() : Failed(10205);
    }
    if (In(kind, {By_Opt, Wo_Opt, DWoOpt, Lo_Opt, S5TOpt, S7TOpt, DatOpt, TODOpt, DT_Opt, C__Opt, CH_Opt, OktOpt}))
        return Constant(r, kind);
    if (kind == Du_Opt) {
        uint32_t v = 0;
        if (!ScanBinary(r.Text, r.Pos, v)) return Failed(275);
        l.SetDWort(v);
        // The kind follows the value and not the number of digits written: 200 becomes DuBOpt, 300
        // becomes DuWOpt, and larger values stay Du_Opt.
        if (v <= 255) l.O = DuBOpt;
        else if (v <= 65535) l.O = DuWOpt;
        return Done();
    }
    if (kind == ByKOpt) return r.ByteTuple() ? Done() : FailedOr(r, 10212);
    if (kind == LReOpt) return r.LRealConst() ? Done() : Failed(10227);
    if (kind == PoiOpt) {
        // The ANY form is tried first, because only it needs a type and count at the end; what it
        // refuses is read as a plain pointer.
        if (r.AnyPointer()) return Done();
        // Keeps the error of the ANY attempt in the line. If PointerConst then fails with number
        // 0, ReadOperand leaves this one standing.
        l.ErrNo = r.Err != 0 ? r.Err : 279;
        if (r.PointerConst()) {
            Outcome o = Done();
            // PointerConst has already built both texts with "P#" in front, so they must not be
            // rebuilt.
            o.Rebuild = false;
            return o;
        }
        return Failed(r.Err);
    }
    if (In(kind, {AROOpt, ARXOpt, ARBOpt, ARWOpt, ARDOpt})) {
        if (!r.RegisterIndirect()) return FailedOr(r, 618);
        l.AdrArt = RUAdr;
        return Done();
    }
    if (In(kind, {VATOpt, UDTOpt})) {
        uint16_t n = 0;
        if (!Number(r, n)) return Failed(277);
        l.SetBy(n);
        return Done();
    }
    if (kind == Y__Opt) {
        l.Arga.FSym = ScanUnknownWord(r.Text, r.Pos, l.AdrArt);
        return Failed(ReadKeepsErrNo);
    }
    if (In(kind, {DBLOpt, DBNOpt, DILOpt, DINOpt})) return c == l__tok ? Done() : Failed(287);
    if (kind == ZauOpt) {
        TAdrs a;
        TSyms s;
        TDeklaTyp d = NullDekla;
        if (!ScanDeklaSym(r.List, r.Text, a, r.Treaty, r.Corr, s, d, r.Typ)) {
            Outcome o = Failed(ReadKeepsErrNo);
            // A name that is not declared here must not show an older number of the line, so ErrNo
            // is set to 0 before the message is fetched.
            o.ZeroErr = true;
            return o;
        }
        l.O = a.Opt;
        l.SetBy(a.ByteNr);
        l.SetBi(a.BitNr);
        l.SetP3(0);
        l.Arga = s;
        r.Pos = static_cast<int32_t>(r.Text.size() + 1);
        Outcome o = Done();
        // The texts from the declaration are already the final ones.
        o.Rebuild = false;
        return o;
    }
    if (kind == SymOpt) return Failed(500);
    if (kind == SemOpt) return Failed(291);
    if (In(kind, {CDBOpt, FArOpt, FPoOpt, FDTOpt, FAnOpt, FUDOpt, CSBOpt, CSCOpt, CSDOpt, FSROpt}))
        return Failed(ReadKeepsErrNo);
    return Failed(613);
}

// An operand is the whole text: what a form leaves behind it must be blanks.
Outcome Absolute(TOperandRead& r) {
    Outcome o = AbsoluteKinds(r);
    // Leftover characters turn a success into a failure without a number. Forms that take the
    // whole text set Pos behind its end and so pass this check.
    if (o.Ok && !r.OnlyBlanksLeft()) return Failed(ReadKeepsErrNo);
    return o;
}

// The declaration, then the symbol table, then the absolute grammar.
Outcome Resolve(TOperandRead& r) {
    TS7Line& l = r.L;
    if (r.SymOderAbs == SymbolsFirst) {
        TAdrs a;
        TSyms s;
        TDeklaTyp d = NullDekla;
        // Declared names come first, so a local name hides a symbol or an absolute address with
        // the same spelling. Success returns directly, without the check for leftover characters
        // in Absolute.
        if (ScanDeklaSym(r.List, r.Text, a, r.Treaty, r.Corr, s, d, r.Typ)) {
            l.O = a.Opt;
            l.SetP3(a.DBNr);
            l.SetBy(a.ByteNr);
            l.SetBi(a.BitNr);
            l.Arga = s;
            return Done();
        }
        // A variable of a coupling channel's imported list (I00.Start).
        if (korvex::LookUpChannelVar(r.Text, a, s, r.Typ)) {
            l.O = a.Opt;
            l.SetP3(a.DBNr);
            l.SetBy(a.ByteNr);
            l.SetBi(a.BitNr);
            l.Arga = s;
            r.Pos = static_cast<int32_t>(r.Text.size() + 1);
            Outcome o = Done();
            // Keeps the channel variable's own name instead of a text built from its address.
            o.Rebuild = false;
            return o;
        }
        int32_t pos = 1;
        std::string name;
        char next = 0;
        TAdrs sa;
        // A row whose address is not entered yet (or could not be read) names no operand:
        // the line is read as an unknown name, keeping its text and its error.
        if (ScanSymbolText(r.Text, pos, 255, name, next) &&
            korvex::BlockNeighbours().GiveAdr(Unquote(name), r.Treaty, sa, r.Typ) && sa.Opt != O__Opt) {
            // The position moves behind the name, so that InstanceDb finds the comma. next, the
            // character after the name, decides below whether the symbol may stand there; if it
            // does not fit, the switch is left and the absolute grammar reads the text from the
            // start.
            r.Pos = pos;
            switch (sa.Opt) {
            case DB_Opt:
                if (next == 0 || next == '.' || next == '/') {
                    l.O = DB_Opt;
                    // DbMember needs the block number in P3, as in the absolute form; it comes
                    // from ByteNr when DBNr is 0.
                    l.SetP3(sa.DBNr != 0 ? sa.DBNr : sa.ByteNr);
                    return r.DbMember() ? Done() : Failed(272);
                }
                break;
            case FB_Opt: case SFBOpt:
                if (next == 0 || next == ',' || next == '/') {
                    l.O = sa.Opt;
                    l.SetBy(sa.ByteNr);
                    // Only a call carries an instance DB. By is set before this because InstanceDb
                    // finds the function block through it.
                    if (l.C == caltok) return r.InstanceDb() ? Done() : FailedOr(r, 267);
                    return Done();
                }
                break;
            case SUDOpt:
                l.O = sa.Opt;
                l.SetBy(sa.ByteNr);
                l.SetBi(sa.BitNr);
                l.SetP3(0);
                return Done();
            default:
                if (next == 0 || next == '/') {
                    l.O = sa.Opt;
                    l.SetBy(sa.ByteNr);
                    l.SetBi(sa.BitNr);
                    return Done();
                }
                break;
            }
        }
    }
    return Absolute(r);
}

}  // namespace

// Looks up a name in the block's declaration and fills address, texts and type. The '#' is
// optional on input, but the symbol text always gets one. A null list, empty text or a quoted name
// returns false, as quoted names belong to the symbol table.
bool ScanDeklaSym(TS7List* list, std::string_view text, TAdrs& adr, TNotifyTreaty* treaty, RCorrName& corr,
                  TSyms& syms, TDeklaTyp& deklaTyp, TParaTyp& typ) {
    if (!list) return false;
    std::string t = korvex::TrimBlanks(text);
    if (t.empty() || t[0] == '"') return false;
    const bool local = t[0] == '#';
    if (local) t.erase(0, 1);
    if (t.empty()) return false;
    TDeklaHit hit;
    if (!korvex::SymToDeklaHit(*list, t, hit)) {
        // Element scripts reach further data by prefixed local names ("#Vater.x").
        TS7List* top = local ? list->TopList() : nullptr;
        return top != nullptr && top->SimDeklaNameToOper(t, adr, typ, deklaTyp, syms, corr, treaty);
    }
    TMemBereich area;
    // The section of the declaration decides the area and with it the operand kind: parameters and
    // static data lie in the instance, temporary data in the local area, and the FIn, FOut and
    // FInOut sections in mbFunc. Entries of other sections are no operands.
    switch (hit.DeklaT) {
    case InDekla: case OutDekla: case InOutDekla: case StatDekla: area = mbInst; break;
    case TempDekla: area = mbLocal; break;
    case FInDekla: case FOutDekla: case FInOutDekla: area = mbFunc; break;
    default: return false;
    }
    TOpt kind = ParaTypToOpt(hit.Typ, area);
    // The order is bit, byte, DB number, kind; the DB number stays 0 because the position is
    // relative to the block's own data.
    adr = TAdrs{static_cast<uint16_t>(hit.BitPos), static_cast<uint16_t>(hit.BytePos), 0, kind, 0};
    syms = TSyms{};
    syms.FSym = "#" + t;
    syms.FKom = hit.Line->FKommentar;
    deklaTyp = hit.DeklaT;
    typ = hit.Typ;
    return true;
}

// Reads one operand into line and returns whether it worked. line.C must hold the command, because
// it decides which operands are allowed. The text is cut to 255 characters. On failure the line
// still carries the text, with ErrOpt as kind and the message in FKom, so that it can be shown.
bool ReadOperand(std::string_view text, TS7Line& line, TS7List* list, TNotifyTreaty* treaty, RCorrName& corr,
                 TParaTyp& typ, uint8_t symOderAbs) {
    std::string t(text.substr(0, std::min<std::size_t>(text.size(), 255)));
    // A caller without a declaration gets the dummy one, so the forms can pass the list on without
    // checking for null.
    if (!list) list = &DummyDekla();
    ClearCorrName(corr);
    if (symOderAbs > AbsoluteOnly) symOderAbs = AbsoluteOnly;  // only these two exist
    // The reader works directly on line, corr and typ, so partial results are in them even when
    // the read fails. Its text is a view of t, which has to live as long as r.
    TOperandRead r{t, 1, line, list, treaty, corr, typ, symOderAbs};
    Outcome o{false, ReadKeepsErrNo};
    try {
        o = Resolve(r);
    } catch (const EFirstCharNumberForbidden&) {
        // Catch clauses are tried in order, so this one stays ahead of the general one below,
        // which fails without a message.
        AddMeldung(t + "\r\n" + "Number as first char is not allowed. Cannot be corrected by Korvex");
        o = Failed(ReadKeepsErrNo);
    } catch (const std::exception&) {
        o = Failed(ReadKeepsErrNo);
    }
    if (o.Ok) {
        if (o.Rebuild && line.C != SYMtok) {
            // The name is saved because LineOperToStr overwrites it. If "#Outer.Inner" was read
            // and the address gives "#Outer", the longer name is put back; a text that differs in
            // another way stays as rebuilt.
            const std::string read = line.Arga.FSym;
            LineOperToStr(line, list, -1, treaty);
            if (line.Arga.FSym.empty()) line.Arga.FSym = line.Arga.FAbs;
            // A structure that is the first member of another shares its address: the texts
            // built from the address name the outer one, the name read is the right one.
            if (read.starts_with('#') && read.starts_with(line.Arga.FSym + ".")) line.Arga.FSym = read;
        }
        return true;
    }
    if (o.ZeroErr) line.ErrNo = 0;
    if (o.Err != ReadKeepsErrNo) line.ErrNo = o.Err;
    line.O = ErrOpt;
    // Drops an inner ANY line left from an earlier read, which no longer belongs to the text.
    line.AnyZeiger.reset();
    line.Arga.FSym = t;
    line.Arga.FAbs.clear();
    // Must come after the number has been settled above, as the message is taken from the line's
    // ErrNo.
    std::string kom = ErrorNumberText(line.ErrNo);
    line.Arga.FKom = kom.empty() ? Undeclared : kom;
    return false;
}

// Reads an absolute address outside of any command. SYMtok lets block numbers pass without asking
// whether the block exists, and symbols are not looked up. Each failure is reported as 344 with an
// empty operand, whatever number the reader had set.
void StrToOper(std::string_view text, TOper& oper, int32_t& error) {
    TS7Line l;
    l.C = SYMtok;
    RCorrName corr;
    TParaTyp typ;
    if (ReadOperand(text, l, nullptr, nullptr, corr, typ, AbsoluteOnly)) {
        oper.A = TAdrs{l.Bi(), l.By(), l.P3(), l.O, 0};
        ResetSymsWithKom(oper.S, "1232");
        error = 0;
    } else {
        oper = EmptyOper;
        error = 344;
    }
}

void BauRefToNr(std::string_view text, TAdrs& adrs) {
    TOper o;
    int32_t e = 0;
    StrToOper(text, o, e);
    // A text that cannot be read gives a default address; the caller gets no other sign of the
    // error.
    adrs = e == 0 ? o.A : TAdrs{};
}

// Reads an operand with symbols allowed and hands back the same code as return value and in
// resultCode. On failure adr.Opt is ErrOpt and syms holds the text and the message, so the caller
// can still display both.
int32_t ParseOperandAdrs(std::string_view text, TS7List* dekla, TAdrs& adr, int32_t& resultCode,
                         TNotifyTreaty* treaty, RCorrName& corr, TParaTyp& typ, TSyms& syms) {
    TS7Line l;
    if (!ReadOperand(text, l, dekla, treaty, corr, typ, SymbolsFirst)) {
        adr = TAdrs{};
        adr.Opt = ErrOpt;
        syms = l.Arga;
        resultCode = OperandNone;
        return resultCode;
    }
    adr = TAdrs{l.Bi(), l.By(), l.P3(), l.O, 0};
    syms = l.Arga;
    if (syms.FSym.empty()) syms.FSym = std::string(text);
    // Only the two register forms are reported separately. An address through a memory pointer,
    // SIAdr, comes back as OperandOk.
    resultCode = (l.AdrArt == RIAdr || l.AdrArt == RUAdr) ? OperandRegisterIndirect : OperandOk;
    return resultCode;
}
