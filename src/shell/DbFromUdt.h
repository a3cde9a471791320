#pragma once
// A data block made from a user-defined type for a symbol: the wizard's pre-assignment DB and
// the tag list's "Data Type -> DB" make theirs here.

#include <cstdint>
#include <string>

#include "plc/types/OperandRecords.h"

namespace korvex::shell {

// Creates or renews the data block that `db` names (a symbol it does not know yet is entered
// as a data block symbol with the next free number) with the type `udtName` as its
// declaration. With `retteDaten` the members that the new layout still has keep their present
// values. Opened when `autoOpenBlocks`. Returns the block's number; 0 after the error box of
// a type that does not exist. Raises when the symbol names something other than a data block.
int32_t NewAndOpenDbVonUdt(const TSyms& db, const std::string& udtName, bool retteDaten, bool autoOpenBlocks);
// The same for a bare symbol text: the record gets the comment " created by Korvex".
int32_t NewAndOpenDbVonUdt(const std::string& dbSymbol, const std::string& udtName, bool retteDaten, bool autoOpenBlocks);

}  // namespace korvex::shell
