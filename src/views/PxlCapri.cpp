/*
 * Draws two solids, a pouch that narrows from a rectangular base to a shorter seam and a prism
 * with a six-sided outline, each through an axis-aligned painter and a turned one. CalcOnDraw
 * decodes the orientation subtypes against the view plane and keeps a view type or face flags
 * together with the points; Figure later replays them into a sink, so it depends on the last
 * CalcOnDraw that got past its checks. Axis-aligned painters write pixel positions straight from
 * the image's corner, while turned ones project point tables and keep the faces turned toward the
 * viewer.
 */
#include "views/PxlCapri.h"

using korvex::Pt;
using korvex::TAxisDir;
using korvex::TViewDir;

// ---- pouch ----------------------------------------------------------------------------

void TPxlCartCapri::CalcOnDraw(const TVect&, const TSimShape*, TImageTypeRec AImageRec, int32_t, int32_t Xpxl,
                               int32_t Ypxl, const TMatrixx&) {
    korvex::TViewAxes va;
    TAxisDir dir;
    int seam = 0;
    // An orientation that can't be decoded, or a seam along the pouch's own axis, returns before
    // anything is written: points, view type and FHasFigure keep their earlier state.
    if (!korvex::ViewAxesOf(BlickRicht, va) || !korvex::DirOfSubType1(AImageRec.ISubType1, dir) ||
        !korvex::AxisOfSubType2(AImageRec.ISubType2, seam) || seam == dir.Axis)
        return;
    // These are the last column and the bottom row, not counts, so Pt(W, H) is still a pixel of
    // the image; y grows downward and row 0 is the top.
    const int32_t W = Xpxl, H = Ypxl;
    const TViewDir where = korvex::ViewDirOf(va, dir);
    if (where == TViewDir::Toward || where == TViewDir::Away) {
        // Seen from the base side the seam is hidden behind the rectangle, so cvt1Quad leaves its
        // line out.
        CapriViewType = where == TViewDir::Toward ? cvtQuadSpinneX : cvt1Quad;
        P000 = Pt(0, H), P400 = Pt(W, H), P440 = Pt(W, 0), P040 = Pt(0, 0);
        // The pouch points along the depth here, so the seam can only run across the screen or up
        // it.
        if (seam == va.H)
            P124 = Pt(0, H - H / 2), P324 = Pt(W, H - H / 2);
        else
            P124 = Pt(W / 2, H), P324 = Pt(W / 2, 0);
    } else if (seam == va.D) {
        // Looking along the seam shrinks it to a single point, the tip of a triangle whose
        // opposite side is the base.
        CapriViewType = cvtDreiEck;
        switch (where) {
            case TViewDir::Right: P400 = Pt(0, 0), P440 = Pt(0, H), P324 = Pt(W, H - H / 2); break;
            case TViewDir::Left: P400 = Pt(W, 0), P440 = Pt(W, H), P324 = Pt(0, H - H / 2); break;
            case TViewDir::Up: P400 = Pt(0, H), P440 = Pt(W, H), P324 = Pt(W / 2, 0); break;
            default: P400 = Pt(0, 0), P440 = Pt(W, 0), P324 = Pt(W / 2, H); break;
        }
    } else {
        // The seam lies in the screen plane, across the pouch's direction, and is drawn shorter
        // than the base by an eighth at each end: with H = 80 and the pouch pointing right, it
        // runs from row 10 to row 70.
        CapriViewType = cvtTrapez;
        switch (where) {
            case TViewDir::Right:
                P000 = Pt(0, 0), P400 = Pt(0, H), P124 = Pt(W, H / 8), P324 = Pt(W, H - H / 8);
                break;
            case TViewDir::Left:
                P000 = Pt(W, 0), P400 = Pt(W, H), P124 = Pt(0, H / 8), P324 = Pt(0, H - H / 8);
                break;
            case TViewDir::Up:
                P000 = Pt(0, H), P400 = Pt(W, H), P124 = Pt(W / 8, 0), P324 = Pt(W - W / 8, 0);
                break;
            default: P000 = Pt(0, 0), P400 = Pt(W, 0), P124 = Pt(W / 8, H), P324 = Pt(W - W / 8, H); break;
        }
    }
    FHasFigure = true;
}

