// The test runner's folder work (search, copies, moves, sorting, reports) on real folders,
// and whole series against a main form that loads a project when it holds a plant file and
// runs the macro in the macro module, as the program's main form does.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/MessageBoxes.h"
#include "core/RunModes.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "macros/MacrosRegister.h"
#include "macros/MakroRunState.h"
#include "macros/QmLog.h"
#include "macros/QmMakroModul.h"
#include "macros/QmProjectLoad.h"
#include "macros/QmTestRunner.h"
#include "support/CoreState.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using korvex::test::TempFolder;
using namespace korvex::macros;

// Creates the missing parent folders as well, so a test can lay out a whole tree just by naming
// its files. An existing file of the same name is written anew.
void Touch(const fs::path& file, const std::string& bytes = "x") {
    fs::create_directories(file.parent_path());
    TempFolder::WriteTo(file, bytes);
}

// Eight bytes, of which the first four hold the version with the lowest byte first and the rest
// stay zero: 83 gives 0x53 0 0 0, then four zeros. The shift is done unsigned to keep the sign out
// of it.
std::string PlantHead(int32_t version) {
    std::string s(8, '\0');
    for (int i = 0; i < 4; ++i) s[static_cast<size_t>(i)] = static_cast<char>((static_cast<uint32_t>(version) >> (8 * i)) & 0xFF);
    return s;
}

// Sorted because a directory iterator gives its entries in no fixed order. The order is by byte,
// so "Anlage.BAK" comes before "Anlage.san".
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> n;
    for (const auto& e : fs::directory_iterator(folder)) n.push_back(e.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
}

class QmFolders : public ::testing::Test {
protected:
    TempFolder Root{"korvex-qm-"};
    std::string P(const std::string& rel) const { return (Root.Path() / rel).string(); }
};

// A mask has to cover the whole name, so "anlage.san" does not match a backup with a further
// ending. The dot in "*.*" is a real one: a name without a dot fails, while a lone "*" takes it.
TEST_F(QmFolders, MasksIgnoreCase) {
    struct Case {
        const char* name;
        const char* mask;
        bool match;
    } cases[] = {
        {"Anlage.SAN", "anlage.san", true}, {"anlage.san.bak", "anlage.san", false}, {"a.txt", "*.*", true},
        {"noext", "*.*", false},            {"Anlage.san", "a?lage.*", true},       {"x", "*", true},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchesMask(c.name, c.mask), c.match) << c.name << " " << c.mask;
}

TEST_F(QmFolders, SearchListsAFolderOncePerMatchingFileAndSkipsHiddenAndScratchFolders) {
    Touch(Root / "a" / "Anlage.SAN");
    Touch(Root / "b" / "x.txt");
    Touch(Root / "b" / "y.txt");
    Touch(Root / "b" / "z.txt");
    Touch(Root / ".hidden" / "anlage.san");
    Touch(Root / "TempDirForTest" / "a" / "anlage.san");
    Touch(Root / "a" / "deeper" / "ANLAGE.san");
    // Were the link followed, folder a and its subfolder would be listed a second time under the
    // name link.
    fs::create_directory_symlink(Root / "a", Root / "link");
    // The third argument names folders to leave out with all they hold; the hidden folder is
    // skipped without being named. The file name is matched without regard to case, yet the folder
    // is given as it is spelled on disk.
    EXPECT_EQ(SearchProjectFolders(Root.Path(), "anlage.san", {Root / "TempDirForTest"}),
              (std::vector<std::string>{P("a"), P("a/deeper")}));
    // Three matching files in one folder give the folder three times; the search does not remove
    // duplicates.
    EXPECT_EQ(SearchProjectFolders(Root / "b", "*.*"), (std::vector<std::string>(3, P("b"))));
}

