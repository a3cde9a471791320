// Flip-flop boxes: set and reset lines of one operand read as one box whose last input wins,
// drawn in FBD and LAD, written back line for line, and edited at the cursor.

#include <gtest/gtest.h>

#include "FupTestSupport.h"
#include "plc/editors/FupFlipFlopU.h"
#include "support/Messages.h"

namespace {

using namespace fuptest;

// Lines must be in the form the editor writes itself, NOP 0 included, because the test expects
// them back unchanged.
struct FlipFlopCase {
    const char* Name;
    std::vector<std::string> Lines;
    // Follows from the order of the lines: the operation that comes last wins, so S before R gives
    // RFF and R before S gives SFF. With the reset input empty, a NOP 0 stands in its place and
    // the box is still RFF.
    TFFArt Dominant;  // the head's input
};

class FlipFlopTable : public FupTest, public ::testing::WithParamInterface<FlipFlopCase> {};

TEST_P(FlipFlopTable, ReadsAsOneBoxAndWritesTheSameLines) {
    const FlipFlopCase& c = GetParam();
    for (const TDar dar : {ndFUP, ndKOP}) {
        SCOPED_TRACE(dar == ndFUP ? "FBD" : "LAD");
        SetLines(c.Lines);
        int32_t err = 0;
        ASSERT_TRUE(Convert(dar, err)) << err;
        std::vector<TComp*> nodes;
        // The tree is flattened into a list, so the head is found wherever it hangs, under an
        // assignment or directly under the root.
        control->Root->AddToList(nodes);
        TFlop* head = nullptr;
        for (TComp* n : nodes)
            if (n->typ == TCompTyp::Flop) head = static_cast<TFlop*>(n);
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->art, c.Dominant);
        const std::string screen = Screen();
        EXPECT_NE(screen.find(FFLetter(c.Dominant)), std::string::npos) << screen;
        EXPECT_EQ(Joined(WrittenBack()), Joined(c.Lines)) << screen;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, FlipFlopTable,
    ::testing::Values(
        FlipFlopCase{"ResetDominantFeedsAnAssignment",
                     {"U E 0.0", "S M 0.0", "U E 0.1", "R M 0.0", "U M 0.0", "= A 0.0"}, TFFArt::RFF},
        FlipFlopCase{"SetDominant", {"U E 0.0", "R M 0.0", "U E 0.1", "S M 0.0", "U M 0.0", "= A 0.0"}, TFFArt::SFF},
        FlipFlopCase{"UnderTheRootWithItsNop", {"U E 0.0", "S M 0.0", "U E 0.1", "R M 0.0", "NOP 0"}, TFFArt::RFF},
        FlipFlopCase{"EmptySecondInput", {"U E 0.0", "S M 0.0", "NOP 0", "NOP 0"}, TFFArt::RFF}),
    [](const auto& p) { return std::string(p.param.Name); });

class FlipFlopEdit : public FupTest {
protected:
    // Returns the first node of that type in list order, or nullptr if the tree has none.
    TComp* Find(TCompTyp t) {
        std::vector<TComp*> nodes;
        control->Root->AddToList(nodes);
        for (TComp* n : nodes)
            if (n->typ == t) return n;
        return nullptr;
    }
    void Show(const std::vector<std::string>& lines) {
        SetLines(lines);
        int32_t err = 0;
        ASSERT_TRUE(Convert(ndFUP, err)) << err;
        control->Redraw();
    }
    korvex::test::RecordingMessages boxes;
};

// Only the operations change places, the inputs stay: E 0.0 now resets and E 0.1 sets. As S is now
// the last one, the box has become set dominant.
TEST_F(FlipFlopEdit, FlipFlopOnThePartSwapsSetAndReset) {
    Show({"U E 0.0", "S M 0.0", "U E 0.1", "R M 0.0", "U M 0.0", "= A 0.0"});
    Fup().FupCursor = Find(TCompTyp::Flip);
    ASSERT_NE(Fup().FupCursor, nullptr);
    control->SRProc();
    EXPECT_EQ(Joined(WrittenBack()), Joined({"U E 0.0", "R M 0.0", "U E 0.1", "S M 0.0", "U M 0.0", "= A 0.0"}));
}

// The first input takes the place of the box. E 0.1 goes with the second input, and M 0.0 is
// neither written nor read any more.
TEST_F(FlipFlopEdit, DeletingThePartLeavesTheAssignmentFedByTheFirstInput) {
    Show({"U E 0.0", "S M 0.0", "U E 0.1", "R M 0.0", "U M 0.0", "= A 0.0"});
    Fup().FupCursor = Find(TCompTyp::Flip);
    control->DeleteAtCursor();
    EXPECT_EQ(Joined(WrittenBack()), Joined({"U E 0.0", "= A 0.0"}));
}

TEST_F(FlipFlopEdit, PaletteFlipFlopAtAnInputTakesItAsItsSetInput) {
    Show({"U E 0.0", "= A 0.0"});
    Fup().FupCur = {0, 1};
    // Cell 0,1 is the leaf E 0.0, which becomes the set input of the new box.
    control->HitTest({0, 1});
    ASSERT_TRUE(Fup().FupCursor && Fup().FupCursor->IsLeaf()) << ScreenText(control->Screeen);
    control->NewFupElem(SR_tok);
    const auto lines = WrittenBack();
    ASSERT_EQ(lines.size(), 5u) << Joined(lines);
    EXPECT_EQ(lines[0], "U E 0.0");
    // Only the beginning is compared, so whatever follows the question marks of the open operand
    // does not matter.
    EXPECT_EQ(lines[1].rfind("S ??", 0), 0u) << Joined(lines);
    // The reset input is still empty and is written as NOP 0 between setting the operand and
    // reading it.
    EXPECT_EQ(lines[2], "NOP 0 //No operation");
    EXPECT_EQ(lines[3].rfind("U ??", 0), 0u) << Joined(lines);
    EXPECT_EQ(lines[4], "= A 0.0");
}

}  // namespace
