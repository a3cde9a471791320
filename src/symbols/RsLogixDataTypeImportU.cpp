/*
 * Reads and edits L5K project text by searching for keywords in one UTF-8 string, without building
 * a syntax tree. Positions are 1-based and 0 means not found; a parsing position is handed from
 * helper to helper, so each picks up where the one before stopped. The file operations load the
 * text, run the text functions on it and save the result once. Exports delete the old blocks
 * before they insert the new ones, so that the delete cannot hit the fresh text. Data types leave
 * as STL source, while tags come one at a time from TRslTagOfReader, which keeps its place between
 * calls.
 */
#include "symbols/RsLogixDataTypeImportU.h"

#include <algorithm>

#include "core/AsciiText.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/PlatformError.h"
#include "core/platform/TextCodec.h"
#include "core/TextUtils.h"
#include "plc/blocks/S7DeklaB.h"
#include "plc/blocks/UdtList.h"
#include "symbols/S7Importer.h"
#include "symbols/TextScan.h"

namespace fs = std::filesystem;

namespace korvex::symbols {

namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
const platform::FileLimit L5kLimit{256u << 20, "an L5K file"};

// The position just behind the last character: a text of 5 characters gives 6.
int32_t EndOf(std::string_view t) noexcept { return static_cast<int32_t>(t.size()) + 1; }

// "Zeile n" of a position, for messages that point into the file.
std::string LineOf(std::string_view t, int32_t pos) {
    // Only line feeds in front of pos count. For "a\nb" and pos 3, two characters are looked at,
    // one of them a line feed, which gives "Zeile 2". A pos below 1 counts as 1, one beyond the
    // text as its end.
    const std::size_t upto = std::min(t.size(), static_cast<std::size_t>(std::max(pos, 1) - 1));
    return "Zeile " + std::to_string(std::count(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(upto), '\n') + 1);
}

// Blanks are trimmed from the list entries only; name must come without them. The comparison is
// case-sensitive.
bool InNames(const std::string& name, const std::vector<std::string>& names) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return korvex::TrimBlanks(n) == name; });
}

// The description rule of headers and members: only a "Description" that lies before both
// the next ")" and the next ";" outside quotes belongs to this declaration.
std::string ReadDescription(std::string_view text, int32_t& pos) {
    // pos moves only when a description is taken. In the cases that answer an empty text it stays
    // where it was, so the caller goes on from the same place either way.
    const int32_t d = FindFrom(text, "Description", pos);
    if (d == 0) return {};
    if (PosAfterParenOutsideQuotes(text, pos) < d || PosAfterSemicolonOutsideQuotes(text, pos) < d) return {};
    int32_t p = d;
    ReadIdentifier(text, p);
    const int32_t assign = FindFrom(text, ":=", p);
    if (assign == 0) throw EMakroException("#110717_0605\r\n \":=\" nicht gefunden");
    std::string value;
    pos = ReadQuotedString(text, assign + 2, value);
    return value;
}

// Only these two types are renamed; any other name, such as DINT or that of a user type, passes
// through unchanged.
std::string S7TypeOf(const std::string& l5kType) {
    if (l5kType == "SINT") return "BYTE";
    if (l5kType == "BIT") return "BOOL";
    return l5kType;
}

// The last line gets a line break too, so inserted text ends its own line. An empty list gives an
// empty text.
std::string JoinCrLf(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\r\n";
    return s;
}

// The lines go in front of the character at pos: pos 4 inserts at offset 3. A pos outside the text
// is pulled to its start or end, so insert cannot throw for a bad offset.
void InsertAt(std::string& text, int32_t pos, const std::vector<std::string>& lines) {
    text.insert(static_cast<std::size_t>(std::clamp(pos, 1, EndOf(text)) - 1), JoinCrLf(lines));
}

// Runs `change` on the file's text and saves the result; an error leaves the file.
template <class F>
void ChangeL5k(const fs::path& l5k, F&& change) {
    // The one object carries the encoding from load to save, so `change` works on UTF-8 and need
    // not know how the file is stored.
    TL5kFile f = TL5kFile::Load(l5k);
    change(f.Text);
    f.Save(l5k);
}

