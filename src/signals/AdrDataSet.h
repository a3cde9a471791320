#pragma once
// The rows of the address table window: a live view on the plant's address table (every
// used signal bound to an operand), filtered by its filter and sorted on request, one row
// per signal with its element, symbol, name, element kind, address and comment. Rows are
// neither inserted nor deleted; an edited row renames the element, or binds the signal to
// another symbol or address, optionally rewiring the PLC program, as one undo step.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/MakroExceptionBase.h"
#include "plc/types/OperandRecords.h"

struct TBitListEntry;
class TBitListEntryList;
class TIntfInfo;
class TModul;

// A refused insert, delete or paste of the address table.
class EAdrDataSet : korvex::TNotedAs<EAdrDataSet>, public EMakroException {
public:
    using EMakroException::EMakroException;
};

// The sort requests of the grid's titles.
enum TAdrSortRequest : uint8_t { srAscent, srDescent, srAscentEx, srDescentEx };
enum TAdrSortMode : uint8_t {
    saNone, saNamAsc, saNamDes, saSymAsc, saSymDes, saTypAsc, saTypDes, saAdrAsc, saAdrDes, saAdrExAsc, saAdrExDes
};

// What the write-back asks of the PLC program and the user; the window installs the real
// ones (the rewiring of the program and its questions).
struct TAdrRewiring {
    // "Sollen die Verwendungen dieser Adresse auch im Programm umverdrahtet werden?"
    std::function<bool()> AskUmverdrahten;
    // The operand of a text and whether the program uses it.
    std::function<bool(const std::string&, TOper&)> ParseRewireOperand;
    // Both operands are used: true cancels the change (every answer but "Nein").
    std::function<bool()> ConflictCancels;
    // Replaces old by new in all code blocks; the count. Raises when nothing could change.
    std::function<int32_t(const TOper&, const TOper&)> RewireOperand;
    // Errors and reports of the write-back ("Es wurden %d Umverdrahtungen vorgenommen").
    std::function<void(const std::string&)> Error;
    std::function<void(int32_t)> Rewired;
};

class TAdrDataSet {
public:
    static constexpr int32_t FieldCount = 6;
    static constexpr std::array<std::size_t, FieldCount> FieldSize{60, 80, 40, 40, 50, 130};
    static constexpr std::array<const char*, FieldCount> FieldName{"Element", "Symbol", "N", "Typ", "Adresse", "Kommentar"};
    static constexpr std::array<int32_t, FieldCount> DefaultWidth{18, 11, 10, 14, 11, 25};

    explicit TAdrDataSet(TBitListEntryList& table) : FTable(table) {}

    // Rebuilds the rows from the table's entries that pass its filter, in the table's order.
    void BuildAdrIndex();
    // The table gained or lost an entry: the rows are dropped at once (a lost entry is freed
    // with its signal) until the next BuildAdrIndex.
    void Invalidate() noexcept;
    int32_t RowCount() const noexcept { return static_cast<int32_t>(FRows.size()); }
    // The cell of a field (0..5), cut to its size; empty outside the rows.
    std::string GetCells(int32_t col, int32_t row) const;
    static bool Editable(int32_t col) noexcept { return col == 0 || col == 1 || col == 4; }

    TBitListEntry* GetBitListEntry(int32_t row) const;
    TIntfInfo* Signal(int32_t row) const;
    TModul* Element(int32_t row) const;
    TOper GetOper(int32_t row) const;
    int32_t RowOf(const TIntfInfo* signal) const;
    int32_t RowOfModul(const TModul* m) const;

    // The first row with that address (flag bits ignored) or that symbol; -1 when none.
    int32_t FindAdr(const TAdrs& adr) const;
    int32_t FindSym(const TSyms& syms) const;
    // The row of an operand: by address, else by symbol; -1 (cursor unchanged) when none.
    int32_t MarkOpr(const TOper& oper);
    int32_t CurRec() const noexcept { return FCurRec; }
    void SetCurRec(int32_t row) noexcept;

    // 160: no element text; 111: symbol or address not valid for the row's signal; else 0.
    int32_t CheckRecordData(const std::array<std::string, FieldCount>& texts, int32_t row) const;

    // Editing a row: the edited flag shows the cells in the edit colour until the post.
    void Edit(int32_t row);
    bool Editing() const noexcept { return FEditRow >= 0; }
    int32_t EditRow() const noexcept { return FEditRow; }
    // Writes the edited texts back (see the class comment); every error is reported, none
    // is raised. Without an edit it does nothing.
    void Post(const std::array<std::string, FieldCount>& texts);
    void Cancel() noexcept { FEditRow = -1; }

    // The table takes no rows of its own.
    [[noreturn]] void InsertData() const;
    [[noreturn]] void DeleteData() const;

    // Sorts by a grid column (1 Element, 2 Symbol, 4 Typ, 5 Adresse; others do nothing); the
    // request is kept for SortData() after a rebuild. False when the rows did not change.
    bool SortData(int32_t col, TAdrSortRequest mode);
    bool SortData() { return SortData(FSaveSortCol, FSaveSortMode); }
    TAdrSortMode SortMode() const noexcept { return FSortMode; }

    TAdrRewiring Rewiring;

private:
    TBitListEntryList& FTable;
    std::vector<TBitListEntry*> FRows;
    int32_t FCurRec = -1;
    // The signal of the cursor while the rows are dropped (compared, never read).
    const TIntfInfo* FKeep = nullptr;
    int32_t FEditRow = -1;
    int32_t FSaveSortCol = 0;
    TAdrSortRequest FSaveSortMode = srAscent;
    TAdrSortMode FSortMode = saNone;
};

// The printed address table: the header in the order of the rows' cells, then each row,
// long cells continued on a second (the element on a third) line.
struct TAdrPrintLine {
    bool Bold = false;
    std::string Text;
};
std::vector<TAdrPrintLine> AdrPrintLines(const TAdrDataSet& rows, bool wide);
