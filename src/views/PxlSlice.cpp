/*
 * Computes and draws slices: right-angle wedges, and 45 degree sectors seen square to the axes or
 * turned. The wedge borrows CalcWedgeFigure and WedgeFigure and only chooses where the result sits
 * in the image. A sector's number k comes from SectorOf and indexes kSectors in the flat painter
 * and kSectorAxes in the turned one, so the rows of both tables must keep the same order. Each
 * CalcOnDraw stores the corners that Figure joins afterwards, and the turned one also stores the
 * flags that pick the faces.
 */
#include "views/PxlSlice.h"

#include <cmath>

using korvex::Pt;

namespace {

// Sizes along the view's screen axes in whole pixels.
bool ScreenSizes(TBlickRichtung view, const TVect& size, int32_t zoom, korvex::TViewAxes& va, int32_t& su,
                 int32_t& sv) {
    // On false, su and sv keep the caller's values.
    if (!korvex::ViewAxesOf(view, va)) return false;
    const std::array<int32_t, 3> s{size.kx, size.ky, size.kz};
    su = korvex::TruncPixels(s[static_cast<std::size_t>(va.H)], zoom);
    sv = korvex::TruncPixels(s[static_cast<std::size_t>(va.V)], zoom);
    return true;
}

// The products are formed in 64 bits because two 32-bit factors can exceed 32. Rows grow downward,
// so a positive result means that q lies clockwise from p on the screen: p = (1, 0) and q = (0, 1)
// give 1.
int64_t Cross(const TVect& p, const TVect& q) { return int64_t{p.kx} * q.ky - int64_t{p.ky} * q.kx; }
TVect Minus(const TVect& a, const TVect& b) { return {a.kx - b.kx, a.ky - b.ky, 0}; }

}  // namespace

// ---- right-angle wedges ---------------------------------------------------------------

void TPxlSliceWedge::CalcOnDraw(const TVect& ARealSize, const TSimShape*, TImageTypeRec AImageRec,
                                int32_t AZoom_my_pxl, int32_t, int32_t Ypxl, const TMatrixx&) {
    const int32_t H = Ypxl;
    korvex::TViewAxes va;
    int32_t su = 0, sv = 0;
    uint8_t vt = SliceViewType;
    // Set before the checks, so this painter has a figure even when the view or a subtype does not
    // fit.
    FHasFigure = true;
    // The wedge stands on the bottom row: with Ypxl = 50 and sv = 48 it takes rows 2 to 50.
    if (!ScreenSizes(BlickRicht, ARealSize, AZoom_my_pxl, va, su, sv) ||
        !korvex::CalcWedgeFigure(BlickRicht, AImageRec.ISubType1, AImageRec.ISubType2, su, H - sv, H,
                                 {&P000, &P100, &P010, &P001, &P101, &P011}, vt)) {
        // With all six corners on one point, the figure shrinks to it whichever view type is still
        // set.
        P000 = P100 = P010 = P001 = P101 = P011 = Pt(0, H);
        return;
    }
    SliceViewType = static_cast<TSlice2DViewType>(vt);
}

void TPxlSliceWedge::Figure(korvex::PxlFigureSink& sink, bool) const {
    korvex::WedgeFigure({&P000, &P100, &P010, &P001, &P101, &P011}, SliceViewType, sink);
}

// ---- 45 degree slice, axis-aligned ----------------------------------------------------

