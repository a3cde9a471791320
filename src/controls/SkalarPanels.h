#pragma once
// The numeric value panels: a caption, a unit edit and, for physical quantities, a unit
// button that steps through the display units of the quantity. Values are SI inside; the
// accessors load and save them in SI, micrometres, milliseconds or an explicit unit.

#include "controls/PanelUnitEdit.h"
#include "controls/Setters.h"
#include "controls/TavuPanel.h"
#include "core/SiUnits.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace korvex::controls {

class TrackBarModel;

// One number with range, decimals, master/slave link, user-change event and the mixed
// state of numbers.
class SkalarPanelModel : public TavuPanelModel {
public:
    SkalarPanelModel();
    // A track bar that follows the panel forgets it, so that neither refers to a freed one.
    ~SkalarPanelModel() override;

    // The track bar that follows the panel (set by the bar).
    TrackBarModel* TrackBar() const noexcept { return FTrackBar; }
    void SetTrackBar(TrackBarModel* bar) noexcept { FTrackBar = bar; }

    PanelUnitEditModel& Edit() noexcept { return FEdit; }
    const PanelUnitEditModel& Edit() const noexcept { return FEdit; }

    // Fired after the user has entered a value.
    Notify OnUserChange;
    virtual void DoUserChange();

    virtual void SetWert_SI(double x) { FEdit.SetWert(x); }
    double GetWert_SI() const noexcept { return FEdit.Wert(); }  // NaN when empty or mixed
    int32_t GetWert_my() const noexcept;                          // 0 when NaN
    int32_t GetInt() const noexcept;                              // 0 when NaN
    void SetInt(int32_t n) { FEdit.SetWert(n); }

    double MinVal() const noexcept { return FEdit.MinVal(); }
    double MaxVal() const noexcept { return FEdit.MaxVal(); }
    // The limits are written without refreshing the text.
    void SetMinVal(double v) noexcept { FEdit.SetMinVal(v); }
    void SetMaxVal(double v) noexcept { FEdit.SetMaxVal(v); }
    bool NegAllowed() const noexcept { return FEdit.NegAllowed(); }
    void SetNegAllowed(bool v) noexcept { FEdit.SetNegAllowed(v); }
    TNachKomma NachKomma() const noexcept { return FEdit.NachKomma(); }
    void SetNachKomma(TNachKomma v) noexcept { FEdit.SetNachKomma(v); }
    int32_t EditWidth() const noexcept { return FEditWidth; }
    void SetEditWidth(int32_t w) {
        FEditWidth = w;
        Show();
    }

    // Slave: the edit takes the master's value, the panel is disabled and shows an empty
    // field (the value stays); leaving the slave state shows the value again.
    void SetIsSlave(bool value);
    bool IsSlave() const noexcept { return FIsSlave; }
    SkalarPanelModel* SkalarMaster() const noexcept { return FSkalarMaster; }
    void SetSkalarMaster(SkalarPanelModel* master) noexcept { FSkalarMaster = master; }

    virtual void SetEmpty(bool value);
    bool GetEmpty() const noexcept { return FEdit.Empty(); }
    void RefreshShown() override { FEdit.RefreshText(); }
    bool NoDummy() const override { return !GetEmpty(); }
    void SetDummy() override { IsDummy(); }

    // Mixed state: NaN and an empty field.
    void IsDummy();
    void SetDummy_SI(double v);
    void SetDummySIN(float v);
    void SetDummyINT(int32_t v);
    void SetDummySHI(int8_t v);
    void SetDummyBYT(uint8_t v);
    // Hand over the value (rounded for the integer kinds) only while the field is not empty.
    void GetDummy_SI(double& v) const;
    void GetDummy_SI(const SetRealProc& setter) const;
    void GetDummyINT(int32_t& v) const;
    void GetDummyINT(const SetIntProc& setter) const;
    void GetDummyBYT(uint8_t& v) const;
    void GetDummyBYT(const SetByteProc& setter) const;
    void GetDummySIN(float& v) const;
    void GetDummySIN(const SetSingleProc& setter) const;
    void GetDummySHI(const SetShortIntProc& setter) const;

protected:
    bool HasValue() const noexcept { return !std::isnan(GetWert_SI()); }
    void CallUnlessNaN(const SetRealProc& setter) const {
        if (setter && HasValue()) setter(GetWert_SI());
    }

