#pragma once
// Yes/no switches, integer and coordinate fields, short texts, comments, the switch-type
// choice, the IP address field and the data-type choice of three coupling families.

#include "controls/ControlModel.h"
#include "controls/Setters.h"
#include "controls/TavuPanel.h"
#include "core/VectU.h"
#include "plant/ElTypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace korvex::controls {

enum class TCheckState : uint8_t { Unchecked, Checked, Grayed };

// The check box of property forms. The reference of a multi-selection is the value last
// loaded (FSetDataVal); the value handed to the others is the one the save of the shown
// object wrote (FGetDataVal), not the state read again.
class ChickBoxModel : public ControlModel {
public:
    // Fired on every change of the state, also by code.
    Notify OnChange;
    // Fired on a change made by the user or by a load with click handling.
    Notify OnClick;

    // Sets the state quietly (no OnClick), then fires OnChange.
    void SetChicked(bool value);
    void Chick() { SetChicked(true); }
    void UnChick() { SetChicked(false); }
    // The user changed the state (the platform's cycle, grayed once allowed).
    void UserSetState(TCheckState state);

    // ---- load ----
    void ChickBoolData(bool v);
    void SetBoolData(bool v) { ChickBoolData(v); }
    // With click handling: OnClick and OnChange when the state changes.
    void CheckBoolData(bool v);
    void CheckBoolData(const std::array<bool, 3>& boolArr, TKoord koord);
    void CheckBoolData(const TRichtungen& richtungen, TBlickRichtung richt);
    // Show not v; the reference is v itself.
    void ChickBoolDataNot(bool v);
    void CheckBoolDataNot(bool v);

    // ---- save ----
    void GetBoolData(bool& v);
    void GetBoolData(int32_t& longBool);  // -1 for true, 0 for false
    void GetBoolData(const SetBoolProc& setter);
    void GetBoolData(const std::function<void(TKoord, bool)>& setter);
    void GetBoolData(const std::function<void(TBlickRichtung, bool)>& setter);
    void GetBoolDataNot(bool& v);
    void GetBoolDataNot(int32_t& longBool);
    void GetBoolDataNot(const SetBoolProc& setter);

    // ---- multi-selection ----
    void SetDummy(bool v);
    void SetDummy(const TRichtungen& richtungen);
    void GetDummy(bool& v) const;
    void GetDummy(int32_t& longBool) const;
    void GetDummy(const SetBoolProc& setter) const;
    void GetDummy(const std::function<void(TBlickRichtung, bool)>& setter) const;
    void IsDummy();
    bool NoDummy() const noexcept { return FState != TCheckState::Grayed; }

    bool Checked() const noexcept { return FState == TCheckState::Checked; }
    TCheckState State() const noexcept { return FState; }
    bool AllowGrayed() const noexcept { return FAllowGrayed; }
    bool SetDataVal() const noexcept { return FSetDataVal; }
    bool GetDataVal() const noexcept { return FGetDataVal; }

private:
    void SetCheckedWithClick(bool v);
    bool FSetDataVal = false;
    bool FGetDataVal = false;
    int32_t FOrd = 0;
    TCheckState FState = TCheckState::Unchecked;
    bool FAllowGrayed = false;
};

// A text field holding an integer (TEditInt) or millimetres of a micrometre value.
class EditIntModel : public ControlModel {
public:
    void SetInt(int32_t n);
    int32_t GetInt() const;          // 0 when the text is no integer
    void SetMm(int32_t my);          // shows my div 1000
    int32_t GetMm() const;           // raises on a text that is no integer
    int32_t MmDef(int32_t defMm) const;
    void Inc() { SetInt(GetInt() + 1); }  // TLabelInt.inc
    const std::string& Text() const noexcept { return FText; }
    void SetText(const std::string& t) {
        FText = t;
        Show();
    }

private:
    std::string FText;
};

// An integer field with limits and an optional spin control.
class Edit_INTModel : public ControlModel {
public:
    void SetData_INT(int32_t value);
    void SetData_INT(int32_t value, int32_t aMin, int32_t aMax);
    void SetData_INT(int32_t value, int32_t aMin, int32_t aMax, bool withUpDown);
    // Nothing for an empty text; otherwise the text as integer (the minimum when it is none)
    // within the limits.
    void GetData_INT(const SetIntProc& setter);
    void SetDummy_INT(int32_t value);
    void GetDummy_INT(const SetIntProc& setter) const;

    const std::string& Text() const noexcept { return FText; }
    void SetText(const std::string& t) { FText = t; }
    int32_t Value() const noexcept { return FValue_INT; }
    bool UpDownAttached() const noexcept { return FUpDownAttached; }
    bool UpDownEnabled() const noexcept { return FUpDownEnabled; }
    int32_t MinVal() const noexcept { return FMinVal; }
    int32_t MaxVal() const noexcept { return FMaxVal; }

private:
    int32_t FMinVal = -2147483647, FMaxVal = 2147483647, FValue_INT = 0;
    bool FUpDownAttached = false;
    bool FUpDownEnabled = true;
    std::string FText;
};

