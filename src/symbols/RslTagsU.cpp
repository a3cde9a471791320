/*
 * Reads a semicolon-separated export of controller tags and aliases, links the aliases to the
 * lines they point into, and gives those hardware lines byte numbers. CompleteList owns the lines,
 * except comment lines, which belong to the ComList of their tag or alias; the other lists and the
 * links between lines are plain pointers. ReadFromRawList builds the lists and the name index,
 * MakeHW_List needs both, and MakeAliasList and AddToSymList work from the links and byte numbers
 * it leaves. SaveToFile writes CompleteList back in its order.
 */
#include "symbols/RslTagsU.h"

#include <algorithm>
#include <cstdlib>

#include "core/AsciiText.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/TextCodec.h"
#include "symbols/RsLogixDataTypeImportU.h"
#include "symbols/SymList.h"

namespace korvex::symbols {

class ERslTypes : korvex::TNotedAs<ERslTypes>, public EMakroException {
public:
    using EMakroException::EMakroException;
};

namespace {

// Longer text is returned uncut, so a caller that needs a fixed column has to shorten it first, as
// TestWrite does for the first columns.
std::string PadRight(std::string s, std::size_t width) {
    if (s.size() < width) s.resize(width, ' ');
    return s;
}

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// Single-digit bits before two-digit ones.
std::string BitKey(const TRsLine& l) {
    const std::string b = l.GetBitText();
    // Text order would put "10" before "9"; the leading blank makes it " 9", which sorts first.
    return b.size() == 1 ? " " + b : b;
}

// The whole text must be a number, so "3x" and "Data.3" fail, and v keeps its old value then. A
// sign is accepted, which leaves the range check to the caller.
bool ToInt(const std::string& s, int32_t& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    const long n = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0' || n < INT32_MIN || n > INT32_MAX) return false;
    v = static_cast<int32_t>(n);
    return true;
}

[[noreturn]] void NoLastTag(const char* nr, const std::string& f0, bool plain) {
    const std::string text = std::string("ReadFromRawList\r\n") + nr + "\r\n" + f0 + "\r\n" + "No LastTag found!";
    if (plain) throw EMakroException(text);
    throw ERslImport(text);
}

}  // namespace

// ---- lines -----------------------------------------------------------------------------------

std::string TRsLine::RsDataTypeStr() const {
    // A filled field 4 wins over the parsed type; otherwise the text is composed, "INT" with bound
    // 6 giving "INT[6]" and bound -1 meaning no array.
    if (!Feld(4).empty()) return Feld(4);
    if (FDataTypeArr.empty()) return {};
    return FDataTypeArrMax == -1 ? FDataTypeArr : FDataTypeArr + "[" + std::to_string(FDataTypeArrMax) + "]";
}

// Splits "INT[6]" into type "INT" and bound 6. Both checks throw before a member is changed, so a
// rejected text leaves the line as it was.
void TRsLine::SetRsDataTypeStr(const std::string& raw) {
    const std::string text = korvex::TrimBlanks(raw);
    const std::size_t open = text.find('[');
    if (open == std::string::npos) {
        FDataTypeArr = text;
        FDataTypeArrMax = -1;
    } else {
        if (text.back() != ']') throw ERslTypes("#140827_1331\r\n\"]\" fehlt");
        int32_t bound = 0;
        // "INT[2,3]" ends here because the comma is no digit, and so does "INT[]" with its empty
        // bound.
        if (!ToInt(text.substr(open + 1, text.size() - open - 2), bound)) throw ERslTypes("#110713_1615\r\nMehrfache Arrays nicht möglich");
        FDataTypeArr = text.substr(0, open);
        FDataTypeArrMax = bound;
    }
    // Must be emptied, since RsDataTypeStr would otherwise go on returning the old text of field
    // 4.
    SetFeld(4, "");
}

// Parses the current type first, so that a bound still standing in field 4 counts too. The bound
// can grow but not shrink: "INT[4]" with 6 becomes "INT[6]", with 2 it stays.
void TRsLine::SetArrMaxAtLeast(int32_t bound) {
    SetRsDataTypeStr(RsDataTypeStr());
    FDataTypeArrMax = std::max(FDataTypeArrMax, bound);
}

std::string TRsLine::RsSpecifier() const {
    if (Kind == ckAlias && !FSpeciTagArr.empty()) return FSpeciTagArr + "[" + std::to_string(FSpeciTagArrIdx) + "]";
    return Feld(5);
}

std::string TRsLine::GetHwBaseName() const {
    const std::string s = RsSpecifier();
    const std::size_t dot = s.find('.'), colon = s.find(':');
    // A colon ahead of the first dot marks a direct module address such as "Local:1:I.Data.3",
    // which names no tag; the empty result makes MakeHW_List pass over the alias.
    if (colon != std::string::npos && (dot == std::string::npos || colon < dot)) return {};
    // An element "EW[2]" names the array tag "EW" (the word aliases written here).
    return s.substr(0, std::min(dot, s.find('[')));
}

// The tail keeps its dot, so head and tail joined give the specifier again: "Word.3" becomes
// "Word" and ".3".
void TRsLine::SplitSpeci(std::string& head, std::string& tail) const {
    const std::string s = RsSpecifier();
    const std::size_t dot = s.find('.');
    head = dot == std::string::npos ? s : s.substr(0, dot);
    tail = dot == std::string::npos ? std::string() : s.substr(dot);
}

std::string TRsLine::GetBitText() const {
    const std::string s = RsSpecifier();
    const std::size_t dot = s.find('.');
    return dot == std::string::npos ? std::string() : s.substr(dot + 1);
}

// Returns 0 for neither, 1 for input, 2 for output; MakeHW_List uses the value as an array index.
// The order of the tests decides mixed cases: the name's ":O" or ":I" outranks the specifier, and
// a name with both "DI" and "AO" counts as input.
int32_t TRsLine::GetIoKind() const {
    const std::string n = RsName(), s = RsSpecifier();
    if (Contains(n, ":O")) return 2;
    if (Contains(n, ":I")) return 1;
    if (Contains(s, ":O")) return 2;
    if (Contains(s, ":I") || Contains(n, "DI") || Contains(n, "AI")) return 1;
    if (Contains(n, "DO") || Contains(n, "AO")) return 2;
    return 0;
}

void TRsLine::TestWrite(std::vector<std::string>& memo, bool mitAliasen) const {
    memo.push_back(PadRight(Feld(0), 7) + PadRight(Feld(1).substr(0, 10), 12) + PadRight(RsName().substr(0, 25), 27) +
                   PadRight(RsDescription().substr(0, 15), 17) + PadRight(RsDataTypeStr(), 25) + PadRight(RsSpecifier(), 25) +
                   PadRight(Feld(6), 25) + PadRight(std::to_string(FByteNummer), 4));
    if (!mitAliasen) return;
    // Passing false stops the descent after one level, so aliases of an alias are not unfolded
    // here.
    for (const TRsLine* a : FAliase) a->TestWrite(memo, false);
    if (!FAliase.empty()) memo.emplace_back();
}

// ---- the lists -------------------------------------------------------------------------------

TRslTagData::TRslTagData(const std::string& version) {
    FFields = version == "0.3" ? 7 : 6;
    FQuote = version == "0.3" ? '\0' : '"';
}

// The indexes hold positions, not pointers, so every insertion or removal in TagList or AliasList
// makes them stale until this runs again.
void TRslTagData::Reindex() {
    FTagIndex.clear();
    FAliasIndex.clear();
    for (std::size_t i = 0; i < TagList.size(); ++i) FTagIndex.emplace(TagList[i]->RsName(), static_cast<int32_t>(i));
    for (std::size_t i = 0; i < AliasList.size(); ++i) FAliasIndex.emplace(AliasList[i]->RsName(), static_cast<int32_t>(i));
}

int32_t TRslTagData::IndexOfTag(const std::string& name) const {
    const auto it = FTagIndex.find(name);
    return it == FTagIndex.end() ? -1 : it->second;
}
int32_t TRslTagData::IndexOfAlias(const std::string& name) const {
    const auto it = FAliasIndex.find(name);
    return it == FAliasIndex.end() ? -1 : it->second;
}

std::size_t TRslTagData::ReadRawCsv(const std::filesystem::path& file) {
    if (!std::filesystem::exists(file)) throw ERslImport(file.string() + " : File does not exist");
    TCsvList raw(FFields, ';', FQuote);
    raw.ReadFromFile(file);
    ReadFromRawList(raw);
    // Linking waits until the whole file is read, because an alias may stand before the line it
    // refers to.
    MakeHW_List();
    return raw.Count();
}

void TRslTagData::ReadFromRawList(TCsvList& raw) {
    CompleteList.clear();
    TagList.clear();
    AliasList.clear();
    HW_List.clear();
    Read = true;
    TRsLine* lastTagOrAlias = nullptr;
    // Kept apart from lastTagOrAlias because an alias does not set it: C and U lines need an
    // earlier TAG line, while an RC line is content with an alias.
    bool tagSeen = false;
    for (std::size_t i = 0; i < raw.Count(); ++i) {
        const TCsvLine& line = raw.CsvLine(i);
        const std::string f0 = line.Feld(0);
        const char c = f0.empty() ? ' ' : korvex::UpperAscii(f0[0]);
        const char c2 = f0.size() < 2 ? ' ' : korvex::UpperAscii(f0[1]);
        auto append = [&](TCsvKind kind) {
            // Each line is allocated on its own, so the pointers in the other lists stay valid
            // while CompleteList grows.
            CompleteList.push_back(std::make_unique<TRsLine>(line, kind));
            return CompleteList.back().get();
        };
        if (korvex::IsDigit(c)) {
            append(ckVersion);
        } else if (c == 'A') {
            TRsLine* a = append(ckAlias);
            a->SetFeld(0, "ALIAS");
            AliasList.push_back(a);
            lastTagOrAlias = a;
        } else if (c == 'C' || c == 'U') {
            if (!tagSeen) NoLastTag(c == 'C' ? "#090418_1756" : "#090418_1759", f0, c == 'C');
            const char k = f0[0];
            // The branch was chosen by the upper-cased letter, but this tests the letter as
            // written, so a line starting with a lower-case "c" or "u" is rejected.
            if (k != 'C' && k != 'R' && k != 'U') throw ERslImport("ReadComFromCsvLine\r\n#090418_1749\r\n" + f0);
            lastTagOrAlias->ComList.push_back(std::make_unique<TRsLine>(line, k == 'C' ? ckCom : k == 'R' ? ckRCom : ckUnCom));
        } else if (c == 'R') {
            if (c2 == 'C') {
                if (!lastTagOrAlias) NoLastTag("#090418_1757", f0, false);
                if (f0[0] != 'R') throw ERslImport("ReadComFromCsvLine\r\n#090418_1749\r\n" + f0);
                lastTagOrAlias->ComList.push_back(std::make_unique<TRsLine>(line, ckRCom));
            } else if (c2 == 'E') {
                append(ckRemark);
            } else {
                throw ERslImport("ReadFromRawList\r\n#090418_1751\r\n" + f0);
            }
        } else if (c == 'T') {
            if (c2 == 'A') {
                TRsLine* t = append(ckTag);
                TagList.push_back(t);
                lastTagOrAlias = t;
                tagSeen = true;
            } else if (c2 == 'Y') {
                append(ckType);
            }
        } else {
            throw ERslImport("ReadFromRawList\r\n#090418_1752\r\n" + f0);
        }
    }
    Reindex();
}

void TRslTagData::MakeHW_List() {
    HW_List.clear();
    auto addAlias = [this](TRsLine* line, TRsLine* alias) {
        if (std::find(HW_List.begin(), HW_List.end(), line) == HW_List.end()) HW_List.push_back(line);
        // This check keeps a repeated call from linking an alias twice, since only HW_List is
        // emptied at the start, not the FAliase lists.
        if (std::find(line->FAliase.begin(), line->FAliase.end(), alias) == line->FAliase.end()) line->FAliase.push_back(alias);
        std::stable_sort(line->FAliase.begin(), line->FAliase.end(),
                         [](const TRsLine* a, const TRsLine* b) { return BitKey(*a) < BitKey(*b); });
        alias->FAliasedBy = line;
    };
    for (TRsLine* alias : AliasList) {
        const std::string base = alias->GetHwBaseName();
        if (base.empty()) continue;
        // A tag takes precedence over an alias of the same name.
        if (const int32_t t = IndexOfTag(base); t >= 0) addAlias(TagList[static_cast<std::size_t>(t)], alias);
        else if (const int32_t a = IndexOfAlias(base); a >= 0) addAlias(AliasList[static_cast<std::size_t>(a)], alias);
        else throw ERslImport("#090419_1101\r\nUndefined Alias-Specifier \r\n" + base);
    }
    // Byte numbers follow this order, so sorting must come before numbering; a changed name can
    // therefore move the addresses of its whole kind.
    std::stable_sort(HW_List.begin(), HW_List.end(), [](const TRsLine* a, const TRsLine* b) {
        const int32_t ka = a->GetIoKind(), kb = b->GetIoKind();
        return ka != kb ? ka < kb : a->RsName() < b->RsName();
    });
    // Each kind counts from 0 in steps of two bytes, one 16-bit word per line: three inputs get 0,
    // 2 and 4, and the first output gets 0 again.
    int32_t counter[3] = {0, 0, 0};
    for (TRsLine* l : HW_List) {
        int32_t& c = counter[l->GetIoKind()];
        l->FByteNummer = c;
        c += 2;
    }
}

// Turns every hardware line into an alias of a word array element, an input at byte 4 becoming
// "EW[4]". MakeHW_List must have run, as the byte numbers serve as the indexes.
void TRslTagData::MakeAliasList() {
    for (std::size_t h = 0; h < HW_List.size(); ++h) {
        TRsLine* old = HW_List[h];
        if (!old->RsDataTypeStr().empty() && old->RsDataTypeStr() != "INT")
            throw EMakroException("#1100213_0824\r\nBislang können nur Aliase des Typs INT gebildet werden");
        const int32_t kind = old->GetIoKind();
        const std::string area = kind == 0 ? "MW" : kind == 1 ? "EW" : "AW";
        auto made = std::make_unique<TRsLine>(*old, ckAlias);
        made->SetFeld(0, "ALIAS");
        made->SetFeld(4, "");
        // Field 4 and the parsed type must both be empty for RsDataTypeStr to report no type.
        made->FDataTypeArr.clear();
        made->FSpeciTagArr = area;
        made->FSpeciTagArrIdx = old->FByteNummer;
        made->SetFeld(5, area + "[" + std::to_string(old->FByteNummer) + "]");
        made->FByteNummer = old->FByteNummer;
        made->FAliase = std::move(old->FAliase);
        made->ComList = std::move(old->ComList);
        // The bit aliases have to point to the new line before the old one is freed below.
        for (TRsLine* a : made->FAliase) a->FAliasedBy = made.get();
        TRsLine* raw = made.get();
        TagList.erase(std::remove(TagList.begin(), TagList.end(), old), TagList.end());
        AliasList.erase(std::remove(AliasList.begin(), AliasList.end(), old), AliasList.end());
        AliasList.push_back(raw);
        HW_List[h] = raw;
        // The replacement takes the old line's place, which keeps the order of the saved file.
        for (auto& up : CompleteList)
            if (up.get() == old) up = std::move(made);  // the old line is freed here
        // The word array tag of the area, behind the first header line.
        auto tag = std::find_if(CompleteList.begin(), CompleteList.end(),
                                [&](const auto& l) { return l->Kind == ckTag && l->RsName() == area; });
        TRsLine* arr = tag == CompleteList.end() ? nullptr : tag->get();
        if (!arr) {
            auto header = std::find_if(CompleteList.begin(), CompleteList.end(), [](const auto& l) { return l->Kind == ckType; });
            if (header != CompleteList.end()) {
                TCsvLine blank(FFields, ';', FQuote);
                auto t = std::make_unique<TRsLine>(blank, ckTag);
                t->SetFeld(0, "TAG");
                t->SetFeld(2, area);
                t->SetFeld(3, "Tag created by Korvex");
                t->FDataTypeArr = "INT";
                // Starts at the first byte number met and is raised below as further lines follow:
                // bytes 0, 2 and 4 end as "INT[4]".
                t->FDataTypeArrMax = raw->FByteNummer;
                arr = t.get();
                CompleteList.insert(header + 1, std::move(t));
                TagList.push_back(arr);
            }
        }
        if (arr) arr->SetArrMaxAtLeast(raw->FByteNummer);
    }
    Reindex();
}

bool TRslTagData::AddToSymList(const TRsLine& alias, bool overwrite) {
    if (!alias.FAliasedBy) return false;
    const int32_t kind = alias.FAliasedBy->GetIoKind();
    int32_t bit = 0;
    if (!ToInt(alias.GetBitText(), bit) || bit < 0 || bit > 15) return false;
    // Bits 8 to 15 lie in the second byte of the word: bit 11 of an input word at byte 4 becomes
    // "E 5.3".
    const int32_t byte = alias.FAliasedBy->FByteNummer + (bit >= 8 ? 1 : 0);
    const std::string adr = std::string(kind == 1 ? "E" : kind == 2 ? "A" : "M") + " " + std::to_string(byte) + "." +
                            std::to_string(bit % 8);
    return GlobalSymList().AddSymbol(alias.RsName(), adr, alias.RsDescription(), overwrite) >= 0;
}

// Counts the aliases entered; those without a link or a bit number from 0 to 15 are passed over
// silently.
int32_t TRslTagData::AddAllToSymList(bool overwrite) {
    int32_t n = 0;
    for (const TRsLine* a : AliasList) n += AddToSymList(*a, overwrite) ? 1 : 0;
    return n;
}

void TRslTagData::SaveToFile(const std::filesystem::path& file) const {
    std::string text;
    for (const auto& l : CompleteList) {
        TCsvLine out = *l;
        // Type and specifier may live outside the CSV fields, so they are composed into a copy,
        // leaving the line itself unchanged.
        out.SetFeld(4, l->RsDataTypeStr());
        out.SetFeld(5, l->RsSpecifier());
        text += out.LineText() + "\r\n";
        for (const auto& c : l->ComList) text += c->LineText() + "\r\n";
    }
    platform::SaveFileIfChanged(file, platform::Utf8ToWin1252(text));
}

// The raw count comes from ReadRawCsv and can exceed that of CompleteList, which holds no comment
// lines.
std::vector<std::string> TRslTagData::Counts(std::size_t rawCount) const {
    return {"RawList     .count : " + std::to_string(rawCount), "CompleteList.count : " + std::to_string(CompleteList.size()),
            "TagList     .count : " + std::to_string(TagList.size()), "AliasList   .count : " + std::to_string(AliasList.size())};
}

}  // namespace korvex::symbols
