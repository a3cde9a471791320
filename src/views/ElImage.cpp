/*
 * Draws the element images of a 2D window and decides whether a mouse point hits them. PaintOn
 * loads the image's pen, brush and font into the canvas and calls the virtual Paint, which draws
 * by itself or falls back on BasePaint, that is, the painter in PxlAllTypes or a plain rectangle.
 * Mouse points enter through CmHitTest, which checks window and run state before asking
 * CmHitTestInternal and sets a cursor on a hit. Constructors choose the painter, while the option
 * AnzahlGon is read anew at each paint, so round and cornered drawing can change without new
 * images.
 */
#include "views/ElImage.h"

#include <cmath>
#include <cstdlib>

#include "core/Bitmap.h"
#include "plant/SimGlobals.h"
#include "plant/SimShape.h"
#include "views/ElImagePainters.h"
#include "views/PxlOkto.h"
#include "views/VisuGlobals.h"

namespace korvex::views {

namespace {

// Colours keep blue in the high byte and red in the low byte, the reverse of the usual RRGGBB
// notation.
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kGrey = 0x808080;

// The shape images start as standard images of the shape's orientation with no painter of
// the image type.
TImageTypeRec ShapeRec(const TSimShape& shape) {
    TImageTypeRec r = shape.FShapeOrient;
    r.IType = itSimShape;
    return r;
}

// Round circles are drawn (the option is not "ag4").
bool RoundCircles() { return VisuGlobals().AnzahlGon != 0; }

void PaintLineList(Canvas2D& c, const std::vector<TImageLine>& lines) {
    for (const TImageLine& l : lines)
        if (l.size() >= 2) c.Polyline(l);
}

}  // namespace

// ---- TElImage --------------------------------------------------------------------------------

TElImage::TElImage(TBlickRichtung ABlickRicht, const TImageTypeRec& AImageRec)
    : ImageRichtung(ABlickRicht), MyImageRec(AImageRec) {}

TElImage::~TElImage() = default;

void TElImage::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
    // The sums are formed in 64 bits and clamped, so a picture far outside the window at high
    // magnification cannot wrap round to a negative right or bottom edge.
    FBounds = {ALeft, ATop, ClampToInt32(int64_t{ALeft} + AWidth), ClampToInt32(int64_t{ATop} + AHeight)};
}

void TElImage::PaintOn(Canvas2D& c) {
    // The canvas is shared, so the full state is loaded before each image. That is why a Paint
    // method may leave a changed brush behind.
    c.SetPenColor(PenColor);
    c.SetPenStyle(PenStyle);
    c.SetPenWidth(PenWidth);
    c.SetBrushColor(BrushColor);
    c.SetBrushStyle(BrushStyle);
    c.SetFont(Font);
    Paint(c);
}

void TElImage::Paint(Canvas2D& c) { BasePaint(c); }

void TElImage::BasePaint(Canvas2D& c) {
    if (PxlAllTypes) {
        PxlAllTypes->PaintLines(c);
        return;
    }
    // With a solid brush the rectangle would be filled and cover what lies behind it.
    c.SetBrushStyle(bsClear);
    c.Rectangle({0, 0, Width(), Height()});
}

int32_t TElImage::CmHitTest(int32_t x, int32_t y) {
    if (PImageWindow && PImageWindow->MausSchiebenAktiv) return 0;
    // While the simulation runs, an image takes the mouse only if its picture set the flag; a null
    // pointer counts as not set.
    if (SimGlobals().Status() == Run && !(PImageRunTimeMouse && *PImageRunTimeMouse)) return 0;
    const int32_t result = CmHitTestInternal(x, y);
    if (result != 0) {
        const int16_t tool = PImageWindow ? PImageWindow->DefaultCursor : int16_t{crDefault};
        switch (tool) {
            case crVCursor:
                // This tool changes the window's cursor, while the other two change the image's
                // own. A non-static image still returns the hit but shows no "found" cursor.
                if (IsStatikImage && PImageWindow) PImageWindow->Cursor = crVCursorFound;
                break;
            case crMCursor:
                if (IsStatikImage) Cursor = crMCursorFound;
                break;
            case crFCursor:
                if (IsStatikImage) Cursor = crFCursorFound;
                break;
            default: Cursor = tool; break;
        }
    }
    return result;
}

