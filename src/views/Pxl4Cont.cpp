/*
 * Works out and draws the outlines of two container shapes, one with its lower edge cut off at
 * both ends of the profile, the other at one end. CalcOnDraw turns size and cut into pixel
 * corners, picks the view type or the visible faces and sets FHasFigure; Figure later sends those
 * stored results to a sink, so the calculation has to come first. The axis-aligned painters read
 * Xpxl and Ypxl as the width and height of the image, the turned ones as its centre. Pixel rows
 * grow downward throughout.
 */
#include "views/Pxl4Cont.h"

#include "core/MakroExceptionBase.h"
#include "core/NumText.h"
#include "views/SimShape4Cont.h"

using korvex::Pt;

namespace {

const char* const kCartKey = "#150209_0716 ";
const char* const kTurnKey = "#150209_1402 ";

// The container's orientation and cut; raises with `key` when the shape is not a
// container or its orientation is not among `allowed`.
const TSimShape4Cont& ContainerOf(const TSimShape* shape, std::initializer_list<uint8_t> allowed, const char* key) {
    // A null shape ends in the exception too, since dynamic_cast of null gives null.
    const auto* c = dynamic_cast<const TSimShape4Cont*>(shape);
    if (c)
        for (uint8_t o : allowed)
            if (c->FShapeOrient.ISubType1 == o) return *c;
    throw EMakroException(key);
}

// The sign tells the sense of rotation from p to q on the screen. Widened before multiplying,
// because 50000 * 50000 already exceeds 32 bits.
int64_t Cross(const TVect& p, const TVect& q) { return int64_t{p.kx} * q.ky - int64_t{p.ky} * q.kx; }
TVect Minus(const TVect& a, const TVect& b) { return {a.kx - b.kx, a.ky - b.ky, 0}; }

// The turned containers' corners: element coordinates in pixels through the matrix (each
// product rounded on its own), placed around the image's centre.
struct ContainerFrame {
    korvex::TViewAxes View;
    const TMatrixx& M;
    int32_t Xc, Yc;
    int32_t hx, hy, hz, ca, cb;

    ContainerFrame(const korvex::TViewAxes& view, const TMatrixx& m, int32_t xc, int32_t yc, const TVect& size,
                   int32_t zoom, const TSimShape4Cont& shape, bool cutAlongX)
        : View(view), M(m), Xc(xc), Yc(yc) {
        hx = korvex::HalfPixels(size.kx, zoom);
        hy = korvex::HalfPixels(size.ky, zoom);
        hz = korvex::HalfPixels(size.kz, zoom);
        // The cut a is taken off along the profile, which is x or y depending on the orientation.
        const int64_t sc = cutAlongX ? size.kx : size.ky;
        // Half of what the cuts leave, so corners can be given from the centre. With size 6000, a
        // = 1000 and zoom 100, hx is 30 and ca is (6000 - 2000) / 200 = 20: the bottom ends 10
        // pixels before the side.
        ca = HalfOf(sc - 2 * int64_t{shape.FValueA_my}, zoom);
        // The slanted face ends at height -cb. With kz = 4000, b = 1000 and zoom 100, hz is 20 and
        // cb is 10, so that edge lies 10 pixels above the bottom at -20.
        cb = HalfOf(size.kz - 2 * int64_t{shape.FValueB_my}, zoom);
    }
    static int32_t HalfOf(int64_t size, int32_t zoom) {
        return static_cast<int32_t>(korvex::RoundHalfEven(static_cast<double>(size) / (2.0 * (zoom < 1 ? 1 : zoom))));
    }
    TVect At(int32_t x, int32_t y, int32_t z) const {
        // Turns the point into plant axes first; the view then picks two of the three sums as
        // column and row.
        std::array<int64_t, 3> p{};
        for (int r = 0; r < 3; ++r)
            p[static_cast<std::size_t>(r)] = korvex::RoundHalfEven(x * M.At(r, 0)) +
                                             korvex::RoundHalfEven(y * M.At(r, 1)) +
                                             korvex::RoundHalfEven(z * M.At(r, 2));
        // Subtracted because plant heights grow upward and pixel rows downward.
        return Pt(static_cast<int32_t>(Xc + p[static_cast<std::size_t>(View.H)]),
                  static_cast<int32_t>(Yc - p[static_cast<std::size_t>(View.V)]));
    }
};

// The closed rectangle (solid) and the stripes, dotted when asked.
void RectAndStripes(korvex::PxlFigureSink& sink, std::initializer_list<TVect> rect, const TVect* stripes, int n,
                    bool dotted) {
    // A style holds for what is drawn after it, so the rectangle needs its own solid style before
    // the stripes switch to dots. Without dotted the current style stays in force.
    if (dotted) sink.Style(psSolid);
    sink.Closed(rect);
    if (dotted) sink.Style(psDot);
    for (int i = 0; i < n; ++i) sink.Open({stripes[2 * i], stripes[2 * i + 1]});
}

}  // namespace

