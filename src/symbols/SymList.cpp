#include "symbols/SymList.h"

#include "core/AsciiText.h"
#include "core/MessageBoxes.h"
#include "core/Notification.h"
#include "core/Projekt.h"
#include "core/TextUtils.h"
#include "core/platform/FileLookup.h"
#include "core/platform/MessageQueue.h"
#include "plc/types/DataTypes.h"
#include "plc/types/ConstScan.h"
#include "plc/types/OperandAdrsText.h"
#include "plc/types/SymbolRecords.h"

#include <system_error>

namespace {

constexpr uint32_t CmKonsistenzPruefen = 3048;

// Nothing is known: a replace-mode read starts from an empty table.
class TEmptyTable : public ISymbolTableQuery {
public:
    bool HasAdrs(const TAdrs&) const override { return false; }
    bool HasSymbol(std::string_view) const override { return false; }
};

std::string UnquotedSymbol(std::string_view s) { return UnquotedCopy(s); }

// "abc_12" gives 12 and "abc"; "abc_" gives -1 and "abc"; anything else -1 and the text.
int32_t SplitTrailingPart(std::string_view text, std::string& head) {
    head = std::string(text);
    const std::size_t us = text.rfind('_');
    if (us == std::string_view::npos) return -1;
    std::string_view digits = text.substr(us + 1);
    if (digits.empty()) {
        head = std::string(text.substr(0, us));
        return -1;
    }
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos) return -1;
    head = std::string(text.substr(0, us));
    return std::stoi(std::string(digits));
}

TAdrs ReadAdrsOrNone(std::string_view text) {
    TAdrs a;
    if (!korvex::ReadOperandText(korvex::TrimBlanks(text), a)) {
        a = TAdrs{};
        a.Opt = O__Opt;
    }
    return a;
}

}  // namespace

void SetToZeroAndAll(TImportOptionsRec& o) { o = TImportOptionsRec{}; }

void SetToZeroAndInOut(TImportOptionsRec& o) {
    o = TImportOptionsRec{};
    o.Import_Merk = o.Import_Udt = o.Import_DB = o.Import_Rest = false;
    o.ApplyPreSel = o.ApplyPosSel = true;
}

TSymList::TSymList() { FDataSet.SetModified(false); }
TSymList::~TSymList() = default;

TSymList& GlobalSymList() {
    static TSymList list;
    return list;
}

TVarInfo* TSymList::Data(int32_t index) const {
    if (index < 0 || index >= Count()) {
        ErrorBox("#110718_0620 Index ausserhalb des zulässigen Bereichs (" + std::to_string(index) + ").");
        return nullptr;
    }
    return FDataSet.GetData(index);
}

int32_t TSymList::FindSym(std::string_view symbol) {
    FLastFoundIdx = FDataSet.FindSym(UnquotedSymbol(symbol));
    return FLastFoundIdx;
}

std::string TSymList::SymToAbs(std::string_view symbol) {
    const int32_t i = FindSym(symbol);
    return i < 0 ? std::string(symbol) : FDataSet.GetCells(2, i);
}

std::string TSymList::SymToAbsOrLeer(std::string_view symbol) {
    const int32_t i = FindSym(symbol);
    return i < 0 ? std::string() : FDataSet.GetCells(2, i);
}

TAdrs TSymList::GiveAdr(std::string_view symbol, TNotifyTreaty* treaty, TParaTyp& resultTyp, int32_t& errorCode) {
    std::string head, tail;
    HeadPunktTail(symbol, head, tail);
    const int32_t i = FindSym(head);
    TVarInfo* r = FDataSet.GetData(i);
    if (!r) {
        resultTyp = TParaTyp{};
        errorCode = 500;
        return TAdrs{};
    }
    resultTyp = r->FTyp;
    if (treaty) r->AcceptNotifyTreaty(*treaty);
    return r->FAdres;
}

