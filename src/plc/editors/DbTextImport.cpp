#include "plc/editors/DbTextImport.h"

#include <vector>

namespace korvex::editors {

std::string ImportDbText(std::string_view text, const TDbTextImport& how,
                         const std::function<void(int32_t pos, uint8_t value)>& setByte) {
    if (how.Zeilen < 0) return "Anzahl Zeilen: " + std::to_string(how.Zeilen) + " ist keine gültige Anzahl";
    if (how.ZeichenProZeile < 0 || how.ZeichenProZeile > MaxImportLineLength)
        return "Zeichen pro Zeile: " + std::to_string(how.ZeichenProZeile) + " liegt nicht zwischen 0 und 255";
    // The lines first: a line that is too long refuses the whole import before a byte is written.
    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    while (static_cast<int32_t>(lines.size()) < how.Zeilen) {
        std::string_view line;
        if (pos < text.size()) {
            std::size_t end = text.find('\n', pos);
            if (end == std::string_view::npos) end = text.size();
            line = text.substr(pos, end - pos);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            pos = end + 1;
        }
        if (line.size() > static_cast<std::size_t>(MaxImportLineLength))
            return "Zeile " + std::to_string(lines.size() + 1) + ": " + std::to_string(line.size()) +
                   " Zeichen, höchstens 255 erlaubt";
        lines.push_back(line);
    }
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
