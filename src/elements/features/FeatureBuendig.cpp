#include "elements/features/FeatureBuendig.h"

#include <cmath>

#include "core/ZStream.h"
#include "elements/features/FeatureUnDo.h"

namespace {

TBuendig2 ChoiceOfIndex(int32_t index) {
    return index >= 0 && index <= tb2Rec ? static_cast<TBuendig2>(index) : tb2None;
}

}  // namespace

void TFeatureBuendig::LoadData(TZStream& s) {
    TFeature::LoadData(s);
    FBuendigX = s.ReadOrdinalAs(tb2Rec);
    FBuendigY = s.ReadOrdinalAs(tb2Rec);
    FBuendigZ = s.ReadOrdinalAs(tb2Rec);
    FBuendigBool = s.ReadBoolean();
    for (uint32_t& r : FBuendigRes) r = s.ReadDWord();
}

void TFeatureBuendig::StoreFeature(TZStream& s) const {
    TFeature::StoreFeature(s);
    s.WriteOrdinalOf(FBuendigX);
    s.WriteOrdinalOf(FBuendigY);
    s.WriteOrdinalOf(FBuendigZ);
    s.WriteBoolean(FBuendigBool);
    for (uint32_t r : FBuendigRes) s.WriteDWord(r);
}

void TFeatureBuendig::LoadV40(TZStream& s) { SetFromV40Word(s.ReadWord()); }

void TFeatureBuendig::SetFromV40Word(uint16_t word) {
    for (int32_t axis = 0; axis < 3; ++axis) {
        const uint32_t bits = (word >> (3 * axis)) & 7u;
        TBuendig2 v = tb2None;
        if (bits & 1u)
            v = tb2Lks;
        else if (bits & 2u)
            v = tb2Mit;
        else if (bits & 4u)
            v = tb2Rec;
        SetBuendig(axis, v);
    }
}

void TFeatureBuendig::SetBuendig(int32_t axis, TBuendig2 v) noexcept {
    (axis == 0 ? FBuendigX : (axis == 1 ? FBuendigY : FBuendigZ)) = v;
}

void TFeatureBuendig::SetBuendig(int32_t axis, TBuendig2 v, korvex::TWithUnDo) {
    if (axis < 0 || axis > 2 || Axis(axis) == v) return;
    TUnDoFeatureVal<TBuendig2>::Create(
        NeedUnDoEditColl(), *this,
        [axis](TFeature& f, const TBuendig2& x) {
            if (auto* b = dynamic_cast<TFeatureBuendig*>(&f)) b->SetBuendig(axis, x, korvex::WithUnDo);
        },
        Axis(axis), v);
    SetBuendig(axis, v);
}

void TFeatureBuendig::FlipEdit(const TMatrixx& flip) {
    auto number = [](TBuendig2 b) {
        switch (b) {
            case tb2Lks: return -1;
            case tb2Mit: return 0;
            case tb2Rec: return 1;
            default: return -2;
        }
    };
    const TVect turned = flip.Mul({number(FBuendigX), number(FBuendigY), number(FBuendigZ)});
    const int32_t v[3] = {turned.kx, turned.ky, turned.kz};
    for (int32_t axis = 0; axis < 3; ++axis) {
        switch (v[axis]) {
            case 0: SetBuendig(axis, tb2Mit); break;
            case 1: SetBuendig(axis, tb2Rec); break;
            case -1: SetBuendig(axis, tb2Lks); break;
            case 2:
            case -2: SetBuendig(axis, tb2None); break;
            default: break;
        }
    }
}

void TFeatureBuendig::SetFeatureData(korvex::controls::ControlModel* control) {
    TFeature::SetFeatureData(control);
    auto* ctrl = dynamic_cast<TFeatureBuendigCtrl*>(control);
    if (!ctrl) return;
    for (int32_t axis = 0; axis < 3; ++axis)
        ctrl->Group(axis).SetItemIndex(Axis(axis) <= tb2Rec ? static_cast<int32_t>(Axis(axis)) : -1);
}

void TFeatureBuendig::GetFeatureData(korvex::controls::ControlModel* control) {
    auto* ctrl = dynamic_cast<TFeatureBuendigCtrl*>(control);
    if (!ctrl) return;
    for (int32_t axis = 0; axis < 3; ++axis) {
        const int32_t index = ctrl->Group(axis).GetItemIndex();
        // A group left mixed (no selection) changes nothing.
        if (index < 0) continue;
        SetBuendig(axis, ChoiceOfIndex(index), korvex::WithUnDo);
    }
}

void TFeatureBuendig::SetFeatureDummyData(korvex::controls::ControlModel* control, TFeature& other) {
    auto* ctrl = dynamic_cast<TFeatureBuendigCtrl*>(control);
    auto* o = dynamic_cast<TFeatureBuendig*>(&other);
    if (!ctrl || !o) return;
    for (int32_t axis = 0; axis < 3; ++axis)
        if (o->Axis(axis) != Axis(axis)) ctrl->Group(axis).SetItemIndex(-1);
}

void TFeatureBuendig::GetFeatureDummyData(korvex::controls::ControlModel* control, TFeature& other) {
    auto* ctrl = dynamic_cast<TFeatureBuendigCtrl*>(control);
    auto* o = dynamic_cast<TFeatureBuendig*>(&other);
    if (!ctrl || !o) return;
    for (int32_t axis = 0; axis < 3; ++axis)
        if (ctrl->Group(axis).GetItemIndex() >= 0) o->SetBuendig(axis, Axis(axis), korvex::WithUnDo);
}

// ---- the control ------------------------------------------------------------------------

TRadioGroupBuendig2::TRadioGroupBuendig2() {
    FColCount = 1;
    FColWidth = 15;
    FRowHeight = 20;
    FWidth = 30;
    FHeight = 93;
    CreateButtons({{"", tb2None}, {"", tb2Lks}, {"", tb2Mit}, {"", tb2Rec}});
    SetEnabledIdx(TEnabledSet().set());
}

void TRadioGroupBuendig2::SetEnabledIdx(const TEnabledSet& set) {
    FEnabledIdx = set;
    for (size_t i = 0; i < FButtons.size() && i < set.size(); ++i) FButtons[i].Enabled = set.test(i);
    Show();
}

TFeatureBuendigCtrl::TFeatureBuendigCtrl() {
    const char* captions[3] = {" X", " Y", " Z"};
    const int32_t lefts[3] = {109, 141, 173};
    for (int32_t axis = 0; axis < 3; ++axis) {
        Group(axis).Caption = captions[axis];
        Group(axis).Left = lefts[axis];
    }
}

void TFeatureBuendigCtrl::RegisterMonitor(TFeatureBuendig* feature, TEditedIntfsList* /*monitorList*/) {
    FFeature = feature;
}
