/*
 * Links a panel to a display unit stored elsewhere. FGlobalVar points at the unit of a control or
 * at a global one, and the panel must be moved off a control's unit before that control is gone.
 * Subclasses supply the display methods, which raise errors here.
 */
#include "controls/TavuPanel.h"

#include "controls/UnitTypeCtrl.h"
#include "core/MakroException.h"
#include "core/Units.h"

#include <stdexcept>

namespace korvex::controls {

TavuPanelModel::~TavuPanelModel() {
    if (FMonitorList) FMonitorList->Remove(this);
    if (FUnitTypeCtrl) FUnitTypeCtrl->AbMelden(this);
}

void TavuPanelModel::RefreshShown() { throw EAbstractError(" Abstract"); }
void TavuPanelModel::UnitChanged() { throw EAbstractError(" Abstract"); }
void TavuPanelModel::SetDummy() { RaiseAbstractError("#140619_0802\r\nTTavuPanel.SetDummy"); }
bool TavuPanelModel::NoDummy() const { RaiseAbstractError("#140619_0803\r\nTTavuPanel.NoDummy :"); }
void TavuPanelModel::RefreshMonitorVals() { RaiseAbstractError("#140619_0804\r\nTTavuPanel.RefreshMonitorVals"); }
void TavuPanelModel::NotifyUnitChange(const void*) { RefreshShown(); }

void TavuPanelModel::RegisterMonitor(TEditedIntfsList* monitorList) {
    FMonitorList = monitorList;
    if (!monitorList) {
        RefreshMonitorVals();
        return;
    }
    monitorList->Add(this);
}

void TavuPanelModel::SetUnitTypeCtrl(TUnitTypeCtrl* value) {
    // Read before the switch, because FGlobalVar may point into the control that is about to be
    // left.
    const TUnit current = DisplayUnit();
    if (FUnitTypeCtrl && FUnitTypeCtrl != value) FUnitTypeCtrl->AbMelden(this);
    FUnitTypeCtrl = value;
    if (value) {
        value->AnMelden(this);
        FGlobalVar = value->GetPUnit();
        *FGlobalVar = current;
    } else {
        FGlobalVar = DisplayUnitOfUnit(current);
    }
}

void TavuPanelModel::UnitTypeCtrlGone(const TUnitTypeCtrl* ctrl) {
    if (FUnitTypeCtrl != ctrl) return;
    const TUnit current = DisplayUnit();
    FUnitTypeCtrl = nullptr;
    // A unit without a global counterpart must not stop the control's destruction; the null
    // pointer then makes DisplayUnit return u_None.
    try {
        FGlobalVar = DisplayUnitOfUnit(current);
    } catch (const EMakroException&) {
        FGlobalVar = nullptr;
    }
}

void TavuPanelModel::CheckUnitsChange() {
    if (FGlobalVar && *FGlobalVar != FGlobalVarLast) {
        // Stored before the refresh, so one change causes one RefreshShown even if that throws.
        FGlobalVarLast = *FGlobalVar;
        RefreshShown();
    }
}

}  // namespace korvex::controls
