/*
 * Backs three small form controls with plain state for a widget to draw. The sensor group must
 * have its boxes before any data is set, since class flags are copied box by box and handed back
 * through a setter callback. The combo maps between a shown text and an optional type, with items
 * drawn from the module type registry. The value cell formats raw bits by AmorphType, and parsed
 * text goes back into the same registered cell.
 */
#include "controls/SensorGroup.h"

#include "controls/AmorphText.h"
#include "plant/ModulFactory.h"

namespace korvex::controls {

// ---- sensor classes ----

void TavuSensorGroupModel::CheckBoxIndex(TSensClass c) {
    // The count before the push is the new box's index, and boxes fill row by row: with ColCount
    // 2, ColWidth 100 and RowHeight 16, index 3 gets Left 108 and Top 32.
    const auto index = static_cast<int32_t>(FBoxes.size());
    const int32_t cols = ColCount > 0 ? ColCount : 1;
    auto box = std::make_unique<Box>();
    box->Class = c;
    box->Caption = SensClassName(c, StaticAsNose);
    box->Left = (index % cols) * ColWidth + 8;
    box->Top = (index / cols) * RowHeight + 16;
    box->Width = ColWidth - 14;
    FBoxes.push_back(std::move(box));
    Show();
}

TavuSensorGroupModel::Box* TavuSensorGroupModel::BoxOf(TSensClass c) const {
    for (const auto& b : FBoxes)
        if (b->Class == c) return b.get();
    return nullptr;
}

void TavuSensorGroupModel::SetSensData(const TSensClassRec& rec) {
    for (auto& b : FBoxes) b->Model.ChickBoolData(rec.GetSens(b->Class));
}

void TavuSensorGroupModel::SetDummy(const TSensClassRec& further) {
    for (auto& b : FBoxes) b->Model.SetDummy(further.GetSens(b->Class));
}

void TavuSensorGroupModel::GetSensData(const std::function<void(const TSensClassRec&)>& setter) const {
    TSensClassRec rec;
    for (const auto& b : FBoxes) rec.SetSens(b->Class, b->Model.Checked());
    if (setter) setter(rec);
}

void TavuSensorGroupModel::GetDummy(const TSensClassRec& further,
                                    const std::function<void(const TSensClassRec&)>& setter) const {
    TSensClassRec rec = further;
    for (const auto& b : FBoxes)
        if (b->Model.NoDummy()) rec.SetSens(b->Class, b->Model.Checked());
    if (setter) setter(rec);
}

void TavuSensorGroupModel::SetEnabled(bool value) {
    for (auto& b : FBoxes) b->Model.SetEnabled(value);
    ControlModel::SetEnabled(value);
}

// ---- class combos ----

void TypComboModel::Fill(bool drives) {
    // Text and ItemIndex are not reset here; SelectedClass later works the index out anew from the
    // text.
    FItems.clear();
    FItems.push_back({"- alle -", std::nullopt});
    const auto& reg = TModulTypeRegistry::Instance();
    for (const TModulTypeInfo& t : drives ? reg.DriveTypes() : reg.ElementTypes())
        FItems.push_back({t.DisplayName.empty() ? t.StreamName : t.DisplayName, t.Type});
    Show();
}

void TypComboModel::FillElemTypes() { Fill(false); }
void TypComboModel::FillAntrTypes() { Fill(true); }

// An empty result means either "- alle -" or a text that fits no item; ItemIndex tells them apart,
// 0 for the first and -1 for the second.
std::optional<std::type_index> TypComboModel::SelectedClass() {
    ItemIndex = -1;
    for (size_t i = 0; i < FItems.size() && ItemIndex < 0; ++i)
        if (FItems[i].Text == Text) ItemIndex = static_cast<int32_t>(i);
    if (ItemIndex < 0) return std::nullopt;
    return FItems[static_cast<size_t>(ItemIndex)].Class;
}

void TypComboModel::SelectClass(const std::optional<std::type_index>& c) {
    for (size_t i = 0; i < FItems.size(); ++i) {
        if (FItems[i].Class == c) {
            ItemIndex = static_cast<int32_t>(i);
            Text = FItems[i].Text;
            Show();
            return;
        }
    }
}

// ---- a value cell in a format ----

void EdAmorphModel::SetValueB(uint8_t v) {
    if (AmorphType == atNone) return;
    // The comparisons here and below need TAmorphType ordered by width: bytes up to atCByte, words
    // up to atCWord, 32 bits up to atSingle. Dashes show that the format needs more bits than were
    // given.
    FText = AmorphType <= atCByte ? AmorphValueText(AmorphType, v) : "----";
}

void EdAmorphModel::SetValueW(uint16_t v) {
    if (AmorphType <= atCByte) return SetValueB(static_cast<uint8_t>(v));
    FText = AmorphType <= atCWord ? AmorphValueText(AmorphType, v) : "----";
}

void EdAmorphModel::SetValueD(uint32_t v) {
    // A narrower format shows the low part: 0x12345678 in a byte format passes through SetValueW
    // as 0x5678 and reaches SetValueB as 0x78.
    if (AmorphType <= atCWord) return SetValueW(static_cast<uint16_t>(v));
    FText = AmorphType <= atSingle ? AmorphValueText(AmorphType, v) : "----";
}

void EdAmorphModel::SetValueO(uint64_t v) {
    if (AmorphType <= atSingle) return SetValueD(static_cast<uint32_t>(v));
    switch (AmorphType) {
        case atOkto:
        case atReal:
        case atS7String: FText = AmorphValueText(AmorphType, v); return;
        default: FText = "0"; return;
    }
}

void EdAmorphModel::ApplyText() {
    if (FPMonitorWert == nullptr) return;
    // The cell has 32 bits, so wider formats are not written even when the text parses; they end
    // in kNotReady like unreadable text.
    if (auto bits = AmorphTextToBits(AmorphType, FText); bits && AmorphType <= atSingle)
        *FPMonitorWert = static_cast<uint32_t>(*bits);
    else
        FText = kNotReady;
}

void EdAmorphPanelModel::RegisterMonitor(uint32_t* cell, TEditedIntfsList* list) {
    // The cell is not owned and is both read and written through this pointer, so it must outlive
    // the panel's use of it.
    FEdit.FPMonitorWert = cell;
    TavuPanelModel::RegisterMonitor(list);
}

void EdAmorphPanelModel::RefreshMonitorVals() {
    // A refresh during typing would overwrite the unfinished text.
    if (EditHasFocus || FEdit.FPMonitorWert == nullptr) return;
    FEdit.SetValueD(*FEdit.FPMonitorWert);
    Show();
}

}  // namespace korvex::controls
