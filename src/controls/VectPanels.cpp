/*
 * Converts vectors between stored integer micrometres and the text of three coordinate edits,
 * measured from an origin function. Values go in through SetPosData_my and come back through
 * GetData_my for one object, or through the dummy-data methods when further objects of a
 * multi-selection are merged or saved. An empty edit stands for a coordinate in which the objects
 * differ, so loading has to come before emptying. The feature variants also keep marks of the
 * mixed coordinates, and the from/to panel drives two position panels.
 */
#include "controls/VectPanels.h"

#include <cmath>
#include <stdexcept>

#include "core/AsciiText.h"
#include "core/MakroExceptionBase.h"
#include "core/NumText.h"
#include "core/SiUnits.h"
#include "core/Units.h"

namespace korvex::controls {

TVect NullVector() { return korvex::NullVect; }

namespace {
TVectFunction GPositionOrigin;  // main thread
}  // namespace

void SetPositionOrigin(TVectFunction origin) { GPositionOrigin = std::move(origin); }
TVect PositionOrigin() { return GPositionOrigin ? GPositionOrigin() : korvex::NullVect; }

TUnit& VectDisplayUnit() {
    static TUnit unit = u_mm;
    return unit;
}

// ---- one coordinate ----

VectEditModel::VectEditModel(ComVectPanelModel& owner, TKoord koord)
    : PanelUnitEditModel(owner), FPanel(owner), FKoord(koord) {}

// Shows the value minus the origin: 5000 with an origin of 2000 appears as 3000 micrometres, or 3
// mm. The function is kept, not its result, so Origin() runs again on reading. After the origin
// moves, NewOriginFunc has to reload the number, or the unchanged text would be read as another
// position.
void VectEditModel::SetDataMy(int32_t value, TVectFunction originFunc) {
    FOriginFunc = std::move(originFunc);
    FOriginal_my = value;
    SetWert(korvex::MyToSi(static_cast<double>(value) - Origin()));
}

// Turns "+5" into the shift mark and the text "5" before the base class parses it; in a Shift
// panel every entry is a shift. The early return keeps the mark: a second pass over the stripped
// text would find no plus and make the entry absolute.
void VectEditModel::ApplyText() {
    if (!FEditChanged) return;
    std::string text = TrimBlanks(FText);
    const bool plus = !text.empty() && text.front() == '+';
    if (plus) text.erase(0, 1);
    SetIsShift(plus || FPanel.Kind() == TVectPanelKind::Shift);
    FText = text;
    PanelUnitEditModel::ApplyText();
}

// Leaves value alone when the edit is empty or holds no number, so callers can preload it. With
// 5000 loaded and an origin of 2000, a typed 4 mm gives 4000 + 2000 = 6000, while +1 mm gives 1000
// + 5000 = 6000, because a shift counts from the loaded value.
void VectEditModel::GetDataMy(int32_t& value) const {
    if (Empty() || std::isnan(Wert())) return;
    if (IsShift())
        value = korvex::ClampToInt32(RoundHalfEven(korvex::SiToMy(Wert())) + FOriginal_my);
    else
        value = korvex::ClampToInt32(RoundHalfEven(korvex::SiToMy(Wert()) + Origin()));
}

// Returns a shift as a bare distance, so that it can be added to the position of each object. An
// absolute entry counts only if the user changed it, and newPos is written only when posChange is
// true.
void VectEditModel::GetDummyDataMy(bool& posChange, int32_t& newPos, bool& shifted, int32_t& shift) const {
    posChange = shifted = false;
    shift = 0;
    if (Empty()) return;
    if (IsShift()) {
        shifted = true;
        shift = korvex::ClampToInt32(RoundHalfEven(korvex::SiToMy(Wert())));
        return;
    }
    posChange = EditUserChanged();
    if (posChange) newPos = korvex::ClampToInt32(RoundHalfEven(korvex::SiToMy(Wert()) + Origin()));
}

// ---- three coordinates ----

ComVectPanelModel::ComVectPanelModel(TVectPanelKind kind) : FKind(kind) {
    SetPanelName("ComVectPanel");
    SetGlobalVar(&VectDisplayUnit());
    for (TKoord k : kKoords) {
        FEdits[static_cast<size_t>(k)] = std::make_unique<VectEditModel>(*this, k);
        VectEditModel& e = Edit(k);
        e.SetNegAllowed(true);
        // The handler captures this and each edit refers to its panel, so the panel has to stay at
        // its address. The callback is looked up when it fires and may be set after construction.
        e.OnEditUserChange = [this, k] {
            if (OnVectPanelUserChange) OnVectPanelUserChange(k);
        };
    }
}

void ComVectPanelModel::SetData_my(const TVect& v) {
    if (FKind == TVectPanelKind::Pos) throw EMakroException("hier muss SetPosData_my hin! #110615_0910");
    SetPosData_my(v, NullVector);
}

void ComVectPanelModel::SetPosData_my(const TVect& v, const TVectFunction& originFunc) {
    for (TKoord k : kKoords) Edit(k).SetDataMy(v[k], originFunc);
}

void ComVectPanelModel::GetData_my(TVect& v) const {
    for (TKoord k : kKoords) {
        try {
            Edit(k).GetDataMy(v[k]);
        } catch (...) {
            // This coordinate keeps the caller's value; the others are still read.
        }
    }
}

// A coordinate that cannot be read reaches the setter with the value of a default TVect; to keep
// an old value, preload a vector and use the other overload.
void ComVectPanelModel::GetData_my(const std::function<void(const TVect&)>& setter) const {
    TVect v;
    GetData_my(v);
    if (setter) setter(v);
}

void ComVectPanelModel::NewOriginFunc(const TVectFunction& originFunc) {
    for (TKoord k : kKoords) Edit(k).NewOriginFunc(originFunc);
}

// A pure shift sets shifted but leaves changed false, so callers have to test both.
void ComVectPanelModel::GetDummyDataMitShift(bool& changed, TBoolVector& posChange, TVect& newPos, bool& shifted,
                                             TVect& shift) const {
    changed = shifted = false;
    for (TKoord k : kKoords) {
        const auto i = static_cast<size_t>(k);
        bool s = false;
        Edit(k).GetDummyDataMy(posChange[i], newPos[k], s, shift[k]);
        changed = changed || posChange[i];
        shifted = shifted || s;
    }
}

void ComVectPanelModel::SetVectDummyData(const TVect& eShowPos, const TVect& aShowPos) {
    for (TKoord k : kKoords)
        if (eShowPos[k] != aShowPos[k]) SetDummyVect(k);
}

void ComVectPanelModel::SetTexteLeer() {
    for (TKoord k : kKoords) SetDummyVect(k);
}

void ComVectPanelModel::SetNachKomma(TNachKomma v) {
    for (TKoord k : kKoords) Edit(k).SetNachKomma(v);
}

void ComVectPanelModel::ApplyChanges() {
    for (TKoord k : kKoords) Edit(k).ApplyChanges();
}

void ComVectPanelModel::SetUserChangedBeiButtonGetFirstData() {
    for (TKoord k : kKoords) Edit(k).SetUserChangedBeiButtonGetFirstData();
}

void ComVectPanelModel::UnitLabelClick() {
    TUnit& unit = VectDisplayUnit();
    SelectUnitOfSet(unit, TUnitSet{u_m, u_mm});
    RefreshShown();
}

void ComVectPanelModel::RefreshShown() {
    // Empty coordinates are skipped, or a mixed one would get a text again and look like a common
    // value.
    for (TKoord k : kKoords)
        if (!Edit(k).Empty()) Edit(k).RefreshText();
    Show();
}

std::string ComVectPanelModel::UnitCaption() const { return UnitText(VectDisplayUnit()); }

// ---- feature vectors ----

void FeatureVectPanelModel::SetVectData(const TVect& v) {
    FOriVect = v;
    FKoordIsDummy = {};
    SetPosData_my(v, NullVector);
}

void FeatureVectPanelModel::SetVectDummyData(const TVect& e) {
    for (TKoord k : kKoords) {
        if (e[k] == FOriVect[k]) continue;
        SetDummyVect(k);
        FKoordIsDummy[static_cast<size_t>(k)] = true;
    }
}

// Has to run before GetVectDummyData, which uses FChgVect and the marks updated here. With {0, 10,
// 20} loaded and an object {0, 15, 20} merged, ky is empty and marked. Left empty, it stays marked
// and that object keeps 15; with 30 typed, the mark goes and the object gets {0, 30, 20}.
void FeatureVectPanelModel::GetVectData(const std::function<void(const TVect&)>& setter) {
    FChgVect = FOriVect;
    GetData_my(FChgVect);
    for (TKoord k : kKoords) {
        bool& dummy = FKoordIsDummy[static_cast<size_t>(k)];
        // The text is tested as well because typing the first object's own value, 10 in a mixed
        // coordinate, changes nothing in FChgVect but still has to reach the other objects.
        if (FChgVect[k] != FOriVect[k] || !TrimBlanks(Edit(k).Text()).empty()) dummy = false;
    }
    if (setter) setter(FChgVect);
}

void FeatureVectPanelModel::GetVectDummyData(const TVect& e, const std::function<void(const TVect&)>& setter) const {
    TVect v = e;
    bool differs = false;
    for (TKoord k : kKoords) {
        if (FKoordIsDummy[static_cast<size_t>(k)]) continue;
        v[k] = FChgVect[k];
        differs = differs || v[k] != e[k];
    }
    if (differs && setter) setter(v);
}

// ---- indexed sub-vectors ----

bool FeaSubVectPanelModel::IsDummy(int32_t idx, TKoord k) const {
    // An index outside the table counts as not mixed, so points without marks are treated as
    // common to all objects.
    return idx >= 0 && idx < static_cast<int32_t>(FKoordIsDummy.size()) &&
           FKoordIsDummy[static_cast<size_t>(idx)][static_cast<size_t>(k)];
}

void FeaSubVectPanelModel::SetVectDummyDataIdx(const TVect& e, const TVect& a, int32_t idx) {
    if (idx < 0) return;
    if (idx >= static_cast<int32_t>(FKoordIsDummy.size())) SetDataInitForDummy(idx + 1);
    for (TKoord k : kKoords)
        if (e[k] != a[k]) FKoordIsDummy[static_cast<size_t>(idx)][static_cast<size_t>(k)] = true;
}

void FeaSubVectPanelModel::SetVectDataIdx(const TVect& a, int32_t idx) {
    SetPosData_my(a, NullVector);
    for (TKoord k : kKoords)
        if (IsDummy(idx, k)) SetDummyVect(k);
}

// Updates the marks only; the values read are not handed back. An empty coordinate keeps the value
// from a and therefore its mark.
void FeaSubVectPanelModel::GetVectDataIdx(const TVect& a, int32_t idx) {
    TVect v = a;
    GetData_my(v);
    for (TKoord k : kKoords)
        if (v[k] != a[k] && IsDummy(idx, k)) FKoordIsDummy[static_cast<size_t>(idx)][static_cast<size_t>(k)] = false;
}

void FeaSubVectPanelModel::GetVectDummyDataIdx(const std::function<void(int32_t, const TVect&)>& setter, const TVect& e,
                                               const TVect& a, int32_t idx) const {
    TVect v = e;
    bool any = false;
    for (TKoord k : kKoords) {
        if (IsDummy(idx, k)) continue;
        v[k] = a[k];
        any = true;
    }
    if (any && setter) setter(idx, v);
}

// ---- from and to ----

namespace {
TVect Plus(const TVect& a, const TVect& b) {
    return {korvex::ClampToInt32(int64_t{a.kx} + b.kx), korvex::ClampToInt32(int64_t{a.ky} + b.ky),
            korvex::ClampToInt32(int64_t{a.kz} + b.kz)};
}
}  // namespace

VectVonNachPanelModel::VectVonNachPanelModel() {
    SetGlobalVar(&VectDisplayUnit());
    FVpVon.SetPanelName("Von");
    FVpNach.SetPanelName("Nach");
    // The from-point reports no user change of its own: it locks the to-coordinate.
    FVpVon.OnVectPanelUserChange = [this](TKoord k) { LockToCoordinate(k); };
}

void VectVonNachPanelModel::SetVonNachData(const TVect& absPos, const TVect& startPoint, const TVect& endPoint,
                                           const TVectFunction& originFunc) {
    FVpVon.SetPosData_my(Plus(startPoint, absPos), originFunc);
    FVpNach.SetPosData_my(Plus(endPoint, absPos), originFunc);
}

void VectVonNachPanelModel::NewOriginFunc(const TVectFunction& originFunc) {
    FVpVon.NewOriginFunc(originFunc);
    FVpNach.NewOriginFunc(originFunc);
}

// Compares the absolute sums, not the parts: a start of 500 at position 1000 and one of 300 at
// position 1200 both lie at 1500, so the coordinate stays shown.
void VectVonNachPanelModel::SetVonNachDummyData(const TVect& eAbsPos, const TVect& aAbsPos, const TVect& eStart,
                                                const TVect& aStart, const TVect& eEnd, const TVect& aEnd) {
    FVpVon.SetVectDummyData(Plus(eStart, eAbsPos), Plus(aStart, aAbsPos));
    FVpNach.SetVectDummyData(Plus(eEnd, eAbsPos), Plus(aEnd, aAbsPos));
}

void VectVonNachPanelModel::GetVonNachDummyData(bool& changed, TBoolVector& vonChange, TVect& newVon,
                                                TBoolVector& nachChange, TVect& newNach, bool& shifted,
                                                TVect& shift) const {
    bool vonChanged = false, nachChanged = false, nachShifted = false;
    TVect nachShift;
    FVpVon.GetDummyDataMitShift(vonChanged, vonChange, newVon, shifted, shift);
    // A shift typed into the to-point is not reported.
    FVpNach.GetDummyDataMitShift(nachChanged, nachChange, newNach, nachShifted, nachShift);
    changed = vonChanged || nachChanged;
}

void VectVonNachPanelModel::SetNachKomma(TNachKomma v) {
    FVpVon.SetNachKomma(v);
    FVpNach.SetNachKomma(v);
}

void VectVonNachPanelModel::SetUserChangedBeiButtonGetFirstData() {
    FVpVon.SetUserChangedBeiButtonGetFirstData();
    FVpNach.SetUserChangedBeiButtonGetFirstData();
}

// Follows the shift mark in both directions: replacing the shift by a plain value unlocks the
// to-coordinate, but its emptied text is not restored.
void VectVonNachPanelModel::LockToCoordinate(TKoord k) {
    VectEditModel& to = FVpNach.Edit(k);
    to.Locked = FVpVon.Edit(k).IsShift();
    if (to.Locked) FVpNach.SetDummyVect(k);
    Show();
}

}  // namespace korvex::controls