    PanelUnitEditModel FEdit;
    TrackBarModel* FTrackBar = nullptr;
    int32_t FEditWidth = 50;
    SkalarPanelModel* FSkalarMaster = nullptr;
    bool FIsSlave = false;
};

// A plain number without unit.
class NumPanelModel : public SkalarPanelModel {
public:
    NumPanelModel();
    bool NoDummy() const override;
    void SetNumData(double v) { FEdit.SetWert(v); }
    void GetNumData(int32_t& v) const;   // 0 when NaN, else rounded
    void GetNumData(uint8_t& v) const;
    void GetNumData(double& v) const { v = GetWert_SI(); }
    // Setter forms: the rounded value (the value for Real); nothing while the field is empty
    // or mixed, so that a mixed field never writes a made-up 0.
    void GetNumData(const SetIntProc& setter) const;
    void GetNumDataByte(const SetByteProc& setter) const;
    void GetNumDataShortInt(const SetShortIntProc& setter) const;
    void GetNumDataSmallInt(const SetSmallIntProc& setter) const;
    void GetNumDataWord(const SetWordProc& setter) const;
    void GetNumDataReal(const SetRealProc& setter) const;
    // The smaller of the two panels' values to minProc, the larger to maxProc (this one
    // counts as the smaller when equal); a value in one panel only goes to its own setter.
    void GetMinMaxData(const SetRealProc& minProc, const NumPanelModel& maxPanel, const SetRealProc& maxProc) const;
    int32_t GetNummer() const noexcept { return GetInt(); }
    void SetNummer(int32_t n) { SetWert_SI(n); }
};

// A number with a physical unit, its unit set, default ranges per unit set and the typed
// accessors of forms.
class ComPanelModel : public SkalarPanelModel {
public:
    ComPanelModel();

    // Chooses the quantity: the display unit becomes the unit control's, else the global one
    // of the set type; the unit set follows and, for a panel whose limits are both 0, its
    // default limits. usImpSet without a unit control raises "#110711_0953...".
    virtual void SetUnitsSetType(TUnitSetType v);
    TUnitSetType UnitsSetType() const noexcept { return FUnitSetType; }
    virtual void SetUnitSet(const TUnitSet& s);
    const TUnitSet& UnitSet() const noexcept { return FUnitSet; }
    // Unit caption from the display unit in force, then the value again.
    virtual void RefreshUnits();
    void RefreshShown() override { RefreshUnits(); }
    void UnitChanged() override { RefreshUnits(); }
    void RefreshMonitorVals() override;
    void SetEmpty(bool value) override;
    bool LacksUnitSet() const noexcept override { return FUnitSetType == usNone; }

    // The unit button: applies a typed text first when the field has the focus, steps the
    // display unit through the unit set (through the unit control when there is one), shows
    // the value in it and fires OnUnitChange.
    void UnitButtonClick(bool editHasFocus = false);
    Notify OnUnitChange;
    const std::string& UnitCaption() const noexcept { return FUnitCaption; }
    bool UnitButtonShown() const noexcept { return FUnitButtonShown; }
    bool UnitLabelShown() const noexcept { return FUnitLabelShown; }
    void SetUnitAsLabel(bool v);
    bool UnitAsLabel() const noexcept { return FUnitAsLabel; }
    void SetLangeUnit(bool v) {
        FLangeUnit = v;
        Show();
    }
    bool LangeUnit() const noexcept { return FLangeUnit; }
    void SetLangeEdit(bool v) noexcept { FLangeEdit = v; }
    void MinMaxToInfimum() noexcept;

    // Live source: the double the pointer refers to.
    void RegisterMonitor(const double* pWert, TEditedIntfsList* monitorList);
    // Writes the shown SI value into the fixed value of the signal the panel stands for.
    void FixWertSofortZumEchtenIntfInfo() { SetEchterFixWert(GetWert_SI()); }

