#include "plc/editors/DbTextImport.h"

#include <vector>

#include "plc/editors/TextLines.h"

namespace korvex::editors {

std::string ImportDbText(std::string_view text, const TDbTextImport& how,
                         const std::function<void(int32_t pos, uint8_t value)>& setByte) {
    // A data block holds at most 65535 bytes: more lines would only be skipped.
    if (how.Zeilen < 0 || how.Zeilen > 65535)
        return "Anzahl Zeilen: " + std::to_string(how.Zeilen) + " liegt nicht zwischen 0 und 65535";
    if (how.ZeichenProZeile < 0 || how.ZeichenProZeile > MaxImportLineLength)
        return "Zeichen pro Zeile: " + std::to_string(how.ZeichenProZeile) + " liegt nicht zwischen 0 und 255";
    // The lines first: a line that is too long refuses the whole import before a byte is written.
    std::vector<std::string_view> lines = TextLines(text);
    lines.resize(static_cast<std::size_t>(how.Zeilen));  // missing lines are empty
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].size() > static_cast<std::size_t>(MaxImportLineLength))
            return "Zeile " + std::to_string(i + 1) + ": " + std::to_string(lines[i].size()) +
                   " Zeichen, höchstens 255 erlaubt";
    int32_t p = 0;
    for (std::string_view line : lines) {
        if (how.S7String) {
            setByte(p++, 254);
            setByte(p++, static_cast<uint8_t>(how.ZeichenProZeile & 0xFF));
        }
        // Each line starts from a cleared buffer: nothing of an earlier line is carried over.
        for (int32_t i = 0; i < how.ZeichenProZeile; ++i)
            setByte(p++, static_cast<std::size_t>(i) < line.size() ? static_cast<uint8_t>(line[static_cast<std::size_t>(i)]) : 0);
    }
    return {};
}

}  // namespace korvex::editors
