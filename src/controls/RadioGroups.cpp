/*
 * Implements radio groups that translate between a checked item and an enumeration value.
 * ComRadioGroupModel keeps one item index plus a table of ordinals, while the other groups keep a
 * checked flag and a tag per button. For several selected objects, a Set call loads the first
 * value and the dummy calls for the others uncheck the choice when they differ; on the way back
 * the dummy getters skip an unchecked group. Clicks update the checked state first and call
 * handlers afterwards, so handlers can read the new choice. Loading a value by code does not run
 * the click handlers.
 */
#include "controls/RadioGroups.h"

#include "core/MakroException.h"

#include <algorithm>

namespace korvex::controls {

// ---- TComRadioGroup -----------------------------------------------------------------------

void ComRadioGroupModel::RadioIndex(int32_t ordinal, int32_t index) {
    // Keeps at most one entry per item index, which lets GetData stop at its first match. Several
    // indexes may still share an ordinal, and then SetData takes the one mapped earliest.
    std::erase_if(FIndexList, [index](const TIndexRec& r) { return r.FIndex == index; });
    FIndexList.push_back({index, ordinal});
}

void ComRadioGroupModel::FireChangeIfMoved() {
    // SaveItemIndex is the index at the last notification, not the previous one. Moving from 1 to
    // 2 and back to 1 between two calls therefore fires nothing.
    if (FItemIndex == SaveItemIndex) return;
    if (OnChange) OnChange();
    SaveItemIndex = FItemIndex;
}

void ComRadioGroupModel::SetData(uint8_t ordinal) {
    // Remembered even when the ordinal has no entry, because SetDummyOrd compares the further
    // objects with this value and not with the checked item.
    FSetDataVal = ordinal;
    // Checking by code is no click: OnClick is not reached from here.
    if (ordinal == 255) {
        FItemIndex = -1;
    } else {
        // Both sides are compared as bytes, so just the low eight bits of a mapped ordinal count.
        auto it = std::find_if(FIndexList.begin(), FIndexList.end(),
                               [ordinal](const TIndexRec& r) { return static_cast<uint8_t>(r.FOrdinal) == ordinal; });
        FLightRed = false;
        if (it != FIndexList.end()) {
            FItemIndex = it->FIndex < -1 ? -1 : it->FIndex;
            // The qualified call skips any override of SetEnabled. SetData only ever disables:
            // loading a mapped ordinal later does not enable the group again.
            if (it->FIndex < -1) ControlModel::SetEnabled(false);
        } else {
            FItemIndex = -1;
            ControlModel::SetEnabled(false);
        }
    }
    Show();
    FireChangeIfMoved();
}

void ComRadioGroupModel::SetDummyOrd(uint8_t ordinal) {
    // An equal ordinal keeps the check; the first different one clears it to show a mixed
    // selection. OnChange is not fired here.
    if (ordinal == FSetDataVal) return;
    FItemIndex = -1;
    Show();
}

uint8_t ComRadioGroupModel::GetData() {
    uint8_t r = 255;
    if (FItemIndex >= 0) {
        r = 254;
        for (const auto& e : FIndexList)
            if (e.FIndex == FItemIndex) {
                r = static_cast<uint8_t>(e.FOrdinal);
                break;
            }
    }
    // Cached for the byte form of GetDummyOrd, which returns this value instead of searching
    // again. GetData therefore has to run before it whenever the choice may have changed.
    FGetDataVal = r;
    return r;
}

void ComRadioGroupModel::GetDummyOrd(uint8_t& ordinal) const {
    if (NoDummy()) ordinal = FGetDataVal;
}

// Returns the full 32-bit ordinal, unlike GetData, and leaves the cached FGetDataVal alone.
int32_t ComRadioGroupModel::OrdVonWert() const {
    if (FItemIndex < 0) return -1;
    for (const auto& e : FIndexList)
        if (e.FIndex == FItemIndex) return e.FOrdinal;
    return -2;
}

void ComRadioGroupModel::UserClick(int32_t index) {
    // A negative index skips the test and simply unchecks the group.
    if (index >= 0 && !ItemEnabled(static_cast<size_t>(index))) {
        Show();  // a greyed item is never taken
        return;
    }
    FItemIndex = index;
    Show();
    if (OnClick) OnClick();
}

// ---- TFormatRadioGroup ----------------------------------------------------------------------

FormatRadioGroupModel::FormatRadioGroupModel() {
    Columns = 4;
    RadioIndex(atSWord, 0);
    RadioIndex(atSDWord, 1);
    RadioIndex(atSingle, 2);
    RadioIndex(atReal, 3);
}

void FormatRadioGroupModel::UserClick(int32_t index) {
    // The index must be stored before GetData, which derives the format from it. A refused format
    // is then undone by setting -1, so the earlier choice is not restored.
    FItemIndex = index;
    const uint8_t t = GetData();
    if (FAllowedAmorphs.Contains(t)) {
        // The dependent panels get the format before OnUserClick runs, so the handler finds them
        // already switched. Empty slots are skipped.
        for (AmorphPanelModel* p : AbhaengigPanel)
            if (p) p->SetAmorphType(static_cast<TAmorphType>(t));
        if (OnUserClick) OnUserClick();
    } else {
        FItemIndex = -1;
    }
    Show();
    FireChangeIfMoved();
}

void FormatRadioGroupModel::SetAllowedAmorphs(const TAmorphTypeSet& v) {
    FAllowedAmorphs = v;
    // Indexes 2 and 3 are the REAL and LREAL entries mapped in the constructor. A choice that is
    // no longer allowed falls back to index 0, the INT format, and OnChange reports the move.
    if (FItemIndex == 2 && !v.Contains(atSingle)) FItemIndex = 0;
    if (FItemIndex == 3 && !v.Contains(atReal)) FItemIndex = 0;
    Show();
    FireChangeIfMoved();
}

// ---- TTavuRadioGroup ------------------------------------------------------------------------

void TavuRadioGroupModel::CreateButtons(const std::vector<std::pair<std::string, int32_t>>& items) {
    FButtons.clear();
    for (const auto& [text, tag] : items) {
        Button b;
        b.Text = b.Caption = text;
        b.Tag = tag;
        FButtons.push_back(b);
    }
    // Placement calls the virtual RadioButtonTop and RadioButtonLeft, which raise an error in this
    // base class. CreateButtons may therefore be called only from the constructor of a class that
    // has both overrides, or later.
    PlaceButtons();
}

void TavuRadioGroupModel::PlaceButtons() {
    for (size_t i = 0; i < FButtons.size(); ++i) {
        FButtons[i].Top = RadioButtonTop(static_cast<int32_t>(i));
        FButtons[i].Left = RadioButtonLeft(static_cast<int32_t>(i));
        FButtons[i].Width = ColWidth() - 2;
    }
    Show();
}

// Adjusts width and left edge only; Top stays as PlaceButtons set it. SetWidth calls Show
// afterwards.
void TavuRadioGroupModel::ResizeButtons() {
    for (size_t i = 0; i < FButtons.size(); ++i) {
        FButtons[i].Width = ColWidth();
        FButtons[i].Left = RadioButtonLeft(static_cast<int32_t>(i));
    }
}

int32_t TavuRadioGroupModel::RadioButtonLeft(int32_t) const {
    RaiseAbstractError("#140826_0905\r\nTTavuRadioGroup.RadioButtonLeft");
}
int32_t TavuRadioGroupModel::RadioButtonTop(int32_t) const {
    RaiseAbstractError("#140826_0906\r\nTTavuRadioGroup.RadioButtonTop ");
}

void TavuRadioGroupModel::SetSixButtonLayout() {
    FColCount = 2;
    FRowHeight = 22;
    // The size is taken from the last button's corner. For six direction buttons with row height
    // 22 and column width 96, the height is 60 + 22 + 4 = 86 and the width 104 + 96 + 4 = 204.
    FHeight = RadioButtonTop(5) + FRowHeight + 4;
    FWidth = RadioButtonLeft(static_cast<int32_t>(FButtons.size()) - 1) + FColWidth + 4;
}

bool TavuRadioGroupModel::GetChecked(const std::string& text) const {
    const Button* b = RadioButton(text);
    return b && b->Checked;
}

void TavuRadioGroupModel::SetChecked(const std::string& text, bool value) {
    for (auto& b : FButtons)
        if (b.Text == text) {
            // Checking one button unchecks the others, while unchecking touches this button alone.
            // The first button with the text is used, and an unknown text changes nothing.
            if (value)
                for (auto& other : FButtons) other.Checked = false;
            b.Checked = value;
            Show();
            return;
        }
}

const TavuRadioGroupModel::Button* TavuRadioGroupModel::RadioButton(const std::string& text) const {
    for (const auto& b : FButtons)
        if (b.Text == text) return &b;
    return nullptr;
}

const TavuRadioGroupModel::Button* TavuRadioGroupModel::RaBuByIdx(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(FButtons.size())) return nullptr;
    return &FButtons[static_cast<size_t>(index)];
}

