// The address and constant forms of the operand reader: bit and byte addresses, numbers
// and word pointers, memory- and register-indirect brackets, DB members, the instance DB of
// a CALL, ANY pointers, pointer constants, decimal numbers, byte tuples and LREALs.

#include "core/AsciiText.h"
#include "core/MessageBoxes.h"
#include "core/TextUtils.h"
#include "plc/blocks/BlockNeighbours.h"
#include "plc/blocks/S7DeklaB.h"
#include "plc/operands/OperandReaderState.h"
#include "plc/types/ConstScan.h"
#include "plc/types/DataTypes.h"
#include "plc/types/OperandModel.h"
#include "plc/types/OperandScanner.h"
#include "plc/types/SymbolRecords.h"
#include "plc/types/ValueText.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace korvex::operands {

namespace {

// Positions here are 1-based, as Pos is in the reader, so the comparison begins at index pos - 1.
// A position just behind the last character is allowed and compares an empty rest; anything
// outside that range returns false before substr could throw.
bool StartsNoCase(std::string_view text, int32_t pos, std::string_view word) {
    if (pos < 1 || static_cast<std::size_t>(pos - 1) > text.size()) return false;
    return StartsWithTextAscii(text.substr(static_cast<std::size_t>(pos - 1)), word);
}

// Decides whether an operand kind may stand before the number in a memory bracket: its size must
// lie between 8 and 64 and it must belong to a real area, not mbAllg or mbCPU. The exact pointer
// width is not checked here; PointerBracket does that once the name or address has been resolved.
bool IsAreaWidthKind(TOpt o) {
    int32_t s = SizeOfTOpt(o);
    if (s < 8 || s > 64) return false;
    TMemBereich m = OptToMemBereich(o);
    return m != mbAllg && m != mbCPU;
}

}  // namespace

// The kinds PointerBracket(true) accepts, that is, the pointers allowed in the bracket of a bit or
// byte address. A kind missing here fails with 264 even when its address was read correctly.
bool IsDWordPointerKind(TOpt o) noexcept {
    return o == AD_Opt || o == DD_Opt || o == ED_Opt || o == IDSOpt || o == LD_Opt || o == MD_Opt;
}

// The kinds PointerBracket(false) accepts, used where the bracket replaces a plain number, such as
// that of a block or timer. A kind missing here fails with 265.
bool IsWordPointerKind(TOpt o) noexcept {
    return o == AW_Opt || o == DW_Opt || o == EW_Opt || o == FW_Opt || o == IWSOpt || o == LW_Opt || o == MW_Opt;
}

// A memory-indirect double-word bracket, else the register-indirect form on the same text;
// the error of the second stands.
bool TOperandRead::Bracket(int32_t start) {
    // The second attempt relies on the first leaving no trace: PointerBracket puts Pos back on
    // each failure and writes to L only after its last check. RegisterIndirect therefore sees the
    // same '[' again.
    if (PointerBracket(true) || RegisterIndirect()) return true;
    Pos = start;
    return false;
}

// Reads either "byte.bit" digits or a bracket. "10.3" gives By 10 and Bi 3. On failure Pos is back
// where it was on entry, in front of the skipped blanks.
bool TOperandRead::BitAddress() {
    const int32_t start = Pos;
    SkipBlanks();
    if (IsDigit(Cur())) {
        uint16_t by = 0, bi = 0;
        // The scan runs on a copy of the position, so Pos moves only when both numbers were read.
        int32_t e = 0, p = Pos;
        if (ScanByteBit(Text, p, by, e, bi)) {
            L.SetBy(by);
            L.SetBi(bi);
            Pos = p;
            return true;
        }
        Pos = start;
        return Fail(e);
    }
    if (Cur() == '[') return Bracket(start);
    Pos = start;
    // Number 0 means this form has no error of its own; FailedOr then puts in the number the
    // caller chose for the operand kind.
    return Fail(0);
}

