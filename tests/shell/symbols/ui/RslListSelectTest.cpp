// "Dateien auswählen" of the RSLogix export: the program's UDTs on the left, the chosen ones
// on the right, moved by the buttons, double clicks and the arrow keys.

#include "shell/symbols/ui/RsLogixWindows.h"

#include "support/QtApp.h"
#include "plc/blocks/UdtList.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using korvex::shell::symbols::ui::TRslListSelectForm;

namespace {

// The UDT list is shared by the whole process, so it is emptied before the three types are made
// and again afterwards; a leftover type would upset the counts below.
class RslListSelect : public ::testing::Test {
protected:
    void SetUp() override {
        korvex::test::TestApplication();
        UdtList().ClearUpUdtList();
        for (const char* n : {"Motor", "Pump", "Valve"}) UdtList().CreateUserDefinedTypeBySym(n);
        Form = std::make_unique<TRslListSelectForm>(nullptr, "plc.L5K");
        Form->show();
    }
    void TearDown() override {
        // The form goes before the list is emptied, so it does not outlive the types it was built
        // from.
        Form.reset();
        UdtList().ClearUpUdtList();
    }
    void Press(const char* caption) {
        // The loop returns at the first caption that matches, so FAIL is reached when no button
        // carries the text. A renamed button therefore fails here with its caption.
        for (QPushButton* b : Form->findChildren<QPushButton*>())
            if (b->text() == QString::fromUtf8(caption)) return b->click();
        FAIL() << caption;
    }
    std::unique_ptr<TRslListSelectForm> Form;
};

TEST_F(RslListSelect, ButtonsMoveTheMarkedNamesOrAllOfThem) {
    EXPECT_EQ(Form->LBAll->count(), 3);
    Form->LBAll->item(1)->setSelected(true);  // "Pump" (sorted)
    Press("--->");
    EXPECT_EQ(Form->GetData(), (std::vector<std::string>{"Pump"}));
    Press("Alle ->");
    EXPECT_EQ(Form->GetData(), (std::vector<std::string>{"Motor", "Pump", "Valve"}));
    Press("<- Alle");
    EXPECT_TRUE(Form->GetData().empty());
    // "<- Alle" has brought the three names back in sorted order, so item 0 is "Motor" again.
    Form->LBAll->item(0)->setSelected(true);
    emit Form->LBAll->itemDoubleClicked(Form->LBAll->item(0));
    EXPECT_EQ(Form->GetData(), (std::vector<std::string>{"Motor"}));
}

TEST_F(RslListSelect, ArrowKeysMoveAndTheFocusFollowsAnEmptiedList) {
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    Form->LBAll->setFocus();
    Form->LBAll->item(0)->setSelected(true);
    QTest::keyClick(Form->LBAll, Qt::Key_Right);
    EXPECT_EQ(Form->LBSelected->count(), 1);
    EXPECT_TRUE(Form->LBAll->hasFocus()) << "names are left";
    QTest::keyClick(Form->LBAll, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(Form->LBSelected->count(), 3) << "Ctrl moves all names";
    EXPECT_TRUE(Form->LBSelected->hasFocus()) << "the emptied list gives the focus away";
    Form->LBSelected->clearSelection();
    // The right list now holds Motor, Pump and Valve, so index 2 is "Valve". Clearing the marks
    // first keeps Left from taking the other names along, which is why exactly one name returns.
    Form->LBSelected->item(2)->setSelected(true);
    QTest::keyClick(Form->LBSelected, Qt::Key_Left);
    EXPECT_EQ(Form->LBAll->count(), 1);
    EXPECT_EQ(Form->LBAll->item(0)->text(), "Valve");
}

}  // namespace