// Each view type reads only the points its branch of CalcOnDraw has set; the others may be left
// from an earlier orientation, so a new outline here needs its points set there too.
void TPxlCartCapri::Figure(korvex::PxlFigureSink& sink, bool) const {
    switch (CapriViewType) {
        case cvtQuadSpinneX:
            sink.Closed({P000, P400, P440, P040});
            sink.Open({P124, P324});
            break;
        case cvtDreiEck: sink.Closed({P400, P440, P324}); break;
        case cvtTrapez: sink.Closed({P000, P400, P324, P124}); break;
        default: sink.Closed({P000, P400, P440, P040}); break;
    }
}

namespace {

using TC = TPxlTurnCapri;
// Applied to a half extent: 40 pixels from centre to edge put each seam end 35 pixels from the
// centre.
constexpr double s = 0.875;  // the seam's share of the cross extent
// Frame: first cross axis, second cross axis, then toward the seam.
const std::array<TTurnPointDef<TC>, 6> kCapriPointsA{{{&TC::P000, {-1, -1, -1}},
                                                      {&TC::P400, {1, -1, -1}},
                                                      {&TC::P440, {1, 1, -1}},
                                                      {&TC::P040, {-1, 1, -1}},
                                                      {&TC::P124, {-s, 0, 1}},
                                                      {&TC::P324, {s, 0, 1}}}};
// Set B turns the seam onto the second cross axis and stores its ends in P214 and P234, which set
// A never writes, so points and faces must come from the same set.
const std::array<TTurnPointDef<TC>, 6> kCapriPointsB{{{&TC::P000, {-1, -1, -1}},
                                                      {&TC::P400, {1, -1, -1}},
                                                      {&TC::P440, {1, 1, -1}},
                                                      {&TC::P040, {-1, 1, -1}},
                                                      {&TC::P214, {0, -s, 1}},
                                                      {&TC::P234, {0, s, 1}}}};
// A triangle leaves its fourth place null, which ends the outline. Every corner named here must
// also stand in the matching point table, since the face test looks its coefficients up there and
// would otherwise use zeros.
const std::array<TTurnFaceDef<TC>, 5> kCapriFacesA{{{&TC::VisUnten, {&TC::P000, &TC::P400, &TC::P440, &TC::P040}},
                                                    {&TC::VisVorne, {&TC::P000, &TC::P400, &TC::P324, &TC::P124}},
                                                    {&TC::VisRechts, {&TC::P400, &TC::P440, &TC::P324}},
                                                    {&TC::VisHinten, {&TC::P440, &TC::P040, &TC::P124, &TC::P324}},
                                                    {&TC::VisLinks, {&TC::P040, &TC::P000, &TC::P124}}}};
// With the seam turned, the triangles and the four-cornered sides change places: here VisVorne and
// VisHinten are the triangles.
const std::array<TTurnFaceDef<TC>, 5> kCapriFacesB{{{&TC::VisUnten, {&TC::P000, &TC::P400, &TC::P440, &TC::P040}},
                                                    {&TC::VisVorne, {&TC::P000, &TC::P400, &TC::P214}},
                                                    {&TC::VisRechts, {&TC::P400, &TC::P440, &TC::P234, &TC::P214}},
                                                    {&TC::VisHinten, {&TC::P440, &TC::P040, &TC::P234}},
                                                    {&TC::VisLinks, {&TC::P040, &TC::P000, &TC::P214, &TC::P234}}}};

}  // namespace

void TPxlTurnCapri::CalcOnDraw(const TVect& ARealSize, const TSimShape*, TImageTypeRec AImageRec,
                               int32_t AZoom_my_pxl, int32_t Xpxl, int32_t Ypxl, const TMatrixx& AMatrix) {
    korvex::TViewAxes va;
    TAxisDir dir;
    int seam = 0;
    if (!korvex::ViewAxesOf(BlickRicht, va) || !korvex::DirOfSubType1(AImageRec.ISubType1, dir) ||
        !korvex::AxisOfSubType2(AImageRec.ISubType2, seam) || seam == dir.Axis)
        return;
    // The first cross axis is y for a pouch along x, z for one along y, x for one along z.
    const int first = (dir.Axis + 1) % 3, second = (dir.Axis + 2) % 3;
    // The third axis carries the sign of the direction, so the tables can put the seam at +1 for
    // all directions. A negative sign mirrors the frame, which the face test allows for through
    // the handedness.
    const korvex::TurnFrame frame(ARealSize, AZoom_my_pxl, AMatrix, va, Xpxl, Ypxl,
                                  {TAxisDir{first, 1}, TAxisDir{second, 1}, dir});
    // For a pouch along y, first is z and second is x, so a seam along z takes set A and one along
    // x set B. The check above rules out a third case.
    if (seam == first) {
        CapriViewType = cvtQuadSpinneX;
        korvex::CalcTurnedSolid(*this, frame, kCapriPointsA, kCapriFacesA);
    } else {
        CapriViewType = cvtQuadSpinneY;
        korvex::CalcTurnedSolid(*this, frame, kCapriPointsB, kCapriFacesB);
    }
    FHasFigure = true;
}

