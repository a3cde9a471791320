/*
 * Turns plant positions and sizes in micrometres into window pixels and back, with functions that
 * share no state. AxesOf picks the two drawn axes and PlaneVector writes results back onto them,
 * so the view direction is decided in one place. Layout functions divide by the zoom and input
 * functions multiply by it; positions are summed in 64 bits and then clamped to 32. The last
 * functions convert between dialog text and numbers.
 */
#include "views/ElBildLayout.h"

#include <algorithm>
#include <cstdlib>

namespace korvex::views {

namespace {
// Divisions by a zoom go through this first, so 0 cannot divide by zero and a negative zoom cannot
// mirror the picture.
int32_t SafeZoom(int32_t z) noexcept { return z < 1 ? 1 : z; }
// Pixel results of huge plants at tiny zooms are held to 32 bits.
int32_t Px32(int64_t v) noexcept { return ClampToInt32(v); }
}  // namespace

TBildAxes AxesOf(TBlickRichtung r) noexcept {
    switch (r) {
        case brYZ: return {TKoord::ky, TKoord::kz};
        case brXZ: return {TKoord::kx, TKoord::kz};
        default: return {TKoord::kx, TKoord::ky};
    }
}

TVect PlaneVector(TBlickRichtung r, int32_t h, int32_t v) noexcept {
    const TBildAxes a = AxesOf(r);
    TVect out{};
    out[a.K1] = h;
    out[a.K2] = v;
    return out;
}

TPxlRect CartBildBounds(const TBildView& v, const TVect& absPos, const TVect& size, bool fixedSize,
                        TVec2 orgPxlSize) noexcept {
    const TBildAxes a = AxesOf(v.Richtung);
    const int32_t z = SafeZoom(v.Zoom_my_pxl);
    // The extra pixel keeps tiny elements visible: a size of 4000 at zoom 10000 gives 0 + 1.
    const int32_t w = fixedSize ? orgPxlSize.x : size[a.K1] / z + 1;
    const int32_t h = fixedSize ? orgPxlSize.y : size[a.K2] / z + 1;
    const int32_t left = Px32(int64_t{absPos[a.K1] / z} - v.HorzScrollPos);
    // At zoom 10000, drawing height 400 and no scroll, position 50000 and size 20000 give h = 3,
    // top = -5 + 400 - 3 = 392 and bottom 395. The bottom does not depend on h, so a fixed-size
    // picture keeps its lower left corner on the plant position.
    const int32_t top = Px32(-int64_t{absPos[a.K2] / z} + v.WeissHoehe_pxl - v.VertScrollPos - h);
    return {left, top, Px32(int64_t{left} + w), Px32(int64_t{top} + h)};
}

TPxlRect DrehBildBounds(const TBildView& v, const TVect& absPos, const TVect& boxSize) noexcept {
    const TBildAxes a = AxesOf(v.Richtung);
    const int32_t z = SafeZoom(v.Zoom_my_pxl);
    const int32_t w = boxSize[a.K1] / z;
    const int32_t h = boxSize[a.K2] / z;
    const int32_t left = Px32(int64_t{absPos[a.K1] / z} - v.HorzScrollPos);
    const int32_t top = Px32(-int64_t{absPos[a.K2] / z} + v.WeissHoehe_pxl - h - v.VertScrollPos);
    return {left, top, Px32(int64_t{left} + w), Px32(int64_t{top} + h)};
}

// A label wider than the image gets a negative x: widths 40 and 60 at zoom 10000 give -10 pixels,
// stored as -100000. LabelPos with the same zoom divides this back to -10.
TVec2 DefaultLabelOffset(int32_t imageWidth, int32_t imageHeight, int32_t labelWidth, int32_t zoom) noexcept {
    return {Px32(int64_t{(imageWidth - labelWidth) / 2} * zoom), Px32(int64_t{imageHeight + 2} * zoom)};
}

TVec2 LabelOffset(const TBildView& v, const TVect& stored, int32_t imageWidth, int32_t imageHeight,
                  int32_t labelWidth) noexcept {
    const TBildAxes a = AxesOf(v.Richtung);
    // Only the two drawn coordinates decide; a value on the third axis does not count as a stored
    // offset.
    if (stored[a.K1] == 0 && stored[a.K2] == 0)
        return DefaultLabelOffset(imageWidth, imageHeight, labelWidth, SafeZoom(v.Zoom_my_pxl));
    return {stored[a.K1], stored[a.K2]};
}

TVec2 LabelPos(const TPxlRect& image, const TVec2& offset_my, int32_t zoom) noexcept {
    const int32_t z = SafeZoom(zoom);
    return {Px32(int64_t{image.Left} + offset_my.x / z), Px32(int64_t{image.Top} + offset_my.y / z)};
}

TVec2 LabelOffsetAfterResize(const TVec2& offset_my, int32_t sizeK1, int32_t sizeK2, int32_t deltaK1,
                             int32_t deltaK2) noexcept {
    TVec2 out = offset_my;
    // Each axis is judged alone against the size before the resize: with size 1000 and delta 300,
    // an offset of 1200 becomes 1500 while 400 stays.
    if (out.x >= sizeK1) out.x = Px32(int64_t{out.x} + deltaK1);
    if (out.y >= sizeK2) out.y = Px32(int64_t{out.y} + deltaK2);
    return out;
}

bool SichtbarAufCanvas(const TPxlRect& image, int32_t clientWidth, int32_t clientHeight) noexcept {
    auto in = [&](int32_t x, int32_t y) { return x >= 0 && x <= clientWidth && y >= 0 && y <= clientHeight; };
    return in(image.Left, image.Top) || in(image.Right, image.Top) || in(image.Left, image.Bottom) ||
           in(image.Right, image.Bottom);
}

bool RubberBandSelects(const TPxlRect& image, const TPxlRect& box) noexcept {
    const TPxlRect common{std::max(image.Left, box.Left), std::max(image.Top, box.Top),
                          std::min(image.Right, box.Right), std::min(image.Bottom, box.Bottom)};
    if (common.Left >= common.Right || common.Top >= common.Bottom) return false;
    // A common part equal to the box means the box lies inside the image, which also covers an
    // image exactly as large as the box.
    return !(common == box);
}

TPxlRect BoxOf(TVec2 a, TVec2 b) noexcept {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

TVect ArrowMove(TBlickRichtung r, TArrowKey key, int32_t grid, bool shift, bool ctrl) noexcept {
    int64_t h = 0, v = 0;
    switch (key) {
        case TArrowKey::Left: h = -int64_t{grid}; break;
        case TArrowKey::Right: h = grid; break;
        case TArrowKey::Up: v = grid; break;
        case TArrowKey::Down: v = -int64_t{grid}; break;
    }
    // Shift wins when both keys are held. The Ctrl division truncates, so a grid below 10 gives no
    // move.
    if (shift) {
        h *= 10;
        v *= 10;
    } else if (ctrl) {
        h /= 10;
        v /= 10;
    }
    return PlaneVector(r, Px32(h), Px32(v));
}

TVect DropPosition(const TBildView& v, int32_t x, int32_t y, bool snap, int32_t grid) noexcept {
    const int32_t z = SafeZoom(v.Zoom_my_pxl);
    const int32_t step = snap && grid > 0 ? grid : 1000;
    // The remainder has the sign of my, so cutting goes toward zero on both sides: with step
    // 40000, 150000 becomes 120000 and -150000 becomes -120000.
    auto cut = [step](int64_t my) { return Px32(my - my % step); };
    const int64_t h = (int64_t{x} + v.HorzScrollPos) * z;
    const int64_t vv = (int64_t{v.WeissHoehe_pxl} - y - v.VertScrollPos) * z;
    return PlaneVector(v.Richtung, cut(h), cut(vv));
}

int32_t RasterMod(int32_t v, int32_t raster) noexcept { return raster > 0 ? v % raster : 0; }

// With p = 1300 and raster 1000, d = 250 is below the remainder 300 and gives 0; d = 900 reaches
// 2200, loses 200 and returns 700, which puts the point on 2000. A turnable element with raster 1
// halves to 0 and moves unsnapped.
int32_t SnapDragDelta(int32_t d, int32_t p, int32_t raster, bool turnable) noexcept {
    const int32_t r = turnable ? raster / 2 : raster;
    if (r <= 0) return d;
    if (std::abs(d) < RasterMod(p, r)) return 0;
    return Px32(int64_t{d} - RasterMod(Px32(int64_t{d} + p), r));
}

TVect PixelToPlant(const TBildView& v, int32_t x, int32_t y) noexcept {
    const int32_t z = SafeZoom(v.Zoom_my_pxl);
    return PlaneVector(v.Richtung, Px32((int64_t{x} + v.HorzScrollPos) * z),
                       Px32((int64_t{v.WeissHoehe_pxl} - y - v.VertScrollPos) * z));
}

}  // namespace korvex::views

#include <charconv>
#include <cmath>

namespace korvex::views {

int32_t ZoomFromText(const std::string& text, int32_t current) noexcept {
    std::string t;
    for (char c : text)
        if (c != ' ') t += c == ',' ? '.' : c;
    double mm = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), mm);
    // The end check rejects trailing text such as "2.5mm", and the finite check is needed because
    // from_chars also accepts "inf" and "nan".
    if (t.empty() || ec != std::errc() || end != t.data() + t.size() || !std::isfinite(mm)) return current;
    const double my = std::nearbyint(mm * 1000.0);
    if (my < 1 || my > 1000000) return current;
    return static_cast<int32_t>(my);
}

std::string ZoomText(int32_t zoom_my_pxl) {
    std::string s = std::to_string(zoom_my_pxl / 1000);
    int32_t frac = std::abs(zoom_my_pxl % 1000);
    if (frac != 0) {
        // Adding 1000 keeps leading zeros: 2050 has frac 50, "1050" becomes "050", then "05", and
        // the result is "2,05".
        std::string f = std::to_string(1000 + frac).substr(1);
        while (!f.empty() && f.back() == '0') f.pop_back();
        s += "," + f;
    }
    return s;
}

std::string ShortKeyNum(int32_t grafNum) { return grafNum >= 0 && grafNum <= 8 ? std::to_string(grafNum + 1) : ""; }

}  // namespace korvex::views