// Like BitAddress but for whole bytes, words and wider operands: one number goes into By and Bi is
// left as it is. Text that ends after the area letters gets its own number, 276, while other
// unreadable text fails with 0 and takes the caller's default.
bool TOperandRead::ByteAddress() {
    const int32_t start = Pos;
    SkipBlanks();
    if (End()) {
        Pos = start;
        return Fail(276);
    }
    if (IsDigit(Cur())) {
        uint16_t n = 0;
        if (ScanWord(Text, Pos, n)) {
            L.SetBy(n);
            return true;
        }
        Pos = start;
        return Fail(0);
    }
    if (Cur() == '[') return Bracket(start);
    Pos = start;
    return Fail(0);
}

// Reads what may follow a block, timer or counter letter: a number, stored in By, or a bracket
// with a word pointer. Callers tell the two apart by AdrArt, which becomes SIAdr in the bracket
// case. There is no register-indirect form here, so PointerBracket is called directly, and its own
// number is replaced by 266.
bool TOperandRead::NumberOrWordPointer() {
    const int32_t start = Pos;
    SkipBlanks();
    if (IsDigit(Cur())) {
        uint16_t n = 0;
        if (ScanWord(Text, Pos, n)) {
            L.SetBy(n);
            return true;
        }
        Pos = start;
        return Fail(277);
    }
    if (Cur() == '[') {
        if (PointerBracket(false)) return true;
        Pos = start;
        return Fail(266);
    }
    Pos = start;
    return Fail(276);
}

// Reads "[pointer]" and stores it as kind in P3 and byte number in Bi, with AdrArt set to SIAdr.
// "[MD 20]" with dword true gives P3 = MD_Opt and Bi = 20. By is not written, and L stays
// unchanged until the kind has passed the width check.
bool TOperandRead::PointerBracket(bool dword) {
    const int32_t start = Pos;
    SkipBlanks();
    if (Cur() != '[') {
        Pos = start;
        return Fail(0);
    }
    // Pos counts from 1 and find works from 0, so open is the index of '['. The first ']' behind
    // it ends the bracket.
    std::size_t open = static_cast<std::size_t>(Pos - 1);
    std::size_t close = Text.find(']', open + 1);
    if (close == std::string_view::npos) {
        Pos = start;
        return Fail(263);
    }
    std::string inner = TrimBlanks(Text.substr(open + 1, close - open - 1));
    if (inner.empty()) {
        Pos = start;
        return Fail(dword ? 274 : 266);
    }
    TOpt kind = O__Opt;
    uint16_t byteNr = 0;
    bool found = false;
    // The symbol table is asked only when symbols are allowed. A row without a usable address,
    // O__Opt, counts as not found, so that it cannot become a pointer.
    auto bySymbol = [&](std::string_view name) {
        if (SymOderAbs != SymbolsFirst) return false;
        TAdrs a;
        TParaTyp t;
        if (!BlockNeighbours().GiveAdr(Unquote(name), Treaty, a, t) || a.Opt == O__Opt) return false;
        kind = a.Opt;
        byteNr = a.ByteNr;
        return true;
    };
    auto byDekla = [&](std::string_view name) {
        TAdrs a;
        TSyms s;
        TDeklaTyp d = NullDekla;
        TParaTyp t;
        if (!ScanDeklaSym(List, name, a, Treaty, Corr, s, d, t)) return false;
        kind = a.Opt;
        byteNr = a.ByteNr;
        return true;
    };
    // The first character chooses the lookup: a quote means the symbol table only, '#' the
    // declaration only. Bare text is tried as an absolute address first, then as a declared name,
    // then as a symbol, so a local name wins over a symbol of the same spelling.
    if (inner[0] == '"') {
        found = bySymbol(inner);
    } else if (inner[0] == '#') {
        found = byDekla(inner);
    } else {
        int32_t p = 1;
        TOpt k = ScanOperandKind(inner, p);
        uint16_t n = 0;
        if (k != ErrOpt && IsAreaWidthKind(k) && ScanWord(inner, p, n)) {
            kind = k;
            byteNr = n;
            found = true;
        } else {
            // This also catches names that begin like an operand kind but have no number behind
            // it, because k and p are dropped when the scan of the number fails.
            found = byDekla(inner) || bySymbol(inner);
        }
    }
    if (!found) {
        Pos = start;
        return Fail(dword ? 264 : 265);
    }
    // A pointer that was found but has the wrong width gets the same number as one that was not
    // found. No further lookup is tried for it.
    if (dword ? !IsDWordPointerKind(kind) : !IsWordPointerKind(kind)) {
        Pos = start;
        return Fail(dword ? 264 : 265);
    }
    L.SetP3(kind);
    L.SetBi(byteNr);
    L.AdrArt = SIAdr;
    // close is a 0-based index, so the 1-based position of ']' is close + 1 and the text goes on
    // at close + 2.
    Pos = static_cast<int32_t>(close + 2);
    return true;
}

