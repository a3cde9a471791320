/*
 * Computes corners and outlines of the box, the pyramid and the wedge, for views square to the
 * axes and for turned solids. CalcOnDraw stores the corners, and where needed a view type, in the
 * painter; Figure reads them, so it must come second. The wedge's flat figure is split off into
 * CalcWedgeFigure and WedgeFigure, which take corner pointers and a plain number as view type, so
 * the slice painter can use them too. The turned box and pyramid are tables alone, while the
 * turned wedge calls the shared solid routines itself, because its frame carries the signs of the
 * quadrant.
 */
#include "views/PxlQuad.h"

using korvex::Pt;
using korvex::TAxisDir;

namespace korvex {

namespace {

// A corner of an axis-aligned image: two element axes lying on the screen, each at its low
// (-1) or high (+1) side.
struct ImageBox {
    TViewAxes View;
    int32_t Right, Top, Bottom;
    // An axis that is neither View.H nor View.V would leave the start corner (0, Bottom)
    // unchanged, so callers pass the two axes other than View.D, in either order. Rows count
    // downward: with Right = 100, Top = 0 and Bottom = 60, high sides on both axes give (100, 0).
    TVect At(int axisA, int sideA, int axisB, int sideB) const noexcept {
        TVect p = Pt(0, Bottom);
        for (auto [axis, side] : {std::pair{axisA, sideA}, std::pair{axisB, sideB}}) {
            if (axis == View.H) p.kx = side > 0 ? Right : 0;
            if (axis == View.V) p.ky = side > 0 ? Top : Bottom;
        }
        return p;
    }
};

}  // namespace

// The right angle sits at the quadrant's signs (sE, sN), and each of the other two triangle
// corners lies on the opposite side of one axis. Only the corners of the chosen figure are
// written; on a false return neither they nor viewType change.
bool CalcWedgeFigure(TBlickRichtung view, uint8_t st1, uint8_t st2, int32_t right, int32_t top, int32_t bottom,
                     const std::array<TVect*, 6>& c, uint8_t& viewType) noexcept {
    int axis = 0, sE = 1, sN = 1, east = 0, north = 0;
    TViewAxes va;
    if (!ViewAxesOf(view, va) || !AxisOfSubType1(st1, axis) || !QuadrantOfSubType2(st2, sE, sN)) return false;
    CrossAxes(axis, east, north);
    const ImageBox box{va, right, top, bottom};
    auto& [p000, p100, p010, p001, p101, p011] = c;
    if (va.D == axis) {
        // Both ends of the prism coincide in this view, so the low-end corners are enough. With sE
        // = -1 and sN = 1, P000 lies at low east and high north, P100 at high east and high north,
        // P010 at low east and low north.
        viewType = kvtDreiEck;
        *p000 = box.At(east, sE, north, sN);
        *p100 = box.At(east, -sE, north, sN);
        *p010 = box.At(east, sE, north, -sN);
    } else if (va.D == north) {
        // North is the depth, so the leg along east is seen face on and sN has no effect on the
        // picture.
        viewType = kvtQuadVorne;
        *p000 = box.At(east, sE, axis, -1);
        *p100 = box.At(east, -sE, axis, -1);
        *p101 = box.At(east, -sE, axis, 1);
        *p001 = box.At(east, sE, axis, 1);
    } else {
        // The depth can only be east here, so sE drops out and the leg along north gives the
        // rectangle.
        viewType = kvtQuadLinks;
        *p000 = box.At(north, sN, axis, -1);
        *p010 = box.At(north, -sN, axis, -1);
        *p011 = box.At(north, -sN, axis, 1);
        *p001 = box.At(north, sN, axis, 1);
    }
    return true;
}

void WedgeFigure(const std::array<const TVect*, 6>& c, uint8_t viewType, PxlFigureSink& sink) {
    const auto& [p000, p100, p010, p001, p101, p011] = c;
    switch (viewType) {
        case kvtQuadVorne: sink.Closed({*p000, *p100, *p101, *p001}); break;
        case kvtQuadLinks: sink.Closed({*p000, *p010, *p011, *p001}); break;
        // A value that is neither of the two rectangles draws the triangle.
        default: sink.Closed({*p000, *p100, *p010}); break;
    }
}

}  // namespace korvex