// ASCII letters and the underscore only, independent of the locale. Digits are allowed from the
// second character on.
bool IsRslNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsRslNameChar(char c) { return IsRslNameStart(c) || korvex::IsDigit(c); }

}  // namespace

// ---- the file --------------------------------------------------------------------------

TL5kFile TL5kFile::Load(const fs::path& file) {
    std::string bytes = platform::ReadWholeFile(file, L5kLimit);
    TL5kFile f;
    // The byte-order mark alone decides: without it the bytes are taken as Windows-1252. The mark
    // is kept out of Text, so position 1 is the first real character, and Save puts it back. A
    // file shorter than the mark simply does not match.
    if (bytes.compare(0, Utf8Bom.size(), Utf8Bom) == 0) {
        f.Encoding = eUtf8Bom;
        f.Text = bytes.substr(Utf8Bom.size());
    } else {
        f.Text = platform::Win1252ToUtf8(bytes);
    }
    return f;
}

void TL5kFile::Save(const fs::path& file) const {
    // A TL5kFile made in memory has the default encoding, so the STL source and the temp files are
    // written as Windows-1252 without a mark.
    const std::string bytes = Encoding == eUtf8Bom ? std::string(Utf8Bom) + Text : platform::Utf8ToWin1252(Text);
    platform::SaveFileIfChanged(file, bytes);
}

// ---- names and attributes ------------------------------------------------------------------

std::string L5kToAwlFileName(const std::string& l5kName) {
    // Everything from the first ".L5K" on is cut, so "x.L5K.bak" gives "x.AWL". The search is
    // case-sensitive: "x.l5k" gives "x.l5k.AWL".
    const std::size_t at = l5kName.find(".L5K");
    return (at == std::string::npos ? l5kName : l5kName.substr(0, at)) + ".AWL";
}

// The value runs from behind ":=" to the nearer of the next comma and the next ")", trimmed;
// quotes around it stay. In "K := 5, B := 6)" the assign is at 3, from is 5 and the comma at 7
// comes before the ")" at 15, so two characters are cut out and trimmed to "5". A missing key or a
// missing end gives an empty text, but a key without ":=" throws.
std::string GetL5kAttributeValue(std::string_view text, std::string_view key, int32_t start) {
    const int32_t k = FindFrom(text, key, start);
    if (k == 0) return {};
    const int32_t assign = FindFrom(text, ":=", k + static_cast<int32_t>(key.size()));
    if (assign == 0) throw EMakroException("#110717_0605\r\n \":=\" nicht gefunden");
    const int32_t from = assign + 2;
    const int32_t comma = FindFrom(text, ",", from), paren = FindFrom(text, ")", from);
    const int32_t stop = comma == 0 ? paren : paren == 0 ? comma : std::min(comma, paren);
    if (stop == 0) return {};
    return korvex::TrimBlanks(text.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(stop - from)));
}

std::string GetL5kCommPath(std::string_view text) { return GetL5kAttributeValue(text, "CommPath", 1); }

// ---- data types ----------------------------------------------------------------------------

