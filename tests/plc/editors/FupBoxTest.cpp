// Networks with operation boxes (move, conversions, comparisons, arithmetic, EN and ENO)
// shown as FBD and LAD: the lines written back, the networks that stay STL, the drawn
// boxes and their pins, the operand checks of the pins, and editing at a box.

#include <gtest/gtest.h>

#include "FupTestSupport.h"
#include "SymbolStub.h"
#include "plc/blocks/BlockNeighbours.h"
#include "core/ErrorNumbers.h"
#include "plc/editors/FupMoveU.h"
#include "plc/editors/FupVerbU.h"
#include "plc/editors/FupZaehlU.h"
#include "plc/editors/FupZeitU.h"

namespace {

using namespace fuptest;

// One network as STL lines with what both directions must yield. Because an empty `back` means
// "expect `stl` again", a case cannot ask for a network that writes back nothing. `lad` is false
// in the three cases where an OR feeds the box or takes its result.
struct BoxCase {
    const char* name;
    std::vector<std::string> stl;
    std::vector<std::string> back;  // empty: the same lines
    bool lad;                       // LAD shows it too
};

// GoogleTest prints a failing parameter through this operator; without it the report would show
// the struct as a dump of its bytes. The other case structs below have one for the same reason.
std::ostream& operator<<(std::ostream& os, const BoxCase& c) { return os << c.name; }

// FupTest already is a GoogleTest fixture, so the parameter comes in through WithParamInterface.
// TestWithParam would bring in a second Test base.
class BoxRoundTrip : public FupTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoxRoundTrip, WritesThePatternBackAndAgainTheSame) {
    const BoxCase& c = GetParam();
    ExpectRoundTrip(c.stl, c.back, c.lad);
}

// SET and SAVE put 1 into the binary result, and CLR ends the logic so that U BIE starts a new one
// and reads it as ENO. Tests for round trip, drawing, editing and status display share these seven
// lines. The status test passes one record per line, so an added or moved line shifts its values
// as well as the expected drawings.
const std::vector<std::string> kMoveEno = {"L MW  2", "T MW  4", "SET", "SAVE", "CLR", "U BIE", "= A 1.0"};

// SPBNB jumps over the box when the condition is 0 and stores that condition in the binary result,
// so U BIE at the label reads the right ENO whether the box ran or was skipped. Where nothing uses
// ENO, NOP 0 closes the box and carries the label. Two cases fill `back`: a comparison that is an
// input of an OR is written in U( ... ), even when it came first without a bracket or stood in O(
// ... ).
INSTANTIATE_TEST_SUITE_P(
    Boxes, BoxRoundTrip,
    ::testing::Values(
        BoxCase{"MoveEnoFeedsAnAssignment", kMoveEno, {}, true},
        BoxCase{"MoveUnderTheRoot", {"L MW  2", "T MW  4", "NOP 0"}, {}, true},
        BoxCase{"MoveWithEnable", {"U E 0.0", "SPBNB _001", "L MW  2", "T MW  4", "_001: NOP 0"}, {}, true},
        BoxCase{"MoveWithNegatedEnableAndEno",
                {"UN E 0.0", "SPBNB _001", "L MW  2", "T MW  4", "SET", "SAVE", "CLR", "_001: U BIE", "= A 0.0"},
                {},
                true},
        BoxCase{"MoveEnableFromAnAnd",
                {"U E 0.0", "U E 0.1", "SPBNB _001", "L MW  2", "T MW  4", "_001: NOP 0"}, {}, true},
        BoxCase{"MoveEnableFromAnOr",
                {"U(", "O E 0.0", "O E 0.1", ")", "SPBNB _001", "L MW  2", "T MW  4", "_001: NOP 0"}, {}, false},
        BoxCase{"IntToDint", {"L MW  2", "ITD", "T MD  6", "NOP 0"}, {}, true},
        BoxCase{"NegateInt", {"U E 0.1", "SPBNB _001", "L MW  2", "NEGI", "T MW  6", "_001: NOP 0"}, {}, true},
        BoxCase{"RoundEnoToAnAnd",
                {"L MD  8", "RND", "T MD  12", "SET", "SAVE", "CLR", "U BIE", "U E 0.0", "= A 0.0"}, {}, true},
        BoxCase{"CompareToAnAssignment", {"L MW  2", "L MW  4", ">I", "= A 1.0"}, {}, true},
        BoxCase{"CompareAfterAnAnd", {"U E 0.0", "L MW  2", "L MW  4", "==D", "= A 1.0"}, {}, true},
        BoxCase{"CompareBeforeAnAnd", {"L MD  2", "L MD  6", "<R", "U E 0.0", "= A 1.0"}, {}, true},
        BoxCase{"CompareUnderAnOr",
                {"L MW  2", "L MW  4", ">I", "O E 0.1", "= A 1.0"},
                {"U(", "L MW  2", "L MW  4", ">I", ")", "O E 0.1", "= A 1.0"},
                false},
        BoxCase{"CompareInABracket",
                {"U E 0.0", "O(", "L MW  2", "L MW  4", "<>I", ")", "= A 1.0"},
                {"O E 0.0", "O", "U(", "L MW  2", "L MW  4", "<>I", ")", "= A 1.0"},
                false},
        BoxCase{"AddUnderTheRoot", {"L MW  2", "L MW  4", "+I", "T MW  6", "NOP 0"}, {}, true},
        BoxCase{"AddWithEnableAndEno",
                {"U E 0.0", "SPBNB _001", "L MW  2", "L MW  4", "+I", "T MW  6", "UN OV", "SAVE", "CLR",
                 "_001: U BIE", "= A 0.0"},
                {},
                true},
        BoxCase{"ShiftLoadsNFirst",
                {"L MW  2", "L MW  4", "SLW", "T MW  6", "SET", "SAVE", "CLR", "U BIE", "= A 0.1"}, {}, true},
        BoxCase{"WordAnd", {"L MW  2", "L W#16#00FF", "UW", "T MW  6", "NOP 0"}, {}, true},
        BoxCase{"DivideDint",
                {"L MD  2", "L MD  6", "/D", "T MD  10", "UN OV", "SAVE", "CLR", "U BIE", "= A 0.2"}, {}, true},
        BoxCase{"TwoBoxesOneNetwork",
                {"U E 0.0", "SPBNB _001", "L MW  2", "T MW  4", "SET", "SAVE", "CLR", "_001: U BIE", "SPBNB _002",
                 "L MW  4", "L 1", "+I", "T MW  6", "UN OV", "SAVE", "CLR", "_002: U BIE", "= A 0.0"},
                {},
                true},
        BoxCase{"NetworkLabelOnTheFirstLine", {"M001: U E 0.0", "= A 0.0"}, {}, true},
        BoxCase{"LabelAndEnableJumpInside",
                {"M002: U E 0.0", "SPBNB _001", "L MW  2", "T MW  4", "_001: NOP 0"}, {}, true},
        BoxCase{"ConditionalJump", {"U E 0.0", "U E 0.1", "SPB M001"}, {}, true},
        BoxCase{"NegatedConditionJump", {"U E 0.0", "SPBN M001"}, {}, true},
        BoxCase{"JumpAlone", {"SPA M001"}, {}, true},
        BoxCase{"JumpOnAnAssignment", {"U E 0.0", "= A 0.0", "SPB M001"}, {}, true},
        BoxCase{"JumpOnTheEnoOfAMove",
                {"L MW  2", "T MW  4", "SET", "SAVE", "CLR", "U BIE", "SPB M003"}, {}, true},
        BoxCase{"OpenDataBlock", {"AUF DB  5"}, {}, true},
        BoxCase{"OpenDataBlockBeforeAMove", {"AUF DB  5", "L DBW 0", "T MW  10", "NOP 0"}, {}, true},
        BoxCase{"OpenDataBlockBeforeLogic", {"AUF DB  5", "U DBX 0.0", "= A 0.0"}, {}, true}));

