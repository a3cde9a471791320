#pragma once
// A form's shared display unit: every value panel registered with it shows its value in the
// one unit, and a step of the unit reaches all of them at once.

#include "core/Units.h"

#include <vector>

namespace korvex::controls {
class TavuPanelModel;
}

class TUnitTypeCtrl {
public:
    TUnitTypeCtrl() = default;
    // The registered panels fall back to the global display unit of their unit's group, so
    // that none keeps a reference to this control.
    ~TUnitTypeCtrl();
    TUnitTypeCtrl(const TUnitTypeCtrl&) = delete;
    TUnitTypeCtrl& operator=(const TUnitTypeCtrl&) = delete;

    // Adds the panel unless it is already registered; AbMelden removes it.
    void AnMelden(korvex::controls::TavuPanelModel* panel);
    void AbMelden(korvex::controls::TavuPanelModel* panel);
    // NotifyUnitChange of every registered panel, in registration order.
    void NotifyPanels();
    void SetComUnit(TUnit value);
    TUnit ComUnit() const noexcept { return FComUnit; }
    // The next unit of the allowed set in TUnit order (wrapping after u_zahl_digit); an
    // empty set keeps the unit. The panels are notified in either case.
    void IncUnit(const TUnitSet& allowed);
    // What the registered panels use as their display unit.
    TUnit* GetPUnit() noexcept { return &FComUnit; }
    const std::vector<korvex::controls::TavuPanelModel*>& Panels() const noexcept { return FPanelList; }

private:
    std::vector<korvex::controls::TavuPanelModel*> FPanelList;
    TUnit FComUnit = u_None;
};
