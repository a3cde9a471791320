// The global variable windows "CoDeSys Globale Variablen" and "OMRON Globale Variablen" in the
// main window on the conveyor sample: opened from the SPS menu, a page only for the channels
// of their family, the chosen block's declaration in its grid, column widths kept in the
// project ini, a message location that opens page, block and line, deleting a block.

// The drives name a parameter "signals", which Qt defines: they come first.
#include "drives/AntrBase.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <filesystem>

#include "QtShellFixture.h"
#include "app/sample/ConveyorSample.h"
#include "core/Location.h"
#include "core/Settings.h"
#include "couplings/CdsCouplings.h"
#include "couplings/CdsGlobalVars.h"
#include "couplings/ExternSchnittstelleOmr.h"
#include "couplings/OmrGlobalVars.h"
#include "plc/blocks/DataStore.h"
#include "plc/blocks/S7DeklaB.h"
#include "plc/types/SymbolRecords.h"
#include "shell/editors/ui/GlobalVarListForm.h"
#include "shell/ui/FormHaupt.h"
#include "shell/ui/QtMainLoop.h"
#include "signals/Channels.h"

namespace {

namespace fs = std::filesystem;
using korvex::editors::dcName;
using korvex::editors::ui::GlobalVarWindow;
using korvex::editors::ui::TGlobalVarFamily;
using korvex::editors::ui::TGlobalVarListForm;

// The order of the declarations matters: once the root line is expanded, Start is expected in row
// 1 and Speed in row 2.
constexpr const char* CdsExport =
    "(* @GLOBAL_VARIABLE_LIST := 'Globale_Variablen' *)\r\n"
    "VAR_GLOBAL\r\n"
    "  Start AT %IX0.0 : BOOL; (* Taster Start *)\r\n"
    "  Speed AT %QW4 : INT;\r\n"
    "END_VAR\r\n";

// Sets up one CoDeSys channel and two Omron channels with imported variables, then drives the
// windows through menu clicks, message locations and their own widgets. The page index in a window
// is the channel number, so the same number picks the tab, block list, data set and grid. The
// variable lists are reached through global functions and not owned by the fixture, which is why
// TearDown has to empty them. Tests change channel 1 or 2 and can use the other one as the
// unchanged counterpart.
class GlobalVarWindows : public shell_test::ConveyorWindowFixture {
protected:
    void SetUp() override {
        ConveyorWindowFixture::SetUp();
        // Needs the main window, which the base SetUp has to have created first.
        korvex::editors::ui::InstallGlobalVarWindows(Form.get());
        // Channel 0 a CoDeSys V2.3 coupling, channels 1 and 2 Omron couplings.
        auto cds = std::make_unique<korvex::cds::TExternSchnittstelleCds>(0);
        // This name comes back as the caption of the channel's tab.
        cds->EdName = "Line";
        SchnittstellenList().SetIntf(0, std::move(cds));
        korvex::cds::CdsGlobalVarList(0).ImportGlobalVars(CdsExport, korvex::cds::TAppendReplace::arReplace,
                                                          korvex::cds::CdsV23Profile(), false);
        for (int ch : {1, 2}) {
            auto c = std::make_unique<TExternSchnittstelleOmr>(ch);
            c->EdName = ch == 2 ? "Press" : "Oven";
            SchnittstellenList().SetIntf(ch, std::move(c));
            std::vector<std::string> errors;
            korvex::couplings::OmrGlobalVarList(ch).ImportGlobalVars({{"", "Name", "Data Type", "", "AT"},
                                                                      {"1", "Start", "BOOL", "", "%CIO1.0"},
                                                                      {"2", "Speed", "INT", "", "%W10"},
                                                                      {"3", "Level", "INT", "", "%W12"}},
                                                                     Dir, errors);
        }
    }
    void TearDown() override {
        // The windows go first, while the blocks their grids show still exist; then the lists and
        // the couplings are emptied, and the main window is left to the base class.
        korvex::editors::ui::UninstallGlobalVarWindows();
        korvex::cds::CdsGlobalVarList(0).ClearGlobalVarList(false);
        for (int ch : {1, 2}) korvex::couplings::OmrGlobalVarList(ch).ClearGlobalVarList();
        SchnittstellenList().Clear();
        ConveyorWindowFixture::TearDown();
    }
    // Clicks the menu item and runs the event loop until the family's window is visible. The
    // result of the wait is not passed on: if the window never appears, the caller gets whatever
    // GlobalVarWindow returns, possibly null.
    TGlobalVarListForm* Open(const char* menuItem, TGlobalVarFamily f) {
        Form->Core().Menu().Click(menuItem);
        shell_test::ProcessUntil([f] { return GlobalVarWindow(f) && GlobalVarWindow(f)->isVisible(); });
        return GlobalVarWindow(f);
    }
    // Hidden tabs keep their index, so {1, 2} means that the pages of channels 1 and 2 are shown
    // and pages 0 and 3 are hidden.
    static std::vector<int> VisiblePages(const TGlobalVarListForm& w) {
        std::vector<int> v;
        for (int i = 0; i < 4; ++i)
            if (w.PageControl1->isTabVisible(i)) v.push_back(i);
        return v;
    }
    static std::string Cell(TGlobalVarListForm& w, int page, int row, int32_t field) {
        return w.VarDataSet[page].CellText(row, field);
    }
};

}  // namespace

