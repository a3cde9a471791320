#pragma once
// PLC values in the notation of the PLC language: STRING, POINTER, ANY, DATE and
// DATE_AND_TIME values, address registers and the status texts of FBD/LAD boxes.

#include "plc/types/ParaTyp.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// PLC memory lies downwards in the host: `first` is the STRING's first byte (maximum
// length); the actual length and the characters are at first[-1], first[-2] ...
std::string StringValueToStr(const uint8_t* first);
// Writes 'text' into the STRING at `first` (maximum length, actual length, characters,
// downwards); the error number is 0.
void ScanStringValue(std::string_view text, int32_t& pos, uint8_t maxLen, int32_t& errNo, uint8_t* first);

std::string PointerToStr(uint16_t adrWord, uint16_t areaWord, uint16_t dbNr);  // "P#DB5.DBX 12.3"
std::string ArToStr(uint16_t adrWord, uint16_t areaWord, uint16_t dbNr, int32_t frameOffset);
std::string BitPointerToStr(uint32_t bitAdr);  // "P#12.3"

struct TPointerValue {
    uint16_t Adr = 0, Area = 0, DBNr = 0;
};
std::string PointerValueToStr(const std::optional<TPointerValue>& value);  // "P#P 0.0" without one

std::string DateAndTimeToStr(const TDatRec& d);  // "DT#90-01-01-00:00:00.000"
std::string DateToStr(int32_t days);             // "1990-01-01"

// The ten ANY bytes as the CPU's memory image holds them (byte 0 = S7 byte 9).
using TAnyBytes = std::array<uint8_t, 10>;
std::string AnyToStr(const std::optional<TAnyBytes>& value);  // "P#DB10.DBX 0.0 BYTE 20"
std::string AnyTypeToStr(uint8_t anyCode, uint16_t count);    // " BYTE 20"

// One status entry of an FBD/LAD network: the value, its display format and whether it was
// shown already.
struct TWatchEntry {
    uint32_t Value = 0;
    uint8_t Format = 0;
    bool Shown = false;
};
// What the editor and the CPU say about the status display, and the format of the last
// call (kept between calls by the caller).
struct TCompWatchContext {
    uint8_t GlobalFormat = 0;   // the editor's watch format; 0: none
    bool ShowAgain = false;     // the editor's option to show every entry
    bool CpuHalted = false;     // the CPU stands at a breakpoint
    uint8_t LastFormat = 0;
};
std::string CompWatchStr(std::size_t index, std::size_t lastIndex, std::vector<TWatchEntry>& entries,
                         std::size_t width, TCompWatchContext& context);
