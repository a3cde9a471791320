// The monorail curve's picture in a headless window: the arc its hangers run on, drawn and hit
// along the rail rather than along the chord between its ends.

#include "PictureFixture.h"

#include "elements/material/ElEhb.h"
#include "views/EhbBogenBild.h"

using namespace picture_test;
using namespace korvex::views;
using TOp = RecordingCanvas2D::TOp;

namespace {

TEST_F(PictureTest, AMonorailCurveDrawsTheArcItsHangersRunOn) {
    struct Case {
        TEhbType type;
        TVec2 start, middle, end;  // pixels counted upwards from the image's bottom row
    } cases[] = {
        {{ehbQuarterCircle, eh1Cent00, eh2Xp, 0}, {0, 100}, {70, 70}, {100, 0}},
        {{ehbQuarterCircle, eh1Cent11, eh2Ym, 0}, {0, 100}, {29, 29}, {100, 0}},
        {{ehbQuarterCircle, eh1Cent01, eh2Xp, 0}, {0, 0}, {70, 29}, {100, 100}},
    };
    for (const Case& c : cases) {
        auto* curve = Make<TElElektroHaengeBogen>({100000, 100000, 0}, {100000, 100000, 0});
        curve->SetEhbType(c.type);
        TElBild* b = Bild(curve);
        ASSERT_EQ(b->BildClass, "TElElektroHaengeBogenBild");
        auto* img = dynamic_cast<TEhbBogenImage*>(b->Image.get());
        ASSERT_NE(img, nullptr);
        ASSERT_EQ(img->PxlArc.size(), std::size_t{TElElektroHaengeBogenBild::ArcSteps + 1});
        EXPECT_EQ(img->PxlArc.front(), c.start) << int(c.type.SubType1);
        EXPECT_EQ(img->PxlArc[TElElektroHaengeBogenBild::ArcSteps / 2], c.middle) << int(c.type.SubType1);
        EXPECT_EQ(img->PxlArc.back(), c.end) << int(c.type.SubType1);
        const RecordingCanvas2D painted = Painted(*img);
        ASSERT_EQ(painted.Of(TOp::Polyline).size(), 1u) << "one arc, not the chord";
        EXPECT_EQ(painted.Of(TOp::Polyline)[0].Points.size(), img->PxlArc.size());
        // The arc is hit; the middle of its chord is not.
        const int32_t h = img->Height();
        EXPECT_EQ(img->CmHitTestInternal(c.middle.x, h - c.middle.y - 1), 1);
        EXPECT_EQ(img->CmHitTestInternal(50, h - 50 - 1), 0);
    }
}

}  // namespace
