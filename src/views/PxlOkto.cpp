/*
 * Works out and draws the outlines of the eight-sided prism and the frustum. For axis-aligned
 * views CalcOnDraw picks a view type from how the solid's axis lies to the view and stores pixel
 * corners; Figure then joins just the corners that belong to that type, so CalcOnDraw has to run
 * first. FHasFigure is set only once the corners are stored. The turned solids have no drawing
 * code here, only tables of corners, in units of the half extents, and of faces, which serve the
 * shared base TPxlTurnedSolid.
 */
#include "views/PxlOkto.h"

#include "core/NumText.h"

using korvex::Pt;
using korvex::TAxisDir;

namespace {

// Where the prism's corner lines lie in the axis-aligned image (not 1 - 1/sqrt 2 exactly).
constexpr double kOktoCorner = 0.29289;
// The turned prism's corner lines: tan 22.5 degrees of the half extent.
constexpr double kOktoK = 0.41421356;
// Share of the half extent left at the narrow end. The axis-aligned painter reaches the same shape
// with W / 6 and H / 6 at each side, since (1 - 2/3) / 2 = 1/6, so the two have to change
// together.
constexpr double kStumpfTop = 2.0 / 3.0;

}  // namespace

// ---- eight-sided prism ----------------------------------------------------------------

void TPxlCartOkto::CalcOnDraw(const TVect&, const TSimShape*, TImageTypeRec AImageRec, int32_t, int32_t Xpxl,
                              int32_t Ypxl, const TMatrixx&) {
    korvex::TViewAxes va;
    int axis = 0;
    // An unknown view, or an ISubType1 that names no axis, ends here with the corners and
    // FHasFigure left as they were.
    if (!korvex::ViewAxesOf(BlickRicht, va) || !korvex::AxisOfSubType1(AImageRec.ISubType1, axis)) return;
    // d and c count from the image's edge, while k in the turned table counts from the centre;
    // both give the same line, as (1 - 0.41421356) / 2 = 0.29289. With W = 100, d is 29 and the
    // octagon's lower side runs from column 29 to 71.
    const int32_t W = Xpxl, H = Ypxl, d = korvex::RoundHalfEvenInt32(W * kOktoCorner),
                  c = korvex::RoundHalfEvenInt32(H * kOktoCorner);
    if (axis == va.D) {
        OktoViewType = ovtOktogon;
        P100 = Pt(d, H), P200 = Pt(W - d, H), P310 = Pt(W, H - c), P320 = Pt(W, c);
        P230 = Pt(W - d, 0), P130 = Pt(d, 0), P020 = Pt(0, c), P010 = Pt(0, H - c);
    } else if (axis == va.H) {
        // The first digit's four values become rows from the bottom up: H, H - c, c and 0. Corners
        // that differ only in the second digit fall on the same rows, so one of each pair is
        // enough.
        OktoViewType = ovtXStreifen;
        P010 = Pt(0, H), P100 = Pt(0, H - c), P200 = Pt(0, c), P310 = Pt(0, 0);
        P313 = Pt(W, 0), P203 = Pt(W, c), P103 = Pt(W, H - c), P013 = Pt(W, H);
    } else {
        // The one case left is the axis running up the screen: the low end lies on the bottom row
        // H, and the stripes stand at columns d and W - d.
        OktoViewType = ovtYStreifen;
        P010 = Pt(0, H), P100 = Pt(d, H), P200 = Pt(W - d, H), P310 = Pt(W, H);
        P313 = Pt(W, 0), P203 = Pt(W - d, 0), P103 = Pt(d, 0), P013 = Pt(0, 0);
    }
    FHasFigure = true;
}

void TPxlCartOkto::Figure(korvex::PxlFigureSink& sink, bool) const {
    if (OktoViewType == ovtOktogon) {
        sink.Closed({P100, P200, P310, P320, P230, P130, P020, P010});
        return;
    }
    // The rectangle and the two stripes at the octagon's corner lines, joined along the edge.
    sink.Closed({P010, P310, P313, P013});
    sink.Open({P100, P103, P203, P200});
}

