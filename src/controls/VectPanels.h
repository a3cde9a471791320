#pragma once
// Vector panels: a vector of three micrometre coordinates in three unit edits with one
// display unit shared by all vector panels (millimetres at start; a click on the unit label
// toggles metres and millimetres). Values are typed relative to an origin, a leading "+"
// types a shift, and in a multi-selection a coordinate in which the objects differ stays
// empty and is left alone when saving.

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "controls/PanelUnitEdit.h"
#include "controls/TavuPanel.h"
#include "core/VectU.h"

namespace korvex::controls {

using TVectFunction = std::function<TVect()>;
// The origin of panels that show absolute values.
TVect NullVector();
// The origin of shown and typed positions: the plant editor's reference point, which the
// editor installs; without one, positions are absolute.
void SetPositionOrigin(TVectFunction origin);
TVect PositionOrigin();
// The display unit of every vector panel.
TUnit& VectDisplayUnit();

class ComVectPanelModel;

// One coordinate.
class VectEditModel : public PanelUnitEditModel {
public:
    VectEditModel(ComVectPanelModel& owner, TKoord koord);
    void SetDataMy(int32_t value, TVectFunction originFunc);
    // An unreadable coordinate leaves `value` as it is.
    void GetDataMy(int32_t& value) const;
    void NewOriginFunc(TVectFunction originFunc) { SetDataMy(FOriginal_my, std::move(originFunc)); }
    void GetDummyDataMy(bool& posChange, int32_t& newPos, bool& shifted, int32_t& shift) const;
    void SetUserChangedBeiButtonGetFirstData() noexcept { FEditUserChanged = true; }
    void ApplyText() override;
    TKoord Koord() const noexcept { return FKoord; }
    // A to-coordinate is read-only while its from-coordinate holds a shift.
    bool Locked = false;

private:
    int32_t Origin() const { return FOriginFunc ? FOriginFunc()[FKoord] : 0; }
    ComVectPanelModel& FPanel;
    TVectFunction FOriginFunc;
    TKoord FKoord;
    int32_t FOriginal_my = 0;
};

enum class TVectPanelKind { Com, Pos, Size, Shift };

class ComVectPanelModel : public TavuPanelModel {
public:
    explicit ComVectPanelModel(TVectPanelKind kind = TVectPanelKind::Com);
    TVectPanelKind Kind() const noexcept { return FKind; }

    // Absolute values; a position panel refuses it ("hier muss SetPosData_my hin! #110615_0910").
    void SetData_my(const TVect& v);
    void SetData_my(int32_t x, int32_t y, int32_t z) { SetData_my(TVect{x, y, z}); }
    void SetPosData_my(const TVect& v, const TVectFunction& originFunc);
    void GetData_my(TVect& v) const;
    void GetData_my(const std::function<void(const TVect&)>& setter) const;
    void NewOriginFunc(const TVectFunction& originFunc);
    void GetDummyDataMitShift(bool& changed, TBoolVector& posChange, TVect& newPos, bool& shifted,
                              TVect& shift) const;
    // Empties every coordinate in which the two differ.
    void SetVectDummyData(const TVect& eShowPos, const TVect& aShowPos);
    void SetDummyVect(TKoord k) { Edit(k).ClearText(); }
    bool NoDummyVect(TKoord k) const { return !Edit(k).Empty(); }
    void SetTexteLeer();
    double Getm_SI(TKoord k) const { return Edit(k).Wert(); }
    VectEditModel& Edit(TKoord k) { return *FEdits[static_cast<size_t>(k)]; }
    const VectEditModel& Edit(TKoord k) const { return *FEdits[static_cast<size_t>(k)]; }
    void SetNachKomma(TNachKomma v);
    void ApplyChanges();
    void SetUserChangedBeiButtonGetFirstData();
    // The shared unit steps between metres and millimetres; this panel shows it at once.
    void UnitLabelClick();
    void RefreshShown() override;
    std::string UnitCaption() const;

    std::function<void(TKoord)> OnVectPanelUserChange;

private:
    TVectPanelKind FKind;
    std::array<std::unique_ptr<VectEditModel>, 3> FEdits;
};

// A feature vector with a mixed mark per coordinate.
class FeatureVectPanelModel : public ComVectPanelModel {
public:
    using ComVectPanelModel::ComVectPanelModel;
    void SetVectData(const TVect& v);
    void SetVectDummyData(const TVect& e);
    void GetVectData(const std::function<void(const TVect&)>& setter);
    void GetVectDummyData(const TVect& e, const std::function<void(const TVect&)>& setter) const;

private:
    TVect FOriVect, FChgVect;
    TBoolVector FKoordIsDummy{};
};

// Indexed sub-vectors (the points of a feature) with a mixed mark per index and coordinate.
class FeaSubVectPanelModel : public ComVectPanelModel {
public:
    using ComVectPanelModel::ComVectPanelModel;
    void SetDataInitForDummy(int32_t count) { FKoordIsDummy.resize(static_cast<size_t>(std::max(count, 0))); }
    void SetVectDummyDataIdx(const TVect& e, const TVect& a, int32_t idx);
    void SetVectDataIdx(const TVect& a, int32_t idx);
    void GetVectDataIdx(const TVect& a, int32_t idx);
    void GetVectDummyDataIdx(const std::function<void(int32_t, const TVect&)>& setter, const TVect& e, const TVect& a,
                             int32_t idx) const;
    bool IsDummy(int32_t idx, TKoord k) const;

private:
    std::vector<TBoolVector> FKoordIsDummy;
};

// A from-point and a to-point; a shift typed into a from-coordinate locks the same
// to-coordinate, and only the from-point's shift is reported.
class VectVonNachPanelModel : public TavuPanelModel {
public:
    VectVonNachPanelModel();
    ComVectPanelModel& Von() noexcept { return FVpVon; }
    ComVectPanelModel& Nach() noexcept { return FVpNach; }
    void SetVonNachData(const TVect& absPos, const TVect& startPoint, const TVect& endPoint,
                        const TVectFunction& originFunc);
    void NewOriginFunc(const TVectFunction& originFunc);
    void SetVonNachDummyData(const TVect& eAbsPos, const TVect& aAbsPos, const TVect& eStart, const TVect& aStart,
                             const TVect& eEnd, const TVect& aEnd);
    void GetVonNachDummyData(bool& changed, TBoolVector& vonChange, TVect& newVon, TBoolVector& nachChange,
                             TVect& newNach, bool& shifted, TVect& shift) const;
    void SetNachKomma(TNachKomma v);
    void SetUserChangedBeiButtonGetFirstData();
    void LockToCoordinate(TKoord k);

private:
    ComVectPanelModel FVpVon{TVectPanelKind::Pos};
    ComVectPanelModel FVpNach{TVectPanelKind::Pos};
};

inline constexpr std::array<TKoord, 3> kKoords{TKoord::kx, TKoord::ky, TKoord::kz};

}  // namespace korvex::controls