int32_t TavuRadioGroupModel::GetItemIndex() const {
    for (size_t i = 0; i < FButtons.size(); ++i)
        if (FButtons[i].Checked) return static_cast<int32_t>(i);
    return -1;
}

void TavuRadioGroupModel::SetItemIndex(int32_t value) {
    // An index that matches no button, such as -1, unchecks all of them.
    for (size_t i = 0; i < FButtons.size(); ++i) FButtons[i].Checked = static_cast<int32_t>(i) == value;
    Show();
}

void TavuRadioGroupModel::SetEnabled(bool value) {
    // The order matters: every button first takes the group's state, then EnabledChanged lets a
    // derived class switch off those that must stay disabled. Reversed, enabling the group would
    // undo those restrictions.
    for (auto& b : FButtons) b.Enabled = value;
    ControlModel::SetEnabled(value);
    EnabledChanged();
    Show();
}

void TavuRadioGroupModel::SetButtonEnabled(int32_t index, bool value) {
    if (index < 0 || index >= static_cast<int32_t>(FButtons.size())) return;
    FButtons[static_cast<size_t>(index)].Enabled = value;
    Show();
}

void TavuRadioGroupModel::SetAllowedAmorphs(const TAmorphTypeSet& v) {
    FAllowedAmorphs = v;
    const int32_t i = GetItemIndex();
    if (i == 2 && !v.Contains(atSingle)) SetItemIndex(0);
    if (i == 3 && !v.Contains(atReal)) SetItemIndex(0);
    EnabledChanged();
    Show();
}

