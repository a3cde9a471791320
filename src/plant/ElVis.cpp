/*
 * Saves and clears the view filter and follow flags before the base class turns undead, and
 * restores them after it revives.
 */
#include "plant/ElVis.h"

void TElVis::ModulWerdeUnTot() {
    FFilterBeforeUnTot = FVisFilter;
    FDirectsBeforeUnTot = FVisDirects;
    FVisFilter = 0;
    FVisDirects = TRichtungen{false, false, false};
    TElDreh::ModulWerdeUnTot();
}

void TElVis::ModulWerdeLebendig() {
    TElDreh::ModulWerdeLebendig();
    FVisFilter = FFilterBeforeUnTot;
    FVisDirects = FDirectsBeforeUnTot;
}
