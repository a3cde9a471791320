#pragma once
// Helpers of the painter tests: painters computed for an image, what they draw, and
// image-type records.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "views/Canvas2D.h"
#include "views/PxlAllTypes.h"

namespace painter_test {

using Path = std::vector<TVec2>;

inline TImageTypeRec Rec(TImageType0 t, uint8_t a = 0, uint8_t b = 0) { return TImageTypeRec::OfType(t, a, b); }

// An axis-aligned painter for an image of (w + 1) x (h + 1) pixels at 1000 µm per pixel:
// the element size is w x h pixels along the view's axes (all three axes get their share).
template <class P>
std::unique_ptr<P> Cart(TBlickRichtung view, TImageTypeRec rec, int32_t w, int32_t h, TVect size = {},
                        const TSimShape* shape = nullptr, int32_t zoom = 1000) {
    auto p = std::make_unique<P>(view);
    p->CalcOnDraw(size, shape, rec, zoom, w, h, TMatrixx());
    return p;
}

// A turned painter for an element of the given own size (µm) at 1000 µm per pixel, centred
// at (100, 100).
template <class P>
std::unique_ptr<P> Turned(TBlickRichtung view, TImageTypeRec rec, TVect size, const TMatrixx& m = TMatrixx(),
                          const TSimShape* shape = nullptr) {
    auto p = std::make_unique<P>(view);
    p->CalcOnDraw(size, shape, rec, 1000, 100, 100, m);
    return p;
}

inline std::vector<Path> Lines(TPxlAllTypes& p) {
    korvex::RecordingCanvas2D c;
    p.PaintLines(c);
    std::vector<Path> out;
    for (const auto& s : c.Shapes()) out.push_back(s.Points);
    return out;
}

inline std::vector<korvex::RecordingCanvas2D::Shape> Gons(TPxlAllTypes& p) {
    korvex::RecordingCanvas2D c;
    p.PaintGons(c);
    return c.Shapes();
}

// A closed path with its first point repeated.
inline Path Closed(Path p) {
    if (!p.empty()) p.push_back(p.front());
    return p;
}

inline bool Hits(TPxlAllTypes& p, int32_t x, int32_t y) { return p.HitTestInternal({x, y}) == 1; }

// A turn about the x axis by the angle in degrees.
inline TMatrixx TurnedX(double degrees) {
    TMatrixx m;
    m.TurnX(degrees * std::numbers::pi / 180);
    return m;
}

}  // namespace painter_test
