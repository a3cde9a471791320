// What a 2D window repaints after a redraw: the old and the new place of every picture
// whose drawing changed (moved, lit, selected, hidden, gone), and nothing for pictures that
// were laid out again without a visible change.

#include <gmock/gmock.h>

#include <sstream>

#include "PictureFixture.h"
#include "elements/signal/ElLED.h"
#include "plant/AnlageGlob.h"
#include "plant/ElDyn.h"
#include "plant/ElStatik.h"
#include "signals/IntfInfo.h"

using namespace picture_test;
using korvex::TPxlRect;
using ::testing::UnorderedElementsAreArray;

namespace korvex {
void PrintTo(const TPxlRect& r, std::ostream* os) {
    *os << "(" << r.Left << "," << r.Top << " - " << r.Right << "," << r.Bottom << ")";
}
}  // namespace korvex

namespace {

TPxlRect Grown(TPxlRect r, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return {r.Left - left, r.Top - top, r.Right + right, r.Bottom + bottom};
}

class ChangedAreas : public PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        Box = Make<TElDynamik>({100000, 100000, 0}, {40000, 30000, 20000});
        Led = Make<TElLED>({300000, 300000, 0}, {10000, 10000, 10000});
        korvex::test::Bind(Led->IntfBit(), "A 0.1");
        Led->EdiDoAfterLoadIntfInfos();
        Wall = Make<TElStatik>({200000, 50000, 0}, {50000, 20000, 10000});
        for (TEl* el : {static_cast<TEl*>(Box), static_cast<TEl*>(Led), static_cast<TEl*>(Wall)}) ASSERT_NE(Bild(el), nullptr);
    }
    void TearDown() override {
        AnlageGlob().Selected.Remove(Wall);
        Wall->FEdiSelected = false;
        PictureTest::TearDown();
    }
    TPxlRect BoundsOf(TEl* el) { return Window->BildMitMutterElSchonDa(el)->Bounds(); }
    // The redraw's layout, then the areas it asks to repaint.
    std::vector<TPxlRect> Redraw() {
        Window->LayoutAll(false);
        return Window->TakeChangedAreas();
    }

    TElDynamik* Box = nullptr;
    TElLED* Led = nullptr;
    TElStatik* Wall = nullptr;
};

TEST_F(ChangedAreas, FirstEveryPictureThenOnlyWhatChangedItsDrawing) {
    const std::vector<TPxlRect> all{BoundsOf(Box), BoundsOf(Led), BoundsOf(Wall)};
    EXPECT_THAT(Redraw(), UnorderedElementsAreArray(all)) << "nothing was painted by the areas yet";
    EXPECT_TRUE(Redraw().empty()) << "nothing changed";
    Window->LayoutAll(true);
    EXPECT_TRUE(Window->TakeChangedAreas().empty()) << "a forced layout to the same place";

    const TPxlRect before = BoundsOf(Box);
    Box->FAbsPos.kx += 20000;
    std::vector<TPxlRect> areas = Redraw();
    const TPxlRect after = BoundsOf(Box);
    ASSERT_NE(after, before);
    EXPECT_THAT(areas, UnorderedElementsAreArray({before, after})) << "a moved product: where it was and is";

    korvex::test::SetImageBit(AAdr, 0, 1, true);
    EXPECT_THAT(Redraw(), UnorderedElementsAreArray({BoundsOf(Led), BoundsOf(Led)})) << "the lamp lit in place";
    EXPECT_TRUE(Redraw().empty()) << "it stays lit";
}

TEST_F(ChangedAreas, FramesHidingAndGoingPictures) {
    Redraw();
    // A selected element's handles stand two pixels out of its picture.
    Wall->FEdiSelected = true;
    AnlageGlob().Selected.Add(Wall);
    Window->BildMitMutterElSchonDa(Wall)->SetBildSelected(true);
    const TPxlRect wall = BoundsOf(Wall);
    std::vector<TPxlRect> areas = Redraw();
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[0], wall);
    EXPECT_EQ(areas[1], Grown(wall, 2, 2, 2, 2)) << "the handles' squares of " << korvex::views::kHandleSize;

    // A blinking picture that is hidden leaves its place.
    TElBild* led = Window->BildMitMutterElSchonDa(Led);
    led->FImageVisible = false;
    EXPECT_THAT(Redraw(), UnorderedElementsAreArray({BoundsOf(Led)}));
    led->FImageVisible = true;
    EXPECT_THAT(Redraw(), UnorderedElementsAreArray({BoundsOf(Led)}));

    // A picture that goes leaves where it was painted, also when it moved after that.
    const TPxlRect painted = BoundsOf(Box);
    Box->FAbsPos.ky += 50000;
    TElBild* box = Window->BildMitMutterElSchonDa(Box);
    box->Draw();
    const TPxlRect now = BoundsOf(Box);
    box->UnlinkFromElement();
    Window->RemoveBild(box);
    EXPECT_THAT(Window->TakeChangedAreas(), UnorderedElementsAreArray({painted, now}));
    EXPECT_TRUE(Window->TakeChangedAreas().empty());
}

}  // namespace
