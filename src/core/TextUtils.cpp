#include "core/TextUtils.h"

#include "core/AsciiText.h"
#include "core/TextUtilsErrors.h"

using korvex::IsBlank;
using korvex::IsIdentChar;

namespace {

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Number of bytes of the UTF-8 character that starts at s[i] (1 for a stray byte).
std::size_t CharLength(std::string_view s, std::size_t i) {
    std::size_t n = 1;
    while (i + n < s.size() && IsUtf8Continuation(s[i + n])) ++n;
    return n;
}

std::size_t CharCount(std::string_view s) {
    std::size_t n = 0;
    for (char c : s)
        if (!IsUtf8Continuation(c)) ++n;
    return n;
}

// The quoted part of a text that starts with a double quote: [1, close); npos when the
// text does not start with one or the closing quote is missing.
std::size_t ClosingQuote(std::string_view text) {
    if (text.empty() || text.front() != '"') return std::string_view::npos;
    return text.find('"', 1);
}

std::string WithoutQuotePair(std::string_view text, std::size_t close) {
    std::string s(text.substr(1, close - 1));
    s += text.substr(close + 1);
    return s;
}

std::string Identifier(std::string_view text, bool digitPrefix, std::size_t maxLen) {
    const std::string spelled = ReplaceUmlauts(text);
    std::string s;
    for (std::size_t i = 0; i < spelled.size(); i += CharLength(spelled, i)) {
        const char c = spelled[i];
        s += IsIdentChar(c) ? c : '_';
    }
    if (digitPrefix && !s.empty() && korvex::IsDigit(s.front())) s.insert(s.begin(), '_');
    if (s.size() > maxLen) s.resize(maxLen);
    return s;
}

bool ScanPrefix(std::string_view text, std::size_t& pos, std::string_view prefix) {
    std::size_t p = pos;
    for (char want : prefix) {
        while (p < text.size() && text[p] == ' ') ++p;
        if (p >= text.size()) return false;
        if (korvex::UpperAscii(text[p]) != want) return false;
        ++p;
    }
    pos = p;
    return true;
}

[[noreturn]] void FailHeadPunktTail(const char* key, std::string_view name) {
    throw EHeadPunktTail(std::string("HeadPunktTail\r\n") + key + " " + std::string(name));
}

}  // namespace

// --- words and blanks -------------------------------------------------------------------

std::string FirstWord(std::string_view text) {
    std::size_t b = 0;
    while (b < text.size() && IsBlank(text[b])) ++b;
    std::size_t e = b;
    while (e < text.size() && !IsBlank(text[e])) ++e;
    return std::string(text.substr(b, e - b));
}

std::string PadRight(std::string_view text, std::size_t width) {
    std::string s(text);
    const std::size_t n = CharCount(text);
    if (n < width) s.append(width - n, ' ');
    return s;
}

std::vector<std::string> SplitTextLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t nl = text.find('\n', from);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = text.substr(from, nl - from);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        from = nl + 1;
    }
    return lines;
}

std::string RemoveBlanks(std::string_view text) {
    std::string s;
    for (char c : text)
        if (!IsBlank(c)) s += c;
    return s;
}

std::string korvex::CollapseBlanks(std::string_view text) {
    std::string s;
    s.reserve(text.size());
    for (char c : text)
        if (c != ' ' || s.empty() || s.back() != ' ') s += c;
    return s;
}

void RemoveBlanksOutsideQuotes(std::string_view text, std::string& result) {
    result.clear();
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!quoted && c == '#') {
            result += text.substr(i);
            return;
        }
        if (c == '"') quoted = !quoted;
        if (quoted || !IsBlank(c)) result += c;
    }
}

bool SkipSpacesAt(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    return pos < text.size();
}

void StripHash(std::string_view text, std::string& result) {
    result = std::string(!text.empty() && text.front() == '#' ? text.substr(1) : text);
}

std::string StripLeadingZeros(std::string_view text) {
    std::size_t i = 0;
    while (i + 1 < text.size() && text[i] == '0') ++i;
    return std::string(text.substr(i));
}

// --- quotes -----------------------------------------------------------------------------

std::string Unquote(std::string_view text) {
    const std::size_t close = ClosingQuote(text);
    return close == std::string_view::npos ? std::string(text) : WithoutQuotePair(text, close);
}

std::string UnquoteIfPlain(std::string_view text) {
    const std::size_t close = ClosingQuote(text);
    if (close == std::string_view::npos) return std::string(text);
    if (text.substr(1, close - 1).find_first_of(" )./;") != std::string_view::npos) return std::string(text);
    return WithoutQuotePair(text, close);
}

std::string UnquoteIdentifier(std::string_view text) {
    if (text.find('"') == std::string_view::npos) return std::string(text);
    std::string s;
    int removed = 0;
    for (char c : text) {
        if (c == '"') {
            if (removed < 2) {
                ++removed;
                continue;
            }
        } else if (!IsIdentChar(c)) {
            return std::string(text);
        }
        s += c;
    }
    return s;
}

