#pragma once
// Radio groups that choose one value of an enumeration for all selected objects. Choices
// are found by value (the ordinal an item stands for), never by position; "no item checked"
// is both the none state (ordinal 255) and the mixed state, and the Get operations of the
// binding protocol leave the objects alone in both.

#include "controls/ControlModel.h"
#include "controls/Setters.h"
#include "controls/StatePanels.h"
#include "plant/ElTypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace korvex::controls {

// One mapping entry: the item shown for an ordinal. -1: no item checked; below -1: none
// checked and the group disabled.
struct TIndexRec {
    int32_t FIndex;
    int32_t FOrdinal;
};

// The platform's radio group with a mapping from ordinals to item indexes. Light red until
// its first load with a mapped ordinal.
class ComRadioGroupModel : public ControlModel {
public:
    // Maps an ordinal to an item index; the entry that had that index goes first.
    void RadioIndex(int32_t ordinal, int32_t index);
    // Checks the mapped item (no OnClick); an unmapped ordinal disables the group; 255 is
    // none. OnChange fires when the item index differs from the one it last fired at.
    void SetData(uint8_t ordinal);
    void SetDummyOrd(uint8_t ordinal);
    // 255 when nothing is checked, 254 for a checked item without entry.
    uint8_t GetData();
    void GetData(uint8_t& ordinal) { ordinal = GetData(); }
    // The typed setter forms skip 255; the byte form passes it too.
    template <class E>
    void GetData(const std::function<void(E)>& setter) {
        const uint8_t o = GetData();
        if (o != 255 && setter) setter(static_cast<E>(o));
    }
    void GetDataByte(const SetByteProc& setter) {
        const uint8_t o = GetData();
        if (setter) setter(o);
    }
    void GetDummyOrd(uint8_t& ordinal) const;
    template <class E>
    void GetDummyOrd(const std::function<void(E)>& setter) {
        if (!NoDummy()) return;
        const uint8_t o = GetData();
        if (setter) setter(static_cast<E>(o));
    }
    // Ordinal of the checked item; -1 none checked; -2 the checked item has no entry.
    int32_t OrdVonWert() const;
    bool NoDummy() const noexcept { return FItemIndex >= 0; }

    // The user checked an item.
    virtual void UserClick(int32_t index);
    Notify OnClick;
    Notify OnChange;

    std::vector<std::string> Items;
    // Items that cannot be chosen (shown greyed); empty: every item can.
    std::vector<bool> ItemDisabled;
    bool ItemEnabled(size_t index) const noexcept { return index >= ItemDisabled.size() || !ItemDisabled[index]; }
    int32_t Columns = 1;
    int32_t ItemIndex() const noexcept { return FItemIndex; }
    void SetItemIndex(int32_t i) {
        FItemIndex = i;
        Show();
    }
    bool LightRed() const noexcept { return FLightRed; }
    // A group that shows a live state: no item checked is a state of its own there (none
    // known), not a value that was never set, and is not marked as such.
    void ShowNone() {
        FItemIndex = -1;
        FLightRed = false;
        Show();
    }
    const std::vector<TIndexRec>& IndexList() const noexcept { return FIndexList; }

protected:
    void FireChangeIfMoved();
    std::vector<TIndexRec> FIndexList;
    uint8_t FSetDataVal = 255;
    uint8_t FGetDataVal = 255;
    int32_t SaveItemIndex = -1;
    int32_t FItemIndex = -1;
    bool FLightRed = true;
};

// Value formats, handing the chosen format to up to four dependent amorph panels.
class FormatRadioGroupModel : public ComRadioGroupModel {
public:
    FormatRadioGroupModel();
    void SetFormatData(TAmorphType f) { SetData(f); }
    void GetFormatData(TAmorphType& f) { f = static_cast<TAmorphType>(GetData()); }
    void GetFormatData(const std::function<void(TAmorphType)>& setter) {
        const uint8_t o = GetData();
        if (setter) setter(static_cast<TAmorphType>(o));
    }
    TAmorphType AmorphType() { return static_cast<TAmorphType>(GetData()); }
    // A click on a format outside the allowed set clears the choice.
    void UserClick(int32_t index) override;
    void SetAllowedAmorphs(const TAmorphTypeSet& v);
    const TAmorphTypeSet& AllowedAmorphs() const noexcept { return FAllowedAmorphs; }
    std::array<AmorphPanelModel*, 4> AbhaengigPanel{};
    // The form's own click handler, reached only for an allowed format.
    Notify OnUserClick;

private:
    TAmorphTypeSet FAllowedAmorphs;
};

// A group box that lays out its own radio buttons; each button's tag is its ordinal.
class TavuRadioGroupModel : public ControlModel {
public:
    struct Button {
        std::string Text;     // the item text, by which buttons are looked up
        std::string Caption;  // what the button shows
        int32_t Tag = 0;
        bool Checked = false;
        bool Enabled = true;
        int32_t Left = 0, Top = 0, Width = 0;
    };

    bool GetChecked(const std::string& text) const;
    void SetChecked(const std::string& text, bool value);
    const Button* RadioButton(const std::string& text) const;
    const Button* RaBuByIdx(int32_t index) const;  // nullptr for -1
    int32_t GetItemIndex() const;                  // first checked, -1 none
    void SetItemIndex(int32_t value);              // -1 unchecks all
    void SetEnabled(bool value) override;
    // One button alone (the next SetEnabled sets it again); an index outside is ignored.
    void SetButtonEnabled(int32_t index, bool value);
    virtual void SetAllowedAmorphs(const TAmorphTypeSet& v);
    const TAmorphTypeSet& AllowedAmorphs() const noexcept { return FAllowedAmorphs; }

