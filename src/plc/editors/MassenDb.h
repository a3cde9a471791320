#pragma once
// The model of the mass creation of data blocks: a symbol template (symbol, DB number,
// comment), a search text replaced by each line of a list, and the type the blocks
// instantiate; the settings file ".mdc" that keeps them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::editors {

struct TMassenDbSettings {
    std::string Symbol = "Q";
    int32_t DbNr = 501;
    std::string Kommentar = "DB Vorbelegungen (z.B. Motorschutzschalter)";
    std::string Suche;
    std::string UdtName;
    std::vector<std::string> Lines;  // the replacement texts as they stand
};

struct TMassenDbEntry {
    std::string Symbol;
    std::string Kommentar;
    int32_t Nr = 0;
};

// One entry per line that is not blank: the search text replaced (ignoring case) by the
// trimmed line, numbers counting on from the template's; none without a search text.
std::vector<TMassenDbEntry> MassenDbEntries(const TMassenDbSettings& s);

// "%d Zeilen" and "Letzte DB-Nr: %d" for the status bar.
std::string MassenDbZeilenText(const TMassenDbSettings& s);
std::string MassenDbLetzteNrText(const TMassenDbSettings& s);

// "Sort": trimmed, no empty lines, each text once (ignoring case), in case-insensitive order.
std::vector<std::string> SortMassenDbLines(const std::vector<std::string>& lines);

// The settings file: five header lines, five "Reserve", then the replacement texts.
std::string MassenDbFileText(const TMassenDbSettings& s);
// False with the error and its line when the header is incomplete or line 2 is no number;
// `s` is unchanged then.
bool ParseMassenDbFile(std::string_view text, TMassenDbSettings& s, std::string& error);

}  // namespace korvex::editors