std::vector<TL5kDataType> ReadL5kDataTypes(std::string text) {
    // The text is taken by value, so this cut does not reach the caller's string.
    CutAtLastEndDatatype(text);
    std::vector<TL5kDataType> types;
    int32_t pos = 1;
    for (;;) {
        const int32_t start = FindFrom(text, "DATATYPE", pos);
        if (start == 0) break;
        const int32_t end = FindFrom(text, "END_DATATYPE", start);
        if (end == 0) throw EMakroException("DATATYPE ohne END_DATATYPE, " + LineOf(text, start));
        TL5kDataType type;
        pos = start;
        // Reads the keyword itself, only to move pos behind it to the type's name.
        ReadIdentifier(text, pos);
        pos = SkipBlanks(text, pos);
        type.Name = ReadIdentifier(text, pos);
        type.Description = ReadDescription(text, pos);
        // Steps over the type's attribute list, so that the member loop starts at the first
        // member.
        pos = PosAfterParenOutsideQuotes(text, pos);
        for (;;) {
            pos = SkipBlanks(text, pos);
            if (pos >= end) break;
            const int32_t semi = FindFrom(text, ";", pos);
            // The semicolon has to lie inside this block. Without the test against end, an
            // unfinished last member would run on into the next type.
            if (semi == 0 || semi > end)
                throw EMakroException("DATATYPE " + type.Name + ": \";\" fehlt, " + LineOf(text, pos));
            const int32_t hidden = FindFrom(text, "Hidden", pos);
            // "Hidden" counts only in front of this member's semicolon; one found further on
            // belongs to a later member.
            if (hidden == 0 || hidden > semi) {
                TL5kMember m;
                m.Type = ReadIdentifier(text, pos);
                pos = SkipBlanks(text, pos);
                m.Name = ReadIdentifier(text, pos);
                m.Description = ReadDescription(text, pos);
                type.Members.push_back(std::move(m));
            }
            // For a listed member pos is already behind its description, so a semicolon within
            // that quoted text does not end the member.
            pos = FindFrom(text, ";", pos) + 1;
        }
        types.push_back(std::move(type));
        if (pos >= EndOf(text)) break;
        pos = std::max(SkipBlanks(text, pos), end);
        // Reads past END_DATATYPE. The next search for "DATATYPE" would otherwise hit the tail of
        // that very word and take it for the start of a type.
        ReadIdentifier(text, pos);
    }
    return types;
}

// Appends to lines without clearing them. The path is empty when the text has no CommPath.
std::string L5kDataTypesToAwl(std::string text, std::vector<std::string>& lines) {
    CutAtLastEndDatatype(text);
    const std::string commPath = GetL5kCommPath(text);
    // The whole list of types is built before the loop starts, so a broken type throws before any
    // line is appended.
    for (const TL5kDataType& t : ReadL5kDataTypes(text)) {
        lines.push_back("TYPE " + t.Name);
        lines.push_back("{ Alignment := 'DWORD' ; ByteOrder := 'LittleEndian' }");
        lines.push_back("  STRUCT // " + t.Description);
        for (const TL5kMember& m : t.Members) lines.push_back("    " + m.Name + " : " + S7TypeOf(m.Type) + ";//" + m.Description);
        lines.push_back("  END_STRUCT ;");
        lines.push_back("END_TYPE");
        lines.push_back("");
    }
    return commPath;
}

// Goes through every block, so a type that occurs twice is deleted twice, and listed names the
// text lacks are ignored.
void DeleteDataTypesInL5kText(std::string& text, const std::vector<std::string>& names) {
    int32_t pos = 1;
    for (;;) {
        const int32_t start = FindFrom(text, "DATATYPE", pos);
        if (start == 0) return;
        const int32_t end = FindFrom(text, "END_DATATYPE", start);
        if (end == 0) return;  // an open block is no block: nothing outside the blocks goes
        // "END_DATATYPE" has 12 letters, so this is the position behind it. Going on from there
        // also keeps the next search from matching the "DATATYPE" inside it.
        const int32_t blockEnd = end + 12;
        int32_t p = start;
        ReadIdentifier(text, p);
        p = SkipBlanks(text, p);
        const std::string name = ReadIdentifier(text, p);
        if (InNames(name, names)) {
            // Whole lines go, with the blank lines in front, so that writing the type again
            // behind the last one gives the same text.
            std::size_t from = static_cast<std::size_t>(start - 1);
            while (from > 0 && (text[from - 1] == ' ' || text[from - 1] == '\t')) --from;
            // Each round takes one more blank line, and the break that ends the last filled line
            // stays. With "X", two line breaks and two blanks before the keyword, from goes from 7
            // to 5 over the indent, then to 3 over the blank line; the next round meets "X" at
            // offset 0 and stops.
            for (std::size_t b = from; b >= 2 && text.compare(b - 2, 2, "\r\n") == 0;) {
                std::size_t ls = b - 2;
                while (ls > 0 && (text[ls - 1] == ' ' || text[ls - 1] == '\t')) --ls;
                // At the start of the text, or when the line in front holds more than blanks, its
                // line break must stay.
                if (ls == 0 || text[ls - 1] != '\n') break;
                from = b = ls;
            }
            // Offsets are 0-based here, while blockEnd is a position, hence the minus one. The
            // block's own line break goes along with it.
            std::size_t to = static_cast<std::size_t>(blockEnd - 1);
            if (text.compare(to, 2, "\r\n") == 0) to += 2;
            text.erase(from, to - from);
            // The text behind the block has moved up to from, so the search goes on there, back in
            // 1-based counting.
            pos = static_cast<int32_t>(from) + 1;
        } else {
            pos = blockEnd;
        }
    }
}

