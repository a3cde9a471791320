/*
 * Keeps one number per panel in SI units, with NaN for no value, and converts it on the way to and
 * from the edited objects. Many getters leave their target alone when the field is empty, which
 * lets one form serve several objects that differ. Unit panels add a unit set, default limits and
 * a unit button; label panels poll a registered source at each refresh. A panel and its track bar
 * point at each other without ownership, so each one's destructor has to detach it from the other.
 */
#include "controls/SkalarPanels.h"

#include "core/SiUnits.h"
#include "controls/UnitTypeCtrl.h"
#include "core/MakroExceptionBase.h"
#include "core/AsciiText.h"
#include "core/NumText.h"
#include "core/Units.h"

#include <cmath>
#include <exception>
#include <numbers>

namespace korvex::controls {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = std::numbers::pi;

// Converting NaN to an integer has no defined result, so a field without a value counts as 0.
int32_t RoundOr0(double v) noexcept { return std::isnan(v) ? 0 : RoundHalfEvenInt32(v); }

// Limits are in SI units, whatever unit is displayed. The order of the rows matters: u_zahl stands
// in two of them, so a set of u_zahl alone takes -1e6 to 1e6, while one of u_zahl_digit alone
// reaches the later row with 0.001 to 1000.
struct DefaultLimits {
    TUnitSet units;
    double min, max;
};

// The first entry that shares a unit with a new unit set gives the limits of a panel whose
// limits were never set.
const DefaultLimits kDefaultLimits[] = {
    {{u_m, u_mm, u_my}, 0.001, 100},
    {{u_s, u_ms}, 0.01, 100},
    {{u_m_s, u_mm_s, u_m_min}, 0.001, 10},
    {{u_m3_s, u_ml_s, u_l_s, u_l_min, u_ml_min}, 1e-6, 1},
    {{u_m3_s_s}, 0, 1000},
    {{u_m3, u_l, u_ml}, 1e-6, 10000},
    {{u_pa, u_mbar, u_bar}, 0, 1e8},
    {{u_pa_m3_s, u_bar_l_s, u_bar_l_min}, 100, 1e8},
    {{u_Pa_x_s}, 1.01e-6, 1.01},
    {{u_K, u_C, u_F}, 0, 1500},
    {{u_kg_m3, u_kg_dm3}, 0.001, 10000},
    {{u_rad, u_U, u_grd}, -2 * kPi, 2 * kPi},
    {{u_rad_s, u_U_min, u_grd_s}, 0.10471975511965978, 1047.1975511965977},
    {{u_rad_s_s, u_U_min_s, u_grd_s_s}, 0.10471975511965978, 1047.1975511965977},
    {{u_w, u_kw}, 1, 100000},
    {{u_kg, u_g, u_t}, 0.01, 100000},
    {{u_1, u_proz}, 0.001, 10},
    {{u_zahl}, -1e6, 1e6},
    {{u_digit}, 1, 2147483647},
    {{u_m_digit, u_mm_digit, u_my_digit}, 0.0001, 1},
    {{u_s_digit, u_ms_digit}, 0.0001, 1},
    {{u_m_s_digit, u_mm_s_digit}, 1e-6, 0.1},
    {{u_m3_s_digit, u_ml_s_digit, u_l_s_digit, u_m3_min_digit, u_l_min_digit, u_ml_min_digit}, 1e-6, 0.01},
    {{u_m3_digit, u_l_digit, u_ml_digit}, 1e-7, 1},
    {{u_pa_digit, u_mbar_digit, u_bar_digit}, 10, 1e6},
    {{u_Pa_x_s_digit}, 1.01e-5, 0.00101},
    {{u_K_digit, u_C_digit, u_F_digit}, 0.01, 10},
    {{u_Imp_m, u_Imp_mm, u_mm_Imp, u_my_Imp}, 1, 100000},
    {{u_kg_m3_digit, u_kg_dm3_digit}, 1, 100},
    {{u_rad_digit, u_grd_digit, u_U_digit}, 0.00017453292519943296, 10},
    {{u_rad_s_digit, u_grd_s_digit, u_U_s_digit, u_U_min_digit}, 1.7453292519943296e-5, 10},
    {{u_rad_s_s_digit, u_grd_s_s_digit}, 1.7453292519943296e-5, 10},
    {{u_kW_digit, u_W_digit}, 0.001, 1000},
    {{u_kg_digit, u_g_digit, u_t_digit}, 0.001, 1000},
    {{u_1_digit, u_proz_digit}, 1e-5, 1},
    {{u_zahl, u_zahl_digit}, 0.001, 1000},
    {{u_ZahlDez, u_ZahlHex, u_ZahlBin}, -1e38, 1e38},
};

}  // namespace