// A network that no diagram can show, with the number Convert has to give for it. The number is
// compared exactly, so a network refused for another reason than the one meant also fails.
struct RefusedCase {
    const char* name;
    std::vector<std::string> stl;
    int32_t code;
};

std::ostream& operator<<(std::ostream& os, const RefusedCase& c) { return os << c.name; }

class BoxRefused : public FupTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(BoxRefused, StaysStlWithItsLines) {
    const RefusedCase& c = GetParam();
    SetLines(c.stl);
    // Taken from the network after loading and not from `c.stl`, so a difference in spelling
    // between the case and the stored lines does not count as a change.
    const auto before = LinesText(Netz());
    int32_t err = 0;
    EXPECT_FALSE(Convert(ndFUP, err));
    EXPECT_EQ(err, c.code);
    // GetFupData is the call that writes a diagram back into the network. After a refused
    // conversion it must leave the lines alone, or the user's STL would be replaced by whatever
    // part of the tree had been built.
    control->GetFupData();
    EXPECT_EQ(LinesText(Netz()), before);
}

// The rows with 248 stop in the middle of a pattern, those with 244 have a line that does not fit
// its place, and those with 243 use MOD, SSD or >LR. Two rows guard the way ENO is formed: a shift
// closes with SET, SAVE, CLR and an addition with UN OV, SAVE, CLR, and each is refused with the
// ending of the other. Without that check the write back would change what ENO means.
INSTANTIATE_TEST_SUITE_P(
    Patterns, BoxRefused,
    ::testing::Values(
        RefusedCase{"MoveEndingAfterClr", {"L MW  2", "T MW  4", "SET", "SAVE", "CLR"}, 248},
        RefusedCase{"NetworkEndingWithAnEnable", {"U E 0.0", "SPBNB _001"}, 248},
        RefusedCase{"EnableWithoutCondition", {"SPBNB _001", "L MW  2", "T MW  4", "_001: NOP 0"}, 244},
        RefusedCase{"NegatedBrLineAfterClr", {"L MW  2", "T MW  4", "SET", "SAVE", "CLR", "UN BIE", "= A 1.0"}, 244},
        RefusedCase{"OverflowLineAfterAShift",
                    {"L MW  2", "L MW  4", "SLW", "T MW  6", "UN OV", "SAVE", "CLR", "U BIE", "= A 0.1"}, 244},
        RefusedCase{"SetLineAfterAnAdd",
                    {"L MW  2", "L MW  4", "+I", "T MW  6", "SET", "SAVE", "CLR", "U BIE", "= A 0.1"}, 244},
        RefusedCase{"LoadFollowedByAnAnd", {"L MW  2", "U E 0.0", "= A 0.0"}, 244},
        RefusedCase{"LogicBeforeAnAdd", {"U E 0.0", "L MW  2", "L MW  4", "+I", "T MW  6", "NOP 0"}, 244},
        RefusedCase{"NopWithAnotherLabel",
                    {"U E 0.0", "SPBNB _001", "L MW  2", "T MW  4", "SPBNB _002", "_002: NOP 0", "_001: NOP 0"}, 244},
        RefusedCase{"Modulo", {"L MD  2", "L MD  6", "MOD", "T MD  10", "NOP 0"}, 243},
        RefusedCase{"ShiftWithoutBox", {"L MD  2", "L MW  6", "SSD", "T MD  10", "NOP 0"}, 243},
        RefusedCase{"LrealCompare", {"L MD  2", "L MD  6", ">LR", "= A 0.0"}, 243},
        RefusedCase{"ConditionalJumpWithoutCondition", {"SPB M001"}, 244},
        RefusedCase{"NegatedJumpWithoutCondition", {"SPBN M001"}, 244},
        RefusedCase{"UnconditionalJumpAfterLogic", {"U E 0.0", "SPA M001"}, 244},
        RefusedCase{"LabelOnAFirstNop", {"M001: NOP 0"}, 244},
        RefusedCase{"TransferRightAfterOpeningADataBlock", {"AUF DB  5", "T MW  10"}, 244},
        RefusedCase{"LoadLeftStandingAfterOpeningADataBlock", {"AUF DB  5", "L DBW 0"}, 248},
        RefusedCase{"LabelThatIsNoTargetHere", {"U E 0.0", "M001: = A 0.0"}, 244}));

class BoxScreen : public FupTest {};

TEST_F(BoxScreen, MoveBoxDrawsItsPinsAndTheEnoLine) {
    SetLines(kMoveEno);
    int32_t err = 0;
    ASSERT_TRUE(Convert(ndFUP, err)) << err;
    EXPECT_EQ(Screen(),
              "          ┌────────┐\n"
              "          │  MOVE  │\n"
              "??.?      ┤EN   Out├MW  4\n"
              "          │        │            ┌──────┐\n"
              "MW  2     ┤In   ENO├────────────┤ =    │   A 1.0\n"
              "          └────────┘            └──────┘\n");
    // No SetLines in between: the second conversion starts from the network as the first one left
    // it, so the test also fails if building the FBD tree damages the lines.
    ASSERT_TRUE(Convert(ndKOP, err)) << err;
    EXPECT_EQ(Screen(),
              "            ┌────────┐\n"
              "            │  MOVE  │               A 1.0\n"
              "├───────────┤EN   ENO├────────────────( )───┤\n"
              " MW  2      ┤In   Out├ MW  4\n"
              "            └────────┘\n");
}

// SLW shifts accumulator 1 by the count in accumulator 2, so the count has to be loaded first. Of
// the two loads, MW 2 therefore belongs to pin N and MW 4 to IN1, which is why the operands stand
// in the reverse order of the lines.
TEST_F(BoxScreen, ArithmeticBoxNamesItsShiftPinN) {
    SetLines({"L MW  2", "L MW  4", "SLW", "T MW  6", "NOP 0"});
    int32_t err = 0;
    ASSERT_TRUE(Convert(ndFUP, err)) << err;
    EXPECT_EQ(Screen(),
              "          ┌────────┐\n"
              "          │   SLW  │\n"
              "??.?      ┤EN      │\n"
              "MW  4     ┤IN1  OUT├MW  6\n"
              "MW  2     ┤N    ENO├\n"
              "          └────────┘\n");
}

TEST_F(BoxScreen, LadEnoUnderTheRootIsASingleTee) {
    SetLines({"L MW  2", "L MW  4", "+I", "T MW  6", "NOP 0"});
    int32_t err = 0;
    ASSERT_TRUE(Convert(ndKOP, err)) << err;
    const std::string screen = Screen();
    // The line break inside the search text is the point of the check: the row must end right
    // after the tee of ENO, with no line drawn on to the right rail.
    EXPECT_NE(screen.find("┤EN   ENO├\n"), std::string::npos) << screen;
}

