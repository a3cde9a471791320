#pragma once
// UDTs from symbol rows and symbol rows from UDTs: the rows of one memory area between two
// bytes become the lines of a UDT that overlays that part of the process image byte for
// byte (gaps filled with placeholder lines); the rows of an area cut into contiguous
// segments; and the elementary lines of a UDT entered as symbols at a start byte.

#include "core/AlignOrder.h"
#include "core/MakroExceptionBase.h"
#include "plc/types/OperandRecords.h"
#include "plc/types/ParaTyp.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TSymDataSet;
class TS7List;

// A word or double word at an odd byte while the segments are not byte-aligned.
class EBigAndOddAndNotByteAligned : korvex::TNotedAs<EBigAndOddAndNotByteAligned>, public EMakroException {
public:
    using EMakroException::EMakroException;
};

struct TSymMakeUdtData {
    std::string RUdtName;
    TOptSet ROptSet;
    std::string RStartByteStr = "0";
    std::string REndByteStr;
    bool RVervollstaendigen = false;
    TRecAlignment RRecAlignment = alWord;
    TRecAlignment RMinSize = alByte;
    std::string ROffsetByteStr = "0";
    int32_t RMinLuecke = 0;
    bool RAutoOpen = false;
};

struct TSymAusUdtData {
    TMemBereich FMemBer = mbEing;
    int32_t FStartByte = 0;
    std::string FPreFix;
    const TS7List* FUdtStruct = nullptr;  // the UDT's declaration, not owned
    bool FValid = false;
};

struct TSymUdtSegment {
    TMemBereich MemBereich = mbEing;
    int32_t StartByte = 0;
    int32_t EndByte = 0;
    int32_t DbStartIdx = 0;
    int32_t DbStartByte = 0;
    std::string StartByteStr() const { return std::to_string(StartByte); }
    std::string EndByteStr() const { return std::to_string(EndByte); }
    int32_t GetBytes() const noexcept { return EndByte - StartByte + 1; }
};

class TSymUdtSegmentList {
public:
    int32_t OffsetS7 = 0;
    TAlignOrder AlignOrder;
    std::string NameOfProcessImage;
    void AddSymUdtSegment(TMemBereich area, int32_t start, int32_t end) { FItems.push_back({area, start, end, 0, 0}); }
    std::size_t Count() const noexcept { return FItems.size(); }
    TSymUdtSegment& GetSymUdtSegment(std::size_t i) { return FItems.at(i); }
    const TSymUdtSegment& GetSymUdtSegment(std::size_t i) const { return FItems.at(i); }
    int32_t GetByteSum() const noexcept;
    void Clear() noexcept { FItems.clear(); }
    void Dump(std::vector<std::string>& out) const;

private:
    std::vector<TSymUdtSegment> FItems;
};

// Word addressing (the operand display in words): placeholders of words and bits are named
// by the word, bits of an odd byte count on from 8, and gaps fill with bits.
bool& SymUdtWordAddressing();

// One line of a laid-out byte range: a symbol row or a placeholder.
struct TSymUdtLine {
    std::string Name;
    TParaTypI Typ = NullTyp;
    int32_t Byte = 0;  // relative to the range's start in a UDT
    int32_t Bit = 0;
    std::string Kom;
};

// First and last row (in the data set's current order) of the kinds `kinds` between the
// start and end texts; start and end bytes after alignment. False when no row is in range.
bool FindSymRangeForUdt(const std::string& startText, const std::string& endText, const TOptSet& kinds,
                        TRecAlignment alignment, const TSymDataSet& rows, int32_t& first, int32_t& last,
                        int32_t& startByte, int32_t& endByte);

// The UDT lines of rows first..last: relative to startByte, placeholders in the gaps,
// completed to a word and/or to endByte as asked.
std::vector<TSymUdtLine> LayoutUdtFromSymRows(const TSymDataSet& rows, int32_t first, int32_t last, TRecAlignment alignment,
                                              bool completeWord, bool completeToEnd, int32_t endByte, int32_t startByte);

// Writes those lines into a UDT declaration (static section, names made identifiers);
// with clearFirst its lines go first. The segment learns where its lines begin.
void FillUdtFromSymRows(TS7List& udt, const TSymDataSet& rows, int32_t first, TSymUdtSegment* segment, bool clearFirst,
                        TRecAlignment alignment, bool completeWord, bool completeToEnd, int32_t endByte,
                        int32_t startByte, int32_t last);

// "Erzeuge UDT": sorts the table by area and fills `udt` from the rows the data names.
void MakeUdtFromSymRange(TS7List& udt, TSymDataSet& rows, const TSymMakeUdtData& data);

// The segments of an area: rows first..last laid out from byte 0, then cut where a gap is
// wider than minGap. `dump` receives the intermediate entries and the segments.
void MakeSymUdtSegments(const TSymDataSet& rows, TMemBereich area, int32_t first, TSymUdtSegmentList& segments,
                        bool clearFirst, int32_t minGap, const TAlignOrder& profile, bool fillToEnd, int32_t endByte,
                        int32_t startByte, int32_t last, std::vector<std::string>* dump = nullptr);

// The UDT over all segments: each segment's rows (sorted by area) laid out up to the
// segment's end byte, the first segment clearing the declaration; then names made unique,
// the declaration's addresses computed, and each segment told the byte of its first line.
void FillUdtFromSymSegments(TS7List& udt, TSymDataSet& rows, const TSymMakeUdtData& data, TSymUdtSegmentList& segments);
// The same into the UDT of data.RUdtName (found or created), saved to its file and, with
// RAutoOpen, opened in its editor; nullptr when the UDT cannot be made.
class TUdt;
TUdt* MakeUdtFromSymSegments(const TSymMakeUdtData& data, TSymUdtSegmentList& segments);

// "Symboleinträge aus UDT": every elementary line of the UDT becomes a row (prefix + full
// name, at the start byte of the area), replacing clashing rows. The number of rows added.
int32_t SymEntriesFromUdt(const TSymAusUdtData& data);
