#pragma once
// The 2D painters of element solids. A painter turns an element's size (and, when the
// element is turned, its rotation matrix) into pixel outlines once per change of size,
// zoom or rotation, keeps them, draws them as lines or filled faces on the image's canvas
// and answers whether a mouse point hits the drawn outline.
//
// Axis-aligned painters (TPxlCart...) draw a fixed figure chosen by the solid's orientation
// subtypes and the view plane; turned painters (TPxlTurn...) project the solid's corners
// through the matrix and draw the faces turned toward the viewer.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "core/VectU.h"
#include "plant/ElTypes.h"
#include "views/Canvas2D.h"

class TSimShape;

// The root of the painters. Its own drawing operations raise: every painter implements them.
class TPxlAllTypes {
public:
    explicit TPxlAllTypes(TBlickRichtung ARichtung) noexcept : BlickRicht(ARichtung) {}
    virtual ~TPxlAllTypes() = default;
    TPxlAllTypes(const TPxlAllTypes&) = delete;
    TPxlAllTypes& operator=(const TPxlAllTypes&) = delete;

    // The view plane the painter draws for; fixed for the painter's life.
    const TBlickRichtung BlickRicht;

    // Computes and keeps the points (and the view type or the face flags). Axis-aligned
    // painters get the image's right-most column and bottom row in Xpxl, Ypxl; turned ones
    // the image's centre pixel, the element's own size and its matrix. The shape is read
    // only by the contour painters.
    virtual void CalcOnDraw(const TVect& ARealSize, const TSimShape* ASimShape, TImageTypeRec AImageRec,
                            int32_t AZoom_my_pxl, int32_t Xpxl, int32_t Ypxl, const TMatrixx& AMatrix);
    // The kept outlines with the canvas's pen.
    virtual void PaintLines(korvex::Canvas2D& ACanvas);
    // The same figure filled with the canvas's brush; inner lines drawn over it.
    virtual void PaintGons(korvex::Canvas2D& ACanvas);
    // 1 when Pos lies on a drawn outline within 4 pixels, else 0.
    virtual int32_t HitTestInternal(const TVec2& Pos);
    // 1 when Pos lies on the filled figure (inside a closed outline or on a line): where the
    // mouse takes the element in a window.
    virtual int32_t AreaHitTest(const TVec2& Pos);
};

// A painter class, as the image control picks it.
using TPxlAllTypesClass = std::unique_ptr<TPxlAllTypes> (*)(TBlickRichtung);
template <class T>
std::unique_ptr<TPxlAllTypes> NewPxlPainter(TBlickRichtung r) {
    return std::make_unique<T>(r);
}

namespace korvex {

inline constexpr int32_t kPxlHitTolerance = 4;

// Where a painter's figure goes: closed outlines, open lines and pen changes. Painting and
// hit testing walk the same figure, so what is drawn is what is hit.
class PxlFigureSink {
public:
    virtual ~PxlFigureSink() = default;
    // A closed outline (the first point is not repeated by the caller).
    virtual void Closed(const TVec2* points, int32_t n) = 0;
    virtual void Open(const TVec2* points, int32_t n) = 0;
    virtual void Pen(TColor) {}
    virtual void Style(TPenStyle) {}

