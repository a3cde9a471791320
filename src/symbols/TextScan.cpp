/*
 * Small scanning functions that share one cursor convention: a reader takes a position, skips what
 * it may skip and hands back the position behind what it read, so calls can be chained. At, End
 * and Find at the top do the conversion between 1-based positions and the 0-based string, and the
 * others build on them. Searches report 0 for "not found", while readers that need a certain
 * character raise EMakroException. Only the two Cut functions change the text.
 */
#include "symbols/TextScan.h"

#include "core/AsciiText.h"
#include "core/MakroExceptionBase.h"

namespace korvex::symbols {
namespace {

const char* const MissingQuote = "#110713_1629\r\nFehlende doppelte Anführungszeichen";

// Yields '\0' outside the text. That is neither a blank nor an identifier character, so the
// skipping and reading loops stop at the end without a bounds check of their own.
char At(std::string_view t, int32_t pos) noexcept {
    return pos >= 1 && static_cast<std::size_t>(pos) <= t.size() ? t[static_cast<std::size_t>(pos - 1)] : '\0';
}
// One past the last character: 4 for "abc". It is also the position returned when something
// unclosed runs to the end of the text.
int32_t End(std::string_view t) noexcept { return static_cast<int32_t>(t.size()) + 1; }
bool IsIdent(char c) noexcept { return korvex::IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
// Digits count as boundaries here although IsIdent accepts them, so the two tests are not
// opposites.
bool IsBoundary(char c) noexcept { return !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'); }
bool IsBlank(char c) noexcept { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// 1-based position of `sub` at or after `from`; 0 when none.
int32_t Find(std::string_view t, std::string_view sub, int32_t from) {
    if (from < 1) from = 1;
    if (from > End(t)) return 0;
    std::size_t at = t.find(sub, static_cast<std::size_t>(from - 1));
    return at == std::string_view::npos ? 0 : static_cast<int32_t>(at) + 1;
}

// A hit counts as outside when the number of double quotes from start up to it is even. For "a;b";
// with its quotes, the semicolon at 3 has one quote before it and is passed over, the one at 6 has
// two, and the result is 7. Start must itself lie outside quotes, since earlier ones are not
// counted.
int32_t PosAfterOutsideDoubleQuotes(std::string_view text, int32_t start, char what, const char* error) {
    int32_t quotes = 0;
    int32_t counted = std::max(start, 1);
    for (int32_t p = Find(text, std::string_view(&what, 1), start); p > 0; p = Find(text, std::string_view(&what, 1), p + 1)) {
        // The counter carries on from the previous hit, so the text is counted once however many
        // hits are rejected.
        for (; counted <= p; ++counted) quotes += At(text, counted) == '"' ? 1 : 0;
        if (quotes % 2 == 0) return p + 1;
    }
    throw EMakroException(error);
}

// Gives an empty string and leaves pos alone when no identifier character stands there. A leading
// digit is accepted, which lets member names such as "0" be read.
std::string ReadIdent(std::string_view t, int32_t& pos) {
    std::string id;
    while (IsIdent(At(t, pos))) id += At(t, pos++);
    return id;
}

}  // namespace

int32_t FindFrom(std::string_view text, std::string_view sub, int32_t from) { return Find(text, sub, from); }

// Returns the position behind the word, not its start. In "MY_TAG TAG" the search for TAG rejects
// the hit at 4 because of the "_" before it and accepts the one at 8, giving 11. Because a start
// of 0 yields 0, a failed search can be passed straight into the next one.
int32_t FindWholeWord(std::string_view text, std::string_view word, int32_t from) {
    if (from < 1 || word.empty()) return 0;
    for (int32_t p = Find(text, word, from); p > 0; p = Find(text, word, p + 1)) {
        const int32_t behind = p + static_cast<int32_t>(word.size());
        if ((p == 1 || IsBoundary(At(text, p - 1))) && (behind >= End(text) || IsBoundary(At(text, behind)))) return behind;
    }
    return 0;
}

std::string ReadIdentifier(std::string_view text, int32_t& pos) { return ReadIdent(text, pos); }

char CharAt(std::string_view text, int32_t pos) noexcept { return At(text, pos); }

// The position behind the last occurrence, not its start; 0 when there is none or sub is empty.
// Hits do not overlap, as each search resumes behind the previous one.
int32_t LastPos(std::string_view sub, std::string_view text) {
    int32_t result = 0;
    for (int32_t p = Find(text, sub, 1); p > 0 && !sub.empty(); p = Find(text, sub, p + static_cast<int32_t>(sub.size())))
        result = p + static_cast<int32_t>(sub.size());
    return result;
}

int32_t PosAfterSemicolonOutsideQuotes(std::string_view text, int32_t start) {
    return PosAfterOutsideDoubleQuotes(text, start, ';', MissingQuote);
}

int32_t PosAfterParenOutsideQuotes(std::string_view text, int32_t start) {
    return PosAfterOutsideDoubleQuotes(text, start, ')', "#110713_1632\r\nFehlende Klammer zu");
}

// Tracks both kinds of quotes. A quote equal to the innermost open one closes it, any other opens
// a further level: '"a"' pushes two and pops two, after which a semicolon counts again.
int32_t PosAfterSemicolonOutsideAnyQuotes(std::string_view text, int32_t start) {
    std::string stack;  // the open quotes, innermost last
    for (int32_t p = std::max(start, 1); p < End(text); ++p) {
        const char c = At(text, p);
        if (c == '"' || c == '\'') {
            if (!stack.empty() && stack.back() == c) stack.pop_back();
            else stack.push_back(c);
        } else if (c == ';' && stack.empty()) {
            return p + 1;
        }
    }
    throw EMakroException(MissingQuote);
}

// Searches for the first END_TAG that stands alone and leaves the text unchanged when there is
// none.
void CutAfterEndTag(std::string& text) {
    const std::string_view key = "END_TAG";
    for (int32_t p = Find(text, key, 1); p > 0; p = Find(text, key, p + 1)) {
        const int32_t behind = p + static_cast<int32_t>(key.size());
        const bool before = p == 1 || IsBoundary(At(text, p - 1));
        // The last character of the text is not tested.
        const bool after = behind >= End(text) - 1 || IsBoundary(At(text, behind));
        if (before && after) {
            // Behind is 1-based, so this length keeps one character after the keyword: "END_TAG;x"
            // has behind 8 and becomes "END_TAG;".
            if (behind < End(text)) text.resize(static_cast<std::size_t>(behind));
            return;
        }
    }
}

void CutAtLastEndDatatype(std::string& text) {
    const int32_t p = LastPos("END_DATATYPE", text);
    // LastPos points behind the keyword, so the cut keeps END_DATATYPE itself as the end of the
    // text.
    if (p > 0) text.resize(static_cast<std::size_t>(p - 1));
}

// Falls back to 1, the start of the text, when no colon follows; a caller cannot tell this from
// the position by a zero test.
int32_t PosAfterColon(std::string_view text, int32_t start) {
    const int32_t p = Find(text, ":", start);
    return p > 0 ? p + 1 : 1;
}

int32_t SkipSpacesTabs(std::string_view text, int32_t pos) {
    while (At(text, pos) == ' ' || At(text, pos) == '\t') ++pos;
    return pos;
}

int32_t SkipBlanks(std::string_view text, int32_t pos) {
    while (IsBlank(At(text, pos))) ++pos;
    return pos;
}

// Repeats until a pass moves nothing, since blanks and comments may alternate. Comments do not
// nest here: the first "*)" ends one.
int32_t SkipBlanksAndComments(std::string_view text, int32_t pos) {
    for (;;) {
        const int32_t before = pos;
        pos = SkipBlanks(text, pos);
        if (At(text, pos) == '(' && At(text, pos + 1) == '*') {
            const int32_t close = Find(text, "*)", pos + 2);
            pos = close > 0 ? close + 2 : End(text);  // an open comment runs to the end
        }
        if (pos == before) return pos;
    }
}

// The opening quote is required after blanks, but a missing closing one makes the value run to the
// end of the text. There is no escape character, so the next double quote ends the value.
int32_t ReadQuotedString(std::string_view text, int32_t pos, std::string& value) {
    pos = SkipBlanks(text, pos);
    if (At(text, pos) != '"') throw EMakroException("#110717_0601\r\n \"  nicht gefunden");
    const int32_t close = Find(text, "\"", pos + 1);
    const int32_t stop = close > 0 ? close : End(text);
    // The 1-based position of the quote is also the 0-based index of the character after it, hence
    // pos without an adjustment.
    value = std::string(text.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(stop - pos - 1)));
    return close > 0 ? close + 1 : End(text);
}

// The address is optional: without AT it comes back empty, and the position is the one behind
// blanks and comments. "AT %MW10 :" gives "%MW10" and stops at the blank.
int32_t ReadAtAddress(std::string_view text, int32_t pos, std::string& address) {
    address.clear();
    pos = SkipBlanksAndComments(text, pos);
    const char a = At(text, pos), t = At(text, pos + 1);
    if ((a == 'A' || a == 'a') && (t == 'T' || t == 't')) {
        pos = SkipBlanks(text, pos + 2);
        for (char c = At(text, pos); c == '%' || c == '.' || IsIdent(c); c = At(text, ++pos)) address += c;
    }
    return pos;
}

int32_t ReadAssignedQuotedValue(std::string_view text, int32_t start, std::string& value) {
    const int32_t assign = Find(text, ":=", start);
    if (assign == 0) throw EMakroException("#110717_0605\r\n \":=\" nicht gefunden");
    int32_t pos = SkipBlanks(text, assign + 2);
    if (At(text, pos) != '\'') throw EMakroException("#110717_0605\r\n \"'\" erwartet");
    const int32_t close = Find(text, "'", pos + 1);
    const int32_t stop = close > 0 ? close : End(text);
    value = std::string(text.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(stop - pos - 1)));
    const int32_t comment = Find(text, "*)", stop);
    return comment > 0 ? comment + 1 : End(text);
}

// Does nothing but skip blanks when no "(" follows, and then description keeps its old value.
// Otherwise it takes the description first and collects comments from behind it, appending to
// whatever the vector already holds.
int32_t ReadL5kTagAttributes(std::string_view text, int32_t pos, std::string& description, std::vector<std::string>& comments) {
    pos = SkipBlanks(text, pos);
    if (At(text, pos) != '(') return pos;
    description.clear();
    const int32_t open = pos;
    pos = open + 1;
    // This search runs over the whole remaining text, so it may hit the description of a later
    // tag. The comparison with the closing parenthesis and the semicolon below accepts only one
    // inside this tag.
    const int32_t desc = Find(text, "Description", open + 1);
    if (desc > 0) {
        int32_t paren = 0, semi = 0;
        try {
            paren = PosAfterParenOutsideQuotes(text, open + 1);
            semi = PosAfterSemicolonOutsideQuotes(text, open + 1);
        } catch (const EMakroException&) {
            // Without a closing parenthesis or semicolon outside quotes both limits become 0, so
            // the description is ignored instead of raising an error.
            paren = semi = 0;
        }
        if (paren >= desc && semi >= desc) {
            int32_t p = desc;
            ReadIdent(text, p);
            const int32_t assign = Find(text, ":=", p);
            if (assign == 0) throw EMakroException("#110717_0605\r\n \":=\" nicht gefunden");
            pos = ReadQuotedString(text, assign + 2, description);
        }
    }
    for (;;) {
        pos = SkipBlanks(text, pos);
        if (At(text, pos) == ',') ++pos;
        pos = SkipBlanks(text, pos);
        const std::string name = ReadIdent(text, pos);
        // The loop ends at the first place where no name follows, normally the closing
        // parenthesis, and the position stays on that character.
        if (name.empty()) return pos;
        std::string member;
        if (At(text, pos) == '.') {
            ++pos;
            member = ReadIdent(text, pos);
        }
        const int32_t assign = Find(text, ":=", pos);
        if (assign == 0) throw EMakroException("#110717_0605\r\n \":=\" nicht gefunden");
        pos = assign + 2;
        if (name == "COMMENT") {
            std::string value;
            pos = ReadQuotedString(text, pos, value);
            // COMMENT.0 := "x" is stored as 0=x; without a member the entry begins with "=".
            comments.push_back(member + "=" + value);
        } else if (name == "UNUSED_COMMENT") {
            std::string value;
            // The value is read only to move the position past it.
            pos = ReadQuotedString(text, pos, value);
        } else {
            pos = SkipBlanks(text, pos);
            ReadIdent(text, pos);
        }
    }
}

// Gives an empty comment and the position behind the blanks when no "(*" stands there. With
// nesting, inner comments remain part of the returned text.
int32_t ReadBlockComment(std::string_view text, int32_t pos, bool nesting, std::string& comment) {
    comment.clear();
    pos = SkipBlanks(text, pos);
    if (!(At(text, pos) == '(' && At(text, pos + 1) == '*')) return pos;
    const int32_t open = pos;
    int32_t close = Find(text, "*)", open + 2);
    if (nesting) {
        int32_t from = open + 2;
        // Each inner comment before the presumed end is skipped by recursion, and the end is
        // searched again behind it. In "(* a (* b *) c *)" the first end found is 11, the inner
        // comment at 6 moves the search to 13, and the real end is 16.
        for (int32_t inner = Find(text, "(*", from); inner > 0 && close > 0 && inner < close; inner = Find(text, "(*", from)) {
            std::string dropped;
            from = ReadBlockComment(text, inner, true, dropped);
            close = Find(text, "*)", from);
        }
    }
    if (close == 0) {  // not closed: the rest of the text
        comment = korvex::TrimBlanks(text.substr(static_cast<std::size_t>(open + 1)));
        return End(text);
    }
    comment = korvex::TrimBlanks(text.substr(static_cast<std::size_t>(open + 1), static_cast<std::size_t>(close - open - 2)));
    return close + 2;
}

void RaiseNotImplemented() { throw EMakroException("#150105_1800 Not implemented yet"); }

}  // namespace korvex::symbols
