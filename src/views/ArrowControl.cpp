/*
 * Chooses how the small arrow beside a directed element looks and how it answers the mouse.
 * ArrowOrientation turns the two ends of a line into one of eight directions; ArrowBitmapName uses
 * that direction as an index into the name table of the bitmap family. HitTest stands apart from
 * this path and depends just on the run state, the butterfly flag and the default cursor.
 */
#include "views/ArrowControl.h"

#include <array>

TArrowOrientation ArrowOrientation(const TVec2& pxlStart, const TVec2& pxlEnd) noexcept {
    // 64 bits: twice a difference of two pixel coordinates does not fit in 32.
    const int64_t dx = int64_t{pxlEnd.x} - pxlStart.x;
    const int64_t dy = int64_t{pxlEnd.y} - pxlStart.y;
    // The tests run from the steepest descent upwards, so each needs just its upper limit, and a
    // value on a limit falls into the next sector. With dx = 10, dy = -20 gives aoRightDown, -5
    // gives aoRight, 5 gives aoRightUp and 20 gives aoUp.
    if (dx > 0) {
        if (dy < -2 * dx) return aoDown;
        if (dy < (-dx) / 2) return aoRightDown;
        if (dy < dx / 2) return aoRight;
        if (dy < 2 * dx) return aoRightUp;
        return aoUp;
    }
    // Here dx is negative, so the signs are swapped against the branch above to keep the limits
    // ascending: with dx = -10 they are again -20, -5, 5 and 20.
    if (dx < 0) {
        if (dy < 2 * dx) return aoDown;
        if (dy < dx / 2) return aoLeftDown;
        if (dy < (-dx) / 2) return aoLeft;
        if (dy < -2 * dx) return aoLeftUp;
        return aoUp;
    }
    if (dy > 0) return aoUp;
    if (dy < 0) return aoDown;
    return aoRight;
}

namespace {

// Bitmap names in the order aoRight, aoLeft, aoDown, aoUp, aoRightDown, aoRightUp,
// aoLeftDown, aoLeftUp.
using TNames = std::array<const char*, 8>;

const TNames& NamesOf(TArrowBitmapKind kind) {
    static const TNames simple{"SIMPLERIGHTARROW",     "SIMPLELEFTARROW",    "SIMPLEDOWNARROW",
                               "SIMPLEUPARROW",        "SIMPLERIGHTDOWNARROW", "SIMPLERIGHTUPARROW",
                               "SIMPLELEFTDOWNARROW",  "SIMPLELEFTUPARROW"};
    static const TNames linear{"RIGHTARROW",     "LEFTARROW",    "DOWNARROW",     "UPARROW",
                               "RIGHTDOWNARROW", "RIGHTUPARROW", "LEFTDOWNARROW", "LEFTUPARROW"};
    static const TNames bypass{"RIGHTBYPASS",     "LEFTBYPASS",    "DOWNBYPASS",     "UPBYPASS",
                               "RIGHTDOWNBYPASS", "RIGHTUPBYPASS", "LEFTDOWNBYPASS", "LEFTUPBYPASS"};
    static const TNames diode{"RIGHTDIODE",     "LEFTDIODE",    "DOWNDIODE",     "UPDIODE",
                              "RIGHTDOWNDIODE", "RIGHTUPDIODE", "LEFTDOWNDIODE", "LEFTUPDIODE"};
    static const TNames pumpe{"RIGHTPUMPE",     "LEFTPUMPE",    "DOWNPUMPE",     "UPPUMPE",
                              "RIGHTDOWNPUMPE", "RIGHTUPPUMPE", "LEFTDOWNPUMPE", "LEFTUPPUMPE"};
    // A valve looks the same in both senses of a direction.
    static const TNames ventil{"RIGHTVENTIL",     "RIGHTVENTIL",   "DOWNVENTIL",    "DOWNVENTIL",
                               "RIGHTDOWNVENTIL", "RIGHTUPVENTIL", "RIGHTUPVENTIL", "RIGHTDOWNVENTIL"};
    static const TNames gelenk{"GELENKARROW", "GELENKARROW", "GELENKARROW", "GELENKARROW",
                               "GELENKARROW", "GELENKARROW", "GELENKARROW", "GELENKARROW"};
    switch (kind) {
        case TArrowBitmapKind::Simple: return simple;
        case TArrowBitmapKind::Linear: return linear;
        case TArrowBitmapKind::Bypass: return bypass;
        case TArrowBitmapKind::Diode: return diode;
        case TArrowBitmapKind::Pumpe: return pumpe;
        case TArrowBitmapKind::Ventil: return ventil;
        case TArrowBitmapKind::Gelenk: return gelenk;
    }
    return simple;
}

}  // namespace

std::string ArrowBitmapName(TArrowBitmapKind kind, TArrowOrientation ori) {
    // Asked before the orientation test, so the joint has its bitmap even while the orientation is
    // still aoNone.
    if (kind == TArrowBitmapKind::Gelenk) return NamesOf(kind)[0];
    if (ori == aoNone || ori > aoLeftUp) return {};
    // aoNone has the value 0, so aoRight (1) reads entry 0 and aoLeftUp (8) entry 7; the test
    // above keeps the index within the table.
    return NamesOf(kind)[static_cast<size_t>(ori) - 1];
}

int32_t ArrowBitmapSize(TArrowBitmapKind kind) noexcept {
    switch (kind) {
        case TArrowBitmapKind::Bypass:
        case TArrowBitmapKind::Diode:
        case TArrowBitmapKind::Pumpe:
        case TArrowBitmapKind::Ventil: return 11;
        default: return 5;
    }
}

TArrowHit TArrowControl::HitTest(bool plantRuns, int32_t defaultCursor) const noexcept {
    if (plantRuns) {
        if (FArrButterfly) return {true, 11};
        return {false, 0};
    }
    // Cursors outside these three pass through unchanged, so even a default of 0 claims the point.
    switch (defaultCursor) {
        case 2: return {true, 8};
        case 3: return {true, 9};
        case 10: return {true, 16};
        default: return {true, defaultCursor};
    }
}
