#pragma once
// Blank trimming and ASCII case of the 8-bit name and type texts of declarations and
// operands (umlauts keep their case, as the block files expect).

#include <string>
#include <string_view>

namespace korvex::blocks {

inline std::string Trim(std::string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
    return std::string(s.substr(a, b - a));
}

inline std::string UpperAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return r;
}

inline bool SameTextAscii(std::string_view a, std::string_view b) { return UpperAscii(a) == UpperAscii(b); }

}  // namespace korvex::blocks
