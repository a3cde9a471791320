#pragma once
// The drawing surface of the 2D images: lines, outlines, filled polygons, rectangles and
// ellipses, single pixels, text and bitmaps, in image pixels with the current pen, brush
// and font. The 2D window hands the images a canvas over its QPainter; tests record what
// is drawn.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/VectU.h"

// A colour as the plant stores it: low byte red, then green, then blue.
using TColor = uint32_t;

enum TPenStyle : uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };
enum TBrushStyle : uint8_t { bsSolid, bsClear };

namespace korvex {

class TBitmap;

// A rectangle in pixels: left, top, right and bottom (right and bottom exclusive).
struct TPxlRect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    int32_t Width() const noexcept { return Right - Left; }
    int32_t Height() const noexcept { return Bottom - Top; }
    bool operator==(const TPxlRect&) const noexcept = default;
};

// How a bitmap is combined with what lies beneath: copied, and-ed (white leaves the
// background), or-ed, xor-ed, or and-ed with the brush colour first and then copied.
enum class TCopyMode : uint8_t { SrcCopy, SrcAnd, SrcPaint, SrcInvert, MergeCopy };

struct TCanvasFont {
    std::string Name = "Arial";
    int32_t Size = 8;  // points
    TColor Color = 0;
    uint8_t Style = 0;  // bits 0 bold, 1 italic, 2 underline, 3 strike-out
    bool operator==(const TCanvasFont&) const = default;
};

class Canvas2D {
public:
    virtual ~Canvas2D() = default;
    // A canvas that only takes lines and outlines may leave the other operations out.

    // The points joined in order with the pen (a closed outline repeats its first point).
    virtual void Polyline(std::span<const TVec2> points) = 0;
    // The polygon filled with the brush and bordered with the pen.
    virtual void Polygon(std::span<const TVec2> points) = 0;
    // A line from a to b; the end point itself is not drawn.
    virtual void Line(TVec2 a, TVec2 b);
    // The rectangle filled with the brush and bordered with the pen (its last column and
    // row are outside).
    virtual void Rectangle(const TPxlRect& /*r*/) {}
    // The rectangle filled with the brush colour, no border (whatever the brush style).
    virtual void FillRect(const TPxlRect& /*r*/) {}
    // The ellipse inside the rectangle, filled with the brush and bordered with the pen.
    virtual void Ellipse(const TPxlRect& /*r*/) {}
    virtual void SetPixel(int32_t /*x*/, int32_t /*y*/, TColor /*c*/) {}
    // The text with its top-left corner at (x, y) in the font's colour; the brush fills
    // behind it unless it is clear.
    virtual void TextOut(int32_t /*x*/, int32_t /*y*/, std::string_view /*text*/) {}
    virtual TVec2 TextExtent(std::string_view /*text*/) { return {}; }
    // The bitmap stretched over the rectangle, combined by the mode.
    virtual void StretchDraw(const TPxlRect& /*r*/, const TBitmap& /*bmp*/, TCopyMode /*mode*/) {}
    // The rectangle filled with a repeated pattern bitmap (a pattern brush).
    virtual void PatternFill(const TPxlRect& /*r*/, const TBitmap& /*pattern*/) {}
    // The system's push-button frame, pushed or raised; answers the inner rectangle.
    virtual TPxlRect ButtonFrame(const TPxlRect& r, bool /*down*/) { return {r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2}; }

    void SetPenColor(TColor c) noexcept { FPenColor = c; }
    TColor PenColor() const noexcept { return FPenColor; }
    void SetPenStyle(TPenStyle s) noexcept { FPenStyle = s; }
    TPenStyle PenStyle() const noexcept { return FPenStyle; }
    void SetPenWidth(int32_t w) noexcept { FPenWidth = w < 1 ? 1 : w; }
    int32_t PenWidth() const noexcept { return FPenWidth; }
    void SetBrushColor(TColor c) noexcept { FBrushColor = c; }
    TColor BrushColor() const noexcept { return FBrushColor; }
    void SetBrushStyle(TBrushStyle s) noexcept { FBrushStyle = s; }
    TBrushStyle BrushStyle() const noexcept { return FBrushStyle; }
    void SetFont(const TCanvasFont& f) { FFont = f; }
    const TCanvasFont& Font() const noexcept { return FFont; }

private:
    TColor FPenColor = 0;
    TPenStyle FPenStyle = psSolid;
    int32_t FPenWidth = 1;
    TColor FBrushColor = 0xFFFFFF;
    TBrushStyle FBrushStyle = bsSolid;
    TCanvasFont FFont;
};