TEST_F(QmFolders, ATestCopyHoldsTheFilesWithoutBackupsAndCopyAndOpenTheWholeTree) {
    Touch(Root / "p" / "Anlage.san", "plant");
    Touch(Root / "p" / "OB1.S7");
    Touch(Root / "p" / "Anlage.BAK");
    Touch(Root / "p" / "sub" / "pic.bmp");
    Touch(Root / "copy" / "old.txt");  // a copy made anew
    // Copies the files of the folder itself, without subfolders and without .BAK files. The target
    // is not emptied first, so old.txt survives; whoever wants a fresh copy has to remove the
    // folder before, as the next step does.
    CopyFolderFiles(Root / "p", Root / "copy");
    EXPECT_EQ(Names(Root / "copy"), (std::vector<std::string>{"Anlage.san", "OB1.S7", "old.txt"}));
    RemoveFolderInRoot(Root.Path(), Root / "copy");
    CopyFolderTree(Root / "p", Root / "copy");
    EXPECT_EQ(Names(Root / "copy"), (std::vector<std::string>{"Anlage.BAK", "Anlage.san", "OB1.S7", "sub"}));
    EXPECT_EQ(TempFolder::ReadFrom(Root / "copy" / "sub" / "pic.bmp"), "x");
}

TEST_F(QmFolders, RemovalStaysInTheRootAndNeverFollowsALink) {
    TempFolder outside{"korvex-qm-out-"};
    Touch(outside / "keep.txt");
    // The link lies in the root but points out of it. Removal has to take away the link itself and
    // leave its target untouched.
    fs::create_directory_symlink(outside.Path(), Root / "TempDirForTest");
    RemoveFolderInRoot(Root.Path(), Root / "TempDirForTest");
    // Looks at the link without following it. A plain exists would follow it and so would not tell
    // whether the link itself is gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Root / "TempDirForTest")));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
    EXPECT_THROW(RemoveFolderInRoot(Root.Path(), outside.Path()), std::exception);
    // This path begins with the root's own text and leaves it through "..", so a mere comparison
    // of the beginnings would let it pass; the path has to be resolved before it is judged.
    EXPECT_THROW(RemoveFolderInRoot(Root.Path(), Root / ".." / outside.Path().filename()), std::exception);
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
}

TEST_F(QmFolders, AMoveNeverReplacesAProjectAndNamesBothWhenTwoShareATarget) {
    Touch(Root / "x" / "Proj" / "Anlage.san", "first");
    Touch(Root / "y" / "Proj" / "Anlage.san", "second");
    Touch(Root / "z" / "Old" / "Anlage.san", "mine");
    Touch(Root / "FUNDUS" / "Old" / "Anlage.san", "stored");
    Touch(Root / "w" / "Fine" / "Anlage.san", "fine");
    // Proj is claimed by two sources, so neither moves, not even the first in the list; Old is
    // taken in the store already; Fine alone is free. A conflict costs only the projects
    // concerned, and the rest of the list is still worked through.
    const auto r = MoveProjectFolders(Root.Path(), "FUNDUS", {P("x/Proj"), P("y/Proj"), P("z/Old"), P("w/Fine")});
    EXPECT_EQ(r.Moved, std::vector<std::string>{P("w/Fine")});
    ASSERT_EQ(r.Messages.size(), 3u);
    // The first message must name both rivals, so that the user can tell which folders to compare.
    EXPECT_NE(r.Messages[0].find(P("x/Proj")), std::string::npos);
    EXPECT_NE(r.Messages[0].find(P("y/Proj")), std::string::npos);
    EXPECT_NE(r.Messages[2].find("exists already"), std::string::npos);
    EXPECT_EQ(TempFolder::ReadFrom(Root / "x" / "Proj" / "Anlage.san"), "first");
    EXPECT_EQ(TempFolder::ReadFrom(Root / "y" / "Proj" / "Anlage.san"), "second");
    EXPECT_EQ(TempFolder::ReadFrom(Root / "FUNDUS" / "Old" / "Anlage.san"), "stored");
    EXPECT_EQ(TempFolder::ReadFrom(Root / "FUNDUS" / "Fine" / "Anlage.san"), "fine");
}