// Reads "[AR1,P#4.2]" into By 4, Bi 2, O3 = PoiOpt and O4 = AR1Opt. Blanks are allowed between the
// parts, and each missing part has its own error number. The fields of L are written only after
// the ']' was seen, so a failure leaves them as they were.
bool TOperandRead::RegisterIndirect() {
    const int32_t start = Pos;
    SkipBlanks();
    if (Cur() != '[') return FailAt(start, 10201);
    ++Pos;
    SkipBlanks();
    TOpt ar;
    if (StartsNoCase(Text, Pos, "AR1"))
        ar = AR1Opt;
    else if (StartsNoCase(Text, Pos, "AR2"))
        ar = AR2Opt;
    else
        return FailAt(start, 10202);
    Pos += 3;
    SkipBlanks();
    if (Cur() != ',') return FailAt(start, 10203);
    ++Pos;
    SkipBlanks();
    if (End()) return FailAt(start, 278);
    if (!StartsNoCase(Text, Pos, "P#")) return FailAt(start, 10215);
    Pos += 2;
    SkipBlanks();
    uint16_t by = 0, bi = 0;
    int32_t e = 0;
    if (!ScanByteBit(Text, Pos, by, e, bi)) return FailAt(start, 10204);
    SkipBlanks();
    if (Cur() != ']') return FailAt(start, 263);
    ++Pos;
    L.SetBy(by);
    L.SetBi(bi);
    L.SetO3(PoiOpt);
    L.SetO4(ar);
    // L.O must already hold the operand kind when this runs, because it decides between RUAdr for
    // the listed AR kinds and RIAdr for the others. AbsoluteKinds sets it before calling a form.
    L.AdrArt = (L.O == AROOpt || L.O == ARXOpt || L.O == ARBOpt || L.O == ARWOpt || L.O == ARDOpt) ? RUAdr : RIAdr;
    return true;
}

