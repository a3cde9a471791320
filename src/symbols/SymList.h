#pragma once
// The project's symbol table: names and comments of the absolute operands of the soft PLC.
// One instance per program (GlobalSymList); the compiler, the operand reader, the editors,
// the signals and the importers all ask it. Loaded from and saved to "Symliste.ASC" of the
// project folder; imports ".ASC", ".SYM", ".CSV", ".SDF" and ".SEQ", exports ".ASC" and
// ".SYM" (Windows-1252 on disk).

#include "core/MakroExceptionBase.h"
#include "symbols/SymDataSet.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct TNotifyTreaty;

// A symbol file that cannot be read or written: the text names the file and, where there
// is one, the line or record.
class ESymFileError : korvex::TNotedAs<ESymFileError>, public EMakroException {
public:
    using EMakroException::EMakroException;
};

// A symbol that exists with another operand kind than the one asked for.
class ETypeConflictInSymList : korvex::TNotedAs<ETypeConflictInSymList>, public EMakroException {
public:
    using EMakroException::EMakroException;
};

using TShortIntArr = std::array<int8_t, 65536>;

void SetToZeroAndAll(TImportOptionsRec& o);
void SetToZeroAndInOut(TImportOptionsRec& o);

// The comments the program gives to rows it enters by itself.
inline constexpr const char* KorvexEntryComment = "Entry inserted by Korvex";
inline constexpr const char* KorvexDbEntryComment = "Von Korvex erzeugter Symboltabelleneintrag";

// The request (a message 0 with this text) that asks the symbol-table window hook to re-check
// the rows and redraw an open window without opening a closed one.
inline constexpr const char* kRefreshSymList = "RefreshSymList";

class TSymList {
public:
    TSymList();
    ~TSymList();
    TSymList(const TSymList&) = delete;
    TSymList& operator=(const TSymList&) = delete;

    static constexpr const char* DefaultExt = "ASC";
    static constexpr const char* DefaultName = "Symliste.ASC";
    static constexpr const char* Filter =
        "Symboltabellen S7-300/400 (*.ASC)|*.asc|Symboltabellen S7-200 (*.SYM)|*.sym|Symboltabellen EXCEL "
        "(*.CSV)|*.csv|Symboltabellen S5 (*.SEQ)|*.seq|Symboltabellen S7-300/400 (*.sdf)|*.sdf|Alle Dateien (*.*)|*.*";

    TSymDataSet& DataSet() noexcept { return FDataSet; }
    const TSymDataSet& DataSet() const noexcept { return FDataSet; }
    int32_t Count() const noexcept { return FDataSet.RowCount(); }
    // The row; an error box and nullptr for an index outside the rows.
    TVarInfo* Data(int32_t index) const;
    bool Modified() const noexcept { return FDataSet.Modified(); }
    void SetModified(bool v) noexcept { FDataSet.SetModified(v); }

    // Lookups (the symbol unquoted first).
    int32_t FindSym(std::string_view symbol);
    int32_t FindAdr(const TAdrs& adr) const { return FDataSet.FindAdr(adr); }
    std::string SymToAbs(std::string_view symbol);
    std::string SymToAbsOrLeer(std::string_view symbol);
    // Only the part before the first dot outside quotes is looked up. Found: the row's
    // address and type, and the row accepts the treaty; not found: errorCode 500.
    TAdrs GiveAdr(std::string_view symbol, TNotifyTreaty* treaty, TParaTyp& resultTyp, int32_t& errorCode);
    TAdrs GiveAdr(std::string_view symbol);
    std::string GiveSym(const TAdrs& adr) const;
    bool GiveSyms(const TAdrs& adr, TSyms& syms, TNotifyTreaty* treaty);
    TParaTyp GiveTyp(const TAdrs& adr, int32_t& errorCode) const;
    std::string GiveKom(std::string_view symbol);
    std::string GiveKom(const TAdrs& adr, int32_t& errorCode) const;

    // Changing the table.
    int32_t AddVarInfo(std::unique_ptr<TVarInfo> row, bool bestehendeLoeschen);
    int32_t AddSymbol(std::string_view symbol, std::string_view absAdr, std::string_view kom, bool bestehendesLoeschen);
    int32_t AddSymbol(const TSyms& syms, bool bestehendesLoeschen);
    // Makes sure `syms` names a symbol of kind `newOfType` (a new one gets the next free
    // number); raises ETypeConflictInSymList when the name has another kind.
    void AddSymbolOfType(const TSyms& syms, TOpt newOfType);
    void DeleteEintragBrutal(std::string_view symbol, std::string_view absAdr);
    void DeleteEintragBrutal(const TSyms& syms);
    void CheckAndKorrThisPara(TParaTyp& typ);
    std::string NeuSymMit_x(std::string_view sym, const TAdrs& adrs);

