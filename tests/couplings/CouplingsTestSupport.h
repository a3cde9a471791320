#pragma once
// Data blocks and globals of the coupling tests.

#include <vector>
#include <string>
#include <utility>

#include "plant/SimGlobals.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/S7DeklaB.h"
#include "signals/CpuImage.h"
#include "support/BlockState.h"
#include "support/SignalState.h"

namespace korvex::test {

// A data block with its lines ({name, type}) and its memory.
inline TS7DB* MakeDataBlock(uint16_t nr, const std::vector<std::pair<std::string, std::string>>& lines) {
    auto db = std::make_unique<TS7DB>(DB_Opt, NrSym(nr), nullptr);
    for (const auto& [name, type] : lines) db->DekloB()->AddNewLine(name, StatDekla, type);
    db->DekloB()->UpdateMainDekla();
    TS7DB* raw = DbList().SetBlock(std::move(db));
    int32_t err = 0;
    if (raw->DataArea().top == nullptr) raw->MakeMem(err);
    return raw;
}

inline void SetPlantStatus(TSimulationStatus s) { SimGlobals().PutStatus(s); }

// Data blocks, CPU memory, process image, plant status.
inline void ResetCouplingState() {
    ConnectProcessImageToCpu();
    SetPlantStatus(TSimulationStatus::Stop);
}
using CouplingReset = ResetScope<&ResetCoreState, &ResetBlockState, &ResetCpuState, &ResetSignalState, &ResetCouplingState>;

}  // namespace korvex::test
