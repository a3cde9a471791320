/*
 * Recognises the operand kind at the front of a text from its leading characters and moves a
 * 1-based position behind that prefix, leaving the number or value to the caller. One public
 * function dispatches on the first character through ScanToken; the other accepts just a
 * three-character "%" form. Both use Scan, whose matchers return a 0-based index or Fail, and both
 * leave the position untouched when they return ErrOpt. The "%I" form with a channel number also
 * depends on a table of bit bases shared between threads, so a channel's base must be set before
 * its texts are scanned.
 */
#include "plc/types/OperandScanner.h"

#include "core/AsciiText.h"
#include "plc/types/OptTable.h"

#include <array>
#include <atomic>

namespace korvex {

namespace {
// Written by the variable-list import in the main thread, read by every scanner.
std::array<std::atomic<uint8_t>, CdsChannelCount> channelBitBase{};
}  // namespace

// A channel number outside the table is ignored. Relaxed order is enough because each entry stands
// alone and publishes no other data.
void SetChannelBitBase(int channel, TBitBase base) noexcept {
    if (channel >= 0 && channel < CdsChannelCount) channelBitBase[channel].store(base, std::memory_order_relaxed);
}

TBitBase ChannelBitBase(int channel) noexcept {
    if (channel < 0 || channel >= CdsChannelCount) return bbNa;
    return static_cast<TBitBase>(channelBitBase[channel].load(std::memory_order_relaxed));
}

}  // namespace korvex

namespace {

// The largest size_t value, so it cannot collide with an index into a text.
constexpr std::size_t Fail = static_cast<std::size_t>(-1);

using korvex::IsBlank;
using korvex::IsDigit;
using korvex::IsHexDigit;
using korvex::UpperAscii;

// The family row of an area that has one.
const TOpt* Fam(TMemBereich area) noexcept { return korvex::plctypes::FamilyOf(area)->K; }

// One scan over a text; indices are 0-based, results are the index behind the token or Fail.
class Scan {
public:
    // Keeps a view and no copy, so the text must outlive the Scan.
    explicit Scan(std::string_view t) : T(t) {}

    // The character at i, upper-cased; 0 beyond the end (never a letter of a token).
    char At(std::size_t i) const noexcept { return i < T.size() ? UpperAscii(T[i]) : '\0'; }
    bool End(std::size_t i) const noexcept { return i >= T.size(); }

    // Letters `w` at i (w is upper case)?
    bool Is(std::size_t i, std::string_view w) const noexcept {
        // The length check comes first so that the loop can index T directly; a text that ends
        // inside the word is simply no match.
        if (i + w.size() > T.size()) return false;
        for (std::size_t k = 0; k < w.size(); ++k)
            if (UpperAscii(T[i + k]) != w[k]) return false;
        return true;
    }

    // Area class: a blank is consumed, a digit or "[" is left; anything else fails.
    std::size_t Area(std::size_t e, bool nulIsBlankAndEndOk = false) const noexcept {
        // With the flag off, a bare letter at the end of the text is no operand: "M" fails, while
        // "M 10" yields index 2 and "M10" index 1, both at the "1".
        if (End(e)) return nulIsBlankAndEndOk ? e : Fail;
        char c = T[e];
        if (IsBlank(c) || (nulIsBlankAndEndOk && c == '\0')) return e + 1;
        if (IsDigit(c) || c == '[') return e;
        return Fail;
    }

    // Status class: a blank is consumed; "/", ";" (and "," where allowed) and the end stay.
    std::size_t Status(std::size_t e, bool commaOk = false) const noexcept {
        // Unlike the area class, the end of the text is accepted here, since a status operand has
        // no number behind it.
        if (End(e)) return e;
        char c = T[e];
        if (IsBlank(c)) return e + 1;
        if (c == '/' || c == ';' || (commaOk && c == ',')) return e;
        return Fail;
    }

    // "X[" or "X  [" of the register-indirect kinds: the "[" stays.
    std::size_t Bracket(std::size_t e) const noexcept {
        while (!End(e) && IsBlank(T[e])) ++e;
        return At(e) == '[' ? e : Fail;
    }

