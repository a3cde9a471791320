// The jump to a message's place: a block place opens the block's editor at its network and
// line, an element's place opens its property form at that place, and closing the place
// closes the form with OK or Cancel.

#include "shell/LocationNavigator.h"

#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "plant/El.h"
#include "plant/Modul.h"
#include "plant/ModulFactory.h"
#include "plant/AnlageGlob.h"
#include "plant/SimulationU.h"
#include "plc/blocks/SPSProgU.h"
#include "shell/AnlageEdit.h"
#include "shell/EditorCommands.h"
#include "shell/SimulationPart.h"
#include "support/BlockEditors.h"

namespace {

using korvex::test::RecordingEditors;

// A property form that tells what was asked of it.
struct TFormLog {
    int Made = 0, Focused = 0, Closed = 0;
    const TLocation* At = nullptr;
};
class RecordingMask : public TModulEditMask {
public:
    explicit RecordingMask(TFormLog& log) : FLog(log) { ++FLog.Made; }
    void ShowStayOnTop() override {}
    void FocusLocation(const TLocation* at) override {
        ++FLog.Focused;
        FLog.At = at;
    }
    void CloseForm() override { ++FLog.Closed; }

private:
    TFormLog& FLog;
};

class LocationNavigator : public shell_test::ShellFixture {
protected:
    void TearDown() override {
        korvex::SetModulFormMaker({});
        ShellFixture::TearDown();
    }
};

TEST_F(LocationNavigator, ABlocksPlaceOpensItsEditorAndAnElementsPlaceItsForm) {
    auto& core = MakeCore();
    core.ProjektNeu();
    korvex::shell::TShellLocationNavigator navigator;
    RecordingEditors editors;
    TLocationS7Editor line("U E 1.0", 4, 2, TBauLocInfo{"OB1", static_cast<uint8_t>(OB_Opt), 1, ""});
    line.ShowLocation();
    ASSERT_EQ(editors.Open.size(), 1u);
    EXPECT_EQ(editors.Open[0].Kind, OB_Opt);
    EXPECT_EQ(editors.Open[0].Nr, 1);
    EXPECT_EQ(editors.Open[0].Network, 2);
    EXPECT_EQ(editors.Open[0].Line, 4);
    TLocationBau block(TBauLocInfo{"FC7", static_cast<uint8_t>(FC_Opt), 7, ""});
    block.ShowLocation();
    ASSERT_EQ(editors.Open.size(), 2u);
    EXPECT_EQ(editors.Open[1].Kind, FC_Opt);
    EXPECT_EQ(editors.Open[1].Nr, 7);

    TFormLog log;
    korvex::SetModulFormMaker([&](TModul&) { return std::make_unique<RecordingMask>(log); });
    TEl* el = korvex::CreateElementByName("TElStatik");
    ASSERT_NE(el, nullptr);
    TLocationModul page(el, nullptr, "TbVar");
    page.ShowLocation();
    EXPECT_EQ(log.Made, 1);
    EXPECT_EQ(log.At, &page) << "the form shows the place's page";
    // A second jump focuses the open form; Cancel closes it.
    page.ShowLocation();
    EXPECT_EQ(log.Made, 1);
    EXPECT_EQ(log.Focused, 2);
    page.CloseCancelLocation();
    EXPECT_EQ(log.Closed, 1);
    // A place of nothing is passed over.
    TLocationSymList row(1, 3);
    row.ShowLocation();
    EXPECT_EQ(editors.Open.size(), 2u);
    EXPECT_EQ(log.Made, 1);
}

// A start step that fails names its element in the box; that element alone is selected then
// and its form opens, so the user lands where the fault is.
TEST_F(LocationNavigator, AStartThatFailsInAnElementOpensThatElementsFormAlone) {
    auto& core = MakeCore();
    core.ProjektNeu();
    TFormLog log;
    std::vector<TModul*> forms;
    korvex::SetModulFormMaker([&](TModul& m) {
        forms.push_back(&m);
        return std::make_unique<RecordingMask>(log);
    });
    TEl* other = korvex::CreateElementByName("TElStatik");
    TEl* button = korvex::CreateElementByName("TElSchliesser");  // no address: its start fails
    ASSERT_TRUE(other && button);
    button->SetElName("Ohne");
    korvex::shell::AnlageEdit()->ClearSelected(false);
    korvex::shell::AnlageEdit()->AddSelected(other);
    EXPECT_FALSE(korvex::shell::ProjektSimulation()->StartSimulation());
    EXPECT_TRUE(Messages->Saw("Fehler bei OnStart in Element Schließer: Ohne"));
    EXPECT_EQ(forms, std::vector<TModul*>{button});
    Pump();  // the selection's messages
    ASSERT_EQ(AnlageGlob().Selected.Count(), 1);
    EXPECT_EQ(AnlageGlob().Selected.GetElement(0), button);
    EXPECT_EQ(AnlageGlob().FCurrentEdiElement, nullptr) << "the slot is cleared";
    // With nothing recorded the command only closes the open forms.
    EXPECT_FALSE(korvex::shell::EditErrorElem());
    EXPECT_EQ(forms.size(), 1u);
}

}  // namespace
