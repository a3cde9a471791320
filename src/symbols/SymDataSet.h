#pragma once
// The rows of the symbol table: owned TVarInfo objects, numbered, indexed by address and by
// name, checked for missing addresses, clashing names or addresses and types that do not
// fit, sorted, and edited through a small edit/insert/post state machine that the symbol
// grid drives.

#include "core/MakroExceptionBase.h"
#include "plc/types/VarInfo.h"
#include "symbols/RowIndex.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

enum TSymSortMode : uint8_t { smSymAsc, smSymDes, smAdrAsc, smAdrDes, smAdrExAsc, smAdrExDes, smKomAsc, smKomDes };

// How a cell is shown (fmView, fmEdit, fmGrayed, fmError; declared with the grid data sets).
enum TComStringFieldMode : uint8_t;

// The state of the record being edited.
enum TSymDataSetState : uint8_t { dsBrowse, dsEdit, dsInsert };

// A refused post (the catalogue text of 120); the record stays in edit or insert state.
class EDataSetError : korvex::TNotedAs<EDataSetError>, public EMakroException {
public:
    using EMakroException::EMakroException;
};

// One row as the variable-info server of the automation interface sees it.
struct TVarExportRec {
    int32_t _Offset = 0;
    int32_t _EntryPointID = 0;
    std::string _VarName;
    std::string _Comment;
    std::string _DataType;
    uint8_t _BitNumber = 0;
    int32_t _DataSize = 0;
};

using TBooleanArr = std::array<bool, 65536>;

class TSymDataSet : public ISymbolTableQuery {
public:
    // Field (grid column) indices and sizes of the cell texts.
    static constexpr int32_t FieldCount = 5;
    static constexpr std::array<std::size_t, FieldCount> FieldSize{5, 40, 11, 9, 120};
    static constexpr std::array<const char*, FieldCount> FieldName{"Nummer", "Symbol", "Adresse", "Typ", "Kommentar"};

    TSymDataSet() = default;
    ~TSymDataSet() override;
    TSymDataSet(const TSymDataSet&) = delete;
    TSymDataSet& operator=(const TSymDataSet&) = delete;

    int32_t RowCount() const noexcept { return static_cast<int32_t>(FData.size()); }
    TVarInfo* GetData(int32_t index) const noexcept;
    bool Modified() const noexcept { return FSaveChanges; }
    void SetModified(bool v) noexcept { FSaveChanges = v; }
    TSymSortMode SymSortMode() const noexcept { return FSortMode; }
    TSymDataSetState State() const noexcept { return FState; }
    int32_t CurRec() const noexcept { return FCurRec; }

    // Cell texts of column `col` (0..4) of row `row`.
    std::string GetCells(int32_t col, int32_t row) const;
    TComStringFieldMode FieldMode(int32_t col, int32_t row) const;
    // The data-type text of a row (UDT rows "UDT n", data blocks the type of the DB list).
    std::string TypeText(const TVarInfo& row) const;

    // Lookups. FindSym: exact match first, then ignoring the case of A-Z; no unquoting.
    int32_t FindSym(std::string_view symbol) const;
    int32_t FindAdr(const TAdrs& adr) const;
    bool HasAdrs(const TAdrs& a) const override { return FindAdr(a) >= 0; }
    bool HasSymbol(std::string_view symbol) const override { return FindSym(symbol) >= 0; }

    // The row check: 0, 100 name clash, 110 address clash, 120 type, 161 no address.
    // `ownIndex` is the row's index, -1 for a row not in the table. The row's type may be
    // repaired (rule 4). Unless noMark the partner of a clash is flagged.
    int32_t CheckVarInfo(TVarInfo& row, int32_t ownIndex, bool noMark, int32_t& clashIndex);
    void CheckAllRecords();

