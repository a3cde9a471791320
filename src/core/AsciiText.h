#pragma once
// ASCII character classes, case and trimming. Everything here works on bytes and knows only
// ASCII: a byte from 0x80 up (a part of a UTF-8 character, or an 8-bit character of an old
// file) is no letter, digit or blank and keeps its value, so UTF-8 text is never folded byte
// by byte. <cctype> is not used: its answers depend on the locale (the windowed program runs
// in the user's), and it is undefined for the negative chars that such bytes are.

#include <string>
#include <string_view>

namespace korvex {

// --- character classes ------------------------------------------------------------------

constexpr bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }
constexpr bool IsUpperLetter(char c) noexcept { return c >= 'A' && c <= 'Z'; }
constexpr bool IsLowerLetter(char c) noexcept { return c >= 'a' && c <= 'z'; }
constexpr bool IsLetter(char c) noexcept { return IsUpperLetter(c) || IsLowerLetter(c); }
constexpr bool IsLetterOrDigit(char c) noexcept { return IsLetter(c) || IsDigit(c); }
constexpr bool IsIdentStart(char c) noexcept { return IsLetter(c) || c == '_'; }  // A-Z a-z _
constexpr bool IsIdentChar(char c) noexcept { return IsLetterOrDigit(c) || c == '_'; }  // A-Z a-z 0-9 _

// The value 0..15 of a hexadecimal digit of either case; -1 for any other character.
constexpr int HexDigitValue(char c) noexcept {
    if (IsDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
constexpr bool IsHexDigit(char c) noexcept { return HexDigitValue(c) >= 0; }

constexpr bool IsBlank(char c) noexcept { return c == ' ' || c == '\t'; }  // blank or tab
constexpr bool IsBlankOrEol(char c) noexcept { return IsBlank(c) || c == '\r' || c == '\n'; }
// A blank or a control character (bytes 0x00..0x20), as a message text is trimmed.
constexpr bool IsBlankOrControl(char c) noexcept { return static_cast<unsigned char>(c) <= ' '; }

// --- case -------------------------------------------------------------------------------

constexpr char UpperAscii(char c) noexcept { return IsLowerLetter(c) ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char LowerAscii(char c) noexcept { return IsUpperLetter(c) ? static_cast<char>(c - 'A' + 'a') : c; }
std::string UpperAscii(std::string_view text);
std::string LowerAscii(std::string_view text);

// Equality and order of texts with a-z taken as A-Z; other bytes compare by their value, a
// text that is the start of another comes first.
bool SameTextAscii(std::string_view a, std::string_view b) noexcept;
int CompareTextAscii(std::string_view a, std::string_view b) noexcept;  // < 0, 0 or > 0
bool StartsWithTextAscii(std::string_view text, std::string_view prefix) noexcept;
bool EndsWithTextAscii(std::string_view text, std::string_view suffix) noexcept;

// For ordered containers keyed by names of either case.
struct TextLessAscii {
    bool operator()(std::string_view a, std::string_view b) const noexcept { return CompareTextAscii(a, b) < 0; }
};

// --- whole texts ------------------------------------------------------------------------

// True for a text of one or more digits and nothing else.
bool IsDigits(std::string_view text) noexcept;

// Without the blanks and tabs at both ends.
std::string TrimBlanks(std::string_view text);
// Without blanks, tabs, CR and LF at both ends, or at the end only.
std::string TrimBlanksAndEol(std::string_view text);
std::string TrimBlanksAndEolRight(std::string_view text);
// Without blanks and control characters at both ends.
std::string TrimBlanksAndControls(std::string_view text);

}  // namespace korvex