namespace {

// The sector fitted into the image: centre, the two arc ends and the arc's middle, as
// fractions of the image (to the right, upward).
struct SectorFractions {
    // P300 holds the centre, P000 the arc end in a corner of the image, P210 the other arc end and
    // P120 the arc's middle. Joined in the order written, they go once round the sector.
    double P000[2], P300[2], P210[2], P120[2];
};
// The sector is stretched to fill its box. From 0 to 45 degrees it is only sin 45 = 0.7071 high,
// so heights are divided by that, and the arc's middle comes to 0.3827 / 0.7071 = 0.5412.
constexpr double c45 = 0.707107, c22 = 0.92388, s22 = 0.541196;
// Row k covers 45 * k to 45 * (k + 1) degrees, counterclockwise from the right. The rows are
// mirrored or swapped forms of the first: row 3 is row 0 with 1 - u in place of u.
constexpr std::array<SectorFractions, 8> kSectors{{
    {{1, 0}, {0, 0}, {c45, 1}, {c22, s22}},
    {{0, 1}, {0, 0}, {1, c45}, {s22, c22}},
    {{1, 1}, {1, 0}, {0, c45}, {1 - s22, c22}},
    {{0, 0}, {1, 0}, {1 - c45, 1}, {1 - c22, s22}},
    {{0, 1}, {1, 1}, {1 - c45, 0}, {1 - c22, 1 - s22}},
    {{1, 0}, {1, 1}, {0, 1 - c45}, {1 - s22, 1 - c22}},
    {{0, 0}, {0, 1}, {1, 1 - c45}, {s22, 1 - c22}},
    {{1, 1}, {0, 1}, {c45, 0}, {c22, 1 - s22}},
}};

bool SectorOf(uint8_t st2, int& k) {
    if (st2 < st2Bow000 || st2 > st2Bow315) return false;
    // The result indexes tables of eight rows unchecked, so st2Bow000 to st2Bow315 have to be
    // eight consecutive values.
    k = st2 - st2Bow000;
    return true;
}

}  // namespace

void TPxlCartSlice8::CalcOnDraw(const TVect& ARealSize, const TSimShape*, TImageTypeRec AImageRec,
                                int32_t AZoom_my_pxl, int32_t, int32_t Ypxl, const TMatrixx&) {
    korvex::TViewAxes va;
    int32_t su = 0, sv = 0;
    int axis = 0, k = 0;
    if (!ScreenSizes(BlickRicht, ARealSize, AZoom_my_pxl, va, su, sv) ||
        !korvex::AxisOfSubType1(AImageRec.ISubType1, axis) || !SectorOf(AImageRec.ISubType2, k))
        return;
    const int32_t H = Ypxl;
    if (axis == va.D) {
        SliceViewType = kvtSliceOben;
        const SectorFractions& f = kSectors[static_cast<std::size_t>(k)];
        auto at = [&](const double (&uv)[2]) {
            // With su = 100, sv = 80 and H = 80, row 0 gives P000 = (100, 80), P300 = (0, 80),
            // P210 = (70, 0) and P120 = (92, 37).
            return Pt(static_cast<int32_t>(std::trunc(uv[0] * su)), H - static_cast<int32_t>(std::trunc(uv[1] * sv)));
        };
        P000 = at(f.P000), P300 = at(f.P300), P210 = at(f.P210), P120 = at(f.P120);
    } else {
        SliceViewType = kvtQuad;
        // From the side the sector's number has no effect on the outline.
        P000 = Pt(0, 0), P300 = Pt(su, 0), P210 = Pt(su, H), P120 = Pt(0, H);
    }
    FHasFigure = true;
}

void TPxlCartSlice8::Figure(korvex::PxlFigureSink& sink, bool filled) const {
    if (!filled) sink.Closed({P000, P300, P210, P120});
}

// ---- 45 degree slice, turned ----------------------------------------------------------

namespace {

// Per sector: A toward the arc end at the box corner and B across, as signed unit axes.
struct SectorAxes {
    int AAxis, ASign, BAxis, BSign;
};
// The sector's tip lies at minus A minus B. Row 4 has A = -x and B = -y, so the tip is the corner
// at high x and high y, matching P300 = (1, 1) in row 4 of kSectors.
constexpr std::array<SectorAxes, 8> kSectorAxes{{{0, 1, 1, 1},
                                                 {1, 1, 0, 1},
                                                 {1, 1, 0, -1},
                                                 {0, -1, 1, 1},
                                                 {0, -1, 1, -1},
                                                 {1, -1, 0, -1},
                                                 {1, -1, 0, 1},
                                                 {0, 1, 1, -1}}};

}  // namespace