// ---- TSkalarPanel -------------------------------------------------------------------------

SkalarPanelModel::SkalarPanelModel() : FEdit(*this) {
    // The callback captures this panel's address, so a copied or moved panel would need its own
    // callback.
    FEdit.OnEditUserChange = [this] { DoUserChange(); };
}

SkalarPanelModel::~SkalarPanelModel() {
    // The bar may serve another panel by now, so it is told only if it still points here.
    if (FTrackBar && FTrackBar->SkalarPanel() == this) FTrackBar->PanelGone();
}

void SkalarPanelModel::DoUserChange() {
    if (OnUserChange) OnUserChange();
}

int32_t SkalarPanelModel::GetWert_my() const noexcept { return RoundOr0(korvex::SiToMy(GetWert_SI())); }
int32_t SkalarPanelModel::GetInt() const noexcept { return RoundOr0(GetWert_SI()); }

void SkalarPanelModel::SetIsSlave(bool value) {
    if (value) {
        // A slave takes over its master's value once here. GetSpeedData_SI reads the master itself
        // while the slave flag is set, so it also sees later changes.
        if (FSkalarMaster) FEdit.SetWert(FSkalarMaster->GetWert_SI());
        SetEnabled(false);
        FEdit.ClearText();
    } else {
        SetEnabled(true);
        RefreshShown();
    }
    FIsSlave = value;
}

void SkalarPanelModel::SetEmpty(bool value) {
    // False does nothing at this level; ComPanelModel redraws the unit and the text for it.
    if (value) IsDummy();
}

void SkalarPanelModel::IsDummy() { FEdit.SetWert(kNaN); }

// Compares a further object's value with the field, which keeps its number only while all agree.
// With 5 loaded and then 5 and 7 passed in, the second call empties the field; it stays empty,
// because NaN differs from every number.
void SkalarPanelModel::SetDummy_SI(double v) {
    if (!HasValue() || GetWert_SI() != v) IsDummy();
}
void SkalarPanelModel::SetDummySIN(float v) { SetDummy_SI(v); }

void SkalarPanelModel::SetDummyINT(int32_t v) {
    // The comparison is made after rounding, so a stored 4.0000001 still agrees with 4.
    if (!HasValue() || RoundHalfEven(GetWert_SI()) != v) IsDummy();
}
void SkalarPanelModel::SetDummySHI(int8_t v) { SetDummyINT(v); }
void SkalarPanelModel::SetDummyBYT(uint8_t v) { SetDummyINT(v); }