void TavuRadioGroupModel::UserClick(int32_t index) {
    // The group's own state needs no test here, since SetEnabled copies it to each button.
    if (index < 0 || index >= static_cast<int32_t>(FButtons.size()) || !FButtons[static_cast<size_t>(index)].Enabled)
        return;
    SetItemIndex(index);
    ButtonClick(index);
}

void TavuRadioGroupModel::ButtonClick(int32_t index) {
    if (OnButtonClick) OnButtonClick(index);
}

// ---- TValueFormatGroup(Ex) ----------------------------------------------------------------

ValueFormatGroupModel::ValueFormatGroupModel(bool ex) : FEx(ex) {
    if (ex) {
        FColCount = 6;
        FColWidth = 40;
        // While this constructor runs, virtual calls reach the overrides of this class, and these
        // read FEx. That is why FEx is set in the initializer list, before the buttons are placed.
        CreateButtons({{"BOOL", atBit}, {"BYTE", atUByte}, {"INT", atSWord}, {"DINT", atSDWord}, {"REAL", atSingle},
                       {"ANY", atANY}});
    } else {
        FColCount = 4;
        FColWidth = 56;
        CreateButtons({{"INT", atSWord}, {"DINT", atSDWord}, {"REAL", atSingle}, {"LREAL", atReal}});
        // LREAL is left out, so its button starts disabled. To offer it, allow atReal and then
        // call SetEnabled(true).
        SetAllowedAmorphs({atSWord, atSDWord, atSingle});
    }
}

// The 12 leaves a margin of 6 on each side. At the initial width of 185, integer division gives 43
// for four columns and 28 for six.
int32_t ValueFormatGroupModel::ColWidth() const { return (FWidth - 12) / (FEx ? 6 : 4); }

int32_t ValueFormatGroupModel::RadioButtonLeft(int32_t index) const {
    if (FEx) return ColWidth() * (index % 6) + 6;
    // The four standard buttons sit at fixed positions, so changing the group's width does not
    // move them; the Ex form spreads its buttons over the width.
    static constexpr int32_t kLefts[] = {4, 41, 85, 130};
    if (index >= 0 && index < 4) return kLefts[index];
    return ColWidth() * (index % 4) + 6;
}

void ValueFormatGroupModel::ResizeButtons() {
    if (FEx) {
        TavuRadioGroupModel::ResizeButtons();
        return;
    }
    static constexpr int32_t kWidths[] = {40, 50, 50, 56};
    for (size_t i = 0; i < FButtons.size(); ++i) {
        FButtons[i].Width = i < 4 ? kWidths[i] : ColWidth();
        FButtons[i].Left = RadioButtonLeft(static_cast<int32_t>(i));
    }
}

void ValueFormatGroupModel::EnabledChanged() {
    // Locks apply to both forms, so they come before the early return; the allowed set restricts
    // only the four-button form.
    for (int32_t i : FLockedOff)
        if (i >= 0 && i < static_cast<int32_t>(FButtons.size())) FButtons[static_cast<size_t>(i)].Enabled = false;
    if (FEx) return;
    // Only disables: a newly allowed format becomes usable through SetEnabled(true).
    for (auto& b : FButtons)
        if (!FAllowedAmorphs.Contains(static_cast<uint32_t>(b.Tag))) b.Enabled = false;
}