// The mouse takes an element anywhere on its picture: on the painter's filled figure, or
// anywhere in the rectangle of an image that draws no figure. (The edge alone was a target
// that a user's click inside a belt missed.)
int32_t TElImage::CmHitTestInternal(int32_t x, int32_t y) { return PainterHit(x, y); }

int32_t TElImage::BorderHit(int32_t x, int32_t y) const noexcept {
    // For width and height 100 and BoundWidth 7, points from 7 to 93 on both axes are inside and
    // give 0. An image narrower than 14 pixels has no inside, so it is hit everywhere. Points
    // beyond the rectangle also give 1; the caller must pass points of the image.
    const int32_t bw = BoundWidth;
    if (bw > 0 && x >= bw && x <= Width() - bw && y >= bw && y <= Height() - bw) return 0;
    return 1;
}

int32_t TElImage::PainterHit(int32_t x, int32_t y) {
    if (PxlAllTypes) return PxlAllTypes->AreaHitTest({x, y});
    return x >= 0 && y >= 0 && x < Width() && y < Height() ? 1 : 0;
}

// ---- solid images ----------------------------------------------------------------------------

TElCartStdImage::TElCartStdImage(TBlickRichtung r, const TImageTypeRec& rec) : TElImage(r, rec) {
    PxlAllTypes = CartPainterOf(r, rec);
}

TElCartShapeImage::TElCartShapeImage(TBlickRichtung r, const TSimShape& shape) : TElCartStdImage(r, ShapeRec(shape)) {
    // The base constructor has already run with the type itSimShape; the painter built from the
    // shape itself takes its place here.
    PxlAllTypes = CartShapePainterOf(r, shape);
}

TElCartDynShapeImage::TElCartDynShapeImage(TBlickRichtung r, const TSimShape& shape)
    : TElCartDynImage(r, ShapeRec(shape)) {
    PxlAllTypes = CartShapePainterOf(r, shape);
}

TElDrehStdImage::TElDrehStdImage(TBlickRichtung r, const TImageTypeRec& rec) : TElImage(r, rec) {
    PxlAllTypes = TurnPainterOf(r, rec);
}

TElDrehShapeImage::TElDrehShapeImage(TBlickRichtung r, const TSimShape& shape) : TElDrehStdImage(r, ShapeRec(shape)) {
    PxlAllTypes = TurnShapePainterOf(r, shape);
}

TElDrehDynShapeImage::TElDrehDynShapeImage(TBlickRichtung r, const TSimShape& shape)
    : TElDrehDynImage(r, ShapeRec(shape)) {
    PxlAllTypes = TurnShapePainterOf(r, shape);
}

void TElCartBinSensorImage::Paint(Canvas2D& c) {
    if (PxlAllTypes) PxlAllTypes->PaintGons(c);
    else BasePaint(c);
}

void TEDrehBinSensorImage::Paint(Canvas2D& c) {
    if (PxlAllTypes) PxlAllTypes->PaintGons(c);
    else BasePaint(c);
}

// ---- cylinders -------------------------------------------------------------------------------

TElImageOkt::TElImageOkt(TBlickRichtung r, const TImageTypeRec& rec) : TElImage(r, rec) {
    // The octagon painter is created whatever AnzahlGon says, and hit tests go through it even
    // while the ellipse is drawn.
    PxlAllTypes = NewPxlPainter<TPxlCartOkto>(r);
}

void TElImageOkt::Paint(Canvas2D& c) {
    if (VisuGlobals().AnzahlGon == 2) {
        c.SetBrushStyle(bsClear);
        c.Ellipse({0, 0, Width(), Height()});
        return;
    }
    BasePaint(c);
}

// ---- lines -----------------------------------------------------------------------------------

void TLineImage::Paint(Canvas2D& c) {
    c.Line(StartRow(), EndRow());
    // The extra pixel keeps a line visible when both its ends fall on the same point.
    if (VisuGlobals().LichtOhneBlock) c.SetPixel(StartRow().x, StartRow().y, c.PenColor());
}

