// Every painter drawn through the QPainter canvas into an image: the pixels carry the
// outline that the recording canvas saw, and nothing far from it.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <functional>

#include "views/Canvas2D.h"
#include "views/Pxl4Cont.h"
#include "views/PxlCapri.h"
#include "views/PxlOkto.h"
#include "views/PxlQuad.h"
#include "views/PxlSlice.h"
#include "views/SimShape4Cont.h"
#include "views/ui/QtCanvas2D.h"

namespace {

// The side of the square image. Pixel indices run from 0 to 120, which is the range that Painted
// checks before it reads a pixel.
constexpr int kImage = 121;
// A TColor keeps red in its low byte, so 0x0000FF is red here, while the same number as a QRgb
// would be blue. Comparisons with image pixels therefore go through ToQColor.
constexpr TColor kPen = 0x000000, kBrush = 0x0000FF;  // black lines, red fill

inline TImageTypeRec Rec(TImageType0 t, uint8_t a = 0, uint8_t b = 0) { return TImageTypeRec::OfType(t, a, b); }

// One row of the table at the end. The shape pointer does not own its object and stays null for
// bodies that the type record alone describes. The flag turned selects the arguments Make passes
// to CalcOnDraw, so it has to match the kind of painter in make.
struct PainterCase {
    const char* what;
    TPxlAllTypesClass make;
    TBlickRichtung view;
    TImageTypeRec rec;
    bool turned;
    const TSimShape* shape = nullptr;
};

std::unique_ptr<TSimShape> SymShape() {
    auto s = korvex::NewQuark<TSimShape4ContSym>();
    s->FShapeOrient.ISubType1 = st1XAchse;
    s->SetValueA_my(20000);
    s->SetValueB_my(20000);
    return s;
}
// The table rows hold this shape as a raw pointer. Static storage keeps it alive for as long as
// the parameterised tests run.
const std::unique_ptr<TSimShape> kSym = SymShape();

// Builds the painter and calculates its figure once. A test then draws that same figure into both
// the recording canvas and the image, so the two can be compared. The turn about Z comes before
// the one about X, and swapping them would give another view.
std::unique_ptr<TPxlAllTypes> Make(const PainterCase& c) {
    auto p = c.make(c.view);
    TMatrixx m;
    m.TurnZ(0.4);
    m.TurnX(0.3);
    if (c.turned)
        p->CalcOnDraw({70000, 50000, 40000}, c.shape, c.rec, 1000, 60, 60, m);
    else
        p->CalcOnDraw({100000, 80000, 100000}, c.shape, c.rec, 1000, 100, 80, TMatrixx());
    return p;
}

QImage Render(TPxlAllTypes& p, bool filled) {
    QImage img(kImage, kImage, QImage::Format_RGB32);
    // A new QImage has undefined pixels. The white ground also serves as the mark for "nothing
    // drawn" in the checks below.
    img.fill(Qt::white);
    QPainter painter(&img);
    korvex::QtCanvas2D canvas(painter);
    canvas.SetPenColor(kPen);
    canvas.SetBrushColor(kBrush);
    if (filled)
        p.PaintGons(canvas);
    else
        p.PaintLines(canvas);
    // Ends the painting before the image is handed back. The painter's own destructor would run
    // only after the return statement.
    painter.end();
    return img;
}

// Distance from a point to a segment.
double Distance(double x, double y, const TVec2& a, const TVec2& b) {
    // Projects the point onto the line through a and b. The parameter t is 0 at a and 1 at b. For
    // a = (0,0), b = (10,0) and the point (13,4), t is 1.3, is clamped to 1, and the distance is
    // that to b, 5. Without the clamp it would be 4, measured to the endless line.
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    // Two equal points have no direction. Taking t as 0 measures the distance to a and avoids
    // dividing by zero.
    double t = l2 == 0 ? 0 : ((x - a.x) * dx + (y - a.y) * dy) / l2;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
}

// Looks at the pixel and its eight neighbours, so a line rounded one pixel to the side still
// counts. Neighbours outside the image are skipped before they are read.
bool Painted(const QImage& img, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px >= 0 && py >= 0 && px < kImage && py < kImage && img.pixel(px, py) != qRgb(255, 255, 255))
                return true;
        }
    return false;
}