// Reads the part behind a data block. The caller has to put the block number into P3 first, since
// it is used here both to find the declaration and to check the head. Text with a tail is a
// member; text without one must name the block itself.
bool TOperandRead::DbMember() {
    std::string head, tail;
    HeadPunktTail(Text, head, tail, true);
    const uint16_t dbNr = L.P3();
    if (!tail.empty()) {
        TS7DeklaB* db = DeklaList().GiveDekla(DB_Opt, dbNr);
        TDeklaHit hit;
        // The declaration is tried before the DBX, DBW and similar spellings, so a member declared
        // under such a name is found by its name. Without a declaration for the block, only the
        // absolute spellings remain.
        if (db && SymToDeklaHit(*db, tail, hit)) {
            L.O = ParaTypToOpt(hit.Typ, mbDaten);
            L.SetBy(static_cast<uint16_t>(hit.BytePos));
            L.SetBi(static_cast<uint16_t>(hit.BitPos));
            L.AdrArt = VQAdr;
            L.Arga.FSym = db->GetSymsName().FSym + "." + tail;
            L.Arga.FKom = hit.Line->FKommentar;
            L.Arga.FCanAbs = caNurSym;
            Typ = hit.Typ;
            // Moving Pos behind the text marks it as used up, which the check for trailing
            // characters in Absolute needs.
            Pos = static_cast<int32_t>(Text.size() + 1);
            return true;
        }
        std::string t = UpperAscii(TrimBlanks(tail));
        struct Member {
            const char* Letters;
            TOpt Kind;
            TParaTypI Code;
        };
        static constexpr Member members[] = {{"DBD", DD_Opt, DWordTyp}, {"DBW", DW_Opt, WordTyp},
                                             {"DBB", DY_Opt, ByteTyp},  {"DBO", DO_Opt, LWORDtyp},
                                             {"DBX", DX_Opt, BoolTyp}};
        for (const Member& m : members) {
            if (t.rfind(m.Letters, 0) != 0) continue;
            // Position 4 is the first character behind the three letters. The tail "DBW10" gives
            // DW_Opt with By 10, and "DBX3.5" gives DX_Opt with By 3 and Bi 5. Only DBX takes a
            // bit number, so Bi is 0 for the others.
            int32_t p = 4;
            uint16_t by = 0, bi = 0;
            int32_t e = 0;
            bool ok = m.Kind == DX_Opt ? ScanByteBit(t, p, by, e, bi) : ScanWord(t, p, by);
            if (!ok) return Fail(272);
            L.O = m.Kind;
            L.SetBy(by);
            L.SetBi(bi);
            L.AdrArt = VQAdr;
            Typ = TParaTyp{};
            Typ.ParaTypI = m.Code;
            Pos = static_cast<int32_t>(Text.size() + 1);
            return true;
        }
        return Fail(272);
    }
    std::string h = UpperAscii(TrimBlanks(head));
    bool named = false;
    if (h.size() > 2 && (h.rfind("DB", 0) == 0 || h.rfind("DI", 0) == 0)) {
        std::string num = TrimBlanks(h.substr(2));
        int32_t n = -1;
        auto [ptr, ec] = std::from_chars(num.data(), num.data() + num.size(), n);
        // The whole rest must be a number equal to P3: with P3 = 5, "DB5" and "DI 5" match, while
        // "DB5A" leaves named false and goes on to the symbol lookup.
        named = ec == std::errc() && ptr == num.data() + num.size() && n == dbNr;
    }
    if (!named && SymOderAbs == SymbolsFirst) {
        TAdrs a;
        TParaTyp t;
        // The block number of a symbol row can stand in DBNr or in ByteNr, so either one may
        // match.
        named = BlockNeighbours().GiveAdr(Unquote(TrimBlanks(head)), Treaty, a, t) && a.Opt == DB_Opt &&
                (a.DBNr == dbNr || a.ByteNr == dbNr);
    }
    if (!named) return Fail(272);
    Typ = TParaTyp{};
    Typ.ParaTypI = BlockDBTyp;
    Pos = static_cast<int32_t>(Text.size() + 1);
    return true;
}

// Reads the ", DB n" behind a called function block. By must already hold the block's number, as
// it is used below to fetch the block's declaration. The DB may be written absolutely, up to 8191,
// or as a symbol that resolves to a DB.
bool TOperandRead::InstanceDb() {
    SkipBlanks();
    if (Cur() != ',') return Fail(10225);
    ++Pos;
    SkipBlanks();
    uint16_t dbNr = 0;
    if (StartsNoCase(Text, Pos, "DB") && !StartsNoCase(Text, Pos, "DBX")) {
        Pos += 2;
        if (!ScanWord(Text, Pos, dbNr)) return Fail(267);
        if (dbNr > 8191) return Fail(304);
    } else {
        int32_t p = Pos;
        // An operand of kind Y__Opt ends the check with success at once: P3 is not set and neither
        // the function block nor the DB is looked up.
        if (ScanOperandKind(Text, p) == Y__Opt) return true;
        std::string name;
        char next = 0;
        TAdrs a;
        TParaTyp t;
        if (SymOderAbs != SymbolsFirst || !ScanSymbolText(Text, Pos, 255, name, next) ||
            !BlockNeighbours().GiveAdr(Unquote(name), Treaty, a, t) || a.Opt != DB_Opt)
            return Fail(267);
        // DBNr is preferred and ByteNr is used when DBNr is 0, because a symbol row can carry the
        // number in either.
        dbNr = a.DBNr != 0 ? a.DBNr : a.ByteNr;
    }
    L.SetP3(dbNr);
    TS7DeklaB* fb = DeklaList().GiveDekla(L.O == SFBOpt ? SFBOpt : FB_Opt, L.By());
    if (!fb) return Fail(268);
    // P3 is already set here, but that does not make the call valid: the DB must also fit this
    // function block, otherwise the line fails with 267.
    if (!BlockNeighbours().CompilerNeedsIDB(dbNr, fb)) return Fail(267);
    return true;
}

