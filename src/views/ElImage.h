#pragma once
// The element images of a 2D window: one light-weight image per picture (several for the
// background tiles and the origin cross), which covers the element's rectangle, draws it
// through a painter or by itself on the window's one canvas, and decides for every mouse
// point whether the mouse is on the element (0 lets it through to what lies behind).
//
// The images draw only what their picture laid out for them (points, level rows, bitmaps,
// captions): painting never reads the element, which the simulation thread may be writing.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plant/ElTypes.h"
#include "views/Canvas2D.h"
#include "views/PxlAllTypes.h"

class TSimShape;

namespace korvex::views {

// The program's cursor numbers: the tool cursors of the window and the ones an image shows
// when the tool finds an element there.
enum TKvxCursor : int16_t {
    crDefault = 0,
    crVCursor = 2,       // "VCURSOR": pick a father
    crMCursor = 3,       // "MCURSOR": pick a master
    crVCursorFound = 8,  // "VCURSORFOUND"
    crMCursorFound = 9,  // "MCURSORFOUND"
    crFCursor = 10,      // "FCURSOR": pick a friend
    crFCursorFound = 16, // "FCURSORFOUND"
    crHandPoint = -21,
};

// What a window shares with all of its images.
struct TImageWindowState {
    bool MausSchiebenAktiv = false;  // the window moves elements with the mouse
    int16_t DefaultCursor = crDefault;  // the window's current tool cursor
    int16_t Cursor = crDefault;         // the window's own cursor, as the cursor rule leaves it
    TColor Color = 0xFFFFFF;            // the window's colour
};

// Outline kinds kept for pouch pictures.
enum TCapriSunShape : uint8_t { cssNone, cssDreieck, cssViereck, cssViereckMitStrich, cssVierEckMitHiddenStrich };

// A polyline that dynamic-part images draw on top (cut lines), in image pixels.
using TImageLine = std::vector<TVec2>;

class TElImage {
public:
    TElImage(TBlickRichtung ABlickRicht, const TImageTypeRec& AImageRec);
    virtual ~TElImage();
    TElImage(const TElImage&) = delete;
    TElImage& operator=(const TElImage&) = delete;

    // ---- bounds in window pixels ----
    virtual void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight);
    const TPxlRect& Bounds() const noexcept { return FBounds; }
    int32_t Left() const noexcept { return FBounds.Left; }
    int32_t Top() const noexcept { return FBounds.Top; }
    int32_t Width() const noexcept { return FBounds.Width(); }
    int32_t Height() const noexcept { return FBounds.Height(); }
    bool Visible = true;

    // ---- what the picture sets ----
    std::string MyElName;
    std::array<int32_t, 9> Px{}, Py{};  // Px0..Px8, Py0..Py8
    int32_t Qx0 = 0, Qy0 = 0, Qx1 = 0, Qy1 = 0;
    TPxlRect CircleRect{};
    TCapriSunShape CapriSunShape = cssNone;
    int32_t SpiegelPosPxl = 0;
    TBlickRichtung ImageRichtung;
    bool IsStatikImage = false;
    const bool* PImageRunTimeMouse = nullptr;  // the picture keeps the mouse while running
    const bool* PImageElemFram = nullptr;      // the picture has its selection frame
    const bool* PImageBildIsUnTot = nullptr;
    TImageWindowState* PImageWindow = nullptr;
    int16_t BoundWidth = 7;
    int32_t DeniX0 = 0, DeniX1 = 0, DeniY0 = 0, DeniY1 = 0;
    int32_t CanRight = 0, CanBottom = 0;
    std::vector<TImageLine> LineList;
    std::unique_ptr<TPxlAllTypes> PxlAllTypes;
    TImageTypeRec MyImageRec;

    // ---- the image's canvas state ----
    TColor PenColor = 0;
    TPenStyle PenStyle = psSolid;
    int32_t PenWidth = 1;
    TColor BrushColor = 0xFFFFFF;
    TBrushStyle BrushStyle = bsSolid;
    TCanvasFont Font;
    int16_t Cursor = crDefault;  // the cursor shown over the image
    // The image paints its whole rectangle (nothing of the window shows through).
    bool Opaque = false;

    // Draws the image at its own origin with its pen, brush and font.
    void PaintOn(Canvas2D& c);
    // The mouse decision for a point of the image: 0 lets the mouse pass, 1 takes it. A hit
    // sets the cursor by the window's tool cursor.
    virtual int32_t CmHitTest(int32_t x, int32_t y);
    virtual int32_t CmHitTestInternal(int32_t x, int32_t y);

protected:
    // The canvas carries the image's pen, brush and font when this runs.
    virtual void Paint(Canvas2D& c);
    // The base drawing: the painter's lines, or the outline of the client rectangle.
    void BasePaint(Canvas2D& c);
    // The border rule: within BoundWidth of the edges (every point when BoundWidth is 0).
    int32_t BorderHit(int32_t x, int32_t y) const noexcept;
    // The painter's filled figure when there is one, else the whole rectangle.
    int32_t PainterHit(int32_t x, int32_t y);

private:
    TPxlRect FBounds{};
};

