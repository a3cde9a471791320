/*
 * Runs the interface wizard: from the panel symbols and grids it makes the interface DB, the
 * process image UDT, the transfer functions and the files for the PLC side. MakeDirection handles
 * inputs or outputs and leaves the blocks to MakeDirectionBlocks, which enters symbols, builds the
 * segments and calls GenerateTransferFunctions. DB_neu and the two segment lists carry results
 * from one step to the next, so the order of steps matters. Inputs have to run before outputs,
 * because the output run appends to the files the input run wrote. Some failures are reported and
 * the run goes on, others end it with an exception.
 */
#include "shell/wizard/InterfaceRun.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "core/AsciiText.h"
#include "core/FormatText.h"
#include "core/Meldungen.h"
#include "core/MessageBoxes.h"
#include "core/MsgDlgTypes.h"
#include "core/Notification.h"
#include "core/ProgressMeldung.h"
#include "core/Projekt.h"
#include "core/Settings.h"
#include "core/TextUtils.h"
#include "core/TimeStamp.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/TextCodec.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/S7DLServices.h"
#include "plc/blocks/S7DeklaB.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/blocks/UdtList.h"
#include "plc/compiler/CompileManager.h"
#include "plc/compiler/S7OperTextServices.h"
#include "plc/editors/AwlSourceImport.h"
#include "plc/types/LetterSet.h"
#include "plc/types/OperandAdrsText.h"
#include "plc/types/OperandModel.h"
#include "plc/types/OperandText.h"
#include "plc/types/SymbolRecords.h"
#include "shell/DbFromUdt.h"
#include "plc/types/VarInfo.h"
#include "signals/Channels.h"
#include "signals/IoKonfig.h"
#include "symbols/SymList.h"

