// The window "OMRON Globale Variablen" on the off-screen platform: only the pages of channels
// that hold an Omron coupling, captioned with its name; the chosen block's variables; a
// location that opens a page, a block and its line; deleting the chosen block.

#include "couplings/ui/OmrGlobalVarListForm.h"

#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include "../CouplingsTestSupport.h"
#include "couplings/ExternSchnittstelleOmr.h"
#include "couplings/OmrGlobalVars.h"
#include "couplings/CouplingsRegister.h"
#include "signals/Channels.h"
#include "support/TempFolder.h"
#include "UiTestSupport.h"

namespace {

using namespace korvex::test;
using namespace korvex::couplings;
using namespace korvex::couplings::ui;

// Checks which pages, blocks and lines the variable window shows for two Omron couplings. The
// fixture puts a coupling on channels 1 and 2 and imports the same three variables for each, which
// fall into a "CIO" block and a "Work" block; the tests then open the window and read its widgets.
// Pages, block lists and grids are indexed by channel number.
class OmrGlobalVarListForm : public ::testing::Test {
protected:
    void SetUp() override {
        CouplingReset::Reset();
        CouplingsTestApp();
        RegisterCouplings();
        for (int ch : {1, 2}) {
            auto c = std::make_unique<TExternSchnittstelleOmr>(ch);
            c->EdName = ch == 2 ? "Press" : "Oven";
            SchnittstellenList().SetIntf(ch, std::move(c));
            std::vector<std::string> errors;
            // The first row holds the column titles. The address decides the block: %CIO1.0 goes
            // to "CIO", %W10 and %W12 to "Work".
            OmrGlobalVarList(ch).ImportGlobalVars({{"", "Name", "Data Type", "", "AT"},
                                                   {"1", "Start", "BOOL", "", "%CIO1.0"},
                                                   {"2", "Speed", "INT", "", "%W10"},
                                                   {"3", "Level", "INT", "", "%W12"}},
                                                  Dir.Path(), errors);
        }
    }
    void TearDown() override {
        // The variable lists are kept per channel outside the fixture, so they would otherwise
        // still hold these variables in the next test.
        for (int ch : {1, 2}) OmrGlobalVarList(ch).ClearGlobalVarList();
        SchnittstellenList().Clear();
        CouplingReset::Reset();
    }
    TempFolder Dir{"korvex_omrwin_"};
};

}  // namespace

TEST_F(OmrGlobalVarListForm, OnlyTheOmronChannelsHavePagesWithTheirBlocks) {
    TOmrGlobalVarListForm w(nullptr);
    std::vector<int> visible;
    for (int i = 0; i < 4; ++i)
        if (w.PageControl1->isTabVisible(i)) visible.push_back(i);
    // Channels 0 and 3 have no Omron coupling, so their pages exist but stay hidden.
    EXPECT_EQ(visible, (std::vector<int>{1, 2}));
    EXPECT_EQ(w.PageControl1->tabText(2), "Press");
    EXPECT_EQ(w.LbGlobalVarList[2]->count(), 2);
    EXPECT_EQ(w.LbGlobalVarList[2]->item(0)->text(), "CIO");
    EXPECT_EQ(w.OmrVarGrid[2]->rowCount(), 1);  // the first block is chosen
    // The shown address carries the channel in two digits: %CIO1.0 on channel 2 becomes
    // %I02.CIO1.0.
    EXPECT_EQ(w.OmrVarGrid[2]->item(0, 3)->text(), "%I02.CIO1.0");
    EXPECT_EQ(w.LdOmronVersion->text(), "NJ");
}

TEST_F(OmrGlobalVarListForm, ALocationOpensPageBlockAndLine) {
    TOmrGlobalVarListForm w(nullptr);
    w.MarkLocation(1, "Work", "Level");
    EXPECT_EQ(w.PageControl1->currentIndex(), 1);
    EXPECT_EQ(w.LbGlobalVarList[1]->currentItem()->text(), "Work");
    // "Work" holds Speed in row 0 and Level in row 1, so the name has to be searched, not just the
    // block opened.
    EXPECT_EQ(w.OmrVarGrid[1]->currentRow(), 1);
    EXPECT_EQ(w.OmrVarGrid[1]->item(1, 0)->text(), "Level");
}