// ---- tag sections ----------------------------------------------------------------------------

int32_t FindL5kFirstTag(std::string_view text) {
    // Starting behind the last END_MODULE keeps any TAG within the modules out of the search.
    const int32_t start = LastPos("END_MODULE", text);
    if (start == 0) throw ERslExport("#110713_1627\r\nMindestens ein MODUL muss in der L5K-Datei vorhanden sein.");
    // FindWholeWord answers the position behind the word, so repeating the search from p moves on
    // to the next match. A TAG followed by anything but a tab, a CR or a blank is passed over.
    for (int32_t p = FindWholeWord(text, "TAG", start); p > 0; p = FindWholeWord(text, "TAG", p)) {
        const char c = CharAt(text, p);
        if (c == '\t' || c == '\r' || c == ' ') return p;
    }
    throw ERslExport("#110713_1628\r\nMindestens ein TAG muss in der L5K-Datei vorhanden sein.");
}

int32_t FindL5kProgramTagsEnd(std::string_view text) {
    // The order of the three searches matters: the controller's own END_TAG comes before PROGRAM,
    // so looking for END_TAG straight away would find the wrong section.
    const int32_t program = FindWholeWord(text, "PROGRAM", FindL5kFirstTag(text));
    const int32_t tag = FindWholeWord(text, "TAG", program);
    return FindWholeWord(text, "END_TAG", tag);
}

// Reads one declaration, either "name : type" or "name OF target", and leaves idx behind its
// semicolon. An empty name, as at the end of the text, throws instead of giving a tag, so a
// caller's loop ends even when END_TAG is absent.
std::unique_ptr<TRslTagOf> TRslTagOfReader::LiesTag() {
    idx = SkipBlanks(FSource, idx);
    const std::string name = ReadIdentifier(FSource, idx);
    if (name == "END_TAG") return nullptr;
    auto tag = std::make_unique<TRslTagOf>(name);
    idx = SkipBlanks(FSource, idx);
    const char c = CharAt(FSource, idx);
    if (!name.empty() && c == ':') {
        idx = SkipBlanks(FSource, idx + 1);
        // Brackets belong to the type, so "DINT[4]" is kept whole; the first other character, such
        // as a blank or "(", ends it.
        while (IsRslNameChar(CharAt(FSource, idx)) || CharAt(FSource, idx) == '[' || CharAt(FSource, idx) == ']')
            tag->FTypeName += CharAt(FSource, idx++);
        tag->FOriTypeName = tag->FTypeName;
    } else if (!name.empty() && c == 'O') {
        // Only the "O" was tested; the 2 steps over both letters of "OF". The target may hold
        // dots, colons and brackets, so "Local:1:I.Data.0" is read as one name.
        idx = SkipBlanks(FSource, idx + 2);
        for (char s = CharAt(FSource, idx); IsRslNameChar(s) || s == '.' || s == ':' || s == '[' || s == ']';
             s = CharAt(FSource, ++idx))
            tag->FSpeciName += s;
    } else {
        // The message shows up to 40 characters around the trouble: for idx 50 the excerpt starts
        // at offset 29, which gives 20 characters in front of it and 20 from it on. Both limits
        // keep substr within the text.
        const std::size_t from = static_cast<std::size_t>(std::max(idx - 21, 0));
        throw ERslTagOfReader("#110717_0600\r\n\":\" or \"OF\"  erwartet :" + std::string(FSource.substr(std::min(from, FSource.size()), 40)));
    }
    // The list holds the comments of the latest tag only, so a caller has to use CommentList
    // before it calls LiesTag again.
    FCommentList.clear();
    idx = ReadL5kTagAttributes(FSource, idx, tag->FDescription, FCommentList);
    idx = PosAfterSemicolonOutsideAnyQuotes(FSource, idx);
    return tag;
}

