#include "plc/editors/MassenDb.h"

#include <algorithm>

#include "core/AsciiText.h"
#include "plc/editors/TextLines.h"

namespace korvex::editors {

namespace {

std::string ReplaceIgnoringCase(const std::string& text, const std::string& what, const std::string& with) {
    if (what.empty()) return text;
    const std::string upper = UpperAscii(text), key = UpperAscii(what);
    std::string out;
    std::size_t pos = 0;
    for (std::size_t hit = upper.find(key); hit != std::string::npos; hit = upper.find(key, pos)) {
        out += text.substr(pos, hit - pos) + with;
        pos = hit + key.size();
    }
    return out + text.substr(pos);
}

}  // namespace

std::vector<TMassenDbEntry> MassenDbEntries(const TMassenDbSettings& s) {
    std::vector<TMassenDbEntry> out;
    const std::string suche = TrimBlanks(s.Suche);
    if (suche.empty()) return out;
    int32_t n = s.DbNr;
    for (const std::string& raw : s.Lines) {
        const std::string r = TrimBlanks(raw);
        if (r.empty()) continue;
        out.push_back({ReplaceIgnoringCase(s.Symbol, suche, r), ReplaceIgnoringCase(s.Kommentar, suche, r), ++n});
    }
    return out;
}

std::string MassenDbZeilenText(const TMassenDbSettings& s) { return std::to_string(s.Lines.size()) + " Zeilen"; }

std::string MassenDbLetzteNrText(const TMassenDbSettings& s) {
    return "Letzte DB-Nr: " + std::to_string(s.DbNr + static_cast<int32_t>(s.Lines.size()));
}

std::vector<std::string> SortMassenDbLines(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines) {
        std::string t = TrimBlanks(l);
        if (t.empty()) continue;
        if (std::none_of(out.begin(), out.end(), [&](const std::string& o) { return SameTextAscii(o, t); }))
            out.push_back(std::move(t));
    }
    std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) { return CompareTextAscii(a, b) < 0; });
    return out;
}

std::string MassenDbFileText(const TMassenDbSettings& s) {
    std::string text = s.Symbol + "\r\n" + std::to_string(s.DbNr) + "\r\n" + s.Kommentar + "\r\n" + s.Suche + "\r\n" +
                       s.UdtName + "\r\n";
    for (int i = 0; i < 5; ++i) text += "Reserve\r\n";
    for (const std::string& l : s.Lines) text += l + "\r\n";
    return text;
}

bool ParseMassenDbFile(std::string_view text, TMassenDbSettings& s, std::string& error) {
    const std::vector<std::string_view> sv = TextLines(text);
    const std::vector<std::string> lines(sv.begin(), sv.end());
    if (lines.size() < 10) {
        error = "Zeile " + std::to_string(lines.size() + 1) + ": die Einstellungen brauchen 10 Kopfzeilen";
        return false;
    }
    const std::string nr = TrimBlanks(lines[1]);
    if (nr.empty() || nr.size() > 5 || !IsDigits(nr) || std::stoi(nr) > 65535) {
        error = "Zeile 2: '" + lines[1] + "' ist keine DB-Nummer";
        return false;
    }
    s.Symbol = lines[0];
    s.DbNr = std::stoi(nr);
    s.Kommentar = lines[2];
    s.Suche = lines[3];
    s.UdtName = lines[4];
    s.Lines.assign(lines.begin() + 10, lines.end());
    return true;
}

}  // namespace korvex::editors
