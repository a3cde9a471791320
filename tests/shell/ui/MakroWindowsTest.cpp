// The macro window, its log window and the test runner's window in the running program on
// the conveyor sample: opened from Extras, a macro written, parsed and run against the
// plant, held at a break point, released and aborted; the runner's list filled and worked.

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <filesystem>

#include "QtShellFixture.h"
#include "app/sample/ConveyorSample.h"
#include "controls/ui/SimpleWidgets.h"
#include "core/Projekt.h"
#include "core/RunModes.h"
#include "macros/MakroLang.h"
#include "macros/MakroRunState.h"
#include "macros/QmLog.h"
#include "macros/QmMakroModul.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "shell/SimulationPart.h"
#include "shell/ui/FormHaupt.h"
#include "shell/ui/MakroForms.h"
#include "shell/ui/QmDirListForm.h"
#include "shell/ui/QtMainLoop.h"
#include "support/TempFolder.h"
#include "support/UserInput.h"

namespace {

namespace fs = std::filesystem;
using namespace korvex::shell::ui;
using korvex::test::TempFolder;

// Each test gets its own conveyor main window with the macro windows installed on it. The order in
// SetUp and TearDown mirrors this: the windows need the form, so they are installed after the base
// has made it and uninstalled before the base takes it down.
class MakroWindows : public shell_test::ConveyorWindowFixture {
protected:
    void SetUp() override {
        ConveyorWindowFixture::SetUp();
        InstallMakroWindows(*Form);
    }
    void TearDown() override {
        // A test can leave with a macro still held or waiting, for instance when an ASSERT returns
        // early. Abort asks that run to end, and the events are then processed until Poll returns
        // false, so that no run outlives the window it reports to.
        if (TQmMakroForm* f = QmMakroForm()) f->BAbortClick();
        shell_test::ProcessUntil([] { return !korvex::macros::QmMakroModul().Poll(); });
        // The plant is stopped after the macro, not before it: a macro still running could start
        // the plant again with RUN.
        if (TSimulation* sim = korvex::shell::ProjektSimulation()) sim->StopSimulation();
        UninstallMakroWindows();
        ConveyorWindowFixture::TearDown();
    }
    // Extras > Makro clicked in the main window's menu bar.
    TQmMakroForm& Open() {
        // The checks in Open are EXPECT because ASSERT returns without a value, which does not
        // compile in a function that returns a reference.
        EXPECT_TRUE(korvex::test::ChooseMenu(*Form->menuBar(), {QStringLiteral("Extras"), QStringLiteral("Makro")}));
        shell_test::ProcessUntil([] { return QmMakroForm() != nullptr && QmMakroForm()->isVisible(); });
        TQmMakroForm* f = QmMakroForm();
        EXPECT_NE(f, nullptr);
        return *f;
    }
    static void SetProgram(TQmMakroForm& f, const QString& text) { f.MemoMakroProgram->setPlainText(text); }
    // Split keeps empty parts, so an empty report gives one empty line and back() is valid on the
    // result.
    static QStringList ReportLines(TQmMakroForm& f) { return f.MemoReport->toPlainText().split(QLatin1Char('\n')); }

};

TEST_F(MakroWindows, TheStandardMacroSavesTheUnitRunsThePlantASecondAndStopsIt) {
    TQmMakroForm& f = Open();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Makro"));
    EXPECT_EQ(f.MemoMakroProgram->toPlainText(), QStringLiteral("MAKROPRG\n  OPEN\nMAKROPRG_END"));
    QTest::mouseClick(f.BStandardMakro, Qt::LeftButton);
    // Taken before the click, so the span measured at the end encloses the whole WAIT_RT and its
    // lower bound of 1000 ms holds however slow the machine is.
    const auto started = std::chrono::steady_clock::now();
    QTest::mouseClick(f.BRunMakro, Qt::LeftButton);
    // The text after << is evaluated only when the check fails, that is when Texts holds at least
    // one entry, so front() is valid here.
    ASSERT_TRUE(Messages->Texts.empty()) << Messages->Texts.front();
    // Read straight after the click with no wait: the unit must be on disk by the time the click
    // returns. The file has CR LF line ends.
    EXPECT_EQ(TempFolder::ReadFrom(Dir / "QmLocal.qmu"),
              "PROCEDURE Local\r\n  RUN\r\n  WAIT_RT <1000>   // Warte Real-Time 1000 ms\r\n  STOP\r\nPROCEDURE_END\r\n");
    EXPECT_TRUE(f.CbRunning->Chicked());
    // Run has to be seen first. The plant also stands before the macro starts, so the check for
    // Stop further down would pass without the macro having done anything.
    ASSERT_TRUE(shell_test::ProcessUntil([] { return SimGlobals().Status() == TSimulationStatus::Run; }));
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return !f.CbRunning->Chicked(); }));
    EXPECT_EQ(SimGlobals().Status(), TSimulationStatus::Stop);
    // WAIT_RT waits at least its real-time second; how far the plant got in it depends on the
    // machine's load, so only that it ran is asked of the virtual time.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1000));
    EXPECT_GT(SimGlobals().VirtualTime(), 0) << "the plant ran while the macro waited";
}