// The comparison keeps its full box and its output becomes the first input of the >=1 box, with E
// 0.1 as the second, in the order of the lines. The input E 0.1 is indented to line up with the OR
// box and not with the operands of the comparison.
TEST_F(BoxScreen, CompareUnderAnOrBecomesOneInputOfTheOrBox) {
    SetLines({"L MW  2", "L MW  4", ">I", "O E 0.1", "= A 1.0"});
    int32_t err = 0;
    ASSERT_TRUE(Convert(ndFUP, err)) << err;
    EXPECT_EQ(Screen(),
              "          ┌────────┐\n"
              "          │    >I  │\n"
              "MW  2     ┤IN1     │\n"
              "          │        │   ┌───┐\n"
              "MW  4     ┤IN2  ENO├───┤>=1│\n"
              "          └────────┘   │   │    ┌──────┐\n"
              "          E 0.1     ───┤   ├────┤ =    │   A 1.0\n"
              "                       └───┘    └──────┘\n");
}

// ---- pins and their operands ---------------------------------------------------------------

struct PinCheck {
    const char* name;
    TParaTypI typ;
    TDeklaTyp dekla;
    TOpt operand;
    bool ok;
    // For an accepted operand this is 0 and not "don't care": PinTypOk has to write the number in
    // both outcomes.
    int32_t err;
};

std::ostream& operator<<(std::ostream& os, const PinCheck& c) { return os << c.name; }

// No network and no control are needed here, because PinTypOk decides from the type, the direction
// and the operand kind alone.
class PinChecks : public ::testing::TestWithParam<PinCheck> {};

TEST_P(PinChecks, AcceptOrRefuseWithTheNumber) {
    const PinCheck& c = GetParam();
    // No row expects -1, so a check that returns without setting the number is caught, also when
    // its verdict is right.
    int32_t err = -1;
    EXPECT_EQ(PinTypOk(c.typ, c.dekla, c.operand, err), c.ok);
    EXPECT_EQ(err, c.err);
}

// Neighbouring rows show what the verdict depends on. For an INT the direction matters: MD is
// accepted at an input, while an output takes MW and refuses MB with 904. A constant is refused
// with 10001 at OUT and IN_OUT pins, since nothing can be written to it, and so is a timer bit at
// a BOOL output. A structure in a data block fits a STRUCT input but not a UDT input, which gives
// 941.
INSTANTIATE_TEST_SUITE_P(
    Table, PinChecks,
    ::testing::Values(PinCheck{"IntOutConstant", IntTyp, OutDekla, KonOpt, false, 10001},
                      PinCheck{"IntOutByte", IntTyp, OutDekla, MB_Opt, false, 904},
                      PinCheck{"IntOutWord", IntTyp, OutDekla, MW_Opt, true, 0},
                      PinCheck{"IntInAnyReadable", IntTyp, InDekla, MD_Opt, true, 0},
                      PinCheck{"BoolInWord", BoolTyp, InDekla, MW_Opt, false, 620},
                      PinCheck{"BoolOutInput", BoolTyp, OutDekla, E__Opt, true, 0},
                      PinCheck{"BoolOutTimerBit", BoolTyp, OutDekla, T__Opt, false, 10001},
                      PinCheck{"DintOutWord", DIntTyp, OutDekla, MW_Opt, false, 907},
                      PinCheck{"TimerInCounter", TimerTyp, InDekla, Z__Opt, false, 917},
                      PinCheck{"RealInOutReadableDword", RealTyp, InOutDekla, KonOpt, false, 10001},
                      PinCheck{"StructInStructureOfADataBlock", StructTyp, InDekla, DStOpt, true, 0},
                      PinCheck{"StructOutFlagArea", StructTyp, OutDekla, MB_Opt, true, 0},
                      PinCheck{"StructInTimer", StructTyp, InDekla, T__Opt, false, 912},
                      PinCheck{"UdtInOutInstanceUdt", UdtTyp, InOutDekla, IUDOpt, true, 0},
                      PinCheck{"UdtInStructure", UdtTyp, InDekla, DStOpt, false, 941},
                      PinCheck{"ArrayOutWord", Arr1Typ, OutDekla, MW_Opt, false, 913},
                      PinCheck{"DateAndTimeInLocal", DaATiTyp, InDekla, LDTOpt, true, 0},
                      PinCheck{"AnyOperandForAStructure", StructTyp, InOutDekla, AnyOpt, true, 0},
                      PinCheck{"UnknownKind", StringTyp, InDekla, MW_Opt, false, 10002}));

// Rows for the operands behind a load (`load` true) or a transfer (`load` false). There is no
// separate flag for the verdict, so a row cannot describe a refusal that carries the number 0.
struct LoadCheck {
    const char* name;
    bool load;
    TParaTypI typ;
    TOpt operand;
    int32_t err;  // 0: accepted
};

std::ostream& operator<<(std::ostream& os, const LoadCheck& c) { return os << c.name; }

class LoadTransChecks : public ::testing::TestWithParam<LoadCheck> {};

TEST_P(LoadTransChecks, AcceptOrRefuseWithTheNumber) {
    const LoadCheck& c = GetParam();
    int32_t err = -1;
    // Both functions take the same arguments and differ in direction: a constant may be loaded but
    // not stored, so KonOpt with ByteTyp passes as a load and gives 918 as a transfer.
    const bool ok = c.load ? LoadTypOk(c.typ, c.operand, err) : TransTypOk(c.typ, c.operand, err);
    EXPECT_EQ(ok, c.err == 0);
    EXPECT_EQ(err, c.err);
}

// The numbers belong to the function as well as to the fault. An INT going to a byte operand gives
// 266 here and 904 in the pin table above, so the two tables must not be brought into line with
// each other.
INSTANTIATE_TEST_SUITE_P(
    Table, LoadTransChecks,
    ::testing::Values(LoadCheck{"MoveInAConstant", true, ByteTyp, KonOpt, 0},
                      LoadCheck{"MoveInABit", true, ByteTyp, E__Opt, 918},
                      LoadCheck{"RealInAWord", true, RealTyp, MW_Opt, 11047},
                      LoadCheck{"RealInADword", true, RealTyp, MD_Opt, 0},
                      LoadCheck{"MoveOutAConstant", false, ByteTyp, KonOpt, 918},
                      LoadCheck{"IntOutAByte", false, IntTyp, MB_Opt, 266},
                      LoadCheck{"DintOutADword", false, DIntTyp, MD_Opt, 0}));

// ---- editing ---------------------------------------------------------------------------------

class BoxEdit : public FupViewTest {
};

