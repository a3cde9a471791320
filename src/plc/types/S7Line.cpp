/*
 * Converts declaration sections to and from text and ordinals, gives typed access to the value
 * bytes of a TS7Line, and edits attribute text. Which sections exist, and in what order, depends
 * on the block kind; IncDeklaTyp and the tables behind OrdVonTyp and TypVonOrd both encode that
 * order and must stay in step. The date and label accessors share the bytes of Val, so writing one
 * overwrites the other. Attributes are kept as key=value lines, which the attribute functions
 * search line by line.
 */
#include "plc/types/S7Line.h"

#include "core/AsciiText.h"
#include "core/MakroExceptionBase.h"
#include "plc/types/OptTable.h"
#include "plc/types/PlcMessages.h"

#include <algorithm>

std::string DeklaTypToStr(TDeklaTyp d) {
    switch (d) {
    case InDekla: case FInDekla: return "in";
    case OutDekla: case FOutDekla: return "out";
    case InOutDekla: case FInOutDekla: return "in_out";
    case StatDekla: return "stat";
    case TempDekla: return "temp";
    default: return "";
    }
}

// Both section families share the same words, so the block kind has to decide: "in" gives InDekla
// for FB and SFB and FInDekla for other kinds. The match is case-sensitive, and unknown text gives
// NullDekla.
TDeklaTyp StrToDeklaTyp(std::string_view text, TOpt bauOpt) {
    const bool fb = bauOpt == FB_Opt || bauOpt == SFBOpt;
    if (text == "in") return fb ? InDekla : FInDekla;
    if (text == "out") return fb ? OutDekla : FOutDekla;
    if (text == "in_out") return fb ? InOutDekla : FInOutDekla;
    if (text == "stat") return StatDekla;
    if (text == "temp") return TempDekla;
    return NullDekla;
}

// Steps through the sections of a block, starting from NullDekla. An FC runs FInDekla, FOutDekla,
// FInOutDekla, TempDekla, EndDekla. The block kind is read only for the first step, where a kind
// without a start section raises the exception; stepping on from EndDekla gives NullDekla.
TDeklaTyp IncDeklaTyp(TDeklaTyp d, TOpt bauOpt) {
    switch (d) {
    case NullDekla:
        if (bauOpt == FB_Opt || bauOpt == SFBOpt) return InDekla;
        if (bauOpt == FC_Opt || bauOpt == SFCOpt) return FInDekla;
        if (bauOpt == OB_Opt) return TempDekla;
        throw EMakroException("#110711_0654\r\nWrong BauOpt");
    case InDekla: return OutDekla;
    case OutDekla: return InOutDekla;
    case InOutDekla: return StatDekla;
    case StatDekla: return TempDekla;
    case TempDekla: return EndDekla;
    case FInDekla: return FOutDekla;
    case FOutDekla: return FInOutDekla;
    case FInOutDekla: return TempDekla;
    default: return NullDekla;
    }
}

namespace {

struct SectionList {
    const TDeklaTyp* Items;
    int32_t Count;
};

SectionList SectionsOf(TOpt bauOpt) noexcept {
    static constexpr TDeklaTyp fb[] = {InDekla, OutDekla, InOutDekla, StatDekla, TempDekla};
    static constexpr TDeklaTyp fc[] = {FInDekla, FOutDekla, FInOutDekla, TempDekla};
    static constexpr TDeklaTyp ob[] = {TempDekla};
    // Blocks written in structured text keep their static data first.
    static constexpr TDeklaTyp obs[] = {StatDekla, TempDekla};
    switch (bauOpt) {
    case FB_Opt: case SFBOpt: return {fb, 5};
    case FC_Opt: case SFCOpt: return {fc, 4};
    case OB_Opt: return {ob, 1};
    case OBSOpt: return {obs, 2};
    default: return {nullptr, 0};
    }
}

}  // namespace