TEST_F(MakroWindows, ABreakPointHoldsTheRunUntilFreedAndAbortEndsTheWait) {
    TQmMakroForm& f = Open();
    // The program can be held in two places. The break point holds it until it is freed; WAIT_FOR
    // FALSE has a condition that never becomes true, so only Abort gets the run out of it. The
    // variable is there to give the value list something to show.
    SetProgram(f, QStringLiteral("MAKROPRG\n  VAR b BOOLEAN\n  ASSIGN_S %b <TRUE>\n  BreakPoint <one>\n"
                                 "  WAIT_FOR FALSE\nMAKROPRG_END"));
    QTest::mouseClick(f.BRunMakro, Qt::LeftButton);
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return f.CbBreakPoint->Chicked(); }, 5000));
    EXPECT_EQ(f.CbBreakPoint->LampColor(), QColor(255, 0, 0));
    // TRUE is the value from ASSIGN_S, so the statement before the break point has been carried
    // out by the time the run is held.
    EXPECT_EQ(f.MemoValues->toPlainText(), QStringLiteral("b                    TRUE"));
    // The ID in the report is the argument of the BreakPoint statement, here "one", which tells
    // several break points apart.
    EXPECT_EQ(ReportLines(f).back(), QStringLiteral("#150629_1337 Breakpoint ID: one"));
    QTest::mouseClick(f.BFreeBreakPoint, Qt::LeftButton);
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return !f.CbBreakPoint->Chicked(); }, 1500));
    // Break lamp out and running lamp still lit is the state between the two holds: the run was
    // released, not ended.
    EXPECT_TRUE(f.CbRunning->Chicked()) << "held in WAIT_FOR now";
    QTest::mouseClick(f.BAbort, Qt::LeftButton);
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return !f.CbRunning->Chicked(); }, 3000));
    // The end of the run and its line in the report are awaited separately, so the test does not
    // depend on which of them reaches the window first.
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return ReportLines(f).back().startsWith(QStringLiteral("#141112")); }));
    EXPECT_EQ(ReportLines(f).back(), QStringLiteral("#141112_1101 Makro Aborted by User"));
    EXPECT_FALSE(QmMakroRunning.load());
    // With nothing running Abort notes nothing.
    const int lines = korvex::TestLogLineCount();
    QTest::mouseClick(f.BAbort, Qt::LeftButton);
    EXPECT_EQ(korvex::TestLogLineCount(), lines);
}

TEST_F(MakroWindows, AParseErrorStartsNothingAndTheProgramIsSavedAndLoaded) {
    TQmMakroForm& f = Open();
    // The opening MAKROPRG line is left out, so the parser meets OPEN where the program should
    // begin and names it in its message.
    SetProgram(f, QStringLiteral("OPEN\nMAKROPRG_END"));
    QTest::mouseClick(f.BRunMakro, Qt::LeftButton);
    ASSERT_EQ(Messages->Texts.size(), 1u);
    EXPECT_NE(Messages->Texts[0].find("Internal Error: OPEN"), std::string::npos) << Messages->Texts[0];
    EXPECT_FALSE(f.CbRunning->Chicked());
    // The lamp is only the display; the module is asked as well, so a run that started without
    // lighting the lamp would be noticed.
    EXPECT_FALSE(korvex::macros::QmMakroModul().Running());
    SetProgram(f, QStringLiteral("MAKROPRG\n  REPORT <Größe> // noted\nMAKROPRG_END"));
    QTest::mouseClick(f.BSave, Qt::LeftButton);
    // The file holds one byte per character: ö is F6 and ß is DF. The literal is split before the
    // e because e is a hexadecimal digit and would otherwise be read as part of the escape \xDF.
    // Each line, the last one included, ends in CR LF.
    EXPECT_EQ(TempFolder::ReadFrom(Dir / "QmMakro.qmm"), "MAKROPRG\r\n  REPORT <Gr\xF6\xDF" "e> // noted\r\nMAKROPRG_END\r\n");
    // The editor is emptied so that the text compared below can only come from the file.
    SetProgram(f, {});
    f.LeMainMakro->SetText(QStringLiteral("QmMakro.qmm"));
    QTest::mouseClick(f.BLoad, Qt::LeftButton);
    // Loading undoes what saving did: CR LF becomes a single line feed, the line end after
    // MAKROPRG_END adds no empty line, and the two bytes are umlaut and sharp s again.
    EXPECT_EQ(f.MemoMakroProgram->toPlainText(), QStringLiteral("MAKROPRG\n  REPORT <Größe> // noted\nMAKROPRG_END"));
}

