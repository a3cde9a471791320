/*
 * Draws and hit-tests a monorail curve as a polyline and answers two state questions for the pen
 * colours of the track pictures. ArcPoints samples the rail into the image's PxlArc, which Paint
 * and CmHitTestInternal then read; with fewer than two points both fall back to the plain line.
 * The points are refreshed when the image is set up and at each shown draw.
 */
#include "views/EhbBogenBild.h"

#include <algorithm>
#include <exception>

#include "core/VectU.h"
#include "elements/material/ElEhb.h"
#include "elements/material/ElReiter.h"
#include "views/Canvas2D.h"
#include "views/Graf2DForm.h"

namespace korvex::views {

bool EhbStromSchieneAn(const TEl& el) {
    const auto* t = korvex::OfFamily<TElElektroHaengeBahn>(&el);
    try {
        return t && t->StromSchiene();
    } catch (const std::exception&) {
        return false;  // a rail signal that cannot be read shows the resting colour
    }
}

bool ReiterBahnBewegt(const TEl& el) {
    const auto* r = korvex::OfFamily<TElReiterBahn>(&el);
    return r && r->s_my_tic != 0;
}

void TEhbBogenImage::Paint(Canvas2D& c) {
    if (PxlArc.size() < 2) {
        TLineImage::Paint(c);
        return;
    }
    std::vector<TVec2> rows;
    rows.reserve(PxlArc.size());
    // Stored points count upwards and canvas rows downwards: in an image 10 high, y = 0 is row 9.
    for (const TVec2& p : PxlArc) rows.push_back({p.x, Height() - p.y - 1});
    c.Polyline(rows);
}

int32_t TEhbBogenImage::CmHitTestInternal(int32_t x, int32_t y) {
    if (PxlArc.size() < 2) return TLineImage::CmHitTestInternal(x, y);
    const TVec2 p{x, Height() - y - 1};
    // At least 2, so that a thin line can still be hit.
    const int32_t width = std::max<int32_t>(BoundWidth, 2);
    for (std::size_t i = 1; i < PxlArc.size(); ++i)
        if (SegmentHit2D(PxlArc[i - 1], PxlArc[i], p, width)) return 1;
    return 0;
}

std::unique_ptr<TElImage> TElElektroHaengeBogenBild::CreateImage() {
    return std::make_unique<TEhbBogenImage>(Richtung, ImageRec);
}

void TElElektroHaengeBogenBild::InitImage() {
    TElLineBild::InitImage();
    ArcPoints();
}

void TElElektroHaengeBogenBild::ArcPoints() {
    auto* img = dynamic_cast<TEhbBogenImage*>(Image.get());
    const auto* curve = dynamic_cast<const TElElektroHaengeBogen*>(FMutterEl);
    if (!img) return;
    // Cleared before the curve is checked, so that an element of another kind shows the line and
    // no stale arc.
    img->PxlArc.clear();
    if (!curve) return;
    const int32_t z = std::max(Form().FZoom_my_pxl, 1);
    const double from = curve->FStartPosition_SI, length = curve->EHB_Length_SI();
    try {
        for (int32_t i = 0; i <= ArcSteps; ++i) {
            // Taken relative to the element's position, since image pixels start at the image's
            // corner. ArcSteps pieces need one point more, hence the <= in the loop.
            const TVect p = VectMinus(curve->PositionFunc(from + length * i / ArcSteps), curve->FAbsPos);
            img->PxlArc.push_back({p[k1] / z, p[k2] / z});
        }
    } catch (const std::exception&) {
        // A curve kind without geometry shows the line between its ends.
        img->PxlArc.clear();
    }
}

void TElElektroHaengeBogenBild::Draw() {
    if (!ShownInView()) return;
    // Both point sets are renewed before CartDraw, which places the image.
    LinePoints();
    ArcPoints();
    CartDraw();
}

}  // namespace korvex::views