TEST_F(QmFolders, SortingFilesByPlantFileVersion) {
    Touch(Root / "a" / "Anlage.san", PlantHead(83));
    Touch(Root / "b" / "Anlage.SAN", PlantHead(5));
    Touch(Root / "c" / "Anlage.san", PlantHead(100));
    Touch(Root / "FUNDUS" / "FUNDUS_083" / "d" / "Anlage.san", PlantHead(83));
    Touch(Root / "e" / "a" / "Anlage.san", PlantHead(83));  // the target of a is taken by then
    // The version from the plant file's head picks the folder, padded to three digits: 5 goes to
    // FUNDUS_005 and 83 to FUNDUS_083. The list is worked in order, so a takes the name before e/a
    // asks for it. Folder d is where it belongs already and gives neither a move nor a message.
    const auto r = SortProjectFolders(Root.Path(), "FUNDUS",
                                      {P("a"), P("b"), P("c"), P("FUNDUS/FUNDUS_083/d"), P("e/a")});
    EXPECT_EQ(r.Moved, (std::vector<std::string>{P("a"), P("b"), P("c")}));
    EXPECT_TRUE(fs::exists(Root / "FUNDUS" / "FUNDUS_083" / "a" / "Anlage.san"));
    EXPECT_TRUE(fs::exists(Root / "FUNDUS" / "FUNDUS_005" / "b" / "Anlage.SAN"));
    EXPECT_TRUE(fs::exists(Root / "FUNDUS" / "FUNDUS_100" / "c" / "Anlage.san"));
    EXPECT_TRUE(fs::exists(Root / "FUNDUS" / "FUNDUS_083" / "d" / "Anlage.san"));
    EXPECT_EQ(r.Messages, std::vector<std::string>{"Directory " + P("FUNDUS/FUNDUS_083/a") +
                                                   " already exists. Please check."});
    // Two bytes are too few to hold the four-byte version, so the call raises instead of sorting
    // by a made-up number.
    Touch(Root / "short" / "Anlage.san", "ab");
    EXPECT_THROW(SortProjectFolders(Root.Path(), "FUNDUS", {P("short")}), std::exception);
}

TEST_F(QmFolders, ReportsAreAppendedInTheCodePageWithWindowsLineEndsAndRenamedOncePerStamp) {
    const std::string base = P("QmReport");
    AppendReportLines(base + ".txt", {"eins", "Größe"});
    AppendReportLines(base + ".txt", {"drei"});
    // One byte each for the two special letters, 0xF6 and 0xDF. The literal is split before the e
    // because a hex escape takes in every hex digit that follows, and e is one.
    EXPECT_EQ(TempFolder::ReadFrom(base + ".txt"), "eins\r\nGr\xF6\xDF" "e\r\ndrei\r\n");
    ClearReportFiles(base, "261228_0100");
    EXPECT_TRUE(fs::exists(base + "_261228_0100.txt"));
    EXPECT_FALSE(fs::exists(base + ".txt"));
    AppendReportLines(base + ".txt", {"new"});
    // The stamped name is taken now, and renaming would overwrite the earlier report. So the call
    // leaves the new report under its plain name, and later lines are appended to it.
    ClearReportFiles(base, "261228_0100");  // the same minute: the new report stays
    EXPECT_EQ(TempFolder::ReadFrom(base + ".txt"), "new\r\n");
    EXPECT_EQ(TempFolder::ReadFrom(base + "_261228_0100.txt"), "eins\r\nGr\xF6\xDF" "e\r\ndrei\r\n");
}

TEST_F(QmFolders, TheListIsSavedAndRestoredAndHomeIsExpanded) {
    SaveQmList(Root.Path(), {P("a"), P("b")});
    EXPECT_EQ(TempFolder::ReadFrom(Root / "QmList.txt"), P("a") + "\r\n" + P("b") + "\r\n");
    EXPECT_EQ(LoadQmList(Root.Path()), (std::vector<std::string>{P("a"), P("b")}));
    // The expected text is built from HOME, so the variable has to be set where the tests run. A
    // tilde is expanded at the beginning of the path; inside a path it is an ordinary character.
    EXPECT_EQ(ExpandHomeFolder("~/QmProjekte"), std::string(std::getenv("HOME")) + "/QmProjekte");
    EXPECT_EQ(ExpandHomeFolder("/x/~y"), "/x/~y");
    // The closing slash is passed over; taking the part after the last slash would give an empty
    // name.
    EXPECT_EQ(ProjectFolderName("/x/QmProjekte/Proj/"), "Proj");
    // Full minutes, rounded down: 119999 ms is one millisecond short of two minutes and still
    // reads 1.
    EXPECT_EQ(ReportDurationLine(std::chrono::milliseconds(119999)), "Duration: 1 min");
}