std::string UnquoteSingle(std::string_view text) {
    if (text.empty() || text.front() != '\'') return std::string(text);
    const std::size_t close = text.find('\'', 1);
    if (close == std::string_view::npos) return std::string(text);
    return std::string(text.substr(1, close - 1));
}

std::string StripSingleQuotes(std::string_view text) {
    while (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') text = text.substr(1, text.size() - 2);
    return std::string(text);
}

// --- identifiers ------------------------------------------------------------------------

int NonIdentCharCount(std::string_view text) {
    int n = 0;
    for (std::size_t i = 0; i < text.size(); i += CharLength(text, i))
        if (!IsIdentChar(text[i])) ++n;
    return n;
}

std::string ReplaceUmlauts(std::string_view text) {
    std::string s;
    s.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\xC3' && i + 1 < text.size()) {
            const char* pair = nullptr;
            switch (text[i + 1]) {
                case '\x84': case '\xA4': pair = "Ae"; break;  // Ä ä
                case '\x96': case '\xB6': pair = "Oe"; break;  // Ö ö
                case '\x9C': case '\xBC': pair = "Ue"; break;  // Ü ü
                case '\x9F': pair = "ss"; break;               // ß
                default: break;
            }
            if (pair) {
                s += pair;
                ++i;
                continue;
            }
        }
        s += text[i];
    }
    return s;
}

std::string MakeIdentifierNoQuotes(std::string_view text) {
    std::string unquoted;
    for (char c : text)
        if (c != '"') unquoted += c;
    return Identifier(unquoted, true, 24);
}

std::string MakeIdentifierNoDigit(std::string_view text) { return Identifier(text, true, std::string::npos); }

std::string MakeIdentifierShort(std::string_view text) { return Identifier(text, false, 24); }

// --- name corrections -------------------------------------------------------------------

void ClearCorrName(RCorrName& corr) {
    corr.FWrong.clear();
    corr.FCorr.clear();
}

bool ApplyCorrNameText(std::string& text, std::string_view wrong, std::string_view corrected) {
    if (wrong.empty()) return false;
    const std::size_t p = text.find(wrong);
    if (p == std::string::npos) return false;
    text.replace(p, wrong.size(), corrected);
    return true;
}

bool ApplyCorrName(const RCorrName& corr, std::string& symbol) {
    return ApplyCorrNameText(symbol, corr.FWrong, corr.FCorr);
}

// --- dotted names -----------------------------------------------------------------------

void HeadPunktTail(std::string_view name, std::string& head, std::string& tail, bool trimTail) {
    bool quoted = false;
    std::size_t dot = std::string_view::npos;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '"') quoted = !quoted;
        else if (name[i] == '.' && !quoted && dot == std::string_view::npos) dot = i;
    }
    if (quoted) FailHeadPunktTail("#090428_1210", name);
    if (dot == std::string_view::npos) {
        head = std::string(name);
        tail.clear();
        return;
    }
    if (dot == 0 || dot + 1 == name.size()) FailHeadPunktTail("#090428_1211", name);
    head = std::string(name.substr(0, dot));
    const std::string_view t = name.substr(dot + 1);
    tail = trimTail ? korvex::TrimBlanks(t) : std::string(t);
}

// --- literal prefixes -------------------------------------------------------------------

bool ScanS5TimePrefix(std::string_view text, std::size_t& pos) { return ScanPrefix(text, pos, "S5T#"); }
bool ScanTimePrefix(std::string_view text, std::size_t& pos) { return ScanPrefix(text, pos, "T#"); }
bool ScanDatePrefix(std::string_view text, std::size_t& pos) { return ScanPrefix(text, pos, "D#"); }
bool ScanDatePrefix2(std::string_view text, std::size_t& pos) { return ScanPrefix(text, pos, "D#"); }
bool ScanDateTimePrefix(std::string_view text, std::size_t& pos) { return ScanPrefix(text, pos, "DT#"); }
bool ScanHexBytePrefix(std::string_view text, std::size_t& pos) { return ScanPrefix(text, pos, "B#16#"); }
bool ScanLongPrefix(std::string_view text, std::size_t& pos) { return ScanPrefix(text, pos, "L#"); }
bool ScanLrPrefix(std::string_view text, std::size_t& pos) { return ScanPrefix(text, pos, "LR#"); }

// --- file names -------------------------------------------------------------------------

std::string ExtractBareName(std::string_view path) {
    auto stripQuotes = [](std::string_view s) {
        if (!s.empty() && s.front() == '"') s.remove_prefix(1);
        if (!s.empty() && s.back() == '"') s.remove_suffix(1);
        return s;
    };
    std::string_view s = stripQuotes(path);
    const std::size_t sep = s.find_last_of("/\\");
    if (sep != std::string_view::npos) s = s.substr(sep + 1);
    s = stripQuotes(s);
    const std::size_t dot = s.rfind('.');
    if (dot != std::string_view::npos) s = s.substr(0, dot);
    return std::string(s);
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    std::string s(folder);
    if (s.back() != '/' && s.back() != '\\') s += '/';
    s += name;
    return s;
}