TAdrs TSymList::GiveAdr(std::string_view symbol) {
    const std::string plain = UnquotedSymbol(symbol);
    if (const TVarInfo* r = FDataSet.GetData(FLastFoundIdx); r && r->FSymStr() == plain) return r->FAdres;
    const TVarInfo* r = FDataSet.GetData(FindSym(plain));
    return r ? r->FAdres : TAdrs{};
}

std::string TSymList::GiveSym(const TAdrs& adr) const {
    TAdrs a = adr;
    if (a.Opt == IFBOpt) a.Opt = FB_Opt;
    if (a.Opt == ISFOpt) a.Opt = SFBOpt;
    const TVarInfo* r = FDataSet.GetData(FDataSet.FindAdr(a));
    return r ? r->FSymStr() : std::string();
}

bool TSymList::GiveSyms(const TAdrs& adr, TSyms& syms, TNotifyTreaty* treaty) {
    TAdrs a = adr;
    if (a.Opt == FB_Opt || a.Opt == SFBOpt) a.DBNr = 0;
    if (a.Opt == IFBOpt) a.Opt = FB_Opt;
    if (a.Opt == ISFOpt) a.Opt = SFBOpt;
    TVarInfo* r = FDataSet.GetData(FDataSet.FindAdr(a));
    if (!r) return false;
    syms.FSym = r->FSymStr();
    syms.FKom = r->GetKom();
    syms.SymAbs = saSym;
    QuoteSyms(syms);
    if (treaty) r->AcceptNotifyTreaty(*treaty);
    return true;
}

TParaTyp TSymList::GiveTyp(const TAdrs& adr, int32_t& errorCode) const {
    const TVarInfo* r = FDataSet.GetData(FDataSet.FindAdr(adr));
    TParaTyp t = r ? r->FTyp : SymDefaultTyp(adr.Opt, adr.ByteNr);
    errorCode = t.ParaTypI != NullTyp ? 0 : 501;
    return t;
}

std::string TSymList::GiveKom(std::string_view symbol) {
    const TVarInfo* r = FDataSet.GetData(FindSym(symbol));
    return r ? r->GetKom() : std::string();
}

std::string TSymList::GiveKom(const TAdrs& adr, int32_t& errorCode) const {
    errorCode = FDataSet.FindAdr(adr);
    const TVarInfo* r = FDataSet.GetData(errorCode);
    return r ? r->GetKom() : std::string();
}

int32_t TSymList::AddVarInfo(std::unique_ptr<TVarInfo> row, bool bestehendeLoeschen) {
    FLastFoundIdx = -1;
    return FDataSet.AddVarInfo(std::move(row), bestehendeLoeschen);
}

int32_t TSymList::AddSymbol(std::string_view symbol, std::string_view absAdr, std::string_view kom,
                            bool bestehendesLoeschen) {
    auto r = std::make_unique<TVarInfo>();
    r->SetSymStr(UnquotedSymbol(symbol));
    r->FAdres = ReadAdrsOrNone(absAdr);
    // Block and UDT addresses ("FB 3", "UDT 5") read as their own type; plain addresses give
    // the null type, which the table replaces by the kind's default.
    try {
        StrToParaTyp(korvex::TrimBlanks(absAdr), r->FTyp);
    } catch (const EMakroException& e) {
        r->FTyp = TParaTyp{};
        ErrorBox(e.Message(), e.HelpContext());
    }
    r->SetKom(kom);
    return AddVarInfo(std::move(r), bestehendesLoeschen);
}

int32_t TSymList::AddSymbol(const TSyms& syms, bool bestehendesLoeschen) {
    return AddSymbol(syms.FSym.empty() ? syms.FAbs : syms.FSym, syms.FAbs, syms.FKom, bestehendesLoeschen);
}