// ---- box ------------------------------------------------------------------------------

void TPxlCartQuad::CalcOnDraw(const TVect&, const TSimShape*, TImageTypeRec, int32_t, int32_t Xpxl, int32_t Ypxl,
                              const TMatrixx&) {
    // View and subtypes play no part, so there is a figure after each call. The first two digits
    // stand for right and up on the screen here, whichever element axes those are.
    P000 = Pt(0, Ypxl);
    P100 = Pt(Xpxl, Ypxl);
    P110 = Pt(Xpxl, 0);
    P010 = Pt(0, 0);
    FHasFigure = true;
}

void TPxlCartQuad::Figure(korvex::PxlFigureSink& sink, bool) const { sink.Closed({P000, P100, P110, P010}); }

using TQ = TPxlTurnQuad;

// A digit 0 in the name becomes the factor -1 and a digit 1 becomes 1, in half extents along x, y
// and z.
const std::array<TTurnPointDef<TPxlTurnQuad>, 8> TPxlTurnQuad::kPoints{{
    {&TQ::P000, {-1, -1, -1}}, {&TQ::P100, {1, -1, -1}}, {&TQ::P110, {1, 1, -1}}, {&TQ::P010, {-1, 1, -1}},
    {&TQ::P001, {-1, -1, 1}}, {&TQ::P101, {1, -1, 1}}, {&TQ::P111, {1, 1, 1}}, {&TQ::P011, {-1, 1, 1}}
}};
// Unten and Oben are the two z ends, Vorne and Hinten the y sides, Links and Rechts the x sides.
// Each face therefore holds the four corners that share one digit: those of VisRechts all begin
// with 1.
const std::array<TTurnFaceDef<TPxlTurnQuad>, 6> TPxlTurnQuad::kFaces{{
    {&TQ::VisUnten, {&TQ::P000, &TQ::P100, &TQ::P110, &TQ::P010}},
    {&TQ::VisOben, {&TQ::P001, &TQ::P101, &TQ::P111, &TQ::P011}},
    {&TQ::VisVorne, {&TQ::P000, &TQ::P100, &TQ::P101, &TQ::P001}},
    {&TQ::VisHinten, {&TQ::P010, &TQ::P110, &TQ::P111, &TQ::P011}},
    {&TQ::VisRechts, {&TQ::P100, &TQ::P110, &TQ::P111, &TQ::P101}},
    {&TQ::VisLinks, {&TQ::P000, &TQ::P010, &TQ::P011, &TQ::P001}}
}};

// ---- pyramid --------------------------------------------------------------------------

