/*
 * Holds one display unit and a list of panels it does not own; setting or stepping the unit
 * changes the value first and then notifies the panels.
 */
#include "controls/UnitTypeCtrl.h"

#include "controls/TavuPanel.h"
#include "core/Units.h"

#include <algorithm>

TUnitTypeCtrl::~TUnitTypeCtrl() {
    const auto panels = FPanelList;
    // Emptied before the calls, so a panel that answers with AbMelden finds nothing to erase and
    // the loop runs on undisturbed.
    FPanelList.clear();
    for (auto* p : panels) p->UnitTypeCtrlGone(this);
}

void TUnitTypeCtrl::AnMelden(korvex::controls::TavuPanelModel* panel) {
    if (panel && std::find(FPanelList.begin(), FPanelList.end(), panel) == FPanelList.end()) FPanelList.push_back(panel);
}

void TUnitTypeCtrl::AbMelden(korvex::controls::TavuPanelModel* panel) {
    auto it = std::find(FPanelList.begin(), FPanelList.end(), panel);
    if (it != FPanelList.end()) FPanelList.erase(it);
}

void TUnitTypeCtrl::NotifyPanels() {
    const auto panels = FPanelList;  // a panel may deregister while it refreshes
    for (auto* p : panels) p->NotifyUnitChange(this);
}

void TUnitTypeCtrl::SetComUnit(TUnit value) {
    FComUnit = value;
    NotifyPanels();
}

void TUnitTypeCtrl::IncUnit(const TUnitSet& allowed) {
    SelectUnitOfSet(FComUnit, allowed);
    NotifyPanels();
}