void ReadL5kTags(std::string text, std::vector<std::string>& lines, std::vector<std::unique_ptr<TRslTagOf>>& tags) {
    if (text.empty()) return;
    CutAfterEndTag(text);
    // The reader holds only a view of text, so text must be neither changed nor moved while the
    // reader is in use.
    TRslTagOfReader reader(text, FindL5kFirstTag(text));
    while (std::unique_ptr<TRslTagOf> tag = reader.LiesTag()) {
        lines.push_back(RslTagListLine(*tag));
        // The reference is taken before the pointer moves into tags. The tag itself stays in place
        // on the heap, so t remains valid even when MakeSubTags grows the vector. The tag's own
        // line and entry come first, its sub tags behind them.
        TRslTagOf& t = *tag;
        tags.push_back(std::move(tag));
        t.MakeSubTags(lines, tags, reader.CommentList());
    }
}

void DeleteTagsInL5kText(std::string& text, const std::vector<std::string>& names) {
    int32_t pos = SkipBlanks(text, FindL5kFirstTag(text));
    int32_t start = pos;
    std::string name = ReadIdentifier(text, pos);
    std::size_t deleted = 0;
    // The walk ends early once as many declarations are deleted as names are listed; with an empty
    // list nothing is touched. A listed name the text lacks just makes it run on to END_TAG.
    while (name != "END_TAG" && deleted < names.size()) {
        if (name.empty()) throw ERslTagOfReader("Tag-Name erwartet, " + LineOf(text, start));
        const int32_t declEnd = PosAfterSemicolonOutsideAnyQuotes(text, pos);
        if (InNames(name, names)) {
            ++deleted;
            // Removes the declaration from its name up to and including the semicolon. The blanks
            // and the line break around it stay.
            text.erase(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(declEnd - start));
            // The following text has moved up to start; keeping declEnd would skip declarations.
            pos = start;
        } else {
            pos = declEnd;
        }
        pos = SkipBlanks(text, pos);
        start = pos;
        name = ReadIdentifier(text, pos);
    }
}

void DeleteRoutinesInL5kText(std::string& text, const std::vector<std::string>& names) {
    for (const std::string& raw : names) {
        const std::string name = korvex::TrimBlanks(raw);
        // An empty name could equal an empty identifier read from the text and so delete a routine
        // nobody listed.
        if (name.empty()) continue;
        for (int32_t behind = FindWholeWord(text, "ROUTINE", 1); behind > 0; behind = FindWholeWord(text, "ROUTINE", behind)) {
            // "ROUTINE" has 7 letters: a match that ends in front of position 108 starts at 101.
            const int32_t start = behind - 7;
            if (CharAt(text, behind) != ' ') continue;
            const int32_t n = SkipBlanks(text, behind);
            int32_t p = n;
            if (ReadIdentifier(text, p) != name) continue;
            const int32_t end = FindWholeWord(text, "END_ROUTINE", p);
            if (end == 0) throw ERslImport("#110816_1155\r\nEND_ROUTINE erwartet");
            text.erase(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(end - start));
            // One listed name deletes one routine, the first that carries it. The next name
            // searches from the start again, because positions have shifted.
            break;
        }
    }
}