namespace {

using TO = TPxlTurnOkto;
constexpr double k = kOktoK;

}  // namespace

// Factors along the two cross axes and the prism axis, 1 being the half extent. k makes all eight
// sides equally long: P100 to P200 measures 2k = 0.828, and P200 to P310 measures (1 - k) * sqrt 2
// = 0.828.
const std::array<TTurnPointDef<TPxlTurnOkto>, 16> TPxlTurnOkto::kPoints{{
    {&TO::P100, {-k, -1, -1}}, {&TO::P200, {k, -1, -1}}, {&TO::P310, {1, -k, -1}}, {&TO::P320, {1, k, -1}},
    {&TO::P230, {k, 1, -1}}, {&TO::P130, {-k, 1, -1}}, {&TO::P020, {-1, k, -1}}, {&TO::P010, {-1, -k, -1}},
    {&TO::P103, {-k, -1, 1}}, {&TO::P203, {k, -1, 1}}, {&TO::P313, {1, -k, 1}}, {&TO::P323, {1, k, 1}},
    {&TO::P233, {k, 1, 1}}, {&TO::P133, {-k, 1, 1}}, {&TO::P023, {-1, k, 1}}, {&TO::P013, {-1, -k, 1}}
}};
// Each face lists its corners once round, so that neighbours in a row are edges of the solid.
// Unten and Oben run in the same sense, so the order alone does not tell the outer side.
const std::array<TTurnFaceDef<TPxlTurnOkto>, 10> TPxlTurnOkto::kFaces{{
    {&TO::VisUnten, {&TO::P100, &TO::P200, &TO::P310, &TO::P320, &TO::P230, &TO::P130, &TO::P020, &TO::P010}},
    {&TO::VisOben, {&TO::P103, &TO::P203, &TO::P313, &TO::P323, &TO::P233, &TO::P133, &TO::P023, &TO::P013}},
    {&TO::VisVorne, {&TO::P100, &TO::P200, &TO::P203, &TO::P103}},
    {&TO::VisHinten, {&TO::P130, &TO::P230, &TO::P233, &TO::P133}},
    {&TO::VisVorneRechts, {&TO::P200, &TO::P310, &TO::P313, &TO::P203}},
    {&TO::VisHintenLinks, {&TO::P130, &TO::P020, &TO::P023, &TO::P133}},
    {&TO::VisRechts, {&TO::P310, &TO::P320, &TO::P323, &TO::P313}},
    {&TO::VisLinks, {&TO::P010, &TO::P020, &TO::P023, &TO::P013}},
    {&TO::VisHintenRechts, {&TO::P320, &TO::P230, &TO::P233, &TO::P323}},
    {&TO::VisVorneLinks, {&TO::P010, &TO::P100, &TO::P103, &TO::P013}}
}};

// ---- frustum --------------------------------------------------------------------------

