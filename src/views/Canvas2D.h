#pragma once
// The drawing surface of the 2D painters: polylines and filled polygons in image pixels
// with the current pen and brush. The 2D window hands the painters a canvas over its
// QPainter; tests record what is drawn.

#include <cstdint>
#include <span>
#include <vector>

#include "core/VectU.h"

// A colour as the plant stores it: low byte red, then green, then blue.
using TColor = uint32_t;

enum TPenStyle : uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };
enum TBrushStyle : uint8_t { bsSolid, bsClear };

namespace korvex {

class Canvas2D {
public:
    virtual ~Canvas2D() = default;

    // The points joined in order with the pen (a closed outline repeats its first point).
    virtual void Polyline(std::span<const TVec2> points) = 0;
    // The polygon filled with the brush and bordered with the pen.
    virtual void Polygon(std::span<const TVec2> points) = 0;

    void SetPenColor(TColor c) noexcept { FPenColor = c; }
    TColor PenColor() const noexcept { return FPenColor; }
    void SetPenStyle(TPenStyle s) noexcept { FPenStyle = s; }
    TPenStyle PenStyle() const noexcept { return FPenStyle; }
    void SetBrushColor(TColor c) noexcept { FBrushColor = c; }
    TColor BrushColor() const noexcept { return FBrushColor; }
    void SetBrushStyle(TBrushStyle s) noexcept { FBrushStyle = s; }
    TBrushStyle BrushStyle() const noexcept { return FBrushStyle; }

private:
    TColor FPenColor = 0;
    TPenStyle FPenStyle = psSolid;
    TColor FBrushColor = 0xFFFFFF;
    TBrushStyle FBrushStyle = bsSolid;
};

// Keeps every polyline and polygon with the pen and brush it was drawn with.
class RecordingCanvas2D : public Canvas2D {
public:
    struct Shape {
        bool Filled = false;  // a polygon, else a polyline
        std::vector<TVec2> Points;
        TColor PenColor = 0;
        TPenStyle PenStyle = psSolid;
        TColor BrushColor = 0;
        TBrushStyle BrushStyle = bsSolid;
    };

    void Polyline(std::span<const TVec2> points) override { Record(false, points); }
    void Polygon(std::span<const TVec2> points) override { Record(true, points); }

    const std::vector<Shape>& Shapes() const noexcept { return FShapes; }
    void Clear() noexcept { FShapes.clear(); }

private:
    void Record(bool filled, std::span<const TVec2> points);
    std::vector<Shape> FShapes;
};

}  // namespace korvex