// ---- symmetric, axis-aligned ----------------------------------------------------------

void TPxlCart4ContSym::CalcOnDraw(const TVect&, const TSimShape* ASimShape, TImageTypeRec, int32_t AZoom_my_pxl,
                                  int32_t Xpxl, int32_t Ypxl, const TMatrixx&) {
    const TSimShape4Cont& s = ContainerOf(ASimShape, {st1XAchse, st1YAchse}, kCartKey);
    korvex::TViewAxes va;
    // Without a known view the method leaves before FHasFigure is set, and the painting methods
    // depend on that flag.
    if (!korvex::ViewAxesOf(BlickRicht, va)) return;
    const int32_t W = Xpxl, H = Ypxl, zoom = AZoom_my_pxl < 1 ? 1 : AZoom_my_pxl;
    // Integer division drops the rest: a = 1990 at zoom 100 gives 19 pixels.
    const int32_t a = s.FValueA_my / zoom, b = s.FValueB_my / zoom;
    const bool alongX = s.FShapeOrient.ISubType1 == st1XAchse;
    // From above, the cuts lie under the body, so they appear as two dotted stripes across the
    // full rectangle.
    if (BlickRicht == brXY) {
        ContSym2DViewType = ovt2Streifen;
        P002 = Pt(0, H), P302 = Pt(W, H), P312 = Pt(W, 0), P012 = Pt(0, 0);
        // With W = 60 and a = 10 the stripes stand at columns 10 and 50.
        if (alongX)
            P100 = Pt(a, H), P110 = Pt(a, 0), P200 = Pt(W - a, H), P210 = Pt(W - a, 0);
        else
            P100 = Pt(0, H - a), P110 = Pt(W, H - a), P200 = Pt(0, a), P210 = Pt(W, a);
    } else if ((BlickRicht == brXZ) == alongX) {
        // Reached for x containers in the XZ view and for y containers in the YZ view, where the
        // line of sight runs along the extrusion and the six-cornered profile shows. With W = 60,
        // H = 40 and a = b = 10 the bottom runs from 10 to 50 and the slants end at row 30.
        ContSym2DViewType = ovt4ContSymGon;
        P100 = Pt(a, H), P200 = Pt(W - a, H), P301 = Pt(W, H - b), P302 = Pt(W, 0), P002 = Pt(0, 0),
        P001 = Pt(0, H - b);
    } else {
        // Looking along the profile, the near cut faces the viewer, so its upper edge is one solid
        // stripe at b above the bottom.
        ContSym2DViewType = ovt1Streifen;
        P200 = Pt(0, H), P210 = Pt(W, H), P312 = Pt(W, 0), P302 = Pt(0, 0);
        P301 = Pt(0, H - b), P311 = Pt(W, H - b);
    }
    FHasFigure = true;
}

// Nothing is emitted for the filled pass, so PaintGons draws nothing here.
void TPxlCart4ContSym::Figure(korvex::PxlFigureSink& sink, bool filled) const {
    if (filled) return;
    switch (ContSym2DViewType) {
        case ovt4ContSymGon: sink.Closed({P100, P200, P301, P302, P002, P001}); break;
        case ovt1Streifen: {
            const TVect stripe[2]{P301, P311};
            RectAndStripes(sink, {P200, P210, P312, P302}, stripe, 1, false);
            break;
        }
        case ovt2Streifen: {
            const TVect stripes[4]{P100, P110, P200, P210};
            RectAndStripes(sink, {P002, P302, P312, P012}, stripes, 2, true);
            break;
        }
    }
}

// ---- symmetric, turned ----------------------------------------------------------------

