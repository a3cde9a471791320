/*
 * Runs the figures of the shape painters and supplies the geometry they are built from. A painter
 * describes its figure once in Figure, and the sink passed in decides whether the outlines become
 * lines, filled polygons or a mouse hit. The axis helpers translate views and shape subtypes into
 * axes and signs, TurnFrame places points of a turned body in pixels, and FaceTurnedToViewer tells
 * which of its faces can be seen. PaintLines, PaintGons and the hit tests skip Figure until
 * FHasFigure is set.
 */
#include "views/PxlAllTypes.h"

#include <algorithm>
#include <cmath>

#include "core/MakroException.h"
#include "core/NumText.h"

using korvex::RaiseAbstractError;

void TPxlAllTypes::CalcOnDraw(const TVect&, const TSimShape*, TImageTypeRec, int32_t, int32_t, int32_t,
                              const TMatrixx&) {
    RaiseAbstractError("#140807_2153 ");
}

void TPxlAllTypes::PaintLines(korvex::Canvas2D&) { RaiseAbstractError("#140807_2154\r\n"); }

void TPxlAllTypes::PaintGons(korvex::Canvas2D&) { RaiseAbstractError("#140828_1820\r\n"); }

int32_t TPxlAllTypes::HitTestInternal(const TVec2&) { RaiseAbstractError("#140807_2155\r\n"); }

// Without a replacement the area test is the line test; TPxlFigurePainter adds the inside of
// closed outlines.
int32_t TPxlAllTypes::AreaHitTest(const TVec2& Pos) { return HitTestInternal(Pos); }

