/*
 * Two canvases that paint nothing: the recording one keeps drawing calls as shapes with the pen
 * and brush of that moment, the hashing one folds such calls into a single number, FValue, by
 * which drawings can be compared. Both measure text with the same fixed-pitch formula, so code
 * that arranges itself by text size gets equal results on either.
 */
#include "views/Canvas2D.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/Bitmap.h"

namespace korvex {

namespace {
// A fixed-pitch font of 6 x 13 pixels per character at 8 points, in proportion for others.
TVec2 FixedPitchExtent(std::string_view text, int32_t points) {
    const int32_t size = points < 1 ? 1 : points;
    // The character width is cut to whole pixels before it is multiplied by the length: at 10
    // points it is 7, so "AB" measures 14 x 16. The length counts bytes, not characters.
    return {static_cast<int32_t>(text.size()) * (6 * size / 8), 13 * size / 8};
}
}  // namespace

void Canvas2D::Line(TVec2 a, TVec2 b) {
    const std::array<TVec2, 2> pts{a, b};
    Polyline(pts);
}

// The reference leads to the newest entry of FShapes, for the caller to complete at once;
// recording the next shape may make it invalid.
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
    // Record sets just Polygon or Polyline, so the real operation has to replace that afterwards.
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
    return FixedPitchExtent(text, Font().Size);
}

void RecordingCanvas2D::StretchDraw(const TPxlRect& r, const TBitmap& bmp, TCopyMode mode) {
    Shape& s = RecordRect(TOp::Bitmap, r);
    // Just the address is kept, so the bitmap must outlive the recorded shape, and later changes
    // to it show through.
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

// ---- HashingCanvas2D ----

void HashingCanvas2D::Add(uint64_t v) noexcept {
    // A multiply and a shift per value: every bit of v reaches the high half, the shift
    // brings it back to the low one (the window folds thousands of pictures per redraw).
    FValue = (FValue ^ v) * 0x9E3779B97F4A7C15ull;
    // As each step starts from the previous result, the order of the values counts as well as the
    // values.
    FValue ^= FValue >> 32;
}

void HashingCanvas2D::AddState() {
    Add(uint64_t{PenColor()} | uint64_t{PenStyle()} << 32 | uint64_t{BrushStyle()} << 40);
    // The width goes through 32 unsigned bits first; a negative one would otherwise extend its
    // sign over the brush colour.
    Add(uint64_t{BrushColor()} | uint64_t(static_cast<uint32_t>(PenWidth())) << 32);
}

void HashingCanvas2D::AddText(std::string_view text) {
    // The last chunk is filled up with zeros, so without the length "ab" would hash like "ab"
    // followed by a zero byte.
    Add(text.size());
    // Eight characters at a time.
    for (std::size_t i = 0; i < text.size(); i += 8) {
        uint64_t chunk = 0;
        std::memcpy(&chunk, text.data() + i, std::min<std::size_t>(8, text.size() - i));
        Add(chunk);
    }
}

void HashingCanvas2D::AddPoints(uint64_t op, std::span<const TVec2> points) {
    Add(op);
    AddState();
    Add(points.size());
    for (const TVec2& p : points) Add(uint64_t(static_cast<uint32_t>(p.x)) | uint64_t(static_cast<uint32_t>(p.y)) << 32);
}

void HashingCanvas2D::AddRect(uint64_t op, const TPxlRect& r) {
    Add(op);
    AddState();
    Add(uint64_t(static_cast<uint32_t>(r.Left)) | uint64_t(static_cast<uint32_t>(r.Top)) << 32);
    Add(uint64_t(static_cast<uint32_t>(r.Right)) | uint64_t(static_cast<uint32_t>(r.Bottom)) << 32);
}

void HashingCanvas2D::AddBitmap(const TBitmap& bmp) {
    // The version changes with every change of the pixels; the resource name stands for a
    // dormant bitmap's picture.
    Add(bmp.Version());
    Add(uint64_t(static_cast<uint32_t>(bmp.Width())) | uint64_t(static_cast<uint32_t>(bmp.Height())) << 32);
    AddText(bmp.ResourceName());
}

void HashingCanvas2D::SetPixel(int32_t x, int32_t y, TColor c) {
    AddRect(6, {x, y, x + 1, y + 1});
    Add(c);
}

void HashingCanvas2D::TextOut(int32_t x, int32_t y, std::string_view text) {
    // The rectangle stays empty because TextExtent would itself change the hash; the extent
    // follows from the text and font size folded in below.
    AddRect(7, {x, y, x, y});
    Add(uint64_t{Font().Color} | uint64_t(static_cast<uint32_t>(Font().Size)) << 32);
    AddText(Font().Name);
    AddText(text);
}

// Measuring counts as a step of the drawing, so the same output with an extra measurement gives
// another sequence of values.
TVec2 HashingCanvas2D::TextExtent(std::string_view text) {
    Add(8);
    Add(uint64_t(static_cast<uint32_t>(Font().Size)));
    AddText(Font().Name);
    AddText(text);
    return FixedPitchExtent(text, Font().Size);
}

void HashingCanvas2D::StretchDraw(const TPxlRect& r, const TBitmap& bmp, TCopyMode mode) {
    AddRect(9, r);
    Add(static_cast<uint64_t>(mode));
    AddBitmap(bmp);
}

void HashingCanvas2D::PatternFill(const TPxlRect& r, const TBitmap& pattern) {
    // The leading number tells the operations apart: a pattern and a button frame in the same
    // rectangle begin with different values.
    AddRect(10, r);
    AddBitmap(pattern);
}

TPxlRect HashingCanvas2D::ButtonFrame(const TPxlRect& r, bool down) {
    AddRect(11, r);
    Add(down ? 1 : 0);
    return Canvas2D::ButtonFrame(r, down);
}

}  // namespace korvex
