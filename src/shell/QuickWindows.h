#pragma once
// The model half of the two quick windows that follow the plant's selection: the list of
// the quick selection window with its freezing, and the anchor-point choices of the quick
// anchor window.

#include <cstdint>
#include <string>
#include <vector>

#include "core/VectU.h"
#include "plant/ElTypes.h"
#include "plant/ElemList.h"

class TEl;

namespace korvex::shell {

// The selected elements sorted by name; equal names keep the selection's order.
std::vector<TEl*> QuickSelectedList(const TElemList& sel);
// "Keine Elemente ", "1 Element", "%d Elemente".
std::string QuickCountText(int32_t count);

// When the list is rebuilt: never while frozen (by a bulk selection change or by the user)
// or while a deselection of the window itself runs.
class TQuickSelectedState {
public:
    // True: rebuild now.
    bool WantsRebuild(bool visible) const { return visible && FFreeze <= 0 && !ManualFreeze && !OwnDeselect; }
    // A raise returns false; lowering to 0 returns WantsRebuild.
    bool Freeze(bool on, bool visible) {
        FFreeze += on ? 1 : -1;
        return !on && FFreeze == 0 && WantsRebuild(visible);
    }
    int32_t FreezeCount() const { return FFreeze; }
    bool ManualFreeze = false;
    bool OwnDeselect = false;

private:
    int32_t FFreeze = 0;
};

// One axis of the anchor window: the index of the chosen button (X "links" "mitte"
// "rechts", Y "vorne" "mitte" "hinten", Z "oben" "mitte" "unten"), -1 none chosen (the
// coordinate stays), -2 the axis has no button (grey).
int32_t AnkerIndex(TKoord axis, TAnkerTyp t);
// The anchor type of a button; ftNone for -1 and -2.
TAnkerTyp AnkerOfIndex(TKoord axis, int32_t index);
// Sets each axis whose index names a button (undoable); the others stay.
void ApplyAnker(TEl& el, int32_t x, int32_t y, int32_t z);

}  // namespace korvex::shell