// Counterpart of SetDummy_SI: an empty field leaves v untouched, so objects with different values
// keep them unless the user typed a common one.
void SkalarPanelModel::GetDummy_SI(double& v) const {
    if (!GetEmpty()) v = GetWert_SI();
}
void SkalarPanelModel::GetDummy_SI(const SetRealProc& setter) const {
    if (!GetEmpty() && setter) setter(GetWert_SI());
}
void SkalarPanelModel::GetDummyINT(int32_t& v) const {
    if (!GetEmpty()) v = GetInt();
}
void SkalarPanelModel::GetDummyINT(const SetIntProc& setter) const {
    if (!GetEmpty() && setter) setter(GetInt());
}
void SkalarPanelModel::GetDummyBYT(uint8_t& v) const {
    // The cast keeps the low eight bits, so 300 would arrive as 44; the panel's limits have to
    // hold the value within 0 to 255.
    if (!GetEmpty()) v = static_cast<uint8_t>(GetInt());
}
void SkalarPanelModel::GetDummyBYT(const SetByteProc& setter) const {
    if (!GetEmpty() && setter) setter(static_cast<uint8_t>(GetInt()));
}
void SkalarPanelModel::GetDummySIN(float& v) const {
    if (!GetEmpty()) v = static_cast<float>(GetWert_SI());
}
void SkalarPanelModel::GetDummySIN(const SetSingleProc& setter) const {
    if (!GetEmpty() && setter) setter(static_cast<float>(GetWert_SI()));
}
void SkalarPanelModel::GetDummySHI(const SetShortIntProc& setter) const {
    if (!GetEmpty() && setter) setter(static_cast<int8_t>(GetInt()));
}

// ---- TNumPanel ----------------------------------------------------------------------------

NumPanelModel::NumPanelModel() {
    SetGlobalVar(&DisplayUnits[usZahlSet]);
    FEditWidth = 30;
}

// This test looks at the text and not at the number, so a field with nothing but blanks counts as
// not given.
bool NumPanelModel::NoDummy() const { return !TrimBlanks(FEdit.Text()).empty(); }

// The two reference forms write in every case, with 0 for a missing value, whereas the callback
// forms below stay silent then.
void NumPanelModel::GetNumData(int32_t& v) const { v = GetInt(); }
void NumPanelModel::GetNumData(uint8_t& v) const { v = static_cast<uint8_t>(GetInt()); }
void NumPanelModel::GetNumData(const SetIntProc& setter) const {
    if (setter && HasValue()) setter(GetInt());
}
void NumPanelModel::GetNumDataByte(const SetByteProc& setter) const {
    if (setter && HasValue()) setter(static_cast<uint8_t>(GetInt()));
}
void NumPanelModel::GetNumDataShortInt(const SetShortIntProc& setter) const {
    if (setter && HasValue()) setter(static_cast<int8_t>(GetInt()));
}
void NumPanelModel::GetNumDataSmallInt(const SetSmallIntProc& setter) const {
    if (setter && HasValue()) setter(static_cast<int16_t>(GetInt()));
}
void NumPanelModel::GetNumDataWord(const SetWordProc& setter) const {
    if (setter && HasValue()) setter(static_cast<uint16_t>(GetInt()));
}
void NumPanelModel::GetNumDataReal(const SetRealProc& setter) const {
    CallUnlessNaN(setter);
}

// The two fields may be filled in either order: 8 here and 3 in maxPanel gives minProc 3 and
// maxProc 8. With one field filled, only that side's setter is called and nothing is compared, so
// the object's other limit stays as it was.
void NumPanelModel::GetMinMaxData(const SetRealProc& minProc, const NumPanelModel& maxPanel, const SetRealProc& maxProc) const {
    const bool here = HasValue(), there = maxPanel.HasValue();
    const double a = GetWert_SI(), b = maxPanel.GetWert_SI();
    if (here && there) {
        if (minProc) minProc(a <= b ? a : b);
        if (maxProc) maxProc(a <= b ? b : a);
    } else if (here) {
        if (minProc) minProc(a);
    } else if (there) {
        if (maxProc) maxProc(b);
    }
}

// ---- TComPanel ----------------------------------------------------------------------------

ComPanelModel::ComPanelModel() { FUnitCaption = UnitText(u_mm_s); }

// A panel with its own unit control follows that control's unit, and others follow the display
// unit shared by the set. What is stored is a pointer, so the variable must outlive the panel's
// use of it.
void ComPanelModel::PointAtDisplayUnitOf(TUnitSetType setType) {
    if (UnitTypeCtrl()) SetGlobalVar(UnitTypeCtrl()->GetPUnit());
    else SetGlobalVar(DisplayUnitOfSet(setType));
}

