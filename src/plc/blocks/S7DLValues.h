#pragma once
// Values of declaration lines: their grid and source texts, and their moves between the
// lines and PLC memory (data blocks, instance data), the RSLogix and CoDeSys images of the
// couplings and a packed exchange buffer.
//
// PLC memory is addressed downwards (byte n at top - n, most significant byte first); the
// external images upwards and little-endian with the same byte positions. Every access is
// checked against the area's length: a value that does not fit is neither read nor written.

#include "plc/blocks/S7DL.h"
#include "plc/cpu/PlcArea.h"

#include <cstdint>
#include <string>
#include <string_view>

// An image addressed upwards (byte n at base + n).
struct TUpArea {
    uint8_t* base = nullptr;
    uint32_t len = 0;
};

// Texts.
std::string ValToStr(const TValueEx& val, const TParaTyp& typ);
std::string ValToQuelle(const TValueEx& val, const TParaTyp& typ);
std::string ValueToStr(const TS7DL& line);
std::string ValueToQuelle(const TS7DL& line);
std::string DefaultToQuelle(const TS7DL& line);
std::string DefaultToStr(const TS7DL& line);
// `i` is 1-based.
void StrToDefault(TS7DL& line, std::string_view z, int32_t& i, int32_t& errCode);
void StrToValue(TS7DL& line, std::string_view z, int32_t& i);
bool DefaultIsNull(const TS7DL& line);
void DefaultToValue(TS7DL& line);
void DefaultToValue(TS7List& list);

// Memory. Error 900: no valid data type; 807: the value lies outside the area.
void SetData(TS7DL& line, const TPlcArea& area, int32_t& errCode);
void GetData(TS7DL& line, const TPlcArea& area, int32_t& errCode);
// Raises EDataTypError "Zeile <n> " for the first line that fails.
void SetData(TS7List& list, const TPlcArea& area);
// Stops silently at the first line that fails.
void GetData(TS7List& list, const TPlcArea& area);
// Writes the initial values.
void SetUDTData(TS7DL& line, const TPlcArea& area);
void SetUDTData(TS7List& list, const TPlcArea& area);
bool SameData(TS7DL& line, const TPlcArea& area);
bool SameData(TS7List& list, const TPlcArea& area);

// The packed exchange buffer (native byte order, no gaps); `pos` moves on, `end` bounds it.
void SetMappedMemory(TS7List& list, uint8_t*& dest, const uint8_t* end);
void GetMappedMemory(TS7List& list, const uint8_t*& source, const uint8_t* end);

// The coupling images. Towards the image a line of a type that cannot travel is skipped;
// from it the copy ends with the exception.
void CopyDataToRsl(TS7List& list, const TPlcArea& s7, const TUpArea& rsl);
void CopyDataFromRsl(TS7List& list, const TPlcArea& s7, const TUpArea& rsl);
void CopyDataToCds(TS7List& list, const TPlcArea& s7, const TUpArea& cds);
void CopyDataFromCds(TS7List& list, const TPlcArea& s7, const TUpArea& cds);

// Takes over the values of the lines of a detached list with the same full names and types;
// the lines taken over are removed from the detached list.
void GetDATENvonIsolierterS7List(TS7List& list, TS7List& isoList);

namespace korvex::blocks {
// The byte width of a value in PLC memory; 0 for bits, structured and unsupported codes.
int32_t ValueMemWidth(TParaTypI t) noexcept;
}  // namespace korvex::blocks
