#pragma once
// The oscilloscope's step trace of one band: from the newest sample at the band's right
// edge back to older samples on the left, a point only where the trace changes its pixel,
// vertical edges where the level steps.
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/VectU.h"
#include "views/Canvas2D.h"

namespace korvex::views {

// Rounding to the nearest pixel, halves away from zero (without the library call of
// lround for the usual positive case).
inline int32_t RoundPx(double v) noexcept {
    return v >= 0 ? static_cast<int32_t>(v + 0.5) : static_cast<int32_t>(std::lround(v));
}

// `levelOf(p)` gives the pixel row of ring position p; `dx` the pixels per sample. The
// points are appended to `out` (cleared first), at most 2 x count + 1.
template <class Level>
void OscTrace(const TPxlRect& q, double dx, int32_t count, int32_t curPos, Level levelOf, std::vector<TVec2>& out) {
    out.clear();
    if (count <= 0) return;
    out.reserve(static_cast<size_t>(count) * 2 + 1);
    int32_t prev = levelOf(curPos);
    out.push_back({q.Right, prev});
    auto add = [&out](TVec2 p) {
        if (!(out.back() == p)) out.push_back(p);
    };
    double x = q.Right;
    int32_t p = curPos;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t xi = RoundPx(x);
        x -= dx;
        const int32_t y = levelOf(p);
        if (y != prev) add({xi, prev});
        add({xi, y});
        prev = y;
        if (xi <= q.Left) break;
        p = p == 0 ? count - 1 : p - 1;
    }
}

// The band's row of a word value between its range (higher values higher).
struct TOscWordScale {
    TOscWordScale(const TPxlRect& q, int32_t minVal, int32_t maxVal)
        : Bottom(q.Bottom), Min(minVal), Factor(double(q.Top - q.Bottom) / double(maxVal - minVal)) {}
    int32_t operator()(int32_t v) const noexcept { return Bottom + RoundPx(double(v - Min) * Factor); }
    int32_t Bottom, Min;
    double Factor;
};

}  // namespace korvex::views
