#pragma once
// The text import into a data block: each line of a text becomes a fixed-width record of one
// byte per character, with the two header bytes of an S7 STRING in front when asked for.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace korvex::editors {

struct TDbTextImport {
    int32_t Zeilen = 1;           // lines to take
    int32_t ZeichenProZeile = 1;  // characters of each record
    bool S7String = false;        // 254 and the record length before each record
};

// The longest line (and record) the import takes.
constexpr int32_t MaxImportLineLength = 255;

// Writes the records of `text` through `setByte` from position 0: a line shorter than the
// record is filled with 0 bytes, a missing line is empty. Empty on success, else the error
// with its place (a count out of range, a line above 255 characters); nothing is written then.
std::string ImportDbText(std::string_view text, const TDbTextImport& how,
                         const std::function<void(int32_t pos, uint8_t value)>& setByte);

}  // namespace korvex::editors