void TPxlCartPyra::CalcOnDraw(const TVect&, const TSimShape*, TImageTypeRec AImageRec, int32_t, int32_t Xpxl,
                              int32_t Ypxl, const TMatrixx&) {
    korvex::TViewAxes va;
    TAxisDir dir;
    // Without a known view and direction the earlier corners and FHasFigure stay in place.
    if (!korvex::ViewAxesOf(BlickRicht, va) || !korvex::DirOfSubType1(AImageRec.ISubType1, dir)) return;
    const int32_t W = Xpxl, H = Ypxl;
    const korvex::TViewDir where = korvex::ViewDirOf(va, dir);
    switch (where) {
        case korvex::TViewDir::Toward:
        case korvex::TViewDir::Away:
            // Both views have the same outline; the type alone decides whether the edges to the
            // apex are drawn across the base.
            PyraViewType = where == korvex::TViewDir::Toward ? pvtQuadKreuz : pvtQuad;
            P000 = Pt(0, H);
            P200 = Pt(W, H);
            P220 = Pt(W, 0);
            P020 = Pt(0, 0);
            P112 = Pt(W / 2, H - H / 2);
            break;
        case korvex::TViewDir::Right:
            // In the side views P000 and P200 are just the two ends of the base line, here the
            // left edge, and P112 is the apex on the opposite edge. The half is taken off the
            // bottom row, so H = 5 puts the apex on row 3. P220 and P020 stay untouched, and
            // pvtDreieck does not read them.
            PyraViewType = pvtDreieck, P000 = Pt(0, H), P200 = Pt(0, 0), P112 = Pt(W, H - H / 2);
            break;
        case korvex::TViewDir::Left:
            PyraViewType = pvtDreieck, P000 = Pt(W, H), P200 = Pt(W, 0), P112 = Pt(0, H - H / 2);
            break;
        case korvex::TViewDir::Up:
            PyraViewType = pvtDreieck, P000 = Pt(0, H), P200 = Pt(W, H), P112 = Pt(W / 2, 0);
            break;
        case korvex::TViewDir::Down:
            PyraViewType = pvtDreieck, P000 = Pt(0, 0), P200 = Pt(W, 0), P112 = Pt(W / 2, H);
            break;
    }
    FHasFigure = true;
}

void TPxlCartPyra::Figure(korvex::PxlFigureSink& sink, bool filled) const {
    switch (PyraViewType) {
        case pvtQuadKreuz:
            if (filled) {
                sink.Closed({P000, P200, P220, P020});
                sink.Open({P000, P220});
            } else {
                // The edges to the apex form the two diagonals here. Three lines meet at each base
                // corner, so one stroke cannot cover all six; this one takes the outline and the
                // first diagonal, and the second follows on its own.
                sink.Open({P000, P200, P220, P020, P000, P220});
            }
            sink.Open({P200, P020});
            break;
        case pvtQuad: sink.Closed({P000, P200, P220, P020}); break;
        case pvtDreieck: sink.Closed({P000, P200, P112}); break;
    }
}

using TP = TPxlTurnPyra;

// The apex has zero cross factors, which puts it over the centre of the base at the high end of
// the axis.
const std::array<TTurnPointDef<TPxlTurnPyra>, 5> TPxlTurnPyra::kPoints{{
    {&TP::P000, {-1, -1, -1}}, {&TP::P200, {1, -1, -1}}, {&TP::P220, {1, 1, -1}}, {&TP::P020, {-1, 1, -1}},
    {&TP::P112, {0, 0, 1}}
}};
const std::array<TTurnFaceDef<TPxlTurnPyra>, 5> TPxlTurnPyra::kFaces{{
    {&TP::VisUnten, {&TP::P000, &TP::P200, &TP::P220, &TP::P020}},
    {&TP::VisVorne, {&TP::P000, &TP::P200, &TP::P112}}, {&TP::VisHinten, {&TP::P020, &TP::P220, &TP::P112}},
    {&TP::VisRechts, {&TP::P200, &TP::P220, &TP::P112}}, {&TP::VisLinks, {&TP::P000, &TP::P020, &TP::P112}}
}};

// ---- wedge ----------------------------------------------------------------------------

