// The comment editor's ruler: the marks of a paragraph's indents, and the indents of a mark
// dropped somewhere (the other marks stay where they stand; nothing leaves the ruler).

#include <gtest/gtest.h>

#include <cstdlib>

#include "companions/comment-editor/RulerScale.h"

namespace {

using korvex::mirtane::DropMark;
using korvex::mirtane::MarksFor;
using korvex::mirtane::TParaIndents;
using korvex::mirtane::TRulerMark;
using korvex::mirtane::TRulerMarks;

TEST(RulerScale, MarksStandAtTheIndentsFourThirdsOfAPixelAPoint) {
    EXPECT_EQ(MarksFor({0, 0, 0}, 400), (TRulerMarks{6, 6, 394}));
    // A hanging first line (18 pt left of the others at 36 pt), 9 pt free on the right.
    EXPECT_EQ(MarksFor({36, -18, 9}, 400), (TRulerMarks{30, 54, 382}));
}

TEST(RulerScale, ADroppedMarkSetsItsIndentAndLeavesTheOthersInPlace) {
    const struct {
        const char* What;
        TParaIndents From;
        TRulerMark Mark;
        int32_t X;
        TParaIndents To;
    } cases[] = {
        // The other lines move in; the first line stays at the margin (it hangs now).
        {"left mark in", {0, 0, 0}, TRulerMark::Left, 54, {36, -36, 0}},
        {"first mark to 18 pt", {36, -36, 0}, TRulerMark::First, 30, {36, -18, 0}},
        {"left mark back out", {36, -18, 0}, TRulerMark::Left, 6, {0, 18, 0}},
        {"right mark in", {0, 0, 0}, TRulerMark::Right, 382, {0, 0, 9}},
        // Outside the ruler: at its ends.
        {"first mark left of the ruler", {10, 5, 0}, TRulerMark::First, -40, {10, -10, 0}},
        {"right mark past the ruler's end", {0, 0, 30}, TRulerMark::Right, 900, {0, 0, 0}},
        // The left marks stay left of the right one, and the right one right of them.
        {"left mark past the right one", {0, 0, 100}, TRulerMark::Left, 390, {190, -190, 100}},
        {"right mark past the left ones", {100, 20, 0}, TRulerMark::Right, 20, {100, 20, 170}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const TParaIndents got = DropMark(c.From, c.Mark, c.X, 400);
        EXPECT_EQ(got.Left, c.To.Left);
        EXPECT_EQ(got.First, c.To.First);
        EXPECT_EQ(got.Right, c.To.Right);
    }
}

// A mark dropped where it stands changes nothing, whatever the indents.
TEST(RulerScale, AMarkDroppedInPlaceChangesNothing) {
    for (const TParaIndents& p : {TParaIndents{0, 0, 0}, TParaIndents{36, -18, 9}, TParaIndents{72, 36, 144}}) {
        const TRulerMarks at = MarksFor(p, 500);
        EXPECT_EQ(DropMark(p, TRulerMark::First, at.First, 500), p);
        EXPECT_EQ(DropMark(p, TRulerMark::Left, at.Left, 500), p);
        EXPECT_EQ(DropMark(p, TRulerMark::Right, at.Right, 500), p);
    }
}

}  // namespace
