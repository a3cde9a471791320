/*
 * Cuts operand names and texts to their byte limit and defines the shared null target.
 */
#include "core/HintInfo.h"

namespace {

// Cut to 255 bytes without splitting a UTF-8 character.
std::string ShortString(std::string_view s) {
    if (s.size() <= 255) return std::string(s);
    // Moves back while the first dropped byte continues a character: with a two-byte character at
    // 254 and 255, n becomes 254 and both bytes go.
    std::size_t n = 255;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return std::string(s.substr(0, n));
}

}  // namespace

THintInfo::THintInfo(std::string_view adrName, std::string_view adrText)
    : AdrName(ShortString(adrName)), AdrText(ShortString(adrText)) {}

TNullObject korvex::NullObject;