void ValueFormatGroupModel::LockButtonOff(int32_t index) {
    // The index is stored once, however often it is locked, and applied again by each
    // EnabledChanged.
    if (std::find(FLockedOff.begin(), FLockedOff.end(), index) == FLockedOff.end()) FLockedOff.push_back(index);
    EnabledChanged();
    Show();
}

void ValueFormatGroupModel::ButtonClick(int32_t index) {
    // OnButtonClick runs before the dependent panels receive the format, the opposite of
    // FormatRadioGroupModel. A handler that reads those panels still sees their old format.
    TavuRadioGroupModel::ButtonClick(index);
    if (!FAbhaengigList) return;
    const auto t = static_cast<TAmorphType>(FButtons[static_cast<size_t>(index)].Tag);
    for (AmorphPanelModel* p : *FAbhaengigList)
        if (p) p->SetAmorphType(t);
}

TAmorphType ValueFormatGroupModel::GetAmorphType() const {
    for (const auto& b : FButtons)
        if (b.Checked) return static_cast<TAmorphType>(b.Tag);
    return atNone;
}

void ValueFormatGroupModel::SetAmorphType(TAmorphType v) {
    for (auto& b : FButtons)
        if (b.Tag == v) {
            // Unchecking happens only once a matching tag is found, so a format without a button
            // keeps the current choice. Dependent panels are not told, as this is no click.
            for (auto& other : FButtons) other.Checked = false;
            b.Checked = true;
        }
    Show();
}

// ---- TKontRichtungButtons ------------------------------------------------------------------

namespace {
const char* const kAxisCaptions[] = {"links", "rechts", "vorne", "hinten", "unten", "oben"};
}

KontRichtungButtonsModel::KontRichtungButtonsModel() {
    FColCount = 2;
    FRowHeight = 22;
    CreateButtons({{"- X", XMinus}, {"+ X", XPlus}, {"- Y", YMinus}, {"+ Y", YPlus}, {"- Z", ZMinus}, {"+ Z", ZPlus}});
}

void KontRichtungButtonsModel::SetXyzPlusMinus(TKontRichtung v) {
    bool found = false;
    for (auto& b : FButtons) {
        // Only the first button with the tag is checked. A value that no button carries unchecks
        // them all.
        b.Checked = !found && b.Tag == v;
        found = found || b.Checked;
    }
    Show();
}

void KontRichtungButtonsModel::GetXyzPlusMinus(TKontRichtung& v) const {
    v = XYZNone;
    for (const auto& b : FButtons)
        if (b.Checked) {
            v = static_cast<TKontRichtung>(b.Tag);
            return;
        }
}

void KontRichtungButtonsModel::GetXyzPlusMinus(const std::function<void(TKontRichtung)>& setter) const {
    TKontRichtung v = XYZNone;
    GetXyzPlusMinus(v);
    // The setter is called even when nothing is checked and then receives XYZNone; GetDummy is the
    // form that skips this case.
    if (setter) setter(v);
}

void KontRichtungButtonsModel::SetDummy(TKontRichtung v) {
    for (const auto& b : FButtons)
        if (b.Tag == v) {
            // For a further object: a direction other than the checked one clears the choice. A
            // value that no button carries leaves it as it is.
            if (!b.Checked) SetItemIndex(-1);
            return;
        }
}

void KontRichtungButtonsModel::GetDummy(const std::function<void(TKontRichtung)>& setter) const {
    TKontRichtung v = XYZNone;
    GetXyzPlusMinus(v);
    if (GetItemIndex() >= 0 && setter) setter(v);
}

void KontRichtungButtonsModel::BlockAxis(TKontRichtung d) {
    int32_t blocked;
    switch (d) {
        case XPlus: case XMinus: blocked = 0; break;
        case YPlus: case YMinus: blocked = 1; break;
        case ZPlus: case ZMinus: blocked = 2; break;
        default: return;
    }
    // Buttons come in minus and plus pairs per axis, so i / 2 is the axis number; keep that order
    // in the constructor. YPlus blocks axis 1, buttons 2 and 3. All others are enabled, which
    // replaces the block set before.
    for (size_t i = 0; i < FButtons.size(); ++i) FButtons[i].Enabled = static_cast<int32_t>(i / 2) != blocked;
    Show();
}

void KontRichtungButtonsModel::SetXPlusRechts(bool v) {
    FXPlusRechts = v;
    for (size_t i = 0; i < FButtons.size(); ++i) FButtons[i].Caption = v ? kAxisCaptions[i] : FButtons[i].Text;
    // The column width must be set before the next two calls, because the group size and the
    // button positions are both computed from it.
    FColWidth = v ? 96 : 64;
    SetSixButtonLayout();
    PlaceButtons();
}