void TPxlCartKeil::CalcOnDraw(const TVect& ARealSize, const TSimShape*, TImageTypeRec AImageRec,
                              int32_t AZoom_my_pxl, int32_t, int32_t, const TMatrixx&) {
    korvex::TViewAxes va;
    if (!korvex::ViewAxesOf(BlickRicht, va)) return;
    const std::array<int32_t, 3> size{ARealSize.kx, ARealSize.ky, ARealSize.kz};
    // The extent comes from the solid's own size, looked up by the axis that lies on the screen:
    // with va.H = 1 the width is taken from ky. The image's pixel size is ignored.
    const int32_t W = korvex::TruncPixels(size[static_cast<std::size_t>(va.H)], AZoom_my_pxl);
    const int32_t H = korvex::TruncPixels(size[static_cast<std::size_t>(va.V)], AZoom_my_pxl);
    // CalcWedgeFigure wants a uint8_t reference, to which the enum member cannot bind, so the type
    // goes through a copy and is stored back only on success.
    uint8_t vt = KeilViewType;
    if (!korvex::CalcWedgeFigure(BlickRicht, AImageRec.ISubType1, AImageRec.ISubType2, W, 0, H,
                                 {&P000, &P100, &P010, &P001, &P101, &P011}, vt))
        return;
    KeilViewType = static_cast<TKeil2DViewType>(vt);
    FHasFigure = true;
}

void TPxlCartKeil::Figure(korvex::PxlFigureSink& sink, bool) const {
    korvex::WedgeFigure({&P000, &P100, &P010, &P001, &P101, &P011}, KeilViewType, sink);
}

namespace {

using TK = TPxlTurnKeil;
// The frame is (east, north) with the quadrant's signs, then the prism axis: the right angle
// lies at (+1, +1).
const std::array<TTurnPointDef<TK>, 6> kKeilPoints{{{&TK::P000, {1, 1, -1}},
                                                    {&TK::P100, {-1, 1, -1}},
                                                    {&TK::P010, {1, -1, -1}},
                                                    {&TK::P001, {1, 1, 1}},
                                                    {&TK::P101, {-1, 1, 1}},
                                                    {&TK::P011, {1, -1, 1}}}};
// Hinten is the sloping face between the edges at P100 and P010. Vorne holds the leg along the
// first frame axis, Links the one along the second.
const std::array<TTurnFaceDef<TK>, 5> kKeilFaces{{{&TK::VisUnten, {&TK::P000, &TK::P100, &TK::P010}},
                                                  {&TK::VisOben, {&TK::P001, &TK::P101, &TK::P011}},
                                                  {&TK::VisVorne, {&TK::P000, &TK::P100, &TK::P101, &TK::P001}},
                                                  {&TK::VisHinten, {&TK::P100, &TK::P010, &TK::P011, &TK::P101}},
                                                  {&TK::VisLinks, {&TK::P010, &TK::P000, &TK::P001, &TK::P011}}}};

}  // namespace

void TPxlTurnKeil::CalcOnDraw(const TVect& ARealSize, const TSimShape*, TImageTypeRec AImageRec,
                              int32_t AZoom_my_pxl, int32_t Xpxl, int32_t Ypxl, const TMatrixx& AMatrix) {
    korvex::TViewAxes va;
    int axis = 0, sE = 1, sN = 1, east = 0, north = 0;
    if (!korvex::ViewAxesOf(BlickRicht, va) || !korvex::AxisOfSubType1(AImageRec.ISubType1, axis) ||
        !korvex::QuadrantOfSubType2(AImageRec.ISubType2, sE, sN))
        return;
    korvex::CrossAxes(axis, east, north);
    // The signs move the right angle into its quadrant without a second table: with sE = -1 and sN
    // = 1, P000 at (1, 1, -1) lands at low east and high north. One negative sign mirrors the
    // solid, two turn it by half a circle.
    const std::array<TAxisDir, 3> frame{TAxisDir{east, sE}, TAxisDir{north, sN}, TAxisDir{axis, 1}};
    // Figure reads kKeilFaces again later, so both places have to use the same face table.
    korvex::CalcTurnedSolid(*this, korvex::TurnFrame(ARealSize, AZoom_my_pxl, AMatrix, va, Xpxl, Ypxl, frame),
                            kKeilPoints, kKeilFaces);
    FHasFigure = true;
}

void TPxlTurnKeil::Figure(korvex::PxlFigureSink& sink, bool) const {
    korvex::FigureTurnedSolid(*this, kKeilFaces, sink);
}
