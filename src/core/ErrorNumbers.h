#pragma once
// The error catalogue: German texts of the numbered errors of compilers, declarations,
// editors, the emulated CPU and the process image. The number doubles as help context.

#include <cstdint>
#include <span>
#include <string>

namespace korvex {

struct TErrorNumberEntry {
    int32_t Nr;
    const char* Text;
};

}  // namespace korvex

// The catalogue text of a number; empty for 0 and for numbers without an entry.
std::string ErrorNumberText(int32_t nr);
void ErrorNumberText(int32_t nr, std::string& text);

namespace korvex {
bool HasErrorNumberText(int32_t nr);

// The whole catalogue, sorted by number (for the help index and tests).
std::span<const TErrorNumberEntry> ErrorCatalogue();

}  // namespace korvex
