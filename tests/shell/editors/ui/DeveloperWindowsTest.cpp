// The developer windows of the program's types and declaration grids, chosen from the
// main menu's "Extras > Entwickler" with clicks: the UDT list and the grids' trace log.

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QtTest/QTest>
#include <filesystem>

#include "QtShellFixture.h"
#include "app/sample/ConveyorSample.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/blocks/UdtList.h"
#include "plc/editors/DeklaDataSetLog.h"
#include "shell/editors/ui/ComDataSetLogForm.h"
#include "shell/editors/ui/DataEditors.h"
#include "shell/editors/ui/DeklaGrid.h"
#include "shell/editors/ui/S7Editors.h"
#include "shell/editors/ui/UdtListForm.h"
#include "shell/ui/FormHaupt.h"
#include "shell/ui/ToolBars.h"
#include "support/MenuClicks.h"

namespace {

namespace fs = std::filesystem;
namespace ed = korvex::editors;

class DeveloperWindows : public shell_test::ConveyorWindowFixture {
protected:
    void SetUp() override {
        ConveyorWindowFixture::SetUp();
        korvex::editors::ui::InstallBlockEditors(*Form);
    }
    void TearDown() override {
        korvex::editors::ui::BlockEditorList().CloseAll();
        korvex::editors::ui::UninstallBlockEditors();
        UdtList().ClearUpUdtList();
        ConveyorWindowFixture::TearDown();
    }
    void Choose(const char* item) {
        std::string why;
        EXPECT_TRUE(korvex::test::ClickMenuPath(*Form->menuBar(), {"MExtras", "MiEntwickler", item}, &why)) << why;
    }
};

TEST_F(DeveloperWindows, TheUdtListShowsTheProjectsTypesSorted) {
    for (const char* name : {"Ventil", "Motor"}) UdtList().CreateUserDefinedTypeBySym(name);
    Choose("S7UdtForm");
    QWidget* w = nullptr;
    ASSERT_TRUE(shell_test::ProcessUntil([&] {
        w = Form->findChild<QWidget*>(QStringLiteral("S7UdtForm"));
        return w && w->isVisible();
    }));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("S7UdtForm"));
    auto* list = w->findChild<QListWidget*>(QStringLiteral("ListBoxUdts"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text().toStdString(), UdtList().GetUserDefinedType("Motor")->MyUdtName());
    EXPECT_EQ(list->item(1)->text().toStdString(), UdtList().GetUserDefinedType("Ventil")->MyUdtName());
    // Shown again, it lists what the project has then.
    w->hide();
    UdtList().CreateUserDefinedTypeBySym("Antrieb");
    Choose("S7UdtForm");
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return w->isVisible(); }));
    EXPECT_EQ(list->count(), 3);
}

// Down in a new data block's grid runs past its last row and begins a new line: the log
// has its rows; the window shows them and adds an empty row by its button.
TEST_F(DeveloperWindows, TheTraceLogShowsWhatTheGridsDid) {
    ed::TComDataSetLog::Instance().Clear();
    ASSERT_GE(SPSProg()->ItemAddTypNr(DB_Opt, 5), 0);
    auto* e = dynamic_cast<korvex::editors::ui::TDbEditor*>(Form->MdiArea()->activeSubWindow());
    ASSERT_NE(e, nullptr);
    // The data block's tool button of the declaration view, where rows can be added.
    QAction* dekla = Form->ToolBars().Button("TbDeklaration");
    ASSERT_NE(dekla, nullptr);
    QWidget* button = nullptr;
    for (QToolBar* bar : Form->findChildren<QToolBar*>())
        if (QWidget* w = bar->widgetForAction(dekla); w && w->isVisible()) button = w;
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(e->DataSet().View(), dbDeklaration);
    korvex::editors::ui::TComDeklaGrid* grid = e->Grid();
    ASSERT_EQ(grid->model()->rowCount(), 0);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(e->DataSet().State(), korvex::editors::dsInsert);
    EXPECT_NE(korvex::editors::ui::DataSetLog(), nullptr) << "made with the log's first row";

    Choose("ComDataSetLogForm");
    auto* log = korvex::editors::ui::DataSetLog();
    ASSERT_NE(log, nullptr);
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return log->isVisible(); }));
    EXPECT_EQ(log->windowTitle(), QStringLiteral("ComDataSetLogForm"));
    const QString text = log->Memo1->toPlainText();
    for (const char* row : {"MoveBy 1 EOF", "DoBeforInsert", "InitRecord           -> S7DL stat"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(row))) << row << "\n" << text.toStdString();
    const int lines = log->Memo1->blockCount();
    QTest::mouseClick(log->BLeerZeile, Qt::LeftButton);
    EXPECT_EQ(log->Memo1->blockCount(), lines + 1);
    QTest::mouseClick(log->BUpDateCursorPos, Qt::LeftButton);
    EXPECT_TRUE(log->LFRecNo->text().startsWith(QStringLiteral("RecNo "))) << log->LFRecNo->text().toStdString();
}

}  // namespace