// Splits the text from its end: count, type keyword, then the address in front, which goes through
// ReadOperand as an operand of its own. With Pos behind "P#", the text "P#M 10.0 BYTE 4" yields
// count 4, keyword BYTE and address "M 10.0 ". L is changed only at the end, so PointerConst can
// try the same text after a failure.
bool TOperandRead::AnyPointer() {
    const int32_t start = Pos;
    // The type keyword and count stand at the end: "P#M 10.0 BYTE 4".
    std::size_t k = Text.size();
    while (k > static_cast<std::size_t>(Pos - 1) && !IsIdentStart(Text[k - 1])) --k;
    if (k <= static_cast<std::size_t>(Pos - 1)) return FailAt(start, 11054);
    std::size_t kStart = k;
    // The '5' is let through so that S5TIME is taken as one keyword; other digits end the search.
    while (kStart > static_cast<std::size_t>(Pos - 1) &&
           (IsIdentStart(Text[kStart - 1]) || Text[kStart - 1] == '5'))
        --kStart;
    std::string keyword = UpperAscii(Text.substr(kStart, k - kStart));
    TParaTyp t;
    try {
        StrToParaTyp(keyword, t);
    } catch (const std::exception& e) {
        ErrorBox(e.what());
        t = TParaTyp{};
    }
    if (keyword == "VOID") t.ParaTypI = VoidTyp;
    switch (t.ParaTypI) {
    case BoolTyp: case ByteTyp: case CharTyp: case IntTyp: case WordTyp: case DateTyp: case S5TimeTyp: case DWordTyp:
    case DIntTyp: case RealTyp: case TODTyp: case S7TimeTyp: case DaATiTyp: case LREALtyp: case VoidTyp: case LWORDtyp:
        break;
    // If the unknown keyword begins right at Pos, as the M in "P#M 10.0", there was no type at all
    // and the number is 11054. Otherwise a word stands there that is not a type, which is 10220.
    case NullTyp: return FailAt(start, kStart > static_cast<std::size_t>(Pos - 1) ? 10220 : 11054);
    default: return FailAt(start, 10220);
    }
    int32_t p = static_cast<int32_t>(k + 1);
    uint16_t count = 0;
    if (!ScanWord(Text, p, count)) return FailAt(start, 279);
    auto sub = std::make_unique<TS7Line>();
    uint8_t kenn = TParaTypToAnyKenn(t.ParaTypI);
    // Four bytes: 0x10, the type code, then the count with its high byte first. A count of 300 is
    // stored as 0x01 0x2C.
    sub->Lbl = std::string{'\x10', static_cast<char>(kenn), static_cast<char>(count >> 8), static_cast<char>(count & 0xFF)};
    RCorrName corr;
    TParaTyp subTyp;
    std::string_view subText = Text.substr(static_cast<std::size_t>(Pos - 1), kStart - static_cast<std::size_t>(Pos - 1));
    if (!ReadOperand(subText, *sub, List, Treaty, corr, subTyp, SymbolsFirst)) return FailAt(start, sub->ErrNo);
    const TOpt so = sub->O;
    // The address must have come out as one of these kinds, such as M__Opt or DX_Opt, each read in
    // the form byte.bit. A byte or word address in front of the type fails with 911.
    if (!(so == A__Opt || so == DX_Opt || so == E__Opt || so == IXSOpt || so == LX_Opt || so == M__Opt || so == PX_Opt))
        return FailAt(start, 911);
    sub->Arga.FSym = CollapseBlanks("P#" + sub->Arga.FAbs + " " + AnyTypeToStr(kenn, count));
    sub->Arga.FAbs.clear();
    L.O = AnyOpt;
    // The texts must be copied before the move, because sub is empty afterwards. L owns the inner
    // line from then on.
    L.Arga = sub->Arga;
    L.AnyZeiger = std::move(sub);
    Typ = TParaTyp{};
    Typ.ParaTypI = AnyTyp;
    Pos = static_cast<int32_t>(Text.size() + 1);
    return true;
}

