#pragma once
// The product sensors' globals for a test: their object lists empty and their floor index
// rebuilt at the next query. Runs after the plant's reset, which removes the objects.

#include "elements/signal/SensorLists.h"
#include "support/PlantState.h"
#include "support/SignalState.h"

namespace korvex::test {

inline void ResetSensorState() {
    SensorLists().Clear();
    SensorIndex().Invalidate();
    SensorIndex().UseIndex = true;
}

using SensorReset = ResetScope<&ResetCoreState, &ResetPlantState, &ResetSensorState, &ResetSignalState>;

}  // namespace korvex::test