int32_t TLineImage::CmHitTestInternal(int32_t x, int32_t y) {
    // Horizontal and vertical lines, and a BoundWidth of 0, take every point without a distance
    // test.
    if (BoundWidth == 0 || PxlStart.x == PxlEnd.x || PxlStart.y == PxlEnd.y) return 1;
    const double dx = PxlEnd.x - PxlStart.x, dy = PxlEnd.y - PxlStart.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (!(len > 0.1)) return 0;
    // Distance to the endless line through both ends, with y turned to count upwards. For a line
    // from 0,0 to 30,40 (length 50) and a point 30 across, 20 up, it is |1200 - 600| / 50 = 12, a
    // miss at BoundWidth 7.
    const double d = std::abs((x - PxlStart.x) * dy - (Height() - y - PxlStart.y) * dx) / len;
    return d < BoundWidth ? 1 : 0;
}

void TElektroHaengeBogenImage::Paint(Canvas2D& c) {
    if (ImageRichtung == brXY && RoundCircles()) c.Ellipse(CircleRect);
    else TCurveImage::Paint(c);
}

std::vector<TVec2> TPolyLineImage::Rows() const {
    std::vector<TVec2> rows;
    rows.reserve(PxlPoints.size());
    // In an image 50 high, y = 0 becomes row 49 and y = 49 becomes row 0.
    for (const TVec2& p : PxlPoints) rows.push_back({p.x, Height() - p.y - 1});
    return rows;
}

void TPolyLineImage::Paint(Canvas2D& c) {
    const std::vector<TVec2> rows = Rows();
    const TColor pen = c.PenColor();
    constexpr TColor red = 0x0000FF;
    // Line i joins points i - 1 and i, so fewer than two points draw nothing and MarkedLine 0 or
    // -1 marks none.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        c.SetPenColor(static_cast<int32_t>(i) == MarkedLine ? red : pen);
        c.Line(rows[i - 1], rows[i]);
    }
    c.SetPenColor(pen);
}

int32_t TPolyLineImage::CmHitTestInternal(int32_t x, int32_t y) {
    const std::vector<TVec2> rows = Rows();
    // The reach is at least 3 pixels, so the path can still be picked when BoundWidth is 0.
    return PolylineHit2D(rows, {x, y}, std::max<int32_t>(BoundWidth, 3)) ? 1 : 0;
}

void TStangeImage::Paint(Canvas2D& c) {
    const int32_t width = c.PenWidth();
    c.SetPenWidth(2);
    c.Line(StartRow(), EndRow());
    c.SetPenWidth(width);
}

int32_t TStangeImage::CmHitTestInternal(int32_t x, int32_t y) {
    // Unlike TLineImage this measures to the segment, so points beyond the rod's ends are not
    // taken just for lying in its direction.
    return SegmentHit2D(StartRow(), EndRow(), {x, y}, BoundWidth) ? 1 : 0;
}

// ---- belt curves and marks -------------------------------------------------------------------

TFBogenImage::TFBogenImage(TBlickRichtung r, const TImageTypeRec& rec) : TElImage(r, rec) {
    // CartPainterOf raises for a type without a painter. Catching it leaves PxlAllTypes null, and
    // both drawing and hit test then use the rectangle.
    try {
        PxlAllTypes = CartPainterOf(r, rec);
    } catch (const std::exception&) {
        // A curve of an unknown type shows its rectangle.
    }
}

void TFBogenImage::Paint(Canvas2D& c) {
    if (ImageRichtung == brXY && RoundCircles()) {
        const TVec2 pts[] = {{Px[0], Py[0]}, {Px[1], Py[1]}, {Px[2], Py[2]}};
        c.Polyline(pts);
        c.Ellipse(CircleRect);
        return;
    }
    BasePaint(c);
}

void TElTopfImage::Paint(Canvas2D& c) {
    BasePaint(c);
    c.Line({0, SpiegelPosPxl}, {CanRight, SpiegelPosPxl});
}

void TElKreuzImage::Paint(Canvas2D& c) {
    c.Line({CanRight / 2, 0}, {CanRight / 2, CanBottom});
    c.Line({0, CanBottom / 2}, {CanRight, CanBottom / 2});
}

