#pragma once
// Operand kinds and addresses as text, in the letter set chosen at the moment of the call.

#include "plc/types/OperandRecords.h"

#include <cstdint>
#include <string>
#include <string_view>

struct TS7Line;

// Area of an I/O configuration line.
enum TBereich : uint8_t { brKein, brE, brA, brM, brD };

enum TOmrBlock : uint8_t { omrCIO, omrW, omrH, omrD, omrE_E, omrIOBus, omrECAT, omrMC_AX, omrMC_GRP };

// Letters of a kind, padded with blanks to `width` when 1 to 7 are missing.
// Kinds without letters give "#090615 S7TypesU".
std::string OptToStrWidth(TOpt o, int32_t width);
// Letters padded for the STL operand column; kinds without that form give
// "#141209_1352 S7TypesU".
std::string OptToStr(TOpt o);
std::string AdrsToStr(const TAdrs& a);         // "DB10.DBX 2.3"
std::string AdrsToCompactStr(const TAdrs& a);  // "DB10.DBX2.3"
std::string RloName();
std::string BrName();
std::string FirstCheckName();
std::string CdsOptToStr(TOpt o);
std::string CdsInputPrefix(int32_t channel);  // "%I01."
// Leaves `target` unchanged for unknown values.
void OmrAreaToStr(TOmrBlock b, std::string& target);
// Raises EMakroException "#150115_1315" for area codes other than 0, 3, 4, 5.
TOmrBlock OmrBlockFromCode(uint8_t code);
std::string OmrAdrsAreaToStr(const TAdrs& a);
std::string BereichLetter(TBereich b);
TBereich StrToBereich(std::string_view text) noexcept;
// Leaves `target` unchanged for mbCPU and the Omron areas.
void MemBereichToStr(TMemBereich m, std::string& target);
std::string MemBereichBitPrefix(TMemBereich m);
// Leaves `target` unchanged for itReALT.
void SizeName(TIntfType t, std::string& target);
int32_t OptSortRank(TOpt o, uint32_t dbNr);

std::string AdrsWordNrToStr(const TAdrs& a);
std::string AdrsWordBitNrToStr(const TAdrs& a);
std::string AdrsWordBitToStr(const TAdrs& a);

std::string LineByteNrToStr(const TS7Line& l);
std::string LineBitNrToStr(const TS7Line& l);
std::string LineBitAdrToStr(const TS7Line& l);
std::string LineAdrByteBitToStr(const TS7Line& l);
std::string LineAdrWordBitToStr(const TS7Line& l);
std::string LineAdrNumberToStr(const TS7Line& l);
std::string LineAdrHalfToStr(const TS7Line& l);
std::string LineAdrQuarterToStr(const TS7Line& l);
std::string LineAdrEighthToStr(const TS7Line& l);
