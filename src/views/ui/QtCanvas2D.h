#pragma once
// The images' canvas over a QPainter: the 2D window's element images paint through it.
// The bitmaps' raster operations are QPainter composition modes (the copy with the brush,
// MERGECOPY, is made by and-ing a copy of the bitmap with the brush colour); the program's
// own bitmaps come from its Qt resources (":/leds/<name>.png").

#include <QImage>
#include <QPainter>

#include "views/Canvas2D.h"

namespace korvex {

QColor ToQColor(TColor c);
QFont ToQFont(const TCanvasFont& f);

// The QImage that shows a bitmap: its pixels, or the program's resource of its name (a
// null image when there is none).
QImage BitmapImage(const TBitmap& bmp);
// True when the program's resources hold a picture of that name.
bool HasPictureResource(const std::string& name);

class QtCanvas2D : public Canvas2D {
public:
    explicit QtCanvas2D(QPainter& painter) : FPainter(painter) {}
    void Polyline(std::span<const TVec2> points) override;
    void Polygon(std::span<const TVec2> points) override;
    void Line(TVec2 a, TVec2 b) override;
    void Rectangle(const TPxlRect& r) override;
    void FillRect(const TPxlRect& r) override;
    void Ellipse(const TPxlRect& r) override;
    void SetPixel(int32_t x, int32_t y, TColor c) override;
    void TextOut(int32_t x, int32_t y, std::string_view text) override;
    TVec2 TextExtent(std::string_view text) override;
    void StretchDraw(const TPxlRect& r, const TBitmap& bmp, TCopyMode mode) override;
    void PatternFill(const TPxlRect& r, const TBitmap& pattern) override;
    TPxlRect ButtonFrame(const TPxlRect& r, bool down) override;

    // Someone else set the painter's pen or brush: the next operation sets its own again.
    void ForgetState() noexcept { FPenSet = FBrushSet = false; }

    // The image whose drawing follows stands at (left, top) in the painter's coordinates and
    // is clipped to its width and height. The canvas moves the operations itself and clips
    // only an operation that may reach outside the image (most stay inside: a clip per image
    // costs more than its drawing). A canvas without an image draws as it is told.
    void BeginImage(int32_t left, int32_t top, int32_t width, int32_t height);
    // Lifts the last image's clip from the painter.
    void EndImages();
    // The painter paints only this rectangle (its system clip): the canvas keeps it as the
    // painter's clip between images' clips (Qt draws faster inside a clip rectangle than
    // inside the system clip alone).
    void SetPaintRect(const QRect& r);
    // The image's rectangle in a one-pixel pen of colour c (an image that cannot draw).
    void FrameImage(TColor c);

private:
    void Apply(bool withBrush);
    // Sets or lifts the image's clip for an operation touching no more than the pixels of
    // r (image coordinates); false when r lies wholly outside the image (nothing to draw).
    bool ClipFor(const QRect& r);
    bool ClipForPen(const QRect& r);
    void Unclip();
    QPoint At(int32_t x, int32_t y) const noexcept { return {x + FLeft, y + FTop}; }
    QRect At(const TPxlRect& r) const noexcept { return {r.Left + FLeft, r.Top + FTop, r.Width(), r.Height()}; }
    QPainter& FPainter;
    struct TApplied {
        TColor Color = 0;
        uint8_t Style = 0;
        int32_t Width = 0;
        bool operator==(const TApplied&) const = default;
    };
    TApplied FPen, FBrush;
    bool FPenSet = false, FBrushSet = false;
    int32_t FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    bool FInImage = false, FClipped = false;
    QRect FPaintRect;
};

}  // namespace korvex

namespace korvex::views::ui {
// The program's LED pictures for the picture manager and PNG, JPEG and other readable
// pictures for the background element (Qt's image readers). Called once at start.
void InstallQtPictures();
}  // namespace korvex::views::ui
