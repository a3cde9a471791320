// The structured-text editor in the main window on the conveyor sample: a "*.ST" block
// opened as the F3 chooser opens it, its messages at their lines, "Speichern unter" with
// the text of the pane, and the watch table kept in the project folder.

// The drives name a parameter "signals", which Qt defines: they come first.
#include "drives/AntrBase.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QMdiArea>
#include <QPushButton>
#include <QTimer>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <filesystem>

#include "QtShellFixture.h"
#include "app/sample/ConveyorSample.h"
#include "controls/ui/GridWidgets.h"
#include "core/ErrList.h"
#include "plc/blocks/BlockFiles.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/cpu/S7CpuU.h"
#include "plc/cpu/S7MemU.h"
#include "plc/cpu/S7CpuRegs.h"
#include "plc/editors/S7EditorList.h"
#include "shell/editors/ui/S7Editors.h"
#include "shell/editors/ui/StEditor.h"
#include "shell/ui/FormHaupt.h"
#include "shell/ui/EditorWindows.h"
#include "shell/ui/ServiceDialogs.h"
#include "shell/ui/SuchenForm.h"
#include "support/MenuClicks.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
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
    // "Über&tragen" saves the block and lists what the compiler says: "Motor" names no block.
    e->Code()->moveCursor(QTextCursor::End);
    QTest::keyClick(e->Code(), Qt::Key_Return);
    QTest::keyClicks(e->Code(), QStringLiteral("(* zwei *)"));
    e->Compile();
    EXPECT_TRUE(e->Messages()->toPlainText().startsWith(QStringLiteral("Zeile 1 : Der Name ")) &&
                e->Messages()->toPlainText().contains(QStringLiteral("nennt keinen Baustein")))
        << e->Messages()->toPlainText().toStdString();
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

// A block written in the editor compiles into the CPU as OB 35 (the cyclic interrupt), its STL and statements
// beside the text, and the watch table shows the value the block wrote; a fault is named
// at its line and the caret stands on it.
TEST_F(StEditorWindow, AWrittenBlockCompilesRunsAndIsWatchedAndAFaultIsShownAtItsPlace) {
    {
        TSTBau st;
        st.SetBauTyp(FCSOpt);
        st.SetStName("OB35");
        st.Init();
        ASSERT_TRUE(st.SaveToFile());
    }
    SPSProg()->ItemAddFileName("OB35.ST", XB_Opt, 0, -1, 0);
    ASSERT_TRUE(shell_test::ProcessUntil([this] { return Active() != nullptr; }));
    TSTEditor* e = Active();
    e->Code()->setPlainText(QStringLiteral("PROGRAM OB35\n"
                                           "IF \"Taster\" AND NOT \"Schranke\" THEN\n"
                                           "  MW20 := \"Kisten\" + 2;\n"
                                           "END_IF;\n"
                                           "END_PROGRAM\n"));
    e->Watch()->SetCell(1, 1, "MW 20");
    e->Compile();
    EXPECT_EQ(e->Messages()->toPlainText(), QString());
    EXPECT_TRUE(S7Mem().Exists(OB_Opt, 35));
    EXPECT_TRUE(e->Listing()->toPlainText().contains(QStringLiteral("UN \"Schranke\""))) << e->Listing()->toPlainText().toStdString();
    ASSERT_EQ(e->MetaTree()->topLevelItemCount(), 1);
    QTreeWidgetItem* root = e->MetaTree()->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("OB35"));
    ASSERT_EQ(root->childCount(), 1);
    QTreeWidgetItem* ifItem = root->child(0);
    EXPECT_EQ(ifItem->text(0), QStringLiteral("IF \"Taster\" AND NOT \"Schranke\""));
    ASSERT_EQ(ifItem->childCount(), 1);
    EXPECT_EQ(ifItem->child(0)->text(0), QStringLiteral("MW20 := \"Kisten\" + 2"));
    // A double click on a statement puts the caret on it.
    emit e->MetaTree()->itemDoubleClicked(ifItem->child(0), 0);
    EXPECT_EQ(e->Code()->textCursor().blockNumber(), 2);

    // The CPU runs it: Taster on, Schranke off, 5 Kisten.
    *Cpu.AreaE.top = 0x01;
    *(Cpu.AreaM.top - 2) = 0;
    *(Cpu.AreaM.top - 3) = 5;
    SetCpuStop(false);
    RunBlock(OB_Opt, 35);
    e->RefreshWatch();
    EXPECT_EQ(e->Watch()->Cell(2, 1), "7");

    // A fault: its line and column, the caret there; the block compiled before stays.
    e->Code()->setPlainText(QStringLiteral("PROGRAM OB35\n\n  A4.0 := MW20;\nEND_PROGRAM\n"));
    e->Compile();
    EXPECT_TRUE(e->Messages()->toPlainText().startsWith(QStringLiteral("Zeile 3 : BOOL erwartet")))
        << e->Messages()->toPlainText().toStdString();
    EXPECT_EQ(e->Code()->textCursor().blockNumber(), 2);
    EXPECT_EQ(e->Code()->textCursor().positionInBlock(), 10);
    EXPECT_TRUE(S7Mem().Exists(OB_Opt, 35));
}

}  // namespace