    void Closed(std::initializer_list<TVect> points);
    void Open(std::initializer_list<TVect> points);
};

// The view plane's screen axes: plant axis to the right (h), up (v), and along the depth
// (d) with the viewer's side (+1: the viewer looks from the plus side).
struct TViewAxes {
    int H = 0, V = 1, D = 2;
    int ViewerSign = 1;
};
// False for brNone.
bool ViewAxesOf(TBlickRichtung r, TViewAxes& axes) noexcept;

// Decoded orientation subtypes: an axis (0 = x, 1 = y, 2 = z) with a sign.
struct TAxisDir {
    int Axis = 0;
    int Sign = 1;
};
bool AxisOfSubType1(uint8_t st1, int& axis) noexcept;          // st1XAchse .. st1ZAchse
bool DirOfSubType1(uint8_t st1, TAxisDir& dir) noexcept;       // st1Xp .. st1Zp
bool AxisOfSubType2(uint8_t st2, int& axis) noexcept;          // st2XAchse .. st2ZAchse
bool QuadrantOfSubType2(uint8_t st2, int& sE, int& sN) noexcept;  // st2_NO .. st2_NW

// The cross axes of a solid along `axis`: (y, z) for x, (x, z) for y, (x, y) for z.
void CrossAxes(int axis, int& first, int& second) noexcept;
// The local frame of a solid pointing along `dir`: the two cross axes, then the axis with
// the direction's sign.
std::array<TAxisDir, 3> FrameAlong(const TAxisDir& dir) noexcept;
// How the image record orients a turned solid's local frame; false when the record names
// no orientation (the painter then draws nothing).
bool FrameOfElementAxes(const TImageTypeRec& rec, std::array<TAxisDir, 3>& frame) noexcept;      // x, y, z
bool FrameAlongSubType1Axis(const TImageTypeRec& rec, std::array<TAxisDir, 3>& frame) noexcept;  // st1XAchse ..
bool FrameAlongSubType1Dir(const TImageTypeRec& rec, std::array<TAxisDir, 3>& frame) noexcept;   // st1Xp ..

// Where a direction lies in a view.
enum class TViewDir { Toward, Away, Right, Left, Up, Down };
TViewDir ViewDirOf(const TViewAxes& view, const TAxisDir& dir) noexcept;

// The turned projection: half extents of the element's own size in pixels, edge vectors of
// three local axes (each with its sign) through the matrix, points from coefficients on
// those vectors, and the handedness of the local frame (for the face rule).
class TurnFrame {
public:
    // Local axis i of the solid is the element axis `axes[i].Axis`, taken with `axes[i].Sign`.
    TurnFrame(const TVect& realSize, int32_t zoom, const TMatrixx& m, const TViewAxes& view, int32_t xc, int32_t yc,
              const std::array<TAxisDir, 3>& axes) noexcept;

    // Centre plus the sum of the edge vectors times the coefficients: 0 leaves a vector out,
    // +-1 takes it whole, any other factor scales it (each component rounded); projected to
    // the image.
    TVect Point(const std::array<double, 3>& coeff) const noexcept;
    // +1 when the local frame keeps the orientation of the plant axes, -1 when it mirrors it.
    int Handedness() const noexcept { return FHanded; }
    const TVect& Edge(int i) const noexcept { return FEdge[static_cast<std::size_t>(i)]; }

private:
    std::array<TVect, 3> FEdge{};
    TViewAxes FView;
    int32_t FXc, FYc;
    int FHanded = 1;
};

// Whether a face is turned toward the viewer: its projected corners' winding against the
// winding its corners have seen from outside the solid. That is known from their
// coefficients on the local frame (with `inside` a point inside the solid in the same
// terms), so that it holds even where an edge vector is zero.
bool FaceTurnedToViewer(const TVec2* screen, const std::array<double, 3>* coeff, int32_t n,
                        const std::array<double, 3>& inside, int handedness) noexcept;

// Half of a size in pixels, rounded halves to even.
int32_t HalfPixels(int32_t size_my, int32_t zoom) noexcept;
// A size in whole pixels, truncated.
int32_t TruncPixels(int32_t size_my, int32_t zoom) noexcept;
TVect VScale(const TVect& v, double f) noexcept;  // each component rounded
inline TVec2 Px(const TVect& v) noexcept { return {v.kx, v.ky}; }
inline TVect Pt(int32_t x, int32_t y) noexcept { return {x, y, 0}; }

}  // namespace korvex

// Painters whose figure is a list of closed outlines and lines: painting and hit testing
// walk Figure. `filled` asks for the filled form (PaintGons).
class TPxlFigurePainter : public TPxlAllTypes {
public:
    using TPxlAllTypes::TPxlAllTypes;
    void PaintLines(korvex::Canvas2D& ACanvas) override;
    void PaintGons(korvex::Canvas2D& ACanvas) override;
    int32_t HitTestInternal(const TVec2& Pos) override;
    int32_t AreaHitTest(const TVec2& Pos) override;

protected:
    virtual void Figure(korvex::PxlFigureSink& sink, bool filled) const = 0;
    // Set by a CalcOnDraw that computed a figure: before that the painter draws nothing.
    bool FHasFigure = false;
};