// ---- 10.113: the solid images ------------------------------------------------------------

class TElCartStdImage : public TElImage {
public:
    // The painter by the image type; a type without one raises "#140811_1833".
    TElCartStdImage(TBlickRichtung r, const TImageTypeRec& rec);
    int32_t CmHitTestInternal(int32_t x, int32_t y) override { return PainterHit(x, y); }
};

class TElCartDynImage : public TElCartStdImage {
public:
    using TElCartStdImage::TElCartStdImage;
    bool ImageEckenNachInnen = false;
    bool DeadDynImage = false;
};

class TElCartShapeImage : public TElCartStdImage {
public:
    TElCartShapeImage(TBlickRichtung r, const TSimShape& shape);
};

class TElCartDynShapeImage : public TElCartDynImage {
public:
    TElCartDynShapeImage(TBlickRichtung r, const TSimShape& shape);
};

class TElDrehStdImage : public TElImage {
public:
    // Turned painters for the solids that have one; others draw their rectangle.
    TElDrehStdImage(TBlickRichtung r, const TImageTypeRec& rec);
    int32_t CmHitTestInternal(int32_t x, int32_t y) override { return PainterHit(x, y); }
};

class TElDrehShapeImage : public TElDrehStdImage {
public:
    TElDrehShapeImage(TBlickRichtung r, const TSimShape& shape);
};

class TElDrehDynImage : public TElDrehStdImage {
public:
    using TElDrehStdImage::TElDrehStdImage;
};

class TElDrehDynShapeImage : public TElDrehDynImage {
public:
    TElDrehDynShapeImage(TBlickRichtung r, const TSimShape& shape);
};

// Bit sensors: the painter's filled figure.
class TElCartBinSensorImage : public TElCartStdImage {
public:
    using TElCartStdImage::TElCartStdImage;

protected:
    void Paint(Canvas2D& c) override;
};

class TEDrehBinSensorImage : public TElDrehStdImage {
public:
    using TElDrehStdImage::TElDrehStdImage;

protected:
    void Paint(Canvas2D& c) override;
};

// The light grid: the outline of its rectangle.
class TElLichtGitterImage : public TElCartStdImage {
public:
    using TElCartStdImage::TElCartStdImage;

protected:
    void Paint(Canvas2D& c) override { BasePaint(c); }
};

// ---- 10.115: lines, curves, marks and parts ----------------------------------------------

// The cylinder image: by the option "AnzahlGon" the painter's octagon or the ellipse.
class TElImageOkt : public TElImage {
public:
    TElImageOkt(TBlickRichtung r, const TImageTypeRec& rec);

protected:
    void Paint(Canvas2D& c) override;
};

class TElSpielImage : public TElImageOkt {
public:
    using TElImageOkt::TElImageOkt;
};

class TLineImage : public TElImage {
public:
    using TElImage::TElImage;
    // Image pixels, counted upwards from the bottom row.
    TVec2 PxlStart{}, PxlEnd{};
    bool Active = false;
    int32_t CmHitTestInternal(int32_t x, int32_t y) override;

protected:
    void Paint(Canvas2D& c) override;
    // The line's ends in image rows (downwards).
    TVec2 StartRow() const noexcept { return {PxlStart.x, Height() - PxlStart.y - 1}; }
    TVec2 EndRow() const noexcept { return {PxlEnd.x, Height() - PxlEnd.y - 1}; }
};

class TLineImageWithArrow : public TLineImage {
public:
    using TLineImage::TLineImage;
};

class TCurveImage : public TLineImage {
public:
    using TLineImage::TLineImage;
};

class TCurveImageWithArrow : public TCurveImage {
public:
    using TCurveImage::TCurveImage;
};

// The monorail curve: the ellipse of CircleRect in the top view with round circles on.
class TElektroHaengeBogenImage : public TCurveImage {
public:
    using TCurveImage::TCurveImage;

protected:
    void Paint(Canvas2D& c) override;
};