    // ---- accessors that choose the quantity: Set<Q>Data_SI / Get<Q>Data_SI ----
#define KORVEX_QUANTITY_ACCESSORS(Q, SET_TYPE)                                    \
    void Set##Q##Data_SI(double v) { SetQuantityValue(SET_TYPE, v); }            \
    void Get##Q##Data_SI(double& v) const { v = GetWert_SI(); }                   \
    void Get##Q##Data_SI(const SetRealProc& setter) const { CallUnlessNaN(setter); }
    KORVEX_QUANTITY_ACCESSORS(Volume, usVolumeSet)
    KORVEX_QUANTITY_ACCESSORS(VolumeDigit, usVolumeDigitSet)
    KORVEX_QUANTITY_ACCESSORS(Flow, usFlowSet)
    KORVEX_QUANTITY_ACCESSORS(Power, usPowerSet)
    KORVEX_QUANTITY_ACCESSORS(Masse, usMasseSet)
    KORVEX_QUANTITY_ACCESSORS(MasseDigit, usMasseDigitSet)
    KORVEX_QUANTITY_ACCESSORS(Proz, usProzSet)
    KORVEX_QUANTITY_ACCESSORS(Druck, usDruckSet)
    KORVEX_QUANTITY_ACCESSORS(DruckDigit, usDruckDigitSet)
    KORVEX_QUANTITY_ACCESSORS(ImpWay, usImpWaySet)
    KORVEX_QUANTITY_ACCESSORS(WayDigit, usWayDigitSet)
    KORVEX_QUANTITY_ACCESSORS(SpeedDigit, usSpeedDigitSet)
#undef KORVEX_QUANTITY_ACCESSORS
    // A panel of type usOne_m keeps it.
    void SetWayData_SI(double v);
    void GetWayData_SI(double& v) const { v = GetWert_SI(); }
    void GetWayData_SI(const SetRealProc& setter) const { CallUnlessNaN(setter); }
    virtual void SetTimeData_SI(double v) { SetQuantityValue(usTimeSet, v); }
    void GetTimeData_SI(double& v) const { v = GetWert_SI(); }
    void GetTimeData_SI(const SetRealProc& setter) const { CallUnlessNaN(setter); }
    void SetData_SI(double v, TUnitSetType setType) { SetQuantityValue(setType, v); }
    void GetData_SI(double& v) const { v = GetWert_SI(); }
    void SetData_SI(double v) { FEdit.SetWert(v); }
    void SetWertData_SI(double v) { FEdit.SetWert(v); }
    void GetWertData_SI(double& v) const { v = GetWert_SI(); }
    void GetWertData_SI(const SetRealProc& setter) const { CallUnlessNaN(setter); }

    void SetSpeedData_SI(double v) { SetQuantityValue(usSpeedSet, v); }
    // The master is stored first; a slave reads the master's current value, while the
    // setter form hands over the panel's own (the master's from when it became a slave).
    void SetSpeedData_SI(double v, SkalarPanelModel* master);
    void GetSpeedData_SI(double& v) const;
    void GetSpeedData_SI(const SetRealProc& setter) const { CallUnlessNaN(setter); }
    void GetWayData_GL(const SetSingleProc& setter) const;
    void SetWayData_my(int32_t my) { SetQuantityValue(usWaySet, MyToSi(my)); }
    void SetWayData_mm(int32_t mm) { SetQuantityValue(usWaySet, MmToSi(mm)); }
    void GetWayData_my(int32_t& my) const;  // 0 when NaN
    void GetWayData_my(const SetIntProc& setter) const;
    void GetWayData_mm(int32_t& mm) const;
    void SetImpWayData_my(double valueImpPerMy) { SetQuantityValue(usImpWaySet, korvex::PerMyToPerSi(valueImpPerMy)); }
    void GetImpWayData_my(double& v) const { v = korvex::PerSiToPerMy(GetWert_SI()); }
    void SetImpData_int(int32_t v) { SetQuantityValue(usImpSet, v); }
    void GetImpData_int(int32_t& v) const { v = GetInt(); }
    // A count shown with an offset (shown = stored + offset), without unit button.
    void SetZahlData(double v, double vMin, double vMax);
    void SetZahlData(double v, double vMin, double vMax, double offset);
    void GetZahlData(int32_t& v) const;
    void GetZahlData(const SetIntProc& setter) const;
    void SetDummy_my(int32_t my);
    void GetDummy_my(int32_t& my) const;
    // From the object's own value, the panel's value when it is not mixed; always calls.
    void GetDummy_my(int32_t own, const SetIntProc& setter) const;

