// Timer and counter boxes in FBD and LAD: their STL patterns with a placeholder line for every
// unconnected pin read as one box, drawn, written back line for line, and inserted from the
// palette.

#include <gtest/gtest.h>

#include "FupTestSupport.h"
#include "core/ErrorNumbers.h"
#include "plc/editors/FupZaehlU.h"
#include "plc/editors/FupZeitU.h"
#include "plc/types/LetterSet.h"
#include "support/Messages.h"

namespace {

using namespace fuptest;

// One timer network in STL. Its lines serve both as input and as expected result, while the two
// texts are only searched for in the drawn screen, so each must be a piece that stands unbroken on
// one row.
struct ZeitCase {
    // Becomes the end of the generated test name, so it must be unique within its table and hold
    // only letters, digits or underscores.
    const char* Name;
    std::vector<std::string> Lines;
    const char* Caption;  // FBD
    const char* Symbol;   // LAD
};

// Converts STL lines to a view's tree, draws it, looks for a text and compares the lines written
// back. The tree and screen of the last pass stay in the fixture, and callers go on to inspect
// them.
class BoxRoundTrip : public FupTest {
protected:
    // The lines shown in `dar` show `text` and are written back as they are, also again.
    void ExpectRoundTrip(const std::vector<std::string>& lines, TDar dar, const std::string& text) {
        SCOPED_TRACE(dar == ndFUP ? "FBD" : "LAD");
        SetLines(lines);
        int32_t err = 0;
        // An ASSERT leaves only this helper, not the test that called it. After a failed
        // conversion the caller still runs on, so its own checks may fail as a consequence.
        ASSERT_TRUE(Convert(dar, err)) << err;
        Screen();
        const std::string screen = ScreenText(control->Screeen);
        EXPECT_NE(screen.find(text), std::string::npos) << screen;
        EXPECT_EQ(Spaced(WrittenBack()), Spaced(lines)) << screen;
        // Converts again without a new SetLines, so the first pass must leave the network in a
        // state that still reads as the same box.
        ASSERT_TRUE(Convert(dar, err)) << err;
        EXPECT_EQ(Spaced(WrittenBack()), Spaced(lines));
    }
};

// The second base supplies GetParam for TEST_P, so one round trip can serve tables with different
// case types.
class ZeitTable : public BoxRoundTrip, public ::testing::WithParamInterface<ZeitCase> {};

TEST_P(ZeitTable, ReadsAsOneBoxAndWritesTheSameLines) {
    const ZeitCase& c = GetParam();
    for (const TDar dar : {ndFUP, ndKOP}) {
        ExpectRoundTrip(c.Lines, dar, dar == ndFUP ? c.Caption : c.Symbol);
        // Relies on the screen the helper left behind: the loaded time has to show in both views,
        // beside the caption or symbol.
        EXPECT_NE(ScreenText(control->Screeen).find("S5T#1S"), std::string::npos);
    }
}

// After the start line a timer has four places in a set order: reset, DU, DE and the query of its
// output. Each holds its own lines or one "NOP 0". With a reset and an output, "SE T 2" is
// followed by two reset lines, two "NOP 0" and "U T 2"; a timer feeding nothing has four "NOP 0".
INSTANTIATE_TEST_SUITE_P(
    Boxes, ZeitTable,
    ::testing::Values(
        ZeitCase{"PulseWithStartValueAndQ",
                 {"U E 0.0", "L S5T#1S", "SI T 1", "NOP 0", "NOP 0", "NOP 0", "U T 1", "= A 0.0"}, " Impuls ", "1_-_"},
        ZeitCase{"OnDelayWithReset",
                 {"U E 0.0", "L S5T#1S", "SE T 2", "U E 0.1", "R T 2", "NOP 0", "NOP 0", "U T 2", "= A 0.1"},
                 "Ein-Verz", "T!-!0"},
        ZeitCase{"OffDelayFeedingNothing", {"U E 0.0", "L S5T#1S", "SA T 3", "NOP 0", "NOP 0", "NOP 0", "NOP 0"},
                 "Aus-Verz", "0!-!T"},
        // The output feeds further logic before the coil: an AND (or OR) box behind the timer.
        ZeitCase{"OnDelayAndedBeforeItsCoil",
                 {"U E 0.0", "L S5T#1S", "SE T 5", "NOP 0", "NOP 0", "NOP 0", "U T 5", "U E 0.4", "= A 0.6"},
                 "Ein-Verz", "T!-!0"},
        ZeitCase{"PulseWithResetThenAndOr",
                 {"U E 0.0", "L S5T#1S", "SI T 1", "U E 0.2", "R T 1", "NOP 0", "NOP 0", "U T 1", "UN E 0.1",
                  "O E 0.2", "= A 0.6"},
                 " Impuls ", "1_-_"}),
    [](const auto& p) { return std::string(p.param.Name); });

struct ZaehlCase {
    const char* Name;
    std::vector<std::string> Lines;
    const char* Caption;  // FBD
    // Any other value, here the empty text, demands that no ZR label shows.
    const char* Label;    // "ZR" when a count-down input shows
};

class ZaehlTable : public BoxRoundTrip, public ::testing::WithParamInterface<ZaehlCase> {};

TEST_P(ZaehlTable, ReadsAsOneCounterAndWritesTheSameLines) {
    const ZaehlCase& c = GetParam();
    for (const TDar dar : {ndFUP, ndKOP}) {
        ExpectRoundTrip(c.Lines, dar, dar == ndFUP ? c.Caption : "Zaehl");
        // Loads the lines afresh, so the label checks below see a first reading and not the result
        // of the round trip's repeated conversion.
        SetLines(c.Lines);
        int32_t err = 0;
        ASSERT_TRUE(Convert(dar, err));
        const std::string screen = Screen();
        // Compares two truth values, so a ZR label that shows without being expected fails just
        // like a missing one.
        EXPECT_EQ(screen.find("┤ZR") != std::string::npos, std::string(c.Label) == "ZR");
        // The first count input's contact stands on its rung up to the box, also when the
        // box is an OR branch of its own.
        if (dar == ndKOP) {
            EXPECT_NE(screen.find("├─────‖─────┤Z"), std::string::npos) << screen;
        }
    }
}

// A counter with a single count input has "BLD 101" in place of the other one. Then follow set,
// preset, reset, DU, DE and the output query. An unconnected set and preset take one "NOP 0" each,
// so "ZR Z 2" feeding nothing is followed by "BLD 101" and six "NOP 0"; with its output queried
// there are five.
INSTANTIATE_TEST_SUITE_P(
    Counters, ZaehlTable,
    ::testing::Values(
        ZaehlCase{"UpWithSetPresetAndQ",
                  {"U E 0.0", "ZV Z 1", "BLD 101", "U E 0.1", "L C#5", "S Z 1", "NOP 0", "NOP 0", "NOP 0", "U Z 1",
                   "= A 0.0"},
                  "Z Vor", ""},
        ZaehlCase{"UpDownWithReset",
                  {"U E 0.0", "ZV Z 1", "U E 0.2", "ZR Z 1", "NOP 0", "NOP 0", "U E 0.1", "R Z 1", "NOP 0", "NOP 0",
                   "U Z 1", "= A 0.0"},
                  "hler", "ZR"},
        ZaehlCase{"UpAndedBeforeItsCoil",
                  {"U E 0.0", "ZV Z 1", "BLD 101", "U E 0.1", "L C#5", "S Z 1", "NOP 0", "NOP 0", "NOP 0", "U Z 1",
                   "U E 0.4", "= A 0.6"},
                  "Z Vor", ""},
        ZaehlCase{"DownOredIntoASetCoil",
                  {"U E 0.0", "ZR Z 2", "BLD 101", "NOP 0", "NOP 0", "NOP 0", "NOP 0", "NOP 0", "U Z 2", "ON E 0.4",
                   "S M 0.0"},
                  "Z Zur", "ZR"},
        ZaehlCase{"DownFeedingNothing",
                  {"U E 0.0", "ZR Z 2", "BLD 101", "NOP 0", "NOP 0", "NOP 0", "NOP 0", "NOP 0", "NOP 0"}, "Z Zur", "ZR"}),
    [](const auto& p) { return std::string(p.param.Name); });

// Connected value outputs: the box's value goes into a word right of the box ("L name" and
// "T word" for DU, "LC name" and "T word" for DE), read and written back in place.
struct ValueCase {
    const char* Name;
    std::vector<std::string> Lines;
    const char* Fbd;  // the DU or DE row right of the frame
    const char* Lad;
};

class ValueOutputs : public BoxRoundTrip, public ::testing::WithParamInterface<ValueCase> {};

// Each view has its own expected text, because LAD draws a blank between the frame line and the
// word where FBD draws none.
TEST_P(ValueOutputs, ShowTheirWordsAndWriteTheSameLines) {
    const ValueCase& c = GetParam();
    ExpectRoundTrip(c.Lines, ndFUP, c.Fbd);
    ExpectRoundTrip(c.Lines, ndKOP, c.Lad);
}

// A connected value output replaces its single "NOP 0" by a load and a transfer. TimerBothValues
// therefore keeps just the reset's "NOP 0", while TimerBcdOnlyUnderTheRoot keeps one for DU and
// one for the output that nothing queries.
INSTANTIATE_TEST_SUITE_P(
    Pins, ValueOutputs,
    ::testing::Values(
        ValueCase{"TimerBothValues",
                  {"U E 0.0", "L S5T#1S", "SE T 2", "NOP 0", "L T 2", "T MW 2", "LC T 2", "T MW 4", "U T 2", "= A 0.1"},
                  "DU│MW  2", "DU│ MW  2"},
        ValueCase{"TimerBcdOnlyUnderTheRoot",
                  {"U E 0.0", "L S5T#1S", "SI T 1", "U E 0.1", "R T 1", "NOP 0", "LC T 1", "T MW 4", "NOP 0"},
                  "DEZ│MW  4", "DEZ│ MW  4"},
        ValueCase{"CounterCountValue",
                  {"U E 0.0", "ZV Z 1", "BLD 101", "U E 0.1", "L C#5", "S Z 1", "NOP 0", "L Z 1", "T MW 6", "NOP 0",
                   "U Z 1", "= A 0.0"},
                  "DU│MW  6", "DU│ MW  6"}),
    [](const auto& p) { return std::string(p.param.Name); });

class ValueOutputEdit : public FupViewTest {
};

TEST_F(ValueOutputEdit, ATypedWordConnectsTheOutput) {
    for (const TDar dar : {ndFUP, ndKOP}) {
        SCOPED_TRACE(dar == ndFUP ? "FBD" : "LAD");
        Show({"U E 0.0", "L S5T#1S", "SE T 2", "NOP 0", "NOP 0", "NOP 0", "U T 2", "= A 0.1"}, dar);
        auto* box = Find<TZeit>(TCompTyp::Zeit);
        ASSERT_NE(box, nullptr);
        // A click on the DU label's row of the box leads to the output's word.
        control->HitTest({box->where.X, box->DU->entry->where.Y});
        // Stops here if the click led elsewhere, since the edit below acts on whatever node the
        // cursor holds.
        ASSERT_EQ(Fup().FupCursor, box->DU->entry) << ScreenText(control->Screeen);
        view.Answers = {"MW 8"};
        control->EditAtCursor(' ');
        // Of the three "NOP 0" only the second, the place of DU, turns into "L T 2" and "T MW 8";
        // those of the reset and of DE stay.
        EXPECT_EQ(Spaced(WrittenBack()), Spaced({"U E 0.0", "L S5T#1S", "SE T 2", "NOP 0", "L T 2", "T MW 8",
                                                  "NOP 0", "U T 2", "= A 0.1"}));
    }
}

TEST_F(ValueOutputEdit, OperandsThatCannotTakeTheValueAreRefused) {
    struct Typed {
        const char* Text;
        // Chooses the network: true shows a counter box, false a timer box.
        bool Counter;
        int32_t Err;
    };
    // The outputs accept a word. A byte and a doubleword give the same number, 266, while a single
    // bit and a constant each have their own.
    for (const Typed& t : {Typed{"MB 4", false, 266}, Typed{"E 0.0", false, 287}, Typed{"C#5", true, 10001},
                           Typed{"MD 4", true, 266}}) {
        SCOPED_TRACE(t.Text);
        if (t.Counter)
            Show({"U E 0.0", "ZV Z 1", "BLD 101", "NOP 0", "NOP 0", "NOP 0", "NOP 0", "NOP 0", "U Z 1", "= A 0.0"}, ndFUP);
        else
            Show({"U E 0.0", "L S5T#1S", "SE T 2", "NOP 0", "NOP 0", "NOP 0", "U T 2", "= A 0.1"}, ndFUP);
        // Looked up anew on every turn, because Show has just loaded another network and the pin
        // must belong to the box now shown.
        TDuDePin* pin = t.Counter ? Find<TZaehl>(TCompTyp::Zaehl)->DU : Find<TZeit>(TCompTyp::Zeit)->DU;
        Fup().FupCursor = pin->entry;
        // Drops the messages of earlier turns; 266 is expected twice and could otherwise be found
        // from the first.
        boxes.Texts.clear();
        view.Answers = {t.Text};
        control->EditAtCursor(' ');
        EXPECT_TRUE(boxes.Saw(ErrorNumberText(t.Err))) << Joined(boxes.Texts);
        // The refused operand leaves its mark on the node as well as in the message. The cast is
        // unchecked and relies on the output's entry being a TBlatt.
        EXPECT_FALSE(static_cast<TBlatt*>(pin->entry)->TypOk);
    }
}

TEST_F(ValueOutputEdit, InsertionsAtTheTimeValueAndTheOutputsAreRefusedWithTheirNumbers) {
    Show({"U E 0.0", "L S5T#1S", "SE T 2", "NOP 0", "L T 2", "T MW 2", "NOP 0", "U T 2", "= A 0.1"}, ndFUP);
    auto* box = Find<TZeit>(TCompTyp::Zeit);
    ASSERT_NE(box, nullptr);
    const auto before = WrittenBack();
    struct At {
        TComp* Node;
        int32_t Err;
    };
    // DU is connected to MW 2 and DE is not, yet both refuse with 12000; the time value has a
    // number of its own.
    for (const At& at : {At{box->TW, 924}, At{box->DU->entry, 12000}, At{box->DE->entry, 12000}}) {
        boxes.Texts.clear();
        Fup().FupCursor = at.Node;
        EXPECT_FALSE(control->InsertAtCursor(new TKnoten(ndFUP, TCompTyp::Und)));
        EXPECT_TRUE(boxes.Saw(ErrorNumberText(at.Err))) << Joined(boxes.Texts);
    }
    // Compared once after all three attempts, so a change made by any of them shows here.
    EXPECT_EQ(Joined(WrittenBack()), Joined(before));
}

class IecNames : public FupTest {};

TEST_F(IecNames, CaptionsAndPinsFollowTheOption) {
    // The lines are read in German letters, then shown with the option on.
    SetLines({"U E 0.0", "L S5T#1S", "SE T 1", "NOP 0", "NOP 0", "NOP 0", "U T 1", "= A 0.0"});
    // Must come after SetLines: the lines above use the German mnemonics, and only conversion and
    // drawing are to run under the other letter set.
    korvex::TLetterSetScope iec(true);
    int32_t err = 0;
    ASSERT_TRUE(Convert(ndFUP, err)) << err;
    std::string screen = Screen();
    for (const char* text : {" S_ODT  ", "┤PT", "BCD_V│", "ET│"}) EXPECT_NE(screen.find(text), std::string::npos) << text << "\n" << screen;
    {
        // Switches back to German letters just for reading the counter's lines. The inner scope
        // has to end before Convert, or the counter would show its German captions.
        korvex::TLetterSetScope german(false);
        SetLines({"U E 0.0", "ZV Z 1", "U E 0.2", "ZR Z 1", "U E 0.1", "L C#5", "S Z 1", "NOP 0", "NOP 0", "NOP 0",
                  "U Z 1", "= A 0.0"});
    }
    ASSERT_TRUE(Convert(ndFUP, err)) << err;
    screen = Screen();
    for (const char* text : {"CT_UD", "┤CU", "┤CD", "┤PV", "CV│"}) EXPECT_NE(screen.find(text), std::string::npos) << text << "\n" << screen;
    ASSERT_TRUE(Convert(ndKOP, err)) << err;
    screen = Screen();
    EXPECT_NE(screen.find("┤LD"), std::string::npos) << screen;
}

class ZeitEdit : public FupTest {
protected:
    korvex::test::RecordingMessages boxes;
};

// The pattern matches a readable timer with DU connected except for "L T 1", which names another
// timer than the box's T 2.
TEST_F(ZeitEdit, RefusedPatternsStayStl) {
    // A load of another timer while the box waits for its remaining time: no box.
    SetLines({"U E 0.0", "L S5T#1S", "SI T 2", "NOP 0", "L T 1", "T MW 2", "NOP 0", "U T 2", "= A 0.0"});
    int32_t err = 0;
    EXPECT_FALSE(Convert(ndFUP, err));
}

TEST_F(ZeitEdit, PaletteTimerAtTheAssignmentTakesItsInputAsStart) {
    SetLines({"U E 0.0", "= A 0.0"});
    int32_t err = 0;
    ASSERT_TRUE(Convert(ndFUP, err));
    control->Redraw();
    Fup().FupCur = {20, 1};
    control->HitTest({20, 1});
    // Makes sure the click reached the assignment, because the palette inserts relative to the
    // cursor's node.
    ASSERT_TRUE(Fup().FupCursor && Fup().FupCursor->typ == TCompTyp::Gleich) << ScreenText(control->Screeen);
    control->NewFupElem(SE_tok);
    EXPECT_EQ(Spaced(WrittenBack()),
              Spaced({"U E 0.0", "L S5T#1S", "SE ??", "NOP 0 //No operation", "NOP 0 //No operation",
                      "NOP 0 //No operation", "U ??", "= A 0.0"}));
}

TEST_F(ZeitEdit, PaletteCounterAtTheAssignmentTakesItsInputAsCountInput) {
    SetLines({"U E 0.0", "= A 0.0"});
    int32_t err = 0;
    ASSERT_TRUE(Convert(ndKOP, err));
    control->Redraw();
    ASSERT_NE(control->Root->entry, nullptr);
    // Sets the cursor directly instead of clicking, so this test does not depend on where LAD
    // draws the coil.
    Fup().FupCursor = control->Root->entry;  // the coil
    control->NewFupElem(ZV_tok);
    // Only the count-up input is connected, hence "BLD 101" and five placeholders for set, preset,
    // reset, DU and DE before the output query.
    EXPECT_EQ(Spaced(WrittenBack()),
              Spaced({"U E 0.0", "ZV ??", "BLD 101", "NOP 0 //No operation", "NOP 0 //No operation",
                      "NOP 0 //No operation", "NOP 0 //No operation", "NOP 0 //No operation", "U ??", "= A 0.0"}));
}

}  // namespace
