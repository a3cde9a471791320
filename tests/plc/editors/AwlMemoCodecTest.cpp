// The STL text of a network: how statements, comments and CALLs are shown, what the parse
// of edited text stores and which error each faulty line gets, and that breakpoints and
// code positions stay with their statements while lines come and go.

#include <gtest/gtest.h>

#include "AwlTestSupport.h"
#include "plc/cpu/S7BreakU.h"
#include "plc/compiler/S7LineBreaks.h"

namespace {

using namespace awltest;

TEST_F(AwlTest, StatementWithLabelAndCommentIsPaddedToTheCommentColumn) {
    Parse({"M001: U E 1.0 //Taster"});
    ASSERT_EQ(Netz().Count(), 2);  // the statement and the network end
    EXPECT_EQ(Line(0).ErrNo, 0);
    EXPECT_EQ(Line(0).Lbl, "M001");
    EXPECT_EQ(Line(0).K, "//Taster");
    EXPECT_EQ(Line(1).C, ssstok);
    EXPECT_EQ(Texts(), (std::vector<std::string>{Pad("M001: U  E 1.0", 40) + "//Taster", ""}));
    // Without a comment the text ends with the operand; a 45-character statement gets its
    // comment without a blank; the comment column follows the setting.
    Parse({"U E 1.0"});
    EXPECT_EQ(Texts()[0], "      U  E 1.0");
    Parse({"L MW 2 //c"});
    EXPECT_EQ(Texts(20)[0], Pad("      L   MW  2", 20) + "//c");
}

TEST_F(AwlTest, LongStatementTakesItsCommentDirectlyBehind) {
    Parse({"M001: U E 1.0 //x"});
    Netz().an(0)->Arga.FAbs = std::string(35, 'E');  // label column and keyword: 45 characters
    Netz().an(0)->Arga.FSym.clear();
    EXPECT_EQ(Texts()[0], "M001: U  " + std::string(35, 'E') + "//x");
}

TEST_F(AwlTest, EmptyNetworkIsOneEmptyLineAndParsesToNoLines) {
    EXPECT_EQ(Texts(), std::vector<std::string>{""});
    Parse({});
    EXPECT_EQ(Netz().Count(), 0);
    // Blank lines behind the statements go; a blank line between them stays.
    Parse({"U E 1.0", "   ", "= A 1.0", "  ", "      "});
    ASSERT_EQ(Netz().Count(), 4);
    EXPECT_EQ(Line(1).C, lertok);
    EXPECT_EQ(Line(3).C, ssstok);
}

struct ErrorCase {
    const char* Text;
    int32_t ErrNo;
    bool KeptAsText;  // the line turned into a text line with the text as typed
    const char* Shows;
};

class LineErrors : public AwlTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(LineErrors, ParseRecordsTheErrorAndKeepsTheLine) {
    const ErrorCase& c = GetParam();
    Parse({c.Text});
    ASSERT_GE(Netz().Count(), 1);
    EXPECT_EQ(Line(0).ErrNo, c.ErrNo) << c.Text;
    if (c.KeptAsText) {
        EXPECT_EQ(Line(0).C, lertok);
        EXPECT_EQ(Line(0).K, c.Text);
    }
    EXPECT_EQ(Texts()[0], c.Shows);
    EXPECT_EQ(LineColour(Line(0)), c.ErrNo ? acRed : acBlack);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineErrors,
    ::testing::Values(ErrorCase{"M001:", 293, true, "M001:"},
                      ErrorCase{"M001: NOP 0", 0, false, "M001: NOP 0"},
                      ErrorCase{"XYZ", 283, true, "XYZ"},
                      ErrorCase{"  XYZ 12 //x", 283, true, "  XYZ 12 //x"},
                      ErrorCase{"SLW 16", 11048, false, "      SLW 16"},
                      ErrorCase{"SLW 15", 0, false, "      SLW 15"},
                      ErrorCase{"SLW", 0, false, "      SLW"},
                      ErrorCase{"SLD 31", 0, false, "      SLD 31"},
                      ErrorCase{"SLD 32", 11049, false, "      SLD 32"},
                      ErrorCase{"SLD 33", 11049, false, "      SLD 33"},
                      ErrorCase{"U MW 2", 620, false, "      U  MW  2"},
                      ErrorCase{"U", 280, false, "      U"},
                      ErrorCase{"SET M 1.0", 284, false, "      SET M 1.0"},
                      ErrorCase{"= MW 2", 620, false, "      =  MW  2"},
                      ErrorCase{"SE M 1.0", 908, false, "      SE M 1.0"},
                      ErrorCase{"ZV T 1", 909, false, "      ZV T   1"},
                      ErrorCase{"T 5", 287, true, "T 5"},
                      ErrorCase{"U Unbekannt", 260, false, "      U  Unbekannt"},
                      ErrorCase{"SPA M1", 0, false, "      SPA   M1"},
                      ErrorCase{"// nur Kommentar", 0, true, "// nur Kommentar"}));

TEST_F(AwlTest, LineIsReadWithAtMost255Bytes) {
    const std::string comment = "//" + std::string(300, 'x');
    Parse({"U E 1.0 " + comment});
    EXPECT_EQ(Line(0).K.size(), 255u - 8u);  // "U E 1.0 " before it
    // A character of the code page is one byte; a line is never cut inside a character.
    std::string u;
    for (int i = 0; i < 300; ++i) u += "\xC3\xA4";  // "ä"
    const std::string cut = CutAwlLine(u);
    EXPECT_EQ(cut.size(), 510u);  // 255 characters of two UTF-8 bytes
}

TEST_F(AwlTest, CallOfAnFcWithoutItsParametersIsMarkedAndShownWithRoomForThem) {
    Block(FC_Opt, 1, {{"a", InDekla, "BOOL"}, {"b", InDekla, "BOOL"}, {"c", OutDekla, "BOOL"}});
    const TAwlParseResult r = Parse({"CALL FC 1", "U E 1.0"});
    // The statement behind the CALL stays a statement; the CALL lacks its parameters.
    EXPECT_FALSE(r.TextChanged);
    ASSERT_EQ(Netz().Count(), 3);
    EXPECT_EQ(Line(0).ErrNo, AwlErrMissingParameters);
    EXPECT_EQ(Line(1).C, u__tok);
    EXPECT_EQ(Line(1).ErrNo, 0);
    // Shown with an empty line for each parameter of the FC's interface, the name column as
    // wide as the longest.
    const auto texts = Texts();
    EXPECT_EQ(texts[0], Pad("      CALL FC 1", 40));
    EXPECT_EQ(texts[1], Pad("      a := ", 40));
    EXPECT_EQ(texts[3], Pad("      c := ", 40));
    EXPECT_EQ(texts[4], "      U  E 1.0");
    // Read again, the empty parameters are the errors.
    std::vector<std::string> shown(texts.begin(), texts.end() - 1);
    Parse(shown);
    EXPECT_EQ(Line(0).ErrNo, 0);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(Line(i).ErrNo, AwlErrNoOperand) << i;
}

TEST_F(AwlTest, CallParametersAreCheckedAgainstTheInterface) {
    Block(FC_Opt, 1, {{"Wert", InDekla, "INT"}, {"Bit", OutDekla, "BOOL"}});
    Parse({"CALL FC 1", "  Wert := MW 2  //Zaehler", "  Bit :=", "U E 1.0"});
    EXPECT_EQ(Line(1).ErrNo, 0);
    EXPECT_EQ(Line(1).K, "//Zaehler");
    EXPECT_EQ(Line(2).ErrNo, 280);  // an FC needs every parameter
    // A parameter line that was not written yet is made when the CALL is shown.
    Netz().DeleteLine(2);
    const auto texts = Texts();
    EXPECT_EQ(Netz().an(2)->C, partok);
    EXPECT_EQ(texts[1], Pad(Pad("      Wert", 10) + " := MW  2", 40) + "//Zaehler");
    EXPECT_EQ(texts[2], Pad("      Bit  := ", 40));
}

TEST_F(AwlTest, CallOfAnFbWhoseInstanceNoLongerFitsIsMarked) {
    TS7Bau* fb = Block(FB_Opt, 2, {{"a", InDekla, "BOOL"}});
    ASSERT_EQ(CompileBlock(OB_Opt, 3, {{caltok, "FB 2, DB 2"}, {partok, "E 0.0"}}), 0);
    ASSERT_NE(DbList().GiveDBlock(2), nullptr);
    fb->FDeklaB->AddNewLine("b", InDekla, "BOOL");
    fb->FDeklaB->UpdateMainDekla();
    Parse({"CALL FB 2, DB 2", "a := E 0.0", "b := E 0.1"});
    EXPECT_EQ(Line(0).ErrNo, 290);
    EXPECT_EQ(Line(1).ErrNo, 0);  // the parameters are read all the same
    EXPECT_EQ(Line(2).O, E__Opt);
    EXPECT_EQ(Line(2).Bi(), 1);
    EXPECT_TRUE(boxes.Saw("paßt nicht mehr"));  // and the data block was made anew
    // An FB's parameter may stay empty.
    Parse({"CALL FB 2, DB 2", "a :=", "b := E 0.1"});
    EXPECT_EQ(Line(1).ErrNo, 0);
}

TEST_F(AwlTest, ErrorIsRedEvenOnABreakpoint) {
    Parse({"U MW 2", "U E 1.0"});
    Netz().an(0)->BreakP = std::make_unique<TS7BreakPoint>();
    Netz().an(1)->BreakP = std::make_unique<TS7BreakPoint>();
    const auto lines = Codec().Render();
    EXPECT_EQ(lines[0].Colour, acRed);
    EXPECT_EQ(lines[1].Colour, acBlue);
    EXPECT_EQ(lines[2].Colour, acBlack);
}

// Breakpoints and code positions follow their statements; the CPU never halts on a
// statement that was deleted.
class StatementsKeep : public AwlTest {
protected:
    void SetUp() override {
        AwlTest::SetUp();
        ASSERT_EQ(CompileOb1({{u__tok, "E 0.0"}, {u__tok, "E 0.1"}, {gl_tok, "A 0.0"}, {SETtok, ""}}), 0);
        // Toggled as the editor does on compiled code: the table holds the break data.
        ASSERT_TRUE(korvex::cpu::AwlBreakClick(*Ob1, 0, 1));
        FCell = CodeStart() + Line(1).CPULn;
        ASSERT_NE(S7BreakTable[FCell].load(), nullptr);
        FMemo = {"U E 0.0", "U E 0.1", "= A 0.0", "SET", ""};
    }
    int32_t FCell = 0;
};

TEST_F(StatementsKeep, InsertingALineAboveMovesTheBreakpointWithItsStatement) {
    const int32_t cpu = Line(1).CPULn;
    std::vector<std::string> memo = {"U E 0.0", "U E 0.7", "U E 0.1", "= A 0.0", "SET", ""};
    const TAwlParseResult r = Codec().Parse(memo);
    EXPECT_EQ(r.OldToNew[1], 2);
    EXPECT_FALSE(Line(1).BreakP);
    ASSERT_TRUE(Line(2).BreakP);
    EXPECT_EQ(Line(2).CPULn, cpu);
    EXPECT_EQ(Line(2).WatchIdx, 1);  // its status entry is the one it was compiled with
    EXPECT_EQ(Line(1).WatchIdx, -1);  // the new line shows no status until compiled
    EXPECT_EQ(Line(1).CPULn, -1);
    EXPECT_NE(S7BreakTable[FCell].load(), nullptr);
}

TEST_F(StatementsKeep, DeletingTheStatementFreesItsBreakpointInTheTable) {
    std::vector<std::string> memo = {"U E 0.0", "= A 0.0", "SET", ""};
    Codec().Parse(memo);
    for (int32_t i = 0; i < Netz().Count(); ++i) EXPECT_FALSE(Line(i).BreakP) << i;
    FreeRetiredBreakData();
    EXPECT_EQ(S7BreakTable[FCell].load(), nullptr);
    EXPECT_EQ(Line(1).WatchIdx, 2);
}

TEST_F(StatementsKeep, EditingTheStatementKeepsItsBreakpointNotItsStatus) {
    std::vector<std::string> memo = {"U E 0.0", "UN E 0.1", "= A 0.0", "SET", ""};
    Codec().Parse(memo);
    ASSERT_TRUE(Line(1).BreakP);
    EXPECT_EQ(Line(1).WatchIdx, -1);
    // Removing it now clears the table entry of the code that still runs.
    korvex::cpu::AwlClearBreak(*Ob1, 0, 1);
    FreeRetiredBreakData();
    EXPECT_EQ(S7BreakTable[FCell].load(), nullptr);
    // Compiled again, every line has its status entry and code position.
    int32_t err = -1;
    CompileManager().CompileEinBau(*Ob1, err);
    ASSERT_EQ(err, 0);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(Line(i).WatchIdx, i);
}

}  // namespace
