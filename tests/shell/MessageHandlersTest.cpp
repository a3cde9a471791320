// The main form's message numbers: one handler each, the hooks of plugged-in windows, the menu
// items other windows click, and the answers that senders wait for.

#include "shell/MessageHandlers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <set>
#include <string>
#include <thread>

#include "ShellFixture.h"
#include "core/MakroException.h"
#include "core/RunModes.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MainFormSenders.h"
#include "core/platform/MessageQueue.h"
#include "core/platform/WindowHooks.h"
#include "macros/MakroRunState.h"
#include "macros/QmProjectLoad.h"
#include "plant/ElStatik.h"
#include "plant/ModulFactory.h"
#include "plant/UnDo.h"
#include "shell/MainWindowHooks.h"
#include "shell/MainFormCore.h"
#include "support/Wait.h"
#include "views/AnlageVisu.h"

namespace {

namespace fs = std::filesystem;
using korvex::platform::MainFormMessage;
using korvex::platform::MainFormQueue;
using korvex::shell::MainFormMessageTable;

// A hook as a window's library installs it: it records what reaches it and answers.
class RecordingHook {
public:
    // The lambda keeps this object's address, so the object must stay where it was made until its
    // destructor has run. A copy would leave the hook writing to the first object's Seen, and
    // whichever of the two died first would take the hook out for both.
    RecordingHook(const char* name, int64_t answer = 0) : FName(name) {
        korvex::platform::InstallWindowHook(name, [this, answer](const MainFormMessage& m) {
            Seen.push_back(m);
            return answer;
        });
    }
    // Puts an empty function under the name, so that nothing dispatched later calls into a dead
    // object.
    ~RecordingHook() { korvex::platform::InstallWindowHook(FName, {}); }
    std::vector<MainFormMessage> Seen;

private:
    // Only the pointer is kept and the destructor still needs it, so the name must outlive the
    // object, as a string literal does.
    const char* FName;
};

class MessageHandlers : public shell_test::ShellFixture {
protected:
    // The tests switch TestMode on and leave it on. It is reset here together with the log, so
    // that neither reaches the next test, even when a failed assertion left the body early.
    void TearDown() override {
        TestMode = false;
        korvex::ClearTestLog();
        ShellFixture::TearDown();
    }
    static bool Logged(const std::string& text) {
        for (const auto& l : korvex::TestLogLines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(MessageHandlers, EveryNumberHasItsHandlerAndOtherNumbersAnswerZero) {
    auto& core = MakeCore();
    // Serves twice: an insert that fails shows a number listed twice, and the gap check below
    // skips what the set holds.
    std::set<uint32_t> numbers;
    for (const auto& info : MainFormMessageTable()) {
        SCOPED_TRACE(info.Name);
        EXPECT_TRUE(numbers.insert(info.Msg).second) << "listed twice";
        EXPECT_TRUE(core.Handles(info.Msg));
        if (info.Hook) {
            EXPECT_NE(korvex::shell::FindMainWindowHook(info.Hook), nullptr) << info.Hook;
        }
    }
    // Counts distinct numbers, so an entry added to the table or taken from it has to be followed
    // here.
    EXPECT_EQ(numbers.size(), 187u);
    // Numbers of the range that are not the main form's are dispatched to nothing.
    for (uint32_t n = 3020; n <= 3320; ++n) {
        if (numbers.count(n)) continue;
        SCOPED_TRACE(n);
        EXPECT_FALSE(core.Handles(n));
        // Zero is also what a window's number answers while its hook is missing, so the answer
        // alone does not show that a number is unknown; Handles does.
        EXPECT_EQ(core.Dispatch({n, 1, 2, nullptr}), 0);
    }
}

TEST_F(MessageHandlers, AWindowsNumberGoesToItsHookOrToTheTestLog) {
    auto& core = MakeCore();
    TestMode = true;
    struct Case {
        uint32_t msg;
        const char* logged;
    };
    const Case cases[] = {
        {korvex::msg::CmShowElemTree, "3080 CmShowElemTree: ElementBaum not installed"},
        {korvex::msg::CmHptOptionsSymbole, "3173 CmHptOptionsSymbole: Optionen not installed"},
        {korvex::msg::CmShowCpuView, "3234 CmShowCpuView: CpuView not installed"},
        {korvex::msg::CmOpenGrafik_3D, "3306 CmOpenGrafik_3D: Graf3D not installed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        EXPECT_EQ(core.Dispatch({c.msg, 5, 6, nullptr}), 0);
        EXPECT_TRUE(Logged(c.logged));
    }
    // The macro thread's report and end come with every macro run: no line for a missing window.
    const auto lines = korvex::TestLogLines().size();
    // The count is taken before the two calls and compared after them, because the log already
    // holds the lines of the cases above.
    core.Dispatch({korvex::msg::CmShowMakroReport, 2, 0, nullptr});
    core.Dispatch({korvex::msg::CmMakroThreadEnd, 0, 0, nullptr});
    EXPECT_EQ(korvex::TestLogLines().size(), lines);
    // Once the window's library installs its hook, the number reaches it with its parameters.
    RecordingHook tree("ElementBaum", 42);
    EXPECT_EQ(core.Dispatch({korvex::msg::CmShowElemTree, 5, -1, nullptr}), 42);
    ASSERT_EQ(tree.Seen.size(), 1u);
    EXPECT_EQ(tree.Seen[0].Msg, korvex::msg::CmShowElemTree);
    EXPECT_EQ(tree.Seen[0].WParam, 5);
    EXPECT_EQ(tree.Seen[0].LParam, -1);
    // A sender of another thread waits for the answer.
    auto sent = std::async(std::launch::async, [] { korvex::platform::SendCmShowElemTree(nullptr, true); });
    // The sending thread blocks until this thread has handled the message, so the wait has to
    // pump. Waiting on the future without Pump would leave both threads waiting for each other.
    EXPECT_TRUE(korvex::test::WaitFor([&] {
        Pump();
        return sent.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
    }));
    ASSERT_EQ(tree.Seen.size(), 2u);
    // The true passed by the sender arrives as -1, not as 1.
    EXPECT_EQ(tree.Seen[1].LParam, -1);
}

TEST_F(MessageHandlers, MessagesThatClickAMenuItemReachTheItemsWindow) {
    auto& core = MakeCore();
    struct Case {
        uint32_t msg;
        const char* hook;
        uint32_t seen;  // what the item hands its hook
        int64_t wParam;
    };
    const Case cases[] = {
        {korvex::msg::CmSuchen, "Suchen", 3050, 0},
        {korvex::msg::CmHptMiAdrTabelleClick, "AdressenTabelle", 3296, 1},
        {korvex::msg::CmHptMiSymboltabelleClick, "SymbolTabelle", 3297, 1},
        {korvex::msg::CmHptMiQuerverweiseClick, "Querverweise", 3051, 0},
        {korvex::msg::CmQuerverweise, "Querverweise", 3051, 0},
        {korvex::msg::CmMiCpuEigenschaftenClick, "CpuEigenschaften", 3253, 0},
        {korvex::msg::CmBausteinOeffnen, "BlockOpen", 3295, 1},
        {korvex::msg::CmHptMiSpsDruckenClick, "BlockPrint", 3255, 0},
        {korvex::msg::CmHptMiBausteinNeuClick, "BlockDialogs", 3257, 0},
        {korvex::msg::CmMiEditScriptClick, "ScriptEditor", 3262, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.msg);
        // Lives for one pass only. Querverweise occurs in two cases, and each must start with an
        // empty Seen for the count of one to hold.
        RecordingHook hook(c.hook);
        core.Dispatch({c.msg, 0, 0, nullptr});
        ASSERT_EQ(hook.Seen.size(), 1u);
        // The hook sees the number of the menu item, which can differ from the one dispatched:
        // CmHptMiQuerverweiseClick and CmQuerverweise both arrive as 3051.
        EXPECT_EQ(hook.Seen[0].Msg, c.seen);
        EXPECT_EQ(hook.Seen[0].WParam, c.wParam);
    }
}

TEST_F(MessageHandlers, CopyAnswersMinusOneWhenTheSelectionWasCopied) {
    auto& core = MakeCore();
    core.ProjektNeu();
    const std::string file = (Config / "copy.tmp").string();
    auto copy = [&] {
        // Send waits for the main thread's answer, so it runs on a thread of its own while the
        // test pumps. The file name travels as a shared string that the message itself keeps
        // alive.
        return std::async(std::launch::async, [&] {
                   return MainFormQueue().Send({korvex::msg::CmAnlCopySelected, 0, 0, std::make_shared<const std::string>(file)});
               });
    };
    // Takes the future by value: std::async hands over a temporary, which moves into the
    // parameter, and get may be called on it just once.
    auto waitAnswer = [&](auto future) {
        EXPECT_TRUE(korvex::test::WaitFor([&] {
            Pump();
            return future.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
        }));
        return future.get();
    };
    // Has to come before an element is selected, since nothing here clears the selection again.
    EXPECT_EQ(waitAnswer(copy()), 0) << "nothing selected";
    TEl* el = korvex::CreateElementByName("TElStatik");
    // The element travels as its address in WParam, which means something only within this
    // process.
    core.Dispatch({korvex::msg::CmAnlAddSelected, static_cast<int64_t>(reinterpret_cast<intptr_t>(el)), 0, nullptr});
    EXPECT_EQ(waitAnswer(copy()), -1);
    EXPECT_TRUE(fs::exists(file));
}

// A window of the part that asks, while it is closed, whether the main form is going: as
// the cross-reference window does when it is destroyed.
class AskingWindow : public korvex::IProjectPartWindow {
public:
    explicit AskingWindow(std::vector<int64_t>& answers) : FAnswers(answers) {}
    void ShowWindow() override {}
    void CloseWindow() override {
        FAnswers.push_back(korvex::platform::SendCmHptCsDestroying());
        // The window owns itself: the maker creates it with new, and nobody may touch it once
        // CloseWindow has returned.
        delete this;
    }
    void MoveWindowTo(int32_t, int32_t) override {}
    void ClearPartLink() override {}

private:
    std::vector<int64_t>& FAnswers;
};

TEST_F(MessageHandlers, DestroyingIsAnsweredOneOnlyWhileTheMainFormGoes) {
    std::vector<int64_t> answers;
    auto& core = MakeCore();
    core.ProjektNeu();
    TAnlageVisu* visu = AnlageVisu();
    ASSERT_NE(visu, nullptr);
    visu->SetWindowMaker([&](int32_t) -> korvex::IProjectPartWindow* { return new AskingWindow(answers); });
    visu->FormAdd(0);
    EXPECT_EQ(korvex::platform::SendCmHptCsDestroying(), 0);
    // Done here and not left to TearDown: the window is closed on the way and writes into answers,
    // a local of this test.
    Core.reset();
    EXPECT_EQ(answers, (std::vector<int64_t>{1}));
}

TEST_F(MessageHandlers, ATestRunsLoadSetsTheEventAndReportsWhatCameOfIt) {
    auto& core = MakeCore();
    TestMode = true;
    const fs::path good = MakeProject("Gut");
    struct Case {
        std::string folder;
        bool loaded;
        const char* error;
    };
    const Case cases[] = {
        {good.string(), true, ""},
        {(Projects() / "Fehlt").string(), false, "nicht geladen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        QmEvents().QmProjectLoadedEvent.Set();  // the runner resets it before it asks
        std::string error;
        // The runner blocks until the load is over, so it has its own thread. It writes error
        // there, and the test reads it only after the future is ready.
        auto run = std::async(std::launch::async, [&] {
            return korvex::macros::QmLoadProjectAndWait(c.folder, "", std::chrono::seconds(60), error);
        });
        ASSERT_TRUE(korvex::test::WaitFor([&] {
            Pump();
            return run.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
        }));
        EXPECT_EQ(run.get(), c.loaded);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        if (!c.loaded) {
            EXPECT_TRUE(Logged(error));
        }
        // Holds for the failed load as well: the event says that the load is over, and only the
        // return value and the error text say how it went.
        EXPECT_TRUE(QmEvents().QmProjectLoadedEvent.IsSet());
    }
    (void)core;
}

// A window that a project's settings name and that cannot be opened (a block editor whose
// file is broken raises while it is made).
class FailingWindowView : public korvex::shell::IMainFormView {
public:
    void ReopenWindow(int32_t, const std::string& section) override {
        throw EMakroException("Fenster " + section + " kann nicht geöffnet werden");
    }
};

TEST_F(MessageHandlers, ALoadThatRaisesStillSetsTheEventAndTheRunnerSaysWhy) {
    FailingWindowView view;
    Core = std::make_unique<korvex::shell::TMainFormCore>(view, Config.Path());
    Core->Install();
    TestMode = true;
    // The section 003_001 in the settings makes the load ask the view for a window, and that call
    // raises.
    const fs::path broken = MakeProject("Kaputt", "[003_001]\r\nBausteinname=OB1.S7\r\n");
    RecordingHook macroWindow("MakroFenster");
    std::string error;
    auto run = std::async(std::launch::async, [&] {
        return korvex::macros::QmLoadProjectAndWait(broken.string(), "Test.qmm", std::chrono::seconds(60), error);
    });
    ASSERT_TRUE(korvex::test::WaitFor([&] {
        Pump();
        return run.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
    }));
    EXPECT_FALSE(run.get());
    EXPECT_NE(error.find("Fenster 003_001 kann nicht geöffnet werden"), std::string::npos) << error;
    EXPECT_TRUE(QmEvents().QmProjectLoadedEvent.IsSet());
    EXPECT_TRUE(macroWindow.Seen.empty()) << "no macro starts on a project that did not load";
}

TEST_F(MessageHandlers, TheRunnerWaitsABoundedTimeForAMainThreadThatDoesNotAnswer) {
    MakeCore();
    TestMode = true;
    std::string error;
    // Nobody drains the queue meanwhile.
    EXPECT_FALSE(korvex::macros::QmLoadProjectAndWait(MakeProject("Still").string(), "", std::chrono::milliseconds(50), error));
    EXPECT_NE(error.find("wurde nicht in"), std::string::npos) << error;
    EXPECT_TRUE(Logged(error));
    // The request is still in the queue because nothing pumped. It is handled now, while the core
    // exists, and not left for a later test.
    MainFormQueue().Drain();  // the late answer finds nobody waiting
}

}  // namespace