void ComPanelModel::SetUnitsSetType(TUnitSetType v) {
    if (v == FUnitSetType) return;
    FUnitSetType = v;
    // The type is recorded, but the unit, the set and the limits stay as they were.
    if (v == usNone) return;
    PointAtDisplayUnitOf(v);
    SetUnitSet(UnitSetMembers(v));
    RefreshUnits();
}

void ComPanelModel::SetUnitSet(const TUnitSet& s) {
    FUnitSet = s;
    // Limits count as unset only while both are 0; otherwise they were chosen before and must
    // survive a change of units.
    if (MinVal() != 0 || MaxVal() != 0) return;
    double lo = 0, hi = 0;
    for (const auto& d : kDefaultLimits) {
        if (d.units.Intersects(s)) {
            lo = d.min;
            hi = d.max;
            break;
        }
    }
    // Defaults are widened until they include 1: a row of 10 to 1e6 becomes 1 to 1e6, one of 1e-6
    // to 0.1 becomes 1e-6 to 1, and a set without a matching row gets 0 to 1.
    if (lo > 1) lo = 1;
    if (hi < 1) hi = 1;
    SetMinVal(lo);
    SetMaxVal(hi);
}

void ComPanelModel::RefreshUnits() {
    FUnitCaption = UnitText(DisplayUnit());
    FEdit.RefreshText();
}

void ComPanelModel::RefreshMonitorVals() {
    if (FPMonitorWert) FEdit.SetWert(*FPMonitorWert);
}

void ComPanelModel::SetEmpty(bool value) {
    if (value) IsDummy();
    else RefreshUnits();
}

void ComPanelModel::UnitButtonClick(bool editHasFocus) {
    // Typed text has to be taken in while the old unit still holds. After the switch, a 5 meant as
    // millimetres would be read in the next unit.
    if (editHasFocus) FEdit.ApplyText();
    if (UnitTypeCtrl()) {
        UnitTypeCtrl()->IncUnit(FUnitSet);
    } else if (GlobalVar()) {
        // This acts on the shared variable itself, so the choice also concerns other panels that
        // point at it.
        SelectUnitOfSet(*GlobalVar(), FUnitSet);
    }
    SetGlobalVarLast(DisplayUnit());
    RefreshUnits();
    FocusDefaultButton();
    if (OnUnitChange) OnUnitChange();
}

void ComPanelModel::SetUnitAsLabel(bool v) {
    if (v == FUnitAsLabel) return;
    FUnitAsLabel = v;
    FUnitButtonShown = !v;
    FUnitLabelShown = v;
    Show();
}

// These are the ends of the finite float range, so a value within them can be narrowed to float
// without becoming infinite. They are not 0 either, so SetUnitSet leaves them alone.
void ComPanelModel::MinMaxToInfimum() noexcept {
    SetMinVal(-3.4028234663852886e38);
    SetMaxVal(3.4028234663852886e38);
}

void ComPanelModel::RegisterMonitor(const double* pWert, TEditedIntfsList* monitorList) {
    FPMonitorWert = pWert;
    TavuPanelModel::RegisterMonitor(monitorList);
}

void ComPanelModel::SetWayData_SI(double v) {
    // A panel already set to usOne_m keeps that set; any other is switched to the way units.
    if (FUnitSetType != usOne_m) SetUnitsSetType(usWaySet);
    FEdit.SetWert(v);
}

void ComPanelModel::SetSpeedData_SI(double v, SkalarPanelModel* master) {
    SetSkalarMaster(master);
    SetSpeedData_SI(v);
}

void ComPanelModel::GetSpeedData_SI(double& v) const {
    // A slave's own field may be out of date, so the master is asked first.
    v = (FIsSlave && FSkalarMaster) ? FSkalarMaster->GetWert_SI() : GetWert_SI();
}

void ComPanelModel::GetWayData_GL(const SetSingleProc& setter) const {
    if (setter && HasValue()) setter(static_cast<float>(GetWert_SI()));
}