    std::string_view T;
};

struct Result {
    // Means something only when End is not Fail: R is often called with a matcher's result, so a
    // failed scan can still carry a real kind here.
    TOpt Kind;
    std::size_t End;  // index behind the token, or Fail
};

Result R(TOpt k, std::size_t e) { return {k, e}; }
constexpr Result Failed{ErrOpt, Fail};

// Size letter of a family at i among "B D O W X" (O only where `withOkto`).
int SizeIndex(char c, bool withOkto) noexcept {
    // These indices are the column order of each kind table in this file and of the family rows,
    // so the tables and this switch must change together.
    switch (c) {
    case 'X': return 0;
    case 'B': return 1;
    case 'W': return 2;
    case 'D': return 3;
    case 'O': return withOkto ? 4 : -1;
    default: return -1;
    }
}

// Declared ahead because ScanCdsChannel and ScanToken call each other; each round starts at least
// five characters further on, so the recursion ends with the text.
Result ScanToken(const Scan& s, std::size_t i);

Result ScanCdsChannel(const Scan& s, std::size_t i) {
    // "%I" two digits "." then the channel operand.
    if (s.At(i + 1) != 'I' || !IsDigit(s.At(i + 2)) || !IsDigit(s.At(i + 3)) || s.At(i + 4) != '.') return Failed;
    int channel = (s.At(i + 2) - '0') * 10 + (s.At(i + 3) - '0');
    // Only the four coupling channels have a data layout; other numbers are malformed.
    if (channel >= korvex::CdsChannelCount) return Failed;
    std::size_t j = i + 5;
    // Read once into a local, so the choice of table and the size check below agree even if
    // another thread changes the entry meanwhile.
    TBitBase base = korvex::ChannelBitBase(channel);
    // Without one of these two layouts the text behind the dot is scanned as an ordinary operand,
    // so "%I02.MW10" gives the same kind as "MW10".
    if (base != bb8 && base != bb16) return ScanToken(s, j);
    static constexpr TOpt cds2[3][4] = {{CiXOpt, CiBOpt, CiWOpt, CiDOpt},
                                        {CqXOpt, CqBOpt, CqWOpt, CqDOpt},
                                        {CmXOpt, CmBOpt, CmWOpt, CmDOpt}};
    static constexpr TOpt cds3[3][5] = {{PiXOpt, PiBOpt, PiWOpt, PiDOpt, PiOOpt},
                                        {PqXOpt, PqBOpt, PqWOpt, PqDOpt, PqOOpt},
                                        {PmXOpt, PmBOpt, PmWOpt, PmDOpt, PmOOpt}};
    int area;
    switch (s.At(j)) {
    case 'I': area = 0; break;
    case 'Q': area = 1; break;
    case 'M': area = 2; break;
    default: return Failed;
    }
    // "O" is let through only for bb8: the bb16 table has four columns, and index 4 would read
    // past its row.
    int size = SizeIndex(s.At(j + 1), base == bb8);
    if (size < 0) return Failed;
    // For "%I02.QB4" with bb16, area 1 and size 1 select CqBOpt, and the end index 7 is that of
    // the "4".
    return R(base == bb16 ? cds2[area][size] : cds3[area][size], j + 2);
}

// A, Q, E, I, M families: letter alone or with a size letter, area class.
Result Family(const Scan& s, std::size_t i, const TOpt* k) {
    int size = SizeIndex(s.At(i + 1), true);
    // "X" has index 0 and is not taken as a size letter here, so "MX1" falls to the next line and
    // fails on the "X". "MW10" takes entry 2 and ends at index 2.
    if (size > 0) return R(k[size], s.Area(i + 2));
    return R(k[0], s.Area(i + 1));
}

Result ScanToken(const Scan& s, std::size_t i) {
    // In these four tables O__Opt fills columns whose letter is refused before the lookup.
    static constexpr TOpt fs[5] = {FX_Opt, FY_Opt, FW_Opt, FD_Opt, O__Opt};
    static constexpr TOpt ys[5] = {YX_Opt, YB_Opt, YW_Opt, YD_Opt, O__Opt};
    static constexpr TOpt pas[5] = {O__Opt, PABOpt, PAWOpt, PADOpt, PAOOpt};
    static constexpr TOpt pes[5] = {O__Opt, PEBOpt, PEWOpt, PEDOpt, PEOOpt};

    const char c = s.At(i);
    switch (c) {
    case '"': return R(SymOpt, i + 1);
    case '#': return R(ZauOpt, i + 1);
    case '\'': return R(CH_Opt, i + 1);
    case ';': return R(SemOpt, i + 1);
    // Nothing is consumed. Blank text gives the same kind, but there the position ends up behind
    // the text instead of on the slash.
    case '/': return R(O__Opt, i);
    // The sign, dot or digit belongs to the value, so the index stays on it for whoever reads the
    // number.
    case '+': case '-': case '.': return R(KonOpt, i);
    case '2': return s.At(i + 1) == '#' ? R(Du_Opt, i + 2) : R(KonOpt, i);
    case '<':
        if (s.Is(i, "<=0")) return R(kg0Opt, s.Status(i + 3));
        if (s.Is(i, "<>0")) return R(ug0Opt, s.Status(i + 3));
        if (s.Is(i, "<0")) return R(k0_Opt, s.Status(i + 2));
        return Failed;
    case '=': return s.Is(i, "==0") ? R(gl0Opt, s.Status(i + 3)) : Failed;
    case '>':
        if (s.Is(i, ">=0")) return R(gg0Opt, s.Status(i + 3));
        if (s.Is(i, ">0")) return R(g0_Opt, s.Status(i + 2));
        return Failed;
    case '?': {
        if (s.End(i + 1)) return Failed;
        int size = SizeIndex(s.At(i + 1), false);
        return R(size >= 0 ? ys[size] : Y__Opt, i + 2);
    }
    case '[': return R(ARXOpt, i);
    case '%': return ScanCdsChannel(s, i);
    case 'A':
        // Has to precede Family, which would reject the "R". A comma may follow the register name.
        if (s.Is(i, "AR1")) return R(AR1Opt, s.Status(i + 3, true));
        if (s.Is(i, "AR2")) return R(AR2Opt, s.Status(i + 3, true));
        return Family(s, i, Fam(mbAusg));
    case 'Q': return Family(s, i, Fam(mbAusg));
    case 'E':
        if (s.At(i + 1) == 'L') {
            int size = SizeIndex(s.At(i + 2), true);
            return size >= 0 ? R(Fam(mbElem)[size], i + 3) : Failed;
        }
        return Family(s, i, Fam(mbEing));
    case 'I': return Family(s, i, Fam(mbEing));
    case 'M': return Family(s, i, Fam(mbMerk));
    case 'B':
        if (s.At(i + 1) == '#') {
            std::size_t j = i + 2;
            while (!s.End(j) && IsBlank(s.T[j])) ++j;
            // The bracket or first hex digit stays unread; blanks between "#" and it are skipped.
            if (s.At(j) == '(') return R(ByKOpt, j);
            if (IsHexDigit(s.At(j))) return R(By_Opt, j);
            return Failed;
        }
        if (s.Is(i, "BIE")) return R(BIEOpt, s.Status(i + 3));
        if (s.Is(i, "BR")) return R(BIEOpt, s.Status(i + 2));
        return R(ARBOpt, s.Bracket(i + 1));
    case 'C':
        if (s.At(i + 1) == '#') return R(C__Opt, i + 2);
        return R(Z__Opt, s.Area(i + 1));
    case 'D':
        if (s.At(i + 1) == '#') return R(DatOpt, i + 2);
        if (s.Is(i, "DT#")) return R(DT_Opt, i + 3);
        if (s.Is(i, "DW#")) return R(DWoOpt, i + 3);
        // The four-letter names must be tested before "DB" and "DI", whose branches always return
        // and would fail on the "L" or "N".
        if (s.Is(i, "DBLG")) return R(DBLOpt, s.Status(i + 4));
        if (s.Is(i, "DBNO")) return R(DBNOpt, s.Status(i + 4));
        if (s.Is(i, "DILG")) return R(DILOpt, s.Status(i + 4));
        if (s.Is(i, "DINO")) return R(DINOpt, s.Status(i + 4));
        if (s.Is(i, "DB")) {
            int size = SizeIndex(s.At(i + 2), true);
            if (size >= 0) return R(Fam(mbDaten)[size], s.Area(i + 3));
            // "DB" alone at the end of the text is accepted, as are "FC" and "OB"; "DI", "FB",
            // "SFB" and "SFC" need a blank, a digit or "[" behind them.
            return R(DB_Opt, s.Area(i + 2, true));
        }
        if (s.Is(i, "DI")) {
            int size = SizeIndex(s.At(i + 2), true);
            if (size >= 0) return R(Fam(mbInst)[size], s.Area(i + 3));
            return R(DI_Opt, s.Area(i + 2));
        }
        return R(ARDOpt, s.Bracket(i + 1));
    case 'F':
        if (s.Is(i, "FALSE")) return R(FALOpt, i + 5);
        if (s.Is(i, "FB")) return R(FB_Opt, s.Area(i + 2));
        if (s.Is(i, "FC")) return R(FC_Opt, s.Area(i + 2, true));
        if (s.At(i + 1) == 'I') {
            int size = SizeIndex(s.At(i + 2), true);
            return size >= 0 ? R(Fam(mbFriend)[size], i + 3) : Failed;
        }
        if (s.At(i + 1) == 'Y') return R(FY_Opt, i + 2);
        if (s.At(i + 1) == 'O') return R(FO_Opt, i + 2);
        {
            int size = SizeIndex(s.At(i + 1), false);  // "FB" is the block, handled above
            return size >= 0 ? R(fs[size], i + 2) : Failed;
        }
    case 'L':
        if (s.Is(i, "LR#")) return R(LReOpt, i + 3);
        if (s.At(i + 1) == '#') return R(Lo_Opt, i + 2);
        {
            int size = SizeIndex(s.At(i + 1), true);
            if (size > 0) return R(Fam(mbLocal)[size], s.Area(i + 2));
            // A plain "L" yields the bit kind: "L 4.0" gives LX_Opt, and "LW4" the word entry of
            // the family.
            return R(LX_Opt, s.Area(i + 1));
        }
    case 'O':
        if (s.At(i + 1) == '#') return R(OktOpt, i + 2);
        if (s.Is(i, "OB")) return R(OB_Opt, s.Area(i + 2, true));
        if (s.Is(i, "OR")) return R(OR_Opt, s.Status(i + 2));
        if (s.Is(i, "OS")) return R(OS_Opt, s.Status(i + 2));
        if (s.Is(i, "OV")) return R(OV_Opt, s.Status(i + 2));
        return Failed;
    case 'P': {
        if (s.At(i + 1) == '#') return R(PoiOpt, i + 2);
        char a = s.At(i + 1);
        if (a == 'A' || a == 'Q' || a == 'E' || a == 'I') {
            int size = SizeIndex(s.At(i + 2), true);
            // Rejects "X" along with unknown letters, since column 0 of both tables holds no
            // peripheral kind.
            if (size <= 0) return Failed;
            return R((a == 'A' || a == 'Q') ? pas[size] : pes[size], s.Area(i + 3));
        }
        if (s.End(i + 1)) return Failed;
        char n = s.T[i + 1];
        if (IsBlank(n)) return R(PX_Opt, i + 2);
        if (IsDigit(n)) return R(PX_Opt, i + 1);
        return Failed;
    }
    case 'S':
        if (s.Is(i, "S5TIME#")) return R(S5TOpt, i + 7);
        if (s.Is(i, "S5T#")) return R(S5TOpt, i + 4);
        if (s.Is(i, "SDB")) return R(SDBOpt, i + 3);
        if (s.Is(i, "SFB")) return R(SFBOpt, s.Area(i + 3));
        if (s.Is(i, "SFC")) return R(SFCOpt, s.Area(i + 3));
        if (s.Is(i, "STW")) return R(STWOpt, i + 3);
        return Failed;
    case 'T':
        if (s.Is(i, "TOD#")) return R(TODOpt, i + 4);
        if (s.Is(i, "TRUE")) return R(TRUOpt, i + 4);
        if (s.At(i + 1) == '#') return R(S7TOpt, i + 2);
        return R(T__Opt, s.Area(i + 1));
    case 'U':
        if (s.Is(i, "UDT")) {
            std::size_t e = i + 3;
            // A blank is only checked and not consumed, so for "UDT 5" the index stays on the
            // blank, where the area class would move to the "5".
            if (s.End(e) || IsBlank(s.T[e]) || IsDigit(s.T[e])) return R(UDTOpt, e);
            return Failed;
        }
        if (s.Is(i, "UO")) return R(UO_Opt, s.Status(i + 2));
        return Failed;
    case 'V':
        if (s.Is(i, "VAT")) return R(VATOpt, i + 3);
        if (s.At(i + 1) == 'I') {
            int size = SizeIndex(s.At(i + 2), true);
            return size >= 0 ? R(Fam(mbVater)[size], i + 3) : Failed;
        }
        return Failed;
    case 'W':
        if (s.At(i + 1) == '#') return R(Wo_Opt, i + 2);
        return R(ARWOpt, s.Bracket(i + 1));
    case 'Z': return R(Z__Opt, s.Area(i + 1));
    default:
        if (IsDigit(c)) return R(KonOpt, i);
        return Failed;
    }
}

}  // namespace