// The two operands of the box have numbers of their own, 12001 at the load and 12000 at the
// transfer. `box` is used again after the first refusal, so a refused insertion has to leave the
// tree, and not only the lines, as it was.
TEST_F(BoxEdit, InsertAtALoadOrATransferIsRefusedWithItsNumber) {
    Show({"L MW  2", "T MW  4", "NOP 0"}, ndFUP);
    auto* box = Find<TMove>(TCompTyp::Move);
    ASSERT_NE(box, nullptr);
    Fup().FupCursor = box->In();
    EXPECT_FALSE(control->InsertAtCursor(new TKnoten(ndFUP, TCompTyp::Und)));
    EXPECT_TRUE(boxes.Saw(ErrorNumberText(12001))) << Joined(boxes.Texts);
    Fup().FupCursor = box->Ziel;
    EXPECT_FALSE(control->InsertAtCursor(new TKnoten(ndFUP, TCompTyp::Und)));
    EXPECT_TRUE(boxes.Saw(ErrorNumberText(12000))) << Joined(boxes.Texts);
    EXPECT_EQ(Joined(WrittenBack()), Joined({"L MW  2", "T MW  4", "NOP 0"}));
}

TEST_F(BoxEdit, CompareTakesContactsInSeriesInLadAndAFlipFlopInFbd) {
    const std::vector<std::string> compare = {"L MW  2", "L MW  4", ">I", "= A 0.0"};
    struct Step {
        const char* Name;
        TDar Dar;
        // Called through control.get(), because ->* needs a raw pointer.
        void (TFupControl::*Command)();
        std::vector<std::string> Expected;
    };
    for (const Step& st :
         {Step{"Contact", ndKOP, &TFupControl::Schliesser, {"U ??", "L MW  2", "L MW  4", ">I", "= A 0.0"}},
          Step{"ClosedContact", ndKOP, &TFupControl::Oeffner, {"UN ??", "L MW  2", "L MW  4", ">I", "= A 0.0"}},
          Step{"FlipFlop", ndFUP, &TFupControl::SRProc,
               {"U(", "L MW  2", "L MW  4", ">I", ")", "S ??", "NOP 0 //No operation", "U ??", "= A 0.0"}}}) {
        SCOPED_TRACE(st.Name);
        // Shown afresh for each step, so no step sees what the one before inserted, and the cursor
        // is looked up in the tree just built.
        Show(compare, st.Dar);
        Fup().FupCursor = Find<TCompare>(TCompTyp::CompA);
        ASSERT_NE(Fup().FupCursor, nullptr);
        (control.get()->*st.Command)();
        // The cursor stands on the new operand, ready to be typed.
        ASSERT_TRUE(Fup().FupCursor && Fup().FupCursor->IsLeaf());
        const auto written = WrittenBack();
        EXPECT_EQ(Placeholders(Joined(written)), Joined(st.Expected));
        int32_t err = 0;
        // The lines still hold untyped operands here. They must convert all the same, otherwise
        // the diagram could not be rebuilt from its own lines until the user had typed the
        // operand.
        ASSERT_TRUE(Convert(st.Dar, err)) << err << "\n" << Joined(written);
        // Compared with the raw text and not through Placeholders, so the second write back must
        // match the first to the character, including the placeholder itself.
        EXPECT_EQ(Joined(WrittenBack()), Joined(written));
    }
    // In LAD only contacts and branches go in at a compare box.
    Show(compare, ndKOP);
    Fup().FupCursor = Find<TCompare>(TCompTyp::CompA);
    EXPECT_FALSE(control->InsertAtCursor(new TFlanke(ndKOP, FP_tok)));
    EXPECT_TRUE(boxes.Saw("#150150_0504 Noch nicht fertig")) << Joined(boxes.Texts);
    EXPECT_EQ(Joined(WrittenBack()), Joined(compare));
}

// Negation has a meaning for a bit only, and IN1 of an addition holds a number. The flag itself is
// checked, since a pin left negated would be wrong even if the lines did not show it. For a BOOL
// input of a block call the same NegProc is carried out, see the auxiliary bit test below.
TEST_F(BoxEdit, NegatingAnIntPinIsRefused) {
    Show({"L MW  2", "L MW  4", "+I", "T MW  6", "NOP 0"}, ndFUP);
    auto* box = Find<TCompute>(TCompTyp::CompU);
    ASSERT_NE(box, nullptr);
    box->InList[0]->NegProc();
    EXPECT_FALSE(box->InList[0]->neg);
    EXPECT_TRUE(boxes.Saw(ErrorNumberText(922))) << Joined(boxes.Texts);
}

TEST_F(BoxEdit, ACompareAtTheEnoOfABoxIsRefused) {
    Show(kMoveEno, ndFUP);
    auto* box = Find<TMove>(TCompTyp::Move);
    ASSERT_NE(box, nullptr);
    Fup().FupCursor = box->ENO;
    // The box goes straight to InsertAtCursor so that its return value can be checked. The
    // comparison with kMoveEno afterwards proves that the refusal came before any change to the
    // tree.
    EXPECT_FALSE(control->InsertAtCursor(NewPaletteBox(ndFUP, gI_tok)));
    EXPECT_TRUE(boxes.Saw(ErrorNumberText(11900))) << Joined(boxes.Texts);
    EXPECT_EQ(Joined(WrittenBack()), Joined(kMoveEno));
}

TEST_F(BoxEdit, AnArrowAtAListBoxIsRefused) {
    Show({"L MW  2", "L MW  4", "+I", "T MW  6", "NOP 0"}, ndKOP);
    auto* box = Find<TCompute>(TCompTyp::CompU);
    ASSERT_NE(box, nullptr);
    Fup().FupCursor = box;
    EXPECT_FALSE(control->InsertAtCursor(new TPfeil(ndKOP)));
    EXPECT_TRUE(boxes.Saw(ErrorNumberText(926))) << Joined(boxes.Texts);
}

// The jump, its label, the lines that form ENO and U BIE all belong to the box and go with it.
// What had fed EN moves to the place of ENO, so nine lines shrink to two and the assignment keeps
// its condition.
TEST_F(BoxEdit, DeletingAMoveUnderAnAssignmentLeavesItsEnableLogic) {
    Show({"U E 0.0", "SPBNB _001", "L MW  2", "T MW  4", "SET", "SAVE", "CLR", "_001: U BIE", "= A 0.0"}, ndFUP);
    Fup().FupCursor = Find<TMove>(TCompTyp::Move);
    control->DeleteAtCursor();
    EXPECT_EQ(Joined(WrittenBack()), Joined({"U E 0.0", "= A 0.0"}));
}

// An empty network converts successfully, which is what lets the palette put a first box into it.
// EN has no condition, so no SPBNB is written, and the unused ENO gives the closing NOP 0. Lines
// the editor creates carry a comment text, while lines read without one are written back without
// one.
TEST_F(BoxEdit, PaletteMoveIntoAnEmptyNetworkWritesPlaceholders) {
    SetLines({});
    int32_t err = 0;
    ASSERT_TRUE(Convert(ndFUP, err)) << err;
    control->NewFupElem(MoveTok);
    EXPECT_EQ(Placeholders(Joined(WrittenBack())), Joined({"L ??", "T ??", "NOP 0 //No operation"}));
}

