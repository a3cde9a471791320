// The oscilloscope's bands and traces and the master switch's track bar in a headless
// window.

#include "PictureFixture.h"

#include <algorithm>
#include <set>

#include "elements/signal/ElMultiAdr.h"
#include "signals/IntfInfo.h"

using namespace picture_test;
using namespace korvex::views;

namespace {

// An oscilloscope with `channels` bit channels whose samples alternate.
TElOsc* Toggling(TElOsc* o, int32_t channels) {
    // One typed row per channel, at the addresses M 0.0, M 0.1 and so on. The rows must be taken
    // before the level caches are filled, since the loop below writes into the channels that exist
    // by then.
    std::vector<TElMultiAdr::TTypedRow> rows;
    for (int32_t i = 0; i < channels; ++i) rows.push_back({"M 0." + std::to_string(i), "", ""});
    o->TakeTypedRows(rows, 0);
    for (TChannelData& c : o->FChannelDatas)
        for (size_t p = 0; p < c.LevelCache.size(); ++p) c.LevelCache[p] = p % 2;
    return o;
}

TEST_F(PictureTest, TheNewestSamplesFillTheBandFromTheRightAtTheirStretch) {
    auto* o = Toggling(Make<TElOsc>({0, 0, 0}, {150000, 50000, 50000}), 1);
    struct {
        // The columns are the distinct x positions expected. At stretch 10 the 31 columns span the
        // same width as the 147 at stretch 1, so they lie about five pixels apart.
        double stretch;
        size_t columns;
    } cases[] = {{2.0, 147}, {1.0, 147}, {10.0, 31}};
    for (const auto& c : cases) {
        o->FTimeDiv = c.stretch;
        TElOscImage img(brXY, TImageTypeRec::OfType(itQuad));
        TElOscBild::MakeBands(*o, 150, 50, img);
        ASSERT_EQ(img.Bands.size(), 1u);
        const auto& pts = img.Bands[0].Points;
        // A vertical edge has two points in one column, so the set counts each column once and
        // gives the leftmost and rightmost in order.
        std::set<int32_t> xs;
        for (const TVec2& p : pts) xs.insert(p.x);
        EXPECT_EQ(*xs.rbegin(), 148) << "the newest sample at the inner right edge";
        EXPECT_LE(*xs.begin(), 2) << c.stretch;
        EXPECT_NEAR(static_cast<double>(xs.size()), static_cast<double>(c.columns), 1.0) << c.stretch;
        // Bounds the work per band: a sample adds at most its level and the edge leading to it,
        // however far it is stretched.
        EXPECT_LE(pts.size(), 2 * o->FVTs.size() + 1);
    }
}

TEST_F(PictureTest, ChannelsShareTheHeightAndOtherWidthsKeepTheirBandEmpty) {
    auto* o = Toggling(Make<TElOsc>({0, 0, 0}, {150000, 50000, 50000}), 3);
    // The third channel no longer carries a bit. It still takes its share of the height: 50 / 3 =
    // 16 pixels each, so the second band runs from 16 to 32 and its inner area, two pixels in,
    // from 18 to 30.
    o->TableSignal(2)->SetAmorphType(atUDWord);
    TElOscImage img(brXY, TImageTypeRec::OfType(itQuad));
    TElOscBild::MakeBands(*o, 150, 50, img);
    EXPECT_EQ(img.ChannelHeight, 16);
    ASSERT_EQ(img.Bands.size(), 3u);
    EXPECT_EQ(img.Bands[1].Inner.Top, 18);
    EXPECT_EQ(img.Bands[1].Inner.Bottom, 30);
    EXPECT_FALSE(img.Bands[0].Points.empty());
    EXPECT_TRUE(img.Bands[2].Points.empty()) << "a double word is not drawn";
    EXPECT_FALSE(img.Bands[2].Label.empty()) << "but keeps its place and label";
    // A square wave: each step is a vertical edge.
    const auto& pts = img.Bands[0].Points;
    bool vertical = false;
    // Two neighbouring points in the same column at different heights make the edge. A trace that
    // joined the samples by slanted lines would have none.
    for (size_t i = 1; i < pts.size(); ++i) vertical |= pts[i].x == pts[i - 1].x && pts[i].y != pts[i - 1].y;
    EXPECT_TRUE(vertical);
}

TEST_F(PictureTest, AVerticalMasterSwitchAtPositionOneShowsItsThumbAtTheBottom) {
    auto* m = Make<TElMeister>({0, 0, 0}, {30000, 130000, 30000});
    m->FAnzahlStellungen = 5;
    m->FStellung_1 = 1;
    m->FOrientation = 1;
    // The reference stays usable through the later calls, because Bild returns the picture already
    // registered for the element and only lays it out again.
    auto& img = static_cast<TElRegler2Bild*>(Bild(m))->ReglerImage();
    EXPECT_TRUE(img.Vertical);
    EXPECT_EQ(img.Min, 1);
    EXPECT_EQ(img.Max, 5);
    // A vertical bar counts downwards, so the position is mirrored within the range: 1 + 5 - 1 =
    // 5. Lying flat, position 2 stays 2.
    EXPECT_EQ(img.Pos, 5) << "the track's far end, drawn at the bottom";
    m->FOrientation = 0;
    m->FStellung_1 = 2;
    Bild(m);
    EXPECT_EQ(img.Pos, 2);
    // The mouse at the top of a vertical bar asks for the highest position.
    m->FOrientation = 1;
    Bild(m);
    static_cast<TElRegler2Bild*>(Bild(m))->RunSlide(img.Width() / 2, 0);
    // The slide does not set the switch's own position field. It leaves the wish in a separate
    // field and raises a change flag beside it, both of which are read here as atomics.
    EXPECT_EQ(m->FStellung_1_von_Image.load(), 5);
    EXPECT_TRUE(m->FChanged_von_Image.load());
}

}  // namespace
