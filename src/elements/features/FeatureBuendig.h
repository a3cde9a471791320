#pragma once
// The flush-alignment feature: per axis, to which side a part stays flush when its size
// changes (none, left/bottom, centre, right/top). Generators, movers, clamps and
// transformers hold one; its editing control is a group box with one four-choice radio
// group per axis.

#include <bitset>
#include <cstdint>
#include <string>

#include "controls/ControlModel.h"
#include "controls/RadioGroups.h"
#include "elements/features/Feature.h"

enum TBuendig2 : uint8_t { tb2None, tb2Lks, tb2Mit, tb2Rec };

// The choices of an axis that can be selected, bit n for choice n.
using TEnabledSet = std::bitset<4>;

namespace korvex {
// Passed to a setter that records an undo step.
struct TWithUnDo {};
inline constexpr TWithUnDo WithUnDo{};
}  // namespace korvex

class TFeatureBuendig : public TFeature {
public:
    // create: all three axes tb2None.
    TFeatureBuendig(TModul* ownerModul, int32_t feaOffset) : TFeature(ownerModul, feaOffset) {}

    // Current stored form: the base, three choice bytes x, y, z, the unused flag byte and
    // seven reserve words. A choice byte above tb2Rec is refused as damaged.
    void LoadData(TZStream& s) override;
    void StoreFeature(TZStream& s) const override;
    // The older form: one word, per axis three bits (x 0..2, y 3..5, z 6..8) whose lowest set
    // bit gives tb2Lks, tb2Mit or tb2Rec, none set tb2None. The base keeps its creation values.
    void LoadV40(TZStream& s);
    void SetFromV40Word(uint16_t word);

    TBuendig2 Axis(int32_t i) const noexcept { return i == 0 ? FBuendigX : (i == 1 ? FBuendigY : FBuendigZ); }

    // Plain setters (creating and loading).
    void SetBuendigX(TBuendig2 v) noexcept { FBuendigX = v; }
    void SetBuendigY(TBuendig2 v) noexcept { FBuendigY = v; }
    void SetBuendigZ(TBuendig2 v) noexcept { FBuendigZ = v; }
    void SetBuendig(int32_t axis, TBuendig2 v) noexcept;
    // The editing setters: nothing when unchanged, else an undo step with old and new value.
    void SetBuendigX(TBuendig2 v, korvex::TWithUnDo) { SetBuendig(0, v, korvex::WithUnDo); }
    void SetBuendigY(TBuendig2 v, korvex::TWithUnDo) { SetBuendig(1, v, korvex::WithUnDo); }
    void SetBuendigZ(TBuendig2 v, korvex::TWithUnDo) { SetBuendig(2, v, korvex::WithUnDo); }
    void SetBuendig(int32_t axis, TBuendig2 v, korvex::TWithUnDo);

    // A mirror or turn of the element: each choice as a number (none -2, left -1, centre 0,
    // right 1) turned by the matrix, then mapped back; a result that names no choice leaves
    // its axis alone. No undo: the flip records its own step.
    void FlipEdit(const TMatrixx& flip) override;

    // The control is a TFeatureBuendigCtrl; another control is ignored.
    void SetFeatureData(korvex::controls::ControlModel* control) override;
    void GetFeatureData(korvex::controls::ControlModel* control) override;
    void SetFeatureDummyData(korvex::controls::ControlModel* control, TFeature& other) override;
    void GetFeatureDummyData(korvex::controls::ControlModel* control, TFeature& other) override;

    TBuendig2 FBuendigX = tb2None;
    TBuendig2 FBuendigY = tb2None;
    TBuendig2 FBuendigZ = tb2None;
    bool FBuendigBool = false;               // stored, not used
    std::array<uint32_t, 7> FBuendigRes{};  // FBuendigRes0 .. FBuendigRes6
};

// One axis: four choices without captions in one column; the item index is the choice.
class TRadioGroupBuendig2 : public korvex::controls::TavuRadioGroupModel {
public:
    TRadioGroupBuendig2();
    int32_t RadioButtonLeft(int32_t) const override { return 6; }
    int32_t RadioButtonTop(int32_t index) const override { return 12 + index * FRowHeight; }
    // Enables exactly the buttons whose choice is in the set.
    void SetEnabledIdx(const TEnabledSet& set);
    const TEnabledSet& EnabledIdx() const noexcept { return FEnabledIdx; }
    int32_t Left = 0, Top = 32;

private:
    TEnabledSet FEnabledIdx;
};

// The group box "Ausrichtung" of a property form that edits a flush-alignment feature.
class TFeatureBuendigCtrl : public korvex::controls::ControlModel {
public:
    struct TLabel {
        std::string Caption;
        int32_t Left, Top, Width;
    };

    TFeatureBuendigCtrl();

    // Binds the control to the feature it edits.
    void RegisterMonitor(TFeatureBuendig* feature, TEditedIntfsList* monitorList);

    const std::string& Erlaeuterung() const noexcept { return LErlaeuterung.Caption; }
    void SetErlaeuterung(const std::string& text) {
        LErlaeuterung.Caption = text;
        Show();
    }
    const TEnabledSet& EnabledIdxX() const noexcept { return RGXBuendig.EnabledIdx(); }
    const TEnabledSet& EnabledIdxY() const noexcept { return RGYBuendig.EnabledIdx(); }
    const TEnabledSet& EnabledIdxZ() const noexcept { return RGZBuendig.EnabledIdx(); }
    void SetEnabledIdxX(const TEnabledSet& s) { RGXBuendig.SetEnabledIdx(s); }
    void SetEnabledIdxY(const TEnabledSet& s) { RGYBuendig.SetEnabledIdx(s); }
    void SetEnabledIdxZ(const TEnabledSet& s) { RGZBuendig.SetEnabledIdx(s); }
    TRadioGroupBuendig2& Group(int32_t axis) { return axis == 0 ? RGXBuendig : (axis == 1 ? RGYBuendig : RGZBuendig); }

    std::string Name = "FeatureBuendigCtrl";
    std::string Caption = "Ausrichtung";
    int32_t Width = 217, Height = 132;
    TLabel LErlaeuterung{"Buendig mit Kante", 8, 18, 157};
    TLabel LKeine{"Keine", 8, 44, 67};
    TLabel LLinks{"Links / unten", 8, 64, 67};
    TLabel LMittig{"Mittig", 8, 84, 67};
    TLabel LRechts{"Rechts / oben", 8, 104, 67};
    TRadioGroupBuendig2 RGXBuendig;
    TRadioGroupBuendig2 RGYBuendig;
    TRadioGroupBuendig2 RGZBuendig;
    TFeatureBuendig* FFeature = nullptr;
};
