// Name and address look-ups in declaration trees, as far as operand texts and the operand
// reader need them.

#include <algorithm>

#include "core/TextUtils.h"
#include "core/AsciiText.h"
#include "plc/blocks/S7DL.h"
#include "plc/blocks/S7DLQueries.h"

namespace {

using korvex::SameTextAscii;
using korvex::blocks::SizeClassBits;
using korvex::TrimBlanks;

// Splits "a.b[2].c" into the parts "a", "b[2]", "c" (dots inside quotes or brackets stay).
std::vector<std::string> SplitDotted(std::string_view name) {
    std::vector<std::string> parts;
    std::string cur;
    bool quoted = false;
    int bracket = 0;
    for (char c : name) {
        if (c == '"') quoted = !quoted;
        if (!quoted && c == '[') ++bracket;
        if (!quoted && c == ']') --bracket;
        // A dot splits only outside quotes and at bracket depth 0, so `"x.y".b[1].c` gives
        // `"x.y"`, `b[1]` and `c`. The quotes stay in the part and are removed by the caller.
        if (c == '.' && !quoted && bracket == 0) {
            parts.push_back(TrimBlanks(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last part has no dot behind it and is pushed here, so the result holds at least one
    // part: an empty name gives one empty part.
    parts.push_back(TrimBlanks(cur));
    return parts;
}

// The first match in list order wins. Pattern lines and END_STRUCT lines are not declarations with
// a place of their own and are passed over.
TS7DL* FindNamed(TS7List& list, std::string_view name) {
    for (const auto& l : list) {
        if (l->FNurMuster || l->Code() == EndStruTyp) continue;
        if (SameTextAscii(l->FDeklaName, name)) return l.get();
    }
    return nullptr;
}

// Depth-first search in list order. `base` is the absolute byte at which this list starts, since
// ByteNr counts from the start of the owner: a member at 4 in a structure at 10 lies at byte 14.
TS7DL* FindAt(TS7List& list, int32_t base, int32_t byteNr, int32_t bitNr, TParaTypI typ, bool temp,
              const std::string& prefix, std::string* fullName, int depth) {
    if (depth > 64) return nullptr;
    for (const auto& up : list) {
        TS7DL& l = *up;
        if (l.FNurMuster || l.Code() == EndStruTyp) continue;
        // Only top lines are tested for their section; members follow the line that holds them.
        if (depth == 0 && (l.FDeklaTyp == TempDekla) != temp) continue;
        int32_t at = base + l.ByteNr;
        // Element lines of an array are named by their index and join without a dot: "Feld" and
        // "[3]" give "Feld[3]", while "Motor" and "Ein" give "Motor.Ein".
        std::string name = prefix.empty() ? l.FDeklaName
                           : (!l.FDeklaName.empty() && l.FDeklaName[0] == '[') ? prefix + l.FDeklaName
                                                                              : prefix + "." + l.FDeklaName;
        if (l.Code() == Arr1Typ || l.IsStructured()) {
            // A compound line is a hit only when its own type code is asked for at its first byte.
            // Otherwise the search goes on inside it, and without a hit there, with the next line.
            if (typ == l.Code() && at == byteNr) {
                if (fullName) *fullName = name;
                return &l;
            }
            if (l.StruDekluB && at <= byteNr) {
                if (TS7DL* hit = FindAt(*l.StruDekluB, at, byteNr, bitNr, typ, temp, name, fullName, depth + 1))
                    return hit;
            }
            continue;
        }
        if (at != byteNr) continue;
        int32_t want = SizeClassBits(typ);
        int32_t have = SizeClassBits(l.Code());
        // Widths are compared, not types, so an INT line answers a query for a WORD at the same
        // byte. The bit number counts only for lines of one bit.
        if (typ == AnyTyp || want == have) {
            if (have == 1 && l.BitNr != bitNr) continue;
            if (fullName) *fullName = name;
            return &l;
        }
    }
    return nullptr;
}

// Returns the first difference found, or an empty text when names, types and nesting agree.
// Sections and comments are not compared.
std::string DefiDifferenceBelow(const TS7List& neu, const TS7List& alt, const std::string& path) {
    // Equal counts are settled first, because the loop reads both lists by the same index.
    if (neu.Count() != alt.Count())
        return "New count: " + std::to_string(neu.Count()) + "  Old count: " + std::to_string(alt.Count()) +
               (path.empty() ? "" : " (" + path + ")");
    for (std::size_t i = 0; i < neu.Count(); ++i) {
        const TS7DL& a = *neu.GetLine(i);
        const TS7DL& b = *alt.GetLine(i);
        std::string here = path.empty() ? b.FDeklaName : path + "." + b.FDeklaName;
        if (a.FDeklaName != b.FDeklaName) return "Name: " + a.FDeklaName + " <> " + b.FDeklaName;
        if (!ParaTypEqual(a.FParaTyp, b.FParaTyp) || a.Code() != b.Code())
            return "Typ von " + here + ": " + ParaTypFullStr(a.FParaTyp) + " <> " + ParaTypFullStr(b.FParaTyp);
        const TS7List* sa = a.Code() == Arr1Typ ? a.ArraDeklaB.get() : a.StruDekluB.get();
        const TS7List* sb = b.Code() == Arr1Typ ? b.ArraDeklaB.get() : b.StruDekluB.get();
        if ((sa == nullptr) != (sb == nullptr)) return "Struktur von " + here;
        if (sa) {
            std::string d = DefiDifferenceBelow(*sa, *sb, here);
            if (!d.empty()) return d;
        }
    }
    return {};
}

}  // namespace

namespace korvex {

std::string DefiDifference(const TS7List& neu, const TS7List& alt) { return DefiDifferenceBelow(neu, alt, {}); }

// Pairs the lines by position, not by name, and stops at the end of the shorter list.
void TakeSections(TS7List& copy, const TS7List& type) {
    const std::size_t n = std::min(copy.Count(), type.Count());
    for (std::size_t i = 0; i < n; ++i) {
        TS7DL& to = *copy.GetLine(i);
        const TS7DL& from = *type.GetLine(i);
        to.FDeklaTyp = from.FDeklaTyp;
        if (to.StruDekluB && from.StruDekluB) TakeSections(*to.StruDekluB, *from.StruDekluB);
        if (to.ArraDeklaB && from.ArraDeklaB) TakeSections(*to.ArraDeklaB, *from.ArraDeklaB);
    }
}

// Walks down one level per dotted part and adds up the byte offsets. DeklaT is set as soon as the
// first part is found, so only the return value tells whether the hit is complete.
bool SymToDeklaHit(TS7List& list, std::string_view name, TDeklaHit& hit) {
    hit = TDeklaHit{};
    std::vector<std::string> parts = SplitDotted(name);
    if (parts.empty() || parts[0].empty()) return false;
    list.UpdateMainDekla();
    TS7List* cur = &list;
    int32_t bytePos = 0;
    TS7DL* line = nullptr;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!cur) return false;
        std::string part = parts[i];
        std::string index;
        // "Feld [1, 2]" becomes the name "Feld" and the index "[1,2]"; blanks are dropped on both
        // sides of the comparison below.
        if (auto b = part.find('['); b != std::string::npos) {
            index = RemoveBlanks(part.substr(b));
            part = TrimBlanks(part.substr(0, b));
        }
        line = FindNamed(*cur, Unquote(part));
        if (!line) return false;
        if (i == 0) hit.DeklaT = line->FDeklaTyp;
        bytePos += line->ByteNr;
        if (!index.empty()) {
            if (line->Code() != Arr1Typ || !line->StruDekluB) return false;
            TS7DL* element = nullptr;
            // The element is the child line whose name is the index text. With the array at byte
            // 20 and "[3]" at offset 4, the position becomes 24.
            for (const auto& e : *line->StruDekluB)
                if (RemoveBlanks(e->FDeklaName) == index) element = e.get();
            if (!element) return false;
            line = element;
            bytePos += line->ByteNr;
        }
        // An elementary line has no sub-list, so a further part fails at the null test above.
        cur = line->StruDekluB.get();
    }
    hit.Line = line;
    hit.BytePos = bytePos;
    hit.BitPos = line->BitNr;
    hit.Typ = line->FParaTyp;
    return true;
}

TS7DL* ByteBitTypToLine(TS7List& list, int32_t byteNr, int32_t bitNr, TParaTypI typ, bool temp,
                        std::string* fullName) {
    list.UpdateMainDekla();
    return FindAt(list, 0, byteNr, bitNr, typ, temp, {}, fullName, 0);
}

}  // namespace korvex