    // ---- accessors of a fixed display group (the unit set type stays) ----
    void SetSpeedData_mm_s(double v) { SetGroupValue(usSpeedSet, v); }
    void SetSpeedData_my_10s(int32_t v) { SetGroupValue(usSpeedSet, v / 1e7); }
    void SetSpeedData_my_s(int32_t v) { SetGroupValue(usSpeedSet, korvex::MyToSi(v)); }
    void SetRampeData_s(double v) { SetGroupValue(usTimeSet, v); }
    void SetTimeData_ms(int32_t v) { SetGroupValue(usTimeSet, korvex::MsToSi(v)); }
    void SetOmegaData_rad_s(double v) { SetGroupValue(usOmegaSet, v); }
    void SetPhiData_SI(double v) { SetGroupValue(usPhiSet, v); }
    void SetDigitData(int32_t v) { SetGroupValue(usDigitSet, v); }
    void SetTetaData_K(double v) { SetGroupValue(usTetaSet, v); }
    void SetCelvinData_K(double v) { SetGroupValue(usCelvinSet, v); }
    void GetSpeedData_mm_s(double& v) const { v = GetWert_SI(); }
    void GetRampeData_s(double& v) const { v = GetWert_SI(); }
    void GetOmegaData_rad_s(double& v) const { v = GetWert_SI(); }
    void GetOmegaData_rad_s(const SetRealProc& setter) const { CallUnlessNaN(setter); }
    void GetPhiData_SI(double& v) const { v = GetWert_SI(); }
    void GetPhiData_SI(float& v) const { v = static_cast<float>(GetWert_SI()); }
    void GetPhiData_SI(const SetRealProc& setter) const { CallUnlessNaN(setter); }
    void GetTetaData_K(double& v) const { v = GetWert_SI(); }
    void GetTetaData_K(const SetRealProc& setter) const { CallUnlessNaN(setter); }
    void GetSpeedData_my_10s(int32_t& v) const { v = Scaled(1e7); }
    void GetSpeedData_my_s(int32_t& v) const { v = Scaled(korvex::kMyPerM); }
    void GetSpeedData_my_s(const SetIntProc& setter) const;
    void GetTimeData_ms(int32_t& v) const { v = Scaled(korvex::kMsPerS); }
    void GetTimeData_ms(const SetIntProc& setter) const;
    void GetDigitData(int32_t& v) const { v = GetInt(); }
    void GetDigitData(int16_t& v) const { v = static_cast<int16_t>(GetInt()); }
    void GetDigitData(const SetIntProc& setter) const;

    // ---- explicit unit ----
    // The unit's set type, the unit's factor (display units per SI unit) stored once:
    // "Missing Unit" for a unit without one, "ENTWICKLUNGSFEHLER! Ist bereits gesetzt" for a
    // second, different factor; then the value in SI.
    void SetComData_X_U(double value, TUnit unit);
    // The value in the unit; "ENTWICKLUNGSFEHLER! Ist noch nicht gesetzt" before any Set.
    void GetComData_X_U(double& v) const;
    void GetComData_X_U(float& v) const;
    void GetComData_X_U(int32_t& v) const;  // rounded, 0 when NaN
    void GetComData_X_U(const SetRealProc& setter) const;
    double UnitsVal() const noexcept { return FUnitsVal; }
    double Offset() const noexcept { return FOffset; }

    // Display units per SI unit of the explicit-unit accessors; 0 for a unit without one.
    static double UnitFactor(TUnit unit) noexcept;

protected:
    void SetQuantityValue(TUnitSetType setType, double v) {
        SetUnitsSetType(setType);
        FEdit.SetWert(v);
    }
    void SetGroupValue(TUnitSetType group, double v);
    int32_t Scaled(double factor) const noexcept;
    void PointAtDisplayUnitOf(TUnitSetType setType);