// A coordinate in micrometres, edited in whole millimetres.
class Edit_myModel : public ControlModel {
public:
    void SetData_my(int32_t value);
    void GetData_my(int32_t& value);
    void GetData_my(const std::function<void(TKoord, int32_t)>& setter, TKoord koord);
    void SetDummy_my(int32_t value);
    void GetDummy_my(int32_t& value) const;
    // From the vector's coordinate, the field's value when it is not mixed; always calls.
    void GetDummy_my(const TVect& inVect, const std::function<void(TKoord, int32_t)>& setter, TKoord koord) const;

    const std::string& Text() const noexcept { return FText; }
    void SetText(const std::string& t) { FText = t; }

private:
    int32_t FValue_my = 0;
    std::string FText;
};

// A caption and a text field.
class StringPanelModel : public TavuPanelModel {
public:
    void SetStrData(const std::string& s);
    void GetStrData(std::string& s) const { s = FText; }
    void GetStrData(const std::function<void(const std::string&)>& setter) const;
    // Clears a non-empty text that differs.
    void SetDummyStr(const std::string& s);
    // The (untrimmed) text, unless it is blank.
    void GetDummyStr(const std::function<void(const std::string&)>& setter) const;
    const std::string& Text() const noexcept { return FText; }
    void SetText(const std::string& t) { FText = t; }
    int32_t EditWudth() const noexcept { return FEditWudth; }
    void SetEditWudth(int32_t w) {
        FEditWudth = w;
        Show();
    }
    // Texts the field offers to take (a name combo's proposals); none: a plain field.
    const std::vector<std::string>& Proposals() const noexcept { return FProposals; }
    void SetProposals(std::vector<std::string> p) {
        FProposals = std::move(p);
        Show();
    }

private:
    std::string FText;
    int32_t FEditWudth = 0;
    std::vector<std::string> FProposals;
};

// The switch type of a bit element: "Schließer", "Öffner", "Schalter".
class TypComboBoxModel : public ControlModel {
public:
    void SetTypData(TSchalterTypV33 typ);
    void GetTypData(TSchalterTypV33& typ);
    void GetTypData(const std::function<void(TSchalterTypV33)>& setter);
    void SetDummy(TSchalterTypV33 typ);
    void GetDummy(TSchalterTypV33& typ) const;
    void GetDummy(const std::function<void(TSchalterTypV33)>& setter) const;

    const std::vector<std::string>& Items() const noexcept { return FItems; }
    int32_t ItemIndex() const noexcept { return FItemIndex; }
    void SetItemIndex(int32_t i) { FItemIndex = i; }
    // The user chose an item: the type shown is the chosen one (also for the others of a
    // multi-selection), then OnUserChange.
    void UserSelect(int32_t i);
    Notify OnUserChange;
    const std::string& PanelName() const noexcept { return FPanelName; }
    void SetPanelName(const std::string& n) {
        FPanelName = n;
        Show();
    }

private:
    std::vector<std::string> FItems;
    int32_t FItemIndex = -1;
    TSchalterTypV33 FTyp{};
    std::string FPanelName;
};

// The IP address without the blanks of the input mask.
std::string TcpIpAdrText(const std::string& maskedText);

// A comment memo: the flag goes up with every change of the text.
class ComMemoModel : public ControlModel {
public:
    Notify OnChange;
    void SetText(const std::string& t);  // a change by the user or by code
    const std::string& Text() const noexcept { return FText; }
    bool KommModified() const noexcept { return FKommModified; }
    void ClearKommModified() noexcept { FKommModified = false; }

    // An element's comment: shown, read back, cleared when the objects differ.
    void SetKomData(const std::string& text) { SetText(text); }
    void GetKomData(std::string& text) const { text = FText; }
    void SetDummy(const std::string& text);
    bool NoDummy() const noexcept { return !FText.empty(); }

private:
    std::string FText;
    bool FKommModified = false;
};

// The data-type choice of the RSLinx, CoDeSys and Omron couplings (items from the form).
class DataTypeRadioGroupModel : public ControlModel {
public:
    uint8_t GetTyp() const noexcept { return static_cast<uint8_t>(FItemIndex & 0xFF); }  // 255: none
    void SetTyp(uint8_t ordinal) {
        FItemIndex = ordinal & 0x7F;
        Show();
    }
    int32_t ItemIndex() const noexcept { return FItemIndex; }
    void SetItemIndex(int32_t i) { FItemIndex = i; }
    // Key "Typ" of the section (default 0).
    template <class Ini>
    void ReadFromIni(const Ini& ini, const std::string& section) {
        FItemIndex = ini.ReadInteger(section, "Typ", 0);
        Show();
    }
    template <class Ini>
    void WriteToIni(Ini& ini, const std::string& section) const {
        ini.WriteInteger(section, "Typ", FItemIndex);
    }

private:
    int32_t FItemIndex = -1;
};

}  // namespace korvex::controls