// ---- series ----

// The main form of a test run: 3276 loads the copy when it holds a plant file (else the
// load fails), opens its macro log, sets the loaded event and starts the macro in the
// module; 3271 ends the run.
class SeriesMainForm {
public:
    SeriesMainForm() {
        auto& q = korvex::platform::MainFormQueue();
        // The old handler goes before the queue is drained, so that messages left by an earlier
        // test reach neither it nor the new one. The new handler is installed last, on an empty
        // and open queue.
        q.SetHandler(nullptr);
        q.Drain();
        q.Reopen();
        q.SetHandler([](const korvex::platform::MainFormMessage& m) -> int64_t {
            if (m.Msg == korvex::msg::CmQmLoadProject) {
                const auto* r = static_cast<const TQmLoadProjectRequest*>(m.Payload.get());
                // The same search as the runner's decides whether the copy counts as a project, so
                // case does not matter and a plant file in a subfolder would do as well.
                const bool loaded = !SearchProjectFolders(r->Folder, "anlage.san").empty();
                // A plant that loads with a warning, as a plant file of an older version does.
                if (ProjectFolderName(r->Folder).rfind("warned", 0) == 0) WarningBox("the same warning");
                // The result is stored before the loaded event is set, since the runner waits for
                // that event and then reads the result. A failed load sets the event too, or the
                // runner would go on waiting.
                r->SetResult(loaded, loaded ? "" : "no plant file");
                // The log is opened before the macro starts below, so that the macro's first line
                // already lands in the log of this copy.
                if (loaded && r->OpenLog) QmLogOpen(r->Folder);
                QmEvents().QmProjectLoadedEvent.Set();
                if (loaded && !r->MacroFile.empty()) QmMakroModul().StartMakroFile(r->MacroFile);
            } else if (m.Msg == korvex::msg::CmMakroThreadEnd) {
                QmMakroModul().MakroThreadEnd();
            }
            return 0;
        });
    }
    ~SeriesMainForm() {
        korvex::platform::MainFormQueue().SetHandler(nullptr);
        korvex::platform::MainFormQueue().Drain();
    }
    // Serves the queue until the series has ended and its last macro with it.
    void RunToEnd(TQmDirListThread& series, const std::function<void()>& meanwhile = {}) {
        // A bound for a series that hangs: the loop gives up after 60 seconds. It uses the steady
        // clock, which a change of the system time does not move.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while ((!series.Finished() || QmMakroModul().Running()) && std::chrono::steady_clock::now() < deadline) {
            // Waits 5 ms at most, so meanwhile is called regularly even when no message arrives.
            korvex::platform::MainFormQueue().WaitForMessage(std::chrono::milliseconds(5));
            korvex::platform::MainFormQueue().Drain();
            if (meanwhile) meanwhile();
        }
        series.WaitFor();
    }
};