    TUnitSet FUnitSet;
    TUnitSetType FUnitSetType = usNone;
    double FUnitsVal = 0;
    bool FLangeUnit = false;
    bool FLangeEdit = false;
    double FOffset = 0;
    bool FUnitAsLabel = false;
    bool FUnitButtonShown = true;
    bool FUnitLabelShown = false;
    std::string FUnitCaption;
    const double* FPMonitorWert = nullptr;
};

// One read-only line for live values with its family of live sources.
class LabelPanelModel : public ComPanelModel {
public:
    LabelPanelModel();
    // Stores the value as it is, without the range.
    void SetWert_SI(double x) override;
    void SetDummy() override {}  // a live display has no mixed state
    // Only while visible: the first source that is set gives the value; OnWertChanged fires
    // when a new number differs from the old one; errors are swallowed.
    void RefreshMonitorVals() override;

    void RegisterMonitorA(const double* pWert, TUnitSetType setType, TEditedIntfsList* list);
    void RegisterMonitorE(const long double* pWert, TUnitSetType setType, TEditedIntfsList* list);
    void RegisterMonitorB(const long double* pWert, Notify valChange, TEditedIntfsList* list);
    void RegisterMonitorC(GetRealFunc func, TUnitSetType setType, TEditedIntfsList* list);
    void RegisterMonitorD(GetRealFunc func1, GetRealFunc func2, TUnitSetType setType, TEditedIntfsList* list);
    void RegisterMonitorF(std::function<double(int32_t)> idxFunc, const int32_t* pIdx, TUnitSetType setType,
                          TEditedIntfsList* list);
    void RegisterMonitorI(GetIntFunc func, TUnitSetType setType, TEditedIntfsList* list);
    void RegisterMonitorI(const int32_t* pInteger, TUnitSetType setType, TEditedIntfsList* list);
    // The count of a list (999 without a list).
    void RegisterMonitorL(std::function<size_t()> count, bool hasList, TEditedIntfsList* list);

    bool ZweiZeilig() const noexcept { return FZweiZeilig; }
    void SetZweiZeilig(bool v) {
        FZweiZeilig = v;
        Show();
    }
    double HelpCountWert = 0;

private:
    const long double* FPExtendedWert = nullptr;
    GetRealFunc FMonitorFunc, FMonitorFunc2;
    std::function<double(int32_t)> FMonitorIdxFunc;
    const int32_t* FPIdx = nullptr;
    Notify FOnWertChanged;
    bool FZweiZeilig = false;
};

// A unit panel coupled to a track bar.
class HotspotPanelModel : public ComPanelModel {
public:
    void DoUserChange() override;
    void SetToZero();
};

// A track bar that follows and writes a scalar panel's value.
class TrackBarModel : public ControlModel, public korvex::IMonitorVals {
public:
    ~TrackBarModel() override;
    // A live source: each refresh of the list moves the bar and its panel to the source's
    // value (NaN leaves both where the user put them).
    void RegisterMonitor(std::function<double()> source, TEditedIntfsList* list);
    void RefreshMonitorVals() override;
    // Range 0..Teile over the panel's limits; the position follows its value. Errors (equal
    // limits) leave the bar as far as it got. The bar leaves the panel it followed before.
    void SetSkalarPanel(SkalarPanelModel* panel);
    // The panel is being destroyed.
    void PanelGone() noexcept { FSkalarPanel = nullptr; }
    SkalarPanelModel* SkalarPanel() const noexcept { return FSkalarPanel; }
    void FollowValue(double x);
    // The position moved (by the user or by code).
    void Change(int32_t position);
    int32_t Position() const noexcept { return FPosition; }
    int32_t Min() const noexcept { return FMin; }
    int32_t Max() const noexcept { return FMax; }
    int32_t Teile() const noexcept { return FTeile; }
    void SetTeile(int32_t teile) noexcept { FTeile = teile; }
    // While the owning form loads, moves do nothing.
    bool Loading = false;
    Notify OnChangeForUser;

private:
    SkalarPanelModel* FSkalarPanel = nullptr;
    std::function<double()> FMonitorSource;
    TEditedIntfsList* FMonitorList = nullptr;
    double FFaktor = 0;
    int32_t FTeile = 100;
    int32_t FPosition = 0, FMin = 0, FMax = 10;
    bool FEigenChange = false;
    bool FFremdChange = false;
};

}  // namespace korvex::controls
