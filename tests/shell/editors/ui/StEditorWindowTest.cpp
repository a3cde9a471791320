// The structured-text editor in the main window on the conveyor sample: a "*.ST" block
// opened as the F3 chooser opens it, its messages at their lines, "Speichern unter" with
// the text of the pane, and the watch table kept in the project folder.

// The drives name a parameter "signals", which Qt defines: they come first.
#include "drives/AntrBase.h"

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QtTest/QTest>
#include <filesystem>

#include "QtShellFixture.h"
#include "app/sample/ConveyorSample.h"
#include "controls/ui/GridWidgets.h"
#include "core/ErrList.h"
#include "plc/blocks/BlockFiles.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/editors/S7EditorList.h"
#include "shell/editors/ui/S7Editors.h"
#include "shell/editors/ui/StEditor.h"
#include "shell/ui/FormHaupt.h"
#include "shell/ui/QtMainLoop.h"

namespace {

namespace fs = std::filesystem;
using korvex::editors::ui::TSTEditor;

class StEditorWindow : public shell_test::ConveyorWindowFixture {
protected:
    void SetUp() override {
        ConveyorWindowFixture::SetUp();
        korvex::editors::ui::InstallBlockEditors(*Form);
        TSTBau st;
        st.SetBauTyp(FCSOpt);
        st.SetStName("Motor");
        st.Init();
        ASSERT_TRUE(st.SaveToFile());
    }
    void TearDown() override {
        korvex::editors::ui::BlockEditorList().CloseAll();
        korvex::editors::ui::UninstallBlockEditors();
        ConveyorWindowFixture::TearDown();
    }
    TSTEditor* Open() {
        SPSProg()->ItemAddFileName("Motor.ST", XB_Opt, 0, -1, 0);
        shell_test::ProcessUntil([this] { return Active() != nullptr; });
        return Active();
    }
    TSTEditor* Active() const { return dynamic_cast<TSTEditor*>(Form->MdiArea()->activeSubWindow()); }

};

TEST_F(StEditorWindow, OpensTheBlockListsMessagesAtTheirLinesAndSavesUnderANewName) {
    TSTEditor* e = Open();
    ASSERT_NE(e, nullptr) << (Messages->Texts.empty() ? std::string() : Messages->Texts.front());
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Motor"));
    EXPECT_TRUE(e->Code()->toPlainText().startsWith(QStringLiteral("FUNCTION "))) << e->Code()->toPlainText().toStdString();
    EXPECT_TRUE(Messages->Texts.empty()) << Messages->Texts.front();
    // Opening it again brings up the same window.
    SPSProg()->ItemAddFileName("Motor.ST", XB_Opt, 0, -1, 0);
    EXPECT_EQ(Active(), e);
    EXPECT_EQ(korvex::editors::ui::BlockEditorList().DataCount(), 1);

    // A message with a position names its line and puts the caret there.
    const int third = e->Code()->document()->findBlockByNumber(2).position() + 3;
    TErrList errors;
    errors.AddMeldOhneLine("Hinweis");
    errors.AddErr("Unbekannter Bezeichner", 0, third);
    e->FillMeldFenster(errors);
    EXPECT_EQ(e->Messages()->toPlainText(), QStringLiteral("Hinweis\nZeile 3 : Unbekannter Bezeichner"));
    errors.Clear();
    errors.AddErr("Unbekannter Bezeichner", 0, third);
    e->FillMeldFenster(errors);
    EXPECT_EQ(e->Code()->textCursor().position(), third);

    // "Speichern unter" takes the text of the pane, under a name of the project folder.
    e->Code()->moveCursor(QTextCursor::End);
    QTest::keyClick(e->Code(), Qt::Key_Return);
    QTest::keyClicks(e->Code(), QStringLiteral("(* neu *)"));
    TSTEditor::AskSaveAsName() = [this](QWidget*) { return (Dir / "Motor2.txt").string(); };
    e->SaveAs();
    TSTBau back;
    back.LoadCodeFromFile((Dir / "Motor2.txt.ST").string());
    ASSERT_FALSE(back.Text.empty());
    EXPECT_EQ(back.Text.back(), "(* neu *)");
    // A folder outside the project is refused.
    const fs::path outside = Projects() / "elsewhere.ST";
    TSTEditor::AskSaveAsName() = [outside](QWidget*) { return outside.string(); };
    e->SaveAs();
    EXPECT_FALSE(fs::exists(outside));
    ASSERT_FALSE(Messages->Texts.empty());
    EXPECT_NE(Messages->Texts.back().find("Projektordner"), std::string::npos) << Messages->Texts.back();
    TSTEditor::AskSaveAsName() = nullptr;
}

TEST_F(StEditorWindow, TheWatchTableIsKeptInTheProjectFolder) {
    ASSERT_FALSE(fs::exists(Dir / "WatchValues.xml"));
    TSTEditor* e = Open();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Watch()->Cell(1, 1), "") << "no file: an empty table";
    e->Watch()->SetCell(1, 1, "\"Taster\"");
    // "Über&tragen" saves the block and lists what the compiler says (nothing here).
    e->Code()->moveCursor(QTextCursor::End);
    QTest::keyClick(e->Code(), Qt::Key_Return);
    QTest::keyClicks(e->Code(), QStringLiteral("(* zwei *)"));
    e->Compile();
    EXPECT_EQ(e->Messages()->toPlainText(), QString());
    TSTBau saved;
    saved.LoadCodeFromFile((Dir / "Motor.ST").string());
    EXPECT_EQ(saved.Text.back(), "(* zwei *)");
    e->close();
    ASSERT_TRUE(shell_test::ProcessUntil([this] { return Active() == nullptr; }));
    ASSERT_TRUE(fs::exists(Dir / "WatchValues.xml"));
    e = Open();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Watch()->Cell(1, 1), "\"Taster\"");
}

}  // namespace
