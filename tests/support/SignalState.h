#pragma once
// The signals' globals for a test: a cleared process image and empty address tables without
// a filter. The hooks that the start-up wiring installs (the CPU's data blocks ...) stay.

#include "signals/BitList.h"
#include "signals/Schnittstelle.h"
#include "support/CoreState.h"

namespace korvex::test {

inline void ResetSignalState() {
    Schnittstelle().ResetMem(0);
    for (TBitListEntryList* table : {&AdrTable(), &DefaultAdrTable()}) {
        table->DeleteAll();
        table->BitListFilter = {};
    }
}

using SignalReset = ResetScope<&ResetCoreState, &ResetSignalState>;

}  // namespace korvex::test
