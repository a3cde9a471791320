#include "shell/QuickWindows.h"

#include <algorithm>

#include "plant/AnlageGlob.h"
#include "plant/El.h"

namespace korvex::shell {

std::vector<TEl*> QuickSelectedList(const TElemList& sel) {
    std::vector<TEl*> list(sel.begin(), sel.end());
    std::stable_sort(list.begin(), list.end(), [](const TEl* a, const TEl* b) { return a->GetElName() < b->GetElName(); });
    return list;
}

std::string QuickCountText(int32_t count) {
    if (count == 0) return "Keine Elemente ";
    if (count == 1) return "1 Element";
    return std::to_string(count) + " Elemente";
}

namespace {
// The anchor types of the three buttons of an axis, in button order.
const TAnkerTyp* Buttons(TKoord axis) {
    static const TAnkerTyp xy[3] = {ftMinus, ftMitte, ftPlus};
    static const TAnkerTyp z[3] = {ftPlus, ftMitte, ftMinus};
    return axis == TKoord::kz ? z : xy;
}
}  // namespace

int32_t AnkerIndex(TKoord axis, TAnkerTyp t) {
    // The Y buttons stand in a group of their own that has no grey state.
    if (t == ftGray) return axis == TKoord::ky ? -1 : -2;
    for (int32_t i = 0; i < 3; ++i)
        if (Buttons(axis)[i] == t) return i;
    return -1;
}

TAnkerTyp AnkerOfIndex(TKoord axis, int32_t index) { return index >= 0 && index < 3 ? Buttons(axis)[index] : ftNone; }

void ApplyAnker(TEl& el, int32_t x, int32_t y, int32_t z) {
    if (x >= 0 && x < 3) el.SetEdiXAnkerTyp(AnkerOfIndex(TKoord::kx, x));
    if (y >= 0 && y < 3) el.SetEdiYAnkerTyp(AnkerOfIndex(TKoord::ky, y));
    if (z >= 0 && z < 3) el.SetEdiZAnkerTyp(AnkerOfIndex(TKoord::kz, z));
    AnlageGlob().FModified = true;
}

}  // namespace korvex::shell
