/*
 * Holds one picked direction and turns it into a picture name, a vector or the next allowed value.
 * Loads by value or vector, clicks and the space key all go through Change, which fires OnChange
 * for a real change; SetAllowed and SetDummy write the direction directly and fire nothing. Values
 * and vectors keep separate references for the mixed state. GetVectDirection has to run before the
 * vector form of GetDummy, because it derives the vector that GetDummy hands on.
 */
#include "controls/FBandRichtung.h"

namespace korvex::controls {

const char* FBDirectionBitmapName(TFBDirection d) {
    // The order must follow TFBDirection, since the value itself is the index: 21 names for 0 to
    // 20. A larger value would read past the end and gets "CIRCLE" instead.
    static const char* const names[] = {"CIRCLE",  "EARROW", "SEARROW", "SARROW", "SWARROW", "WARROW", "NWARROW",
                                        "NARROW",  "NEARROW", "BOG00",  "BOG10",  "BOG11",   "BOG01",  "BOW000",
                                        "BOW045",  "BOW090", "BOW135",  "BOW180", "BOW225",  "BOW270", "BOW315"};
    return d <= fdBow315 ? names[d] : names[0];
}

namespace {

// After fdBow315 the walk goes on with fdRight, so fdNone can be a start but is never a result.
TFBDirection Cycle(TFBDirection d) { return d >= fdBow315 ? fdRight : static_cast<TFBDirection>(d + 1); }

// The bend that stands in for a diagonal that is not allowed.
TFBDirection BendOf(TFBDirection d) {
    switch (d) {
        case fdRightDown: return fdBog10;
        case fdLeftDown: return fdBog00;
        case fdLeftUp: return fdBog01;
        case fdRightUp: return fdBog11;
        default: return fdNone;
    }
}

}  // namespace

void FBandRichtungModel::Change(TFBDirection d) {
    if (d == FDirection) return;
    // Stored before the call, so a handler that reads Direction() sees the new value.
    FDirection = d;
    if (OnChange) OnChange(d);
}

void FBandRichtungModel::SetAllowed(const TFBDirections& s) {
    if (s.Empty() || s == TFBDirections{fdNone}) return;
    FAllowed = s;
    // Some value other than fdNone is in the set, so the walk ends.
    while (!FAllowed.Contains(FDirection)) FDirection = Cycle(FDirection);
    Show();
}

TFBDirection FBandRichtungModel::NextAllowed(TFBDirection d) const {
    TFBDirection n = d;
    // Twenty steps visit each value from 1 to 20 once from any start, the start itself last; if
    // fdRight alone is allowed, fdRight leads back to fdRight.
    for (int i = 0; i < 20; ++i) {
        n = Cycle(n);
        if (FAllowed.Contains(n)) return n;
    }
    return d;
}

void FBandRichtungModel::SetDirection(TFBDirection v) {
    // The reference is the value as loaded, even if a bend is shown for it or it is refused, so
    // SetDummy compares object with object and not with the display.
    FSetDataVal = v;
    if (v == FDirection) return;
    if (!FAllowed.Contains(v)) {
        const TFBDirection bend = BendOf(v);
        if (bend == fdNone || !FAllowed.Contains(bend)) return;
        v = bend;
    }
    Change(v);
    Show();
}

void FBandRichtungModel::SetVectDirection(const TVect& v) {
    FVectDir = v;
    FSetDataVect = v;
    auto unit = [](int32_t c) { return c >= -1 && c <= 1; };
    TFBDirection d = fdRight;
    if (unit(v.kx) && unit(v.ky)) {
        static const TFBDirection table[3][3] = {
            // y = -1, 0, 1 for x = -1
            {fdLeftDown, fdLeft, fdLeftUp},
            {fdDown, fdRight, fdUp},  // x = 0: (0, 0) is fdRight
            {fdRightDown, fdRight, fdRightUp},
        };
        // Adding 1 turns -1..1 into the indexes 0..2. y grows upwards: (1, -1) reads table[2][0],
        // which is fdRightDown.
        d = table[v.kx + 1][v.ky + 1];
    }
    Change(d);
    Show();
}

void FBandRichtungModel::GetVectDirection(const std::function<void(const TVect&)>& setter) {
    // Starting from zero lets straight directions set one component; bends, bows and fdNone hand
    // over (0, 0).
    FVectDir = TVect{};
    switch (FDirection) {
        case fdRight: FVectDir.kx = 1; break;
        case fdRightDown: FVectDir.kx = 1; FVectDir.ky = -1; break;
        case fdDown: FVectDir.ky = -1; break;
        case fdLeftDown: FVectDir.kx = -1; FVectDir.ky = -1; break;
        case fdLeft: FVectDir.kx = -1; break;
        case fdLeftUp: FVectDir.kx = -1; FVectDir.ky = 1; break;
        case fdUp: FVectDir.ky = 1; break;
        case fdRightUp: FVectDir.kx = 1; FVectDir.ky = 1; break;
        default: break;
    }
    if (setter) setter(FVectDir);
}

void FBandRichtungModel::SetDummy(TFBDirection v) {
    if (v == FSetDataVal) return;
    FDirection = fdNone;
    FVectDir = TVect{};
    Show();
}

void FBandRichtungModel::SetDummy(const TVect& v) {
    if (v == FSetDataVect) return;
    FDirection = fdNone;
    FVectDir = TVect{};
    Show();
}

void FBandRichtungModel::GetDummy(const std::function<void(TFBDirection)>& setter) const {
    if (FDirection != fdNone && setter) setter(FDirection);
}

void FBandRichtungModel::GetDummy(const std::function<void(const TVect&)>& setter) const {
    if (FDirection != fdNone && setter) setter(FVectDir);
}

void FBandRichtungModel::MouseDown(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!Enabled()) return;
    // At the default size of 23 a third is 7 pixels, so the columns are 0..7, 8..14 and from 15
    // on; a click at (20, 3) is column 2, row 0, fdRightUp.
    const int32_t w = width / 3, h = height / 3;
    const int col = x <= w ? 0 : (x <= 2 * w ? 1 : 2);
    const int row = y <= h ? 0 : (y <= 2 * h ? 1 : 2);
    static const TFBDirection cells[3][3] = {
        {fdLeftUp, fdUp, fdRightUp},
        {fdLeft, fdNone, fdRight},
        {fdLeftDown, fdDown, fdRightDown},
    };
    TFBDirection d = cells[row][col];
    if (d != fdNone && !FAllowed.Contains(d)) {
        const TFBDirection bend = BendOf(d);
        if (bend != fdNone) d = bend;
    }
    // The centre cell, and a direction that is still not allowed after the bend was tried, step on
    // like the space key.
    if (d == fdNone || !FAllowed.Contains(d)) d = NextAllowed(FDirection);
    Change(d);
    Show();
}

void FBandRichtungModel::KeyPress(char key) {
    if (key != ' ' || !Enabled()) return;
    Change(NextAllowed(FDirection));
    Show();
}

}  // namespace korvex::controls