// Runs the same checks for both families. The first rows differ in kind: the CoDeSys grid begins
// with the root line "I00", which holds the variables, whereas the Omron grid begins directly with
// the variable Start.
TEST_F(GlobalVarWindows, EachMenuOpensItsFamilysPagesWithTheChannelsBlocks) {
    struct Case {
        const char* menu;
        TGlobalVarFamily family;
        const char* title;
        std::vector<int> pages;
        int page;
        const char* caption;
        std::vector<std::string> blocks;
        const char* firstName;  // the first row's name in the grid
        const char* version;
    } cases[] = {
        {"MiCdsGlobalVar", TGlobalVarFamily::CoDeSys, "CoDeSys Globale Variablen", {0}, 0, "Line",
         {"Globale_Variablen"}, "I00", "V2.3"},
        {"MiOmrGlobalVar", TGlobalVarFamily::Omron, "OMRON Globale Variablen", {1, 2}, 2, "Press", {"CIO", "Work"},
         "Start", "NJ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TGlobalVarListForm* w = Open(c.menu, c.family);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle().toStdString(), c.title);
        EXPECT_EQ(VisiblePages(*w), c.pages);
        EXPECT_EQ(w->PageControl1->tabText(c.page).toStdString(), c.caption);
        std::vector<std::string> blocks;
        for (int r = 0; r < w->LbGlobalVarList[c.page]->count(); ++r)
            blocks.push_back(w->LbGlobalVarList[c.page]->item(r)->text().toStdString());
        EXPECT_EQ(blocks, c.blocks);
        // The first block is chosen and shown; its version in the label.
        ASSERT_TRUE(w->VarDataSet[c.page].Active());
        EXPECT_EQ(Cell(*w, c.page, 0, dcName), c.firstName);
        // The window has a single version label for all its pages, so the page has to be current
        // before the label is read.
        w->PageControl1->setCurrentIndex(c.page);
        EXPECT_EQ(w->LdVersion->text().toStdString(), c.version);
        // Only the declaration is shown: no lines are added here.
        EXPECT_FALSE(w->VarDataSet[c.page].CanInsertRecord(0));
        EXPECT_FALSE(w->VarDataSet[c.page].Field(korvex::editors::dcAdresse).Visible);
    }
    // The CoDeSys block's variables are the members of its root line.
    TGlobalVarListForm* w = GlobalVarWindow(TGlobalVarFamily::CoDeSys);
    // Start and Speed sit below the root line and are expected as rows 1 and 2 only after
    // expanding.
    w->VarDataSet[0].AlleExpandieren();
    EXPECT_EQ(Cell(*w, 0, 1, dcName), "Start");
    EXPECT_EQ(Cell(*w, 0, 2, dcName), "Speed");
    EXPECT_EQ(w->VarGrid[0]->QualifiedName(*w->VarDataSet[0].GetS7DL(1)), "I00.Start");
}

// Widths are stored in characters, not pixels, in one ini section per page and one key per column.
TEST_F(GlobalVarWindows, ColumnWidthsComeBackFromTheProjectIniCapped) {
    TGlobalVarListForm* w = Open("MiOmrGlobalVar", TGlobalVarFamily::Omron);
    ASSERT_NE(w, nullptr);
    const int nameCol = w->VarGrid[1]->Model().ColumnOf(dcName);
    // 45 characters wide, as the grid measures them.
    const int cw = QFontMetrics(w->VarGrid[1]->font()).horizontalAdvance(QLatin1Char('0'));
    // With a zero 7 pixels wide this sets 45 * 7 + 8 = 323 pixels, which has to be stored as 45.
    w->VarGrid[1]->setColumnWidth(nameCol, 45 * cw + 8);
    w->close();
    // The closed window is released while events are processed. From here on w is dangling until
    // it is assigned again, so anything needed from the old window, such as nameCol, is fetched
    // before this point.
    QApplication::processEvents();
    ASSERT_EQ(GlobalVarWindow(TGlobalVarFamily::Omron), nullptr) << "a closed window is released";
    TZqIniFile* ini = korvex::ZqIniFile();
    ASSERT_NE(ini, nullptr);
    const std::string key = "C" + std::to_string(nameCol);
    EXPECT_EQ(ini->ReadInteger("Omr_VAR_GRID_1", key, 0), 45);
    // Written while no window is open, so the value can reach page 2 only by being read on
    // reopening. There 500 is cut to 120, while the 45 of page 1 is below the cap and stays.
    ini->WriteInteger("Omr_VAR_GRID_2", key, 500);
    w = Open("MiOmrGlobalVar", TGlobalVarFamily::Omron);
    EXPECT_EQ(w->VarDataSet[1].Field(dcName).DisplayWidth, 45);
    EXPECT_EQ(w->VarDataSet[2].Field(dcName).DisplayWidth, 120);
    EXPECT_FALSE(ini->SectionExists("CDS_VAR_GRID_1"));
}

// No menu item is clicked here: the location itself has to create and show the window, then select
// channel 1's page, the block and the line.
TEST_F(GlobalVarWindows, AMessageLocationOpensPageBlockAndLine) {
    TCustomDataStore* work = korvex::couplings::OmrGlobalVarList(1).Block("Work");
    ASSERT_NE(work, nullptr);
    TS7DL* level = work->DekloB()->GetLine(1);
    ASSERT_EQ(level->FDeklaName, "Level");
    std::shared_ptr<TLocation> at = work->DekloB()->LocationDeklaB(level, dcName, "Typ");
    ASSERT_EQ(at->LocBereich(), lbOgvDeklaB);
    at->ShowLocation();
    TGlobalVarListForm* w = GlobalVarWindow(TGlobalVarFamily::Omron);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->PageControl1->currentIndex(), 1);
    EXPECT_EQ(w->LbGlobalVarList[1]->currentItem()->text(), "Work");
    EXPECT_EQ(w->VarDataSet[1].RecNo(), 1);
    EXPECT_EQ(w->VarGrid[1]->currentIndex().row(), 1);
    EXPECT_EQ(GlobalVarWindow(TGlobalVarFamily::CoDeSys), nullptr) << "the other family's window stays shut";
    // A line drags as its symbolic operand.
    EXPECT_EQ(w->VarGrid[1]->DragSource, dqOmrGlobalVar);
    EXPECT_EQ(w->VarGrid[1]->QualifiedName(*level), "I01.Level");
}

