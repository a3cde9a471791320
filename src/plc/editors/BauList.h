#pragma once
// The block files of the project folder as the block list shows them: one record per file
// with its kind, number, symbol, kind text, size text and date; the kind filter of the
// open-block dialog as file masks; the order of the list's columns; and the file name a
// chosen item or a typed name stands for.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plc/types/OperandRecords.h"

namespace korvex::editors {

struct TBauFileData {
    TOpt Typ = O__Opt;
    uint16_t Nr = 0;
    std::string BauSymbol{};
    std::string FileName{};  // without folder
    std::time_t DateTime = 0;
    int64_t FileSize = 0;
    int32_t ByteSize = -1;  // the block's data size, -1 while not known
    int32_t Picture = 1;    // 2 OB, 3 FB, 4 FC, 5 DB, 6 SFB, 7 SFC, 8 SDB, 9 UDT, 1 others
    std::string KindText{};
    std::string Caption{};
    std::string SizeText{};
};

// The kind filter: a member hides its kind; none lists everything.
enum TSearchFilter : uint8_t { sfOB, sfFB, sfFC, sfDB, sfSFB, sfSFC, sfSDB, sfUDT };
using TSearchFilters = uint8_t;  // bit n: TSearchFilter n
constexpr TSearchFilters SearchFilterBit(TSearchFilter f) { return static_cast<TSearchFilters>(1u << f); }
constexpr TSearchFilters AllSearchFilters = 0xFF;
// The filter member of a block kind (FBS and the like count as their kind); false for others.
bool SearchFilterOfKind(TOpt kind, TSearchFilter& filter);
// The file masks a filter lists, in the order of the kinds.
std::vector<std::string> MasksOfFilter(TSearchFilters masks);

// True when the file name matches a mask of "*" wildcards, ignoring case.
bool MatchesMask(std::string_view name, std::string_view mask);

// "12 KB" above 9999 bytes, else the number; a known data size is shown as it is.
std::string BauSizeText(int64_t fileSize, int32_t byteSize);

// The records of the files of `folder` matching `mask`, directories skipped; `report` is the
// list's details style (a type without number then shows "UDT").
std::vector<TBauFileData> ReadBauFiles(const std::string& folder, std::string_view mask, bool report);

// The kind a picture stands for.
TOpt BauKindOfPicture(int32_t picture);

// The column order: `sortData` is the column, plus 256 for descending; < 0, 0 or > 0.
int32_t CompareBauFiles(const TBauFileData& a, const TBauFileData& b, int32_t sortData);

// A block dragged out of the block list: its kind, number, symbol and file name as the
// drag's data of type BauDragMime. Reading refuses data that no list made (wrong field count,
// a kind out of range, more than 4 KiB).
inline constexpr const char* BauDragMime = "application/x-korvex-block";
std::string BauDragData(const TBauFileData& item);
std::optional<TBauFileData> ReadBauDragData(std::string_view data);
// The name a dropped block gives a cell: its symbol; else a type's kind and number ("UDT 7"),
// another block's bare file name.
std::string BauDropName(const TBauFileData& item);

// The file name of a chosen item: a type's file, else the caption with ".S7" when it has no
// "."; a typed name with ".S7" when it has no ".".
std::string FileNameOfItem(const TBauFileData& item);
std::string FileNameOfTyped(const std::string& typed);

}  // namespace korvex::editors
