#include "core/platform/IniFile.h"

#include "core/platform/AtomicFile.h"
#include "core/platform/PlatformError.h"
#include "core/platform/TextCodec.h"

// Bytes pass through unchanged: the Windows-1252 conversion happens here, at the file.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION  // the template bodies; this is the only unit that includes it
#include <SimpleIni.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <string>

namespace korvex::platform {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

using Ini = CSimpleIniA;  // case-insensitive names
using Names = Ini::TNamesDepend;

std::string_view Trim(std::string_view s) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool IsCommentLine(std::string_view line) {
    line = Trim(line);
    return !line.empty() && (line.front() == ';' || line.front() == '#');
}

// SimpleIni keeps comments only in front of a section or key. The comment lines before the
// first entry and after the last one are split off here and written back as they were.
bool IsEntryLine(std::string_view line) {
    line = Trim(line);
    return !line.empty() && !IsCommentLine(line);
}

std::string WithoutCr(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

std::string SplitOffHeader(std::string& text) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        end = end == std::string::npos ? text.size() : end + 1;
        if (IsEntryLine(std::string_view(text).substr(pos, end - pos))) break;
        pos = end;
    }
    std::string header = WithoutCr(std::string_view(text).substr(0, pos));
    if (header.find_first_of(";#") == std::string::npos) header.clear();
    text.erase(0, pos);
    return header;
}

std::string SplitOffTrailer(std::string& text) {
    size_t cut = std::string::npos;  // the first comment line after the last entry
    size_t pos = text.size();
    while (pos > 0) {
        size_t begin = text.rfind('\n', pos - 1);
        begin = begin == std::string::npos ? 0 : begin + 1;
        const std::string_view line(text.data() + begin, pos - begin);
        if (IsEntryLine(line)) break;
        if (IsCommentLine(line)) cut = begin;
        pos = begin == 0 ? 0 : begin - 1;
    }
    if (cut == std::string::npos) return {};
    std::string trailer = WithoutCr(Trim(std::string_view(text).substr(cut)));
    text.resize(cut);
    return trailer + "\n";
}

// A line that is neither blank, a comment, a section header nor "key=value" with a key (a
// header without "]", "=value", a word alone) would be dropped or misread by the parser and
// lost on the next save. It is handed to the parser as a comment with this mark in front
// and written back as it stood; a comment that happens to begin with the mark is marked
// too, so that every line comes back exactly.
constexpr std::string_view kKeptLineMark = ";\x01";

bool IsSectionLine(std::string_view line) {
    if (line.empty() || line.front() != '[') return false;
    const size_t close = line.find(']');
    return close != std::string_view::npos && !Trim(line.substr(1, close - 1)).empty();
}

bool IsKeyLine(std::string_view line) {
    // The parser takes any line that begins with "[" as a section header, and skips a byte
    // order mark at the start of its text (a key whose name begins with one would vanish).
    if (line.starts_with('[') || line.starts_with(kUtf8Bom)) return false;
    const size_t eq = line.find('=');
    return eq != std::string_view::npos && !Trim(line.substr(0, eq)).empty();
}

// Calls f with every line of text, its '\n' included.
template <class F>
void ForEachLine(std::string_view text, const F& f) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        end = end == std::string_view::npos ? text.size() : end + 1;
        f(text.substr(pos, end - pos));
        pos = end;
    }
}

std::string SectionKey(std::string_view sectionLine) {
    std::string name(Trim(sectionLine.substr(1, sectionLine.find(']') - 1)));
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
}

std::string MarkLinesToKeep(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // A section that appears a second time holds no values (Windows reads the first one only):
    // its header and lines are kept as they stand instead of being merged into the first.
    std::set<std::string> seen;
    bool inRepeated = false;
    ForEachLine(text, [&](std::string_view line) {
        const std::string_view t = Trim(line);
        if (IsSectionLine(t)) inRepeated = !seen.insert(SectionKey(t)).second;
        // A comment is one whatever it holds ("=" or "[" included).
        const bool kept =
            t.empty() || (IsCommentLine(t) ? !t.starts_with(kKeptLineMark)
                                            : !inRepeated && (IsSectionLine(t) || IsKeyLine(t)));
        if (!kept) out += kKeptLineMark;
        out += line;
    });
    return out;
}

// The inverse of MarkLinesToKeep on the written text ('\n' line ends).
void UnmarkKeptLines(std::string& text) {
    std::string out;
    out.reserve(text.size());
    ForEachLine(text, [&](std::string_view line) {
        if (line.starts_with(kKeptLineMark)) line.remove_prefix(kKeptLineMark.size());
        out += line;
    });
    text.swap(out);
}

void SortByLoadOrder(Names& names) { names.sort(Ini::Entry::LoadOrder()); }

