/*
 * Keeps the choice of a radio button box in the Checked flags of its buttons and translates it to
 * and from an ordinal, an XML text or a curve type. SetData loads the first object's value as
 * reference, and SetDummyOrd or SetDummy then clears the choice if a further object differs from
 * it. On the way back GetData stores what it found and the dummy getters hand out that stored
 * value, so GetData has to run before them.
 */
#include "controls/GroupBoxes.h"

#include "core/AlignOrder.h"

namespace korvex::controls {

int32_t TavuGroupBoxModel::AddButton(TTavuRadioButton button) {
    FButtons.push_back(std::move(button));
    Show();
    return static_cast<int32_t>(FButtons.size()) - 1;
}

void TavuGroupBoxModel::Check(int32_t index) {
    for (size_t i = 0; i < FButtons.size(); ++i) FButtons[i].Checked = static_cast<int32_t>(i) == index;
    Show();
}

int32_t TavuGroupBoxModel::CheckedIndex() const noexcept {
    for (size_t i = 0; i < FButtons.size(); ++i)
        if (FButtons[i].Checked) return static_cast<int32_t>(i);
    return -1;
}

bool TavuGroupBoxModel::AnyChecked() const noexcept { return CheckedIndex() >= 0; }

void TavuGroupBoxModel::SetData(uint8_t ordinal) {
    // The reference changes even if no button matches, so SetDummyOrd then compares with the new
    // ordinal while the old choice stays.
    FSetDataVal = ordinal;
    for (size_t i = 0; i < FButtons.size(); ++i)
        if (FButtons[i].FOrdinal == ordinal) {
            Check(static_cast<int32_t>(i));
            return;
        }
}

uint8_t TavuGroupBoxModel::GetData() {
    const int32_t i = CheckedIndex();
    // Just the low byte is returned: an ordinal of 259 reads as 3, and one whose low byte is 255
    // cannot be told from none.
    FGetDataVal = i < 0 ? 255 : static_cast<uint8_t>(FButtons[static_cast<size_t>(i)].FOrdinal & 0xFF);
    return FGetDataVal;
}

void TavuGroupBoxModel::SetDummyOrd(uint8_t ordinal) {
    if (ordinal != FSetDataVal) ClearChoice();
}

void TavuGroupBoxModel::ClearChoice() { Check(-1); }

void TavuGroupBoxModel::SetXmlValue(const std::string& text) {
    for (auto& b : FButtons)
        if (b.XmlValue == text) b.Checked = true;
    Show();
}

std::string TavuGroupBoxModel::GetXmlValue() const {
    const int32_t i = CheckedIndex();
    return i < 0 ? "unknown" : FButtons[static_cast<size_t>(i)].XmlValue;
}

void TavuGroupBoxModel::UserClick(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(FButtons.size()) || !FButtons[static_cast<size_t>(index)].Enabled)
        return;
    Check(index);
    // Check raises no event, so loading a value through SetData does not look like a click by the
    // user.
    if (OnClick) OnClick();
}

// ---- curve type ----------------------------------------------------------------------------

void GroupBoxBogenRichtungModel::SetData(const TEhbType& type) {
    FSetDataVal = type;
    for (size_t i = 0; i < FButtons.size(); ++i)
        if (FButtons[i].EhbType.Equal(type)) {
            Check(static_cast<int32_t>(i));
            return;
        }
}

void GroupBoxBogenRichtungModel::GetData(const std::function<void(const TEhbType&)>& setter) {
    // Resetting first means an empty choice does not leave the curve type of an earlier read
    // behind.
    FGetDataVal = TEhbType{};
    const int32_t i = CheckedIndex();
    if (i < 0) return;
    FGetDataVal = FButtons[static_cast<size_t>(i)].EhbType;
    if (setter) setter(FGetDataVal);
}

void GroupBoxBogenRichtungModel::SetDummy(const TEhbType& type) {
    if (!type.Equal(FSetDataVal)) ClearChoice();
}

void GroupBoxBogenRichtungModel::GetDummy(const std::function<void(const TEhbType&)>& setter) const {
    if (AnyChecked() && setter) setter(FGetDataVal);
}

// ---- record alignment ----------------------------------------------------------------------

GroupBoxRecAlignmentModel::GroupBoxRecAlignmentModel() {
    AddButton({"Byte", "byte", alByte, {}, false, true, 8, 12, 80, 17});
    AddButton({"Word", "word", alWord, {}, false, true, 8, 27, 80, 17});
    AddButton({"DWord", "dword", alDWord, {}, false, true, 8, 42, 80, 17});
}

}  // namespace korvex::controls