void ComPanelModel::GetWayData_my(int32_t& my) const { my = Scaled(korvex::kMyPerM); }
void ComPanelModel::GetWayData_my(const SetIntProc& setter) const {
    if (setter && HasValue()) setter(Scaled(korvex::kMyPerM));
}
void ComPanelModel::GetWayData_mm(int32_t& mm) const { mm = Scaled(korvex::kMmPerM); }

void ComPanelModel::SetZahlData(double v, double vMin, double vMax) {
    SetUnitsSetType(usZahlSet);
    // The explicit limits follow the unit set, whose default limits would otherwise stay in force.
    SetMinVal(vMin);
    SetMaxVal(vMax);
    FUnitButtonShown = false;
    FUnitLabelShown = false;
    FEditWidth = 40;
    FEdit.SetWert(v);
}

void ComPanelModel::SetZahlData(double v, double vMin, double vMax, double offset) {
    FOffset = offset;
    // The limits apply to the shown number, not to the stored one: an index of 4 with offset 1
    // shows as 5, and GetZahlData gives back 4.
    SetZahlData(static_cast<double>(RoundHalfEven(v + offset)), vMin, vMax);
}

void ComPanelModel::GetZahlData(int32_t& v) const {
    const double shown = HasValue() ? GetWert_SI() : 0.0;
    v = RoundHalfEvenInt32(shown - FOffset);
}
void ComPanelModel::GetZahlData(const SetIntProc& setter) const {
    if (!setter || !HasValue()) return;
    int32_t v = 0;
    GetZahlData(v);
    setter(v);
}

void ComPanelModel::SetDummy_my(int32_t my) {
    // Compared in whole micrometres, since a length stored in metres as a double rarely matches an
    // integer exactly.
    if (!HasValue() || RoundHalfEven(korvex::SiToMy(GetWert_SI())) != my) IsDummy();
}
void ComPanelModel::GetDummy_my(int32_t& my) const {
    if (!GetEmpty()) my = RoundOr0(korvex::SiToMy(GetWert_SI()));
}
// The further object's value comes in by copy and is replaced only when the field has one, so the
// setter runs in both cases: own 700 with an empty field passes 700 on.
void ComPanelModel::GetDummy_my(int32_t own, const SetIntProc& setter) const {
    GetDummy_my(own);
    if (setter) setter(own);
}

void ComPanelModel::SetGroupValue(TUnitSetType group, double v) {
    // Only the display unit is redirected; the unit set and the limits remain.
    PointAtDisplayUnitOf(group);
    FEdit.SetWert(v);
}

int32_t ComPanelModel::Scaled(double factor) const noexcept { return RoundOr0(GetWert_SI() * factor); }

void ComPanelModel::GetSpeedData_my_s(const SetIntProc& setter) const {
    if (setter && HasValue()) setter(Scaled(korvex::kMyPerM));
}
void ComPanelModel::GetTimeData_ms(const SetIntProc& setter) const {
    if (setter && HasValue()) setter(Scaled(1000));
}
void ComPanelModel::GetDigitData(const SetIntProc& setter) const {
    if (setter && HasValue()) setter(GetInt());
}

