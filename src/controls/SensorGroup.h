#pragma once
// Small controls of element forms: the check boxes with which a sensor chooses the classes
// of objects it detects, the combo boxes that pick an element or drive class (the address
// filter dialog), and the live display and editor of one 32-bit value cell in a chosen
// value format.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "controls/PanelUnitEdit.h"
#include "controls/SmallControls.h"
#include "controls/TavuPanel.h"
#include "plant/ElTypes.h"
#include "plc/types/OperandRecords.h"

namespace korvex::controls {

class TavuSensorGroupModel : public ControlModel {
public:
    struct Box {
        TSensClass Class = tscNormDyn;
        std::string Caption;
        int32_t Left = 0, Top = 0, Width = 0;
        ChickBoxModel Model;
    };
    std::string Caption = "Detektiert: ";
    int32_t ColCount = 1;
    int32_t ColWidth = 100;
    int32_t RowHeight = 16;
    // Read when a box is made: "Nase" instead of "Statik".
    bool StaticAsNose = false;

    // The next box, for a class the sensor kind supports (display order).
    void CheckBoxIndex(TSensClass c);
    void SetSensData(const TSensClassRec& rec);
    void SetDummy(const TSensClassRec& further);
    // A grayed box counts as unchecked; classes without a box stay false.
    void GetSensData(const std::function<void(const TSensClassRec&)>& setter) const;
    // The further object's record with every non-grayed box's state.
    void GetDummy(const TSensClassRec& further, const std::function<void(const TSensClassRec&)>& setter) const;
    void SetEnabled(bool value) override;
    const std::vector<std::unique_ptr<Box>>& Boxes() const noexcept { return FBoxes; }
    Box* BoxOf(TSensClass c) const;

private:
    std::vector<std::unique_ptr<Box>> FBoxes;
};

// The element classes of the palette or the drive classes, with "- alle -" first.
class TypComboModel : public ControlModel {
public:
    struct Item {
        std::string Text;
        std::optional<std::type_index> Class;
    };
    void FillElemTypes();
    void FillAntrTypes();
    // The item whose text is the combo's text is selected first (none without one).
    std::optional<std::type_index> SelectedClass();
    // None selects "- alle -"; a class without item keeps the selection.
    void SelectClass(const std::optional<std::type_index>& c);
    const std::vector<Item>& Items() const noexcept { return FItems; }
    std::string Text;
    int32_t ItemIndex = -1;

private:
    void Fill(bool drives);
    std::vector<Item> FItems;
};

// A 32-bit cell shown in a value format; typed text is written back by the format.
class EdAmorphModel : public PanelEditModel {
public:
    TAmorphType AmorphType = atNone;
    uint32_t* FPMonitorWert = nullptr;
    void SetValueB(uint8_t v);
    void SetValueW(uint16_t v);
    void SetValueD(uint32_t v);
    void SetValueO(uint64_t v);
    // Range errors of the readers pass to the caller and the cell keeps its value.
    void ApplyText() override;
};

class EdAmorphPanelModel : public TavuPanelModel {
public:
    EdAmorphModel& Edit() noexcept { return FEdit; }
    void RegisterMonitor(uint32_t* cell, TEditedIntfsList* list);
    void RefreshMonitorVals() override;
    // The widget half says whether the user is typing in the edit.
    bool EditHasFocus = false;

private:
    EdAmorphModel FEdit;
};

}  // namespace korvex::controls
