#pragma once
// Group boxes whose designer-placed radio buttons each stand for an ordinal (and an XML
// text): the wedge direction, the record alignment and, on four bytes, the curve type of a
// monorail. The box reads and writes the ordinal of the checked button; "none checked" is
// both the none state (255) and the mixed state of a multi-selection.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "controls/ControlModel.h"
#include "controls/Setters.h"
#include "plant/ElTypes.h"

namespace korvex::controls {

// One radio button of a group box: the ordinal it stands for, its XML text and, for the
// curve buttons, the curve type.
struct TTavuRadioButton {
    std::string Caption;
    std::string XmlValue;
    int32_t FOrdinal = 0;
    TEhbType EhbType;
    bool Checked = false;
    bool Enabled = true;
    int32_t Left = 0, Top = 0, Width = 0, Height = 17;
};

inline TTavuRadioButton RadioButtonOf(std::string caption, std::string xml, int32_t ordinal, TEhbType ehb = {}) {
    TTavuRadioButton b;
    b.Caption = std::move(caption);
    b.XmlValue = std::move(xml);
    b.FOrdinal = ordinal;
    b.EhbType = ehb;
    return b;
}

class TavuGroupBoxModel : public ControlModel {
public:
    std::string Caption;
    // The designer's buttons in child order; returns the index.
    int32_t AddButton(TTavuRadioButton button);
    const std::vector<TTavuRadioButton>& Buttons() const noexcept { return FButtons; }

    // Checks the first button of the ordinal (the others go unchecked); an ordinal without
    // a button changes nothing. The ordinal is the reference of a multi-selection.
    void SetData(uint8_t ordinal);
    // The ordinal of the first checked button, 255 when none is; kept for GetDummyOrd.
    uint8_t GetData();
    void GetData(uint8_t& ordinal) { ordinal = GetData(); }
    // The byte form passes 255 too; the typed forms skip it.
    void GetDataByte(const SetByteProc& setter) {
        const uint8_t o = GetData();
        if (setter) setter(o);
    }
    template <class E>
    void GetData(const std::function<void(E)>& setter) {
        const uint8_t o = GetData();
        if (o != 255 && setter) setter(static_cast<E>(o));
    }
    // A differing ordinal unchecks every button (mixed).
    void SetDummyOrd(uint8_t ordinal);
    // The value the last GetData found, only while a button is checked.
    void GetDummyOrd(uint8_t& ordinal) const {
        if (AnyChecked()) ordinal = FGetDataVal;
    }
    template <class E>
    void GetDummyOrd(const std::function<void(E)>& setter) const {
        if (AnyChecked() && setter) setter(static_cast<E>(FGetDataVal));
    }
    void ClearChoice();
    bool AnyChecked() const noexcept;
    bool NoneChecked() const noexcept { return !AnyChecked(); }
    // Checks every button whose XML text is exactly `text`.
    void SetXmlValue(const std::string& text);
    // The XML text of the first checked button; "unknown" when none is.
    std::string GetXmlValue() const;

    // The user checked a button.
    void UserClick(int32_t index);
    Notify OnClick;
    int32_t CheckedIndex() const noexcept;

protected:
    void Check(int32_t index);
    std::vector<TTavuRadioButton> FButtons;
    uint8_t FSetDataVal = 255;
    uint8_t FGetDataVal = 255;
};

// The same rules on the four bytes of a monorail curve type.
class GroupBoxBogenRichtungModel : public TavuGroupBoxModel {
public:
    void SetData(const TEhbType& type);
    // Passes the curve type of the first checked button (and keeps it); nothing when none is.
    void GetData(const std::function<void(const TEhbType&)>& setter);
    void SetDummy(const TEhbType& type);
    void GetDummy(const std::function<void(const TEhbType&)>& setter) const;

private:
    TEhbType FSetDataVal{};
    TEhbType FGetDataVal{};
};

// "Byte", "Word", "DWord" (XML "byte", "word", "dword").
class GroupBoxRecAlignmentModel : public TavuGroupBoxModel {
public:
    GroupBoxRecAlignmentModel();
};

}  // namespace korvex::controls