void InsertDataTypeTextInL5k(std::string& text, const std::vector<std::string>& lines) {
    int32_t at = LastPos("END_DATATYPE", text);
    if (at == 0) throw ERslExport("#110713_1628\r\nMindestens ein DataType muss in der L5K-Datei vorhanden sein.");
    // Behind the keyword's line, without blank lines at the ends of the new text.
    if (CharAt(text, at) == '\r' && CharAt(text, at + 1) == '\n') at += 2;
    // Narrows the lines to the range from first up to, but not including, last. When all of them
    // are blank the two meet and nothing is inserted.
    std::size_t first = 0, last = lines.size();
    while (first < last && korvex::TrimBlanks(lines[first]).empty()) ++first;
    while (last > first && korvex::TrimBlanks(lines[last - 1]).empty()) --last;
    InsertAt(text, at, std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(first),
                                                lines.begin() + static_cast<std::ptrdiff_t>(last)));
}

void InsertTagTextInL5k(std::string& text, const std::vector<std::string>& lines) {
    // The text goes directly behind the word TAG, in front of its line break, so the first of the
    // lines should be empty. ExportRslTag provides for that.
    InsertAt(text, FindL5kFirstTag(text), lines);
}

void InsertRoutineTextInL5k(std::string& text, const std::vector<std::string>& lines) {
    int32_t at = FindL5kProgramTagsEnd(text);
    if (at == 0) throw ERslExport("#110816_1156\r\nKein PROGRAM mit TAG ... END_TAG in der L5K-Datei.");
    // Behind the whole line break, never between its CR and LF.
    if (CharAt(text, at) == '\r') ++at;
    // CR and LF are tested one by one, so a lone LF is stepped over as well.
    if (CharAt(text, at) == '\n') ++at;
    InsertAt(text, at, lines);
}

// ---- routines and names ------------------------------------------------------------------------

bool IsValidRslName(std::string_view name) {
    if (name.empty() || !IsRslNameStart(name.front())) return false;
    return std::all_of(name.begin(), name.end(), IsRslNameChar);
}

// Replaces bytes and never adds any: "1 Pump-A" becomes "__Pump_A". A character of two bytes in
// UTF-8, such as an umlaut, becomes two underscores.
void MakeValidRslName(std::string& name) {
    if (name.empty()) {
        name = "EmptyNameNotAllowed";
        return;
    }
    if (!IsRslNameStart(name.front())) name.front() = '_';
    for (char& c : name)
        if (!IsRslNameChar(c)) c = '_';
}

// Blanks are trimmed before the name is checked, or they would turn into underscores. FName and
// the first line carry the same corrected name, which matters because ExportRslRoutines finds the
// old routine by FName.
TRoutineStringList::TRoutineStringList(const std::string& name) : FName(korvex::TrimBlanks(name)) {
    if (!IsValidRslName(FName)) MakeValidRslName(FName);
    Lines.push_back("ROUTINE " + FName);
}

// At most one item is removed, which is enough as long as Items is filled only through this method
// and so holds each name once.
void TRoutineList::AddWithOverwrite(TRoutineStringList routine) {
    const auto same = std::find_if(Items.begin(), Items.end(), [&](const TRoutineStringList& r) { return r.FName == routine.FName; });
    if (same != Items.end()) Items.erase(same);
    Items.push_back(std::move(routine));
}

void TTagDataTypeObj::ExportRslTag(std::vector<std::string>& lines) const {
    if (!FUdt || !FUdt->DekloB() || FUdt->DekloB()->Empty()) return;
    // This empty line ends the line of the TAG keyword, behind which InsertTagTextInL5k puts the
    // text. Without it the declaration would stand on the keyword's line.
    lines.emplace_back();
    lines.push_back(FTagName + " : " + FDataTypeName + " (Description := \"" + UnquoteIfPlain(FDescription) + "\");");
    lines.emplace_back();
}

void TTagDataTypeObjList::AddNameType(const std::string& name, const std::string& type, const std::string& description) {
    // The UDT pointer stays null until FindUdts runs, and ExportRslTag writes nothing for a null
    // one.
    Items.push_back({name, type, description, nullptr});
}

void TTagDataTypeObjList::FindUdts() {
    // Looks up every tag anew on each call. A type that is not found may leave null, which the
    // export functions test for.
    for (TTagDataTypeObj& t : Items) t.FUdt = UdtList().GetUserDefinedType(t.FDataTypeName);
}

