#pragma once
// The visual layer of elements: an element that becomes undead leaves the views (its
// view filter and follow flags are cleared and restored when it comes back).

#include "plant/ElDreh.h"

class TElVis : public TElDreh {
public:
    void ModulWerdeUnTot() override;
    void ModulWerdeLebendig() override;

private:
    uint16_t FFilterBeforeUnTot = 0;
    TRichtungen FDirectsBeforeUnTot;
};
