#pragma once
// The display format of a watched statement's accumulators, chosen at compile time for the
// three-cell watch dumps, and the dump procedure of each format.

#include <cstdint>

#include "plc/blocks/S7DeklaB.h"
#include "plc/compiler/S7Compiler.h"
#include "plc/cpu/S7BreakU.h"
#include "plc/types/S7Line.h"

namespace korvex::cpu {

// The CPU settings' accumulator display (TAccuDar ordinal); LastA (0) leaves the choice to
// the statement. Set by the PLC program when it loads its CPU properties.
void SetDumpAccuDar(uint8_t accuDar) noexcept;

// The format of the statement's dump: by statement, for loads and transfers by operand (its
// declared type where the block declares it), then the CPU setting, then the cell form.
TAccuDarCode DumpAccuDar(const TS7Line& line, TPtrTyp ptr, TS7DeklaB* dekla);

// "DumpWatch3Int" .. "DumpWatch3Chr" for the formats that have one, else "DumpWatch3".
const char* DumpWatch3Name(TAccuDarCode acd) noexcept;

}  // namespace korvex::cpu