void TSymList::AddSymbolOfType(const TSyms& syms, TOpt newOfType) {
    const std::string name = UnquotedSymbol(syms.FSym.empty() ? syms.FAbs : syms.FSym);
    TVarInfo* r = FDataSet.GetData(FindSym(name));
    if (!r) {
        const TAdrs a = FDataSet.NextFreeAdrsForOpt(newOfType);
        AddSymbol(name, AdrsToOperandStr(a), syms.FKom, true);
        return;
    }
    if (r->FAdres.Opt != newOfType)
        throw ETypeConflictInSymList("Symbol " + name + " besteht bereits mit falschen Typ");
    const std::string old = r->GetKom();
    if (old.empty()) r->SetKom(syms.FKom);
    else if (old.find(syms.FKom) == std::string::npos && syms.FKom.find(old) == std::string::npos)
        r->SetKom(old + syms.FKom);
    FDataSet.SetModified(true);
}

void TSymList::DeleteEintragBrutal(std::string_view symbol, std::string_view absAdr) {
    FLastFoundIdx = -1;
    FDataSet.DeleteEintragBrutal(symbol, ReadAdrsOrNone(absAdr));
}

void TSymList::DeleteEintragBrutal(const TSyms& syms) {
    DeleteEintragBrutal(syms.FSym.empty() ? syms.FAbs : syms.FSym, syms.FAbs);
}

void TSymList::CheckAndKorrThisPara(TParaTyp& typ) {
    if (typ.ParaTypI != UdtTyp || typ.FParaBauName.empty()) return;
    const TAdrs a = GiveAdr(typ.FParaBauName);
    if ((a.Opt == UDTOpt || a.Opt == SUDOpt)) {
        if (a.ByteNr != typ.BauNr) typ.BauNr = a.ByteNr;
        return;
    }
    AddSymbol(typ.FParaBauName, "UDT" + std::to_string(typ.BauNr), "Symbol created by Korvex", false);
}

std::string TSymList::NeuSymMit_x(std::string_view sym, const TAdrs& adrs) {
    if (std::string s = GiveSym(adrs); !s.empty()) return s;
    auto add = [&](const std::string& name) {
        AddSymbol(name, AdrsToOperandStr(adrs), "Symbol added by Korvex", false);
        return name;
    };
    if (FDataSet.FindSym(sym) < 0) return add(std::string(sym));
    std::string head;
    int32_t n = SplitTrailingPart(sym, head);
    for (n = n < 0 ? 1 : n + 1;; ++n) {
        std::string name = head + "_" + std::to_string(n);
        if (FDataSet.FindSym(name) < 0) return add(name);
    }
}

void TSymList::NewSymList() {
    FKeepFile = false;
    FDataSet.ClearRows();
    FDataSet.SetModified(false);
    FLastFoundIdx = -1;
}

void TSymList::ClearUpSymlist() { NewSymList(); }

