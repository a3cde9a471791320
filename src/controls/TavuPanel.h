#pragma once
// The value-panel base: a caption, a share in a display unit (a form's unit control or one
// of the global display units) and an entry in the live-value list.

#include "controls/ControlModel.h"
#include "controls/MonitorList.h"
#include "core/Units.h"

#include <string>

class TUnitTypeCtrl;

namespace korvex::controls {

class TavuPanelModel : public ControlModel, public IMonitorVals {
public:
    TavuPanelModel() = default;
    // Leaves the monitor list and the unit control, so that neither refers to a freed panel.
    ~TavuPanelModel() override;

    const std::string& PanelName() const noexcept { return FPanelName; }
    void SetPanelName(const std::string& name) {
        FPanelName = name;
        Show();
    }

    // Shows the current value again in the current display unit.
    virtual void RefreshShown();
    // The unit set changed.
    virtual void UnitChanged();
    // Mixed state of a multi-selection.
    virtual void SetDummy();
    virtual bool NoDummy() const;
    // Fetches the live value from the panel's source and shows it.
    void RefreshMonitorVals() override;
    // The display unit changed (from the unit control): shows the value again.
    virtual void NotifyUnitChange(const void* sender);

    // Enters the panel into the list (once); without a list the panel refreshes once. The
    // RegisterMonitor... operations of the subclasses store their source, then call this.
    void RegisterMonitor(TEditedIntfsList* monitorList);
    TEditedIntfsList* MonitorList() const noexcept { return FMonitorList; }

    // With a control the panel registers with it and the control takes over the panel's
    // current unit; without one the panel goes back to the global display unit of that
    // unit's group ("#110711_0951\r\nFalsche Unit ..." when it has none).
    void SetUnitTypeCtrl(TUnitTypeCtrl* value);
    TUnitTypeCtrl* UnitTypeCtrl() const noexcept { return FUnitTypeCtrl; }
    // The control is being destroyed: back to the global display unit of the unit's group.
    void UnitTypeCtrlGone(const TUnitTypeCtrl* ctrl);

    // The display unit in force (u_None while none is chosen).
    TUnit DisplayUnit() const noexcept { return FGlobalVar ? *FGlobalVar : u_None; }
    TUnit* GlobalVar() const noexcept { return FGlobalVar; }
    void SetGlobalVar(TUnit* var) noexcept { FGlobalVar = var; }
    // Shows the value again when the display unit changed since the panel last looked.
    void CheckUnitsChange();
    void SetGlobalVarLast(TUnit unit) noexcept { FGlobalVarLast = unit; }

    // The fixed value of the signal the panel stands for (0 without one).
    double GetEchterFixWert() const noexcept { return FEchterFixWert ? *FEchterFixWert : 0; }
    void SetEchterFixWert(double value) noexcept {
        if (FEchterFixWert) *FEchterFixWert = value;
    }
    void BindEchterFixWert(double* fixWert, const void* intfInfo) noexcept {
        FEchterFixWert = fixWert;
        FEchtesIntfInfo = intfInfo;
    }
    const void* EchtesIntfInfo() const noexcept { return FEchtesIntfInfo; }

    // A numeric panel whose quantity was never chosen (its edit is shown light red).
    virtual bool LacksUnitSet() const noexcept { return false; }
    // The focus moves to the owning form's OK button (after a unit step); widget half.
    virtual void FocusDefaultButton() {}

private:
    TEditedIntfsList* FMonitorList = nullptr;
    TUnit FGlobalVarLast = u_None;
    double* FEchterFixWert = nullptr;
    const void* FEchtesIntfInfo = nullptr;
    TUnitTypeCtrl* FUnitTypeCtrl = nullptr;
    std::string FPanelName;
    TUnit* FGlobalVar = nullptr;
};

}  // namespace korvex::controls