class QmSeries : public QmFolders {
protected:
    void SetUp() override {
        korvex::test::ResetCoreState();
        RegisterMacros();
        QmMakroModul().StartDelay = std::chrono::milliseconds(0);
        QmLogReset();
        MainForm = std::make_unique<SeriesMainForm>();
    }
    void TearDown() override {
        // The handler goes first, so that no late message is served while the log and the core
        // state are being reset.
        MainForm.reset();
        QmLogReset();
        korvex::test::ResetCoreState();
    }
    // Without a plant file the folder exists but cannot be loaded, which makes the project fail; a
    // folder that does not exist at all is skipped instead.
    std::string Project(const std::string& name, bool withPlant = true) {
        Touch(Root / "src" / name / (withPlant ? "Anlage.SAN" : "Projekt.ini"));
        return P("src/" + name);
    }
    // The body is put in as it stands, so each of its lines has to bring its own line end;
    // otherwise MAKROPRG_END would be joined to the last command.
    void Macro(const std::string& body) {
        Touch(Root / "QmMakro.qmm", "MAKROPRG\r\n" + body + "MAKROPRG_END\r\n");
    }
    // Options for a series inside the temporary root, with both pauses at zero. The callbacks
    // capture the fixture, which outlives the series because each test holds its series as a local
    // variable.
    TQmSeriesOptions Options(std::vector<std::string> list) {
        TQmSeriesOptions o;
        o.DirList = std::move(list);
        o.QmProjektDir = Root.Path().string();
        o.StandardMakro = P("QmMakro.qmm");
        o.ReportBase = P("QmReport");
        o.ProgramVersion = "9.9";
        o.CopyPause = o.EndPause = std::chrono::milliseconds(0);
        o.SetCurrentProject = [this](const std::string& copy) { Current.push_back(copy); };
        o.OnSeriesEnd = [this] { ++Ends; };
        return o;
    }
    std::vector<std::string> Lines(const std::string& file) {
        std::error_code ec;
        if (!fs::exists(file, ec)) return {};
        std::vector<std::string> out;
        std::string text = TempFolder::ReadFrom(file), line;
        // Cuts off one line per round at its CR LF. A rest without a line end is dropped, so a
        // line counts only when it was written to its end.
        for (size_t at = 0; (at = text.find("\r\n")) != std::string::npos; text.erase(0, at + 2)) out.push_back(text.substr(0, at));
        return out;
    }
    static std::vector<TQmProjectResult> Results(const TQmDirListThread& s) {
        std::vector<TQmProjectResult> r;
        for (const auto& o : s.Outcomes()) r.push_back(o.Result);
        return r;
    }

    std::unique_ptr<SeriesMainForm> MainForm;
    std::vector<std::string> Current;
    // Atomic so that the end callback may count on another thread than the one that reads it.
    std::atomic<int> Ends{0};
};

TEST_F(QmSeries, CountedLinesPassWithTheirHeaderAndAnUncountedLineFailsWithTheWholeReport) {
    Macro("  REPORT_NORM <counted>\r\n  STOP\r\n");
    const std::string good = Project("good"), missing = P("src/none"), noPlant = Project("noplant", false);
    // One project for each outcome: a macro that runs through, a folder that is missing, and a
    // copy that does not load.
    TQmDirListThread series(Options({good, missing, noPlant}));
    MainForm->RunToEnd(series);
    EXPECT_EQ(Results(series), (std::vector<TQmProjectResult>{TQmProjectResult::Passed, TQmProjectResult::Skipped,
                                                               TQmProjectResult::Failed}));
    const std::string header = std::string(48, '=');
    // The passed project leaves four lines and nothing more. The counted line itself is not among
    // them, and neither of the other two projects adds to this file.
    EXPECT_EQ(Lines(P("QmReport.txt")),
              (std::vector<std::string>{header, good, "Tested with Version: 9.9 FileVer: " + std::to_string(StreamFileVersion),
                                        "Main-Makro : " + P("QmMakro.qmm")}));
    const auto err = Lines(P("QmReport.err"));
    ASSERT_GE(err.size(), 6u);
    EXPECT_EQ(err[1], noPlant);
    EXPECT_EQ(err.back(), "Duration: 0 min");
    // The missing folder's message went to the report and was dropped by the next project.
    for (const auto& l : err) EXPECT_EQ(l.find("Directory does not exist"), std::string::npos) << l;
    // The missing folder does not appear: the current project is set for a copy in the scratch
    // folder, and without a source no copy is announced.
    EXPECT_EQ(Current, (std::vector<std::string>{P("TempDirForTest/good"), P("TempDirForTest/noplant")}));
    // Each loaded copy has its own macro log.
    EXPECT_EQ(QmLogText(P("TempDirForTest/good")), "#141202_0814 STOP\r\n");
    // The end is reported once for the series, not once per project.
    EXPECT_EQ(Ends.load(), 1);
    EXPECT_FALSE(QmTestSeriesMode.load());
}