namespace {

// A new structured-text block (as a location or message 3151 opens one) has no name: its
// first "&Speichern", chosen in the merged menu, asks for the name, and the block is saved
// in the file of that name. A name that leaves the folder is refused and asked again.
TEST_F(StEditorWindow, ANewBlockIsNamedByTheQuestionWhenItIsFirstSaved) {
    korvex::platform::MainFormQueue().Post({korvex::msg::CmSpsItemAddTypNr, FCSOpt, 7, {}});
    ASSERT_TRUE(shell_test::ProcessUntil([this] { return Active() != nullptr; }));
    TSTEditor* e = Active();
    EXPECT_EQ(e->windowTitle(), QString());
    EXPECT_TRUE(e->Code()->toPlainText().startsWith(QStringLiteral("FUNCTION "))) << "the new block's program";
    std::vector<QString> titles;
    const char* answers[] = {"../Weg", "Pumpe"};
    size_t asked = 0;
    QTimer serve;
    QObject::connect(&serve, &QTimer::timeout, [&] {
        auto* d = dynamic_cast<korvex::shell::ui::TAskForBauNameForm*>(QApplication::activeModalWidget());
        if (!d || asked >= std::size(answers)) return;
        titles.push_back(d->windowTitle());
        d->EdBauName->setFocus();
        QTest::keyClicks(d->EdBauName, QString::fromLatin1(answers[asked++]));
        QTest::mouseClick(d->BOk, Qt::LeftButton);
    });
    serve.start(10);
    std::string why;
    ASSERT_TRUE(korvex::test::ClickMenuPath(*Form->menuBar(), {"&SPS", "&Speichern"}, &why)) << why;
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return asked == 2 && fs::exists(Dir / "Pumpe.ST"); }));
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[0], QStringLiteral("Bausteinname"));
    EXPECT_EQ(Messages->Count("../Weg"), 1) << "refused with its name";
    EXPECT_FALSE(fs::exists(Dir.parent_path() / "Weg.ST"));
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Pumpe"));
    // Saved again, it keeps its name without asking.
    ASSERT_TRUE(korvex::test::ClickMenuPath(*Form->menuBar(), {"&SPS", "&Speichern"}, &why)) << why;
    QApplication::processEvents();
    EXPECT_EQ(asked, 2u);
}

}  // namespace

