#pragma once
// Names of PLC blocks and their files, and the coded block word (kind in the top four bits,
// number in the low twelve) that the CPU and the compiler use.

#include "plc/types/OperandRecords.h"

#include <cstdint>
#include <string>
#include <string_view>

std::string BauTypNrToStr(TOpt kind, int32_t nr);    // "OB1"; other kinds "XB<n>" and a box
std::string BauFileNameStr(TOpt kind, int32_t nr);   // "OB1.S7"; other kinds "##<n>.S7" and a box
// "FB12.S7" gives FB_Opt 12, matched without regard to case (projects come from Windows);
// ".UDT" and ".CGV" files give their kind and -1; anything else XB_Opt 0.
void FileNameToBauTypNr(std::string_view fileName, TOpt& kind, int16_t& nr);
// Kinds without a code and numbers from 4096 on give 0 and a box.
uint16_t BauTypNrCoded(TOpt kind, int32_t nr);
std::string BauCodeToStr(uint16_t code, std::string_view separator);  // "OB 1", "CPU (system)"
TOpt BauCodeToOpt(uint16_t code);  // unknown codes: the error box and XB_Opt
inline uint16_t BauCodeNr(uint16_t code) noexcept { return code % 4096; }
std::string CodePosToStr(uint32_t codePos);  // "OB 1 NW 3"