class QtCanvasPainters : public ::testing::TestWithParam<PainterCase> {};

TEST_P(QtCanvasPainters, PixelsFollowTheRecordedOutline) {
    const PainterCase& c = GetParam();
    auto p = Make(c);
    korvex::RecordingCanvas2D rec;
    p->PaintLines(rec);
    // Without a recorded shape the loop over the segments would check nothing.
    ASSERT_FALSE(rec.Shapes().empty()) << c.what;
    const QImage img = Render(*p, false);
    std::vector<std::pair<TVec2, TVec2>> segments;
    // Writing i + 1 < size instead of i < size - 1 keeps an empty list from wrapping around, since
    // the size is unsigned. Only consecutive points are joined, so a closing edge counts when the
    // outline repeats its first point.
    for (const auto& s : rec.Shapes())
        for (std::size_t i = 0; i + 1 < s.Points.size(); ++i) segments.emplace_back(s.Points[i], s.Points[i + 1]);
    // Along every solid segment the line is there (dotted stripes leave gaps: the ends only).
    for (const auto& s : rec.Shapes())
        for (std::size_t i = 0; i + 1 < s.Points.size(); ++i) {
            const TVec2 a = s.Points[i], b = s.Points[i + 1];
            // Four steps give five samples: from x = 10 to x = 30 these are 10, 15, 20, 25 and 30.
            // With zero steps the loop runs once, at the segment's start, and the max below keeps
            // the divisor at 1.
            const int steps = s.PenStyle == psSolid ? 4 : 0;
            for (int k = 0; k <= steps; ++k) {
                const int x = int(std::lround(a.x + (b.x - a.x) * k / double(std::max(steps, 1))));
                const int y = int(std::lround(a.y + (b.y - a.y) * k / double(std::max(steps, 1))));
                EXPECT_TRUE(Painted(img, x, y)) << c.what << " at " << x << "," << y;
            }
        }
    // Nothing is drawn far from the outline.
    int stray = 0;
    for (int y = 0; y < kImage; ++y)
        for (int x = 0; x < kImage; ++x) {
            if (img.pixel(x, y) == qRgb(255, 255, 255)) continue;
            double d = 1e9;
            for (const auto& [a, b] : segments) d = std::min(d, Distance(x, y, a, b));
            // A diagonal neighbour of the line lies about 1.41 away and is still accepted, while a
            // pixel two away is stray.
            if (d > 1.5) ++stray;
        }
    EXPECT_EQ(stray, 0) << c.what;
}

TEST_P(QtCanvasPainters, FilledFiguresCarryTheBrushInside) {
    const PainterCase& c = GetParam();
    auto p = Make(c);
    korvex::RecordingCanvas2D rec;
    p->PaintGons(rec);
    const QImage img = Render(*p, true);
    for (const auto& s : rec.Shapes()) {
        // Fewer than three points enclose no area that a brush could fill.
        if (!s.Filled || s.Points.size() < 3) continue;
        double cx = 0, cy = 0;
        for (const TVec2& v : s.Points) cx += v.x, cy += v.y;
        // The mean of the corners serves as the centre, and it lies inside any convex figure.
        cx /= double(s.Points.size()), cy /= double(s.Points.size());
        double d = 1e9;  // the centre must lie clear of every line drawn
        // Unlike the outline test, the modulo joins the last point to the first, because a filled
        // figure has that border too. If the first point is repeated, the resulting segment of
        // length zero is handled in Distance.
        for (const auto& t : rec.Shapes())
            for (std::size_t i = 0; i < t.Points.size(); ++i)
                d = std::min(d, Distance(cx, cy, t.Points[i], t.Points[(i + 1) % t.Points.size()]));
        if (d < 3) continue;
        const QColor at = img.pixelColor(int(std::lround(cx)), int(std::lround(cy)));
        if (at == Qt::black) continue;  // another face's border may cross it
        EXPECT_EQ(at, korvex::ToQColor(kBrush)) << c.what;
    }
}