// SetComData_X_U divides by this factor to reach SI, and GetComData_X_U multiplies by it on the
// way back: 2.5 bar / 1e-5 is 250000 Pa. The result 0 marks a unit without a factor, such as u_C
// and u_F, whose zero points are shifted so that scaling alone cannot convert them.
double ComPanelModel::UnitFactor(TUnit unit) noexcept {
    switch (unit) {
        case u_mm: case u_ms: case u_mm_s: case u_l: case u_l_s: case u_g: case u_kg_dm3: case u_mm_digit:
        case u_ms_digit: case u_mm_s_digit: case u_l_digit: case u_l_s_digit: case u_g_digit: case u_kg_dm3_digit:
            return 1000;
        case u_my: case u_ml: case u_ml_s: case u_ml_digit: case u_ml_s_digit: return 1e6;
        case u_min: return 1.0 / 60;
        case u_hour: return 1.0 / 3600;
        case u_m_min: case u_m_min_s: case u_m_min_digit: case u_m_min_s_digit: return 60;
        case u_l_min: return 60000;
        case u_ml_min: case u_ml_min_digit: return 6e7;
        case u_mbar: case u_mbar_digit: return 0.01;
        case u_bar: case u_bar_digit: return 1e-5;
        case u_bar_l_s: return 1e-8;
        case u_bar_l_min: return 6e-7;
        case u_U_s: return 1 / (2 * kPi);
        // A turn is 2 pi rad and a minute 60 s, so 1 rad/s is about 9.55 turns per minute.
        case u_U_min: return 60 / (2 * kPi);
        case u_kw: case u_kW_digit: case u_t: case u_t_digit: case u_Imp_mm: return 0.001;
        case u_proz: case u_proz_digit: return 100;
        case u_m: case u_s: case u_m_s: case u_m3: case u_m3_s: case u_m3_s_s: case u_pa: case u_pa_m3_s:
        case u_Pa_x_s: case u_rad: case u_rad_s: case u_rad_s_s: case u_w: case u_kg: case u_kg_m3: case u_K:
        case u_Imp: case u_Imp_m: case u_1: case u_zahl: case u_digit: case u_m_digit: case u_s_digit:
        case u_m_s_digit: case u_m3_digit: case u_m3_s_digit: case u_pa_digit: case u_Pa_x_s_digit:
        case u_rad_digit: case u_rad_s_s_digit: case u_W_digit: case u_kg_digit: case u_kg_m3_digit:
        case u_1_digit: case u_zahl_digit:
            return 1;
        default: return 0;
    }
}

// Loads a value given in the caller's unit and remembers the factor, so that the getters can
// answer in the same unit: 250 in u_mm is stored as 0.25 and read back as 250.
void ComPanelModel::SetComData_X_U(double value, TUnit unit) {
    SetUnitsSetType(UnitSetOfUnit(unit));
    const double k = UnitFactor(unit);
    if (k == 0) throw EMakroException("Missing Unit");
    // The factor binds the panel from the first call on. Repeating the call with the same factor
    // is allowed, but another one would change the meaning of what the getters return.
    if (FUnitsVal != 0 && FUnitsVal != k) throw EMakroException("ENTWICKLUNGSFEHLER! Ist bereits gesetzt");
    FUnitsVal = k;
    FEdit.SetWert(value / k);
}

namespace {
[[noreturn]] void NotSetYet() { throw EMakroException("ENTWICKLUNGSFEHLER! Ist noch nicht gesetzt"); }
}  // namespace

void ComPanelModel::GetComData_X_U(double& v) const {
    // 0 means that SetComData_X_U has not run yet, so there is no unit to convert to.
    if (FUnitsVal == 0) NotSetYet();
    v = GetWert_SI() * FUnitsVal;
}
void ComPanelModel::GetComData_X_U(float& v) const {
    double d = 0;
    GetComData_X_U(d);
    v = static_cast<float>(d);
}
void ComPanelModel::GetComData_X_U(int32_t& v) const {
    double d = 0;
    GetComData_X_U(d);
    v = RoundOr0(d);
}
void ComPanelModel::GetComData_X_U(const SetRealProc& setter) const {
    double d = 0;
    GetComData_X_U(d);
    // A missing value is not reported, but a panel that was never loaded still throws, even with
    // an empty setter.
    if (setter && !std::isnan(d)) setter(d);
}

// ---- TLabelPanel --------------------------------------------------------------------------

LabelPanelModel::LabelPanelModel() {
    SetPanelName("LabelPanel");
    FUnitButtonShown = false;
    FUnitLabelShown = true;
}

void LabelPanelModel::SetWert_SI(double x) {
    FEdit.SetWertUnchecked(x);
    RefreshUnits();
}