// A poly-line (a mover's path): its points in image pixels counted upwards from the
// bottom row, hit within BoundWidth of any of its lines.
class TPolyLineImage : public TElImage {
public:
    using TElImage::TElImage;
    std::vector<TVec2> PxlPoints;
    // Line n (from point n - 1 to point n) is drawn in red; -1 for none.
    int32_t MarkedLine = -1;
    int32_t CmHitTestInternal(int32_t x, int32_t y) override;

protected:
    void Paint(Canvas2D& c) override;

private:
    std::vector<TVec2> Rows() const;
};

// The rod: a line two pixels wide, hit within BoundWidth of its segment.
class TStangeImage : public TLineImage {
public:
    using TLineImage::TLineImage;
    int32_t CmHitTestInternal(int32_t x, int32_t y) override;

protected:
    void Paint(Canvas2D& c) override;
};

// Belt curves: in the top view with round circles on, the open corner line and the arc's
// ellipse; otherwise the painter.
class TFBogenImage : public TElImage {
public:
    // The painter of the curve's image type draws it where no arc is drawn.
    TFBogenImage(TBlickRichtung r, const TImageTypeRec& rec);

protected:
    void Paint(Canvas2D& c) override;
};

class TFBogen45Image : public TFBogenImage {
public:
    using TFBogenImage::TFBogenImage;
};

// The tank: its outline and the level row.
class TElTopfImage : public TElImage {
public:
    using TElImage::TElImage;

protected:
    void Paint(Canvas2D& c) override;
};

// The cross: two arms through the middle, hit within BoundWidth of them.
class TElKreuzImage : public TElImage {
public:
    using TElImage::TElImage;
    int32_t CmHitTestInternal(int32_t x, int32_t y) override;

protected:
    void Paint(Canvas2D& c) override;
};

// The node mark: a small cross that never takes the mouse.
class TElNullKnotenImage : public TElImage {
public:
    using TElImage::TElImage;
    // 0 in every state, also where the base would decide before asking the image.
    int32_t CmHitTest(int32_t, int32_t) override { return 0; }

protected:
    void Paint(Canvas2D& c) override;
};

// The pipe: drawn by its picture; hit on its border only while selected.
class TRohrImage : public TElImage {
public:
    using TElImage::TElImage;
    int32_t CmHitTestInternal(int32_t x, int32_t y) override;

protected:
    void Paint(Canvas2D&) override {}
};

// The editor's guide line from FStart to FTreff (rows downwards); never hit.
class TEditLineImage : public TElImage {
public:
    TEditLineImage(TBlickRichtung r, const TImageTypeRec& rec);
    TVec2 FStart{}, FTreff{};
    int32_t CmHitTestInternal(int32_t, int32_t) override { return 0; }

protected:
    void Paint(Canvas2D& c) override;
};

// Products: nothing when dead; else the outline, the four inward-corner pixels in blue
// (top view) and the cut lines.
class TElDynamikImage : public TElCartDynImage {
public:
    using TElCartDynImage::TElCartDynImage;

protected:
    void Paint(Canvas2D& c) override;
    void PaintDynamik(Canvas2D& c);
};

// Fillable products: as products, then the level row.
class TElDynFillImage : public TElDynamikImage {
public:
    using TElDynamikImage::TElDynamikImage;

protected:
    void Paint(Canvas2D& c) override;
};

// Cylindrical products: by the option, the painter's lines, the ellipse in the view along
// the axis, or the product's drawing.
class TElDynOktImage : public TElDynamikImage {
public:
    using TElDynamikImage::TElDynamikImage;

protected:
    void Paint(Canvas2D& c) override;
};

// Continuous material: the outline and the cut lines.
class TElKontDynImage : public TElImage {
public:
    using TElImage::TElImage;

protected:
    void Paint(Canvas2D& c) override;
};

// ---- the picture's images of the origin cross and the background tiles -------------------

// A reference line along the image's top edge (horizontal) or left edge (vertical), grey,
// never hit.
class TOriginKreuzImage : public TElImage {
public:
    TOriginKreuzImage(TBlickRichtung r, const TImageTypeRec& rec, bool vertical);
    const bool Vertical;
    int32_t CmHitTestInternal(int32_t, int32_t) override { return 0; }

protected:
    void Paint(Canvas2D& c) override;
};

// One tile of a background picture: its bitmap stretched over the rectangle and and-ed
// with what lies beneath (white leaves it). Never hit.
class TElBackGroundControl : public TElImage {
public:
    TElBackGroundControl(TBlickRichtung r, int32_t AIdxX, int32_t AIdxY);
    const int32_t IdxX, IdxY;
    std::shared_ptr<const korvex::TBitmap> PicIm;  // the element's tile, shared with it
    bool ImageNoSendToBack = false;
    int32_t CmHitTestInternal(int32_t, int32_t) override { return 0; }

protected:
    void Paint(Canvas2D& c) override;
};

}  // namespace korvex::views