void CheckName(std::string_view what, std::string_view name, std::string_view forbidden) {
    const bool bad = Trim(name).empty() || name.find_first_of(forbidden) != std::string_view::npos ||
                     name.find('\0') != std::string_view::npos;
    if (bad) throw PlatformError("Invalid ini " + std::string(what) + " name '" + std::string(name) + "'");
}

}  // namespace

struct IniFile::Impl {
    Ini ini{false, true, false};  // 8-bit, duplicate keys kept, no multi-line values
    bool utf8 = false;
    std::string lineBreak = "\r\n";
    std::string header;   // comment lines before the first entry, as they were
    std::string trailer;  // comment lines after the last entry

    Impl() {
        ini.SetSpaces(false);
        ini.SetQuotes(false);
        ini.SetAllowKeyOnly(false);
    }

    // The first value of a key (Windows reads the first of duplicates), raw.
    const char* Find(std::string_view section, std::string_view key) const {
        const std::string s(section), k(key);
        Names values;
        if (!ini.GetAllValues(s.c_str(), k.c_str(), values) || values.empty()) return nullptr;
        SortByLoadOrder(values);
        return values.front().pItem;
    }
};

IniFile::IniFile() : FImpl(std::make_unique<Impl>()) {}
IniFile::~IniFile() = default;
IniFile::IniFile(IniFile&&) noexcept = default;
IniFile& IniFile::operator=(IniFile&&) noexcept = default;

void IniFile::LoadFromFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec) && !ec) {
        LoadFromString({});
        return;
    }
    LoadFromString(ReadWholeFile(file, IniFileLimit));
}

void IniFile::LoadFromString(std::string_view bytes) {
    auto impl = std::make_unique<Impl>();
    impl->lineBreak = FImpl->lineBreak;
    std::string text;
    if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        impl->utf8 = true;
        text = bytes.substr(kUtf8Bom.size());
    } else {
        text = Win1252ToUtf8(bytes);
    }
    // A stray NUL would end the parse and lose the rest of the file on the next save.
    std::replace(text.begin(), text.end(), '\0', ' ');
    // The parser ends a line at a CR of its own as well: such a CR becomes a line break here,
    // so that the line after it is seen (and kept) by the same rules.
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) text[i] = '\n';
    if (const size_t nl = text.find('\n'); nl != std::string::npos)
        impl->lineBreak = (nl > 0 && text[nl - 1] == '\r') ? "\r\n" : "\n";
    text = MarkLinesToKeep(text);
    impl->header = SplitOffHeader(text);
    impl->trailer = SplitOffTrailer(text);
    if (impl->ini.LoadData(text.data(), text.size()) < 0) throw PlatformError("Cannot parse ini data (out of memory)");
    FImpl = std::move(impl);
    FModified = false;
}

std::string IniFile::SaveToString() const {
    // Written here rather than by SimpleIni: one blank line between sections, no blank line
    // added in front of a key's comment, every duplicate key with its own spelling.
    const Ini& ini = FImpl->ini;
    std::string out = FImpl->header;
    Names sections;
    ini.GetAllSections(sections);
    SortByLoadOrder(sections);
    // Keys before the first section (Windows ignores them) stay in front.
    sections.sort([](const Ini::Entry& a, const Ini::Entry& b) { return *a.pItem == 0 && *b.pItem != 0; });
    bool first = true;
    for (const auto& section : sections) {
        const Ini::TKeyVal* keys = ini.GetSection(section.pItem);
        if (!*section.pItem && (!keys || keys->empty())) continue;
        if (!first) out += '\n';
        first = false;
        if (section.pComment) (out += section.pComment) += '\n';
        if (*section.pItem) ((out += '[') += section.pItem) += "]\n";
        if (!keys) continue;
        std::vector<const Ini::TKeyVal::value_type*> entries;
        for (const auto& entry : *keys) entries.push_back(&entry);
        std::sort(entries.begin(), entries.end(),
                  [](const auto* a, const auto* b) { return a->first.nOrder < b->first.nOrder; });
        for (const auto* entry : entries) {
            if (entry->first.pComment) (out += entry->first.pComment) += '\n';
            (((out += entry->first.pItem) += '=') += entry->second) += '\n';
        }
    }
    if (!FImpl->trailer.empty()) {
        if (!first) out += '\n';
        out += FImpl->trailer;
    }
    UnmarkKeptLines(out);
    if (FImpl->lineBreak != "\n") {
        std::string converted;
        converted.reserve(out.size() + out.size() / 16);
        for (char c : out) {
            if (c == '\n')
                converted += FImpl->lineBreak;
            else
                converted += c;
        }
        out.swap(converted);
    }
    if (FImpl->utf8) return std::string(kUtf8Bom) + out;
    std::string bytes = Utf8ToWin1252(out);
    // Text that begins with the three characters of a UTF-8 byte order mark would be read
    // back as UTF-8: a blank line in front keeps the file Windows-1252.
    if (bytes.starts_with(kUtf8Bom)) bytes.insert(0, FImpl->lineBreak);
    return bytes;
}