// The view type serves only to remember which table set was computed. The solid is convex, so its
// visible faces don't cover one another and need no sorting by depth.
void TPxlTurnCapri::Figure(korvex::PxlFigureSink& sink, bool) const {
    korvex::FigureTurnedSolid(*this, CapriViewType == cvtQuadSpinneX ? kCapriFacesA : kCapriFacesB, sink);
}

// ---- ship -----------------------------------------------------------------------------

void TPxlCartShip::CalcOnDraw(const TVect&, const TSimShape*, TImageTypeRec AImageRec, int32_t, int32_t Xpxl,
                              int32_t Ypxl, const TMatrixx&) {
    korvex::TViewAxes va;
    int ext = 0, len = 0;
    // Extrusion and length must be different axes; the beam is the one left over.
    if (!korvex::ViewAxesOf(BlickRicht, va) || !korvex::AxisOfSubType1(AImageRec.ISubType1, ext) ||
        !korvex::AxisOfSubType2(AImageRec.ISubType2, len) || ext == len)
        return;
    const int32_t W = Xpxl, H = Ypxl;
    if (va.D == ext) {
        ShipViewType = ovtShipgon;
        if (len == va.H) {
            P100 = Pt(W / 5, H), P300 = Pt(W - W / 5, H), P420 = Pt(W, H - H / 2);
            P340 = Pt(W - W / 5, 0), P140 = Pt(W / 5, 0), P020 = Pt(0, H - H / 2);
        } else {
            P100 = Pt(0, H - H / 5), P300 = Pt(0, H / 5), P420 = Pt(W / 2, 0);
            P340 = Pt(W, H / 5), P140 = Pt(W, H - H / 5), P020 = Pt(W / 2, H);
        }
    } else if (va.D == len) {
        // The ridge of the pointed end: a line through the middle along the extrusion axis.
        ShipViewType = ovt1YStreifen;
        // The extrusion axis lies in the screen plane here, either upright or across, and the
        // ridge at half the beam follows it.
        if (ext == va.V) {
            P300 = Pt(0, H), P420 = Pt(W / 2, H), P340 = Pt(W, H);
            P304 = Pt(0, 0), P424 = Pt(W / 2, 0), P344 = Pt(W, 0);
        } else {
            P300 = Pt(0, H), P420 = Pt(0, H - H / 2), P340 = Pt(0, 0);
            P304 = Pt(W, H), P424 = Pt(W, H - H / 2), P344 = Pt(W, 0);
        }
    } else {
        // Along the beam: the shoulders as two lines across the length.
        ShipViewType = ovt2YStreifen;
        // The view runs along the beam, so length and extrusion span the rectangle, and a length
        // that isn't horizontal must be vertical.
        if (len == va.H) {
            P020 = Pt(0, H), P420 = Pt(W, H), P424 = Pt(W, 0), P024 = Pt(0, 0);
            P100 = Pt(W / 5, H), P104 = Pt(W / 5, 0), P300 = Pt(W - W / 5, H), P304 = Pt(W - W / 5, 0);
        } else {
            P020 = Pt(0, H), P420 = Pt(0, 0), P424 = Pt(W, 0), P024 = Pt(W, H);
            P100 = Pt(0, H - H / 5), P104 = Pt(W, H - H / 5), P300 = Pt(0, H / 5), P304 = Pt(W, H / 5);
        }
    }
    FHasFigure = true;
}