void TPxlTurn4ContSym::CalcOnDraw(const TVect& ARealSize, const TSimShape* ASimShape, TImageTypeRec,
                                  int32_t AZoom_my_pxl, int32_t Xpxl, int32_t Ypxl, const TMatrixx& AMatrix) {
    const TSimShape4Cont& s = ContainerOf(ASimShape, {st1XAchse, st1YAchse}, kTurnKey);
    korvex::TViewAxes va;
    if (!korvex::ViewAxesOf(BlickRicht, va)) return;
    const bool alongX = s.FShapeOrient.ISubType1 == st1XAchse;
    // Xpxl and Ypxl go in as the centre around which the corners are placed.
    const ContainerFrame f(va, AMatrix, Xpxl, Ypxl, ARealSize, AZoom_my_pxl, s, alongX);
    const int32_t hx = f.hx, hy = f.hy, hz = f.hz, ca = f.ca, cb = f.cb;
    if (alongX) {
        P100 = f.At(-ca, -hy, -hz), P200 = f.At(ca, -hy, -hz), P301 = f.At(hx, -hy, -cb), P302 = f.At(hx, -hy, hz);
        P002 = f.At(-hx, -hy, hz), P001 = f.At(-hx, -hy, -cb), P110 = f.At(-ca, hy, -hz), P210 = f.At(ca, hy, -hz);
        P311 = f.At(hx, hy, -cb), P312 = f.At(hx, hy, hz), P012 = f.At(-hx, hy, hz), P011 = f.At(-hx, hy, -cb);
    } else {
        // These are the corners of the x case given a quarter turn about z: (-ca, -hy) becomes
        // (hx, -ca). A turn keeps the corners' sense of rotation, so the tests below serve both
        // cases; a mirrored order would swap visible and hidden faces.
        P100 = f.At(hx, -ca, -hz), P200 = f.At(hx, ca, -hz), P301 = f.At(hx, hy, -cb), P302 = f.At(hx, hy, hz);
        P002 = f.At(hx, -hy, hz), P001 = f.At(hx, -hy, -cb), P110 = f.At(-hx, -ca, -hz), P210 = f.At(-hx, ca, -hz);
        P311 = f.At(-hx, hy, -cb), P312 = f.At(-hx, hy, hz), P012 = f.At(-hx, -hy, hz), P011 = f.At(-hx, -hy, -cb);
    }
    // Unturned and seen from above, with ca = 20 and hy = 15, the vectors are (40, -30) and (0,
    // -30); the product is -1200, so the top is visible. Zero means the faces are seen edge-on,
    // and then neither flag is set.
    const int64_t t = Cross(Minus(P210, P100), Minus(P110, P100));
    VisUnten = t > 0, VisOben = t < 0;
    // A slanted face has no parallel partner, so it gets a single flag and is left out when turned
    // away.
    VisUntenLinks = Cross(Minus(P110, P001), Minus(P011, P001)) > 0;
    VisUntenRechts = Cross(Minus(P311, P200), Minus(P210, P200)) > 0;
    // The two profile faces are parallel, so one sign decides between them: positive for the face
    // of P100, negative for that of P110.
    const int64_t fv = Cross(Minus(P302, P100), Minus(P200, P100));
    VisVorne = fv > 0, VisHinten = fv < 0;
    // Measured on the end face at P001. A positive value means that this end is turned away, and
    // Figure then draws the opposite end for VisLinks.
    const int64_t e = Cross(Minus(P001, P011), Minus(P002, P011));
    VisLinks = e > 0, VisRechts = e < 0;
    FHasFigure = true;
}

void TPxlTurn4ContSym::Figure(korvex::PxlFigureSink& sink, bool filled) const {
    if (filled) return;
    // The pen is set before each face group because it applies to the outlines that follow; the
    // order also decides which colour stays on shared edges, the later group drawing over the
    // earlier.
    sink.Pen(kContColorBottom);
    if (VisUnten)
        sink.Closed({P100, P200, P210, P110});
    else if (VisOben)
        sink.Closed({P002, P302, P312, P012});
    sink.Pen(kContColorSlant);
    if (VisUntenLinks) sink.Closed({P100, P001, P011, P110});
    sink.Pen(kContColorSlant2);
    if (VisUntenRechts) sink.Closed({P200, P301, P311, P210});
    sink.Pen(kContColorSides);
    if (VisVorne)
        sink.Closed({P100, P200, P301, P302, P002, P001});
    else if (VisHinten)
        sink.Closed({P110, P210, P311, P312, P012, P011});
    sink.Pen(kContColorEnds);
    if (VisRechts)
        sink.Closed({P001, P011, P012, P002});
    else if (VisLinks)
        sink.Closed({P301, P311, P312, P302});
}