namespace korvex::wizard {

namespace {

namespace fs = std::filesystem;

// Written into the headers of generated blocks. MakeDirectionBlocks compares a DB's author with it
// before replacing the block, so after a change it would ask about DBs made under the old value.
const char* const Author = "VENDRAKE";
// 64u << 20 is 67,108,864 bytes, the bound handed to the reader for a source file.
const platform::FileLimit SourceLimit{64u << 20, "an STL source"};
constexpr const char* ProgramVersion = "5.0";

std::string Quoted(const std::string& s) {
    // Leaves a quoted name as it is, so quoting twice does no harm. The length test keeps a lone
    // quote from passing as a quoted name.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s;
    return "\"" + s + "\"";
}

std::string Trimmed(const std::string& s) { return TrimBlanks(s); }

std::string PathIn(const std::string& folder, const std::string& file) { return (fs::path(folder) / file).string(); }

void WriteLines(const std::string& file, const std::string& text) {
    platform::SaveFileIfChanged(file, platform::Utf8ToWin1252(text));
}

// Reverses the conversion of WriteLines and returns one entry per line, so a file read back can be
// continued in a TAwlStringList and written again.
std::vector<std::string> ReadSourceEntries(const std::string& file) {
    return SplitTextLines(platform::Win1252ToUtf8(platform::ReadWholeFile(file, SourceLimit)));
}

// The member of `line` named `e` (the line itself when it carries that name) and its path
// below the line ("" or ".e"); nullptr when none.
TS7DL* MemberNamed(TS7DL& line, const std::string& e, std::string& path) {
    // The comparison ignores ASCII case. An empty path tells the caller to use the line's own name
    // without a suffix.
    if (UpperAscii(line.DeklaName()) == UpperAscii(e)) {
        path.clear();
        return &line;
    }
    if (!line.StruDekluB) return nullptr;
    // Searches the direct members and goes no deeper. The path takes the spelling of the
    // declaration, not that of the name asked for.
    for (std::size_t k = 0; k < line.StruDekluB->Count(); ++k) {
        TS7DL* m = line.StruDekluB->GetLine(k);
        if (UpperAscii(m->DeklaName()) == UpperAscii(e)) {
            path = "." + m->DeklaName();
            return m;
        }
    }
    return nullptr;
}

// The block move SFC 20 that the transfer networks call: from a special-block folder, else
// made here with its interface over the CPU's own function.
void EnsureSfc20() {
    if (CodeBausteinList().GetCodeBaustein(SFCOpt, 20)) return;
    // The block is looked up again after copying; a copied file alone does not end the method, and
    // without a block in the list it is built below.
    if (korvex::blocks::CopySonderBaustein("SFC20.S7") && CodeBausteinList().GetCodeBaustein(SFCOpt, 20)) return;
    auto* b = static_cast<TS7Bau*>(CodeBausteinList().CreateCodeBaustein(SFCOpt, 20));
    if (!b) throw EMakroException("SFC 20 kann nicht angelegt werden");
    // The three names must match the parameters that Sfc20Text writes into its calls.
    b->FDeklaB->AddNewLine("SRCBLK", FInDekla, "ANY");
    b->FDeklaB->AddNewLine("RET_VAL", FOutDekla, "INT");
    b->FDeklaB->AddNewLine("DSTBLK", FOutDekla, "ANY");
    b->FDeklaB->UpdateMainDekla();
    b->BauKopf.Titel_o_UdtName = "BLKMOV";
    auto l = std::make_unique<TS7Line>();
    // The body is this one line, which refers to the CPU function by its number.
    l->C = FUNCtok;
    l->Arga.FSym = "20";
    b->an(0)->Add(std::move(l));
    b->SaveToFile();
}

// Zero or a negative number, which the symbol lookup gives for an unusable name, ends here before
// the cast to 16 bits could turn it into some other block number.
TS7DB* DbOfNumber(int32_t nr) { return nr > 0 ? DbList().GiveDBlock(static_cast<uint16_t>(nr)) : nullptr; }

}  // namespace

// Throws instead of returning a result, so a name that fails does not get into the source text.
// Quotes round the name are removed before the test, so both spellings are treated alike.
void CheckStlSymbol(const std::string& symbol, const std::string& where) {
    std::string why;
    if (!CheckSymbolName(Unquote(symbol), why))
        throw EUnsafeStlName(where + ": \"" + symbol + "\" kann nicht in eine AWL-Quelle: " + why);
}

// For operands with member paths and for comments, which CheckStlSymbol would be too strict for. A
// line break or a semicolon would end the statement the text is put into.
void CheckStlText(const std::string& text, const std::string& where) {
    // The message shows the text through TitleText, so it stays on one line itself.
    if (text.find_first_of("\r\n") != std::string::npos)
        throw EUnsafeStlName(where + ": Zeilenumbruch in \"" + TitleText(text) + "\" nicht erlaubt");
    // Quotes only in pairs around a name part ("DB".a.b).
    if (std::count(text.begin(), text.end(), '"') % 2 != 0 || text.find(';') != std::string::npos)
        throw EUnsafeStlName(where + ": \"" + text + "\" kann nicht in eine AWL-Quelle");
}

// A title takes one source line; whatever followed a line break would be read as code. CR and LF
// are replaced one by one, so a CR LF pair becomes two blanks.
std::string TitleText(const std::string& text) {
    std::string t;
    for (char c : text) t += (c == '\r' || c == '\n') ? ' ' : c;
    return t;
}

TInterfaceWizard::TInterfaceWizard() = default;
TInterfaceWizard::~TInterfaceWizard() = default;

std::string TInterfaceWizard::Folder() const { return ProjectFolder(); }

// Does not throw, so the caller decides whether to stop. The text is also kept in Shown, in the
// order of the reports.
void TInterfaceWizard::Report(const std::string& text, int32_t helpContext) {
    Shown.push_back(text);
    ErrorBox(text, helpContext);
}

// ---- the document ----------------------------------------------------------------------

void TInterfaceWizard::OpenDocument(const std::string& name) {
    // The new document is opened on the side first. If that throws, the current document, settings
    // and grids are untouched.
    TWizardDocument next;
    next.Open(Folder(), name);
    if (Doc.IsOpen()) Doc.Write();
    Doc = std::move(next);
    S = Doc.Load(Grids);
    // Row 1 of the transfer grids is derived from the panel symbols, which have just been loaded.
    SyncFixedRows();
    Saved = false;
}

void TInterfaceWizard::SaveDocument(const std::string& name) {
    SyncFixedRows();
    // The settings and grids must be in the document before Write, and the new file name must be
    // set before it too, or the text would go to the old file.
    Doc.Store(S, Grids);
    Doc.SetFileName(DocumentFileName(name));
    Doc.Write();
    Saved = true;
    if (Projekt() && !Folder().empty()) {
        TZqIniFile ini(Folder());
        ini.WriteString("Makro", "InterfaceName", name);
    }
}

void TInterfaceWizard::DefaultPlc(int32_t n) {
    if (n == 1) {
        // The saved symbol entries and the registry values go first, so that Load falls back to
        // its defaults for the symbols.
        Doc.DropSymEntries();
        EraseRegistry();
        // Load fills a scratch grid and a separate settings object, of which only the symbols are
        // taken over. The user's grids and other options stay.
        TWizardGrids scratch;
        const TWizardSettings fresh = Doc.Load(scratch);
        S.Sym = fresh.Sym;
    } else {
        DefaultFuerPlc(S, n);
    }
    SyncFixedRows();
}

// ---- symbol panels -----------------------------------------------------------------------

TSyms TInterfaceWizard::PanelSyms(int32_t panel) const {
    const TSymEntry& e = S.Sym[static_cast<std::size_t>(panel)];
    TSyms s;
    s.FSym = e.Symbol;
    // The address is the kind label of the panel followed by the typed text without outer blanks;
    // SymTabMakroEintragen later reads it as an operand.
    s.FAbs = KindLabel(SymPanelDef(panel).Kind) + Trimmed(e.Adresse);
    s.FKom = e.Kommentar;
    s.SymAbs = saSym;
    s.FCanAbs = caCanAbs;
    return s;
}

// Gives 0 for an empty, too long or non-numeric address. " 151 " gives 151 and "15a" gives 0; the
// limit of five digits keeps stoi within range.
int32_t TInterfaceWizard::PanelNumber(int32_t panel) const {
    const std::string t = Trimmed(S.Sym[static_cast<std::size_t>(panel)].Adresse);
    if (t.empty() || t.size() > 5 || t.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::stoi(t);
}

// Enters a panel's symbol in the global symbol table. Returns false when the user refuses to
// replace a differing row; a name or comment that does not fit into a source throws before the
// table is touched.
bool TInterfaceWizard::SymTabMakroEintragen(int32_t panel) {
    const TSyms syms = PanelSyms(panel);
    CheckStlSymbol(syms.FSym, SymPanelDef(panel).Key);
    CheckStlText(syms.FKom, std::string(SymPanelDef(panel).Key) + " Kommentar");
    TSymList& list = GlobalSymList();
    TAdrs adr;
    const bool hasAdr = ReadOperandText(syms.FAbs, adr);
    // The symbol and the address can sit in two different rows, and both would collide with the
    // new entry, so both are looked up.
    const int32_t bySym = list.FindSym(syms.FSym);
    const int32_t byAdr = hasAdr ? list.FindAdr(adr) : -1;
    std::vector<std::string> differing;
    for (const int32_t i : {bySym, byAdr}) {
        const TVarInfo* row = i >= 0 ? list.DataSet().GetData(i) : nullptr;
        if (!row) continue;
        // An address that cannot be read makes an existing row count as different, so the user is
        // asked then too.
        const bool same = row->FSymStr() == syms.FSym && hasAdr && row->FAdres.Opt == adr.Opt &&
                          row->FAdres.DBNr == adr.DBNr && row->FAdres.ByteNr == adr.ByteNr && row->GetKom() == syms.FKom;
        const std::string text = row->FSymStr() + " (" + AdrsToOperandStr(row->FAdres) + ")";
        // When both lookups hit the same row, its text is listed once.
        if (!same && std::find(differing.begin(), differing.end(), text) == differing.end()) differing.push_back(text);
    }
    if (!differing.empty()) {
        std::string rows;
        for (const std::string& d : differing) rows += "\r\n" + d;
        const int32_t answer = ShowMessageBox("Der Symboltabellen-Eintrag" + rows + "\r\nwird ersetzt durch\r\n" + syms.FSym +
                                                  " (" + syms.FAbs + ").\r\nErsetzen?",
                                              mtConfirmation, mbYesNo);
        if (answer != mrYes) return false;
    }
    // The old rows are removed by symbol and address before the new one is added, otherwise either
    // could stand in the table twice.
    list.DeleteEintragBrutal(syms.FSym, syms.FAbs);
    list.AddSymbol(syms, false);
    return true;
}

// The first row of each transfer grid mirrors the panel symbols for DB, FC and UDT.
// MakeDirectionBlocks reads these names back from the grid, so this has to run after a change to
// the symbols.
void TInterfaceWizard::SyncFixedRows() {
    for (const bool inputs : {true, false}) {
        auto& g = Transfer(inputs);
        g.SetCell(1, 1, S.Sym[inputs ? spDbEing : spDbAusg].Symbol);
        g.SetCell(1, 2, S.Sym[inputs ? spFcZqSps : spFcSpsZq].Symbol);
        g.SetCell(1, 3, S.Sym[inputs ? spUdtPae : spUdtPaa].Symbol);
    }
}

// ---- process image -----------------------------------------------------------------------

void TInterfaceWizard::EnsureUdtSymbol(int32_t panel) {
    const std::string name = S.Sym[static_cast<std::size_t>(panel)].Symbol;
    // The user may refuse the entry, so the symbol is looked up once more instead of relying on
    // the call.
    if (GetBlockNumberOfSymbol(name, UDTOpt) < 0) SymTabMakroEintragen(panel);
    if (GetBlockNumberOfSymbol(name, UDTOpt) < 0)
        throw EMakroException("#110716_0617\r\nUser Defined Type: " + name + " ist nicht in der Symboltabelle vorhanden. ");
}

// Turns a grid row into a byte range that fits the profile: the start is rounded down to the
// record alignment, the length up to a multiple of the minimum size.
TSegmentRow TInterfaceWizard::CalcSegmentRow(const controls::TavuStringGridModel& grid, int32_t row,
                                             const TAlignOrder& profile) const {
    TSegmentRow r;
    const int32_t a = AccessWidth(profile.FRecAlignment);
    const int32_t w = AccessWidth(profile.FMinSize);
    auto resolve = [&](int32_t symCol, int32_t adrCol, TAdrs& into) {
        const std::string sym = Trimmed(grid.Cell(symCol, row));
        if (!sym.empty()) {
            const int32_t i = GlobalSymList().FindSym(sym);
            // A symbol that is filled in but unknown fails the row; the address column is not used
            // in its place.
            if (i < 0) return false;
            into = GlobalSymList().DataSet().GetData(i)->FAdres;
            return true;
        }
        return ReadOperandText(Trimmed(grid.Cell(adrCol, row)), into) && into.Opt != O__Opt;
    };
    if (!resolve(1, 2, r.Begin) || !resolve(3, 4, r.End)) return r;
    // With alignment 2 and minimum size 4, a row from byte 5 to 10 starts at (5 / 2) * 2 = 4.
    r.First = (r.Begin.ByteNr / a) * a;
    r.Begin.ByteNr = static_cast<uint16_t>(r.First);
    const int32_t span = r.End.ByteNr - r.First + 1;
    // That row spans 10 - 4 + 1 = 7 bytes, so the size is 4 * ((7 + 3) / 4) = 8 and the last byte
    // 11. An end before the start counts as one byte and gives one full width.
    r.Size = w * ((std::max(span, 1) + w - 1) / w);
    r.Last = r.First + r.Size - 1;
    r.End.ByteNr = static_cast<uint16_t>(r.Last);
    r.Valid = true;
    return r;
}

bool TInterfaceWizard::SegmentTotals(bool inputs, int32_t& count, int32_t& bytes) const {
    const TSymUdtSegmentList* l = inputs ? PaeSegments.get() : PaaSegments.get();
    // Without a list the two results are left unwritten, so the caller must look at the return
    // value first.
    if (!l) return false;
    count = static_cast<int32_t>(l->Count());
    bytes = l->GetByteSum();
    return true;
}

// Collects the symbols of one area into segments, rounds them by way of the grid and builds the
// UDT from the result. The segment list stays behind for FC_Q and the copy networks, so this has
// to run before their sources are made.
void TInterfaceWizard::MakeProcessImageUdt(bool inputs) {
    TUdtRange& range = inputs ? S.Pae : S.Paa;
    const int32_t panel = inputs ? spUdtPae : spUdtPaa;
    const TMemBereich area = inputs ? mbEing : mbAusg;
    auto& grid = inputs ? Grids.PaeSegments : Grids.PaaSegments;
    auto& list = inputs ? PaeSegments : PaaSegments;
    auto data = [&] {
        TSymMakeUdtData d;
        d.RUdtName = S.Sym[static_cast<std::size_t>(panel)].Symbol;
        MemBereichOptSet(area, d.ROptSet);
        d.RStartByteStr = range.Start;
        d.REndByteStr = range.Ende;
        d.RVervollstaendigen = range.Ausfuellen;
        d.RRecAlignment = range.RecAlignment;
        d.RMinSize = range.MinSize;
        d.ROffsetByteStr = range.Offset;
        d.RMinLuecke = LueckeValue(range.Luecke);
        d.RAutoOpen = false;
        return d;
    };
    TSymMakeUdtData d = data();
    CheckStlSymbol(d.RUdtName, SymPanelDef(panel).Key);
    EnsureUdtSymbol(panel);
    TSymDataSet& rows = GlobalSymList().DataSet();
    // All widths of one area together, by byte.
    rows.SortData(-1, smAdrExAsc);
    int32_t first = 0, last = -1, startByte = 0, endByte = 0;
    const bool any = FindSymRangeForUdt(d.RStartByteStr, d.REndByteStr, d.ROptSet, d.RRecAlignment, rows, first, last,
                                        startByte, endByte);
    // The list is made once and then refilled, and its profile is set anew in each run from the
    // panel values.
    if (!list) list = std::make_unique<TSymUdtSegmentList>();
    list->AlignOrder = korvex::S7AlignOrder;
    list->AlignOrder.FRecAlignment = range.RecAlignment;
    list->AlignOrder.FMinSize = range.MinSize;
    int32_t offset = 0;
    try {
        // Text that does not start with a number, or a number too large for int, counts as offset
        // 0. The copy networks of the PLC side subtract this offset.
        offset = std::stoi(Trimmed(range.Offset));
    } catch (const std::exception&) {
        offset = 0;
    }
    list->OffsetS7 = offset;
    list->NameOfProcessImage = inputs ? "PAE" : "PAA";
    list->Clear();
    // With no symbols in the range the list stays empty, and so does the grid after the steps
    // below.
    if (any) {
        try {
            MakeSymUdtSegments(rows, area, first, *list, true, d.RMinLuecke, list->AlignOrder, d.RVervollstaendigen, endByte,
                               startByte, last);
        } catch (const EBigAndOddAndNotByteAligned&) {
            // Switches the stored settings to byte access and passes the exception on. This run
            // still fails, but the next one starts with the byte profile.
            range.RecAlignment = alByte;
            range.MinSize = alByte;
            throw;
        }
    }
    // The segments into the grid, rounded there to the profile, and back.
    grid.ClearAll();
    const std::string letter = OptToStr(inputs ? E__Opt : A__Opt);
    auto bitText = [&](int32_t byte, const char* bit) {
        std::string n = std::to_string(byte);
        // Pads the byte number to four characters: with letter E, byte 12 and ".0" the cell reads
        // "E  12.0".
        return TrimBlanks(letter) + std::string(n.size() < 4 ? 4 - n.size() : 0, ' ') + n + bit;
    };
    for (std::size_t i = 0; i < list->Count(); ++i) {
        const TSymUdtSegment& s = list->GetSymUdtSegment(i);
        // The symbol columns stay empty, so CalcSegmentRow takes the addresses. Segments cover
        // whole bytes, from bit 0 of the first to bit 7 of the last.
        grid.AppendRecord({"", "", bitText(s.StartByte, ".0"), "", bitText(s.EndByte, ".7"), ""});
    }
    grid.CleanUp();
    for (int32_t r = 1; r < grid.RowCount(); ++r) {
        const TSegmentRow row = CalcSegmentRow(grid, r, list->AlignOrder);
        if (!row.Valid) continue;
        grid.SetCell(2, r, AdrsToOperandStr(row.Begin));
        grid.SetCell(4, r, AdrsToOperandStr(row.End));
        grid.SetCell(5, r, std::to_string(row.Size));
    }
    // The list is filled again from the rounded rows, so its lengths are multiples of the access
    // width, as the loop count of FC_Q requires. Rounding a second time changes nothing: 4 to 11
    // stays 4 to 11.
    list->Clear();
    for (int32_t r = 1; r < grid.RowCount(); ++r) {
        const TSegmentRow row = CalcSegmentRow(grid, r, list->AlignOrder);
        if (row.Valid) list->AddSymUdtSegment(area, row.First, row.Last);
    }
    // A fresh record for the UDT itself; the auto-open option is passed on at this point and was
    // off in the record used for the search.
    d = data();
    d.RAutoOpen = S.Options.AutoOpenBlocks;
    EnsureUdtSymbol(panel);
    // Without a UDT nothing is saved and nothing thrown here; the callers look the type up
    // afterwards.
    if (TUdt* udt = MakeUdtFromSymSegments(d, *list)) {
        udt->BauKopf.author = Author;
        udt->BauKopf.KopfVersion = "1.0";
        udt->BauKopf.BauSyms.FSym = "UDT_" + list->NameOfProcessImage;
        udt->UdtSaveToFile();
    }
}

// ---- pre-assignment --------------------------------------------------------------------

void TInterfaceWizard::DepDbQErstellen() {
    const std::string dbQ = S.Sym[spDbQ].Symbol;
    const std::string udtName = S.Sym[spUdtPae].Symbol;
    TUdt* udt = UdtList().GetUserDefinedType(udtName);
    if (!udt) {
        // Makes the input image UDT when it is missing, which also refills the input segments.
        MakeProcessImageUdt(true);
        udt = UdtList().GetUserDefinedType(udtName);
    }
    if (!udt || !udt->DekloB())
        throw EMakroException(FormatText("#110618_1541\r\nDer UDT für das Prozessabbild Eingänge %s konnte nicht erstellt werden.",
                                         {udtName}));
    // The DB follows the UDT; the members it keeps keep their present values.
    const int32_t nr = korvex::shell::NewAndOpenDbVonUdt(dbQ, udtName, true, S.Options.AutoOpenBlocks);  // a failure has shown its box
    if (!S.Options.AutoOpenBlocks)
        if (TSPSProg* prog = SPSProg()) {
            // The editor entries of both blocks are closed when automatic opening is off; the DB
            // is left out when it got no number.
            prog->CloseItem(udtName, UDTOpt, 0);
            if (nr > 0) prog->CloseItem(dbQ, DB_Opt, static_cast<uint16_t>(nr));
        }
}

// Makes the pre-assignment DB and the FC that ORs it onto the inputs. The symbols come first, then
// the DB, then the FC, whose source names both DBs.
void TInterfaceWizard::FepQErstellen() {
    const std::string fcQ = S.Sym[spFcQ].Symbol, dbQ = S.Sym[spDbQ].Symbol, dbZq = S.Sym[spDbEing].Symbol;
    SymTabMakroEintragen(spFcQ);
    // The answer of the symbol entry is not used; the number found in the table decides whether to
    // go on.
    if (GetBlockNumberOfSymbol(fcQ, FC_Opt) < 1)
        throw EMakroException(FormatText("#110619_0035\r\nDas Symbol %s konnte nicht in die Symboltabelle eingetragen werden.", {fcQ}));
    SymTabMakroEintragen(spDbQ);
    // FC_Q opens the input DB by its symbol.
    SymTabMakroEintragen(spDbEing);
    if (GetBlockNumberOfSymbol(dbQ, DB_Opt) < 1)
        throw EMakroException(FormatText("#110619_0034\r\nDas Symbol %s konnte nicht in die Symboltabelle eingetragen werden.", {dbQ}));
    DepDbQErstellen();
    // The DB has to exist as a block before FC_Q, which opens it, is compiled.
    if (!DbOfNumber(GetBlockNumberOfSymbol(dbQ, DB_Opt)))
        throw EMakroException(FormatText("#110619_0033\r\nDer Voreinstellungs-DB %s konnte nicht erstellt werden.", {dbQ}));
    CreateFcQSource(fcQ, dbQ, dbZq, S.Options.AutoOpenBlocks);
}

void TInterfaceWizard::CreateFcQSource(const std::string& fcQ, const std::string& dbQ, const std::string& dbZq, bool open) {
    // The names are checked before any text is built, since the list inserts them unchanged.
    CheckStlSymbol(fcQ, "FC_Q");
    CheckStlSymbol(dbQ, "DbQ");
    CheckStlSymbol(dbZq, "DbEing");
    TAwlStringList l;
    l.AddFcQHeader(fcQ);
    // The list comes from MakeProcessImageUdt for the inputs. A missing list throws, while an
    // empty one gives an FC without networks.
    if (!PaeSegments) throw EMakroException("#110713_1942\r\nPaeSymUdtSegmList muss bereits erzeugt worden sein");
    for (std::size_t i = 0; i < PaeSegments->Count(); ++i) {
        const TSymUdtSegment& s = PaeSegments->GetSymUdtSegment(i);
        // The segment number also numbers the jump labels, which must differ within the FC. The
        // names go in without quotes because the network writes its own.
        l.AddFcQSegmentNetwork(Unquote(dbQ), Unquote(dbZq), static_cast<int32_t>(i), s, PaeSegments->AlignOrder, s.DbStartByte);
    }
    l.END_FUNCTION();
    WriteLines(PathIn(Folder(), "temp.awl"), l.Text());
    // The import takes the lines from memory; the file name serves as the name of the source and
    // appears in error messages.
    ImportAndCompile(l, "temp.awl", fcQ);
    if (open)
        if (TSPSProg* prog = SPSProg()) prog->ItemAddTypNr(FC_Opt, static_cast<uint16_t>(GetBlockNumberOfSymbol(fcQ, FC_Opt)));
}

// Imports a source, then finds the expected FC by its symbol and compiles it. Each of the three
// steps has its own message, so the text tells which one failed.
void TInterfaceWizard::ImportAndCompile(const TAwlStringList& text, const std::string& sourceName, const std::string& fc) {
    const std::vector<std::string> made = editors::ImportAwlSource(text.SplitLines(), sourceName);
    if (made.empty()) throw EMakroException("#261228_0610\r\nDie Quelle " + sourceName + " ergibt keinen Baustein.");
    // The import may have produced blocks without the one wanted, so a non-empty result is not
    // enough.
    const int32_t nr = GetBlockNumberOfSymbol(fc, FC_Opt);
    TCustomBaustein* bau = nr > 0 ? CodeBausteinList().GetCodeBaustein(FC_Opt, static_cast<uint16_t>(nr)) : nullptr;
    if (!bau) throw EMakroException("#261228_0611\r\nDie Quelle " + sourceName + " ergibt den Baustein " + fc + " nicht.");
    // Preset to a failure value, so a compile that does not set the result is not taken for
    // success.
    int32_t err = -1;
    CompileManager().CompileEinBau(*bau, err);
    // Result 323 is accepted like 0; other values stop the run.
    if (err != 0 && err != 323)
        throw EMakroException("#261228_0612\r\n" + fc + " aus " + sourceName + " lässt sich nicht übersetzen (Fehler " +
                              std::to_string(err) + ").");
}

// ---- transfer functions ------------------------------------------------------------------

void TInterfaceWizard::AddTransformNetzwerk(TAwlStringList& sim, TAwlStringList& plc, bool inputs, const std::string& simName,
                                            const std::string& dbEntry, const std::string& plcName, const std::string& udtName,
                                            const std::string& title) {
    // Copies one grid row member by member, in the order of the transform UDT, and writes the
    // matching network for both sides. A member without a counterpart in the simulation line
    // throws before either list gets a network.
    TS7DL* line = SymToDeklaLineNoTreaty(nullptr, simName);
    if (!line) throw EMakroException("#110716_0850\r\n" + simName + " nicht gefunden");
    TUdt* udt = UdtList().GetUserDefinedType(Unquote(udtName));
    if (!udt) {
        // Asks for a block of that name only to choose the message: the name is either something
        // other than a UDT or not known at all.
        auto ref = SPSProg() ? SPSProg()->GiveBaustein(udtName) : korvex::blocks::TBausteinRef{};
        if (ref) throw EMakroException("#110716_0851\r\n" + udtName + " ist kein UDT");
        throw EMakroException("#110716_0852\r\n" + udtName + " nicht gefunden");
    }
    std::string simText, plcText;
    TS7List& members = *udt->DekloB();
    for (std::size_t k = 0; k < members.Count(); ++k) {
        const std::string e = members.GetLine(k)->DeklaName();
        std::string path;
        TS7DL* m = MemberNamed(*line, e, path);
        if (!m)
            throw EMakroException(FormatText("#110716_0853\r\n%s im UDT %s hat keine Entsprechnung in %s", {e, udtName, simName}));
        const int32_t bits = m->SizeOfS7Type();
        const std::string zq = simName + path;
        const std::string db = dbEntry + "." + e;
        // Without a PLC operand the header's dummy variables take its place, the bit variable for
        // single bits. With one, the member path is the same as on the simulation side.
        const std::string p = !plcName.empty() ? plcName + path : bits == 1 ? "#DummyBit" : "#Dummy";
        // The size in bits selects the kind of copy: a BOOL goes by a bit assignment, a 16-bit INT
        // by load and transfer, and a 10-byte structure, 80 bits, by SFC 20.
        auto piece = [&](const std::string& from, const std::string& to) {
            if (bits == 1) return BitTransfer(from, to);
            if (bits == 8 || bits == 16 || bits == 32 || bits == 64) return WordTransfer(from, to);
            return Sfc20Text(from, "#RetVal", to);
        };
        // The sides mirror each other. For inputs the simulation writes the DB and the PLC reads
        // it; for outputs the PLC writes and the simulation reads.
        simText += (inputs ? piece(zq, db) : piece(db, zq)) + "\r\n";
        plcText += (inputs ? piece(db, p) : piece(p, db)) + "\r\n";
    }
    // The pieces of one row share a single network, under the same title on both sides.
    sim.AddNetwork(title, simText);
    plc.AddNetwork(title, plcText);
}

void TInterfaceWizard::AddTransferRowNetworks(TAwlStringList& sim, TAwlStringList& plc, const std::string& name, bool inputs,
                                              const std::string& title, const std::string& entry, const std::string& db,
                                              const std::string& transformUdt, const std::string& plcName) {
    const std::string dbEntry = db + "." + entry;
    const std::string p = plcName.empty() ? "#Dummy" : plcName;
    // A transform UDT needs a copy per member because its layout may differ from the variable;
    // without one a single block move carries the whole variable.
    if (!transformUdt.empty()) {
        AddTransformNetzwerk(sim, plc, inputs, name, dbEntry, plcName, transformUdt, title);
    } else if (inputs) {
        sim.AddSfc20Netzwerk(name, "#RetVal", dbEntry, title);
        plc.AddSfc20Netzwerk(dbEntry, "#RetVal", p, title);
    } else {
        sim.AddSfc20Netzwerk(dbEntry, "#RetVal", name, title);
        plc.AddSfc20Netzwerk(p, "#RetVal", dbEntry, title);
    }
}

// Fills DB_neu and builds two sources side by side: the simulation FC, which is imported and
// compiled, and the PLC FC, which is written to a file. DB_neu and the segment list of the
// direction must already exist.
bool TInterfaceWizard::GenerateTransferFunctions(bool inputs, const std::string& fc, bool append, const std::string& funcFile,
                                                 const std::string& db, const std::string& /*udt*/, const std::string& plcFc) {
    auto& grid = Transfer(inputs);
    for (int32_t r = 1; r < grid.RowCount(); ++r)
        for (int32_t c = 1; c <= 3; ++c) grid.SetCell(c, r, Trimmed(grid.Cell(c, r)));
    TAwlStringList plc;
    // Starts with the lines already in the file, so the new function lands behind them when the
    // whole text is written back.
    if (append) plc.Lines = ReadSourceEntries(funcFile);
    TAwlStringList sim;
    const std::string generatedBy = GeneratedByLine(ProgramVersion);
    if (inputs) {
        sim.AddZqPaeHeader(fc);
        bool fcQMade = true;
        try {
            // FC_Q is made and compiled first because the simulation FC calls it. A failure is
            // reported and the remaining rows are still processed.
            FepQErstellen();
        } catch (const std::exception& e) {
            fcQMade = false;
            Report(FormatText("#110711_1500\r\nFunktion %s für Vorbelegungen kann nicht erstellt werden. ", {S.Sym[spFcQ].Symbol}) +
                   "\r\n" + e.what());
        }
        if (fcQMade) {
            sim.AddCallFcNetzwerk(Quoted(S.Sym[spFcQ].Symbol), "PAE mit Vorbelegungen verODERn und -> DB kopieren");
            plc.AddPlcInputHeader(plcFc, generatedBy);
            // The PLC side addresses the DB by its number, as in "DB151", so blanks are taken out
            // of the absolute name.
            plc.AddPaeSegmentNetworks(RemoveBlanks(GlobalSymList().SymToAbs(Unquote(db))), PaeSegments.get());
        }
    } else {
        sim.AddZqPaaHeader(fc);
        // The simulation side uses the DB's symbol, in contrast to the absolute address for the
        // PLC below.
        sim.AddPaaSegmentFromDbNetworks(db, PaaSegments.get());
        plc.AddPlcOutputHeader(plcFc, generatedBy);
        plc.AddPaaSegmentToDbNetworks(RemoveBlanks(GlobalSymList().SymToAbs(Unquote(db))), PaaSegments.get());
    }
    for (int32_t r = TransferFixedRows; r < grid.RowCount(); ++r) {
        const std::string name = Trimmed(grid.Cell(1, r));
        // Rows without a name are skipped, and so are rows marked with an X in column 4, in either
        // case.
        if (name.empty() || UpperAscii(Trimmed(grid.Cell(4, r))) == "X") continue;
        // Messages count the user's rows from 1, leaving out the fixed rows at the top.
        const std::string where = std::string(inputs ? "FU-Status" : "FU-Order") + " Zeile " + std::to_string(r - TransferFixedRows + 1);
        const std::string transform = Trimmed(grid.Cell(2, r));
        const std::string plcName = Trimmed(grid.Cell(3, r));
        CheckStlText(name, where);
        CheckStlText(plcName, where);
        if (!transform.empty()) CheckStlSymbol(transform, where);
        // The operand may contain dots and quotes, so a plain identifier is made from it to name
        // the member in the interface DB.
        const std::string entry = MakeIdentifierNoQuotes(name);
        TS7DL* line = SymToDeklaLineNoTreaty(nullptr, name);
        if (!line) {
            const int32_t answer =
                ShowMessageBox("#131129_0907\r\n" + std::string(inputs ? "FI-Status" : "FI-Order") + ":\r\n" +
                                   "Deklarationzeile exisitert nicht:" + "\r\n" + name,
                               mtError, mbOKCancel);
            // Cancel leaves before the DB is saved and the sources are written. OK drops this row
            // and goes on with the next.
            if (answer == mrCancel) return false;
            continue;
        }
        if (!(line->AlignOrder() == korvex::S7AlignOrder)) {
            // The order is set on the topmost list of the owning block, since the lines below it
            // share one layout.
            if (TS7List* top = line->FOwnerDeklaB ? line->FOwnerDeklaB->TopList() : nullptr) top->SetAlignOrderBrutal(korvex::S7AlignOrder);
            AddMeldung(name + " enthielt STRUCTs oder UDTs, deren Alignment und ByteOrder korrigiert wurden.");
        }
        if (!transform.empty()) {
            // With a transform the DB member has that UDT as its type, matching the member names
            // AddTransformNetzwerk puts behind the entry.
            DB_neu->DekloB()->AddNewLine(entry, StatDekla, Unquote(transform));
        } else {
            // Works on a copy, because the line found belongs to another block and must keep its
            // name and type there.
            std::unique_ptr<TS7DL> copy = line->Double();
            if (S.Options.WandelUdtInStruct) WandelUdtInStruct(*copy);
            copy->SetDeklaName(entry);
            copy->SetDeklaTyp(StatDekla);
            DB_neu->DekloB()->AddS7DL(std::move(copy));
        }
        const std::string title = TitleText(name + " " + line->Kommentar());
        // The comment comes from the declaration and may hold line breaks, which TitleText turns
        // into blanks.
        AddTransferRowNetworks(sim, plc, name, inputs, title, entry, db, transform, plcName);
    }
    DB_neu->DekloB()->DefaultToValue();
    DB_neu->DekloB()->UpdateMainDekla();
    DB_neu->DekloB()->AlleCollabieren(false);
    // The DB is completed and saved before the simulation FC is compiled, because the networks of
    // that FC refer to its members.
    DB_neu->SaveToFile();
    sim.END_FUNCTION();
    plc.END_FUNCTION();
    WriteLines(funcFile, plc.Text());
    ImportAndCompile(sim, fc, fc);
    if (S.Options.AutoOpenBlocks)
        if (TSPSProg* prog = SPSProg()) {
            prog->ItemAddTypNr(FC_Opt, static_cast<uint16_t>(GetBlockNumberOfSymbol(fc, FC_Opt)));
            prog->ItemAddTypNr(DB_Opt, static_cast<uint16_t>(GetBlockNumberOfSymbol(Unquote(db), DB_Opt)));
        }
    return true;
}

// ---- the run -----------------------------------------------------------------------------

bool TInterfaceWizard::DbSchnittErstellen(bool inputs) { return MakeDirection(inputs, false); }

// Makes one direction and afterwards sets up the I/O configuration. With memory set no PLC symbol
// or data source is made, and configure stays false, because IntfDelphiErstellen does that step
// itself.
bool TInterfaceWizard::MakeDirection(bool inputs, bool memory) {
    std::string db;
    bool configure = false;
    bool made = false;
    {
        // The progress message stands and the views wait for one notification while the
        // direction is made, also when it fails.
        TProgressScope progress("Erstelle", "Bausteine");
        korvex::TNotificationBlock notifications;
        made = MakeDirectionBlocks(inputs, memory, db, configure);
    }
    // Runs after the block above has closed, so the progress message is gone and notifications
    // flow again.
    if (configure) UpdateIoConfiguration(inputs, DB_neu ? DB_neu->ByteSize() : 0, db);
    return made;
}

// Works in a fixed order: symbol and empty DB, image UDT, then the functions that fill the DB.
// Returns false when a symbol is refused or a block cannot be made, leaving configure unset.
bool TInterfaceWizard::MakeDirectionBlocks(bool inputs, bool memory, std::string& db, bool& configure) {
    SyncFixedRows();
    // The networks generated later call this block, so it must be there before they are compiled.
    EnsureSfc20();
    // Closes the open editors before blocks they may be showing are deleted and replaced.
    if (TSPSProg* prog = SPSProg()) prog->CloseAll();
    auto& grid = Transfer(inputs);
    const int32_t dbPanel = inputs ? spDbEing : spDbAusg;
    const int32_t udtPanel = inputs ? spUdtPae : spUdtPaa;
    const int32_t fcPanel = inputs ? spFcZqSps : spFcSpsZq;
    const int32_t plcPanel = inputs ? spS7ZqSps : spS7SpsZq;
    if (!SymTabMakroEintragen(dbPanel)) return false;
    db = Quoted(grid.Cell(1, 1));
    const int32_t dbNr = GetBlockNumberOfSymbol(Unquote(db), DB_Opt);
    if (dbNr < 1) {
        Report(FormatText("#110718_0632\r\nDatenBaustein %s kann nicht in der Symboltabelle eingetragen werden.", {db}));
        return false;
    }
    // A data block of that number that this wizard did not make is replaced only after a Yes.
    const TS7DB* old = DbOfNumber(dbNr);
    if (old && old->BauKopf.author != Author &&
        ShowMessageBox("Der Datenbaustein DB " + std::to_string(dbNr) + " wurde nicht von Korvex erzeugt (Autor \"" +
                           old->BauKopf.author + "\").\r\nSoll er durch " + db + " ersetzt werden?",
                       mtConfirmation, mbYesNo) != mrYes)
        return false;
    // Reached when the number was free, the DB carries the wizard's author, or the user said Yes.
    // The old block goes together with its file.
    DbList().Loesche_Mit_File(DB_Opt, static_cast<uint16_t>(dbNr));
    auto fresh = std::make_unique<TS7DB>(DB_Opt, NrSym(static_cast<uint16_t>(dbNr)), nullptr);
    if (!memory) fresh->BauKopf.author = Author;
    fresh->DekloB()->ClearLines();
    // The list takes ownership; DB_neu refers to the block in it, and the following steps add
    // their members there.
    DB_neu = DbList().SetBlock(std::move(fresh));

    if (!SymTabMakroEintragen(udtPanel)) return false;
    const std::string udt = Quoted(grid.Cell(1, 3));
    MakeProcessImageUdt(inputs);
    if (!UdtList().GetUserDefinedType(Unquote(udt))) {
        Report("#110716_0704\r\nUDT " + udt + " konnte nicht erstellt werden");
        return false;
    }
    // The image must stay the first member: the copy networks use the segments' DB start bytes
    // directly as addresses in this DB.
    DB_neu->DekloB()->AddNewLine(inputs ? "PAE" : "PAA", StatDekla, Unquote(udt));
    // Outputs are added to the files the inputs began, while an input run starts them afresh.
    const bool append = !inputs;

    if (!SymTabMakroEintragen(fcPanel)) return false;
    const std::string fc = grid.Cell(1, 2);
    if (!memory && !SymTabMakroEintragen(plcPanel)) return false;
    const std::string plcFc = memory ? std::string() : S.Sym[static_cast<std::size_t>(plcPanel)].Symbol;
    if (GetBlockNumberOfSymbol(fc, FC_Opt) < 1) {
        Report(FormatText("#1107011_1506\r\nFunction %s kann nicht in der Symboltabelle eingetragen werden.", {fc}));
        return false;
    }
    if (memory) {
        GenerateTransferFunctions(inputs, fc, !inputs, PathIn(Folder(), FuncFile()), db, udt, plcFc);
        // OB 2 calls the input function and OB 3 the output function, as the notes in the
        // generated headers say.
        EnterObCall(inputs ? 2 : 3, fcPanel);
        return true;
    }
    // Only reported, unlike the missing number of the simulation FC above, which ends the
    // direction.
    if (GetBlockNumberOfSymbol(plcFc, FC_Opt) < 1)
        Report(FormatText("#1107011_1507\r\nFunction %s kann nicht in der Symboltabelle eingetragen werden.", {plcFc}));

    // These paths are members because AllesErstellen later joins the files under the same names.
    FuncQuellName = PathIn(Folder(), FuncFile());
    DataUndFuncName = PathIn(Folder(), DafuFile());
    GenerateTransferFunctions(inputs, fc, append, FuncQuellName, db, udt, plcFc);

    UdtDbQuellName = PathIn(Folder(), DataFile());
    std::vector<std::string> blocks{UnquoteIfPlain(udt), UnquoteIfPlain(db)};
    if (S.Options.FullSps)
        for (int32_t r = TransferFixedRows; r < grid.RowCount(); ++r) {
            const std::string name = Trimmed(grid.Cell(1, r));
            // Takes the part before the first dot: "FU".Motor1.Status adds the block FU. A name
            // without a dot adds nothing.
            if (const std::size_t dot = name.find('.'); dot != std::string::npos) blocks.push_back(UnquoteIfPlain(name.substr(0, dot)));
        }
    // Sorting comes first because unique removes only neighbouring duplicates.
    std::sort(blocks.begin(), blocks.end());
    blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
    try {
        // The call also extends the block list by the data types in use, so the symbol export
        // below covers them too. An error is reported and the export still runs.
        AwlQuellenErzeugen(UdtDbQuellName, blocks, append);
    } catch (const std::exception& e) {
        Report(FormatText("#110718_0837\r\nBeim Erzeugen von %s ist ein Fehler aufgetreten: \r\n", {DataFile()}) + e.what());
    }
    // Added after the data source is written: the function has its own source file, but its symbol
    // belongs in the export.
    blocks.push_back(Unquote(plcFc));
    SymbolExportErzeugen(PathIn(Folder(), SymbFile()), blocks, append);
    configure = true;
    return true;
}

void TInterfaceWizard::AwlQuellenErzeugen(const std::string& file, std::vector<std::string>& blocks, bool append) {
    // The extended list goes back to the caller through the reference, not just into the file.
    ErgaenzeUmVerwendeteUDTs(blocks);
    if (TSPSProg* prog = SPSProg()) prog->QuellBausteinList(blocks, file, true, true, append);
    else throw EMakroException("Kein SPS-Programm geöffnet");
}

void TInterfaceWizard::ErgaenzeUmVerwendeteUDTs(std::vector<std::string>& blocks) {
    // The data types the listed blocks use, until the list stops growing.
    for (std::size_t before = 0; before != blocks.size();) {
        before = blocks.size();
        // Finds are gathered apart, since appending to the list while the loop walks over it would
        // invalidate the iteration.
        std::vector<std::string> more;
        for (const std::string& b : blocks) {
            const TS7List* list = nullptr;
            if (TS7DB* d = DbOfNumber(GetBlockNumberOfSymbol(b, DB_Opt))) list = d->DekloB();
            else if (TUdt* u = UdtList().GetUserDefinedType(b)) list = u->DekloB();
            if (!list) continue;
            try {
                TStringList types;
                ListAllTypes(*list, types);
                for (const std::string& t : types)
                    if (UdtList().GetUserDefinedType(Unquote(t))) more.push_back(Unquote(t));
            } catch (const std::exception& e) {
                throw EMakroException(FormatText("#110716_0854\r\nBeim Ermitteln der verwendeten Bausteine ist bei %s ein Fehler aufgetreten: \r\n", {b}) + e.what());
            }
        }
        for (const std::string& m : more)
            if (std::find(blocks.begin(), blocks.end(), m) == blocks.end()) blocks.push_back(m);
    }
    std::sort(blocks.begin(), blocks.end());
}

void TInterfaceWizard::SymbolExportErzeugen(const std::string& file, const std::vector<std::string>& blocks, bool append) {
    TSymList& list = GlobalSymList();
    // A set, so a symbol reached through several blocks is exported once, in the order of the
    // table rows.
    std::set<int32_t> rows;
    std::vector<std::string> used;
    // A name is tried as a symbol first and then as an absolute address, so blocks listed by their
    // address are found as well.
    auto find = [&](const std::string& name) {
        int32_t i = list.FindSym(name);
        TAdrs a;
        if (i < 0 && ReadOperandText(name, a)) i = list.FindAdr(a);
        return i;
    };
    for (const std::string& b : blocks) {
        if (b.empty()) continue;
        const int32_t i = find(b);
        if (i < 0) continue;
        rows.insert(i);
        const TAdrs adr = list.DataSet().GetData(i)->FAdres;
        // The block number sits in different fields: in DBNr for a DB, in ByteNr for an FC or FB.
        if (adr.Opt == DB_Opt) {
            if (TS7DB* d = DbList().GiveDBlock(adr.DBNr)) {
                TStringList s;
                SammleVerwendeteSYMBOLE(*d->DekloB(), s);
                used.insert(used.end(), s.begin(), s.end());
            }
        } else if (adr.Opt == FC_Opt || adr.Opt == FB_Opt) {
            if (auto* bau = dynamic_cast<TS7Bau*>(CodeBausteinList().GetCodeBaustein(adr.Opt, adr.ByteNr))) bau->SammleVerwendeteSYMBOLE(used);
        }
    }
    // Used names that are not in the symbol table are passed over without a message.
    for (const std::string& u : used)
        if (const int32_t i = find(Unquote(u)); i >= 0) rows.insert(i);
    korvex::symbols::SaveSelectedData(list.DataSet(), file, std::vector<int32_t>(rows.begin(), rows.end()), append);
}

void TInterfaceWizard::UpdateIoConfiguration(bool inputs, int32_t byteSize, const std::string& db) {
    TSetIoKonfigRec rec;
    SetDbKonfig(rec, inputs ? tdZqSps : tdSpsZq, db, byteSize, 0);
    // Setting 1 goes to the I/O tables and 2 to 5 to channels counted from 0. Setting 3 means
    // index 1, shown to the user as channel 2; other values change nothing.
    if (S.IoKonfig == 1) {
        bool needsDialog = false;
        (inputs ? IOInputs() : IOOutputs()).SetDataFromMakro(rec, needsDialog);
    } else if (S.IoKonfig >= 2 && S.IoKonfig <= 5) {
        if (!SchnittstellenList().GetIntf(S.IoKonfig - 2))
            Shown.push_back(FormatText("Kanal %d der Schnittstelle V2.0 ist nicht eingerichtet", {S.IoKonfig - 1}));
        ChannelSetDataFromMakro(S.IoKonfig - 2, rec);
    }
}

// Adds the FC call to the OB and may be repeated: a call that is already there is recognised and
// not added again.
void TInterfaceWizard::EnterObCall(uint16_t ob, int32_t fcPanel) {
    const std::string fc = S.Sym[static_cast<std::size_t>(fcPanel)].Symbol;
    const int32_t fcNr = GetBlockNumberOfSymbol(fc, FC_Opt);
    // Only an FC that is in the program is called.
    if (fcNr < 1 || !CodeBausteinList().GetCodeBaustein(FC_Opt, static_cast<uint16_t>(fcNr))) return;
    TSPSProg* prog = SPSProg();
    if (!prog) return;
    prog->CreateOBx_if_not_exists(ob);
    // Looks for three kinds of call, so a call entered by hand in another form counts as well.
    TComSet coms;
    coms.set(caltok);
    coms.set(UC_tok);
    coms.set(CC_tok);
    // The call may be written with the symbol or with the number, as in "FC 12", so both spellings
    // are passed to the search.
    const std::string abs = RemoveBlanks(OptToStr(FC_Opt)) + " " + std::to_string(fcNr);
    if (CodeBausteinList().ContainsCommandLine(OB_Opt, ob, coms, fc, abs)) return;
    TCustomBaustein* obBau = CodeBausteinList().GetCodeBaustein(OB_Opt, ob);
    if (!obBau) return;
    obBau->AddCallFcNetworkToBau(static_cast<uint16_t>(fcNr));
    obBau->SaveToFile();
    // Compiled at once: an OB already in block memory would run without the new call.
    int32_t err = 0;
    CompileManager().CompileEinBau(*obBau, err);
}

void TInterfaceWizard::AllesErstellen() {
    // Inputs go first, since the output direction appends to the source and symbol files this call
    // writes.
    DbSchnittErstellen(true);
    DbSchnittErstellen(false);
    if (S.Options.DataUndFuncEinAwl) {
        // The data source comes before the functions, so the UDTs and DBs stand ahead of the code
        // that uses them.
        std::string joined = platform::ReadWholeFile(UdtDbQuellName, SourceLimit);
        joined += platform::ReadWholeFile(FuncQuellName, SourceLimit);
        platform::SaveFileIfChanged(DataUndFuncName, joined);
        // The error code overload keeps a file that cannot be deleted from ending the run; the
        // joined file has been saved by then.
        std::error_code ec;
        fs::remove(UdtDbQuellName, ec);
        fs::remove(FuncQuellName, ec);
    }
    // Done after both directions, because EnterObCall ignores an FC that is not yet in the
    // program.
    if (S.Options.Ob2Ob3Automatisch) {
        EnterObCall(2, spFcZqSps);
        EnterObCall(3, spFcSpsZq);
    }
}

void TInterfaceWizard::FirstLastAdr(bool inputs, int32_t& first, int32_t& last) const {
    const TSymDataSet& rows = GlobalSymList().DataSet();
    // A negative result of the search is raised to 0, so the caller gets a usable byte number for
    // both ends.
    first = std::max(0, rows.FindSmallestByteNr(inputs ? mbEing : mbAusg));
    last = std::max(0, rows.FindBiggestByteNr(inputs ? mbEing : mbAusg));
}

void TInterfaceWizard::CheckDbFiles() {
    std::error_code ec;
    // With the error code a folder that cannot be opened gives an empty loop instead of an
    // exception.
    for (const fs::directory_entry& e : fs::directory_iterator(Folder(), ec)) {
        const std::string n = e.path().filename().string();
        if (e.is_directory(ec) || n.size() < 6 || UpperAscii(n.substr(0, 2)) != "DB" || UpperAscii(e.path().extension().string()) != ".S7")
            continue;
        // Cuts off "DB" and ".S7": for DB12.S7 the length 7 less 5 leaves two characters, "12".
        // Six characters, as in DB1.S7, are the least that leave a digit.
        const std::string digits = n.substr(2, n.size() - 5);
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        if (!DbOfNumber(std::stoi(digits))) Report("#110716_0856\r\nDB " + digits + " nicht vorhanden", 0);
    }
}

// Gives the transform UDT of one row to the rows whose variable has the same type text. An empty
// transform is copied too and so clears theirs.
void TInterfaceWizard::CopyTransformUdtToSameTypes(controls::MakroSchnittstelleGridModel& grid, int32_t row) {
    TS7DL* line = SymToDeklaLineNoTreaty(nullptr, Trimmed(grid.Cell(1, row)));
    if (!line) return;
    const std::string type = line->ParaTypStr();
    const std::string transform = grid.Cell(2, row);
    for (int32_t r = TransferFixedRows; r < grid.RowCount(); ++r) {
        const std::string name = Trimmed(grid.Cell(1, r));
        if (name.empty()) continue;
        if (TS7DL* other = SymToDeklaLineNoTreaty(nullptr, name); other && other->ParaTypStr() == type) grid.SetCell(2, r, transform);
    }
}

// The fixed rows take no drops, as SyncFixedRows fills them. A declaration line fits the variable
// column 1, a UDT the transform column 2.
bool TInterfaceWizard::DropAccepted(bool declarationLine, bool udtBlock, int32_t col, int32_t row) {
    if (row < TransferFixedRows) return false;
    if (declarationLine) return col == 1;
    if (udtBlock) return col == 2;
    return false;
}

// ---- the shared-memory interface ---------------------------------------------------------

void TInterfaceWizard::IntfDelphiErstellen(bool inputs) {
    EnsureSfc20();
    // A refusal or failure in the blocks ends here, before the unit file is written.
    if (!MakeDirection(inputs, true)) return;
    const std::string db = Transfer(inputs).Cell(1, 1);
    std::vector<std::string> types{UnquoteIfPlain(db)};
    try {
        ErgaenzeUmVerwendeteUDTs(types);
    } catch (const std::exception& e) {
        Report(FormatText("#120207_1203\r\nBeim Erzeugen von %s ist ein Fehler aufgetreten: \r\n", {"UnKnown"}) + e.what());
    }
    TS7DB* dbBlock = DbOfNumber(GetBlockNumberOfSymbol(Unquote(db), DB_Opt));
    if (!dbBlock) throw EMakroException("#261228_0613\r\nDB " + db + " nicht vorhanden");
    const fs::path file = fs::path(S.DelphiSourceDir) / (inputs ? "KorvexInU.pas" : "KorvexOutU.pas");
    std::string text;
    for (const std::string& l : InterfaceUnitLines(inputs, types, *dbBlock)) text += l + "\r\n";
    platform::SaveFileIfChanged(file, platform::Utf8ToWin1252(text));
    // Uses the size of the finished DB, so it has to come after the rows have been added to it.
    UpdateIoConfiguration(inputs, dbBlock->ByteSize(), Quoted(db));
}

std::vector<std::string> TInterfaceWizard::InterfaceUnitLines(bool inputs, const std::vector<std::string>& types,
                                                             TS7DB& db) const {
    std::vector<std::string> out;
    char stamp[80];  // room for any int the fields could hold, so the text is never cut
    // The tm fields count months from 0 and years from 1900, hence the additions in the next
    // statement.
    const std::tm t = LocalTimeNow();
    std::snprintf(stamp, sizeof stamp, "%02d.%02d.%04d %02d:%02d:%02d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900, t.tm_hour,
                  t.tm_min, t.tm_sec);
    out.push_back(std::string("unit ") + (inputs ? "KorvexInU" : "KorvexOutU") + ";");
    out.push_back(std::string("{ Created by Korvex at ") + stamp + ". " + std::string(44, ' ') + " }");
    out.push_back("{ Project : " + Folder() + " " + std::string(52, ' ') + "}");
    out.push_back("{ Do not modify here. Any modifications will be overwritten on                           }");
    out.push_back("{ Korvex|PLC|Macro-Interface|Generate.                                                   }");
    out.push_back("{ The variable using the last type defined here is declared in unit                      }");
    out.push_back("{ MemoryMappedFileU.                                                                     }");
    out.push_back("");
    out.push_back("interface");
    std::vector<std::string> sorted = types;
    std::sort(sorted.begin(), sorted.end());
    for (const std::string& name : sorted) {
        TUdt* udt = UdtList().GetUserDefinedType(Unquote(name));
        // The list also holds the interface DB's own name, which is no UDT and is skipped here;
        // its record follows after the loop.
        if (!udt || !udt->DekloB()) continue;
        // Uses the symbolic name when the UDT has a row in the symbol table, else its short
        // absolute name, and the list name if that is empty.
        std::string sym = udt->MyUdtNumberInSymList() > 0 ? udt->UdtName() : udt->ShortAbsName();
        if (sym.empty()) sym = name;
        TDelphiList fields;
        fields.IncIntend();
        fields.IncIntend();
        AddDelphiStrings(*udt->DekloB(), fields, udt->ByteSize());
        out.push_back("");
        out.push_back("type");
        // Packed stops the Pascal compiler from inserting padding, so the fields keep the byte
        // positions they have in the PLC data.
        out.push_back("  " + sym + " = packed record");
        out.insert(out.end(), fields.Lines.begin(), fields.Lines.end());
        out.push_back("  end; { " + sym + " }");
        out.push_back("");
    }
    const std::string image = inputs ? "Ip" : "Qp";
    TDelphiList fields;
    fields.IncIntend();
    fields.IncIntend();
    AddDelphiStrings(*db.DekloB(), fields, db.ByteSize());
    out.push_back("");
    out.push_back("type");
    // The DB's record comes last, since its fields can use the types declared before it.
    out.push_back("  T" + image + " = packed record");
    out.insert(out.end(), fields.Lines.begin(), fields.Lines.end());
    out.push_back(" end; { T" + image + " }");
    out.push_back("");
    out.push_back("");
    out.push_back("implementation");
    out.push_back("end.");
    return out;
}

}  // namespace korvex::wizard