// Each row runs through both tests above, and its text names it in a failure message. The TPxlCart
// painters go with false and the TPxlTurn painters with true. Rows with itSimShape also need a
// shape, here kSym.
INSTANTIATE_TEST_SUITE_P(
    All, QtCanvasPainters,
    ::testing::Values(
        PainterCase{"box", NewPxlPainter<TPxlCartQuad>, brXY, Rec(itQuad), false},
        PainterCase{"turned box", NewPxlPainter<TPxlTurnQuad>, brXZ, Rec(itQuad), true},
        PainterCase{"pyramid from the apex", NewPxlPainter<TPxlCartPyra>, brXY, Rec(itPyramid, st1Zp), false},
        PainterCase{"turned pyramid", NewPxlPainter<TPxlTurnPyra>, brXY, Rec(itPyramid, st1Xp), true},
        PainterCase{"wedge", NewPxlPainter<TPxlCartKeil>, brXY, Rec(itKeil, st1ZAchse, st2_NW), false},
        PainterCase{"turned wedge", NewPxlPainter<TPxlTurnKeil>, brYZ, Rec(itKeil, st1ZAchse, st2_NW), true},
        PainterCase{"cylinder", NewPxlPainter<TPxlCartOkto>, brXY, Rec(itZylinder, st1ZAchse), false},
        PainterCase{"cylinder side", NewPxlPainter<TPxlCartOkto>, brXZ, Rec(itZylinder, st1ZAchse), false},
        PainterCase{"turned cylinder", NewPxlPainter<TPxlTurnOkto>, brXY, Rec(itZylinder, st1YAchse), true},
        PainterCase{"frustum from the top", NewPxlPainter<TPxlCartStumpf>, brXY, Rec(itStumpf, st1Zp), false},
        PainterCase{"turned frustum", NewPxlPainter<TPxlTurnStumpf>, brXZ, Rec(itStumpf, st1Xm), true},
        PainterCase{"pouch", NewPxlPainter<TPxlCartCapri>, brXZ, Rec(itCapriSun, st1Zp, st2XAchse), false},
        PainterCase{"turned pouch", NewPxlPainter<TPxlTurnCapri>, brXY, Rec(itCapriSun, st1Zp, st2YAchse), true},
        PainterCase{"ship", NewPxlPainter<TPxlCartShip>, brXY, Rec(itShip, st1ZAchse, st2XAchse), false},
        PainterCase{"ship from the side", NewPxlPainter<TPxlCartShip>, brYZ, Rec(itShip, st1ZAchse, st2XAchse), false},
        PainterCase{"turned ship", NewPxlPainter<TPxlTurnShip>, brXY, Rec(itShip, st1ZAchse, st2XAchse), true},
        PainterCase{"quarter slice", NewPxlPainter<TPxlCartSlice4>, brXY, Rec(itPieSlice4, st1ZAchse, st2_SO), false},
        PainterCase{"45 degree slice", NewPxlPainter<TPxlCartSlice8>, brXY, Rec(itPieSlice8, st1ZAchse, st2Bow045),
                    false},
        PainterCase{"turned 45 degree slice", NewPxlPainter<TPxlTurnSlice8>, brXY,
                    Rec(itPieSlice8, st1ZAchse, st2Bow045), true},
        PainterCase{"container front", NewPxlPainter<TPxlCart4ContSym>, brXZ, Rec(itSimShape), false, kSym.get()},
        PainterCase{"container top, dotted cuts", NewPxlPainter<TPxlCart4ContSym>, brXY, Rec(itSimShape), false,
                    kSym.get()},
        PainterCase{"turned container", NewPxlPainter<TPxlTurn4ContSym>, brXZ, Rec(itSimShape), true, kSym.get()}));

}  // namespace