TEST_F(GlobalVarWindows, DeleteRemovesTheChosenBlockWithItsFile) {
    // Writes the blocks to files first, so that there is a file whose removal can be checked.
    korvex::couplings::OmrGlobalVarList(2).StoreGlobalVarList(Dir);
    const fs::path file = Dir / korvex::couplings::OmrGlobalVarList(2).BlockFileName("CIO");
    ASSERT_TRUE(fs::exists(file));
    TGlobalVarListForm* w = Open("MiOmrGlobalVar", TGlobalVarFamily::Omron);
    // The button acts on the current page and its selected block, so both are set explicitly; row
    // 0 is "CIO".
    w->PageControl1->setCurrentIndex(2);
    w->LbGlobalVarList[2]->setCurrentRow(0);
    w->BDeleteGlobalVarBlock->click();
    EXPECT_FALSE(fs::exists(file));
    // Has to stop the test on a wrong count, because item(0) is null in an empty list.
    ASSERT_EQ(w->LbGlobalVarList[2]->count(), 1);
    EXPECT_EQ(w->LbGlobalVarList[2]->item(0)->text(), "Work");
    EXPECT_EQ(Cell(*w, 2, 0, dcName), "Speed") << "the remaining block is shown";
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(korvex::couplings::OmrGlobalVarList(1).Count(), 2u) << "another channel keeps its blocks";
}

TEST_F(GlobalVarWindows, AnImportWhileTheWindowShowsABlockRebindsItsGrid) {
    TGlobalVarListForm* w = Open("MiOmrGlobalVar", TGlobalVarFamily::Omron);
    ASSERT_TRUE(w->VarDataSet[2].Active());
    // The import frees the shown blocks and makes new ones.
    std::vector<std::string> errors;
    korvex::couplings::OmrGlobalVarList(2).ImportGlobalVars(
        {{"", "Name", "Data Type", "", "AT"}, {"1", "Motor", "BOOL", "", "%H3.1"}}, Dir, errors);
    // The window is checked only after pending events have run, and without reopening it or
    // selecting a block.
    QApplication::processEvents();
    ASSERT_EQ(w->LbGlobalVarList[2]->count(), 1);
    EXPECT_EQ(w->LbGlobalVarList[2]->item(0)->text(), "Holding");
    ASSERT_TRUE(w->VarDataSet[2].Active());
    // Compares pointers: the data set has to refer to the newly made block and not to the freed
    // one it showed before.
    EXPECT_EQ(w->VarDataSet[2].VarBlock(), korvex::couplings::OmrGlobalVarList(2).Block("Holding"));
    EXPECT_EQ(Cell(*w, 2, 0, dcName), "Motor");
    // Paints at once instead of queuing an update, so a grid still holding lines of the freed
    // block would access them inside this test.
    w->VarGrid[2]->repaint();
}
