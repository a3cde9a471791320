// The direction arrows of directed elements: orientation, bitmap and what a click does.

#include <gtest/gtest.h>

#include "views/ArrowControl.h"

namespace {

// The limits lie at half and twice the horizontal distance, and they are not symmetric. Going up,
// a limit belongs to the steeper sector; going down, to the flatter one. With dx = 10, dy = 5 is
// already aoRightUp but dy = -5 is still aoRight, and dy = 20 is aoUp while dy = -20 is still
// aoRightDown.
TEST(ArrowControl, OrientationFollowsTheLineBySectors) {
    struct Case {
        TVec2 start, end;
        TArrowOrientation ori;
    } cases[] = {
        {{0, 0}, {10, 4}, aoRight},
        {{0, 0}, {10, 5}, aoRightUp},  // slope one half starts the diagonal
        {{0, 0}, {10, 19}, aoRightUp},
        {{0, 0}, {10, 20}, aoUp},  // slope two starts the axis
        {{0, 0}, {10, -5}, aoRight},
        {{0, 0}, {10, -6}, aoRightDown},
        {{0, 0}, {10, -20}, aoRightDown},
        {{0, 0}, {10, -21}, aoDown},
        {{10, 0}, {0, 0}, aoLeft},
        {{0, 0}, {-10, 4}, aoLeft},
        {{0, 0}, {-10, 5}, aoLeftUp},
        {{0, 0}, {-10, 20}, aoUp},
        {{0, 0}, {-10, -5}, aoLeft},
        {{0, 0}, {-10, -6}, aoLeftDown},
        {{0, 0}, {-10, -21}, aoDown},
        {{0, 0}, {-11, -6}, aoLeftDown},  // halves truncate toward zero: -11 div 2 = -5
        {{0, 0}, {11, -5}, aoRight},
        {{0, 0}, {0, 5}, aoUp},
        {{0, 0}, {0, -5}, aoDown},
        {{3, 3}, {3, 3}, aoRight},  // a point
        {{-2000000000, 0}, {2000000000, 1}, aoRight},  // no overflow of the differences
    };
    // The last row has a dx of 4000000000, more than 32 bits signed can hold, so the differences
    // need a wider type. The free function and the control must give the same answer.
    for (const Case& c : cases) {
        TLinearImageArrow arrow;
        arrow.SetActualArrow(c.start, c.end);
        EXPECT_EQ(arrow.Orientation(), c.ori) << c.end.x << "," << c.end.y;
        EXPECT_EQ(ArrowOrientation(c.start, c.end), c.ori);
    }
}

// The name is built from the direction and a suffix for the kind; GELENKARROW carries no
// direction.
TEST(ArrowControl, EachKindShowsItsBitmap) {
    struct Case {
        TArrowControlBmp* arrow;
        TVec2 end;
        const char* bitmap;
        int32_t size;
    };
    TSimpleArrowControl simple;
    TLinearImageArrow linear;
    TBypassImageArrow bypass;
    TDiodeImageArrow diode;
    TPumpeImageArrow pumpe;
    TVentilImageArrow ventil, ventilBack;
    TGelenkImageArrow gelenk;
    const Case cases[] = {
        {&simple, {-10, -10}, "SIMPLELEFTDOWNARROW", 5},
        {&linear, {10, 10}, "RIGHTUPARROW", 5},
        {&bypass, {0, -3}, "DOWNBYPASS", 11},
        {&diode, {-5, 0}, "LEFTDIODE", 11},
        {&pumpe, {-10, 10}, "LEFTUPPUMPE", 11},
        // A valve drawn either way shows the same bitmap.
        {&ventil, {10, 0}, "RIGHTVENTIL", 11},
        {&ventilBack, {-10, 0}, "RIGHTVENTIL", 11},
        {&gelenk, {0, 10}, "GELENKARROW", 5},
    };
    for (const Case& c : cases) {
        // The bitmap follows from the line, so the arrow must be set before its name is asked. For
        // (-10, 10) the height lies between half and twice the width, which gives LEFTUP.
        c.arrow->SetActualArrow({0, 0}, c.end);
        EXPECT_EQ(c.arrow->BitmapName(), c.bitmap);
        EXPECT_EQ(c.arrow->Size(), c.size);
    }
    // A valve's left directions are turned to the opposite right ones, so left-up becomes
    // right-down. Without an orientation there is no name.
    EXPECT_EQ(ArrowBitmapName(TArrowBitmapKind::Ventil, aoLeftUp), "RIGHTDOWNVENTIL");
    EXPECT_EQ(ArrowBitmapName(TArrowBitmapKind::Pumpe, aoNone), "");

    TArrowControl plain;  // paints its square and does not turn
    plain.SetActualArrow({0, 0}, {0, 10});
    EXPECT_EQ(plain.Orientation(), aoNone);
    EXPECT_EQ(plain.BitmapName(), "");
}

TEST(ArrowControl, ClicksPassThroughWhileThePlantRunsExceptOnButterflies) {
    struct Case {
        bool runs, butterfly;
        int32_t defaultCursor;
        bool claims;
        int32_t cursor;
    } cases[] = {
        {true, false, 0, false, 0},  {true, true, 0, true, 11}, {false, false, 0, true, 0},
        {false, false, 2, true, 8},  {false, true, 3, true, 9}, {false, false, 10, true, 16},
        {false, false, 5, true, 5},
    };
    // An arrow claims the click when the plant stands still or when it is a butterfly. Default
    // cursors 2, 3 and 10 become 8, 9 and 16, while 0 and 5 stay as they are on a standing plant.
    for (const Case& c : cases) {
        TPumpeImageArrow arrow;
        arrow.FArrButterfly = c.butterfly;
        const TArrowHit hit = arrow.HitTest(c.runs, c.defaultCursor);
        EXPECT_EQ(hit.Claims, c.claims);
        // The cursor has a meaning only for a claimed hit, so it is not compared otherwise.
        if (hit.Claims) {
            EXPECT_EQ(hit.Cursor, c.cursor);
        }
    }
}

}  // namespace