// The box goes between the assignment and its logic: E 0.0 now drives EN through SPBNB _001, and
// the assignment reads ENO. Two loads and one transfer are left to type, and as this is an
// addition ENO comes from UN OV and not from SET.
TEST_F(BoxEdit, PaletteAddAtAnAssignmentTakesItsInputAsEnable) {
    Show({"U E 0.0", "= A 0.0"}, ndFUP);
    std::vector<TComp*> nodes;
    control->Root->AddToList(nodes);
    Fup().FupCursor = Find<TComp>(TCompTyp::Gleich);
    control->NewFupElem(pI_tok);
    const std::string back = Placeholders(Joined(WrittenBack()));
    EXPECT_EQ(back, Joined({"U E 0.0", "SPBNB _001", "L ??", "L ??", "+I", "T ??", "UN OV //Überlauf Statusbit",
                            "SAVE", "CLR", "_001: U BIE //BInärErgebnis", "= A 0.0"}));
}

}  // namespace

namespace {

using namespace fuptest;

class BoxWatch : public FupTest {
protected:
    // The network shown under status display with these records (value, RLO, accumulator 1).
    void Watch(const std::vector<std::string>& lines, TDar dar, const std::vector<std::tuple<TVal, bool, int32_t>>& st) {
        SetLines(lines);
        // The network reads the block's own array, so the records filled below are the ones it
        // draws. Record i belongs to line i of the network.
        Netz().FWatchArr = FBlock->WatchArr;
        // This loop overwrites only as many records as the test passes; later ones keep what they
        // held. A test may thus leave out trailing lines, but must fill the gaps before a line it
        // needs with empty records.
        for (std::size_t i = 0; i < st.size(); ++i) {
            FBlock->WatchArr[i].Val = std::get<0>(st[i]);
            FBlock->WatchArr[i].VKE = std::get<1>(st[i]);
            FBlock->WatchArr[i].Ac1 = std::get<2>(st[i]);
            // Marks the value as fresh, which makes the next drawing show it in black. Drawing it
            // once uses the mark up, and a further Redraw shows the same value in grey.
            FBlock->WatchArr[i].WatchNeu = wnNeu;
        }
        int32_t err = 0;
        ASSERT_TRUE(Convert(dar, err)) << err;
        // Network 0 is under status for this one Redraw only. With -1 set again, any later Redraw
        // draws the diagram without values, so a test must read the screen before it redraws, or
        // set the 0 itself.
        FBlock->WatchBauNw = 0;
        control->Redraw();
        FBlock->WatchBauNw = -1;
    }
    // A screen cell holds the character in its low byte and the colour in the three bits above it.
    // For 0x0231, shifting by 8 gives 2 as the colour, and 0x31 is the character '1'.
    uint8_t Colour(int32_t row, int32_t col) { return static_cast<uint8_t>((control->Screeen.At(row, col) >> 8) & 7); }
    std::string RowText(int32_t row) { return ScreenRowText(control->Screeen, row); }
};

// The records follow kMoveEno line by line: 1234 for the load and the transfer, three empty ones
// for SET, SAVE and CLR, then the true result of U BIE and of the assignment.
TEST_F(BoxWatch, MoveShowsItsValuesBelowThePinsAndAGreenEno) {
    Watch(kMoveEno, ndFUP,
          {{vNone, false, 1234}, {vNone, false, 1234}, {}, {}, {}, {vTrue, true, 1234}, {vTrue, true, 1234}});
    const std::string screen = ScreenText(control->Screeen);
    // IN on the anchor row 4, OUT on the EN row 2: each value one row below its operand.
    EXPECT_EQ(RowText(5).substr(0, 4), "1234") << screen;
    // The frame of the box takes columns 10 to 19, so column 20 is the first cell to its right,
    // where the OUT value begins.
    EXPECT_EQ(control->Screeen.At(3, 20) & 0xFF, '1') << screen;
    EXPECT_EQ(Colour(4, 22), clGreen) << screen;  // the ENO line carries 1
    // The value is shown black once, then grey.
    EXPECT_EQ(Colour(5, 0), clBlack);
    FBlock->WatchBauNw = 0;
    control->Redraw();
    FBlock->WatchBauNw = -1;
    EXPECT_EQ(Colour(5, 0), clGrey);
}

// A timer and a counter give their value twice, as a number at DU and in BCD at DE. The records
// differ to match: 42 is shown as 42, while 0x0042 is shown as W#16#0042, whose hex digits are the
// decimal ones. Read as a plain number, the second would come out as 66.
TEST_F(BoxWatch, ValueOutputsShowTheirValuesBelowTheirWords) {
    struct Box {
        const char* Name;
        std::vector<std::string> Lines;
        std::size_t DuLine, DeLine;  // the transfers of DU and DE
    };
    const Box boxes[] = {
        {"Timer", {"U E 0.0", "L S5T#1S", "SE T 2", "NOP 0", "L T 2", "T MW 2", "LC T 2", "T MW 4", "U T 2", "= A 0.1"}, 5, 7},
        {"Counter",
         {"U E 0.0", "ZV Z 1", "BLD 101", "NOP 0", "NOP 0", "NOP 0", "L Z 1", "T MW 2", "LC Z 1", "T MW 4", "U Z 1",
          "= A 0.0"},
         7, 9}};
    for (const Box& b : boxes)
        for (const TDar dar : {ndFUP, ndKOP}) {
            SCOPED_TRACE(std::string(b.Name) + (dar == ndFUP ? " FBD" : " LAD"));
            std::vector<std::tuple<TVal, bool, int32_t>> st(b.Lines.size());
            st[b.DuLine] = {vNone, false, 42};
            st[b.DeLine] = {vNone, false, 0x0042};
            Watch(b.Lines, dar, st);
            const std::string screen = ScreenText(control->Screeen);
            TComp* box = Find<TComp>(b.Name == std::string("Timer") ? TCompTyp::Zeit : TCompTyp::Zaehl);
            ASSERT_NE(box, nullptr);
            TDuDePin* du = b.Name == std::string("Timer") ? static_cast<TZeit*>(box)->DU : static_cast<TZaehl*>(box)->DU;
            TDuDePin* de = b.Name == std::string("Timer") ? static_cast<TZeit*>(box)->DE : static_cast<TZaehl*>(box)->DE;
            // Copies, taken after Watch has drawn, because drawing is what places the entries. The
            // Redraw at the end moves the DE word, so the last check reads `where` from the pins
            // again.
            const TPoint duAt = du->entry->where, deAt = de->entry->where;
            // One row below each word, the DE word moving down to make room.
            EXPECT_EQ(deAt.Y, duAt.Y + 2) << screen;
            EXPECT_EQ(Trimmed(ScreenRowText(control->Screeen, duAt.Y + 1, duAt.X, duAt.X + 9)), "42") << screen;
            EXPECT_EQ(Trimmed(ScreenRowText(control->Screeen, deAt.Y + 1, deAt.X, deAt.X + 9)), "W#16#0042") << screen;
            EXPECT_NE(RowText(deAt.Y).find("DEZ│"), std::string::npos) << screen;
            // Nothing else stands on the rows of the values: the box grew below them.
            EXPECT_EQ(RowText(deAt.Y + 1).find('Q'), std::string::npos) << screen;
            // Without status the words stand in the two rows below the first again.
            control->Redraw();
            EXPECT_EQ(de->entry->where.Y, du->entry->where.Y + 1) << ScreenText(control->Screeen);
        }
}

// The accumulators and the result of each set agree: 7 > 3 comes with true, 1 > 3 with false. Row
// 0, column 10 is the upper left corner of the frame. The second Watch must turn it grey, so a
// colour left over from the first would be noticed.
TEST_F(BoxWatch, CompareFrameIsGreenWhileTheComparisonHolds) {
    Watch({"L MW  2", "L MW  4", ">I", "= A 1.0"}, ndFUP, {{vNone, false, 7}, {vNone, false, 3}, {vTrue, true, 0}});
    EXPECT_EQ(Colour(0, 10), clGreen) << ScreenText(control->Screeen);
    Watch({"L MW  2", "L MW  4", ">I", "= A 1.0"}, ndFUP, {{vNone, false, 1}, {vNone, false, 3}, {vFalse, false, 0}});
    EXPECT_EQ(Colour(0, 10), clGrey) << ScreenText(control->Screeen);
}

// The accumulator is a 32-bit integer, so REAL values are given as their IEEE 754 bit patterns:
// 0x3FC00000 is 1.5, 0x40000000 is 2.0 and 0x40600000 is their sum 3.5. The type of the box has to
// choose the display, since as integers these would be ten-digit numbers. The empty third record
// belongs to +R.
TEST_F(BoxWatch, ArithmeticPinsShowTheirTypedValues) {
    Watch({"L MD  2", "L MD  6", "+R", "T MD 10", "NOP 0"}, ndFUP,
          {{vNone, false, 0x3FC00000}, {vNone, false, 0x40000000}, {}, {vNone, false, 0x40600000}});
    const std::string screen = ScreenText(control->Screeen);
    EXPECT_NE(screen.find("1.5"), std::string::npos) << screen;
    EXPECT_NE(screen.find("3.5"), std::string::npos) << screen;
}


TEST_F(BoxScreen, LabelStandsAboveTheTreeAndTheJumpBelowItsAssignment) {
    SetLines({"M001: U E 0.0", "U E 0.1", "SPB M002"});
    int32_t err = 0;
    ASSERT_TRUE(Convert(ndFUP, err)) << err;
    EXPECT_EQ(Screen(),
              "┌────────┐\n"
              "├────────┤\n"
              "│M001    │\n"
              "├────────┤\n"
              "└────────┘   ┌───┐     M002\n"
              "E 0.0     ───┤ & │  ┌────────┐\n"
              "E 0.1     ───┤   ├──┤  JMP   │\n"
              "             └───┘  └────────┘\n");
    // Here the assignment and the jump both use the result of E 0.0, so the jump hangs below the
    // assignment instead of standing at the end of the logic as in the first drawing.
    SetLines({"U E 0.0", "= A 0.0", "SPB M001"});
    ASSERT_TRUE(Convert(ndFUP, err)) << err;
    const std::string screen = Screen();
    // The assignment on row 2, the jump box three rows below it, its label beside it.
    EXPECT_EQ(ScreenRowText(control->Screeen, 2).substr(0, 5), "E 0.0") << screen;
    EXPECT_NE(ScreenRowText(control->Screeen, 4).find("JMP"), std::string::npos) << screen;
    EXPECT_NE(ScreenRowText(control->Screeen, 4).find("M001"), std::string::npos) << screen;
}

// Without the jump, nothing would take the result of U E 0.0. An assignment with an operand still
// to be typed takes its place, so the condition is not lost with the jump.
TEST_F(BoxEdit, DeletingAJumpWithConditionLeavesAnAssignment) {
    Show({"U E 0.0", "SPB M001"}, ndFUP);
    Fup().FupCursor = Find<TComp>(TCompTyp::FupJmp);
    control->DeleteAtCursor();
    EXPECT_EQ(Joined(WrittenBack()), Joined({"U E 0.0", "= ??.?"}));
}

TEST_F(BoxEdit, ALabelLongerThanFourCharactersIsAskedAgain) {
    Show({"M001: U E 0.0", "= A 0.0"}, ndFUP);
    auto* label = Find<TFupLbl>(TCompTyp::FupLbl);
    ASSERT_NE(label, nullptr);
    // Handed out one per question: "ABCDE" has five characters and brings the message, then "AB"
    // answers the repeated question. With the first answer alone the second question would have
    // nothing to take.
    view.Answers = {"ABCDE", "AB"};
    label->Edit(' ');
    EXPECT_TRUE(boxes.Saw("#110717_0841")) << Joined(boxes.Texts);
    EXPECT_EQ(label->Lbl, "AB");
    EXPECT_EQ(Joined(WrittenBack()), Joined({"AB: U E 0.0", "= A 0.0"}));
}

// In the empty network there is no condition to jump on, so the result is the unconditional SPA.
// The second half has logic, and the jump takes the same result as the assignment.
TEST_F(BoxEdit, PaletteJumpWithoutConditionJumpsAlwaysAndWithOneConditionally) {
    SetLines({});
    int32_t err = 0;
    ASSERT_TRUE(Convert(ndFUP, err)) << err;
    control->NewFupElem(spa__tok);
    EXPECT_EQ(Placeholders(Joined(WrittenBack())), Joined({"SPA ??"}));
    Show({"U E 0.0", "= A 0.0"}, ndFUP);
    // With no cursor the command gets no place to insert at, and the jump goes behind the
    // assignment that is already there.
    Fup().FupCursor = nullptr;
    control->NewFupElem(spbn_tok);
    EXPECT_EQ(Placeholders(Joined(WrittenBack())), Joined({"U E 0.0", "= A 0.0", "SPBN ??"}));
}

// ---- block calls ----------------------------------------------------------------------------

class BoxCall : public FupViewTest {
protected:
    // The := lines in these tests carry no names and are matched by position, so the order here
    // gives them their meaning: for FC 1 they are Wert, Frei and Bit. Changing a declaration
    // changes each call of that block below. Functions use FInDekla and FOutDekla, function blocks
    // InDekla and OutDekla.
    void SetUp() override {
        FupViewTest::SetUp();
        Callee(FC_Opt, 1, {{"Wert", FInDekla, "INT"}, {"Frei", FInDekla, "BOOL"}, {"Bit", FOutDekla, "BOOL"}});
        Callee(FB_Opt, 2, {{"Start", InDekla, "BOOL"}, {"Ziel", InDekla, "INT"}, {"Fertig", OutDekla, "BOOL"}});
    }
    // Creates a block in the global block list and declares its parameters in the order given.
    // UpdateMainDekla comes once, after the last line. A test that adds a parameter through the
    // returned pointer has to call it again, as the one with the changed callee does.
    TS7Bau* Callee(TOpt kind, uint16_t nr, const std::vector<std::tuple<std::string, TDeklaTyp, std::string>>& ps) {
        auto* b = static_cast<TS7Bau*>(CodeBausteinList().CreateCodeBaustein(kind, nr));
        for (const auto& [name, d, type] : ps) b->FDeklaB->AddNewLine(name, d, type);
        b->FDeklaB->UpdateMainDekla();
        return b;
    }
};

// Has no flag for LAD, unlike BoxCase: CallRoundTrip expects each of its cases to show in LAD too.
struct CallCase {
    const char* name;
    std::vector<std::string> stl;
    std::vector<std::string> back;  // empty: the same
};

std::ostream& operator<<(std::ostream& os, const CallCase& c) { return os << c.name; }

class CallRoundTrip : public BoxCall, public ::testing::WithParamInterface<CallCase> {};

TEST_P(CallRoundTrip, WritesTheCallBack) {
    const CallCase& c = GetParam();
    ExpectRoundTrip(c.stl, c.back, true);
}

// The called block leaves its ENO in the binary result itself, so U BIE follows the parameters
// directly, without the SET, SAVE, CLR that a move needs. The enable jump has the same form as for
// the other boxes.
INSTANTIATE_TEST_SUITE_P(
    Calls, CallRoundTrip,
    ::testing::Values(
        CallCase{"FunctionUnderTheRoot", {"CALL FC 1", ":= MW  2", ":= E 0.0", ":= A 0.0", "NOP 0"}, {}},
        CallCase{"FunctionEnoToAnAssignment", {"CALL FC 1", ":= MW  2", ":= E 0.0", ":= A 0.0", "U BIE", "= A 0.1"}, {}},
        CallCase{"FunctionBlockWithInstance", {"CALL FB  2,DB  2", ":= E 0.1", ":= MW  4", ":= M 1.0", "NOP 0"}, {}},
        CallCase{"CallWithEnable",
                 {"U E 0.2", "SPBNB _001", "CALL FC 1", ":= MW  2", ":= E 0.0", ":= A 0.0", "_001: U BIE", "= A 0.1"}, {}}));

// Searched for in parts, so the test does not hang on the exact layout. The frame characters still
// tell the sides apart: ┤ before the name means an input on the left, ├ after it an output on the
// right.
TEST_F(BoxCall, CallBoxHasAPinPerParameterAndTheInstanceAbove) {
    SetLines({"CALL FB 2, DB 2", ":= E 0.1", ":= MW  4", ":= M 1.0", "NOP 0"});
    int32_t err = 0;
    ASSERT_TRUE(Convert(ndFUP, err)) << err;
    const std::string screen = Screen();
    EXPECT_NE(screen.find("DB"), std::string::npos) << screen;
    EXPECT_NE(screen.find("┤Start"), std::string::npos) << screen;
    EXPECT_NE(screen.find("┤Ziel"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Fertig├"), std::string::npos) << screen;
    EXPECT_NE(screen.find("M 1.0"), std::string::npos) << screen;
}

TEST_F(BoxCall, BoxWidthGrowsWithItsPinNames) {
    // Name "FC3" and pin names of 7 characters in all fit ten columns; one more does not.
    Callee(FC_Opt, 3, {{"abc", FInDekla, "BOOL"}, {"x", FInDekla, "BOOL"}, {"outp", FOutDekla, "BOOL"}});
    Callee(FC_Opt, 4, {{"abcd", FInDekla, "BOOL"}, {"x", FInDekla, "BOOL"}, {"outp", FOutDekla, "BOOL"}});
    TSyms fc3, fc4;
    fc3.FAbs = "FC3";
    fc4.FAbs = "FC4";
    // "abc" and "outp" share a row, which makes 3 + 4 = 7. With "abcd" it is 8, and the width goes
    // from 10 to 20 at once and not by one column. The boxes are built directly, without a
    // network, since only the declaration and the name count.
    EXPECT_EQ(TFBCall(ndFUP, FC_Opt, 3, fc3).XSize, 10);
    EXPECT_EQ(TFBCall(ndFUP, FC_Opt, 4, fc4).XSize, 20);
}

// FC 1 declares three parameters. Four lines and two lines are both refused, as with unnamed lines
// a wrong number leaves it open which operand belongs to which pin.
TEST_F(BoxCall, ParametersThatNoLongerMatchTheDeclarationStayStl) {
    SetLines({"CALL FC 1", ":= MW  2", ":= E 0.0", ":= A 0.0", ":= A 0.1", "NOP 0"});
    int32_t err = 0;
    EXPECT_FALSE(Convert(ndFUP, err));
    SetLines({"CALL FC 1", ":= MW  2", ":= E 0.0", "NOP 0"});
    EXPECT_FALSE(Convert(ndFUP, err));
}

// The diagram is open while the callee changes from Wert, Bit to Wert, Frei, Bit. If the pins went
// by position, A 0.0 would slip from the output Bit to the new input Frei, so they have to keep
// the parameters they were drawn with.
TEST_F(BoxCall, ACalleeWhoseParametersChangedIsWrittenUnshiftedAndShownAsStl) {
    TS7Bau* fc = Callee(FC_Opt, 5, {{"Wert", FInDekla, "INT"}, {"Bit", FOutDekla, "BOOL"}});
    const std::vector<std::string> lines = {"CALL FC 5", ":= MW  2", ":= A 0.0", "NOP 0"};
    Show(lines, ndFUP);
    // Unchanged: the diagram writes the call back and stays.
    EXPECT_EQ(Joined(WrittenBack()), Joined(lines));
    EXPECT_TRUE(control->FupOk);
    EXPECT_TRUE(owner.Messages.empty());
    // A new input in front of the output: the pins keep their parameters.
    fc->FDeklaB->AddNewLine("Frei", FInDekla, "BOOL");
    fc->FDeklaB->UpdateMainDekla();
    EXPECT_EQ(Joined(WrittenBack()), Joined(lines));
    // Writing back is the moment the change is noticed: the lines are still written once, then the
    // network switches to STL and the owner gets the message exactly once.
    EXPECT_FALSE(control->FupOk);
    EXPECT_EQ(Netz().Darstellung, ndAWL);
    EXPECT_EQ(owner.Messages, (std::vector<int32_t>{3031}));
    // Nothing is written again from the old diagram, and it no longer reads as one.
    Netz().an(1)->K = "kept";
    // The comment "kept" is a probe. Had the old tree been written once more, the line would have
    // been replaced and the text would be gone.
    control->GetFupData();
    EXPECT_EQ(Netz().an(1)->K, "kept");
    int32_t err = 0;
    // The call still has two parameter lines against three declared ones now, so it cannot be
    // shown until the lines are adapted.
    EXPECT_FALSE(Convert(ndFUP, err));
}

class BlockNames : public editortest::SymbolTableStub {
public:
    // Knows FB 2 and nothing else. Returning false for the rest leaves `syms` as it came, so the
    // instance DB 2 has no symbol here.
    bool GiveSyms(const TAdrs& adr, TSyms& syms, TNotifyTreaty*) override {
        if (adr.Opt != FB_Opt || adr.ByteNr != 2) return false;
        syms.FSym = "\"Band\"";
        return true;
    }
};

TEST_F(BoxCall, TheBoxShowsTheSymbolOfTheCalledBlock) {
    const std::vector<std::string> lines = {"CALL FB  2,DB  2", ":= E 0.1", ":= MW  4", ":= M 1.0", "NOP 0"};
    SetLines(lines);
    BlockNames table;
    korvex::ISymbolLookup* before = korvex::SymbolLookup();
    korvex::SetSymbolLookup(&table);
    int32_t err = 0;
    const bool shown = Convert(ndFUP, err);
    const std::string screen = shown ? Screen() : "";
    const auto back = shown ? WrittenBack() : std::vector<std::string>{};
    // Put back before the first ASSERT. A failing ASSERT leaves the test at once, and the global
    // lookup would then point to the destroyed local `table` for the tests that follow. That is
    // also why the screen and the lines are fetched beforehand, while the table is still in force.
    korvex::SetSymbolLookup(before);
    ASSERT_TRUE(shown) << err;
    EXPECT_NE(screen.find("\"Band\""), std::string::npos) << screen;
    // The call still names FB 2 with its instance (shown by its symbol while the table has one).
    ASSERT_EQ(back.size(), lines.size());
    EXPECT_EQ(Netz().an(0)->O, FB_Opt);
    EXPECT_EQ(Netz().an(0)->By(), 2);
    // The first line is left out because its text may contain the symbol; its operand kind and
    // number were checked just above instead.
    EXPECT_EQ(std::vector<std::string>(back.begin() + 1, back.end()), std::vector<std::string>(lines.begin() + 1, lines.end()));
}

// A parameter line can only name an operand, so the negation of E 0.0 is worked out before the
// call: UN E 0.0 goes into a local bit, and the call receives that bit. InList[1] is the second
// input, the BOOL "Frei".
TEST_F(BoxCall, NegatedBoolInputIsComputedIntoAnAuxiliaryBit) {
    Show({"CALL FC 1", ":= MW  2", ":= E 0.0", ":= A 0.0", "NOP 0"}, ndFUP);
    std::vector<TComp*> nodes;
    control->Root->AddToList(nodes);
    TFBCall* call = nullptr;
    for (TComp* n : nodes)
        if (n->typ == TCompTyp::FBCall) call = static_cast<TFBCall*>(n);
    ASSERT_NE(call, nullptr);
    call->InList[1]->NegProc();
    const auto back = WrittenBack();
    ASSERT_GE(back.size(), 4u);
    EXPECT_EQ(back[0], "UN E 0.0");
    EXPECT_EQ(back[1].substr(0, 4), "= L ");
    EXPECT_EQ(back[2], "BLD 103");
    EXPECT_EQ(back[3], "CALL FC 1");
    ASSERT_GE(back.size(), 6u);
    EXPECT_EQ(back[5], ":= " + back[1].substr(2));
    // And it reads back into the same negated pin.
    int32_t err = 0;
    ASSERT_TRUE(Convert(ndFUP, err)) << err << "\n" << Joined(back);
    EXPECT_EQ(Joined(WrittenBack()), Joined(back));
}

TEST_F(BoxCall, DoubleClickOnTheCallOpensTheCalleeAndOnItsInstanceTheDataBlock) {
    Show({"CALL FB  2,DB  2", ":= E 0.1", ":= MW  4", ":= M 1.0", "NOP 0"}, ndFUP);
    std::vector<TComp*> nodes;
    control->Root->AddToList(nodes);
    TFBCall* call = nullptr;
    for (TComp* n : nodes)
        if (n->typ == TCompTyp::FBCall) call = static_cast<TFBCall*>(n);
    ASSERT_NE(call, nullptr);
    // The caption row of the box, and the instance leaf above it (row 0 of the window is
    // screen row -1).
    const int32_t w = control->CellWidth, h = control->CellHeight;
    // With `where.Y` 8 and a `YSize` of 6 the caption is on screen row 8 - 6 + 2 = 4, which is
    // window row 5, and the click goes to 5 * h. The 2 added to X puts it inside the frame and not
    // on its edge.
    control->DoubleClick((call->where.X + 2) * w, (call->where.Y - call->YSize + 2 + 1) * h);
    control->DoubleClick((call->nextk->where.X + 1) * w, (call->nextk->where.Y + 1) * h);
    EXPECT_EQ(Joined(owner.Opened), Joined({"FB2.S7", "DB2.S7"}));
}

// Only the opening goes. L DBW 0 is kept as it stands, although it no longer has a data block
// opened in this network, so the address is not rewritten to name DB 5.
TEST_F(BoxEdit, DeletingAnOpenDataBlockLeavesWhatFollowedIt) {
    Show({"AUF DB  5", "L DBW 0", "T MW  10", "NOP 0"}, ndFUP);
    Fup().FupCursor = Find<TComp>(TCompTyp::AufDB);
    control->DeleteAtCursor();
    EXPECT_EQ(Joined(WrittenBack()), Joined({"L DBW 0", "T MW  10", "NOP 0"}));
}

TEST_F(BoxCall, PaletteCallWritesBareParameterLinesAndAnInstanceToType) {
    SetLines({});
    int32_t err = 0;
    ASSERT_TRUE(Convert(ndFUP, err)) << err;
    control->NewBlockElem(FB_Opt, 2);
    EXPECT_EQ(Joined(WrittenBack()), Joined({"CALL FB2, ??", ":=", ":=", ":=", "NOP 0 //No operation"}));
    // A block without declaration is refused with its name.
    control->NewBlockElem(FC_Opt, 9);
    EXPECT_TRUE(boxes.Saw("FC9")) << Joined(boxes.Texts);
}

}  // namespace

namespace {

// FB 2 is "Band" and DB 2 "BandDaten" in the symbol table.
class BlockAndDataNames : public editortest::SymbolTableStub {
public:
    // The number of a data block may stand in ByteNr or in DBNr, depending on where the address
    // comes from, so both are looked at. Checking one alone could leave the instance without its
    // name.
    bool GiveSyms(const TAdrs& adr, TSyms& syms, TNotifyTreaty*) override {
        if (adr.Opt == FB_Opt && adr.ByteNr == 2) syms.FSym = "\"Band\"";
        else if (adr.Opt == DB_Opt && (adr.ByteNr == 2 || adr.DBNr == 2)) syms.FSym = "\"BandDaten\"";
        else return false;
        return true;
    }
    // The way back from name to address, needed because the test below names its blocks by symbol
    // only. Names are taken with or without quotes. FB 2 and DB 2 carry their number in different
    // places of the address, matching what GiveSyms looks at.
    bool GiveAdr(std::string_view sym, TNotifyTreaty*, TAdrs& adr, TParaTyp&) override {
        if (sym == "\"Band\"" || sym == "Band") adr = TAdrs{0, 2, 0, FB_Opt, 0};
        else if (sym == "\"BandDaten\"" || sym == "BandDaten") adr = TAdrs{0, 0, 2, DB_Opt, 0};
        else return false;
        return true;
    }
};

TEST_F(BoxCall, ACallNamedBySymbolsShowsWithoutComplaint) {
    BlockAndDataNames table;
    korvex::ISymbolLookup* before = korvex::SymbolLookup();
    // Set before SetLines, unlike in the earlier symbol test: these lines contain no block
    // numbers, so the table has to be there to resolve them.
    korvex::SetSymbolLookup(&table);
    SetLines({"CALL \"Band\",\"BandDaten\"", ":= E 0.1", ":= MW  4", ":= M 1.0", "NOP 0"});
    const auto lines = LinesText(Netz());
    int32_t err = 0;
    const bool shown = Convert(ndFUP, err);
    const std::string screen = shown ? Screen() : "";
    const auto back = shown ? WrittenBack() : std::vector<std::string>{};
    korvex::SetSymbolLookup(before);
    ASSERT_TRUE(shown) << err;
    // A conversion can succeed and still put up a message on the way, so the absence of messages
    // is checked separately from `shown`.
    EXPECT_TRUE(boxes.Texts.empty()) << Joined(boxes.Texts);
    EXPECT_EQ(Joined(back), Joined(lines)) << screen;
}

}  // namespace
