/*
 * Converts between a paragraph's indents in points and the pixel places of the ruler's marks.
 * MarksFor gives the places for the indents, DropMark the indents after one mark was dragged; both
 * round to whole units.
 */
#include "companions/comment-editor/RulerScale.h"

#include <algorithm>
#include <cmath>

namespace korvex::mirtane {

namespace {

int32_t Px(int32_t points) { return static_cast<int32_t>(std::lround(points * PixelsPerPoint)); }
int32_t Points(int32_t px) { return static_cast<int32_t>(std::lround(px / PixelsPerPoint)); }

}  // namespace

TRulerMarks MarksFor(const TParaIndents& p, int32_t rulerWidth) {
    return {RulerInset + Px(p.Left + p.First), RulerInset + Px(p.Left), rulerWidth - RulerInset - Px(p.Right)};
}

TParaIndents DropMark(const TParaIndents& p, TRulerMark mark, int32_t x, int32_t rulerWidth) {
    const int32_t text = std::max(0, Points(rulerWidth - 2 * RulerInset));  // the text's width in points
    TParaIndents r = p;
    // The inner max keeps the upper bound from falling below the lower one on a very narrow ruler.
    const int32_t at = Points(std::clamp(x, RulerInset, std::max(RulerInset, rulerWidth - RulerInset)) - RulerInset);
    switch (mark) {
        case TRulerMark::First: {
            const int32_t first = std::clamp(at, 0, std::max(0, text - p.Right - 1));
            r.First = first - p.Left;
            break;
        }
        case TRulerMark::Left: {
            // A ruler of 412 pixels holds 300 points. With Left 30 and First -15, dropping this
            // mark at x = 86 gives Left 60 and First 15 - 60 = -45, so the first line stays at 15.
            const int32_t firstAbs = p.Left + p.First;
            r.Left = std::clamp(at, 0, std::max(0, text - p.Right - 1));
            r.First = firstAbs - r.Left;
            break;
        }
        case TRulerMark::Right:
            r.Right = std::clamp(text - at, 0, std::max(0, text - std::max(p.Left, p.Left + p.First) - 1));
            break;
    }
    return r;
}

}  // namespace korvex::mirtane