    // Project life cycle.
    void NewSymList();
    // Re-checks every row (clashes, types), as after a change of the operand letters.
    void RefreshSymList() { FDataSet.CheckAllRecords(); }
    void ClearUpSymlist();
    // Loads "Symliste.ASC" of `folder` (replace mode, all rows); false when there is none or
    // when it cannot be read at all (the error box says why; the table is empty). Never
    // raises for the file: the project loads without its table rather than not at all.
    bool LoadSymList(const std::filesystem::path& folder);
    // Saves into `folder`; the error box on failure (the rows and Modified stay).
    bool SaveSymList(const std::filesystem::path& folder);
    bool SaveSymFile(const std::filesystem::path& file);
    // Reads a symbol file into the table. A file that cannot be read at all raises
    // ESymFileError, and the table stays as it was; bad rows are read without their bad
    // part and named with their lines in LoadWarnings.
    void LoadSymFile(const std::filesystem::path& file, bool ersetzen, const TImportOptionsRec& options);
    bool SaveQuery();
    const std::string& SymListFileName() const noexcept { return FSymListFileName; }

    // The byte-shift arrays of the couplings of the other byte order.
    void FillEByteShiftArr(TShortIntArr& arr, int32_t maxE) const;
    void FillAByteShiftArr(TShortIntArr& arr, int32_t maxA) const;

    // Diagnostics of the last load, each with file and line: rows left out because they stand
    // in the table unchanged, name and address clashes, and how many rows the options excluded.
    const std::vector<std::string>& LoadWarnings() const noexcept { return FLoadWarnings; }
    // The warning box of those diagnostics under `heading` (nothing when there are none).
    void ShowLoadWarnings(const std::string& heading) const;

private:
    void FillShift(TShortIntArr& arr, int32_t max, TOpt word, TOpt dword) const;

    TSymDataSet FDataSet;
    int32_t FLastFoundIdx = -1;
    std::string FSymListFileName;
    std::vector<std::string> FLoadWarnings;
    // The project's file was not read whole: it is not rewritten while the table is unchanged.
    bool FKeepFile = false;
};

// The one symbol table of the program.
TSymList& GlobalSymList();

// Smallest n >= 1 that no UDT row carries; -1 when every number up to 65533 is taken.
int32_t FindFreeUdtNumber();
// The block number a symbol or address text names for kind `kind`; -1 when none.
int32_t GetBlockNumberOfSymbol(std::string_view text, TOpt kind);
// The FB-instance, SFB-instance or UDT type a symbol names; the null type otherwise.
void SymbolToParaTyp(std::string_view text, TParaTyp& typ);

// The symbol file formats.
namespace korvex::symbols {

// Reads the rows of a file. Raises ESymFileError for unknown kinds, forbidden append and
// files that cannot be read at all (not a regular file, too large, a foreign ".SYM" header).
// A row with a bad part (an address or type text that cannot be read, a line too long) is
// read without that part and the others follow; `problems`, when given, receives one text
// with file and line for each. `known` answers whether a symbol or address is in the table
// already (for the prefix rules of the import options). `lines` receives each row's line
// (record number for ".SYM"); `excluded`, when given, how many rows the options left out.
std::vector<std::unique_ptr<TVarInfo>> ReadSymFile(const std::filesystem::path& file, bool ersetzen,
                                                   const TImportOptionsRec& options, const ISymbolTableQuery& known,
                                                   std::vector<std::size_t>& lines, std::size_t* excluded = nullptr,
                                                   std::vector<std::string>* problems = nullptr);
// The file image of rows (".ASC" or ".SYM"); raises ESymFileError for other kinds and
// for rows a ".SYM" record cannot hold.
std::string SymFileBytes(const TSymDataSet& rows, const std::vector<int32_t>& indices, std::string_view ext);
// Writes rows `indices` as ".ASC" lines; with append behind the lines the file has.
void SaveSelectedData(const TSymDataSet& rows, const std::filesystem::path& file, const std::vector<int32_t>& indices,
                      bool append);
// Writes the whole table in the format of the file's extension.
void SaveSymData(TSymDataSet& rows, const std::filesystem::path& file);

// The ".ASC" line of one row (Windows-1252, with its trailing blanks, without line end).
std::string AscLine(const TSymDataSet& rows, int32_t index);

}  // namespace korvex::symbols
