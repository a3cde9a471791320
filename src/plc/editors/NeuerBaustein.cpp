#include "plc/editors/NeuerBaustein.h"

#include <filesystem>
#include <set>
#include <system_error>

#include "core/AsciiText.h"

namespace korvex::editors {

namespace {
const char* const ItemTexts[NeuBauItemCount] = {"OB", "FB", "FC", "DB", "Instanz-DB", "DB von UDT", "SFB", "SFC", "UDT"};
}

const char* NeuBauItemText(int32_t item) { return item >= 0 && item < NeuBauItemCount ? ItemTexts[item] : ""; }

TOpt NeuBauKind(int32_t item) {
    switch (item) {
    case nbOB: return OB_Opt;
    case nbFB: return FB_Opt;
    case nbFC: return FC_Opt;
    case nbDB: case nbInstanzDB: case nbDbVonUdt: return DB_Opt;
    case nbSFB: return SFBOpt;
    case nbSFC: return SFCOpt;
    case nbUDT: return UDTOpt;
    default: return O__Opt;
    }
}

std::string NeuBauPrefix(int32_t item) {
    return item >= nbDB && item <= nbDbVonUdt ? std::string("DB") : std::string(NeuBauItemText(item));
}

std::array<uint16_t, NeuBauItemCount> ProposedNumbers(const std::string& folder, int32_t udtProposal) {
    std::set<std::string> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        files.insert(UpperAscii(it->path().filename().string()));
    std::array<uint16_t, NeuBauItemCount> out{};
    for (int32_t item = nbOB; item < nbUDT; ++item) {
        const std::string prefix = NeuBauPrefix(item);
        for (uint16_t n = 1; n <= 255; ++n)
            if (!files.count(prefix + std::to_string(n) + ".S7")) {
                out[static_cast<std::size_t>(item)] = n;
                break;
            }
    }
    out[nbUDT] = udtProposal > 0 && udtProposal <= 65535 ? static_cast<uint16_t>(udtProposal) : 0;
    return out;
}

int32_t NeuBauNr(const std::string& text) {
    const std::string t = TrimBlanks(text);
    if (t.empty() || t.size() > 9 || !IsDigits(t)) return 0;
    return std::stoi(t);
}

bool NeuBauNrValid(int32_t nr) { return nr >= 1 && nr <= 65535; }

TNeuUdtResult AcceptNeuUdt(int32_t nr, const std::string& typed, const TNeuUdtSymbols& symbols) {
    TNeuUdtResult r;
    r.Name = TrimBlanks(typed);
    const std::optional<std::string> symbol = symbols.SymbolOfUdt ? symbols.SymbolOfUdt(nr) : std::nullopt;
    const std::string change = "Change number or name or change/delete symtable entry.";
    if (!r.Name.empty() && symbol) {
        if (!SameTextAscii(*symbol, r.Name)) {
            r.Error = "#140129_1307\r\nThis UDT number has already the name \"" + *symbol + "\" in symtable.\r\n" + change;
            return r;
        }
        r.Name = *symbol;
    } else if (!r.Name.empty()) {
        if (const auto operand = symbols.OperandOf ? symbols.OperandOf(r.Name) : std::nullopt) {
            r.Error = "#140129_1306\r\nThis name is already used in symboltable:\r\n" + r.Name + " = " + *operand +
                      "\r\n" + change;
            return r;
        }
        if (symbols.AddUdtSymbol) symbols.AddUdtSymbol(r.Name, nr);
    } else if (symbol) {
        r.Name = *symbol;
    } else {
        r.Name = "UDT" + std::to_string(nr);
        if (symbols.AddUdtSymbol) symbols.AddUdtSymbol(r.Name, nr);
    }
    r.AskOverwrite = symbols.UdtExists && symbols.UdtExists(r.Name);
    return r;
}

}  // namespace korvex::editors
