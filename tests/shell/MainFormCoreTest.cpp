/*
 * Drives the main form's core without a window: opening, saving, closing, status display and
 * timers. Most tests prepare a project folder, build a core, call FirstActivate with command-line
 * arguments and then look at the state, the recorded message boxes or the files on disk. Work
 * posted to the main queue takes effect only when Pump drains it, so where Pump stands is part of
 * what a test checks. Tests that look at the view build the core themselves around a
 * RecordingView, and timer tests create FakeTimers before the core so that they get hold of its
 * timers.
 */
#include "shell/MainFormCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <optional>
#include <thread>

#include "FakeTimers.h"
#include "ShellFixture.h"
#include "core/MsgDlgTypes.h"
#include "core/platform/FileLookup.h"
#include "core/platform/MainFormMessages.h"
#include "controls/MonitorList.h"
#include "core/platform/MainThreadTimer.h"
#include "core/platform/MessageQueue.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "shell/History.h"
#include "shell/SimulationPart.h"
#include "views/AnlageVisu.h"
#include "views/VisuElemList.h"
#include "plant/ModulFactory.h"
#include "support/Wait.h"

namespace {

namespace fs = std::filesystem;
using korvex::platform::MainFormMessage;
using korvex::platform::MainFormQueue;
using shell_test::FakeTimer;
using shell_test::FakeTimers;
using shell_test::ShellFixture;

// The status bars and the run display as a window would show them.
class RecordingView : public korvex::shell::IMainFormView {
public:
    // Keyed by bar and field: a later text for the same field replaces the earlier one, and
    // iteration gives the fields in sorted order, which the status bar test relies on.
    void SetStatusText(int32_t bar, int32_t field, const std::string& text) override { Texts[{bar, field}] = text; }
    void ShowRunDisplay(const korvex::shell::TRunDisplay& d) override { Display = d; }
    // The folder dialog: where it started, and what the user chooses.
    std::optional<std::string> AskProjectFolder(const std::string& startFolder) override {
        DialogStarts.push_back(startFolder);
        // An empty optional stands for a cancelled dialog; a test sets Chosen to let the next one
        // succeed.
        return Chosen;
    }
    // An empty folder is recorded as "(neu)", so a call without a folder can be told from no call
    // at all, which leaves Title empty.
    void ShowProjectName(const std::string& folder) override { Title = folder.empty() ? "(neu)" : folder; }
    std::map<std::pair<int32_t, int32_t>, std::string> Texts;
    korvex::shell::TRunDisplay Display;
    std::vector<std::string> DialogStarts;
    std::optional<std::string> Chosen;
    std::string Title;
};

class MainFormCore : public ShellFixture {
protected:
    TSimulation& Sim() { return *korvex::shell::ProjektSimulation(); }
    // Drains until the plant has the status (the main loop's work), bounded.
    bool PumpUntil(TSimulationStatus s) {
        // Each round drains first and looks afterwards, since a status change may hang on a
        // message still in the queue. The result is false when the wait runs out.
        return korvex::test::WaitFor([&] {
            Pump();
            return SimGlobals().Status() == s;
        });
    }
};

TEST_F(MainFormCore, DashNLoadsWithoutStartingAProjectThatStartsByItself) {
    const auto dir = MakeProject("Auto");
    AnlageGlob().FStartAutomatisch = true;  // as the plant file says
    auto& core = MakeCore();
    const auto r = core.FirstActivate({"-n", dir.string()});
    EXPECT_TRUE(r.Loaded);
    EXPECT_EQ(core.Projekt().ProjektDir(), dir.string());
    // Gives a start that was merely posted the chance to run; a single look right after
    // FirstActivate would miss one still waiting in the queue.
    for (int i = 0; i < 20; ++i) Pump();
    EXPECT_EQ(SimGlobals().Status(), TSimulationStatus::Stop);
}

TEST_F(MainFormCore, WithoutDashNTheProjectStartsByItself) {
    const auto dir = MakeProject("Auto");
    auto& core = MakeCore();
    // The second argument sets the plant file's automatic start; the next test passes false for a
    // plant that stays stopped.
    WritePlantFile(dir / "Anlage.SAN", true);
    ASSERT_TRUE(core.FirstActivate({dir.string()}).Loaded);
    // The start may still be under way when FirstActivate returns, so the status is awaited. After
    // AStopExecute it is read at once, as the stop is complete when the call returns.
    EXPECT_TRUE(PumpUntil(TSimulationStatus::Run));
    core.Commands().AStopExecute();
    EXPECT_EQ(SimGlobals().Status(), TSimulationStatus::Stop);
}

TEST_F(MainFormCore, APlantFileOpensItsFolderAndTheLastProjectOpensWithoutArguments) {
    const auto dir = MakeProject("Plant");
    {
        auto& core = MakeCore();
        WritePlantFile(dir / "Anlage.san", false);
        EXPECT_TRUE(core.FirstActivate({(dir / "Anlage.san").string()}).Loaded);
        EXPECT_EQ(core.Projekt().ProjektDir(), dir.string());
        EXPECT_EQ(korvex::shell::ProjectHistory().Read().front(), dir.string());
        core.FormHauptSaveIni();  // unmodified: nothing written
        core.SaveLocalIni();      // what a save writes: the last project
    }
    // Ends the first core as leaving the program would. The second one gets no arguments, so it
    // can know the folder only from the settings that SaveLocalIni wrote.
    Core.reset();
    auto& core = MakeCore();
    const auto r = core.FirstActivate({});
    EXPECT_TRUE(r.Loaded);
    EXPECT_EQ(r.Folder, dir.string());
}

TEST_F(MainFormCore, DashIStartsANewProjectThatIsSavedOnlyWhereTheUserSays) {
    const auto dir = MakeProject("Last");
    // Leaves a last project in the settings, so the empty folder in the result shows that -i
    // passes over both this entry and the folder given beside it.
    GetRegIniFile().WriteString("MainWindow", "ProjectOpenV50", dir.string());
    // The process runs in a folder of its own, as a build tree would be.
    const fs::path work = Config / "work";
    fs::create_directories(work);
    // A file saved under a relative path would land in this empty folder, where the check near the
    // end of the test would find it.
    korvex::test::CurrentFolderScope inWork(work);
    RecordingView view;
    Core = std::make_unique<korvex::shell::TMainFormCore>(view, Config.Path());
    Core->Install();
    auto& core = *Core;
    const auto r = core.FirstActivate({"-i", dir.string()});
    EXPECT_FALSE(r.Loaded);
    EXPECT_TRUE(r.Folder.empty());
    EXPECT_TRUE(core.NoIni());
    EXPECT_FALSE(core.Projekt().HasOwnFolder());
    EXPECT_TRUE(core.Projekt().NewProjektFlag());
    EXPECT_EQ(view.Title, "(neu)");
    EXPECT_EQ(std::distance(fs::directory_iterator(Projects()), {}), 1) << "no folder made for it";
    // Taken now because ProjektDir names the chosen folder after the save, while the last checks
    // need the old path to see that it is gone.
    const fs::path scratch = core.Projekt().ProjektDir();

    // Inserting an element is what marks the project as modified, the state by which both save
    // attempts below are judged.
    korvex::shell::AnlageEdit()->NewElemClass({0, 0, 0}, 0, nullptr, "TElStatik", nullptr, 0, 0);
    ASSERT_TRUE(core.Projekt().Modified());
    // The dialog cancelled: nothing saved, the changes kept.
    core.AllesSpeichern();
    ASSERT_EQ(view.DialogStarts.size(), 1u);
    EXPECT_EQ(view.DialogStarts[0], Projects().string()) << "the dialog starts in the projects folder";
    EXPECT_TRUE(core.Projekt().Modified());
    // A folder chosen: the project is saved there, the title shows it.
    view.Chosen = (Projects() / "Neu").string();
    // The folder "Neu" does not exist yet, as the projects folder held one entry before, so the
    // save has to create it.
    core.AllesSpeichern();
    EXPECT_FALSE(core.Projekt().Modified());
    EXPECT_EQ(core.Projekt().ProjektDir(), *view.Chosen);
    EXPECT_EQ(view.Title, *view.Chosen);
    // The names are looked up without regard to case, so the spelling used here need not be the
    // one on disk.
    for (const char* file : {"Anlage.SAN", "OB1.s7", "Props.Cpu", "Projekt.ini"})
        EXPECT_TRUE(korvex::platform::FindFileNoCase(*view.Chosen, file)) << file;
    EXPECT_TRUE(fs::is_empty(work)) << "nothing is written into the working folder";
    EXPECT_FALSE(fs::exists(scratch));
    EXPECT_EQ(korvex::shell::ProjectHistory().Read().front(), *view.Chosen);
    EXPECT_EQ(GetRegIniFile().ReadString("MainWindow", "ProjectOpenV50", ""), *view.Chosen);
}

TEST_F(MainFormCore, ARecentProjectIsOpenedAfterOneSaveQuestionUnlessTheSaveFails) {
    // Each row pairs the answer to the save question with the state of the settings file. Only a
    // save that was wanted and failed keeps the first project open; answering No discards the
    // changes and goes on.
    struct Case {
        const char* what;
        int32_t answer;
        bool protectIni;  // the save fails at the project's own settings file
        bool opened;
    } cases[] = {
        {"not saved", korvex::mrNo, false, true},
        {"saved", korvex::mrYes, false, true},
        {"the save fails", korvex::mrYes, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto first = MakeProject(std::string("Eins-") + c.what);
        const auto second = MakeProject(std::string("Zwei-") + c.what);
        auto& core = MakeCore();
        ASSERT_TRUE(core.FirstActivate({first.string()}).Loaded);
        korvex::shell::AnlageEdit()->NewElemClass({0, 0, 0}, 0, nullptr, "TElStatik", nullptr, 0, 0);
        // Read-only for the owner, so the save fails when it comes to write this file.
        if (c.protectIni) fs::permissions(first / "Projekt.ini", fs::perms::owner_read);
        // Messages outlives the core of each round, so it is emptied here; otherwise the counts
        // below would include boxes from the opening or from earlier rows.
        Messages->Texts.clear();
        Messages->Answer = c.answer;
        EXPECT_EQ(core.OpenHistoryEntry(second.string()), c.opened);
        EXPECT_EQ(Messages->Count("speichern?"), 1);
        EXPECT_EQ(core.Projekt().ProjektDir(), (c.opened ? second : first).string());
        EXPECT_EQ(core.Projekt().Modified(), !c.opened) << "a failed save keeps the changes";
        if (c.protectIni) {
            // The save question comes first, then the error, which has to name the file that could
            // not be written.
            ASSERT_EQ(Messages->Texts.size(), 2u);
            EXPECT_NE(Messages->Texts[1].find("Projekt.ini"), std::string::npos) << Messages->Texts[1];
            // With the add option the write bit joins the read bit instead of replacing it.
            fs::permissions(first / "Projekt.ini", fs::perms::owner_write, fs::perm_options::add);
        }
        Core.reset();
    }
}

TEST_F(MainFormCore, AFolderThatIsNoProjectIsRefusedWithItsPathAndLeftAlone) {
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> make;
        const char* message;
    };
    const Case cases[] = {
        {"missing", [](const fs::path&) {}, "existiert nicht"},
        {"foreign", [](const fs::path& d) {
             fs::create_directories(d);
             korvex::test::TempFolder::WriteTo(d / "notes.txt", "mine");
         }, "kein Korvex-Projekt"},
        {"huge-ini", [](const fs::path& d) {
             fs::create_directories(d);
             korvex::test::TempFolder::WriteTo(d / "Projekt.ini", "[Options]\r\n");
             // Grows the small ini to 17 * 1024 * 1024 = 17825792 bytes; the added part reads as
             // zeros.
             fs::resize_file(d / "Projekt.ini", 17u * 1024u * 1024u);
         }, "Not an ini file"},
        {"-x", [](const fs::path&) {}, "existiert nicht"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // "-x" is passed on bare, not below the projects folder: an argument that looks like an
        // option but is none is taken as a folder name and refused with the same message as a
        // missing folder.
        const fs::path dir = c.name == "-x" ? fs::path("-x") : Projects() / c.name;
        c.make(dir);
        std::error_code ec;
        // -1 stands for a folder that does not exist. If opening created the missing one, the
        // count afterwards would be 0 or more and the comparison would fail. The error code
        // overload keeps the lookup from throwing.
        const auto sizeBefore = fs::is_directory(dir, ec) ? std::distance(fs::directory_iterator(dir), {}) : -1;
        Messages->Texts.clear();
        auto& core = MakeCore();
        const auto r = core.FirstActivate({dir.string()}, false);
        EXPECT_FALSE(r.Loaded);
        ASSERT_EQ(Messages->Texts.size(), 1u);
        EXPECT_NE(Messages->Texts[0].find(c.message), std::string::npos) << Messages->Texts[0];
        EXPECT_NE(Messages->Texts[0].find(c.name), std::string::npos) << Messages->Texts[0];
        EXPECT_TRUE(core.Projekt().ProjektDir().empty());
        // Both ini saves are called on purpose with no project open: they must not write into the
        // refused folder, which the second count checks.
        core.FormHauptSaveIni();
        core.SaveLocalIni();
        const auto sizeAfter = fs::is_directory(dir, ec) ? std::distance(fs::directory_iterator(dir), {}) : -1;
        EXPECT_EQ(sizeAfter, sizeBefore);
        if (c.name == "huge-ini") {
            // An unchanged entry count would not reveal a rewritten or shortened file, so the size
            // is compared as well.
            EXPECT_EQ(fs::file_size(dir / "Projekt.ini"), 17u * 1024u * 1024u);
        }
        EXPECT_TRUE(korvex::shell::ProjectHistory().Read().empty());
        Core.reset();
    }
}

TEST_F(MainFormCore, ScansWhileTheMainThreadIsBusyLeaveOneRedraw) {
    auto& core = MakeCore();
    ASSERT_TRUE(core.FirstActivate({MakeProject("Busy").string()}).Loaded);
    int redraws = 0;
    auto redraw = core.Handles(korvex::msg::CmVisuRefreshGrafik);
    ASSERT_TRUE(redraw);
    // Takes the place of the real handler and counts. It must clear PostRefreshPending itself,
    // because the simulation posts no further redraw while the flag is set; without that the
    // second half would stay at 1.
    core.SetHandler(korvex::msg::CmVisuRefreshGrafik, [&](const MainFormMessage&) -> int64_t {
        ++redraws;
        Sim().PostRefreshPending = false;
        return 0;
    });
    core.Commands().AStartExecute();
    ASSERT_EQ(SimGlobals().Status(), TSimulationStatus::Run);
    // Handles whatever the start has posted, so that counting begins with the flag cleared.
    Pump();
    redraws = 0;
    // At least five scans pass without a drain. The first to ask for a redraw posts it and sets
    // the flag, the others find it set, and so the next Pump delivers one message.
    const int64_t scans = Sim().ScanCount();
    // The main thread does not drain meanwhile.
    ASSERT_TRUE(Sim().WaitForScanCount(scans + 5, std::chrono::seconds(30)));
    Pump();
    EXPECT_EQ(redraws, 1);
    ASSERT_TRUE(Sim().WaitForScanCount(Sim().ScanCount() + 2, std::chrono::seconds(30)));
    Pump();
    EXPECT_EQ(redraws, 2);  // the flag was cleared: the next scans ask again
    core.Commands().AStopExecute();
}

TEST_F(MainFormCore, AnErrorBoxOfTheSimulationThreadIsShownByTheMainThreadAndStopsThePlant) {
    RecordingView view;
    Core = std::make_unique<korvex::shell::TMainFormCore>(view, Config.Path());
    Core->Install();
    ASSERT_TRUE(Core->FirstActivate({MakeProject("Err").string()}).Loaded);
    Core->Commands().AStartExecute();
    Pump();
    // Makes sure the button was shown as pressed; otherwise the check after the stop would pass
    // without any change.
    ASSERT_TRUE(view.Display.StartStopDown);
    // The join ends the thread before the texts are looked at, so the box has been requested by
    // then and an empty list means it was posted, not shown.
    std::thread([] { ErrorBox("Fehler im Takt"); }).join();
    EXPECT_TRUE(Messages->Texts.empty());  // posted: the main thread shows it
    EXPECT_TRUE(PumpUntil(TSimulationStatus::Stop));
    // The text is expected with a full stop that the call did not pass: it is added on the way to
    // the box.
    EXPECT_EQ(Messages->Count("Fehler im Takt."), 1);
    // The status is already Stop here, but the run display may follow through messages still in
    // the queue.
    Pump();
    EXPECT_FALSE(view.Display.StartStopDown);
    EXPECT_EQ(view.Display.StatusImage, 1);

    // A failed tick phase reports through 3206; unattended it is logged.
    TestMode = true;
    Core->Commands().AStartExecute();
    ASSERT_EQ(SimGlobals().Status(), TSimulationStatus::Run);
    // The message carries the pack as a shared pointer, so it stays alive in the queue after the
    // posting thread has ended.
    auto pack = std::make_shared<RSimulateErrorPack>();
    pack->RErrorString = "Division durch null";
    std::thread([pack] { MainFormQueue().Post({korvex::msg::CmVisShowErrorSimulate, 0, 0, pack}); }).join();
    EXPECT_TRUE(PumpUntil(TSimulationStatus::Stop));
    bool logged = false;
    for (const auto& l : korvex::TestLogLines()) logged |= l.find("Division durch null") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(MainFormCore, StatusBarTextsGoOnlyToTheTextFields) {
    RecordingView view;
    // Install and a project are left out: messages go straight to Dispatch, with no queue in
    // between.
    Core = std::make_unique<korvex::shell::TMainFormCore>(view, Config.Path());
    for (int32_t field = 0; field <= 7; ++field)
        Core->Dispatch({korvex::msg::CmHptMsgBar1Text, field, 0, std::make_shared<const std::string>("t")});
    for (int32_t field = 0; field <= 2; ++field)
        Core->Dispatch({korvex::msg::CmHptMsgBar2Text, field, 0, std::make_shared<const std::string>("u")});
    std::vector<std::pair<int32_t, int32_t>> set;
    for (const auto& [key, text] : view.Texts) set.push_back(key);
    // Of fields 0 to 7 in bar 1 the texts for 0, 3 and 7 are dropped, and of 0 to 2 in bar 2 the
    // text for 2.
    EXPECT_EQ(set, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {1, 2}, {1, 4}, {1, 5}, {1, 6}, {2, 0}, {2, 1}}));
    EXPECT_EQ(Core->Dispatch({korvex::msg::CmHptCsDestroying, 0, 0, nullptr}), 0);
    EXPECT_EQ(Core->Dispatch({korvex::msg::CmRun, 0, 0, nullptr}), 1);
    int32_t halted = -1;
    // Replaces the program's end with a recorder. The message's first parameter, 7, must arrive as
    // the exit code; -1 would mean that Halt was not called.
    Core->Halt = [&](int32_t code) { halted = code; };
    Core->Dispatch({korvex::msg::CmHalt, 7, 0, nullptr});
    EXPECT_EQ(halted, 7);
    EXPECT_TRUE(Messages->Texts.empty());  // no save question
}

TEST_F(MainFormCore, TheAutoSaveWarningComesAfterTheSetTimeAndSaves) {
    // Given in seconds: 600 becomes a timer interval of 600000 ms and the "10 min" in the warning.
    // Though written before the core is made, it counts only once FirstActivate has read the
    // settings.
    GetRegIniFile().WriteInteger("Options", "AutoSaveTime", 600);
    auto& core = MakeCore();
    EXPECT_EQ(core.SaveTimerIntervalMs(), 60000u);  // until the settings are read
    const auto dir = MakeProject("Save");
    ASSERT_TRUE(core.FirstActivate({dir.string()}).Loaded);
    EXPECT_EQ(core.SaveTimerIntervalMs(), 600000u);
    EXPECT_TRUE(core.TimerEnabled("Save"));
    Messages->Answer = korvex::mrYes;
    // Called directly instead of letting the timer run out.
    core.ShowSaveWarnung();
    EXPECT_EQ(Messages->Count("Sie haben 10 min nicht gespeichert. Jetzt speichern?"), 1);
    Pump();  // Alles speichern
    // The ini is read after Pump because the answer Yes only posts the save; before the drain the
    // section need not be there.
    const std::string ini = korvex::test::TempFolder::ReadFrom(dir / "Projekt.ini");
    EXPECT_NE(ini.find("[MainWindow]"), std::string::npos);
    EXPECT_TRUE(core.TimerEnabled("Save"));
}

TEST_F(MainFormCore, ACancelledCloseLeavesThePlantRunning) {
    auto& core = MakeCore();
    ASSERT_TRUE(core.FirstActivate({MakeProject("Close").string()}).Loaded);
    core.Commands().AStartExecute();
    // Sets the flag without a real change, which is enough for CloseQuery to ask.
    core.Projekt().SetModified(true);
    Messages->Answer = korvex::mrCancel;
    EXPECT_FALSE(core.CloseQuery());
    EXPECT_EQ(SimGlobals().Status(), TSimulationStatus::Run);
    // Checked besides the status, since a stop that was only requested might not show there yet.
    EXPECT_FALSE(SimGlobals().FStopRequest.load());
    Messages->Answer = korvex::mrNo;
    // CloseQuery only asks for consent; the plant's stop is checked after Close, which follows a
    // true result.
    EXPECT_TRUE(core.CloseQuery());
    core.Close();
    EXPECT_EQ(SimGlobals().Status(), TSimulationStatus::Stop);
    EXPECT_FALSE(core.TimerEnabled("IdleUpdate"));
}

TEST_F(MainFormCore, AddingFilesAsksForExistingNamesUntilAllIsAnswered) {
    const auto dir = MakeProject("Add");
    korvex::test::TempFolder::WriteTo(dir / "OB1.S7", "old1");
    korvex::test::TempFolder::WriteTo(dir / "fc1.s7", "old2");
    korvex::test::TempFolder source;
    for (const char* n : {"OB1.S7", "FC1.S7", "DB1.S7"}) source.Write(n, std::string("new ") + n);
    // The source is read-only, but the copy in the project must be writable, as the permission
    // check below demands.
    fs::permissions(source / "DB1.S7", fs::perms::owner_read);
    auto& core = MakeCore();
    ASSERT_TRUE(core.FirstActivate({dir.string()}).Loaded);
    // OB1 raises the question, and the answer "all" also covers the existing fc1, while DB1 is new
    // and needs none. Three files are copied with one box.
    Messages->Answer = korvex::mrAll;
    const auto copied = core.DateienHinzufuegen(
        {(source / "OB1.S7").string(), (source / "FC1.S7").string(), (source / "DB1.S7").string()});
    EXPECT_EQ(copied.size(), 3u);
    EXPECT_EQ(Messages->Count("existiert bereits"), 1);
    EXPECT_EQ(korvex::test::TempFolder::ReadFrom(dir / "fc1.s7"), "new FC1.S7");  // found whatever its case
    EXPECT_NE(fs::status(dir / "DB1.S7").permissions() & fs::perms::owner_write, fs::perms::none);

    // An earlier "all" does not reach into the next call: the question comes again, No skips the
    // file, and the result is empty.
    Messages->Answer = korvex::mrNo;
    source.Write("OB1.S7", "newer");
    EXPECT_TRUE(core.DateienHinzufuegen({(source / "OB1.S7").string()}).empty());
    EXPECT_EQ(korvex::test::TempFolder::ReadFrom(dir / "OB1.S7"), "new OB1.S7");
}

TEST_F(MainFormCore, TheTenMillisecondTimerRunsOnlyWithBitZeroOfTheRealTimeOptions) {
    for (const bool bit0 : {false, true}) {
        SCOPED_TRACE(bit0 ? "bit 0 set" : "bit 0 clear");
        // Has to exist before the core, which creates its timers while it is being built.
        FakeTimers fake;
        // The value 1 sets bit 0; the other round writes no such key, so the bit stays clear.
        const auto dir = MakeProject(bit0 ? "Rt1" : "Rt0", bit0 ? "[Anlage]\r\nEchtzeitOptionen=1\r\n" : "");
        auto& core = MakeCore();
        // The first timer the main form makes; it lives as long as the main form.
        ASSERT_FALSE(fake.Timers.empty());
        FakeTimer* idle = fake.Timers.front();
        ASSERT_EQ(idle->Ms, 10u);
        ASSERT_TRUE(idle->On);
        // Its first tick may come before the project's settings are read.
        idle->Tick();
        // Without the project's options the timer switches itself off, so opening the project must
        // switch it on again when the bit is set.
        EXPECT_FALSE(idle->On);
        ASSERT_TRUE(core.FirstActivate({dir.string()}).Loaded);
        // With the bit clear, opening may leave the timer on until its next tick finds nothing to
        // do, so up to three ticks are allowed before the state is judged.
        for (int i = 0; i < 3; ++i)
            if (idle->On) idle->Tick();
        EXPECT_EQ(idle->On, bit0);
        // The fixture would keep the core beyond this round, while its timers belong to the
        // FakeTimers that go out of scope here.
        Core.reset();
    }
}

// The 25 ms timer redraws a running plant and a redraw that had to wait; with nothing of
// that it sleeps, and what needs it wakes it.
TEST_F(MainFormCore, TheRedrawTimerSleepsUntilThePlantRunsOrARedrawWaits) {
    FakeTimers fake;
    auto& core = MakeCore();
    ASSERT_TRUE(core.FirstActivate({MakeProject("Idle").string()}).Loaded);
    Pump();
    FakeTimer* redraw = fake.Find({25});
    ASSERT_NE(redraw, nullptr);
    TAnlageVisu& visu = *AnlageVisu();
    uint32_t now = 100000;
    // The view takes its time from this variable, so redraw intervals pass only when the test
    // moves it.
    visu.TickCount = [&] { return now; };
    auto tick = [&] {
        // 30 ms is more than the 25 ms interval, so a redraw is due at each of these ticks.
        now += 30;
        redraw->Tick();
    };
    ASSERT_TRUE(redraw->On) << "on with the main form";
    tick();
    EXPECT_FALSE(redraw->On) << "a standing plant with nothing to redraw";

    // A redraw asked for within the interval of the last one waits for the timer.
    now += 30;
    // The interval has passed, so this one draws at once and leaves the timer asleep. The second
    // call comes at the same clock value and has to wait: the draw count stays, the redraw is
    // pending and the timer wakes.
    visu.RefreshGrafik();
    EXPECT_FALSE(redraw->On);
    const int64_t draws = visu.DrawCount();
    visu.RefreshGrafik();
    EXPECT_EQ(visu.DrawCount(), draws);
    EXPECT_TRUE(visu.RedrawPending());
    EXPECT_TRUE(redraw->On);
    tick();
    EXPECT_EQ(visu.DrawCount(), draws + 1);
    EXPECT_FALSE(visu.RedrawPending());
    EXPECT_FALSE(redraw->On);

    // An element made by another thread waits in the views' queue: the timer draws it.
    TEl* made = nullptr;
    // The join comes before made is read, so the main thread sees the finished pointer.
    std::thread([&] { made = korvex::CreateElementByName("TElStatik"); }).join();
    EXPECT_TRUE(redraw->On);
    // The element exists but is not yet in the view's list; the tick on the main thread takes it
    // in.
    EXPECT_FALSE(VisuElemList().Contains(made));
    tick();
    EXPECT_TRUE(VisuElemList().Contains(made));
    EXPECT_FALSE(redraw->On);
    // So does an element that marks its pictures from another thread (a blinker's tick).
    std::thread([&] { made->VisZQInvalidate(); }).join();
    EXPECT_TRUE(redraw->On);
    tick();
    EXPECT_FALSE(redraw->On);

    // After a key or a mouse button it draws for a second, whatever the input changed.
    core.UserInput();
    int inputTicks = 0;
    for (; redraw->On && inputTicks < 100; ++inputTicks) tick();
    // The second is counted in ticks, 1000 / 25 = 40, not by the clock: at 30 ms a tick the clock
    // has moved 1200 ms by then. The loop's limit of 100 keeps a timer that never sleeps from
    // hanging the test.
    EXPECT_EQ(inputTicks, 40);
    // It sleeps again too when its ticks come just before the interval is over and the
    // redraw-wait timer draws in between: an early tick leaves no deferred redraw behind.
    FakeTimer* wait = fake.Find({1});
    ASSERT_NE(wait, nullptr);
    core.UserInput();
    inputTicks = 0;
    for (; redraw->On && inputTicks < 200; ++inputTicks) {
        // 23 ms is short of the interval, so a redraw at this tick is deferred. Two milliseconds
        // later the 25 ms are full and the wait timer draws, after which the next tick is early
        // again.
        now += 23;
        redraw->Tick();
        now += 2;
        if (wait->On) wait->Tick();
    }
    EXPECT_EQ(inputTicks, 40);

    // A running plant keeps it on; the stop's redraw is its last work.
    core.Commands().AStartExecute();
    Pump();
    EXPECT_TRUE(redraw->On);
    tick();
    EXPECT_TRUE(redraw->On);
    core.Commands().AStopExecute();
    Pump();
    // The stop may need a few ticks to be drawn; five are the limit, after which the timer must be
    // asleep.
    for (int i = 0; i < 5 && redraw->On; ++i) tick();
    EXPECT_FALSE(redraw->On);

    // Switched off by message 3260, nothing wakes it until it is switched on again.
    core.Dispatch({korvex::msg::CmHptDeaktivateTimers, 1, 0, nullptr});
    // The clock stands still between the two calls, so the second at the latest has to wait. That
    // would normally wake the timer, which must stay off here.
    visu.RefreshGrafik();
    visu.RefreshGrafik();
    EXPECT_TRUE(visu.RedrawPending());
    EXPECT_FALSE(redraw->On);
    core.Dispatch({korvex::msg::CmHptDeaktivateTimers, 0, 0, nullptr});
    // The redraw held back above is still waiting, so the timer has work as soon as it is allowed
    // again.
    EXPECT_TRUE(redraw->On);
    Core.reset();
}

TEST_F(MainFormCore, TheRefreshTimerShowsTheLiveValuesOfOpenFormsAndSlowsDownWithoutThem) {
    FakeTimers fake;
    struct Probe final : korvex::IMonitorVals {
        void RefreshMonitorVals() override { ++Refreshes; }
        int Refreshes = 0;
    } probe;
    auto& core = MakeCore();
    ASSERT_TRUE(core.FirstActivate({MakeProject("Live", "").string()}).Loaded);
    // The refresh timer is made anew whenever its interval changes.
    auto refresh = [&] { return fake.Find({2000, 100, 500}); };
    ASSERT_NE(refresh(), nullptr);
    // A tick that changes the interval frees its own timer: run a copy of it.
    auto tick = [&] {
        auto copy = refresh()->Tick;
        copy();
    };
    EditedIntfsList().Add(&probe);
    tick();
    EXPECT_EQ(probe.Refreshes, 1);
    // With a form registered the tick refreshes it and sets 100 ms; once it is removed, the next
    // tick refreshes nothing and sets 500 ms.
    EXPECT_EQ(refresh()->Ms, 100u);
    // The probe is a local object, so it must leave the global list before the test ends.
    EditedIntfsList().Remove(&probe);
    tick();
    EXPECT_EQ(probe.Refreshes, 1);
    EXPECT_EQ(refresh()->Ms, 500u);
    Core.reset();
}

}  // namespace