TEST_F(QmSeries, AMacroPastItsBoundIsAbortedAndFailsAndTheSeriesGoesOn) {
    Macro("  REPORT_NORM <waits>\r\n  WAIT_FOR FALSE\r\n");
    auto o = Options({Project("one"), Project("two")});
    // Far shorter than the wait, which would last for ever. Each of the two projects has to run
    // into it by itself, so the time starts afresh for each macro.
    o.MacroBound = std::chrono::milliseconds(200);
    TQmDirListThread series(o);
    MainForm->RunToEnd(series);
    EXPECT_EQ(Results(series), (std::vector<TQmProjectResult>(2, TQmProjectResult::Failed)));
    const auto err = Lines(P("QmReport.err"));
    // A run past its bound is ended the same way as by the user and leaves the same line in the
    // report.
    EXPECT_NE(std::find(err.begin(), err.end(), "#141112_1101 Makro Aborted by User"), err.end());
    EXPECT_EQ(Ends.load(), 1);
}

TEST_F(QmSeries, AnAbortOfTheMacroWindowEndsTheSeriesAfterSavingItsProjectAsFailed) {
    Macro("  WAIT_FOR FALSE\r\n");
    TQmDirListThread* running = nullptr;
    // Captures the pointer by reference and tests it, because the hook is installed before the
    // series exists and the pointer is filled in just after.
    TerminateQmDirListThreadHook = [&running] {
        if (running) running->Terminate();
    };
    TQmDirListThread series(Options({Project("one"), Project("two")}));
    running = &series;
    bool aborted = false;
    MainForm->RunToEnd(series, [&] {
        // Waits until the macro is running and the test log has at least four lines, so that the
        // abort hits a project in full swing. The flag keeps the later rounds of the loop from
        // aborting again.
        if (!aborted && QmMakroModul().Running() && korvex::TestLogLineCount() >= 4) {
            // The Abort button: the runner stops after this project, and the macro stops.
            // In the other order the project may end, and the next one start, between them.
            TerminateQmDirListThread();
            QmMakroModul().TerminateMakroThread();
            aborted = true;
        }
    });
    // The hook refers to local variables of this test, so it has to be cleared before they go out
    // of scope.
    TerminateQmDirListThreadHook = nullptr;
    EXPECT_TRUE(aborted);
    // A single result: the aborted project is still saved, as failed, and the second one is not
    // begun.
    EXPECT_EQ(Results(series), std::vector<TQmProjectResult>{TQmProjectResult::Failed});
    EXPECT_EQ(Ends.load(), 0);  // no end message
}

// The first two projects show a box with the same text. Each must fail by it, so a repeated text
// may not be passed over as already known, and the third must pass, so a box may not count against
// the project that follows.
TEST_F(QmSeries, ABoxFailsEveryProjectThatShowsItNotOnlyTheFirst) {
    Macro("  REPORT_NORM <counted>\r\n");
    TQmDirListThread series(Options({Project("warned1"), Project("warned2"), Project("quiet")}));
    MainForm->RunToEnd(series);
    EXPECT_EQ(Results(series), (std::vector<TQmProjectResult>{TQmProjectResult::Failed, TQmProjectResult::Failed,
                                                               TQmProjectResult::Passed}));
}

// With nothing to do the end is still reported once, so whoever waits for it is released, and no
// report file is created.
TEST_F(QmSeries, AnEmptyListEndsAtOnce) {
    TQmDirListThread series(Options({}));
    MainForm->RunToEnd(series);
    EXPECT_TRUE(series.Outcomes().empty());
    EXPECT_EQ(Ends.load(), 1);
    EXPECT_FALSE(fs::exists(P("QmReport.txt")));
}

}  // namespace