// Ordinals start at 1 and depend on the block kind: TempDekla is 5 in an FB, 4 in an FC and 1 in
// an OB. 0 means the block has no such section.
int32_t OrdVonTyp(TDeklaTyp d, TOpt bauOpt) noexcept {
    SectionList l = SectionsOf(bauOpt);
    for (int32_t i = 0; i < l.Count; ++i)
        if (l.Items[i] == d) return i + 1;
    return 0;
}

TDeklaTyp TypVonOrd(int32_t ord, TOpt bauOpt) noexcept {
    SectionList l = SectionsOf(bauOpt);
    return ord >= 1 && ord <= l.Count ? l.Items[ord - 1] : NullDekla;
}

std::string BauOptToStr(TOpt bauOpt) {
    switch (bauOpt) {
    case DB_Opt: return "DB";
    case FB_Opt: case FBSOpt: case IFBOpt: return "FB";
    case SFBOpt: case ISFOpt: return "SFB";
    case FC_Opt: case FCSOpt: return "FC";
    case SFCOpt: return "SFC";
    case OB_Opt: case OBSOpt: return "OB";
    case UDTOpt: return "UDT";
    case CgvOpt: return "CGV";
    default: korvex::PlcErrorBox("#150104_0521 Unbekannter Typ"); return "UBT";
    }
}

TDatRec TS7Line::ValDat() const noexcept {
    TDatRec d;
    std::memcpy(&d, Val.data(), sizeof d);
    return d;
}

void TS7Line::SetValDat(const TDatRec& d) noexcept {
    static_assert(sizeof(TDatRec) == 8);
    std::memcpy(Val.data(), &d, sizeof d);
}

std::string TS7Line::ZielAlt() const {
    // The first byte holds the length; limiting it to 4 keeps a damaged value from reading past
    // the label.
    std::size_t n = std::min<std::size_t>(Val[0], 4);
    return std::string(reinterpret_cast<const char*>(Val.data() + 1), n);
}

void TS7Line::SetZielAlt(std::string_view lbl) noexcept {
    std::string_view cut = lbl.substr(0, 4);
    Val[0] = static_cast<uint8_t>(cut.size());
    std::memcpy(Val.data() + 1, cut.data(), cut.size());
}

double TS7Line::LReal() const noexcept {
    double d;
    uint64_t bits = Okto();
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

uint64_t TS7Line::Okto() const noexcept { return static_cast<uint64_t>(D(0)) | (static_cast<uint64_t>(D(4)) << 32); }

void TS7Line::SetLReal(double v) noexcept {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    SetOkto(bits);
}

// The low half goes to offset 0 and the high half to offset 4, matching Okto: 0x1122334455667788
// is split into 0x55667788 and 0x11223344.
void TS7Line::SetOkto(uint64_t v) noexcept {
    SetD(0, static_cast<uint32_t>(v));
    SetD(4, static_cast<uint32_t>(v >> 32));
}

TS7Line* NewS7Line() { return new TS7Line(); }

void DisposeS7Line(TS7Line* line) noexcept {
    // Nested ANY lines are released one after the other, not by recursion, so that a long
    // chain read from a broken file cannot exhaust the stack.
    while (line) {
        // The move empties AnyZeiger, so the delete below frees this one line and leaves the rest
        // of the chain to the loop.
        std::unique_ptr<TS7Line> next = std::move(line->AnyZeiger);
        delete line;
        line = next.release();
    }
}

namespace {

// Inserted text is not searched again, so a replacement may contain the pattern. The pattern must
// not be empty, or i would never advance.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        if (s.compare(i, from.size(), from) == 0) {
            out += to;
            i += from.size();
        } else {
            out += s[i++];
        }
    }
    s = std::move(out);
}

