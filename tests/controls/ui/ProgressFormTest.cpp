// The progress window shows the steps of the progress model, nested and from other threads.
#include "ControlsUiFixture.h"
#include "controls/ui/Buttons.h"
#include "support/UserInput.h"

#include <QTimer>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

using namespace controls_ui_test;

namespace {

class ProgressForm : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        FForm = std::make_unique<TProgressMeldungForm>();
        FForm->Install();
    }
    void TearDown() override {
        FForm.reset();
        WidgetTest::TearDown();
    }
    std::unique_ptr<TProgressMeldungForm> FForm;  // made once the application exists
    TProgressMeldungForm& Form() { return *FForm; }
    TProgressMeldung& Model = TProgressMeldung::Instance();
};

TEST_F(ProgressForm, CountsUnitsAndSecondsOfTheStep) {
    {
        korvex::TProgressScope step("Compiliere", "Baustein :");
        EXPECT_TRUE(Form().isVisible());
        EXPECT_EQ(Form().windowTitle(), "Compiliere");
        std::vector<QString> counts;
        for (const char* unit : {"OB1", "FC1", "FC2"}) {
            Model.AktBau(unit);
            counts.push_back(Form().LAnzahl->text());
        }
        EXPECT_EQ(counts, (std::vector<QString>{"0", "1", "2"}));
        EXPECT_EQ(Form().LAktEinheit->text(), "FC2");
        EXPECT_EQ(Form().LDauer->text(), "  0 s");
    }
    EXPECT_FALSE(Form().isVisible());
}

TEST_F(ProgressForm, InnerStepGivesTheOuterTextsBack) {
    korvex::TProgressScope a("A", "Block");
    Model.AktBau("OB1");
    {
        korvex::TProgressScope b("B", "Line");
        EXPECT_EQ(Form().windowTitle(), "B");
        EXPECT_TRUE(Form().LAktEinheit->text().isEmpty());
    }
    EXPECT_TRUE(Form().isVisible());
    EXPECT_EQ(Form().windowTitle(), "A");
    EXPECT_EQ(Form().LAktion->text(), "Block");
    EXPECT_EQ(Form().LAktEinheit->text(), "OB1");
}

TEST_F(ProgressForm, ReportsOfAnotherThreadReachTheWindowThroughTheGuiThread) {
    korvex::TProgressScope step("Lade", "Anlage");
    std::thread worker([this] {
        Model.AktBau("Band 1");
        Model.ItemBlind("17");
    });
    worker.join();
    EXPECT_TRUE(ProcessUntil([this] { return Form().LItemBlinderZaehler->text() == "17"; }));
    EXPECT_EQ(Form().LAktEinheit->text(), "Band 1");
}

// Work in this thread that the user may cancel: its window shows "Abbrechen" (a plain step
// does not) and is modal, and each unit of the work lets the user's input through, so that a
// click on the button while the work runs ends it at the next unit. After the step the button
// is gone and the window is modal no longer.
TEST_F(ProgressForm, AbbrechenClickedWhileTheWorkRunsEndsItAtTheNextUnit) {
    {
        korvex::TProgressScope plain("Lade", "Anlage");
        Model.AktBau("Band 1");
        EXPECT_FALSE(Form().BAbbrechen->isVisible());
    }
    constexpr int all = 5000;
    int units = 0;
    bool shown = false;
    Qt::WindowModality modality = Qt::NonModal;
    {
        korvex::TProgressScope step("Suche nach allen Datentypen", "Datentyp:", true);
        // The user's click on the button, handled while the work below runs.
        QTimer::singleShot(0, &Form(), [&] {
            shown = Form().isVisible() && Form().BAbbrechen->isVisible();
            modality = Form().windowModality();
            korvex::test::ClickOn(*Form().BAbbrechen);
        });
        for (; units < all && !Model.CancelRequested(); ++units) {
            Model.AktBau(std::to_string(units));
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        EXPECT_EQ(Form().LAktEinheit->text(), QString::number(units - 1)) << "the window shows the last unit";
    }
    EXPECT_TRUE(shown) << "the button shows while the work runs";
    EXPECT_EQ(modality, Qt::ApplicationModal);
    EXPECT_LE(units, 3) << "the click reached the button only after " << units << " units";
    EXPECT_FALSE(Model.CancelRequested());
    EXPECT_FALSE(Form().isVisible());
    EXPECT_FALSE(Form().BAbbrechen->isVisible());
    EXPECT_EQ(Form().windowModality(), Qt::NonModal);
}

}  // namespace