TInOut DirCharToRichtung(std::string_view text) {
    const char c = text.empty() ? '-' : korvex::UpperAscii(text.front());
    if (c == 'A' || c == 'O' || c == 'Q') return ioOutPut;
    if (c == 'E' || c == 'I') return ioInPut;
    return ioNone;
}

const char* RichtungToStr(TInOut dir) { return dir == ioInPut ? "I" : dir == ioOutPut ? "Q" : "-"; }

// ---- file operations -------------------------------------------------------------------------

std::string ImportL5KFile(const fs::path& l5k) {
    const TL5kFile f = TL5kFile::Load(l5k);
    std::vector<std::string> lines;
    const std::string commPath = L5kDataTypesToAwl(f.Text, lines);
    const fs::path awl = L5kToAwlFileName(l5k.string());
    TL5kFile out;
    out.Text = JoinCrLf(lines);
    // The source is saved before the import, so it stays on disk when the import throws. The
    // import takes the lines from memory and does not read the file back.
    out.Save(awl);
    ImportAwlStrings(lines, awl.filename().string());
    return commPath;
}

void ListDataTypesInL5K(const fs::path& l5k, std::vector<std::string>& names) {
    for (const TL5kDataType& t : ReadL5kDataTypes(TL5kFile::Load(l5k).Text)) names.push_back(t.Name);
}

void DeleteDataTypesInL5K(const fs::path& l5k, const std::vector<std::string>& names) {
    ChangeL5k(l5k, [&](std::string& text) { DeleteDataTypesInL5kText(text, names); });
}

void ListTagsInL5K(const fs::path& l5k, std::vector<std::string>& lines, std::vector<std::unique_ptr<TRslTagOf>>& tags) {
    std::string text;
    try {
        // Only the loading is guarded. Errors from ReadL5kTags below pass to the caller, with the
        // tags read so far in the lists.
        text = TL5kFile::Load(l5k).Text;
    } catch (const platform::FileError&) {
        return;  // an unreadable file lists nothing
    }
    ReadL5kTags(std::move(text), lines, tags);
}

void ReadRslTagAliasList(const fs::path& l5k) {
    if (TagAliasList()) return;
    TTagAliasListNew& list = EnsureTagAliasList();
    std::vector<std::string> lines;
    std::vector<std::unique_ptr<TRslTagOf>> tags;
    try {
        ListTagsInL5K(l5k, lines, tags);
    } catch (...) {
        // After an error the tags read so far still go into the list and get the same two closing
        // steps as after a full read; only then does the error go on.
        for (auto& t : tags) list.Add(std::move(t));
        list.SetzeAliase();
        list.Renumber();
        throw;
    }
    for (auto& t : tags) list.Add(std::move(t));
    list.SetzeAliase();
    list.Renumber();
}

void DeleteTagsInL5K(const fs::path& l5k, const std::vector<std::string>& names) {
    ChangeL5k(l5k, [&](std::string& text) { DeleteTagsInL5kText(text, names); });
}

namespace {

// The types in nesting order (a type behind every listed type its lines name), their names
// and their export lines.
std::vector<std::string> UdtExportLines(std::vector<TUdt*> udts, std::vector<std::string>& names) {
    for (TUdt* u : udts) names.push_back(u->UdtName());
    // The stable sort keeps the given order among types of equal depth, so the same input gives
    // the same file text.
    std::stable_sort(udts.begin(), udts.end(), [](TUdt* a, TUdt* b) { return a->Tiefe() < b->Tiefe(); });
    // A type follows every listed type its lines name, also where the depth cannot tell.
    auto uses = [](TUdt* user, TUdt* used) {
        const TS7DeklaB* d = user->DekloB();
        for (std::size_t i = 0; d && i < d->Count(); ++i)
            if (UnquoteIfPlain(d->GetLine(i)->ParaTypStr()) == UnquoteIfPlain(used->UdtName()))
                return true;
        return false;
    };
    // Position i is settled once its type uses none behind it; otherwise the used type moves in
    // front and is tested itself. If A uses B and B uses C, then A B C becomes B A C, then C B A.
    // Types that use each other would swap forever, so the guard stops after n * n + 1 steps;
    // without such a circle n * (n + 1) / 2 are enough. No type is lost either way.
    for (std::size_t i = 0, guard = 0; i < udts.size() && guard < udts.size() * udts.size() + 1; ++guard) {
        const auto later = std::find_if(udts.begin() + static_cast<std::ptrdiff_t>(i) + 1, udts.end(),
                                        [&](TUdt* u) { return uses(udts[i], u); });
        if (later == udts.end()) {
            ++i;
            continue;
        }
        TUdt* moved = *later;
        udts.erase(later);
        udts.insert(udts.begin() + static_cast<std::ptrdiff_t>(i), moved);
    }
    std::vector<std::string> lines;
    for (TUdt* u : udts) u->ExportRsl(lines);
    return lines;
}

void SaveTempText(const fs::path& file, const std::vector<std::string>& lines) {
    TL5kFile temp;
    temp.Text = JoinCrLf(lines);
    temp.Save(file);
}

}  // namespace

