#include "symbols/SymTableView.h"

#include <filesystem>
#include <memory>

#include "plc/types/VarInfo.h"
#include "symbols/SymDataSet.h"
#include "symbols/SymList.h"

namespace korvex::symbols {

int32_t ShowSymRow(TSymDataSet& rows, const TOper& oper) {
    TOper o = oper;
    if (o.A.Opt == IFBOpt) o.A.Opt = FB_Opt;
    if (o.A.Opt == ISFOpt) o.A.Opt = SFBOpt;
    if (!SymRowKindAllowed(o.A.Opt)) return -1;
    if (const int32_t row = rows.FindAdr(o.A); row >= 0) return row;
    auto v = std::make_unique<TVarInfo>();
    v->SetOper(o);
    return rows.AddVarInfo(std::move(v), false);
}

void LoadGridData(TSymDataSet& rows, const std::string& fileName) {
    if (!std::filesystem::is_regular_file(fileName)) throw ESymFileError("'" + fileName + "' ist keine Datei");
    TImportOptionsRec all;
    SetToZeroAndAll(all);
    std::vector<std::size_t> lines;
    TSymDataSet none;
    rows.ReplaceRows(ReadSymFile(fileName, true, all, none, lines));
    rows.Renumber();
}

namespace {

constexpr int kSym = 18, kAdr = 11, kTyp = 9, kKom = 79;

std::string Cols(const std::string& b, const std::string& m, const std::string& k, const std::string& sym,
                 const std::string& adr, const std::string& typ, const std::string& kom) {
    auto right = [](const std::string& s) { return s.size() >= 1 ? s : std::string(1 - s.size(), ' ') + s; };
    auto left = [](const std::string& s, std::size_t w) { return s.size() >= w ? s : s + std::string(w - s.size(), ' '); };
    return right(b) + "|" + right(m) + "|" + right(k) + "|" + left(sym, kSym) + "|" + left(adr, kAdr) + "|" +
           left(typ, kTyp) + "|" + left(kom, kKom);
}

}  // namespace

std::vector<TPrintLine> SymPrintHeader() {
    return {{true, Cols("B", "M", "K", "Symbol", "Adresse", "Datentyp", "Kommentar")}, {false, Cols("", "", "", "", "", "", "")}};
}

std::vector<TPrintLine> SymPrintRows(const TSymDataSet& rows) {
    std::vector<TPrintLine> out;
    for (int32_t i = 0; i < rows.RowCount(); ++i) {
        const std::string sym = rows.GetCells(1, i);
        const std::string adr = rows.GetCells(2, i);
        out.push_back({false, Cols("", "", "", sym.substr(0, kSym), adr.substr(0, kAdr), rows.GetCells(3, i),
                                   rows.GetCells(4, i))});
        if (sym.size() > kSym || adr.size() > kAdr)
            out.push_back({false, Cols("", "", "", sym.size() > kSym ? sym.substr(kSym) : std::string{},
                                       adr.size() > kAdr ? adr.substr(kAdr) : std::string{}, "", "")});
    }
    return out;
}

}  // namespace korvex::symbols