void KontRichtungButtonsModel::ButtonClick(int32_t index) {
    // The partner is blocked before OnButtonClick runs. Only a click does this, not
    // SetXyzPlusMinus, and both groups need their pointer set for the block to work both ways.
    if (PartnerRichtung) PartnerRichtung->BlockAxis(static_cast<TKontRichtung>(FButtons[static_cast<size_t>(index)].Tag));
    TavuRadioGroupModel::ButtonClick(index);
}

// ---- TAmorphBox -----------------------------------------------------------------------------

AmorphBoxModel::AmorphBoxModel()
    : FButtons{
          {"RbBit", "Bit", 8, 16, 41, 0, atBit},
          {"RbUByte", "Unsigned BYTE", 52, 16, 97, 1, atUByte},
          {"RbSByte", "Signed BYTE", 52, 32, 97, 2, atSByte},
          {"RbHByte", "Hex - BYTE", 52, 48, 89, 3, atHByte},
          {"RbMByte", "BYTE - Bitmuster", 52, 64, 97, 4, atMByte},
          {"RbUWord", "WORD", 170, 16, 81, 5, atUWord},
          {"RbSWord", "INT", 170, 32, 113, 6, atSWord},
          {"RbHWord", "Hex-WORD", 170, 48, 121, 7, atHWord},
          {"RbCWord", "3-St. + VZ BCD", 170, 64, 113, 8, atCWord},
          {"RbMWord", "WORD - Bitmuster", 170, 80, 113, 9, atMWord},
          {"RbUDWord", "DWORD", 292, 16, 97, 10, atUDWord},
          {"RbSDWord", "DINT", 292, 32, 97, 11, atSDWord},
          {"RbHDWord", "Hex-DWORD", 292, 48, 97, 12, atHDWord},
          {"RbCDWord", "7-St. + VZ BCD", 292, 64, 106, 13, atCDWord},
          {"RbSingle", "REAL (4 byte)", 292, 80, 97, 14, atSingle},
          {"RbOkto", "Okto", 408, 17, 92, 15, atOkto},
          {"RbReal", "LREAL (8 byte)", 408, 80, 97, 16, atReal},
      },
      FEnabledAmorphs{atBit,   atUByte,  atSByte,  atMByte,  atHByte,  atUWord, atSWord, atMWord, atHWord,
                      atCWord, atUDWord, atSDWord, atHDWord, atCDWord, atSingle, atOkto, atReal} {}

TAmorphType AmorphBoxModel::AmorphType() const {
    TAmorphType t = atNone;
    for (const auto& b : FButtons)
        if (b.Checked) t = b.Tag;
    return t;
}

void AmorphBoxModel::SetAmorphData(TAmorphType v) {
    // Testing for atNone makes that value uncheck everything, whatever tags the buttons carry.
    for (auto& b : FButtons) b.Checked = v != atNone && b.Tag == v;
    Show();
}

void AmorphBoxModel::GetAmorphData(const std::function<void(TAmorphType)>& setter) const {
    if (setter) setter(AmorphType());
}

void AmorphBoxModel::SetDummy(TAmorphType v) {
    // Compares with the current choice; once a difference has cleared it, a later object with a
    // real format cannot bring it back.
    if (v != AmorphType()) SetAmorphData(atNone);
}

void AmorphBoxModel::GetDummy(const std::function<void(TAmorphType)>& setter) const {
    const TAmorphType t = AmorphType();
    // Skips the setter when nothing is checked, so a mixed selection keeps its formats.
    // GetAmorphData would pass atNone on instead.
    if (t != atNone && setter) setter(t);
}

void AmorphBoxModel::SetEnabledAmorphs(const TAmorphTypeSet& s) {
    FEnabledAmorphs = s;
    // Only the enabled flags change: a checked button whose format drops out of the set stays
    // checked.
    for (auto& b : FButtons) b.Enabled = s.Contains(b.Tag);
    Show();
}

void AmorphBoxModel::UserClick(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(FButtons.size())) return;
    for (auto& b : FButtons) b.Checked = false;
    FButtons[static_cast<size_t>(index)].Checked = true;
    Show();
    if (CallBackOnClick) CallBackOnClick(FButtons[static_cast<size_t>(index)].Tag);
}

void AmorphBoxModel::BoxClick() {
    // Reports the current choice without changing it, which is atNone when no button is checked.
    if (CallBackOnClick) CallBackOnClick(AmorphType());
}

}  // namespace korvex::controls