void TPxlTurnSlice8::CalcOnDraw(const TVect& ARealSize, const TSimShape*, TImageTypeRec AImageRec,
                                int32_t AZoom_my_pxl, int32_t Xpxl, int32_t Ypxl, const TMatrixx& AMatrix) {
    korvex::TViewAxes va;
    int k = 0;
    // Only slices along z are handled; another axis returns with nothing changed.
    if (!korvex::ViewAxesOf(BlickRicht, va) || AImageRec.ISubType1 != st1ZAchse || !SectorOf(AImageRec.ISubType2, k))
        return;
    const std::array<int32_t, 3> h{korvex::HalfPixels(ARealSize.kx, AZoom_my_pxl),
                                   korvex::HalfPixels(ARealSize.ky, AZoom_my_pxl),
                                   korvex::HalfPixels(ARealSize.kz, AZoom_my_pxl)};
    const SectorAxes& s = kSectorAxes[static_cast<std::size_t>(k)];
    TVect a{}, b{};
    a[static_cast<TKoord>(s.AAxis)] = s.ASign * h[static_cast<std::size_t>(s.AAxis)];
    b[static_cast<TKoord>(s.BAxis)] = s.BSign * h[static_cast<std::size_t>(s.BAxis)];
    // Three turned vectors are enough, as the six corners are sums of them with different factors.
    const TVect U = AMatrix.Mul(a), V = AMatrix.Mul(b), Wv = AMatrix.Mul(TVect{0, 0, h[2]});
    auto comp = [](const TVect& v, int axis) { return static_cast<double>(v[static_cast<TKoord>(axis)]); };
    // A point from the factors on U, V and Wv; the far arc end's components are truncated.
    auto point = [&](double fu, double fv, double fw) {
        const double hh = fu * comp(U, va.H) + fv * comp(V, va.H) + fw * comp(Wv, va.H);
        const double vv = fu * comp(U, va.V) + fv * comp(V, va.V) + fw * comp(Wv, va.V);
        // Xpxl and Ypxl are the screen position of the solid's centre here, not an image size.
        return Pt(Xpxl + static_cast<int32_t>(std::trunc(hh)), Ypxl - static_cast<int32_t>(std::trunc(vv)));
    };
    // The names differ from the flat painter: P000 is the tip, P210 the arc end in the box corner
    // and P300 the other arc end. A last digit of 1 marks the high z end.
    P000 = point(-1, -1, -1);
    P001 = point(-1, -1, 1);
    P210 = point(1, -1, -1);
    P211 = point(1, -1, 1);
    // The factor 0.42 lies at (1 + 0.42) / 2 = 0.71 of the box's side, close to c45. A flat face
    // from P210 to P300 takes the place of the arc.
    P300 = point(0.42, 1, -1);
    P301 = point(0.42, 1, 1);
    const int64_t t = Cross(Minus(P210, P000), Minus(P300, P000));
    // One value decides both ends, so at most one of them is drawn; edge on, t is 0 and neither
    // is.
    VisUnten = t > 0;
    VisOben = t < 0;
    VisVorne = Cross(Minus(P001, P000), Minus(P211, P000)) > 0;
    VisHintenLi = Cross(Minus(P300, P000), Minus(P301, P000)) > 0;
    VisHintenRe = Cross(Minus(P211, P210), Minus(P301, P210)) > 0;
    FHasFigure = true;
}

void TPxlTurnSlice8::Figure(korvex::PxlFigureSink& sink, bool filled) const {
    if (filled) return;
    if (VisUnten) sink.Closed({P000, P300, P210});
    if (VisOben) sink.Closed({P001, P301, P211});
    if (VisVorne) sink.Closed({P000, P001, P211, P210});
    if (VisHintenRe) sink.Closed({P300, P301, P211, P210});
    if (VisHintenLi) sink.Closed({P000, P300, P301, P001});
}