void TSymList::LoadSymFile(const std::filesystem::path& file, bool ersetzen, const TImportOptionsRec& options) {
    FLoadWarnings.clear();
    TEmptyTable none;
    const ISymbolTableQuery& known = ersetzen ? static_cast<const ISymbolTableQuery&>(none) : FDataSet;
    std::vector<std::size_t> lines;
    std::size_t excluded = 0;
    std::vector<std::string> problems;
    std::vector<std::unique_ptr<TVarInfo>> rows =
        korvex::symbols::ReadSymFile(file, ersetzen, options, known, lines, &excluded, &problems);
    FLoadWarnings = std::move(problems);
    FLastFoundIdx = -1;
    const int32_t firstNew = ersetzen ? 0 : FDataSet.RowCount();
    std::vector<std::size_t> newLines;
    if (ersetzen) {
        FDataSet.ReplaceRows(std::move(rows));
        newLines = std::move(lines);
    } else {
        // A row that stands in the table already with the same name, type and comment is
        // not added twice.
        const bool asc = korvex::UpperAscii(file.extension().string()) == ".ASC";
        std::vector<std::unique_ptr<TVarInfo>> fresh;
        std::vector<std::string> dropped;
        for (std::size_t k = 0; k < rows.size(); ++k) {
            auto& r = rows[k];
            const TVarInfo* old = FDataSet.GetData(FDataSet.FindAdr(r->FAdres));
            if (asc && old && old->FSymStr() == r->FSymStr() && old->FTyp.ParaTypI == r->FTyp.ParaTypI &&
                old->GetKom() == r->GetKom()) {
                dropped.push_back("'" + file.filename().string() + "' Zeile " + std::to_string(lines[k]) + ": '" +
                                  r->FSymStr() + "' " + r->GetAbsStr() +
                                  " steht unverändert in der Tabelle und wird nicht noch einmal angefügt");
                continue;
            }
            fresh.push_back(std::move(r));
            newLines.push_back(lines[k]);
        }
        FDataSet.AppendRows(std::move(fresh));
        FLoadWarnings.insert(FLoadWarnings.end(), dropped.begin(), dropped.end());
    }
    FDataSet.CheckAllRecords();
    FDataSet.SetModified(false);
    // Clashes stay in the table, flagged; the warnings name their lines.
    const std::string label = "'" + file.filename().string() + "' Zeile ";
    for (int32_t i = firstNew; i < FDataSet.RowCount(); ++i) {
        TVarInfo& r = *FDataSet.GetData(i);
        if (!r.Error) continue;
        int32_t clash = -1;
        const int32_t code = FDataSet.CheckVarInfo(r, i, true, clash);
        if ((code != 100 && code != 110) || clash > i) continue;  // each pair once, at its second row
        const std::string where = clash >= firstNew
                                      ? "(Zeile " + std::to_string(newLines[static_cast<std::size_t>(clash - firstNew)]) + ")"
                                      : "(in der Tabelle)";
        const std::string what = code == 100 ? "Der Name '" + r.FSymStr() + "'" : "Die Adresse " + r.GetAbsStr();
        FLoadWarnings.push_back(label + std::to_string(newLines[static_cast<std::size_t>(i - firstNew)]) + ": " + what +
                                " ist bereits vorhanden " + where);
    }
    if (excluded > 0)
        FLoadWarnings.push_back("'" + file.filename().string() + "': " + std::to_string(excluded) +
                                (excluded == 1 ? " Zeile" : " Zeilen") +
                                " nach den Import-Optionen nicht übernommen (Eingänge, Ausgänge, Merker, "
                                "UserDefinedTypes, Datenbausteine, Rest)");
    korvex::platform::MainFormMessage m;
    m.Msg = CmKonsistenzPruefen;
    korvex::platform::MainFormQueue().Post(std::move(m));
}

bool TSymList::LoadSymList(const std::filesystem::path& folder) {
    std::error_code ec;
    const auto file = korvex::platform::FindFileNoCase(folder, DefaultName);
    if (!file) {
        NewSymList();
        return false;
    }
    TImportOptionsRec all;
    SetToZeroAndAll(all);
    FSymListFileName = DefaultName;
    // The project loads whatever the table's file holds: bad rows come without their bad
    // part, a file that cannot be read at all leaves the table empty. Either way the file
    // stays as it is until the table is changed, so that what was not read is not lost by
    // saving the project.
    try {
        LoadSymFile(*file, true, all);
    } catch (const korvex::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        NewSymList();
        FKeepFile = true;
        ErrorBox(std::string(e.what()) + "\r\nDas Projekt wird ohne Symboltabelle geladen; " + DefaultName +
                 " bleibt unverändert, bis die Tabelle geändert wird.");
        return false;
    }
    FKeepFile = !FLoadWarnings.empty();
    ShowLoadWarnings("Symboltabelle " + std::string(DefaultName) + ":");
    return true;
}

void TSymList::ShowLoadWarnings(const std::string& heading) const {
    if (FLoadWarnings.empty()) return;
    std::string text = heading;
    for (std::size_t i = 0; i < FLoadWarnings.size() && i < 20; ++i) text += "\r\n" + FLoadWarnings[i];
    if (FLoadWarnings.size() > 20) text += "\r\n... (" + std::to_string(FLoadWarnings.size() - 20) + " weitere)";
    WarningBox(text);
}