bool TOperandRead::PointerConst() {
    TS7Line tmp;
    // With LAR1tok, AbsoluteKinds reads a bare number as byte.bit and returns BpBOpt. So for
    // "P#10.3" the rest "10.3" gives By 10 and Bi 3 instead of a decimal constant.
    tmp.C = LAR1tok;
    RCorrName corr;
    TParaTyp t;
    // The min keeps substr from throwing when Pos lies behind the end; the inner read then gets an
    // empty text.
    std::string_view rest = Text.substr(std::min(Text.size(), static_cast<std::size_t>(Pos - 1)));
    if (!ReadOperand(rest, tmp, List, Treaty, corr, t, SymbolsFirst)) return Fail(tmp.ErrNo);
    // These two commands take only an offset without an area. PX_Opt is therefore turned into
    // BpBOpt and the first character of its texts is cut off; other kinds fail with 630.
    if (L.C == pAR1tok || L.C == pAR2tok) {
        if (tmp.O == PX_Opt) {
            tmp.O = BpBOpt;
            tmp.Arga.FSym = TrimBlanks(tmp.Arga.FSym.empty() ? std::string() : tmp.Arga.FSym.substr(1));
            tmp.Arga.FAbs = TrimBlanks(tmp.Arga.FAbs.empty() ? std::string() : tmp.Arga.FAbs.substr(1));
        } else if (tmp.O != BpBOpt) {
            return Fail(630);
        }
    }
    L.AdrArt = PoAdr;
    L.O = tmp.O;
    L.SetBy(tmp.By());
    L.SetBi(tmp.Bi());
    L.SetP3(tmp.P3());
    std::string abs = SymsAbsText(tmp.Arga);
    L.Arga.FSym = "P#" + (tmp.Arga.FSym.empty() ? tmp.Arga.FAbs : tmp.Arga.FSym);
    L.Arga.FAbs = "P#" + (abs.empty() ? tmp.Arga.FSym : abs);
    L.Arga.FKom = tmp.Arga.FKom;
    // The ANY attempt made before this one has left its number in the line, so success has to
    // clear it.
    L.ErrNo = 0;
    Pos = static_cast<int32_t>(Text.size() + 1);
    return true;
}