// A line that begins with no keyword of the language fails with its message and shows the
// keyword help: every keyword, sorted.
TEST_F(MakroWindows, AnUnknownKeywordShowsTheKeywordHelp) {
    TQmMakroForm& f = Open();
    SetProgram(f, QStringLiteral("MAKROPRG\n  RAPORT <Hallo>\nMAKROPRG_END"));
    QTest::mouseClick(f.BRunMakro, Qt::LeftButton);
    ASSERT_EQ(Messages->Texts.size(), 1u);
    EXPECT_NE(Messages->Texts[0].find("Not registered Token: RAPORT"), std::string::npos) << Messages->Texts[0];
    TQmMakroHelpForm* help = QmMakroHelpForm();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(shell_test::ProcessUntil([help] { return help->isVisible(); }));
    QStringList shown;
    // The entries are taken in the order of the list box, so the comparison with a sorted copy
    // checks the order on the screen.
    for (int i = 0; i < help->ListBox->count(); ++i) shown << help->ListBox->item(i)->text();
    EXPECT_TRUE(shown.contains(QStringLiteral("REPORT"))) << shown.join(' ').toStdString();
    // In the order a reader of the user's language expects.
    QStringList sorted = shown;
    // The plain < of QString compares code units, where the small r in BreakPoint comes after
    // every capital letter. The locale's comparison does not split the keywords by case in that
    // way.
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
    EXPECT_EQ(shown, sorted);
    // Catches a keyword that is left out, which the order check alone would let pass. The cast is
    // needed because Qt's size is signed.
    EXPECT_EQ(static_cast<size_t>(shown.size()), ::MakroKeywords().size());
}

TEST_F(MakroWindows, TheLogWindowShowsTheLogOfEachFolderAndAMissingLogChangesNothing) {
    TempFolder a, b;
    korvex::macros::QmLogOpen(a.Path());
    korvex::macros::QmLogWrite("first project");
    // Opening the log in another folder sends later lines there, while the first folder's log
    // keeps its own line and can still be shown.
    korvex::macros::QmLogOpen(b.Path());
    korvex::macros::QmLogWrite("second project");
    TQmMakroLogForm& log = ShowQmMakroLog(a.Path());
    EXPECT_EQ(log.windowTitle(), QStringLiteral("Makro-Protokoll"));
    EXPECT_EQ(log.MemoQmMakroLog->toPlainText(), QStringLiteral("first project"));
    // The reference from the first call is used again below: a second call fills the same window
    // with the other folder's log.
    ShowQmMakroLog(b.Path());
    EXPECT_EQ(log.MemoQmMakroLog->toPlainText(), QStringLiteral("second project"));
    TempFolder none;
    EXPECT_THROW(ShowQmMakroLog(none.Path()), std::exception);
    EXPECT_EQ(log.MemoQmMakroLog->toPlainText(), QStringLiteral("second project"));
    // The log's folder is state of the module, not of the window. It is reset while a and b still
    // exist, since they go out of scope at the end of the test.
    korvex::macros::QmLogReset();
}

