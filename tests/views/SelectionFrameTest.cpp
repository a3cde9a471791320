// Selection frames: their handles by selection size and picture kind, where handles stand,
// and a handle drag resizing the element as one undo step.

#include <gtest/gtest.h>

#include <algorithm>

#include "../plant/PlantFixture.h"
#include "plant/ElStatik.h"
#include "views/ElFrame.h"

using namespace korvex::views;
using namespace plant_test;

namespace {

// Checks selection frames in two layers. The free functions are tested on plain numbers: which
// handles a selection gets, where they stand, and what size and position change a mouse movement
// in pixels gives. The FrameDrag tests then send mouse down, move and up to a TElemFrame on a real
// element and compare its size, its position and the undo list. The helper here reduces handles to
// their sorted zones, so the order in which they are produced does not matter.
std::vector<TDragZone> Zones(const std::vector<TFrameHandle>& hs) {
    std::vector<TDragZone> z;
    for (const auto& h : hs) z.push_back(h.Zone);
    std::sort(z.begin(), z.end());
    return z;
}

TEST(FrameHandles, DependOnHowManyAreSelectedAndOnTheKindOfPicture) {
    struct Case {
        const char* what;
        int32_t selected;
        bool line;
        std::vector<TDragZone> zones;
    };
    const std::vector<Case> cases = {
        {"11 selected: the lower left only", 11, false, {dzLD}},
        {"10 selected: the corners", 10, false, {dzRD, dzLD, dzLU, dzRU}},
        {"2 selected: the corners", 2, false, {dzRD, dzLD, dzLU, dzRU}},
        {"1 selected: all eight", 1, false, {dzR, dzRD, dzD, dzLD, dzL, dzLU, dzU, dzRU}},
        {"1 selected line picture: the corners", 1, true, {dzRD, dzLD, dzLU, dzRU}},
    };
    // Only the actual zones are sorted; the expected lists are compared as written and so must
    // stand in the order of the TDragZone values.
    for (const Case& c : cases) EXPECT_EQ(Zones(ElemFrameHandles(c.selected, c.line, true)), c.zones) << c.what;
}

TEST(FrameHandles, ResizeOnlyForASingleSizeableSelection) {
    auto resizing = [](const std::vector<TFrameHandle>& hs) {
        // A handle that resizes carries its own zone as direction; dzM in its place means that
        // dragging it moves the element.
        return std::all_of(hs.begin(), hs.end(), [](const TFrameHandle& h) { return h.ResizeDir == h.Zone; });
    };
    auto moving = [](const std::vector<TFrameHandle>& hs) {
        return std::all_of(hs.begin(), hs.end(), [](const TFrameHandle& h) { return h.ResizeDir == dzM; });
    };
    EXPECT_TRUE(resizing(ElemFrameHandles(1, false, true)));
    EXPECT_TRUE(moving(ElemFrameHandles(2, false, true)));  // moves the element like its picture
    EXPECT_TRUE(moving(ElemFrameHandles(1, false, false)));
    EXPECT_EQ(Zones(LineFrameHandles(1, true)), (std::vector<TDragZone>{dzLD, dzRU}));
    EXPECT_EQ(Zones(LineFrameHandles(2, true)), (std::vector<TDragZone>{dzLD}));
    // The third argument leaves a single line with one handle, which moves and does not resize.
    const auto beam = LineFrameHandles(1, true, true);
    ASSERT_EQ(beam.size(), 1u);
    EXPECT_EQ(beam[0].ResizeDir, dzM);
    EXPECT_EQ(FrameCursor(dzL), -9);
    EXPECT_EQ(FrameCursor(dzRU), -6);
    EXPECT_EQ(FrameCursor(dzM), -21);
}

TEST(FrameHandles, StandAtTheShiftedCornersAndMiddles) {
    const TPxlRect image{10, 20, 31, 41};  // shifted: 8, 18, 29, 39
    EXPECT_EQ(ElemHandlePos(dzLD, image), (TVec2{8, 39}));
    // The middles are halved downward: (18 + 39) / 2 = 28.5 gives 28, and (8 + 29) / 2 = 18.5
    // gives 18.
    EXPECT_EQ(ElemHandlePos(dzRU, image), (TVec2{29, 18}));
    EXPECT_EQ(ElemHandlePos(dzR, image), (TVec2{29, 28}));
    EXPECT_EQ(ElemHandlePos(dzU, image), (TVec2{18, 18}));
    const TBildView v{brXY, 1000, 0, 0, 500};
    // At 1000 units per pixel the point lies 10 pixels right of the left edge and 5 above the
    // lower one: 8 + 10 = 18, 39 - 5 = 34.
    EXPECT_EQ(LineHandlePos(image, {10000, 5000, 0}, v), (TVec2{18, 34}));
}

TEST(FrameResize, EachHandleMovesItsOwnEdges) {
    struct Case {
        TDragZone zone;
        int32_t dx, dy;
        TFrameResize expect;  // size h, v, position h, v
    };
    // Mouse rows grow downward while the plant's vertical axis grows upward. The position belongs
    // to the left and lower edges, so only handles on these change it: dzLD dragged by (5, 5)
    // narrows by 5000 and shifts right by 5000, and grows by 5000 downward, which lowers the
    // position by as much.
    const Case cases[] = {
        {dzR, 10, 10, {10000, 0, 0, 0}},
        {dzL, -10, 10, {10000, 0, -10000, 0}},
        {dzD, 10, 10, {0, 10000, 0, -10000}},
        {dzU, 10, -10, {0, 10000, 0, 0}},
        {dzRU, 5, -5, {5000, 5000, 0, 0}},
        {dzLD, 5, 5, {-5000, 5000, 5000, -5000}},
    };
    for (const Case& c : cases) {
        const TFrameResize r = FrameResizeDelta(c.zone, c.dx, c.dy, 1000, false, 0, 1000000, 1000000);
        EXPECT_EQ(r.SizeH, c.expect.SizeH) << int(c.zone);
        EXPECT_EQ(r.SizeV, c.expect.SizeV) << int(c.zone);
        EXPECT_EQ(r.PosH, c.expect.PosH) << int(c.zone);
        EXPECT_EQ(r.PosV, c.expect.PosV) << int(c.zone);
    }
}

TEST(FrameResize, GridMakesTheNewSizeAMultiple) {
    // 1000 mm wide, grid 100 mm, dragged to 1234 mm: 1200 mm.
    TFrameResize r = FrameResizeDelta(dzR, 234, 0, 1000, true, 100000, 1000000, 1000000);
    EXPECT_EQ(r.SizeH, 200000);
    // On the left edge the position follows the snapped size.
    r = FrameResizeDelta(dzL, -234, 0, 1000, true, 100000, 1000000, 1000000);
    EXPECT_EQ(r.SizeH, 200000);
    EXPECT_EQ(r.PosH, -200000);
    // An element off the grid does not change while the drag is below its remainder.
    r = FrameResizeDelta(dzR, 30, 0, 1000, true, 100000, 1050000, 1000000);
    // 1050000 + 30000 = 1080000 lies between two grid sizes; the element neither shrinks to
    // 1000000 nor jumps to 1100000.
    EXPECT_EQ(r.SizeH, 0);
}

class FrameDrag : public PlantTest {};

TEST_F(FrameDrag, LeftHandleWidensAndMovesAndUndoRestoresBoth) {
    auto* el = Make("Band");
    el->FSize = {1000000, 200000, 100000};
    el->FAbsPos = {500000, 0, 0};
    TElemFrame frame(*el, TFrameKind::Elem, 1, true);
    const TBildView v{brXY, 1000, 0, 0, 500};
    frame.FrameMouseDown(100, 100);
    frame.FrameMouseMove(dzL, 95, 100, v, false, 0);
    // Moves are measured from the mouse-down point, not added up: 100 - 90 = 10 pixels make 10000,
    // where adding both moves would give 15000.
    frame.FrameMouseMove(dzL, 90, 100, v, false, 0);
    EXPECT_EQ(el->FSize.kx, 1010000);
    frame.FrameMouseUp();
    EXPECT_EQ(el->FSize, (TVect{1010000, 200000, 100000}));
    EXPECT_EQ(el->FAbsPos, (TVect{490000, 0, 0}));
    ASSERT_EQ(UnDoList().Count(), 1u) << "the whole drag is one step";
    UnDoGlobal();
    EXPECT_EQ(el->FSize, (TVect{1000000, 200000, 100000}));
    EXPECT_EQ(el->FAbsPos, (TVect{500000, 0, 0}));
    UnDoList().ReDo();
    EXPECT_EQ(el->FSize.kx, 1010000);
    EXPECT_EQ(el->FAbsPos.kx, 490000);
}

TEST_F(FrameDrag, AReleaseWithoutMoveRecordsNothing) {
    auto* el = Make("Band");
    el->FSize = {1000000, 200000, 100000};
    TElemFrame frame(*el, TFrameKind::Elem, 1, true);
    frame.FrameMouseDown(10, 10);
    // The pointer is still where the button went down, so the change is zero and the undo list
    // must stay empty.
    frame.FrameMouseMove(dzR, 10, 10, TBildView{}, false, 0);
    frame.FrameMouseUp();
    EXPECT_EQ(UnDoList().Count(), 0u);
}

TEST_F(FrameDrag, SideViewResizesTheAxesItShows) {
    auto* el = Make("Band");
    el->FSize = {1000000, 200000, 100000};
    TElemFrame frame(*el, TFrameKind::Elem, 1, true);
    frame.FrameMouseDown(0, 0);
    // In this view the vertical axis is z: 20 pixels upward add 20000 to it. The upper edge moves,
    // so the position stays.
    frame.FrameMouseMove(dzU, 0, -20, TBildView{brYZ, 1000, 0, 0, 500}, false, 0);
    frame.FrameMouseUp();
    EXPECT_EQ(el->FSize, (TVect{1000000, 200000, 120000}));
    EXPECT_EQ(el->FAbsPos, (TVect{0, 0, 0}));
}

}  // namespace