bool TSymList::SaveSymFile(const std::filesystem::path& file) {
    try {
        korvex::symbols::SaveSymData(FDataSet, file);
        return true;
    } catch (const std::exception& e) {
        ErrorBox(std::string("#110714_1521 Symboltabelle kann nicht gespeichert werden.\r\nevtl. Schreibschutz von "
                             "\"Symliste.asc\" entfernen.\r\n") + e.what(),
                 40);
        return false;
    }
}

bool TSymList::SaveSymList(const std::filesystem::path& folder) {
    FSymListFileName = DefaultName;
    const auto existing = korvex::platform::FindFileNoCase(folder, DefaultName);
    if (FKeepFile && existing && !Modified()) return true;
    if (!SaveSymFile(existing ? *existing : folder / DefaultName)) return false;
    FKeepFile = false;
    return true;
}

bool TSymList::SaveQuery() {
    if (!Modified()) return true;
    const int32_t answer = MessageDlgNearCursor("Änderungen in '" + FSymListFileName + "' speichern?",
                                                korvex::mtConfirmation, korvex::mbYesNoCancel, korvex::mrYes);
    if (answer == korvex::mrCancel) return false;
    if (answer == korvex::mrYes && !ProjectFolder().empty()) SaveSymList(ProjectFolder());
    return true;
}

void TSymList::FillShift(TShortIntArr& arr, int32_t max, TOpt word, TOpt dword) const {
    arr.fill(0);
    auto set = [&arr](int32_t b, int8_t v) {
        if (b >= 0 && b < 65536) arr[static_cast<std::size_t>(b)] = v;
    };
    for (int32_t b = 0; b <= max && b < 65536; ++b) {
        TAdrs a;
        a.Opt = word;
        a.ByteNr = static_cast<uint16_t>(b);
        if (FDataSet.FindAdr(a) >= 0) {
            set(b, 1);
            set(b + 1, -1);
        }
        a.Opt = dword;
        if (FDataSet.FindAdr(a) >= 0) {
            set(b, 3);
            set(b + 1, 1);
            set(b + 2, -1);
            set(b + 3, -3);
        }
    }
}

void TSymList::FillEByteShiftArr(TShortIntArr& arr, int32_t maxE) const { FillShift(arr, maxE, EW_Opt, ED_Opt); }
void TSymList::FillAByteShiftArr(TShortIntArr& arr, int32_t maxA) const { FillShift(arr, maxA, AW_Opt, AD_Opt); }

int32_t FindFreeUdtNumber() {
    std::vector<int32_t> used;
    GlobalSymList().DataSet().ListAllOfUdtNums(used);
    std::vector<bool> taken(65536, false);
    for (int32_t n : used)
        if (n >= 0 && n < 65536) taken[static_cast<std::size_t>(n)] = true;
    for (int32_t n = 1; n <= 65533; ++n)
        if (!taken[static_cast<std::size_t>(n)]) return n;
    return -1;
}

int32_t GetBlockNumberOfSymbol(std::string_view text, TOpt kind) {
    TSymList& l = GlobalSymList();
    TAdrs a;
    if (const TVarInfo* r = l.DataSet().GetData(l.FindSym(text))) {
        a = r->FAdres;
    } else if (!korvex::ReadOperandText(korvex::TrimBlanks(text), a)) {
        return -1;
    }
    if (a.Opt != kind) return -1;
    return kind == DB_Opt ? a.DBNr : a.ByteNr;
}

void SymbolToParaTyp(std::string_view text, TParaTyp& typ) {
    typ = TParaTyp{};
    int32_t pos = 1;
    std::string name;
    char next = 0;
    if (!ScanSymbolText(text, pos, 255, name, next)) return;
    const TAdrs a = GlobalSymList().GiveAdr(name);
    switch (a.Opt) {
    case FB_Opt: typ.ParaTypI = ParaFBtyp; break;
    case SFBOpt: typ.ParaTypI = ParaSFBtyp; break;
    case UDTOpt: case SUDOpt: typ.ParaTypI = UdtTyp; break;
    default: return;
    }
    typ.BauNr = a.ByteNr;
    SetParaTypName(typ, name);
}