namespace {

// Skips blanks from the 1-based `pos`; false (with `pos` behind the text) when only blanks
// are left.
bool SkipToToken(const Scan& s, int32_t& pos, std::size_t& i) {
    // Positions of zero or below count as the start of the text.
    i = pos > 0 ? static_cast<std::size_t>(pos - 1) : 0;
    while (!s.End(i) && IsBlank(s.T[i])) ++i;
    if (!s.End(i)) return true;
    pos = static_cast<int32_t>(s.T.size() + 1);
    return false;
}

}  // namespace

// Returns O__Opt with pos behind the text if only blanks remain. For " MW 10" and pos 1 the token
// starts at index 1, the blank behind "MW" is consumed, and pos becomes 5, the "1".
TOpt ScanOperandKind(std::string_view text, int32_t& pos) {
    Scan s(text);
    std::size_t i;
    if (!SkipToToken(s, pos, i)) return O__Opt;
    Result r = ScanToken(s, i);
    // Only End decides between success and failure, and pos has not been written yet, so the
    // caller can retry from the same place.
    if (r.End == Fail) return ErrOpt;
    pos = static_cast<int32_t>(r.End + 1);
    return r.Kind;
}

TOpt ScanCdsOperandKind(std::string_view text, int32_t& pos) {
    Scan s(text);
    std::size_t i;
    if (!SkipToToken(s, pos, i)) return O__Opt;
    // All three characters must be present, which also makes the direct read of the size letter
    // below stay within the text.
    if (text[i] != '%' || s.End(i + 2)) return ErrOpt;
    static constexpr TOpt kinds[3][5] = {{E__Opt, EB_Opt, EW_Opt, ED_Opt, EO_Opt},
                                         {A__Opt, AB_Opt, AW_Opt, AD_Opt, AO_Opt},
                                         {M__Opt, MB_Opt, MW_Opt, MD_Opt, MO_Opt}};
    int area;
    switch (s.At(i + 1)) {
    case 'I': area = 0; break;
    case 'Q': area = 1; break;
    case 'M': area = 2; break;
    default: return ErrOpt;
    }
    // The size letter is upper case only.
    int size = SizeIndex(text[i + 2], true);
    if (size < 0) return ErrOpt;
    // The token covers i to i + 2, so the next character is i + 3, or i + 4 counted from 1: "%IW4"
    // gives EW_Opt and pos 4. "%I4" fails because the size letter is mandatory.
    pos = static_cast<int32_t>(i + 4);
    return kinds[area][size];
}