void LabelPanelModel::RefreshMonitorVals() {
    // A hidden label does not call its source, so its value stays old and the change callback
    // stays silent until it is shown and refreshed.
    if (!Visible()) return;
    try {
        const double old = GetWert_SI();
        double v = old;
        // The first source present wins, in this order: double pointer, long double pointer,
        // function, indexed function. The register methods do not clear each other's sources, so a
        // panel should be registered with one kind only.
        if (FPMonitorWert) v = *FPMonitorWert;
        else if (FPExtendedWert) v = static_cast<double>(*FPExtendedWert);
        else if (FMonitorFunc) v = FMonitorFunc2 ? FMonitorFunc() * FMonitorFunc2() : FMonitorFunc();
        else if (FMonitorIdxFunc && FPIdx) v = FMonitorIdxFunc(*FPIdx);
        else return;
        FEdit.SetWert(v);
        // The value is read back from the edit, so the test compares what the panel really holds.
        // NaN differs from every number, so the first number after an empty display also counts as
        // a change.
        const double now = GetWert_SI();
        if (FOnWertChanged && !std::isnan(now) && now != old) FOnWertChanged();
    } catch (const std::exception&) {
        // A live display shows its last value when its source fails.
    }
}

void LabelPanelModel::RegisterMonitorA(const double* pWert, TUnitSetType setType, TEditedIntfsList* list) {
    FPMonitorWert = pWert;
    SetUnitsSetType(setType);
    TavuPanelModel::RegisterMonitor(list);
}
void LabelPanelModel::RegisterMonitorE(const long double* pWert, TUnitSetType setType, TEditedIntfsList* list) {
    FPExtendedWert = pWert;
    SetUnitsSetType(setType);
    TavuPanelModel::RegisterMonitor(list);
}
// Unlike its neighbours, this form reports changes and does not touch the unit set, which the
// caller chooses separately.
void LabelPanelModel::RegisterMonitorB(const long double* pWert, Notify valChange, TEditedIntfsList* list) {
    FPExtendedWert = pWert;
    FOnWertChanged = std::move(valChange);
    TavuPanelModel::RegisterMonitor(list);
}
void LabelPanelModel::RegisterMonitorC(GetRealFunc func, TUnitSetType setType, TEditedIntfsList* list) {
    FMonitorFunc = std::move(func);
    SetUnitsSetType(setType);
    TavuPanelModel::RegisterMonitor(list);
}
void LabelPanelModel::RegisterMonitorD(GetRealFunc func1, GetRealFunc func2, TUnitSetType setType, TEditedIntfsList* list) {
    // The label shows the product of both functions, each called anew at every refresh.
    FMonitorFunc2 = std::move(func2);
    RegisterMonitorC(std::move(func1), setType, list);
}
void LabelPanelModel::RegisterMonitorF(std::function<double(int32_t)> idxFunc, const int32_t* pIdx,
                                       TUnitSetType setType, TEditedIntfsList* list) {
    FMonitorIdxFunc = std::move(idxFunc);
    // The index is read through the pointer at each refresh, so the display moves along when it
    // changes; the variable has to outlive the registration.
    FPIdx = pIdx;
    SetUnitsSetType(setType);
    TavuPanelModel::RegisterMonitor(list);
}
void LabelPanelModel::RegisterMonitorI(GetIntFunc func, TUnitSetType setType, TEditedIntfsList* list) {
    RegisterMonitorC([f = std::move(func)] { return static_cast<double>(f()); }, setType, list);
}
void LabelPanelModel::RegisterMonitorI(const int32_t* pInteger, TUnitSetType setType, TEditedIntfsList* list) {
    // The lambda captures the pointer and not the number, so it reads the live value. The pointer
    // must not be null and must stay valid while the panel is refreshed.
    RegisterMonitorC([pInteger] { return static_cast<double>(*pInteger); }, setType, list);
}
void LabelPanelModel::RegisterMonitorL(std::function<size_t()> count, bool hasList, TEditedIntfsList* list) {
    // Whether there is a list is fixed at registration, while the count is asked for at each
    // refresh. Without a list or a count function the label shows 999.
    RegisterMonitorC([c = std::move(count), hasList] { return hasList && c ? static_cast<double>(c()) : 999.0; },
                     usZahlSet, list);
}

