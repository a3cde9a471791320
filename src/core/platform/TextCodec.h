#pragma once
// Windows-1252 <-> UTF-8. Text inside the program is UTF-8; files and peers that come from
// Windows carry Windows-1252, converted here at the boundary and nowhere else.
//
// Win1252ToUtf8 never fails: the five bytes 1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) map to the C1 code points of the same value, as Windows does, so every byte string
// survives a round trip unchanged.
// Utf8ToWin1252 writes '?' for a character 1252 cannot hold and for every byte of input that
// is not well-formed UTF-8 (stray continuation bytes, overlong forms, surrogates, truncated
// sequences, code points above U+10FFFF).

#include <string>
#include <string_view>

namespace korvex::platform {

std::string Win1252ToUtf8(std::string_view text);
std::string Utf8ToWin1252(std::string_view text);

// UTF-16 bytes (without their byte-order mark) as Windows-1252, '?' for every character 1252
// cannot hold, for an unpaired surrogate and for a last odd byte.
std::string Utf16ToWin1252(std::string_view bytes, bool bigEndian);

// Windows-1252 as UTF-16 bytes of either byte order (without a byte-order mark).
std::string Win1252ToUtf16(std::string_view text, bool bigEndian);

// True when the text is well-formed UTF-8 (the rules Utf8ToWin1252 applies).
bool IsValidUtf8(std::string_view text) noexcept;

}  // namespace korvex::platform
