/*
 * Fills small form controls from an object, reads them back and carries edits over a
 * multi-selection. A Set...Data call loads the shown object and keeps its value as the reference.
 * SetDummy then compares a further object with that reference and, on a difference, blanks or
 * grays the control. On saving, Get...Data reads the control for the shown object, and GetDummy
 * serves the others, leaving them alone while the control is still mixed. The check box and the
 * number fields hand out in GetDummy what the last save stored, so Get...Data has to run first.
 */
#include "controls/SmallControls.h"

#include "core/AsciiText.h"
#include "core/MakroExceptionBase.h"
#include "core/NumText.h"

#include <charconv>
#include <optional>

namespace korvex::controls {

namespace {

// Accepts a text only if all of it is one int32: "+12" gives 12, while "", "12a", " 12" and
// "2147483648" give nullopt. The plus is cut off first because from_chars does not take one.
std::optional<int32_t> ReadInt(const std::string& text) {
    std::string_view s = text;
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    int32_t v = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

TBlickRichtung AsRichtung(int32_t ord) { return static_cast<TBlickRichtung>(ord); }

}  // namespace

// ---- TChickBox ----------------------------------------------------------------------------

void ChickBoxModel::SetChicked(bool value) {
    // Not compared with the old state, so OnChange fires even when the same value is loaded again.
    FState = value ? TCheckState::Checked : TCheckState::Unchecked;
    Show();
    if (OnChange) OnChange();
}

void ChickBoxModel::SetCheckedWithClick(bool v) {
    const TCheckState s = v ? TCheckState::Checked : TCheckState::Unchecked;
    // A grayed box differs from both values, so loading into it counts as a change and fires both
    // events.
    if (s == FState) return;
    FState = s;
    Show();
    if (OnClick) OnClick();
    if (OnChange) OnChange();
}

void ChickBoxModel::UserSetState(TCheckState state) {
    // While graying is not allowed, a step to Grayed lands on Checked instead.
    if (state == TCheckState::Grayed && !FAllowGrayed) state = TCheckState::Checked;
    FState = state;
    Show();
    if (OnClick) OnClick();
    if (OnChange) OnChange();
}

void ChickBoxModel::ChickBoolData(bool v) {
    // The reference is stored before the state, so handlers fired from SetChicked already see the
    // new one.
    FSetDataVal = v;
    SetChicked(v);
}

void ChickBoxModel::CheckBoolData(bool v) {
    FSetDataVal = v;
    SetCheckedWithClick(v);
}

void ChickBoxModel::CheckBoolData(const std::array<bool, 3>& boolArr, TKoord koord) {
    // The coordinate is remembered so that the GetBoolData with a TKoord setter can pass it back;
    // the direction overload uses the same field.
    FOrd = static_cast<int32_t>(koord);
    CheckBoolData(boolArr[static_cast<size_t>(koord)]);
}

void ChickBoxModel::CheckBoolData(const TRichtungen& richtungen, TBlickRichtung richt) {
    FOrd = richt;
    CheckBoolData(richtungen[richt]);
}

void ChickBoxModel::ChickBoolDataNot(bool v) {
    // The reference stays uninverted because SetDummy compares it with raw object values. Loading
    // true shows an unchecked box, and GetBoolDataNot turns that back into true.
    FSetDataVal = v;
    SetChicked(!v);
}

void ChickBoxModel::CheckBoolDataNot(bool v) {
    FSetDataVal = v;
    SetCheckedWithClick(!v);
}

void ChickBoxModel::GetBoolData(bool& v) {
    // Stores the result for GetDummy as well. A grayed box is not Checked, so it reads as false
    // here.
    v = FGetDataVal = Checked();
}
void ChickBoxModel::GetBoolData(int32_t& longBool) {
    FGetDataVal = Checked();
    longBool = FGetDataVal ? -1 : 0;
}
void ChickBoxModel::GetBoolData(const SetBoolProc& setter) {
    FGetDataVal = Checked();
    if (setter) setter(FGetDataVal);
}
void ChickBoxModel::GetBoolData(const std::function<void(TKoord, bool)>& setter) {
    FGetDataVal = Checked();
    if (setter) setter(static_cast<TKoord>(FOrd), FGetDataVal);
}
void ChickBoxModel::GetBoolData(const std::function<void(TBlickRichtung, bool)>& setter) {
    FGetDataVal = Checked();
    if (setter) setter(AsRichtung(FOrd), FGetDataVal);
}
void ChickBoxModel::GetBoolDataNot(bool& v) {
    v = FGetDataVal = !Checked();
}
void ChickBoxModel::GetBoolDataNot(int32_t& longBool) {
    FGetDataVal = !Checked();
    longBool = FGetDataVal ? -1 : 0;
}
void ChickBoxModel::GetBoolDataNot(const SetBoolProc& setter) {
    FGetDataVal = !Checked();
    if (setter) setter(FGetDataVal);
}

void ChickBoxModel::IsDummy() {
    // Graying stays allowed afterwards, so the user can cycle back to the mixed state. No event
    // fires, and the reference is kept for the next comparison.
    FAllowGrayed = true;
    FState = TCheckState::Grayed;
    Show();
}

void ChickBoxModel::SetDummy(bool v) {
    // Compared with the loaded value, not the state: after loading true, an object with false
    // grays the box, and a later one with true leaves it gray.
    if (v != FSetDataVal) IsDummy();
}
void ChickBoxModel::SetDummy(const TRichtungen& richtungen) {
    if (richtungen[AsRichtung(FOrd)] != FSetDataVal) IsDummy();
}
void ChickBoxModel::GetDummy(bool& v) const {
    // While grayed, v keeps what the caller put in, so a mixed selection retains its separate
    // values.
    if (NoDummy()) v = FGetDataVal;
}
void ChickBoxModel::GetDummy(int32_t& longBool) const {
    if (NoDummy()) longBool = FGetDataVal ? -1 : 0;
}
void ChickBoxModel::GetDummy(const SetBoolProc& setter) const {
    if (NoDummy() && setter) setter(FGetDataVal);
}
void ChickBoxModel::GetDummy(const std::function<void(TBlickRichtung, bool)>& setter) const {
    if (NoDummy() && setter) setter(AsRichtung(FOrd), FGetDataVal);
}

// ---- TEditInt, TLabelInt -------------------------------------------------------------------

void EditIntModel::SetInt(int32_t n) { SetText(std::to_string(n)); }
int32_t EditIntModel::GetInt() const { return ReadInt(FText).value_or(0); }
// Division truncates toward zero: 12999 shows 12 and -1500 shows -1. GetMm returns whole
// millimetres, here 12000 and -1000.
void EditIntModel::SetMm(int32_t my) { SetText(std::to_string(my / 1000)); }

int32_t EditIntModel::GetMm() const {
    const auto v = ReadInt(FText);
    if (!v) throw EMakroException("'" + FText + "' is not a valid integer value");
    return *v * 1000;
}

int32_t EditIntModel::MmDef(int32_t defMm) const {
    const auto v = ReadInt(FText);
    // The default is cut to whole millimetres too, so 12345 becomes 12000, as if it had been shown
    // and read back.
    return v ? *v * 1000 : (defMm / 1000) * 1000;
}

// ---- TEdit_INT ------------------------------------------------------------------------------

void Edit_INTModel::SetData_INT(int32_t value) { SetData_INT(value, -2147483647, 2147483647, false); }
void Edit_INTModel::SetData_INT(int32_t value, int32_t aMin, int32_t aMax) { SetData_INT(value, aMin, aMax, false); }

// The value is shown as it is, even outside the limits; they apply only in GetData_INT. Enabling
// the spin control undoes an earlier SetDummy_INT.
void Edit_INTModel::SetData_INT(int32_t value, int32_t aMin, int32_t aMax, bool withUpDown) {
    FMinVal = aMin;
    FMaxVal = aMax;
    FValue_INT = value;
    FText = std::to_string(value);
    FUpDownAttached = withUpDown;
    FUpDownEnabled = true;
    Show();
}

void Edit_INTModel::GetData_INT(const SetIntProc& setter) {
    const std::string t = TrimBlanks(FText);
    if (t.empty()) return;
    // With limits 0 to 100, "abc" gives 0, "250" gives 100 and "-5" gives 0. The text itself is
    // not rewritten.
    int32_t v = ReadInt(t).value_or(FMinVal);
    if (v > FMaxVal) v = FMaxVal;
    if (v < FMinVal) v = FMinVal;
    FValue_INT = v;
    if (setter) setter(v);
}

void Edit_INTModel::SetDummy_INT(int32_t value) {
    // FValue_INT survives the clearing, so further objects are still compared with the loaded
    // value, while the empty text makes GetData_INT return without calling its setter.
    if (value == FValue_INT) return;
    FUpDownAttached = false;
    FUpDownEnabled = false;
    FText.clear();
    Show();
}

void Edit_INTModel::GetDummy_INT(const SetIntProc& setter) const {
    // The text only tells whether the field is mixed; the number is the limited one stored by
    // GetData_INT.
    if (!TrimBlanks(FText).empty() && setter) setter(FValue_INT);
}

// ---- TEdit_my -------------------------------------------------------------------------------

void Edit_myModel::SetData_my(int32_t value) {
    // The full value is kept beside the shortened text: 12345 shows 12, but FValue_my holds 12345
    // and goes to TextToScaledInt along with the text.
    FValue_my = value;
    FText = std::to_string(value / 1000);
    Show();
}

void Edit_myModel::GetData_my(int32_t& value) {
    value = TextToScaledInt(TrimBlanks(FText), FValue_my, 1000);
    FValue_my = value;
}

void Edit_myModel::GetData_my(const std::function<void(TKoord, int32_t)>& setter, TKoord koord) {
    int32_t v = 0;
    GetData_my(v);
    if (setter) setter(koord, v);
}

void Edit_myModel::SetDummy_my(int32_t value) {
    // Compared in micrometres, so 12345 and 12999 count as different although both show 12.
    if (value == FValue_my) return;
    FText.clear();
    Show();
}

void Edit_myModel::GetDummy_my(int32_t& value) const {
    if (!FText.empty()) value = FValue_my;
}

void Edit_myModel::GetDummy_my(const TVect& inVect, const std::function<void(TKoord, int32_t)>& setter,
                               TKoord koord) const {
    // Starting from the vector's own coordinate means that a mixed field hands the setter the
    // value the object already has.
    int32_t v = inVect[koord];
    GetDummy_my(v);
    if (setter) setter(koord, v);
}

// ---- TStringPanel ---------------------------------------------------------------------------

void StringPanelModel::SetStrData(const std::string& s) {
    FText = s;
    Show();
}

void StringPanelModel::GetStrData(const std::function<void(const std::string&)>& setter) const {
    if (setter) setter(FText);
}

void StringPanelModel::SetDummyStr(const std::string& s) {
    // The shown text is itself the reference. Once empty it stays empty, whatever objects follow.
    if (!FText.empty() && FText != s) {
        FText.clear();
        Show();
    }
}

void StringPanelModel::GetDummyStr(const std::function<void(const std::string&)>& setter) const {
    if (!TrimBlanks(FText).empty() && setter) setter(FText);
}

// ---- TTypComboBox ---------------------------------------------------------------------------

namespace {
// Inverse of the index choice in SetTypData; -1 and any other index give stKeiner.
TSchalterTypV33 TypOfItem(int32_t i) {
    return i == 0 ? stSchliesser : i == 1 ? stOeffner : i == 2 ? stSchalter : stKeiner;
}
}  // namespace

void TypComboBoxModel::SetTypData(TSchalterTypV33 typ) {
    // The literals are split because a hex escape takes in every hex digit after it, and the "e"
    // and "f" that follow are such digits.
    FItems = {"Schlie\xC3\x9F" "er", "\xC3\x96" "ffner", "Schalter"};
    FTyp = typ;
    FItemIndex = typ == stSchliesser ? 0 : typ == stOeffner ? 1 : typ == stSchalter ? 2 : -1;
    Show();
}

void TypComboBoxModel::GetTypData(TSchalterTypV33& typ) {
    FTyp = TypOfItem(FItemIndex);
    typ = FTyp;
}

void TypComboBoxModel::GetTypData(const std::function<void(TSchalterTypV33)>& setter) {
    TSchalterTypV33 t{};
    GetTypData(t);
    if (setter) setter(t);
}

void TypComboBoxModel::SetDummy(TSchalterTypV33 typ) {
    // FTyp keeps the loaded type when the choice is cleared, so the next object is compared with
    // it too.
    if (typ == FTyp) return;
    FItemIndex = -1;
    Show();
}

void TypComboBoxModel::UserSelect(int32_t i) {
    // -1 is let through and clears the choice. Before SetTypData the list is empty, so nothing
    // else passes.
    if (i < -1 || i >= static_cast<int32_t>(FItems.size())) return;
    FItemIndex = i;
    Show();
    if (OnUserChange) OnUserChange();
}

// The chosen item, not the type the form was filled with: a mixed combo that the user set
// hands the new type to every selected element.
void TypComboBoxModel::GetDummy(TSchalterTypV33& typ) const {
    // Without a choice, typ stays as the caller passed it.
    if (FItemIndex >= 0) typ = TypOfItem(FItemIndex);
}

void TypComboBoxModel::GetDummy(const std::function<void(TSchalterTypV33)>& setter) const {
    if (FItemIndex >= 0 && setter) setter(TypOfItem(FItemIndex));
}

// ---- the IP field, memos -------------------------------------------------------------------

std::string TcpIpAdrText(const std::string& maskedText) {
    std::string s;
    for (char c : maskedText)
        if (c != ' ') s += c;
    return s;
}

void ComMemoModel::SetText(const std::string& t) {
    // An equal text neither raises the flag nor fires OnChange. A load through SetKomData that
    // changes the text does both, so ClearKommModified must follow it if the flag is to mean later
    // edits.
    if (t == FText) return;
    FText = t;
    FKommModified = true;
    Show();
    if (OnChange) OnChange();
}

void ComMemoModel::SetDummy(const std::string& text) {
    if (text != FText) {
        // Cleared directly, not through SetText, so a mixed selection does not count as an edited
        // comment.
        FText.clear();
        Show();
    }
}

}  // namespace korvex::controls
