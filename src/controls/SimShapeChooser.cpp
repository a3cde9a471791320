/*
 * Edits an owned copy of a solid shape, so the source object is untouched until a setter receives
 * the result. Loading and clicking both end in ApplyShapeChoice, which converts the copy when its
 * class differs, fills the cut fields and reports through OnChanged. FChecked and FActiveSub are
 * indices into the one list from SimShapeChoices.
 */
#include "controls/SimShapeChooser.h"

#include "plant/SimShapeChoice.h"

namespace korvex::controls {

SimShapeChooserModel::SimShapeChooserModel() {
    for (ComPanelModel* p : {&ValueA, &ValueB}) {
        p->SetUnitsSetType(usWaySet);
        p->SetMinVal(0);
        p->SetMaxVal(100);
        p->SetNegAllowed(false);
    }
}

void SimShapeChooserModel::SetSimShapeData(const TSimShape& value) {
    FSpiel = value.CopySimShape();
    FChecked = -1;
    const auto& items = SimShapeChoices();
    // The first matching choice wins; a shape that fits none leaves FChecked at -1, so it is
    // neither converted nor given cut fields.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (IsOfClass(*FSpiel, items[i].Class)) {
            FChecked = static_cast<int32_t>(i);
            break;
        }
    ApplyShapeChoice();
}

void SimShapeChooserModel::ButtonClick(int32_t index) {
    const auto& items = SimShapeChoices();
    if (index < 0 || index >= static_cast<int32_t>(items.size()) || !items[static_cast<std::size_t>(index)].Selectable)
        return;
    FChecked = index;
    ApplyShapeChoice();
}

void SimShapeChooserModel::ApplyShapeChoice() {
    FActiveSub = -1;
    const auto& items = SimShapeChoices();
    if (FSpiel && FChecked >= 0 && FChecked < static_cast<int32_t>(items.size())) {
        const TSimShapeChoice& item = items[static_cast<std::size_t>(FChecked)];
        // FSpiel is given up to the conversion and refilled with its result. Testing the class
        // first leaves a freshly loaded shape as it is.
        if (!IsOfClass(*FSpiel, item.Class)) FSpiel = TSimShape::ConvertTo(std::move(FSpiel), item.Class);
        if (item.HasCut()) {
            FActiveSub = FChecked;
            int32_t a = 0, b = 0;
            if (item.GetCut) item.GetCut(*FSpiel, Direction, a, b);
            ValueA.SetWayData_my(a);
            ValueB.SetWayData_my(b);
        }
    }
    if (OnChanged) OnChanged();
}

void SimShapeChooserModel::GetSimShapeData(const std::function<void(const TSimShape&)>& setter) {
    if (!FSpiel) return;
    const auto& items = SimShapeChoices();
    if (FActiveSub >= 0 && FActiveSub < static_cast<int32_t>(items.size())) {
        const TSimShapeChoice& item = items[static_cast<std::size_t>(FActiveSub)];
        int32_t a = 0, b = 0, oldA = 0, oldB = 0;
        uint8_t oldDir = 0;
        // The old orientation goes into its own variable, so that the one chosen in Direction is
        // not overwritten.
        if (item.GetCut) item.GetCut(*FSpiel, oldDir, oldA, oldB);
        // An empty field keeps the shape's value.
        a = ValueA.GetEmpty() ? oldA : ValueA.GetWert_my();
        b = ValueB.GetEmpty() ? oldB : ValueB.GetWert_my();
        try {
            if (item.SetCut) item.SetCut(*FSpiel, Direction, a, b);
        } catch (const std::exception&) {
            // The shape keeps what was set before the failure.
        }
    }
    if (setter) setter(*FSpiel);
}

}  // namespace korvex::controls