void TPxlCartShip::Figure(korvex::PxlFigureSink& sink, bool filled) const {
    switch (ShipViewType) {
        case ovtShipgon: sink.Closed({P100, P300, P420, P340, P140, P020}); break;
        case ovt1YStreifen:
            if (filled) {
                sink.Closed({P340, P344, P304, P300});
                sink.Open({P420, P424});
            } else {
                // One stroke draws everything: from the ridge's foot round the rectangle, back to
                // the foot, then along the ridge. An open line encloses no face, hence the
                // separate closed rectangle in the filled form.
                sink.Open({P420, P340, P344, P304, P300, P420, P424});
            }
            break;
        case ovt2YStreifen:
            sink.Closed({P020, P420, P424, P024});
            sink.Open({P100, P104});
            sink.Open({P300, P304});
            break;
        default: break;
    }
}

namespace {

using TSh = TPxlTurnShip;
// A half length of 50 pixels puts the shoulders 40 pixels from the centre and the points of the
// ends at 50.
constexpr double sh = 0.8;  // the shoulders' place on the half length
// Frame: length, beam, extrusion.
const std::array<TTurnPointDef<TSh>, 12> kShipPoints{
    {{&TSh::P100, {-sh, -1, -1}}, {&TSh::P300, {sh, -1, -1}}, {&TSh::P420, {1, 0, -1}},
     {&TSh::P340, {sh, 1, -1}},   {&TSh::P140, {-sh, 1, -1}}, {&TSh::P020, {-1, 0, -1}},
     {&TSh::P104, {-sh, -1, 1}},  {&TSh::P304, {sh, -1, 1}},  {&TSh::P424, {1, 0, 1}},
     {&TSh::P344, {sh, 1, 1}},    {&TSh::P144, {-sh, 1, 1}},  {&TSh::P024, {-1, 0, 1}}}};
// Both six-cornered faces list their corners in the same sense, so seen from outside they wind
// opposite ways. That is allowed because the face test derives the outside winding from the
// coefficients and an inside point, here the centre.
const std::array<TTurnFaceDef<TSh>, 8> kShipFaces{
    {{&TSh::VisUnten, {&TSh::P100, &TSh::P300, &TSh::P420, &TSh::P340, &TSh::P140, &TSh::P020}},
     {&TSh::VisOben, {&TSh::P104, &TSh::P304, &TSh::P424, &TSh::P344, &TSh::P144, &TSh::P024}},
     {&TSh::VisVorne, {&TSh::P100, &TSh::P300, &TSh::P304, &TSh::P104}},
     {&TSh::VisHinten, {&TSh::P140, &TSh::P340, &TSh::P344, &TSh::P144}},
     {&TSh::VisVorneRechts, {&TSh::P300, &TSh::P420, &TSh::P424, &TSh::P304}},
     {&TSh::VisHintenLinks, {&TSh::P140, &TSh::P020, &TSh::P024, &TSh::P144}},
     {&TSh::VisHintenRechts, {&TSh::P420, &TSh::P340, &TSh::P344, &TSh::P424}},
     {&TSh::VisVorneLinks, {&TSh::P020, &TSh::P100, &TSh::P104, &TSh::P024}}}};

}  // namespace

void TPxlTurnShip::CalcOnDraw(const TVect& ARealSize, const TSimShape*, TImageTypeRec AImageRec,
                              int32_t AZoom_my_pxl, int32_t Xpxl, int32_t Ypxl, const TMatrixx& AMatrix) {
    korvex::TViewAxes va;
    int ext = 0, len = 0;
    if (!korvex::ViewAxesOf(BlickRicht, va) || !korvex::AxisOfSubType1(AImageRec.ISubType1, ext) ||
        !korvex::AxisOfSubType2(AImageRec.ISubType2, len) || ext == len)
        return;
    // The axis numbers 0, 1 and 2 add up to 3, so extrusion 2 and length 0 leave beam 1. This
    // holds only because equal axes were turned away above.
    const int beam = 3 - ext - len;
    // All signs are +1 because the solid is symmetric about its centre along each axis. The order
    // must match the columns of kShipPoints: length, beam, extrusion.
    const korvex::TurnFrame frame(ARealSize, AZoom_my_pxl, AMatrix, va, Xpxl, Ypxl,
                                  {TAxisDir{len, 1}, TAxisDir{beam, 1}, TAxisDir{ext, 1}});
    korvex::CalcTurnedSolid(*this, frame, kShipPoints, kShipFaces);
    FHasFigure = true;
}

void TPxlTurnShip::Figure(korvex::PxlFigureSink& sink, bool) const {
    korvex::FigureTurnedSolid(*this, kShipFaces, sink);
}
