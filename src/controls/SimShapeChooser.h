#pragma once
// "Tatsächliche Form": the shape chooser of a property form. It edits a working copy of the
// element's solid shape: choosing another kind converts the copy (it keeps the shape's base
// data), and a container's cut is edited in its sub-panel (orientation, a and b between 0
// and 100 m). The element takes a copy of the working copy when the form applies.

#include <cstdint>
#include <functional>
#include <memory>

#include "controls/ControlModel.h"
#include "controls/SkalarPanels.h"
#include "plant/SimShape.h"

namespace korvex::controls {

class SimShapeChooserModel : public ControlModel {
public:
    SimShapeChooserModel();

    // The working copy := a copy of the shape; its item is checked and its cut shown.
    void SetSimShapeData(const TSimShape& value);
    // The cut of the sub-panel passed to the working copy (failures keep what was set),
    // then the working copy to the setter.
    void GetSimShapeData(const std::function<void(const TSimShape&)>& setter);
    // A click on an item; items the user may not choose do nothing.
    void ButtonClick(int32_t index);

    int32_t Checked() const noexcept { return FChecked; }
    // The item whose sub-panel is shown (-1: none).
    int32_t ActiveSubPanel() const noexcept { return FActiveSub; }
    const TSimShape* WorkingCopy() const noexcept { return FSpiel.get(); }

    // The sub-panel: the orientation (ISubType1) and the values a and b (ways, SI).
    uint8_t Direction = 0;
    ComPanelModel ValueA, ValueB;
    Notify OnChanged;  // the widget shows the new state

private:
    void ApplyShapeChoice();
    std::unique_ptr<TSimShape> FSpiel;
    int32_t FChecked = -1;
    int32_t FActiveSub = -1;
};

}  // namespace korvex::controls