int32_t TElKreuzImage::CmHitTestInternal(int32_t x, int32_t y) {
    // A miss needs distance from both arms. At 100 by 100 and BoundWidth 7, the point 20,52 is hit
    // (2 from the horizontal arm) and 20,20 is not.
    if (BoundWidth > 0 && std::abs(x - Width() / 2) >= BoundWidth && std::abs(y - Height() / 2) >= BoundWidth) return 0;
    return 1;
}

void TElNullKnotenImage::Paint(Canvas2D& c) {
    c.Line({0, 0}, {7, 7});
    c.Line({0, 6}, {7, -1});
}

int32_t TRohrImage::CmHitTestInternal(int32_t x, int32_t y) {
    return PImageElemFram && *PImageElemFram ? BorderHit(x, y) : 0;
}

TEditLineImage::TEditLineImage(TBlickRichtung r, const TImageTypeRec& rec) : TElImage(r, rec) { BoundWidth = 0; }

void TEditLineImage::Paint(Canvas2D& c) { c.Line(FStart, FTreff); }

// ---- products --------------------------------------------------------------------------------

void TElDynamikImage::Paint(Canvas2D& c) { PaintDynamik(c); }

void TElDynamikImage::PaintDynamik(Canvas2D& c) {
    if (DeadDynImage) return;
    BasePaint(c);
    // Drawn after the outline so the blue pixels are not overpainted by it; the cut lines come
    // last.
    if (ImageEckenNachInnen) {
        c.SetPixel(DeniX0, DeniY0, kBlue);
        c.SetPixel(DeniX1, DeniY0, kBlue);
        c.SetPixel(DeniX0, DeniY1, kBlue);
        c.SetPixel(DeniX1, DeniY1, kBlue);
    }
    PaintLineList(c, LineList);
}

void TElDynFillImage::Paint(Canvas2D& c) {
    PaintDynamik(c);
    // PaintDynamik's own check only ends that method; without this one a dead product would still
    // show its level line.
    if (DeadDynImage) return;
    c.Line({0, SpiegelPosPxl}, {CanRight, SpiegelPosPxl});
}

void TElDynOktImage::Paint(Canvas2D& c) {
    const int32_t gon = VisuGlobals().AnzahlGon;
    if (DeadDynImage) return;
    if (gon == 1) {
        BasePaint(c);
        return;
    }
    if (gon == 2) {
        // A cylinder along X is an ellipse in brYZ and falls through to PaintDynamik in the other
        // views. A subtype that names none of the three axes counts as seen along its axis. The
        // ellipse is drawn without cut lines.
        const uint8_t st1 = MyImageRec.ISubType1;
        const bool alongAxis = (st1 == st1XAchse && ImageRichtung == brYZ) ||
                               (st1 == st1YAchse && ImageRichtung == brXZ) ||
                               (st1 == st1ZAchse && ImageRichtung == brXY) ||
                               (st1 != st1XAchse && st1 != st1YAchse && st1 != st1ZAchse);
        if (alongAxis) {
            c.Ellipse({0, 0, Width(), Height()});
            return;
        }
    }
    PaintDynamik(c);
}

void TElKontDynImage::Paint(Canvas2D& c) {
    BasePaint(c);
    PaintLineList(c, LineList);
}

// ---- reference lines and background tiles ----------------------------------------------------

TOriginKreuzImage::TOriginKreuzImage(TBlickRichtung r, const TImageTypeRec& rec, bool vertical)
    : TElImage(r, rec), Vertical(vertical) {
    PenColor = kGrey;
    BoundWidth = 0;
}

void TOriginKreuzImage::Paint(Canvas2D& c) {
    if (Vertical) c.Line({0, 0}, {0, Height()});
    else c.Line({0, 0}, {Width(), 0});
}

TElBackGroundControl::TElBackGroundControl(TBlickRichtung r, int32_t AIdxX, int32_t AIdxY)
    : TElImage(r, TImageTypeRec::OfType(itQuad)), IdxX(AIdxX), IdxY(AIdxY) {
    Cursor = crHandPoint;
}

void TElBackGroundControl::Paint(Canvas2D& c) {
    // A tile whose bitmap is not set or is empty leaves the canvas as it is.
    if (!PicIm || PicIm->Empty()) return;
    c.StretchDraw({0, 0, Width(), Height()}, *PicIm, TCopyMode::SrcAnd);
}

}  // namespace korvex::views
