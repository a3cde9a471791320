#include "core/AsciiText.h"

#include <algorithm>

namespace korvex {

namespace {

template <class Fold>
std::string Folded(std::string_view text, Fold fold) {
    std::string s(text);
    for (char& c : s) c = fold(c);
    return s;
}

template <class Strip>
std::string_view TrimmedLeft(std::string_view s, Strip strip) {
    while (!s.empty() && strip(s.front())) s.remove_prefix(1);
    return s;
}

template <class Strip>
std::string_view TrimmedRight(std::string_view s, Strip strip) {
    while (!s.empty() && strip(s.back())) s.remove_suffix(1);
    return s;
}

template <class Strip>
std::string Trimmed(std::string_view s, Strip strip) {
    return std::string(TrimmedRight(TrimmedLeft(s, strip), strip));
}

}  // namespace

std::string UpperAscii(std::string_view text) { return Folded(text, [](char c) { return UpperAscii(c); }); }

std::string LowerAscii(std::string_view text) { return Folded(text, [](char c) { return LowerAscii(c); }); }

bool SameTextAscii(std::string_view a, std::string_view b) noexcept {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return UpperAscii(x) == UpperAscii(y);
           });
}

int CompareTextAscii(std::string_view a, std::string_view b) noexcept {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(UpperAscii(a[i]));
        const auto y = static_cast<unsigned char>(UpperAscii(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool StartsWithTextAscii(std::string_view text, std::string_view prefix) noexcept {
    return text.size() >= prefix.size() && SameTextAscii(text.substr(0, prefix.size()), prefix);
}

bool EndsWithTextAscii(std::string_view text, std::string_view suffix) noexcept {
    return text.size() >= suffix.size() && SameTextAscii(text.substr(text.size() - suffix.size()), suffix);
}

bool IsDigits(std::string_view text) noexcept {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return IsDigit(c); });
}

std::string TrimBlanks(std::string_view text) { return Trimmed(text, [](char c) { return IsBlank(c); }); }

std::string TrimBlanksAndEol(std::string_view text) {
    return Trimmed(text, [](char c) { return IsBlankOrEol(c); });
}

std::string TrimBlanksAndEolRight(std::string_view text) {
    return std::string(TrimmedRight(text, [](char c) { return IsBlankOrEol(c); }));
}

std::string TrimBlanksAndControls(std::string_view text) {
    return Trimmed(text, [](char c) { return IsBlankOrControl(c); });
}

}  // namespace korvex