// ---- asymmetric, axis-aligned ---------------------------------------------------------

void TPxlCart4ContAsym::CalcOnDraw(const TVect&, const TSimShape* ASimShape, TImageTypeRec, int32_t AZoom_my_pxl,
                                   int32_t Xpxl, int32_t Ypxl, const TMatrixx&) {
    const TSimShape4Cont& s = ContainerOf(ASimShape, {st1Xp, st1Xm, st1Yp, st1Ym}, kCartKey);
    // Checked by hand, as no view axes are needed here: the branches below work directly with
    // width and height.
    if (BlickRicht != brXY && BlickRicht != brYZ && BlickRicht != brXZ) return;
    const int32_t W = Xpxl, H = Ypxl, zoom = AZoom_my_pxl < 1 ? 1 : AZoom_my_pxl;
    const int32_t a = s.FValueA_my / zoom, b = s.FValueB_my / zoom;
    const uint8_t o = s.FShapeOrient.ISubType1;
    // The view across the cut shows the profile: cut at the plus side from the right.
    const bool profile = (o == st1Xp || o == st1Xm) ? BlickRicht == brXZ : BlickRicht == brYZ;
    // The profile has five corners, one bottom corner being cut. For st1Xp with W = 60, H = 40 and
    // a = b = 10, the bottom ends at (50, 40) and the slant rises to (60, 30).
    if (profile) {
        ContAsym2DViewType = ovt4ContAsymGon;
        if (o == st1Xp || o == st1Yp)
            P100 = Pt(W - a, H), P300 = Pt(0, H), P302 = Pt(0, 0), P002 = Pt(W, 0), P001 = Pt(W, H - b);
        else
            P100 = Pt(a, H), P300 = Pt(W, H), P302 = Pt(W, 0), P002 = Pt(0, 0), P001 = Pt(0, H - b);
        FHasFigure = true;
        return;
    }
    P300 = Pt(0, H), P310 = Pt(W, H), P312 = Pt(W, 0), P302 = Pt(0, 0);
    auto vertical = [&](int32_t x) { P100 = Pt(x, H), P110 = Pt(x, 0); };
    auto horizontal = [&](int32_t y) { P100 = Pt(0, y), P110 = Pt(W, y); };
    // Dotted is the default; the cases below change it to solid where the cut faces the viewer.
    ContAsym2DViewType = ovt1DotStreifen;
    switch (o) {
        case st1Xp:
            if (BlickRicht == brXY) vertical(W - a);
            else horizontal(H - b), ContAsym2DViewType = ovt1SolidStreifen;
            break;
        case st1Xm:
            if (BlickRicht == brXY) vertical(a);
            else horizontal(H - b);
            break;
        case st1Yp:
            // Plus y is up in the plan view, so this cut lies a pixels below the upper edge, at
            // row a; st1Ym uses row H - a.
            if (BlickRicht == brXY) horizontal(a);
            else horizontal(H - b);
            break;
        default:
            if (BlickRicht == brXY) horizontal(H - a);
            else horizontal(H - b), ContAsym2DViewType = ovt1SolidStreifen;
            break;
    }
    FHasFigure = true;
}

void TPxlCart4ContAsym::Figure(korvex::PxlFigureSink& sink, bool filled) const {
    if (filled) return;
    if (ContAsym2DViewType == ovt4ContAsymGon) {
        sink.Closed({P100, P300, P302, P002, P001});
        return;
    }
    const TVect stripe[2]{P100, P110};
    // The view type decides just the line style; the stripe itself is already in P100 and P110.
    RectAndStripes(sink, {P300, P310, P312, P302}, stripe, 1, ContAsym2DViewType == ovt1DotStreifen);
}

// ---- asymmetric, turned ---------------------------------------------------------------

