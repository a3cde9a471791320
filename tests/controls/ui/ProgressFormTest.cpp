// The progress window shows the steps of the progress model, nested and from other threads.
#include "ControlsUiFixture.h"
#include "controls/ui/Buttons.h"

#include <memory>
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

}  // namespace