void TPxlCartStumpf::CalcOnDraw(const TVect&, const TSimShape*, TImageTypeRec AImageRec, int32_t, int32_t Xpxl,
                                int32_t Ypxl, const TMatrixx&) {
    korvex::TViewAxes va;
    TAxisDir dir;
    if (!korvex::ViewAxesOf(BlickRicht, va) || !korvex::DirOfSubType1(AImageRec.ISubType1, dir)) return;
    // Whole-number division drops the remainder: with W = 100, dw is 16 and the narrow end spans
    // columns 16 to 84.
    const int32_t W = Xpxl, H = Ypxl, dw = W / 6, dh = H / 6;
    const korvex::TViewDir where = korvex::ViewDirOf(va, dir);
    switch (where) {
        case korvex::TViewDir::Toward:
        case korvex::TViewDir::Away:
            StumpfViewType = where == korvex::TViewDir::Toward ? svt2Quad : svt1Quad;
            P000 = Pt(0, H), P300 = Pt(W, H), P330 = Pt(W, 0), P030 = Pt(0, 0);
            // Seen from the base the narrow end is hidden, so these four corners keep their old
            // values, and svt1Quad does not read them.
            if (where == korvex::TViewDir::Toward)
                P113 = Pt(dw, H - dh), P213 = Pt(W - dw, H - dh), P223 = Pt(W - dw, dh), P123 = Pt(dw, dh);
            break;
        case korvex::TViewDir::Right:
            // Seen from the side, the four names just go round the trapeze: here P300 and P213 are
            // the narrow end, while for Up and Down P000 and P300 are the base. With H = 60 the
            // narrow edge covers rows 10 to 50.
            StumpfViewType = svtTrapez, P000 = Pt(0, H), P300 = Pt(W, H - dh), P213 = Pt(W, dh), P113 = Pt(0, 0);
            break;
        case korvex::TViewDir::Left:
            StumpfViewType = svtTrapez, P000 = Pt(W, H), P300 = Pt(0, H - dh), P213 = Pt(0, dh), P113 = Pt(W, 0);
            break;
        case korvex::TViewDir::Up:
            StumpfViewType = svtTrapez, P000 = Pt(0, H), P300 = Pt(W, H), P213 = Pt(W - dw, 0), P113 = Pt(dw, 0);
            break;
        case korvex::TViewDir::Down:
            StumpfViewType = svtTrapez, P000 = Pt(0, 0), P300 = Pt(W, 0), P213 = Pt(W - dw, H), P113 = Pt(dw, H);
            break;
    }
    FHasFigure = true;
}

void TPxlCartStumpf::Figure(korvex::PxlFigureSink& sink, bool filled) const {
    switch (StumpfViewType) {
        case svt2Quad:
            // Outer rectangle, the connector to the inner corner, the inner rectangle; then the
            // other three connectors.
            if (filled) {
                sink.Closed({P000, P300, P330, P030});
                sink.Open({P000, P113, P213, P223, P123, P113});
            } else {
                // Three edges meet at each of the eight corners, so four strokes are the fewest
                // that cover the twelve edges without repeating one: this long path and the three
                // connectors below.
                sink.Open({P000, P300, P330, P030, P000, P113, P213, P223, P123, P113});
            }
            sink.Open({P300, P213});
            sink.Open({P330, P223});
            sink.Open({P030, P123});
            break;
        case svt1Quad: sink.Closed({P000, P300, P330, P030}); break;
        case svtTrapez: sink.Closed({P000, P300, P213, P113}); break;
    }
}

namespace {

using TS = TPxlTurnStumpf;
constexpr double t = kStumpfTop;

}  // namespace

// The base has full half extents at the low end of the axis, the top two thirds of them at the
// high end.
const std::array<TTurnPointDef<TPxlTurnStumpf>, 8> TPxlTurnStumpf::kPoints{{
    {&TS::P000, {-1, -1, -1}}, {&TS::P300, {1, -1, -1}}, {&TS::P330, {1, 1, -1}}, {&TS::P030, {-1, 1, -1}},
    {&TS::P113, {-t, -t, 1}}, {&TS::P213, {t, -t, 1}}, {&TS::P223, {t, t, 1}}, {&TS::P123, {-t, t, 1}}
}};
const std::array<TTurnFaceDef<TPxlTurnStumpf>, 6> TPxlTurnStumpf::kFaces{{
    {&TS::VisUnten, {&TS::P000, &TS::P300, &TS::P330, &TS::P030}},
    {&TS::VisOben, {&TS::P113, &TS::P213, &TS::P223, &TS::P123}},
    {&TS::VisVorne, {&TS::P000, &TS::P300, &TS::P213, &TS::P113}},
    {&TS::VisHinten, {&TS::P030, &TS::P330, &TS::P223, &TS::P123}},
    {&TS::VisRechts, {&TS::P300, &TS::P330, &TS::P223, &TS::P213}},
    {&TS::VisLinks, {&TS::P000, &TS::P030, &TS::P123, &TS::P113}}
}};

