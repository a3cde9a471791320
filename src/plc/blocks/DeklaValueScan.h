#pragma once
// Reads the initial or current value text of a declaration line into a value record by the
// declared elementary type.

#include "plc/types/ParaTyp.h"

#include <cstdint>
#include <functional>
#include <string_view>

class TS7List;

// True unless the text does not fit the type; a refused text puts `pos` (1-based) back.
// ARRAY, STRING, UDT and FB/SFB instances are not read here. A 64-bit bit string raises
// "#140612_1506".
bool ScanDeklaValue(std::string_view text, TS7List* list, const TParaTyp& typ, int32_t& errCode, TValueEx& value,
                    int32_t& pos);

namespace korvex::blocks {
// The ANY pointer form ("P#DB10.DBX 0.0 BYTE 20", `pos` on its "P") belongs to the operand reader, which sits
// above this library and installs its reader here. Without one an ANY value is refused.
struct TAnyScanResult {
    TOpt Kind = O__Opt;
    uint16_t ByteNr = 0, BitNr = 0, DBNr = 0, Count = 0;
    uint8_t AnyCode = 0;  // the S7 data type code
};
using TAnyPointerScanner = std::function<bool(std::string_view text, int32_t& pos, TAnyScanResult& out)>;
void SetAnyPointerScanner(TAnyPointerScanner scanner);
// The area code of an ANY value for the operand kind of its area.
uint16_t AnyAreaCode(TOpt kind) noexcept;
}  // namespace korvex::blocks