void TPxlTurn4ContAsym::CalcOnDraw(const TVect& ARealSize, const TSimShape* ASimShape, TImageTypeRec,
                                   int32_t AZoom_my_pxl, int32_t Xpxl, int32_t Ypxl, const TMatrixx& AMatrix) {
    const TSimShape4Cont& s = ContainerOf(ASimShape, {st1Xp, st1Xm, st1Yp, st1Ym}, kTurnKey);
    korvex::TViewAxes va;
    if (!korvex::ViewAxesOf(BlickRicht, va)) return;
    const uint8_t o = s.FShapeOrient.ISubType1;
    const ContainerFrame f(va, AMatrix, Xpxl, Ypxl, ARealSize, AZoom_my_pxl, s, o == st1Xp || o == st1Xm);
    const int32_t hx = f.hx, hy = f.hy, hz = f.hz, ca = f.ca, cb = f.cb;
    // The four cases are one body turned about z in quarter steps. Taking st1Xm as the start,
    // st1Xp is the half turn: P100 goes from (-ca, -hy) to (ca, hy). A new case must also be a
    // turn and not a mirror image, or the visibility tests below give the wrong faces.
    switch (o) {
        case st1Xp:
            P100 = f.At(ca, hy, -hz), P300 = f.At(-hx, hy, -hz), P302 = f.At(-hx, hy, hz), P002 = f.At(hx, hy, hz);
            P001 = f.At(hx, hy, -cb), P110 = f.At(ca, -hy, -hz), P310 = f.At(-hx, -hy, -hz);
            P312 = f.At(-hx, -hy, hz), P012 = f.At(hx, -hy, hz), P011 = f.At(hx, -hy, -cb);
            break;
        case st1Xm:
            P100 = f.At(-ca, -hy, -hz), P300 = f.At(hx, -hy, -hz), P302 = f.At(hx, -hy, hz), P002 = f.At(-hx, -hy, hz);
            P001 = f.At(-hx, -hy, -cb), P110 = f.At(-ca, hy, -hz), P310 = f.At(hx, hy, -hz);
            P312 = f.At(hx, hy, hz), P012 = f.At(-hx, hy, hz), P011 = f.At(-hx, hy, -cb);
            break;
        case st1Yp:
            P100 = f.At(-hx, ca, -hz), P300 = f.At(-hx, -hy, -hz), P302 = f.At(-hx, -hy, hz), P002 = f.At(-hx, hy, hz);
            P001 = f.At(-hx, hy, -cb), P110 = f.At(hx, ca, -hz), P310 = f.At(hx, -hy, -hz);
            P312 = f.At(hx, -hy, hz), P012 = f.At(hx, hy, hz), P011 = f.At(hx, hy, -cb);
            break;
        default:
            P100 = f.At(hx, -ca, -hz), P300 = f.At(hx, hy, -hz), P302 = f.At(hx, hy, hz), P002 = f.At(hx, -hy, hz);
            P001 = f.At(hx, -hy, -cb), P110 = f.At(-hx, -ca, -hz), P310 = f.At(-hx, hy, -hz);
            P312 = f.At(-hx, hy, hz), P012 = f.At(-hx, -hy, hz), P011 = f.At(-hx, -hy, -cb);
            break;
    }
    // P310 stands at the uncut end of the bottom, so this is the same test as for the symmetric
    // container with a longer bottom.
    const int64_t t = Cross(Minus(P310, P100), Minus(P110, P100));
    VisUnten = t > 0, VisOben = t < 0;
    VisUntenLinks = Cross(Minus(P110, P001), Minus(P011, P001)) > 0;
    const int64_t fv = Cross(Minus(P302, P100), Minus(P300, P100));
    VisVorne = fv > 0, VisHinten = fv < 0;
    // The two vectors stand in the opposite order to the symmetric painter, which reverses the
    // sign. Figure pairs the flags with the ends the other way round as well, so both painters
    // pick the same end; change the two places together.
    const int64_t e = Cross(Minus(P002, P011), Minus(P001, P011));
    VisLinks = e > 0, VisRechts = e < 0;
    FHasFigure = true;
}

void TPxlTurn4ContAsym::Figure(korvex::PxlFigureSink& sink, bool filled) const {
    if (filled) return;
    // There is one slanted face, so a single slant colour is enough; the rest follows the order of
    // the symmetric painter.
    sink.Pen(kContColorBottom);
    if (VisUnten)
        sink.Closed({P100, P300, P310, P110});
    else if (VisOben)
        sink.Closed({P002, P302, P312, P012});
    sink.Pen(kContColorSlant);
    if (VisUntenLinks) sink.Closed({P100, P001, P011, P110});
    sink.Pen(kContColorSides);
    if (VisVorne)
        sink.Closed({P100, P300, P302, P002, P001});
    else if (VisHinten)
        sink.Closed({P110, P310, P312, P012, P011});
    sink.Pen(kContColorEnds);
    if (VisLinks)
        sink.Closed({P001, P011, P012, P002});
    else if (VisRechts)
        sink.Closed({P300, P310, P312, P302});
}
