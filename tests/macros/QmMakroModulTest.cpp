// The macro module behind the macro window: a run started, watched, aborted and released
// from the main thread, and the variables list as the window shows it.

#include <string>
#include <vector>

#include "MakroFixture.h"
#include "macros/MakroVars.h"
#include "macros/QmMakroModul.h"
#include "support/TempFolder.h"
#include "support/Wait.h"

namespace macros_test {

using korvex::macros::QmMakroModul;
using korvex::macros::TQmMakroModul;

class QmModul : public MakroTest {
protected:
    void SetUp() override {
        MakroTest::SetUp();
        // The delay before a run begins is taken out, so that the tests need not sit through it.
        QmMakroModul().StartDelay = std::chrono::milliseconds(0);
    }
    // A test may leave a run held in a wait, so it is aborted first and its end messages are
    // served until Poll gives false. Only then may the base class take down the main form that
    // those messages need.
    void TearDown() override {
        TQmMakroModul& m = QmMakroModul();
        m.TerminateMakroThread();
        ASSERT_TRUE(korvex::test::WaitFor([&] {
            MainForm->Pump();
            return !m.Poll();
        }));
        MakroTest::TearDown();
    }
    // The main thread serves the thread's end messages meanwhile.
    bool Ended() {
        // Pumping inside the wait is what lets the run finish: its end is handled by the main
        // thread, so a plain wait here would hold up the very event it waits for.
        return korvex::test::WaitFor([this] {
            MainForm->Pump();
            return !QmMakroModul().Poll();
        });
    }
};

// A line is 12 + 1 + 12 = 25 characters. Longer names and values are not cut; they push the line
// wider, with the one blank still between them, as the third case shows.
TEST_F(QmModul, VariablesShowAsNamePaddedToTwelveAndValueRightInTwelve) {
    struct Case {
        const char* name;
        const char* value;
        const char* line;
    } cases[] = {
        {"b", "TRUE", "b                    TRUE"},
        {"count", "-12", "count                 -12"},
        {"averylongname1", "abcdefghijklmn", "averylongname1 abcdefghijklmn"},
    };
    for (const Case& c : cases) EXPECT_EQ(korvex::macros::MakroValueLine(c.name, c.value), c.line);
    TQmMakroModul& m = QmMakroModul();
    m.SetStrings({"MAKROPRG", "VAR b BOOLEAN", "VAR n INTEGER", "MAKROPRG_END"});
    m.ParseMakro();
    // One variable is set and the other left alone, so the list shows a current value beside the 0
    // an INTEGER starts with, in the order of declaration.
    MakroVars().GiveVar("b").SetBoolVal(true);
    EXPECT_EQ(korvex::macros::MakroValueLines(),
              (std::vector<std::string>{"b                    TRUE", "n                       0"}));
}

TEST_F(QmModul, AbortEndsARunHeldInAWaitWithItsReportLine) {
    TQmMakroModul& m = QmMakroModul();
    // The wait can never be met, so the run stays there until it is aborted, and the REPORT after
    // it must leave no line.
    m.SetStrings({"MAKROPRG", "VAR n INTEGER", "Assign_I %n <1>", "WAIT_FOR FALSE", "REPORT <never>", "MAKROPRG_END"});
    m.ParseMakro();
    ASSERT_TRUE(m.StartMakroThread());
    EXPECT_FALSE(m.StartMakroThread()) << "one run at a time";
    // The assignment stands just before the wait, so n = 1 tells that the thread has really begun
    // to execute before the abort is tried.
    ASSERT_TRUE(korvex::test::WaitFor([] { return MakroVars().GiveVar("n").IntVal() == 1; }));
    EXPECT_TRUE(m.Running());
    EXPECT_TRUE(QmMakroRunning.load());
    EXPECT_THROW(m.ParseMakro(), std::exception) << "the running program is not replaced";
    m.TerminateMakroThread();
    ASSERT_TRUE(Ended());
    EXPECT_FALSE(QmMakroRunning.load());
    // Comparing the whole report proves two things: the abort is noted once, and the line <never>
    // was not reached.
    EXPECT_EQ(Report(), std::vector<std::string>{"#141112_1101 Makro Aborted by User"});
    // Abort with nothing running notes nothing; a new run starts after the abort.
    m.TerminateMakroThread();
    EXPECT_EQ(Report().size(), 1u);
    m.SetStrings({"MAKROPRG", "REPORT_NORM <again>", "MAKROPRG_END"});
    m.ParseMakro();
    ASSERT_TRUE(m.StartMakroThread());
    ASSERT_TRUE(Ended());
    // REPORT_NORM fills its text with blanks to eight characters here: five letters and three
    // blanks.
    EXPECT_EQ(Report().back(), "again   ");
}

TEST_F(QmModul, AParseErrorLeavesNothingToStartAndAMacroFileThatFailsEndsTheRunnersWait) {
    TQmMakroModul& m = QmMakroModul();
    m.SetStrings({"MAKROPRG", "REPORT <a>", "MAKROPRG_END"});
    // A good program is parsed first, so that HasProgram giving false below means that the failed
    // parse removed it.
    m.ParseMakro();
    m.SetStrings({"OPEN", "MAKROPRG_END"});
    try {
        m.ParseMakro();
        ADD_FAILURE() << "parsed";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "#140714_1727\r\nInternal Error: OPEN");
    }
    EXPECT_FALSE(m.HasProgram());
    EXPECT_FALSE(m.StartMakroThread());
    korvex::test::TempFolder folder;
    QmTestSeriesMode = true;  // the report takes the note
    // Reset beforehand, so that finding it set afterwards shows that StartMakroFile set it for a
    // file that does not exist. A series waiting for the end of its macro relies on that, since no
    // thread will run to signal it.
    QmEvents().QmMakroEndEvent.Reset();
    m.StartMakroFile(folder / "none.qmm");
    QmTestSeriesMode = false;
    EXPECT_TRUE(QmEvents().QmMakroEndEvent.IsSet());
    ASSERT_EQ(Report().size(), 1u);
    EXPECT_NE(Report()[0].find("none.qmm"), std::string::npos);
}

}  // namespace macros_test