TEST_F(MakroWindows, TheRunnersListIsSearchedSelectedAndChecked) {
    ASSERT_TRUE(korvex::test::ChooseMenu(*Form->menuBar(), {QStringLiteral("Extras"), QStringLiteral("Select TestDirs")}));
    shell_test::ProcessUntil([] { return QmDirListForm() != nullptr; });
    TQmDirListForm* f = QmDirListForm();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Rekursives Suchen - Testverzeichnisse"));
    EXPECT_EQ(f->EdSuchmaske->text(), QStringLiteral("anlage.san"));
    TempFolder root;
    for (const char* n : {"x.txt", "y.txt", "z.dat"}) TempFolder::WriteTo(root / n, "x");
    f->Panel0->setText(QString::fromStdString(root.Path().string()));
    f->EdSuchmaske->setText(QStringLiteral("*.*"));
    // The search starts in the folder named in Panel0 and takes its pattern from the mask field.
    // All three file names contain a dot, so *.* finds 3, and Panel1 shows that count.
    f->Search(false);
    EXPECT_EQ(f->ListBoxQmProjectDirs->count(), 3);
    EXPECT_EQ(f->Panel1->text(), QStringLiteral("3"));
    f->ListBoxQmProjectDirs->clear();
    for (const char* e : {"/x/ABCD", "/x/other", "/y/abc"}) f->ListBoxQmProjectDirs->addItem(QString::fromUtf8(e));
    // Selected before the search to show that Suche adds to a selection. The text abc matches
    // /x/ABCD, whatever its case, and /y/abc; /x/other does not match but stays selected, which
    // makes three.
    f->ListBoxQmProjectDirs->item(1)->setSelected(true);
    f->EdSuchen->setText(QStringLiteral("abc"));
    f->Suche();
    EXPECT_EQ(f->SelectedEntries(), (std::vector<std::string>{"/x/ABCD", "/x/other", "/y/abc"}));
    // All three entries are selected at this point, so reversing leaves none, the state that Show
    // Log needs below to refuse.
    f->ReverseSelection();
    EXPECT_TRUE(f->SelectedEntries().empty());
    QPushButton* showLog = f->findChild<QPushButton*>(QStringLiteral("Show Log"));
    ASSERT_NE(showLog, nullptr);
    QTest::mouseClick(showLog, Qt::LeftButton);
    ASSERT_EQ(Messages->Texts.size(), 1u);
    // With position 0 rfind can match only at the very start, so this compares the beginning of
    // the message and leaves the rest open.
    EXPECT_EQ(Messages->Texts[0].rfind("#1411202_0756 Nothing selected", 0), 0u) << Messages->Texts[0];
    f->ListBoxQmProjectDirs->clear();
    f->EdQmProjekte->setText(QString::fromStdString(root.Path().string()));
    // The target folder is set and exists, so the empty list is what stops the saving. It must
    // give a message and leave no QmList.txt behind.
    f->SaveList();
    ASSERT_EQ(Messages->Texts.size(), 2u);
    EXPECT_EQ(Messages->Texts[1].rfind("#141111_1558 ListBox ist leer", 0), 0u);
    EXPECT_FALSE(fs::exists(root / "QmList.txt"));
}

TEST_F(MakroWindows, TestAndRepeatAreOffWhileASeriesRunsAndAbortEndsTheRepeating) {
    ASSERT_TRUE(korvex::test::ChooseMenu(*Form->menuBar(), {QStringLiteral("Extras"), QStringLiteral("Select TestDirs")}));
    shell_test::ProcessUntil([] { return QmDirListForm() != nullptr; });
    TQmDirListForm* f = QmDirListForm();
    ASSERT_NE(f, nullptr);
    TempFolder root;
    f->EdQmProjekte->setText(QString::fromStdString(root.Path().string()));
    f->EdReportFile->setText(QString::fromStdString((root / "QmReport").string()));
    // The only entry names a folder that does not exist, so the series has something to go through
    // but no project to run.
    f->ListBoxQmProjectDirs->addItem(QString::fromStdString((root / "missing").string()));
    f->StartSeries(false);
    // Checked with no event processed since StartSeries, so both buttons must already be off when
    // it returns; a second series cannot be started in between.
    EXPECT_FALSE(f->BTest->isEnabled());
    EXPECT_FALSE(f->BRepeat->isEnabled());
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return f->BTest->isEnabled() && !f->SeriesRunning(); }, 10000));
    EXPECT_FALSE(QmTestSeriesMode.load());
    // Repeat starts the series again after each end, until the macro window's Abort.
    f->StartSeries(true);
    EXPECT_TRUE(f->QmDirListRepeat);
    // The condition is never true, so this just lets events run until the limit, giving the series
    // time to end and begin again.
    shell_test::ProcessUntil([] { return false; }, 200);
    // Abort in the macro window clears the repeat flag of the runner's window at once. The series
    // then under way may still need time to end, which is why its end is awaited separately.
    ShowQmMakroForm().BAbortClick();
    EXPECT_FALSE(f->QmDirListRepeat);
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return !f->SeriesRunning(); }, 10000));
    // Nothing starts it again.
    shell_test::ProcessUntil([] { return false; }, 300);
    EXPECT_FALSE(f->SeriesRunning());
    // The button may come back a little after the series has ended. The wait on the right is
    // entered only if it is not enabled yet.
    EXPECT_TRUE(f->BRepeat->isEnabled() || shell_test::ProcessUntil([&] { return f->BRepeat->isEnabled(); }, 2000));
}

}  // namespace