// Every line ends with CR LF, the last one too.
std::string NormalizeLineBreaks(std::string_view text) {
    std::string s;
    s.reserve(text.size() + 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            s += "\r\n";
        } else if (c == '\n') {
            s += "\r\n";
        } else {
            s += c;
        }
    }
    if (!s.empty() && !s.ends_with("\r\n")) s += "\r\n";
    return s;
}

bool StartsWithKeyNoCase(std::string_view line, std::string_view key) {
    // The size test comes first so that the index is valid. The key must reach right up to the
    // equals sign: Name does not match Name2=5.
    if (line.size() <= key.size() || line[key.size()] != '=') return false;
    return korvex::SameTextAscii(line.substr(0, key.size()), key);
}

// Calls f(begin, end) for every line (end excludes the line break); stops when f is true.
template <class F>
void ForEachLine(std::string_view text, F f) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find_first_of("\r\n", begin);
        if (end == std::string_view::npos) end = text.size();
        if (f(begin, end)) return;
        begin = end;
        if (begin < text.size() && text[begin] == '\r') ++begin;
        if (begin < text.size() && text[begin] == '\n') ++begin;
    }
}

}  // namespace

std::string AttributeToQuelle(std::string_view attributes) {
    // Breaks are normalised first so that the last line gets its closing quote too. For a=1 and
    // b=2 on two lines the steps give a=1';b=2'; and then { a := '1';b := '2'; }. Double breaks
    // are merged beforehand, or an empty line would add a stray quote and semicolon.
    std::string s = NormalizeLineBreaks(attributes);
    ReplaceAll(s, "\r\n\r\n", "\r\n");
    ReplaceAll(s, "\r\n", "';");
    ReplaceAll(s, "=", " := '");
    return "{ " + s + " }";
}

std::string GetAttributeValue(std::string_view attributes, std::string_view key) {
    std::string value;
    ForEachLine(attributes, [&](std::size_t b, std::size_t e) {
        std::string_view line = attributes.substr(b, e - b);
        if (!StartsWithKeyNoCase(line, key)) return false;
        value = std::string(line.substr(key.size() + 1));
        return true;
    });
    return value;
}

void SetAttributeValue(std::string& attributes, std::string_view key, std::string_view value) {
    bool done = false;
    ForEachLine(attributes, [&](std::size_t b, std::size_t e) {
        if (!StartsWithKeyNoCase(std::string_view(attributes).substr(b, e - b), key)) return false;
        // Replaces from the end of the key to the end of the line, so the key keeps its spelling
        // and the line break stays.
        attributes.replace(b + key.size(), e - b - key.size(), "=" + std::string(value));
        done = true;
        // Stopping here is required: the replacement may have moved the string's buffer, which the
        // view in ForEachLine still points to.
        return true;
    });
    if (done) return;
    if (!attributes.empty() && attributes.back() != '\n' && attributes.back() != '\r') attributes += "\r\n";
    attributes += std::string(key) + "=" + std::string(value) + "\r\n\r\n";
}

std::array<uint8_t, 6> StrToAmsNetId(std::string_view text) noexcept {
    // Parts that are missing count as 0, like parts that are no number.
    std::array<uint8_t, 6> id{};
    std::size_t part = 0, begin = 0;
    while (part < 6 && begin <= text.size()) {
        std::size_t end = text.find('.', begin);
        if (end == std::string_view::npos) end = text.size();
        std::string_view p = text.substr(begin, end - begin);
        uint32_t v = 0;
        bool ok = !p.empty() && p.size() <= 9;
        for (char c : p) {
            if (!korvex::IsDigit(c)) {
                ok = false;
                break;
            }
            v = v * 10 + static_cast<uint32_t>(c - '0');
        }
        // Only the low byte is kept, so 300 becomes 44. The limit of nine digits above rules out
        // overflow for accepted parts, and parts after the sixth are ignored.
        id[part++] = ok ? static_cast<uint8_t>(v & 0xFF) : 0;
        begin = end + 1;
    }
    return id;
}
