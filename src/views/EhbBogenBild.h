#pragma once
// The monorail curve's picture: its arc as a polyline through points of the rail, so that the
// view shows the path the hangers take (a quarter or eighth circle in the top view, a line
// seen from the side).

#include <memory>
#include <vector>

#include "views/ElBildKinds.h"

namespace korvex::views {

// The states the track pictures show (their kinds' headers stay out of the other pictures):
// the monorail's power rail is on; the rider track moved in this scan.
bool EhbStromSchieneAn(const TEl& el);
bool ReiterBahnBewegt(const TEl& el);

class TEhbBogenImage : public TLineImage {
public:
    using TLineImage::TLineImage;
    // The arc's points in image pixels, counted upwards from the bottom row (start first).
    std::vector<TVec2> PxlArc;
    int32_t CmHitTestInternal(int32_t x, int32_t y) override;

protected:
    void Paint(Canvas2D& c) override;
};

class TElElektroHaengeBogenBild : public TElLineBild {
public:
    using TElLineBild::TElLineBild;
    void Draw() override;
    // Pieces of the arc between its ends.
    static constexpr int32_t ArcSteps = 16;

protected:
    std::unique_ptr<TElImage> CreateImage() override;
    void InitImage() override;
    void ArcPoints();
};

}  // namespace korvex::views