// Reads an integer or a REAL. A point or an exponent makes it a REAL, stored as the 32 bits of a
// float with Re_Opt; otherwise it is In_Opt. "-5" is stored as 0xFFFFFFFB and "1.0" as 0x3F800000.
bool TOperandRead::NumberConst() {
    const int32_t start = Pos;
    SkipBlanks();
    std::string digits;
    if (Cur() == '+' || Cur() == '-') digits += Text[static_cast<std::size_t>(Pos++ - 1)];
    int intDigits = 0;
    while (IsDigit(Cur())) {
        digits += Cur();
        ++Pos;
        ++intDigits;
    }
    bool isReal = false;
    if (Cur() == '.') {
        isReal = true;
        digits += '.';
        ++Pos;
        int frac = 0;
        while (IsDigit(Cur())) {
            // Digits after the eleventh decimal are skipped but still consumed, so that the check
            // of the following character sees what stands behind the number.
            if (frac++ < 11) digits += Cur();
            ++Pos;
        }
    }
    if (intDigits == 0 && !isReal) return FailAt(start, 0);
    if (Cur() == 'E' || Cur() == 'e') {
        isReal = true;
        digits += 'e';
        ++Pos;
        if (Cur() == '+' || Cur() == '-') digits += Text[static_cast<std::size_t>(Pos++ - 1)];
        int expDigits = 0;
        std::string exp;
        while (IsDigit(Cur())) {
            exp += Cur();
            ++Pos;
            ++expDigits;
        }
        if (expDigits == 0) return FailAt(start, 0);
        // The length is checked first, so stoi sees three digits at most and cannot overflow.
        if (expDigits > 3) {
            ErrorBox("#110717_0851\r\nExponent außerhalb des zulässigen bereichs");
            return FailAt(start, 0);
        }
        if (std::stoi(exp) > 38) {
            ErrorBox("#110717_0852\r\nExponent außerhalb des zulässigen bereichs");
            return FailAt(start, 0);
        }
        digits += exp;
    }
    if (!End() && !(Cur() == '\t' || Cur() == ' ' || Cur() == ',' || Cur() == '/' || Cur() == ';')) return FailAt(start, 0);
    if (!isReal) {
        if (intDigits > 9) return FailAt(start, 0);
        int32_t v = 0;
        // from_chars accepts a minus but not a plus, so a leading '+' is stepped over here and in
        // the REAL branch.
        const char* b = digits.data() + (digits[0] == '+' ? 1 : 0);
        auto [ptr, ec] = std::from_chars(b, digits.data() + digits.size(), v);
        if (ec != std::errc() || v < -32768 || v > 32767) return FailAt(start, 0);  // DINT needs "L#"
        L.O = In_Opt;
        L.SetDWort(static_cast<uint32_t>(v));
        return true;
    }
    double v = 0;
    const char* b = digits.data() + (digits[0] == '+' ? 1 : 0);
    auto [ptr, ec] = std::from_chars(b, digits.data() + digits.size(), v);
    if (ec != std::errc() || !std::isfinite(v)) return FailAt(start, 0);
    // This limit lies just below the largest float, so a value that passes can be narrowed without
    // becoming infinite. A mantissa can still exceed it with an allowed exponent, as in 3.5e38.
    constexpr double RealMax = 3.402823e38;
    if (v > RealMax) {
        ErrorBox("#110717_0844\r\nRealzahl außerhalb des zulässigen Bereichs (-3.402823e38 - 3.402823e38)");
        return FailAt(start, 0);
    }
    if (v < -RealMax) {
        ErrorBox("#110717_0850\r\nRealzahl außerhalb des zulässigen Bereichs (-3.402823e38 - 3.402823e38)");
        return FailAt(start, 0);
    }
    float f = static_cast<float>(v);
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    L.O = Re_Opt;
    L.SetDWort(bits);
    return true;
}

// Reads "(b, b)" or "(b, b, b, b)" with the first byte as the highest. Two bytes such as (1,2)
// give 258 and keep the kind the caller set; four bytes such as (1,2,3,4) give 0x01020304 and
// change it to ByDOpt. Other counts fail.
bool TOperandRead::ByteTuple() {
    const int32_t start = Pos;
    SkipBlanks();
    if (Cur() != '(') return FailAt(start, 0);
    ++Pos;
    std::vector<uint32_t> bytes;
    for (;;) {
        SkipBlanks();
        uint16_t n = 0;
        if (!ScanWord(Text, Pos, n)) return FailAt(start, 0);
        if (n > 255) return FailAt(start, 10211);
        bytes.push_back(n);
        SkipBlanks();
        if (Cur() == ',') {
            ++Pos;
            continue;
        }
        if (Cur() == ')') {
            ++Pos;
            break;
        }
        return FailAt(start, 0);
    }
    if (bytes.size() == 2) {
        L.SetDWort(bytes[0] * 256 + bytes[1]);
        return true;
    }
    if (bytes.size() == 4) {
        L.SetDWort((bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3]);
        L.O = ByDOpt;
        return true;
    }
    return FailAt(start, 0);
}

bool TOperandRead::LRealConst() {
    SkipBlanks();
    std::string s;
    // End() has to be asked first, because strchr also finds the closing zero of its string and
    // would accept a zero character.
    while (!End() && std::strchr("+-.0123456789Ee", Cur())) {
        s += Cur();
        ++Pos;
    }
    double v = 0;
    const char* b = s.data() + (!s.empty() && s[0] == '+' ? 1 : 0);
    auto [ptr, ec] = std::from_chars(b, s.data() + s.size(), v);
    // The collected characters must form one complete number. "1.2.3" consists of allowed
    // characters, but from_chars stops at the second point and the text is refused with 10227.
    if (s.empty() || ec != std::errc() || ptr != s.data() + s.size()) return Fail(10227);
    L.SetLReal(v);
    return true;
}

}  // namespace korvex::operands