void ExportUdtsToL5K(const fs::path& l5k, std::vector<TUdt*> udts, const fs::path& tempFolder) {
    if (udts.empty()) return;
    std::vector<std::string> names;
    const std::vector<std::string> lines = UdtExportLines(std::move(udts), names);
    // Written before the project file is touched, so the text is there to look at even when the
    // change fails.
    SaveTempText(tempFolder / "TempRslDataTypeExport.txt", lines);
    ChangeL5k(l5k, [&](std::string& text) {
        DeleteDataTypesInL5kText(text, names);
        InsertDataTypeTextInL5k(text, lines);
    });
}

void ExportRslDataTypesAndTags(const fs::path& l5k, TTagDataTypeObjList& tags, const fs::path& tempFolder) {
    tags.FindUdts();
    std::vector<TUdt*> udts;
    std::vector<std::string> tagNames, tagLines, typeNames;
    for (const TTagDataTypeObj& t : tags.Items) {
        // Several tags may share one type, which must be written only once.
        if (t.FUdt && std::find(udts.begin(), udts.end(), t.FUdt) == udts.end()) udts.push_back(t.FUdt);
        tagNames.push_back(t.FTagName);
        t.ExportRslTag(tagLines);
    }
    const std::vector<std::string> typeLines = UdtExportLines(std::move(udts), typeNames);
    if (!typeLines.empty()) SaveTempText(tempFolder / "TempRslDataTypeExport.txt", typeLines);
    if (!tagLines.empty()) SaveTempText(tempFolder / "TempRslTagExport.txt", tagLines);
    // Types and tags are one change of the text: a file that takes no tags keeps its types too.
    ChangeL5k(l5k, [&](std::string& text) {
        // With no type lines the insert has to be left out, not just called with nothing: it
        // throws for a text without any END_DATATYPE. The tag part below is guarded in the same
        // way.
        if (!typeLines.empty()) {
            DeleteDataTypesInL5kText(text, typeNames);
            InsertDataTypeTextInL5k(text, typeLines);
        }
        if (!tagLines.empty()) {
            DeleteTagsInL5kText(text, tagNames);
            InsertTagTextInL5k(text, tagLines);
        }
    });
}

void ExportRslRoutines(const fs::path& l5k, const std::vector<TRoutineStringList>& routines) {
    std::vector<std::string> names, lines;
    for (const TRoutineStringList& r : routines) {
        names.push_back(r.FName);
        std::string whole;
        // Line breaks go only between the lines of a routine, because InsertAt adds one behind
        // each entry. "ROUTINE A" and "END_ROUTINE" become one entry with a single break inside.
        for (std::size_t i = 0; i < r.Lines.size(); ++i) whole += (i ? "\r\n" : "") + r.Lines[i];
        lines.push_back(whole);
    }
    ChangeL5k(l5k, [&](std::string& text) {
        // Deleting comes first: the search takes the first routine of a name, which after an
        // insert could be the new one.
        DeleteRoutinesInL5kText(text, names);
        if (!lines.empty()) InsertRoutineTextInL5k(text, lines);
    });
}

}  // namespace korvex::symbols