// Keeps every drawing operation with the pen, brush and font it was drawn with. Text is
// measured as a fixed-pitch font of 6 x 13 pixels per character at 8 points, in proportion
// for other sizes.
class RecordingCanvas2D : public Canvas2D {
public:
    enum class TOp : uint8_t { Polyline, Polygon, Rectangle, FillRect, Ellipse, Pixel, Text, Bitmap, Pattern, Button };
    struct Shape {
        bool Filled = false;  // a polygon, else a polyline (for the two point operations)
        std::vector<TVec2> Points;
        TColor PenColor = 0;
        TPenStyle PenStyle = psSolid;
        TColor BrushColor = 0;
        TBrushStyle BrushStyle = bsSolid;
        TOp Op = TOp::Polyline;
        TPxlRect Rect{};          // rectangles, ellipses, bitmaps, patterns, button frames
        std::string Text;         // text
        TCanvasFont Font;         // text
        const TBitmap* Bitmap = nullptr;  // bitmaps and patterns
        TCopyMode Mode = TCopyMode::SrcCopy;
        TColor Color = 0;         // a pixel
        bool Down = false;        // a button frame
        int32_t PenWidth = 1;
    };

    void Polyline(std::span<const TVec2> points) override { Record(false, points); }
    void Polygon(std::span<const TVec2> points) override { Record(true, points); }
    void Rectangle(const TPxlRect& r) override { RecordRect(TOp::Rectangle, r); }
    void FillRect(const TPxlRect& r) override { RecordRect(TOp::FillRect, r); }
    void Ellipse(const TPxlRect& r) override { RecordRect(TOp::Ellipse, r); }
    void SetPixel(int32_t x, int32_t y, TColor c) override;
    void TextOut(int32_t x, int32_t y, std::string_view text) override;
    TVec2 TextExtent(std::string_view text) override;
    void StretchDraw(const TPxlRect& r, const TBitmap& bmp, TCopyMode mode) override;
    void PatternFill(const TPxlRect& r, const TBitmap& pattern) override;
    TPxlRect ButtonFrame(const TPxlRect& r, bool down) override;

    const std::vector<Shape>& Shapes() const noexcept { return FShapes; }
    // The shapes of one operation, in drawing order.
    std::vector<Shape> Of(TOp op) const;
    void Clear() noexcept { FShapes.clear(); }

private:
    Shape& Record(bool filled, std::span<const TVec2> points);
    Shape& RecordRect(TOp op, const TPxlRect& r);
    std::vector<Shape> FShapes;
};

// Folds every drawing operation, with the pen, brush and font it was drawn with, into one
// 64-bit value: two paints that give the same value drew the same thing. The 2D window
// compares the values of its pictures between two redraws and repaints only the pictures
// whose value changed. Text is measured as the recording canvas measures it, and what an
// image measures counts like what it draws (its layout may follow the measure).
class HashingCanvas2D : public Canvas2D {
public:
    void Polyline(std::span<const TVec2> points) override { AddPoints(1, points); }
    void Polygon(std::span<const TVec2> points) override { AddPoints(2, points); }
    void Rectangle(const TPxlRect& r) override { AddRect(3, r); }
    void FillRect(const TPxlRect& r) override { AddRect(4, r); }
    void Ellipse(const TPxlRect& r) override { AddRect(5, r); }
    void SetPixel(int32_t x, int32_t y, TColor c) override;
    void TextOut(int32_t x, int32_t y, std::string_view text) override;
    TVec2 TextExtent(std::string_view text) override;
    void StretchDraw(const TPxlRect& r, const TBitmap& bmp, TCopyMode mode) override;
    void PatternFill(const TPxlRect& r, const TBitmap& pattern) override;
    TPxlRect ButtonFrame(const TPxlRect& r, bool down) override;

    // Folds a value of the caller's (an image's place, a handle) into the value.
    void Add(uint64_t v) noexcept;
    uint64_t Value() const noexcept { return FValue; }
    void Reset() noexcept { FValue = kSeed; }

private:
    static constexpr uint64_t kSeed = 0xcbf29ce484222325ull;
    void AddState();
    void AddText(std::string_view text);
    void AddPoints(uint64_t op, std::span<const TVec2> points);
    void AddRect(uint64_t op, const TPxlRect& r);
    void AddBitmap(const TBitmap& bmp);
    uint64_t FValue = kSeed;
};

}  // namespace korvex
