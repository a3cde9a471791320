#pragma once
// The PLC blocks' globals for a test: no data block, code block or declaration listed, and
// the CPU's state reset with its block memory.

#include "plc/blocks/S7Bau.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/S7DeklaB.h"
#include "support/CpuState.h"

namespace korvex::test {

// Instance data blocks refer to the declarations of their FBs: the data blocks go first.
inline void ResetBlockState() {
    DbList().ClearUpDbList();
    CodeBausteinList().ClearUpCodeBausteinList();
    DeklaList().ClearUpDeklaList();
}

using BlockReset = ResetScope<&ResetCoreState, &ResetBlockState, &ResetCpuState>;

}  // namespace korvex::test
