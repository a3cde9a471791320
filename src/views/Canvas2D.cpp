#include "views/Canvas2D.h"

#include <array>

namespace korvex {

void Canvas2D::Line(TVec2 a, TVec2 b) {
    const std::array<TVec2, 2> pts{a, b};
    Polyline(pts);
}

RecordingCanvas2D::Shape& RecordingCanvas2D::Record(bool filled, std::span<const TVec2> points) {
    Shape s;
    s.Filled = filled;
    s.Op = filled ? TOp::Polygon : TOp::Polyline;
    s.Points.assign(points.begin(), points.end());
    s.PenColor = PenColor();
    s.PenStyle = PenStyle();
    s.PenWidth = PenWidth();
    s.BrushColor = BrushColor();
    s.BrushStyle = BrushStyle();
    FShapes.push_back(std::move(s));
    return FShapes.back();
}

RecordingCanvas2D::Shape& RecordingCanvas2D::RecordRect(TOp op, const TPxlRect& r) {
    Shape& s = Record(op != TOp::Polyline, {});
    s.Op = op;
    s.Rect = r;
    return s;
}

void RecordingCanvas2D::SetPixel(int32_t x, int32_t y, TColor c) {
    Shape& s = RecordRect(TOp::Pixel, {x, y, x + 1, y + 1});
    s.Color = c;
    s.Points = {{x, y}};
}

void RecordingCanvas2D::TextOut(int32_t x, int32_t y, std::string_view text) {
    const TVec2 e = TextExtent(text);
    Shape& s = RecordRect(TOp::Text, {x, y, x + e.x, y + e.y});
    s.Text = std::string(text);
    s.Font = Font();
}

TVec2 RecordingCanvas2D::TextExtent(std::string_view text) {
    const int32_t size = Font().Size < 1 ? 1 : Font().Size;
    return {static_cast<int32_t>(text.size()) * (6 * size / 8), 13 * size / 8};
}

void RecordingCanvas2D::StretchDraw(const TPxlRect& r, const TBitmap& bmp, TCopyMode mode) {
    Shape& s = RecordRect(TOp::Bitmap, r);
    s.Bitmap = &bmp;
    s.Mode = mode;
}

void RecordingCanvas2D::PatternFill(const TPxlRect& r, const TBitmap& pattern) {
    Shape& s = RecordRect(TOp::Pattern, r);
    s.Bitmap = &pattern;
}

TPxlRect RecordingCanvas2D::ButtonFrame(const TPxlRect& r, bool down) {
    Shape& s = RecordRect(TOp::Button, r);
    s.Down = down;
    return {r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2};
}

std::vector<RecordingCanvas2D::Shape> RecordingCanvas2D::Of(TOp op) const {
    std::vector<Shape> out;
    for (const Shape& s : FShapes)
        if (s.Op == op) out.push_back(s);
    return out;
}

}  // namespace korvex
