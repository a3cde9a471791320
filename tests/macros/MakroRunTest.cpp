// A macro run in its own thread: the report it writes, the messages it sends, procedures and
// tasks, the abort by CheckReportCount and by the run's bound.

#include "core/Projekt.h"
#include "MakroFixture.h"

#include "core/platform/MainFormMessages.h"
#include "core/MakroExceptionBase.h"
#include "core/Meldungen.h"
#include "macros/MakroVars.h"
#include "support/TempFolder.h"

namespace {

using macros_test::MakroTest;
namespace msg = korvex::msg;

// Runs small programs through the fixture's Run and then looks at what they left behind: the
// outcome, the report lines, the variables and the messages recorded by the main form. Parsed is
// asserted first after most runs, since the other results mean little for a program that did not
// start. A new run begins with an empty report, so one test can run several programs in turn, but
// the recording form lives for the whole test. Tests that load a unit first open a project in a
// temporary folder, where EXTERNAL looks for it.
class MakroRun : public MakroTest {
protected:
    // Looks for an exception message with exactly this text. A message may come without payload,
    // hence the test before the cast; the cast itself checks nothing and relies on CmException
    // payloads being a TExceptionNote.
    bool Noted(const std::string& text) {
        for (const auto& m : MainForm->Posted(msg::CmException))
            if (m.Payload && std::static_pointer_cast<const korvex::TExceptionNote>(m.Payload)->Text == text) return true;
        return false;
    }
};

TEST_F(MakroRun, AProgramWhoseLastStatementFailsStillEndsWithItsMessages) {
    // The value yes is refused only when ASSIGN_S runs, not by the parser. As it is the last
    // statement, none after it can hide a run that fails to finish.
    const auto o = Run({"VAR b BOOLEAN", "REPORT_NORM <first>", "ASSIGN_S %b <yes>"});
    ASSERT_TRUE(o.Parsed) << o.ParseError;
    EXPECT_TRUE(o.Ended);
    EXPECT_TRUE(QmEvents().QmMakroEndEvent.IsSet());
    const auto ended = MainForm->Posted(msg::CmShowMakroReport);
    ASSERT_FALSE(ended.empty());
    // Only the last message of this kind is checked, as others may come before it; the ASSERT
    // keeps back() away from an empty list.
    EXPECT_EQ(ended.back().WParam, 2);
    EXPECT_EQ(ended.back().LParam, 1412281833);
    const auto threadEnd = MainForm->Posted(msg::CmMakroThreadEnd);
    ASSERT_EQ(threadEnd.size(), 1u);
    EXPECT_EQ(threadEnd[0].LParam, 1412281834);
    // The failure of the program's own family is noted (through the main form).
    EXPECT_TRUE(Noted("#140715_1559\r\nHas to be TRUE or FALSE: b yes"));
    // The running flag has to fall after a failed statement too, not just after a clean run.
    EXPECT_FALSE(QmMakroRunning);
}

// A run passes when the number of report lines equals the declared number. REPORT raises only the
// first, REPORT_NORM both; NormalReportLines sets the second and INC_REPORTLINES adds to it. In
// "declared count" that is 1 + 1 = 2 against two REPORT lines. In "one line too many"
// CheckReportCount finds 1 against 0 and ends the run, so the line after it is not written.
TEST_F(MakroRun, TheReportCountDecidesAndCheckReportCountEndsTheRun) {
    // INC without a value adds the empty integer, which is 0, so n stays 41. On a standing plant
    // the statement writes a line that nobody declared, and that line fails the run.
    struct Case {
        const char* what;
        std::vector<std::string> body;
        std::vector<std::string> report;
        bool passed;
    } cases[] = {
        {"clean", {"REPORT_NORM <a>", "CheckReportCount <B>", "REPORT_NORM <b> <c>"}, {"a   ", "b c  "}, true},
        {"one line too many",
         {"REPORT <extra>", "CheckReportCount <A>", "REPORT_NORM <never>"},
         {"extra   ", "#150101_1008 Abort by CheckReportCount ID A\r\n Akt: 1 Norm: 0"},
         false},
        {"declared count", {"NormalReportLines <1>", "REPORT <x>", "INC_REPORTLINES", "REPORT <y>"}, {"x   ", "y   "}, true},
        {"break point after BreakPoint_Off", {"BreakPoint_Off", "BreakPoint <7>"}, {"#150629_1337 Breakpoint ID: 7"}, true},
        {"CONTINUE and TERMINATE outside their blocks", {"CONTINUE", "TERMINATE", "REPORT_NORM <on>"}, {"on   "}, true},
        {"IF and ELSE",
         {"IF FALSE", "REPORT_NORM <then>", "ELSE", "REPORT_NORM <else>", "IF_END", "IF TRUE", "REPORT_NORM <t2>", "IF_END"},
         {"else   ", "t2   "},
         true},
        {"INC without value", {"VAR n INTEGER", "Assign_I %n <41>", "INC %n", "REPORT_NORM %n"}, {"41   "}, true},
        {"wait on a standing plant", {"WAIT_VT <1000>"}, {"#261227_0705 WAIT_VT: the simulation is stopped"}, false},
        {"pulse on a standing plant", {"BitOnOff <M 0.0>"}, {"#261227_0720 BitOnOff M 0.0: no scan ran the pulse"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto o = Run(c.body);
        ASSERT_TRUE(o.Parsed) << o.ParseError;
        EXPECT_EQ(Report(), c.report);
        EXPECT_EQ(o.Passed(), c.passed) << o.ReportLines << " lines, " << o.NormalReportLines << " expected";
    }
    // The abort request posted its message before the statement it kept from running.
    EXPECT_EQ(MainForm->Posted(msg::CmEigenerTeiber).size(), 1u);
}

TEST_F(MakroRun, CallRunsAProcedureBeforeATaskOfTheSameNameAndNotesUnknownNames) {
    const auto o = Run({"VAR n INTEGER", "PROCEDURE both", "INC %n <1>", "PROCEDURE_END", "TASK both", "INC %n <100>",
                        "TASK_END", "CALL BOTH", "CALL nobody", "REPORT_NORM %n"});
    ASSERT_TRUE(o.Parsed) << o.ParseError;
    // 1 shows that the procedure ran and the task did not, which would have added 100. The line is
    // written after CALL nobody, so an unknown name does not stop the program.
    EXPECT_EQ(Report(), std::vector<std::string>{"1   "});
    EXPECT_TRUE(Noted("#141208_1906 Procedure or Task not found: nobody"));
}

TEST_F(MakroRun, ExternalLoadsTheProceduresOfAUnitInTheProjectFolderOnly) {
    // The unit lies in the folder of the open project.
    korvex::test::TempFolder folder;
    korvex::test::TempFolder::WriteTo(folder.Path() / "Projekt.ini", "[Options]\r\n");
    TProjekt projekt;
    ASSERT_EQ(projekt.QuickLoad(folder.Path().string(), true), 0);
    // Written after the project was loaded, so the unit is looked up when EXTERNAL is parsed. Its
    // name differs in case from <tools.qmu>, and hello from Hello; both must still match.
    korvex::test::TempFolder::WriteTo(folder.Path() / "Tools.QMU",
                                      "PROCEDURE hello // a unit holds blocks only\r\n"
                                      "  REPORT_NORM <hello>\r\n"
                                      "PROCEDURE_END\r\n"
                                      "  indented lines begin no block\r\n");
    const auto o = Run({"EXTERNAL <tools.qmu>", "CALL Hello"});
    ASSERT_TRUE(o.Parsed) << o.ParseError;
    EXPECT_EQ(Report(), std::vector<std::string>{"hello   "});
    // EXTERNAL is resolved while parsing, so a path leading out of the folder and a name without
    // brackets are parse errors and nothing runs.
    EXPECT_EQ(ParseError({"MAKROPRG", "EXTERNAL <../tools.qmu>", "MAKROPRG_END"}),
              "#261227_0650\r\nEXTERNAL: not a file name of the project folder: ../tools.qmu");
    EXPECT_EQ(ParseError({"MAKROPRG", "EXTERNAL tools", "MAKROPRG_END"}), "#140715_1421\r\n \"<\" expected");
    // In a test series a missing unit and the CALLs it would have served pass silently.
    QmTestSeriesMode = true;
    const auto missing = Run({"EXTERNAL <none.qmu>", "CALL hello"});
    // The mode is global; it is taken back right after the run so that later runs are strict
    // again.
    QmTestSeriesMode = false;
    EXPECT_TRUE(missing.Passed());
    // No lines against none declared counts as passed.
    EXPECT_TRUE(Report().empty());
}

// The message list's window is made by its first entry. Before, MessageCount, LastMemoInfo,
// MessageNew and REPORT_MELDUNGEN all answer that there is none; after, they read the same
// rows the window shows (an entry of two lines is one row); MessageClear empties the window.
TEST_F(MakroRun, TheMessageListIsCountedMarkedAndCleared) {
    // The insert below uses positions in this list: index 6 is MessageClear.
    const std::vector<std::string> body = {"REPORT_NORM MessageCount LastMemoInfo",
                                           "MessageInit",
                                           "IF MessageNew",
                                           "REPORT <new>",
                                           "IF_END",
                                           "REPORT_MELDUNGEN",
                                           "MessageClear",
                                           "REPORT_NORM MessageCount LastMemoInfo"};
    const auto none = Run(body);
    ASSERT_TRUE(none.Parsed) << none.ParseError;
    // Without a window the count is -1, MessageNew is false and REPORT_MELDUNGEN writes nothing,
    // not even its frame lines. Only the two declared lines remain.
    EXPECT_EQ(Report(), (std::vector<std::string>{"-1 No Line in MemoInfo  ", "-1 No Line in MemoInfo  "}));
    EXPECT_TRUE(none.Passed());

    AddMeldung("first");
    AddMeldung("#261228_0010 Fehler im SPS-Programm:\r\nOB1.S7, Netzwerk 1");
    auto counted = body;
    // Placed after REPORT_MELDUNGEN, this replaces the count reached so far: one REPORT_NORM line
    // plus four list lines make 5. The last REPORT_NORM raises it to 6, which matches the six
    // lines expected below.
    counted.insert(counted.begin() + 6, "NormalReportLines <5>");  // the list's lines are not counted
    const auto o = Run(counted);
    ASSERT_TRUE(o.Parsed) << o.ParseError;
    // The line "new" is missing although two entries exist, because both came before MessageInit.
    // The line break inside the second entry is shown as a blank.
    EXPECT_EQ(Report(), (std::vector<std::string>{"2 #261228_0010 Fehler im SPS-Programm: OB1.S7, Netzwerk 1  ",
                                                  "........  Meldungen .......", "first",
                                                  "#261228_0010 Fehler im SPS-Programm: OB1.S7, Netzwerk 1",
                                                  "...........................", "0 No Line in MemoInfo  "}));
    EXPECT_TRUE(o.Passed()) << o.ReportLines << " lines, " << o.NormalReportLines << " expected";
}

TEST_F(MakroRun, ATaskRepeatsItsBodyUntilTheProgramEnds) {
    const auto o = Run({"VAR n INTEGER", "TASK counter", "INC %n <1>", "TASK_END", "CALL counter",
                        "WAIT_FOR EQUALINT %n <5>", "REPORT_NORM <five>"});
    ASSERT_TRUE(o.Parsed) << o.ParseError;
    EXPECT_TRUE(o.Passed());
    // The task runs beside the program and may add further rounds between the end of the wait and
    // the end of the run, so 5 is only the lower limit. The variable table can still be read after
    // the run; the next parse clears it.
    EXPECT_GE(MakroVars().GiveVar("n").IntVal(), 5);
}

TEST_F(MakroRun, CallsWithoutEndStopAtTheDepthLimitAndFailTheRun) {
    using korvex::macros::MaxMakroDepth;
    // Taken from the constant, so the expected text follows a change of the limit.
    const std::string depth = std::to_string(MaxMakroDepth);
    struct Case {
        const char* what;
        std::vector<std::string> body;
        const char* stoppedIn;  // where the limit was met
    } cases[] = {
        {"a procedure calling itself", {"PROCEDURE p", "CALL p", "PROCEDURE_END", "CALL p"}, "PROCEDURE p"},
        {"two procedures calling each other",
         {"PROCEDURE a", "CALL b", "PROCEDURE_END", "PROCEDURE b", "CALL a", "PROCEDURE_END", "CALL a"}, "PROCEDURE a"},
        // Twice per level: without the stop the calls would double at every level.
        {"a procedure calling itself in a block, twice",
         {"VAR n INTEGER", "PROCEDURE p", "INC %n <1>", "IF TRUE", "CALL p", "CALL p", "IF_END", "PROCEDURE_END", "CALL p",
          "REPORT_NORM <after>"},
         "PROCEDURE p"},
        {"a task starting itself", {"TASK t", "CALL t", "TASK_END", "CALL t", "WAIT_FOR FALSE"}, "TASK t"},
        {"a task calling a procedure that starts the task",
         {"PROCEDURE p", "CALL t", "PROCEDURE_END", "TASK t", "CALL p", "TASK_END", "CALL t", "WAIT_FOR FALSE"},
         "TASK t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto o = Run(c.body);
        ASSERT_TRUE(o.Parsed) << o.ParseError;
        // The task cases wait on FALSE, which would hold the program until the fixture's bound of
        // 30 seconds. Ended therefore shows that a limit met inside a task also stops the waiting
        // program.
        EXPECT_TRUE(o.Ended) << "stopped by the limit, not by the run's bound";
        EXPECT_FALSE(o.Passed());
        const std::vector<std::string> report = Report();
        ASSERT_EQ(report.size(), 1u) << "one line, and nothing of the program after it runs";
        // rfind with position 0 can match only at the start, so this is a prefix test; the rest of
        // the line is left open.
        EXPECT_EQ(report[0].rfind("#261228_0900 Call depth " + depth + " exceeded in " + c.stoppedIn, 0), 0u) << report[0];
        // The failure is kept in the outcome with the same text as the report line, so a caller
        // can show the cause without reading the report.
        EXPECT_EQ(o.Failure, report[0]);
    }
    // A deep but finite recursion passes (each level runs two lists: the procedure and its
    // IF), and the next run starts without the old failure.
    const std::string levels = std::to_string(MaxMakroDepth / 2 - 1);
    // The empty first branch ends the recursion once n reaches the level count. With a limit of
    // 256 that is 256 / 2 - 1 = 127 calls, and two lists each make 254, just under the limit.
    const auto finite = Run({"VAR n INTEGER", "PROCEDURE p", "INC %n <1>", "IF EQUALINT %n <" + levels + ">", "ELSE",
                             "CALL p", "IF_END", "PROCEDURE_END", "CALL p", "REPORT_NORM %n"});
    ASSERT_TRUE(finite.Parsed) << finite.ParseError;
    EXPECT_EQ(Report(), std::vector<std::string>{levels + "   "});
    EXPECT_TRUE(finite.Passed()) << finite.Failure;
}

TEST_F(MakroRun, BlocksNestedBeyondTheDepthLimitAreRefusedWhenParsed) {
    using korvex::macros::MaxMakroDepth;
    // Builds a program of that many IF blocks, one inside the other, with a single statement in
    // the innermost.
    const auto nested = [](int levels) {
        std::vector<std::string> lines{"MAKROPRG"};
        for (int i = 0; i < levels; ++i) lines.push_back("IF TRUE");
        lines.push_back("REPORT_NORM <deep>");
        for (int i = 0; i < levels; ++i) lines.push_back("IF_END");
        lines.push_back("MAKROPRG_END");
        return lines;
    };
    // With a limit of 256, 255 blocks parse and 256 do not. The error names REPORT_NORM, the first
    // line inside the block that is too deep.
    EXPECT_EQ(ParseError(nested(MaxMakroDepth - 1)), "");
    EXPECT_EQ(ParseError(nested(MaxMakroDepth)),
              "#261228_0901\r\nBlocks nested deeper than " + std::to_string(MaxMakroDepth) + ": REPORT_NORM <deep>");
    // Far deeper than any stack would take, were the blocks parsed without the limit.
    EXPECT_NE(ParseError(nested(200000)).find("#261228_0901"), std::string::npos);
    // A unit whose procedure loads the unit again nests without end while it is parsed.
    korvex::test::TempFolder folder;
    korvex::test::TempFolder::WriteTo(folder.Path() / "Projekt.ini", "[Options]\r\n");
    TProjekt projekt;
    ASSERT_EQ(projekt.QuickLoad(folder.Path().string(), true), 0);
    korvex::test::TempFolder::WriteTo(folder.Path() / "Self.QMU",
                                      "PROCEDURE again\r\n  EXTERNAL <self.qmu>\r\nPROCEDURE_END\r\n");
    // The depth has to carry over from a unit to the one it loads: a count starting anew with each
    // unit would stay small, and the parse would not come to an end.
    EXPECT_NE(ParseError({"MAKROPRG", "EXTERNAL <self.qmu>", "MAKROPRG_END"}).find("#261228_0901"), std::string::npos);
}

TEST_F(MakroRun, AWaitWithoutLimitEndsAtTheRunsBound) {
    korvex::macros::TMakroRunOptions options;
    options.StartDelay = std::chrono::milliseconds(0);
    // The fixture's Run fixes its bound at 30 seconds, so this test fills the options itself. The
    // condition cannot become true, and the bound alone ends the wait.
    options.Bound = std::chrono::milliseconds(200);
    const auto o = korvex::macros::RunMakro({"MAKROPRG", "WAIT_FOR FALSE", "REPORT_NORM <never>", "MAKROPRG_END"}, options);
    EXPECT_FALSE(o.Ended);
    EXPECT_FALSE(o.Passed());
    // The abort writes a line that was not declared, and the statement after the wait does not
    // run.
    EXPECT_EQ(Report(), std::vector<std::string>{"#141112_1101 Makro Aborted by User"});
    // The end event is set after an abort just as after a normal end, so it tells that the run is
    // over but not how; Ended tells that.
    EXPECT_TRUE(QmEvents().QmMakroEndEvent.IsSet());
}

}  // namespace