// ---- THotspotPanel, TTavuTrackBar ------------------------------------------------------------

void HotspotPanelModel::DoUserChange() {
    if (FTrackBar) FTrackBar->FollowValue(GetWert_SI());
    ComPanelModel::DoUserChange();
}

void HotspotPanelModel::SetToZero() {
    SetWert_SI(0);
    // The reset is reported like an entry by the user, so the track bar moves to zero and
    // OnUserChange fires.
    DoUserChange();
}

TrackBarModel::~TrackBarModel() {
    // The refresh list holds a plain pointer to the bar and would call a destroyed object if the
    // bar stayed in it. The list itself must still exist at this point.
    if (FMonitorList) FMonitorList->Remove(this);
    if (FSkalarPanel && FSkalarPanel->TrackBar() == this) FSkalarPanel->SetTrackBar(nullptr);
}

void TrackBarModel::SetSkalarPanel(SkalarPanelModel* panel) {
    // The former panel lets go first, but only if it still refers to this bar, so that a link to
    // another bar is not cut.
    if (FSkalarPanel && FSkalarPanel->TrackBar() == this) FSkalarPanel->SetTrackBar(nullptr);
    FSkalarPanel = panel;
    if (!panel) return;
    panel->SetTrackBar(this);
    FMin = 0;
    FMax = FTeile;
    const double span = panel->MaxVal() - panel->MinVal();
    // A span of 0 cannot be divided by, and an infinite one would squeeze all values into a single
    // position.
    if (span != 0 && std::isfinite(span)) {
        // The factor is in positions per SI unit: 100 parts over limits 0 to 5 give 20, so the
        // value 2 stands at position 40.
        FFaktor = FTeile / span;
        FollowValue(panel->GetWert_SI());
    }
    Show();
}

void TrackBarModel::RegisterMonitor(std::function<double()> source, TEditedIntfsList* list) {
    FMonitorSource = std::move(source);
    // Leaving the old list before joining the new one keeps the bar from being refreshed twice. A
    // null list just ends the registration.
    if (FMonitorList) FMonitorList->Remove(this);
    FMonitorList = list;
    if (list) list->Add(this);
}

void TrackBarModel::RefreshMonitorVals() {
    if (!FMonitorSource) return;
    const double x = FMonitorSource();
    // A source without a value leaves both the panel and the bar where they were.
    if (std::isnan(x)) return;
    if (FSkalarPanel) {
        FFremdChange = true;
        FSkalarPanel->SetWert_SI(x);
        FFremdChange = false;
    }
    FollowValue(x);
}

void TrackBarModel::FollowValue(double x) {
    if (!FSkalarPanel || FFaktor == 0 || std::isnan(x)) return;
    FEigenChange = true;
    // Change computes the inverse: with limits -10 to 10 and 200 parts the factor is 10, so 2.5
    // gives position 125, and 125 gives -10 + 12.5 = 2.5 again.
    FPosition = RoundHalfEvenInt32((x - FSkalarPanel->MinVal()) * FFaktor);
    FEigenChange = false;
    Show();
}

void TrackBarModel::Change(int32_t position) {
    FPosition = position;
    // While loading, the position is stored, but neither the panel nor OnChangeForUser hears of
    // it.
    if (Loading) return;
    // A move made by FollowValue must not be written back, since the panel's exact value would be
    // replaced by the nearest step.
    if (!FEigenChange && FSkalarPanel && FFaktor != 0) {
        FFremdChange = true;
        FSkalarPanel->SetWert_SI(FSkalarPanel->MinVal() + position / FFaktor);
        FFremdChange = false;
        // This calls FollowValue in turn, which sets the position without calling Change, so the
        // two do not chase each other.
        if (auto* hot = dynamic_cast<HotspotPanelModel*>(FSkalarPanel)) hot->DoUserChange();
    }
    if (OnChangeForUser) OnChangeForUser();
}

}  // namespace korvex::controls
