#pragma once
// Where the controller's located inputs and outputs go when the simulation takes them
// over: every %I and %Q variable of the imported lists moves into a free flag block (%M),
// one block for the inputs and one behind it for the outputs; the controller then
// exchanges the two blocks as plain bytes, while the signals keep the import's addresses
// in the channel's CoDeSys image. Also the used address segments of the soft PLC's image
// that the TwinCAT coupling moves "Byte by Byte".
//
// A map read from a settings document or a grid comes from outside: every area is checked
// (start + size within 64 KiB, flag start not before the map's first) and a bad one is
// refused with the file, the row and the value.

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/MakroException.h"
#include "plc/types/OperandRecords.h"

namespace pugi {
class xml_node;
struct xml_node_struct;
}  // namespace pugi

namespace korvex::cds {

class TCdsGlobalVarList;

struct TCdsMappingArea {
    int32_t FIQByteAdr = 0;  // controller byte of the area in the input (output) space
    int32_t FMMByteAdr = 0;  // its first flag byte
    int32_t FMByteSize = 0;
    bool operator==(const TCdsMappingArea&) const = default;
};

class TCdsMappingAreaList {
public:
    void ClearMappings() { FAreas.clear(); }
    // Rounded down to a multiple of 4 (a negative start gives 0).
    void SetMStartByteAdr(int32_t m) { FMStartByteAdr = m < 0 ? 0 : m / 4 * 4; }
    // Adds a piece of `size` bytes at controller byte `byte` (pieces in ascending order);
    // the distance by which the piece moves.
    int32_t AddPiece(int32_t byte, int32_t size);
    int32_t GetMStartByteAdr() const { return FAreas.empty() ? -1 : FAreas.front().FMMByteAdr; }
    int32_t GetMByteSizeSum() const;
    std::size_t Count() const { return FAreas.size(); }
    const TCdsMappingArea& Area(std::size_t i) const { return FAreas.at(i); }
    const std::vector<TCdsMappingArea>& Areas() const { return FAreas; }
    // Appends an area as it stands (grids and documents); Check refuses bad ones.
    void Append(const TCdsMappingArea& a) { FAreas.push_back(a); }

private:
    int32_t FMStartByteAdr = 0;
    std::vector<TCdsMappingArea> FAreas;
};

// A refused map: the text names the place and the value.
class ECdsMapRefused : korvex::TNotedAs<ECdsMapRefused>, public EPlainError {
public:
    using EPlainError::EPlainError;
};

// Checks every area (rows counted from 1); raises ECdsMapRefused naming `where`.
void CheckMap(const TCdsMappingAreaList& map, const std::string& where);
// The map as grid XML (columns 'No', start, size, flag start) and back; Load checks.
void SaveMapXml(pugi::xml_node node, const TCdsMappingAreaList& map);
void LoadMapXml(const pugi::xml_node& node, TCdsMappingAreaList& map, const std::string& where);
// The grid rows: k, start, size, flag start.
std::vector<std::vector<std::string>> MapRows(const TCdsMappingAreaList& map);

// The occupancy of the controller's memory while an export is prepared.
class TCdsBelegung {
public:
    TCdsBelegung();
    std::vector<uint8_t> FEingaenge, FAusgaenge, FMerker;
    int32_t GetEingangsCount() const { return Count(FEingaenge); }
    int32_t GetAusgangsCount() const { return Count(FAusgaenge); }
    int32_t GetMerkerCount() const { return Count(FMerker); }
    // The first multiple of 4 from `start` whose `size` flag bytes are all free; -1 when none.
    int32_t SucheMerkerBlock(int32_t size, int32_t start) const;
    void Mark(std::vector<uint8_t>& area, int32_t byte, int32_t size);

private:
    static int32_t Count(const std::vector<uint8_t>& a);
};

// One located variable of an export.
struct TCdsExchangePiece {
    std::string DlName;
    std::string FSucheAtStr;  // with the channel prefix (%I00.IX0.0)
    std::string FNeuerAtStr;
    TAdrs FOldAdr, FNewAdr;
    int32_t FPieceByteSize = 1;
    std::string FileName;  // its list's name, for messages
    std::shared_ptr<pugi::xml_node_struct> CdsVarNode;  // XML imports: the variable's node
};

// Builds the two maps from the lists' located variables (the pieces come back moved).
void BuildExchangeMaps(TCdsGlobalVarList& list, TCdsMappingAreaList& in, TCdsMappingAreaList& out,
                       std::vector<TCdsExchangePiece>& pieces);

// The modified export was made by this program: it is not imported again.
class ECdsAlreadyModified : korvex::TNotedAs<ECdsAlreadyModified>, public EPlainError {
public:
    using EPlainError::EPlainError;
};
inline constexpr const char* KorvexModifiedMarker = "(* @KORVEX_MODIFIED *)";
// Text export: the addresses in `text` replaced by the new ones. Raises
// ECdsAlreadyModified (after its error box) for a text carrying the marker.
void PrepareExport(TCdsGlobalVarList& list, std::string& text, TCdsMappingAreaList& in, TCdsMappingAreaList& out);
// XML export: the "address" attributes of the variables' own nodes.
void PrepareExport(TCdsGlobalVarList& list, TCdsMappingAreaList& in, TCdsMappingAreaList& out);
// The marker line before the first line containing "VAR_GLOBAL".
std::string InsertModifiedMarker(const std::string& text);

// ---- segments of the soft PLC's image -----------------------------------------------------

struct TSymSegment {
    TMemBereich FMemBer = mbEing;
    int32_t StartByte = 0, EndByte = 0;  // inclusive
    int32_t indexGroup = 0, indexOffset_ = 0, WrReLength = 0;
};

class TSymSegmentList {
public:
    explicit TSymSegmentList(TMemBereich area) : FMemBereich(area) {}
    TMemBereich Area() const { return FMemBereich; }
    std::vector<TSymSegment> Segments;
    bool Transfer = false;  // "Transfer listed segments"
    void ClearSegmente() { Segments.clear(); }
    int32_t MaxByteAdr() const { return Segments.empty() ? -1 : Segments.back().EndByte; }
    int32_t ByteSum() const;
    // "SymSegs"/"in" or "out" with "Transfer", "count" and "values"/"bereich".
    void SaveSymSegsXml(pugi::xml_node root) const;
    void LoadSymSegsXml(const pugi::xml_node& root, const std::string& where);
    std::string WriteToMemo() const;  // "%5d - %5d" a line

private:
    TMemBereich FMemBereich;
};

// The segments of the used bytes (a flag per byte address 0..65535): runs aligned to 4,
// gaps up to 8 bytes closed.
void BuildUsedSegments(TSymSegmentList& segments, const std::vector<bool>& used);

}  // namespace korvex::cds