namespace {

// "Suchen & Ersetzen" (Bearbeiten) replaces in a structured-text block that is open in its
// editor: the pane shows the replaced text and is marked changed, the file keeps the old text
// until the editor saves, and Ctrl+Z in the pane takes the replace back.
TEST_F(StEditorWindow, AReplaceReachesTheTextOfTheOpenEditorWhichSavesIt) {
    TSTBau st;
    st.SetBauTyp(FCSOpt);
    st.SetStName("Motor");
    st.Init();
    st.Text = {"IF Taster THEN", "    Anzahl := Anzahl + 1;", "END_IF;"};
    ASSERT_TRUE(st.SaveToFile());
    TSTEditor* e = Open();
    ASSERT_NE(e, nullptr);
    const QString before = e->Code()->toPlainText();
    ASSERT_TRUE(before.contains(QStringLiteral("Anzahl := Anzahl + 1;")));
    ASSERT_FALSE(e->Code()->document()->isModified());

    korvex::shell::ui::InstallEditorWindows(*Form);
    struct Uninstall {
        ~Uninstall() { korvex::shell::ui::UninstallEditorWindows(); }
    } uninstall;
    std::string why;
    ASSERT_TRUE(korvex::test::ClickMenuPath(*Form->menuBar(), {"MBearbeiten", "MiSuchen"}, &why)) << why;
    auto* form = korvex::shell::ui::SuchenInBaumFormIfAny();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(shell_test::ProcessUntil([form] { return form->isVisible(); }));
    auto click = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2)); };
    QRadioButton* ersetzen = nullptr;
    for (QRadioButton* r : form->findChildren<QRadioButton*>())
        if (r->text() == QStringLiteral("Ersetzen")) ersetzen = r;
    ASSERT_NE(ersetzen, nullptr);
    click(ersetzen);
    ASSERT_TRUE(ersetzen->isChecked());
    // Only the code of the blocks, every place without a question.
    const std::pair<const char*, bool> boxes[] = {{"cbInElementen", false}, {"cbInCodeBausteinen", true},
                                                  {"cbCode", true},         {"cbDeklaration", false},
                                                  {"cbInDatenbausteinen", false}, {"cbInUDTs", false},
                                                  {"cbInSymbolTabelle", false}, {"cbGrossKlein", true},
                                                  {"cbGanzesWort", false},
                                                  {"cbAlleErsetzen", true}};
    for (const auto& [name, on] : boxes) {
        QCheckBox& box = form->Check(name);
        if (box.isChecked() != on) click(&box);
        ASSERT_EQ(box.isChecked(), on) << name;
    }
    form->ComboSuchen().lineEdit()->setFocus();
    form->ComboSuchen().lineEdit()->selectAll();
    QTest::keyClicks(form->ComboSuchen().lineEdit(), QStringLiteral("Anzahl"));
    form->ComboErsetzen().lineEdit()->selectAll();
    QTest::keyClicks(form->ComboErsetzen().lineEdit(), QStringLiteral("Kisten"));
    auto* replace = form->findChild<QPushButton*>(QStringLiteral("BErsetzen"));
    ASSERT_NE(replace, nullptr);
    QTest::mouseClick(replace, Qt::LeftButton);
    ASSERT_TRUE(shell_test::ProcessUntil([form] { return form->isVisible(); }));

    EXPECT_TRUE(e->Code()->toPlainText().contains(QStringLiteral("Kisten := Kisten + 1;"))) << e->Code()->toPlainText().toStdString();
    EXPECT_FALSE(e->Code()->toPlainText().contains(QStringLiteral("Anzahl")));
    EXPECT_TRUE(e->Code()->document()->isModified());
    EXPECT_EQ(e->StatusText(2), QStringLiteral("Geändert"));
    int inMotor = 0;
    for (const auto& h : form->Hits()) inMotor += h.Text.rfind("Motor : ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(inMotor, 2) << "both uses on the line";
    TSTBau onDisk;
    onDisk.LoadCodeFromFile((Dir / "Motor.ST").string());
    EXPECT_EQ(onDisk.Text[1], "    Anzahl := Anzahl + 1;") << "the file waits for the editor's save";

    // Ctrl+Z in the pane takes the replace back as one step; Ctrl+Y (redo) brings it again.
    e->ShowEditorWindow();
    e->Code()->setFocus();
    QTest::keyClick(e->Code(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(e->Code()->toPlainText(), before);
    QTest::keyClick(e->Code(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(e->Code()->toPlainText().contains(QStringLiteral("Kisten := Kisten + 1;")));

    ASSERT_TRUE(korvex::test::ClickMenuPath(*Form->menuBar(), {"&SPS", "&Speichern"}, &why)) << why;
    QApplication::processEvents();
    onDisk.LoadCodeFromFile((Dir / "Motor.ST").string());
    EXPECT_EQ(onDisk.Text[1], "    Kisten := Kisten + 1;");
    EXPECT_FALSE(e->Code()->document()->isModified());
    form->hide();
}

}  // namespace
