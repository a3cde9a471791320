#pragma once
// The first work sheet of a spreadsheet file as cell texts, read directly from the file:
// an .xlsx workbook (a zip of XML parts) or an .xls workbook (the older binary format).
// Nothing of the workbook runs: macros, links and formulas are never evaluated, a formula
// cell gives the value the workbook stored for it. Shared and inline strings give their
// text, numbers their shortest text. Every read is bounded; a file beyond the bounds or a
// broken one is refused with an error that names the file and the place.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace korvex::symbols {

struct TExcelLimits {
    std::uintmax_t MaxFileBytes = 64u << 20;
    std::uintmax_t MaxEntryBytes = 64u << 20;  // one part of an .xlsx, unpacked
    int64_t MaxEntries = 10000;                // parts of an .xlsx
    int32_t MaxRows = 100000;
    int32_t MaxColumns = 1000;
};

// The sheet up to its last used row and column: Cells[row][column], rows and columns from 0.
struct TExcelSheet {
    std::vector<std::vector<std::string>> Cells;
    int32_t RowCount() const noexcept { return static_cast<int32_t>(Cells.size()); }
    int32_t ColumnCount() const noexcept { return Cells.empty() ? 0 : static_cast<int32_t>(Cells.front().size()); }
};

// EMakroException for a file that is no workbook, is broken or breaks a bound.
TExcelSheet ReadExcelFile(const std::filesystem::path& file, const TExcelLimits& limits = {});

// The grid the sheet fills: a title row and a number column in front, the sheet's rows
// numbered from 1, and one empty row at the end (r + 2 rows, c + 1 columns).
std::vector<std::vector<std::string>> ExcelSheetGrid(const TExcelSheet& sheet);

}  // namespace korvex::symbols