    // Adds a row (ownership passes). With replace, rows clashing by name or address are
    // deleted first. -1 when the kind cannot stand in the table (the row is dropped).
    int32_t AddVarInfo(std::unique_ptr<TVarInfo> row, bool bestehendeLoeschen);
    // Appends rows as read from a file: no check, no renumbering.
    void AppendRows(std::vector<std::unique_ptr<TVarInfo>> rows);
    void DeleteItem(int32_t index);
    void DeleteEintragBrutal(std::string_view symbol, const TAdrs& adr);
    void ClearRows();
    // Replaces all rows by `rows` (a completed file read).
    void ReplaceRows(std::vector<std::unique_ptr<TVarInfo>> rows);

    // Record protocol of the grid. Edit/Insert open a buffer of the five cell texts;
    // SetFieldText writes one (cut to its size); Post checks and stores (raising
    // EDataSetError for code 120), Cancel drops the buffer. Delete removes a row.
    void Edit(int32_t row);
    void Insert(int32_t before);  // before = RowCount() appends
    void InsertAfter(int32_t row);
    void SetFieldText(int32_t col, std::string_view text);
    std::string FieldText(int32_t col) const;
    void Post();
    void Cancel() noexcept;
    void Delete(int32_t row);
    // The one-row clipboard: copy of a row; paste adds it flagged before `row`.
    void CopyLineToClipboard(int32_t row);
    bool PasteLineFromClipboard(int32_t row);
    bool ClipboardAssigned() const noexcept { return FClipAssigned; }

    void SortData(int32_t col, TSymSortMode mode);
    void Renumber();

    // Queries used by the table's callers.
    int32_t FindSmallestByteNr(TMemBereich area) const;
    int32_t FindBiggestByteNr(TMemBereich area) const;
    TAdrs NextFreeAdrsForOpt(TOpt kind) const;
    void ListAllOfOpt(TOpt kind, std::vector<std::string>& list) const;
    void ListAllOfUdtNums(std::vector<int32_t>& list) const;
    void FillUsedArr(TMemBereich area, TBooleanArr& used) const;
    bool GetVarExport(int32_t idx, TVarExportRec& rec) const;
    int32_t GetVarCountExport() const noexcept { return RowCount(); }
    void Search(TVarSearch& search);
    void AdresseAusSymbolErzeugen();

private:
    struct TBuffer {
        std::array<std::string, FieldCount> Text;
        bool Error = false;
    };
    std::unique_ptr<TVarInfo> BufferToRow(const TBuffer& b) const;
    TBuffer RowToBuffer(int32_t row) const;
    void IndexStale() noexcept { FToIndex = true; }
    // Empties the rows so that a row's going never meets a half-destroyed list.
    void DropRows();
    void BuildIndex() const;
    bool ExistingRowEdited(int32_t ownIndex) const noexcept;

    std::vector<std::unique_ptr<TVarInfo>> FData;
    TSymSortMode FSortMode = smSymAsc;
    bool FSaveChanges = false;
    bool FZeileHatteFehler = false;
    TSymDataSetState FState = dsBrowse;
    int32_t FCurRec = -1;
    TBuffer FBuffer;
    bool FClipAssigned = false;
    TBuffer FClip;

    // Indices over the rows, rebuilt on the first look-up after a change: each maps a key
    // to the first row carrying it, and FNext* chain the further rows in ascending order,
    // so that every look-up and every row check is one hash probe.
    mutable bool FToIndex = true;
    mutable korvex::symbols::TRowIndex<uint64_t> FByKey;
    mutable korvex::symbols::TRowIndex<std::string_view> FByName;
    mutable std::unordered_map<std::string, int32_t> FByUpperName;
    mutable std::vector<int32_t> FNextKey, FNextName;
};

// Kinds that a symbol row may have.
bool SymRowKindAllowed(TOpt kind) noexcept;
// The default type of a kind for a symbol row (null for kinds without one).
TParaTyp SymDefaultTyp(TOpt kind, int32_t byteNr);
// Whether a type fits a row's kind.
bool SymTypFits(TOpt kind, const TParaTyp& typ);