bool IniFile::SaveToFile(const std::filesystem::path& file, unsigned newFileMode) const {
    return SaveFileIfChanged(file, SaveToString(), static_cast<mode_t>(newFileMode));
}

void IniFile::SetLineBreak(std::string_view lineBreak) {
    if (lineBreak != "\r\n" && lineBreak != "\n") throw PlatformError("Unsupported ini line break");
    FImpl->lineBreak = lineBreak;
}

bool IniFile::SectionExists(std::string_view section) const {
    return FImpl->ini.GetSection(std::string(section).c_str()) != nullptr;
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
    return FImpl->Find(section, key) != nullptr;
}

std::vector<std::string> IniFile::ReadSections() const {
    Names names;
    FImpl->ini.GetAllSections(names);
    SortByLoadOrder(names);
    std::vector<std::string> result;
    for (const auto& n : names)
        if (*n.pItem) result.emplace_back(n.pItem);
    return result;
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
    Names names;
    FImpl->ini.GetAllKeys(std::string(section).c_str(), names);
    SortByLoadOrder(names);
    std::vector<std::string> result;
    for (const auto& n : names) result.emplace_back(n.pItem);
    return result;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
    const char* raw = FImpl->Find(section, key);
    if (!raw) return std::string(def);
    std::string_view value(raw);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, int32_t def) const {
    int32_t value = 0;
    return ParseIniInteger(ReadString(section, key, {}), value) ? value : def;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    int32_t value = 0;
    return ParseIniInteger(ReadString(section, key, {}), value) ? value != 0 : def;
}

double IniFile::ReadFloat(std::string_view section, std::string_view key, double def) const {
    double value = 0;
    return ParseIniFloat(ReadString(section, key, {}), value) ? value : def;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    CheckName("section", section, "]\r\n");
    CheckName("key", key, "=\r\n");
    if (const char first = Trim(key).front(); first == ';' || first == '#' || first == '[')
        throw PlatformError("Invalid ini key name '" + std::string(key) + "'");
    // A line break would end the value and turn its rest into lines of their own.
    std::string clean(value);
    std::replace_if(clean.begin(), clean.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; }, ' ');

    const std::string s(section);
    std::string k(key);
    Names values;
    if (FImpl->ini.GetAllValues(s.c_str(), k.c_str(), values) && values.size() == 1 && clean == values.front().pItem)
        return;
    // Replacing drops the old entry; its spelling of the key stays.
    if (const Ini::TKeyVal* keys = FImpl->ini.GetSection(s.c_str()))
        if (const auto it = keys->find(k.c_str()); it != keys->end()) k = it->first.pItem;
    if (FImpl->ini.SetValue(s.c_str(), k.c_str(), clean.c_str(), nullptr, true) < 0)
        throw PlatformError("Cannot store ini value (out of memory)");
    FModified = true;
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void IniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
    WriteString(section, key, FormatIniFloat(value));
}

void IniFile::EraseSection(std::string_view section) {
    if (FImpl->ini.Delete(std::string(section).c_str(), nullptr)) FModified = true;
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
    if (FImpl->ini.Delete(std::string(section).c_str(), std::string(key).c_str(), false)) FModified = true;
}

bool ParseIniInteger(std::string_view text, int32_t& value) noexcept {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (!text.empty() && text.front() == '$') {
        base = 16;
        text.remove_prefix(1);
    } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty() || text.front() == '-' || text.front() == '+') return false;
    uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    if (base == 16) {
        // Hexadecimal covers the 32 bits (as "$FFFFFFFF" is -1).
        if (magnitude > 0xFFFFFFFFull) return false;
        const auto bits = static_cast<uint32_t>(negative ? (0u - static_cast<uint32_t>(magnitude)) : magnitude);
        value = static_cast<int32_t>(bits);
        return true;
    }
    const uint64_t limit = negative ? 2147483648ull : 2147483647ull;
    if (magnitude > limit) return false;
    value = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude)) : static_cast<int32_t>(magnitude);
    return true;
}

bool ParseIniFloat(std::string_view text, double& value) noexcept {
    std::string s(Trim(text));
    if (s.empty()) return false;
    std::replace(s.begin(), s.end(), ',', '.');
    const char* begin = s.data();
    if (*begin == '+') ++begin;
    double parsed = 0;
    const auto [end, ec] = std::from_chars(begin, s.data() + s.size(), parsed);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

std::string FormatIniFloat(double value) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

}  // namespace korvex::platform
