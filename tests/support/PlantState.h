#pragma once
// The plant's globals for a test: no plant, undo recording on, no marker flags, the
// simulation record as a new one has it and the product search with its index.

#include "plant/ElDyn.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/UnDo.h"
#include "support/CoreState.h"

namespace korvex::test {

inline void ResetPlantState() {
    MarkerAddErlaubt = false;
    MarkerMassenLoeschung = false;
    UnDoEnabled = true;
    ClearPlant();
    SimGlobals().ResetToDefaults();
    ProductSearch().Finish();
    ProductSearch().UseIndex = true;
}

using PlantReset = ResetScope<&ResetCoreState, &ResetPlantState>;

}  // namespace korvex::test
