/*
 * Compares the exact list of calls that a recording view receives with the steps and units
 * reported to TProgressMeldung. That object is a single instance shared by the tests, so a test
 * sets its view first and takes it away again before the view is destroyed. A TProgressScope opens
 * a step when it is built and closes it when it is destroyed; the tests therefore put it in an
 * inner block and look at the events after that block.
 */
#include "core/ProgressMeldung.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace {

class RecordingProgress : public korvex::IProgressView {
public:
    void ShowNames(const std::string& caption, const std::string& action, const std::string& unit) override {
        Events.push_back("show " + caption + "/" + action + "/" + unit);
    }
    void ShowAktBau(const std::string& unit, int32_t count, int64_t seconds) override {
        Events.push_back("unit " + unit + " " + std::to_string(count));
        // Kept apart from Events because elapsed time differs from run to run and would spoil the
        // exact comparison.
        Seconds.push_back(seconds);
    }
    void ShowItemBlind(const std::string& text) override { Events.push_back("blind " + text); }
    void HideProgress() override { Events.push_back("hide"); }
    std::vector<std::string> Events;
    std::vector<int64_t> Seconds;
};

class ProgressMeldungTest : public ::testing::Test {
protected:
    void SetUp() override { TProgressMeldung::Instance().SetView(&View); }
    // Runs before the fixture's members are destroyed, so the shared instance does not keep a
    // pointer to a dead view.
    void TearDown() override { TProgressMeldung::Instance().SetView(nullptr); }
    RecordingProgress View;
};

TEST_F(ProgressMeldungTest, CountsShowTheUnitsBeforeEachCall) {
    auto& p = TProgressMeldung::Instance();
    {
        korvex::TProgressScope step("Compiliere", "Baustein");
        p.AktBau("OB1");
        p.AktBau("FC1");
        p.AktBau("FC2");
        EXPECT_EQ(p.AktEinheit(), "FC2");
    }
    // The number is the count of units reported before this one, so three calls give 0, 1 and 2.
    EXPECT_EQ(View.Events, (std::vector<std::string>{"show Compiliere/Baustein/", "unit OB1 0", "unit FC1 1",
                                                     "unit FC2 2", "hide"}));
    for (int64_t s : View.Seconds) EXPECT_GE(s, 0);
}

TEST_F(ProgressMeldungTest, NestedStepsGiveTheOuterTextsBackAlsoOnAnException) {
    auto& p = TProgressMeldung::Instance();
    try {
        korvex::TProgressScope outer("A", "Block");
        p.AktBau("OB1");
        {
            korvex::TProgressScope inner("B", "Line");
            p.AktBau("12");
            EXPECT_EQ(p.Depth(), 2u);
        }
        EXPECT_TRUE(p.Visible());
        EXPECT_EQ(p.Caption(), "A");
        EXPECT_EQ(p.Action(), "Block");
        EXPECT_EQ(p.AktEinheit(), "OB1");
        // The count belongs to the inner step and is not given back.
        p.AktBau("FC1");
        // Unwinding destroys the outer scope before the handler runs, so the closing "hide" is
        // already recorded there.
        throw std::runtime_error("Abbruch");
    } catch (const std::runtime_error&) {
        // The steps' scopes have been left: what counts is the state after them.
    }
    EXPECT_FALSE(p.Visible());
    // The inner step starts counting at 0 again. When it closes, the outer texts are shown once
    // more with the unit that was current, OB1.
    EXPECT_EQ(View.Events, (std::vector<std::string>{"show A/Block/", "unit OB1 0", "show B/Line/", "unit 12 0",
                                                     "show A/Block/OB1", "unit FC1 1", "hide"}));
}

TEST_F(ProgressMeldungTest, WithoutAnOpenStepAktBauDoesNothingAndHideNamesHides) {
    auto& p = TProgressMeldung::Instance();
    p.AktBau("OB1");
    p.HideNames();
    EXPECT_EQ(View.Events, (std::vector<std::string>{"hide"}));
    EXPECT_FALSE(p.Visible());
}

TEST_F(ProgressMeldungTest, ReportsOfSeveralThreadsAreEachCountedOnce) {
    auto& p = TProgressMeldung::Instance();
    korvex::TProgressScope step("Importiere", "Symbol");
    constexpr int kPerThread = 200;
    auto report = [&p] {
        for (int i = 0; i < kPerThread; ++i) p.AktBau("S");
    };
    std::thread a(report), b(report);
    a.join();
    b.join();
    EXPECT_EQ(p.Count(), 2 * kPerThread);
    // One "show" and 400 units; the step is still open, so there is no "hide" yet. The recording
    // view has no lock of its own, so its calls must arrive one at a time.
    EXPECT_EQ(View.Events.size(), 1u + 2 * kPerThread);
}

// The window handles the program's messages while it shows (as the real one does to stay
// painted); a message handled then may run a long operation with a step of its own.
class PumpingProgress : public RecordingProgress {
public:
    void ShowNames(const std::string& caption, const std::string& action, const std::string& unit) override {
        RecordingProgress::ShowNames(caption, action, unit);
        // Two further calls arrive here: the one for the inner step, and "Laden" again when that
        // step closes. Without the flag the latter would open another step, and so on without end.
        if (caption != "Laden" || FPumped) return;
        FPumped = true;  // the one message that waited
        // Opened while the outer scope is still inside its call to the view. A plain lock held
        // across that call would wait for itself here.
        korvex::TProgressScope check("Prüfe", "Konsistenz");
        TProgressMeldung::Instance().AktBau("Anlage");
    }

private:
    bool FPumped = false;
};

TEST(ProgressMeldungPump, AStepOpenedWhileTheWindowShowsAnotherDoesNotWaitForIt) {
    PumpingProgress view;
    TProgressMeldung::Instance().SetView(&view);
    {
        korvex::TProgressScope load("Laden", "Projekt");
        EXPECT_EQ(TProgressMeldung::Instance().Caption(), "Laden");
    }
    TProgressMeldung::Instance().SetView(nullptr);
    EXPECT_EQ(view.Events, (std::vector<std::string>{"show Laden/Projekt/", "show Prüfe/Konsistenz/", "unit Anlage 0",
                                                     "show Laden/Projekt/", "hide"}));
}

}  // namespace