// A turned solid: its points as coefficients on the local frame and its faces, each drawn
// on its own when turned toward the viewer. T is the painter class holding the fields.
template <class T>
struct TTurnPointDef {
    TVect T::*Field;
    std::array<double, 3> Coeff;
};
template <class T>
struct TTurnFaceDef {
    bool T::*Flag;
    std::array<TVect T::*, 8> Corners;  // in outline order; unused places stay null
};

namespace korvex {

// Sets every point and every face flag of a turned painter.
template <class T, std::size_t NP, std::size_t NF>
void CalcTurnedSolid(T& painter, const TurnFrame& frame, const std::array<TTurnPointDef<T>, NP>& points,
                     const std::array<TTurnFaceDef<T>, NF>& faces) {
    std::array<double, 3> inside{};
    for (const auto& p : points) {
        painter.*(p.Field) = frame.Point(p.Coeff);
        for (std::size_t k = 0; k < 3; ++k) inside[k] += p.Coeff[k] / NP;
    }
    for (const auto& f : faces) {
        std::array<TVec2, 8> screen{};
        std::array<std::array<double, 3>, 8> coeff{};
        int32_t n = 0;
        for (TVect T::*c : f.Corners) {
            if (!c) break;
            screen[static_cast<std::size_t>(n)] = Px(painter.*c);
            for (const auto& p : points)
                if (p.Field == c) coeff[static_cast<std::size_t>(n)] = p.Coeff;
            ++n;
        }
        painter.*(f.Flag) = FaceTurnedToViewer(screen.data(), coeff.data(), n, inside, frame.Handedness());
    }
}

// Draws (or hit-tests) the faces whose flags are set, in table order.
template <class T, std::size_t NF>
void FigureTurnedSolid(const T& painter, const std::array<TTurnFaceDef<T>, NF>& faces, PxlFigureSink& sink) {
    for (const auto& f : faces) {
        if (!(painter.*(f.Flag))) continue;
        std::array<TVec2, 8> screen{};
        int32_t n = 0;
        for (TVect T::*c : f.Corners) {
            if (!c) break;
            screen[static_cast<std::size_t>(n++)] = Px(painter.*c);
        }
        sink.Closed(screen.data(), n);
    }
}

// The rule by which an image record orients a turned solid (FrameOfElementAxes ...).
using TTurnFrameRule = bool (*)(const TImageTypeRec&, std::array<TAxisDir, 3>&) noexcept;

}  // namespace korvex

// A turned painter made from its tables: Self, derived from it, holds the point fields and
// the face flags and names its tables Self::kPoints and Self::kFaces; FrameRule orients the
// solid by the image record.
template <class Self, class Base, korvex::TTurnFrameRule FrameRule>
class TPxlTurnedSolid : public Base {
public:
    using Base::Base;
    void CalcOnDraw(const TVect& ARealSize, const TSimShape*, TImageTypeRec AImageRec, int32_t AZoom_my_pxl,
                    int32_t Xpxl, int32_t Ypxl, const TMatrixx& AMatrix) override {
        korvex::TViewAxes va;
        std::array<korvex::TAxisDir, 3> axes{};
        if (!korvex::ViewAxesOf(this->BlickRicht, va) || !FrameRule(AImageRec, axes)) return;
        korvex::CalcTurnedSolid(static_cast<Self&>(*this),
                                korvex::TurnFrame(ARealSize, AZoom_my_pxl, AMatrix, va, Xpxl, Ypxl, axes), Self::kPoints,
                                Self::kFaces);
        this->FHasFigure = true;
    }

protected:
    void Figure(korvex::PxlFigureSink& sink, bool) const override {
        korvex::FigureTurnedSolid(static_cast<const Self&>(*this), Self::kFaces, sink);
    }
};