    // The user clicked button `index`: it becomes the checked one, then ButtonClick.
    void UserClick(int32_t index);
    virtual void ButtonClick(int32_t index);
    std::function<void(int32_t index)> OnButtonClick;

    virtual int32_t RadioButtonLeft(int32_t index) const;
    virtual int32_t RadioButtonTop(int32_t index) const;
    virtual int32_t ColWidth() const { return FColWidth; }
    virtual void EnabledChanged() {}
    virtual void ResizeButtons();
    void PlaceButtons();
    void SetSixButtonLayout();
    void SetWidth(int32_t w) {
        FWidth = w;
        ResizeButtons();
        Show();
    }
    int32_t Width() const noexcept { return FWidth; }
    int32_t Height() const noexcept { return FHeight; }
    const std::vector<Button>& Buttons() const noexcept { return FButtons; }
    std::string Caption;

protected:
    void CreateButtons(const std::vector<std::pair<std::string, int32_t>>& items);
    std::vector<Button> FButtons;
    TAmorphTypeSet FAllowedAmorphs;
    int32_t FColCount = 1;
    int32_t FColWidth = 0;
    int32_t FRowHeight = 0;
    int32_t FWidth = 185, FHeight = 41;
};

// "INT", "DINT", "REAL", "LREAL" (or the six of the Ex form) for the dependent panels.
class ValueFormatGroupModel : public TavuRadioGroupModel {
public:
    explicit ValueFormatGroupModel(bool ex = false);
    void SetAmorphType(TAmorphType v);
    TAmorphType GetAmorphType() const;
    void SetAmorphData(TAmorphType v) { SetAmorphType(v); }
    void GetAmorphData(TAmorphType& v) const { v = GetAmorphType(); }
    int32_t ColWidth() const override;
    int32_t RadioButtonLeft(int32_t index) const override;
    int32_t RadioButtonTop(int32_t) const override { return 12; }
    void ResizeButtons() override;
    void EnabledChanged() override;
    void ButtonClick(int32_t index) override;
    // The button stays disabled whatever enables the group later (a run that ends, a signal
    // switched on): a format the element shows but never lets the user choose.
    void LockButtonOff(int32_t index);
    // Owned by the panel that embeds the group.
    std::vector<AmorphPanelModel*>* FAbhaengigList = nullptr;

private:
    bool FEx;
    std::vector<int32_t> FLockedOff;
};

// The six formats "BOOL", "BYTE", "INT", "DINT", "REAL", "ANY", all allowed.
class ValueFormatGroupExModel : public ValueFormatGroupModel {
public:
    ValueFormatGroupExModel() : ValueFormatGroupModel(true) {}
};

// One of six axis directions; two partner groups never offer the axis chosen in the other.
class KontRichtungButtonsModel : public TavuRadioGroupModel {
public:
    KontRichtungButtonsModel();
    void SetXyzPlusMinus(TKontRichtung v);
    void GetXyzPlusMinus(TKontRichtung& v) const;
    void GetXyzPlusMinus(const std::function<void(TKontRichtung)>& setter) const;
    void SetDummy(TKontRichtung v);
    void GetDummy(const std::function<void(TKontRichtung)>& setter) const;
    void BlockAxis(TKontRichtung d);
    void SetXPlusRechts(bool v);
    bool XPlusRechts() const noexcept { return FXPlusRechts; }
    int32_t RadioButtonLeft(int32_t index) const override { return (index % 2) * FColWidth + 8; }
    int32_t RadioButtonTop(int32_t index) const override { return FRowHeight * (index / 2) + 16; }
    void ButtonClick(int32_t index) override;
    KontRichtungButtonsModel* PartnerRichtung = nullptr;
    int32_t DefaultButtonNo = 0;

private:
    bool FXPlusRechts = false;
};

// Seventeen fixed buttons, one per displayable value format.
class AmorphBoxModel : public ControlModel {
public:
    struct Button {
        const char* Name;
        const char* Caption;
        int32_t Left, Top, Width, TabOrder;
        TAmorphType Tag;
        bool Checked = false;
        bool Enabled = true;
    };
    AmorphBoxModel();
    // The tag of the last checked button; atNone when none is.
    TAmorphType AmorphType() const;
    // Checks every button of the format; atNone unchecks all.
    void SetAmorphData(TAmorphType v);
    void GetAmorphData(const std::function<void(TAmorphType)>& setter) const;
    void SetDummy(TAmorphType v);
    void GetDummy(const std::function<void(TAmorphType)>& setter) const;
    void SetEnabledAmorphs(const TAmorphTypeSet& s);
    const TAmorphTypeSet& EnabledAmorphs() const noexcept { return FEnabledAmorphs; }
    // The user clicked a button / the box.
    void UserClick(int32_t index);
    void BoxClick();
    std::function<void(TAmorphType)> CallBackOnClick;
    const std::vector<Button>& Buttons() const noexcept { return FButtons; }

private:
    std::vector<Button> FButtons;
    TAmorphTypeSet FEnabledAmorphs;
};

}  // namespace korvex::controls