namespace korvex {

namespace {

// Longer corner lists are cut off without an error by WithPath and ClosedPath, so a figure with
// more corners needs a larger value.
constexpr std::size_t kMaxPathPoints = 16;

template <class F>
void WithPath(std::initializer_list<TVect> points, F&& use) {
    std::array<TVec2, kMaxPathPoints> path{};
    int32_t n = 0;
    for (const TVect& p : points) {
        if (static_cast<std::size_t>(n) == path.size()) break;
        path[static_cast<std::size_t>(n++)] = Px(p);
    }
    // The array lives on the stack, so the callee must not keep the pointer after the call.
    use(path.data(), n);
}

// The outline with its first point repeated, in a local array.
struct ClosedPath {
    std::array<TVec2, kMaxPathPoints + 1> P{};
    int32_t N = 0;
    ClosedPath(const TVec2* points, int32_t n) {
        n = std::min<int32_t>(n, static_cast<int32_t>(kMaxPathPoints));
        std::copy(points, points + n, P.begin());
        // Four corners give five points and thus four edges; an empty outline stays empty.
        if (n > 0) P[static_cast<std::size_t>(n)] = points[0];
        N = n > 0 ? n + 1 : 0;
    }
    // The view points into this object. Used on a temporary, it is valid until the end of the full
    // expression, which covers the call it is passed to.
    std::span<const TVec2> Span() const { return {P.data(), static_cast<std::size_t>(N)}; }
};

class LinesSink : public PxlFigureSink {
public:
    explicit LinesSink(Canvas2D& c) : FCanvas(c) {}
    using PxlFigureSink::Closed;
    using PxlFigureSink::Open;
    void Closed(const TVec2* points, int32_t n) override { FCanvas.Polyline(ClosedPath(points, n).Span()); }
    void Open(const TVec2* points, int32_t n) override {
        FCanvas.Polyline({points, static_cast<std::size_t>(std::max<int32_t>(n, 0))});
    }
    void Pen(TColor c) override { FCanvas.SetPenColor(c); }
    void Style(TPenStyle s) override { FCanvas.SetPenStyle(s); }

protected:
    Canvas2D& FCanvas;
};

// Closed outlines are filled, and Polygon closes them itself, so no first point is repeated; open
// lines are still drawn as inherited.
class GonsSink : public LinesSink {
public:
    using LinesSink::LinesSink;
    using PxlFigureSink::Closed;
    void Closed(const TVec2* points, int32_t n) override {
        FCanvas.Polygon({points, static_cast<std::size_t>(std::max<int32_t>(n, 0))});
    }
};

class HitSink : public PxlFigureSink {
public:
    explicit HitSink(const TVec2& pos) : FPos(pos) {}
    using PxlFigureSink::Closed;
    using PxlFigureSink::Open;
    void Closed(const TVec2* points, int32_t n) override {
        // Once hit, the result stays, so later outlines cannot clear it and are not tested.
        if (!Hit) Hit = PolylineHit2D(ClosedPath(points, n).Span(), FPos, kPxlHitTolerance);
    }
    void Open(const TVec2* points, int32_t n) override {
        if (!Hit) Hit = PolylineHit2D({points, static_cast<std::size_t>(std::max<int32_t>(n, 0))}, FPos, kPxlHitTolerance);
    }
    bool Hit = false;

protected:
    const TVec2& Pos() const noexcept { return FPos; }

private:
    TVec2 FPos;
};

// The mouse on the filled figure: inside a closed outline (crossing count over the pixel
// centres) or on any of its lines.
class AreaHitSink : public HitSink {
public:
    using HitSink::HitSink;
    using PxlFigureSink::Closed;
    void Closed(const TVec2* points, int32_t n) override {
        if (!Hit) Hit = Inside(points, n);
        // Adds the tolerance band along the edges, which also catches a position slightly outside
        // the figure.
        HitSink::Closed(points, n);
    }

private:
    bool Inside(const TVec2* points, int32_t n) const noexcept {
        bool in = false;
        const double px = Pos().x, py = Pos().y;
        // Follows the edges with j trailing i, starting at the closing edge from the last corner
        // to the first.
        for (int32_t i = 0, j = n - 1; i < n; j = i++) {
            const TVec2& a = points[i];
            const TVec2& b = points[j];
            // Counts an edge when one end is below the row and the other is not. A corner shared
            // by two edges is thus not counted twice in passing, and horizontal edges drop out
            // before the division by b.y - a.y.
            if ((a.y > py) == (b.y > py)) continue;
            const double x = a.x + (py - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y);
            // Each edge to the right flips the state. In the square from 0 to 10, position (4, 5)
            // has the edge at 10 on its right but not the one at 0: one flip, so inside.
            if (px < x) in = !in;
        }
        return in;
    }
};

// Zoom as micrometres per pixel; a window never has less than one.
double ZoomOf(int32_t zoom) noexcept { return zoom < 1 ? 1.0 : static_cast<double>(zoom); }

}  // namespace

void PxlFigureSink::Closed(std::initializer_list<TVect> points) {
    WithPath(points, [this](const TVec2* p, int32_t n) { Closed(p, n); });
}

void PxlFigureSink::Open(std::initializer_list<TVect> points) {
    WithPath(points, [this](const TVec2* p, int32_t n) { Open(p, n); });
}

bool ViewAxesOf(TBlickRichtung r, TViewAxes& axes) noexcept {
    switch (r) {
        case brXY: axes = {0, 1, 2, 1}; return true;
        case brYZ: axes = {1, 2, 0, 1}; return true;
        // The viewer stands on the minus side of y; with x to the right and z upward, the plus
        // side would see a mirror image.
        case brXZ: axes = {0, 2, 1, -1}; return true;
        default: return false;
    }
}

bool AxisOfSubType1(uint8_t st1, int& axis) noexcept {
    // Relies on the three axis subtypes being consecutive in the order x, y, z. On false the
    // output is left unchanged.
    if (st1 < st1XAchse || st1 > st1ZAchse) return false;
    axis = st1 - st1XAchse;
    return true;
}

bool DirOfSubType1(uint8_t st1, TAxisDir& dir) noexcept {
    switch (st1) {
        case st1Xp: dir = {0, 1}; return true;
        case st1Xm: dir = {0, -1}; return true;
        case st1Yp: dir = {1, 1}; return true;
        case st1Ym: dir = {1, -1}; return true;
        case st1Zp: dir = {2, 1}; return true;
        case st1Zm: dir = {2, -1}; return true;
        default: return false;
    }
}

bool AxisOfSubType2(uint8_t st2, int& axis) noexcept {
    if (st2 < st2XAchse || st2 > st2ZAchse) return false;
    axis = st2 - st2XAchse;
    return true;
}

bool QuadrantOfSubType2(uint8_t st2, int& sE, int& sN) noexcept {
    switch (st2) {
        case st2_NO: sE = 1, sN = 1; return true;
        case st2_SO: sE = 1, sN = -1; return true;
        case st2_SW: sE = -1, sN = -1; return true;
        case st2_NW: sE = -1, sN = 1; return true;
        default: return false;
    }
}

void CrossAxes(int axis, int& first, int& second) noexcept {
    // The other two axes in ascending order: axis 1 gives 0 and 2.
    first = axis == 0 ? 1 : 0;
    second = axis == 2 ? 1 : 2;
}

std::array<TAxisDir, 3> FrameAlong(const TAxisDir& dir) noexcept {
    int a = 0, b = 0;
    CrossAxes(dir.Axis, a, b);
    // The order is not right-handed for every direction: along plus y it is x, z, y. TurnFrame
    // works out the handedness, so callers need not correct it.
    return {TAxisDir{a, 1}, TAxisDir{b, 1}, dir};
}

bool FrameOfElementAxes(const TImageTypeRec&, std::array<TAxisDir, 3>& frame) noexcept {
    frame = {TAxisDir{0, 1}, TAxisDir{1, 1}, TAxisDir{2, 1}};
    return true;
}

bool FrameAlongSubType1Axis(const TImageTypeRec& rec, std::array<TAxisDir, 3>& frame) noexcept {
    int axis = 0;
    if (!AxisOfSubType1(rec.ISubType1, axis)) return false;
    frame = FrameAlong(TAxisDir{axis, 1});
    return true;
}

bool FrameAlongSubType1Dir(const TImageTypeRec& rec, std::array<TAxisDir, 3>& frame) noexcept {
    TAxisDir dir;
    if (!DirOfSubType1(rec.ISubType1, dir)) return false;
    frame = FrameAlong(dir);
    return true;
}

TViewDir ViewDirOf(const TViewAxes& view, const TAxisDir& dir) noexcept {
    // For minus y in the XZ view both signs are -1, so the direction points toward the viewer.
    if (dir.Axis == view.D) return dir.Sign == view.ViewerSign ? TViewDir::Toward : TViewDir::Away;
    if (dir.Axis == view.H) return dir.Sign > 0 ? TViewDir::Right : TViewDir::Left;
    return dir.Sign > 0 ? TViewDir::Up : TViewDir::Down;
}

int32_t HalfPixels(int32_t size_my, int32_t zoom) noexcept {
    // Ties go to the even number: 5000 at zoom 1000 is 2.5 and gives 2, while 7000 is 3.5 and
    // gives 4.
    return RoundHalfEvenInt32(size_my / (2.0 * ZoomOf(zoom)));
}

int32_t TruncPixels(int32_t size_my, int32_t zoom) noexcept {
    return static_cast<int32_t>(std::trunc(size_my / ZoomOf(zoom)));
}

TVect VScale(const TVect& v, double f) noexcept {
    return {RoundHalfEvenInt32(v.kx * f), RoundHalfEvenInt32(v.ky * f), RoundHalfEvenInt32(v.kz * f)};
}

TurnFrame::TurnFrame(const TVect& realSize, int32_t zoom, const TMatrixx& m, const TViewAxes& view, int32_t xc,
                     int32_t yc, const std::array<TAxisDir, 3>& axes) noexcept
    : FView(view), FXc(xc), FYc(yc) {
    const std::array<int32_t, 3> size{realSize.kx, realSize.ky, realSize.kz};
    std::array<std::array<double, 3>, 3> col{};  // the local axes' directions in plant axes
    for (std::size_t i = 0; i < 3; ++i) {
        const int a = axes[i].Axis;
        // The sign goes into the half length, so the edge vector already points along the local
        // axis.
        const double h = axes[i].Sign * static_cast<double>(HalfPixels(size[static_cast<std::size_t>(a)], zoom));
        for (int r = 0; r < 3; ++r) col[i][static_cast<std::size_t>(r)] = axes[i].Sign * m.At(r, a);
        FEdge[i] = {RoundHalfEvenInt32(h * m.At(0, a)), RoundHalfEvenInt32(h * m.At(1, a)),
                    RoundHalfEvenInt32(h * m.At(2, a))};
    }
    const double det = col[0][0] * (col[1][1] * col[2][2] - col[1][2] * col[2][1]) -
                       col[1][0] * (col[0][1] * col[2][2] - col[0][2] * col[2][1]) +
                       col[2][0] * (col[0][1] * col[1][2] - col[0][2] * col[1][1]);
    // Negative when the local axes form a mirrored frame. For x, z, y under an unturned matrix the
    // determinant is -1.
    FHanded = det < 0 ? -1 : 1;
}

TVect TurnFrame::Point(const std::array<double, 3>& coeff) const noexcept {
    std::array<int64_t, 3> sum{};
    for (std::size_t i = 0; i < 3; ++i) {
        if (coeff[i] == 0) continue;
        // Coefficients count half edges from the centre, so {1, 1, 1} is a corner and {0, 0, 0}
        // the centre. Edges are rounded one by one, so equal coefficients give the same pixel in
        // neighbouring faces.
        const TVect v = VScale(FEdge[i], coeff[i]);
        sum[0] += v.kx;
        sum[1] += v.ky;
        sum[2] += v.kz;
    }
    return Pt(static_cast<int32_t>(FXc + sum[static_cast<std::size_t>(FView.H)]),
              static_cast<int32_t>(FYc - sum[static_cast<std::size_t>(FView.V)]));
}

bool FaceTurnedToViewer(const TVec2* screen, const std::array<double, 3>* coeff, int32_t n,
                        const std::array<double, 3>& inside, int handedness) noexcept {
    // Fewer than three corners span no face. Both arrays must list the same corners in the same
    // order.
    if (n < 3) return false;
    int64_t area2 = 0;  // twice the signed area; rows grow downward
    std::array<double, 3> normal{}, centre{};
    for (int32_t i = 0; i < n; ++i) {
        const int32_t j = (i + 1) % n;
        area2 += int64_t{screen[i].x} * screen[j].y - int64_t{screen[j].x} * screen[i].y;
        const auto& a = coeff[i];
        const auto& b = coeff[j];
        // Sums up a normal over the edges; its direction follows the order of the corners, and the
        // shape need not be a triangle.
        normal[0] += (a[1] - b[1]) * (a[2] + b[2]);
        normal[1] += (a[2] - b[2]) * (a[0] + b[0]);
        normal[2] += (a[0] - b[0]) * (a[1] + b[1]);
        for (std::size_t k = 0; k < 3; ++k) centre[k] += a[k] / n;
    }
    double outward = 0;
    // Positive when the normal points away from the inside point, that is, when the corners run
    // counter-clockwise seen from outside.
    for (std::size_t k = 0; k < 3; ++k) outward += normal[k] * (centre[k] - inside[k]);
    // A face seen edge-on, or one whose plane holds the inside point, counts as not visible.
    if (area2 == 0 || outward == 0) return false;
    // The corners' order seen from outside, carried into the plant by the frame, must run
    // counter-clockwise on the screen: a negative area in pixel rows.
    const int orientation = (outward > 0 ? 1 : -1) * handedness;
    // Top face of an unturned box with corners (1,1), (-1,1), (-1,-1), (1,-1) and half edges of 10
    // pixels: outward is 8, area2 is -800, orientation is 1, so -1 == -1 and the face is visible.
    return (area2 < 0 ? -1 : 1) == -orientation;
}

}  // namespace korvex

void TPxlFigurePainter::PaintLines(korvex::Canvas2D& ACanvas) {
    korvex::LinesSink sink(ACanvas);
    if (FHasFigure) Figure(sink, false);
}

void TPxlFigurePainter::PaintGons(korvex::Canvas2D& ACanvas) {
    korvex::GonsSink sink(ACanvas);
    if (FHasFigure) Figure(sink, true);
}

int32_t TPxlFigurePainter::HitTestInternal(const TVec2& Pos) {
    korvex::HitSink sink(Pos);
    // Uses the same unfilled figure as PaintLines, so the lines that can be picked are those that
    // are drawn.
    if (FHasFigure) Figure(sink, false);
    return sink.Hit ? 1 : 0;
}

int32_t TPxlFigurePainter::AreaHitTest(const TVec2& Pos) {
    korvex::AreaHitSink sink(Pos);
    // Uses the filled figure, as PaintGons does; a painter that emits nothing for it yields 0.
    if (FHasFigure) Figure(sink, true);
    return sink.Hit ? 1 : 0;
}
