#pragma once
// Small entry points that turn operand texts into declaration lines and addresses without an
// STL line of the caller's own: declaration lines by symbolic operand, jump labels, STRUCT
// operand sizes and the CoDeSys addresses of the variables of coupling blocks (the Omron ones
// lie with the blocks, which the couplings reach as well). Also installs the ANY form into
// the declaration value scanner.

#include "core/Notification.h"
#include "plc/blocks/OmrAddress.h"  // StrToOmrAdrs, OmrFullAdr, CdsListIndex
#include "plc/types/OperandRecords.h"
#include "plc/types/S7Line.h"

#include <cstdint>
#include <string_view>

class TS7List;
class TS7DL;

namespace korvex::compiler {
// Lets the declaration value scanner read ANY values ("P#DB10.DBX 0.0 BYTE 20").
void RegisterDeklaValueAnyScanner();
}  // namespace korvex::compiler

// nullptr when the text names no declaration line.
TS7DL* SymToDeklaLine(TS7List* dekla, std::string_view text, TNotifyTreaty* treaty);
TS7DL* SymToDeklaLineNoTreaty(TS7List* dekla, std::string_view text);
// A jump target of 1 to 4 letters, digits or "_".
bool ScanJumpLabel(std::string_view text, TOpt& kind, TSyms& syms);
// The byte size of a STRUCT operand read into `line`; -1 when it has none.
int32_t StructOperSize(TS7List* dekla, const TS7Line& line);

// Addresses of variables of CoDeSys coupling blocks (raise ECdsFullAdr and the texts of the
// unsupported types).
TAdrs CdsFullAdr(const TS7DL& line);
// The address of a member line inside a variable whose own address is `owner`.
TAdrs CdsMemberAdr(const TAdrs& owner, const TS7DL& line);
