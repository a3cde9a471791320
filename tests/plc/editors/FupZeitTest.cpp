// Timer boxes in FBD: the start pattern with a placeholder line for every unconnected pin read
// as one box, drawn, written back line for line, and inserted from the palette.

#include <gtest/gtest.h>

#include "FupTestSupport.h"
#include "plc/editors/FupZeitU.h"
#include "support/Messages.h"

namespace {

using namespace fuptest;

struct ZeitCase {
    const char* Name;
    std::vector<std::string> Lines;
    const char* Caption;
};

// The lines with runs of blanks as one: operands come back in the reader's spacing.
std::string Spaced(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) {
        for (char ch : l)
            if (ch != ' ' || out.empty() || out.back() != ' ') out += ch;
        out += '\n';
    }
    return out;
}

class ZeitTable : public FupTest, public ::testing::WithParamInterface<ZeitCase> {};

TEST_P(ZeitTable, ReadsAsOneBoxAndWritesTheSameLines) {
    const ZeitCase& c = GetParam();
    SetLines(c.Lines);
    int32_t err = 0;
    ASSERT_TRUE(Convert(ndFUP, err)) << err;
    const std::string screen = Screen();
    EXPECT_NE(screen.find(c.Caption), std::string::npos) << screen;
    EXPECT_NE(screen.find("S5T#1S"), std::string::npos) << screen;
    EXPECT_EQ(Spaced(WrittenBack()), Spaced(c.Lines)) << screen;
    // The lines written read back as the same box.
    ASSERT_TRUE(Convert(ndFUP, err)) << err;
    EXPECT_EQ(Spaced(WrittenBack()), Spaced(c.Lines));
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, ZeitTable,
    ::testing::Values(
        ZeitCase{"PulseWithStartValueAndQ",
                 {"U E 0.0", "L S5T#1S", "SI T 1", "NOP 0", "NOP 0", "NOP 0", "U T 1", "= A 0.0"}, " Impuls "},
        ZeitCase{"OnDelayWithReset",
                 {"U E 0.0", "L S5T#1S", "SE T 2", "U E 0.1", "R T 2", "NOP 0", "NOP 0", "U T 2", "= A 0.1"},
                 "Ein-Verz"},
        ZeitCase{"OffDelayFeedingNothing", {"U E 0.0", "L S5T#1S", "SA T 3", "NOP 0", "NOP 0", "NOP 0", "NOP 0"},
                 "Aus-Verz"}),
    [](const auto& p) { return std::string(p.param.Name); });

class ZeitEdit : public FupTest {
protected:
    korvex::test::RecordingMessages boxes;
};

TEST_F(ZeitEdit, RefusedPatternsStayStl) {
    // A load of another timer while the box waits for its remaining time: no box.
    SetLines({"U E 0.0", "L S5T#1S", "SI T 2", "NOP 0", "L T 1", "T MW 2", "NOP 0", "U T 2", "= A 0.0"});
    int32_t err = 0;
    EXPECT_FALSE(Convert(ndFUP, err));
    // LAD timers come later: the network stays STL.
    SetLines({"U E 0.0", "L S5T#1S", "SI T 1", "NOP 0", "NOP 0", "NOP 0", "U T 1", "= A 0.0"});
    EXPECT_FALSE(Convert(ndKOP, err));
}

TEST_F(ZeitEdit, PaletteTimerAtTheAssignmentTakesItsInputAsStart) {
    SetLines({"U E 0.0", "= A 0.0"});
    int32_t err = 0;
    ASSERT_TRUE(Convert(ndFUP, err));
    control->Redraw();
    Fup().FupCur = {20, 1};
    control->HitTest({20, 1});
    ASSERT_TRUE(Fup().FupCursor && Fup().FupCursor->typ == TCompTyp::Gleich) << ScreenText(control->Screeen);
    control->NewFupElem(SE_tok);
    EXPECT_EQ(Spaced(WrittenBack()),
              Spaced({"U E 0.0", "L S5T#1S", "SE ??", "NOP 0 //No operation", "NOP 0 //No operation",
                      "NOP 0 //No operation", "U ??", "= A 0.0"}));
}

}  // namespace
