// The cross-reference window and the rewiring tool in the main window on the conveyor
// sample, as a user meets them: opened at an operand by message 3084, letter keys, the jump
// into the block editor, SPS → Querverweise again, and SPS → Umverdrahten rewiring an output.

// The drives name a parameter "signals", which Qt defines: they come first.
#include "drives/AntrBase.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeView>
#include <QtTest/QTest>
#include <filesystem>

#include "support/PdfText.h"
#include "QtShellFixture.h"
#include "app/sample/ConveyorSample.h"
#include "core/platform/MainFormSenders.h"
#include "plc/blocks/S7Bau.h"
#include "plc/editors/S7EditorList.h"
#include "plc/types/OperandAdrsText.h"
#include "plc/types/SymbolRecords.h"
#include "shell/editors/ui/QuerverweiseForm.h"
#include "shell/editors/ui/S7Editor.h"
#include "shell/editors/ui/S7Editors.h"
#include "shell/editors/ui/UmverdrahtenForm.h"
#include "shell/ui/FormHaupt.h"
#include "shell/ui/MainMenus.h"
#include "shell/ui/QtMainLoop.h"
#include "shell/ui/QtPlainPrinter.h"

namespace {

namespace fs = std::filesystem;
using korvex::editors::TQuerRec;
using korvex::editors::ui::TQuerverweiseForm;
using korvex::shell::ui::TFormHaupt;

class QuerverweiseWindow : public shell_test::ConveyorWindowFixture {
protected:
    void SetUp() override {
        ConveyorWindowFixture::SetUp();
        korvex::editors::ui::InstallBlockEditors(*Form);
        korvex::editors::ui::InstallCrossReferenceWindows(*Form);
    }
    void TearDown() override {
        korvex::editors::ui::BlockEditorList().CloseAll();
        korvex::editors::ui::UninstallCrossReferenceWindows();
        korvex::editors::ui::UninstallBlockEditors();
        ConveyorWindowFixture::TearDown();
    }
    static void Show(const TOper& o) {
        korvex::platform::SendCmShowQuerverweise(std::make_shared<TOperObj>(o));
        shell_test::ProcessUntil([] { return TQuerverweiseForm::Instance() != nullptr; });
    }
    static TOper BySymbol(const std::string& sym) {
        TOper o;
        o.S.FSym = sym;
        return o;
    }
    static TQuerRec Selected(TQuerverweiseForm& f) {
        const int32_t row = f.SelectedRow();
        return row >= 0 ? f.List()[row] : TQuerRec{};
    }

};

TEST_F(QuerverweiseWindow, OpensAtTheOperandJumpsByKeysAndIntoTheEditor) {
    Show(BySymbol("\"Band\""));
    TQuerverweiseForm* f = TQuerverweiseForm::Instance();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Querverweise innerhalb des SPS-Programms"));
    EXPECT_EQ(Form->MdiArea()->activeSubWindow(), f);
    // The output parameter of the CALL in OB 1, found by its symbol.
    const TQuerRec band = Selected(*f);
    EXPECT_EQ(AdrsToOperandStr(band.Opr.A), "A 0.0");
    EXPECT_EQ(band.BauTyp, OB_Opt);
    EXPECT_EQ(band.Aktion, OuPTok);
    EXPECT_TRUE(f->AutoOpened());
    // Letter keys: E (and I) the first input, T the first timer.
    QTest::keyClick(f->View(), Qt::Key_I);
    EXPECT_EQ(Selected(*f).Opr.A.Opt, E__Opt);
    QTest::keyClick(f->View(), Qt::Key_T);
    EXPECT_EQ(Selected(*f).Opr.A.Opt, T__Opt);
    EXPECT_EQ(Selected(*f).BauTyp, FB_Opt);
    // An operand the list does not hold: the status bar says so, the selection stays.
    TOper missing = BySymbol("a");
    missing.S.FAbs = "b";
    Show(missing);
    EXPECT_EQ(f->StatusBar()->currentMessage(),
              QStringLiteral("Operand 'a' = 'b' in Querverweisliste nicht gefunden"));
    EXPECT_EQ(Selected(*f).Opr.A.Opt, T__Opt);

    // Alt+E opens the block at the row's network and line; the window steps aside.
    f->GotoEditor();
    ASSERT_TRUE(shell_test::ProcessUntil([] { return korvex::editors::ui::ActiveEditor() != nullptr; }));
    korvex::editors::ui::TS7Editor* fb1 = korvex::editors::ui::ActiveEditor();
    EXPECT_EQ(fb1->StatusText(1), "FB1");
    EXPECT_TRUE(f->isMinimized());
    // SPS → Querverweise brings it back, the list as it was.
    QAction* menu = Form->Menus().Action("MIQuerverweise");
    ASSERT_NE(menu, nullptr);
    menu->trigger();
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return Form->MdiArea()->activeSubWindow() == f; }));
    EXPECT_FALSE(f->isMinimized());
    EXPECT_TRUE(Messages->Texts.empty()) << Messages->Texts.front();
}

TEST_F(QuerverweiseWindow, UmverdrahtenRewiresTheProgramAndCountsTheLines) {
    QAction* menu = Form->Menus().Action("MIUmverdrahten");
    ASSERT_NE(menu, nullptr);
    menu->trigger();
    ASSERT_TRUE(shell_test::ProcessUntil([] { return korvex::editors::ui::UmverdrahtenForm() != nullptr; }));
    korvex::editors::ui::TUmverdrahten& u = *korvex::editors::ui::UmverdrahtenForm();
    EXPECT_EQ(u.windowTitle(), QStringLiteral("Umverdrahten nur in SPS"));
    u.Edit1()->setText(QStringLiteral("A 0,0"));
    u.Edit2()->setText(QStringLiteral("A 7.7"));
    QTest::mouseClick(u.Button1(), Qt::LeftButton);
    EXPECT_EQ(u.Edit1()->text(), QStringLiteral("A 0.0"));
    EXPECT_EQ(u.Label4()->text(), QStringLiteral("1"));
    auto* ob1 = dynamic_cast<TS7Bau*>(CodeBausteinList().GetCodeBaustein(OB_Opt, 1));
    ASSERT_NE(ob1, nullptr);
    bool rewired = false;
    for (const auto& l : *ob1->an(0))
        if (l->O == A__Opt && l->By() == 7 && l->Bi() == 7) rewired = true;
    EXPECT_TRUE(rewired);
    // A new text clears the count; an invalid one gives the error box and no count.
    u.Edit1()->setText(QStringLiteral("XYZ"));
    EXPECT_EQ(u.Label4()->text(), QString());
    QTest::mouseClick(u.Button1(), Qt::LeftButton);
    EXPECT_EQ(u.Label4()->text(), QString());
    ASSERT_FALSE(Messages->Texts.empty());
    EXPECT_NE(Messages->Texts.back().find("Die Adresse ist ungültig: XYZ"), std::string::npos) << Messages->Texts.back();
    // The cross references show the new address after a refresh.
    Show(TOper{{}, TAdrs{7, 7, 0, A__Opt, 0}});
    TQuerverweiseForm* f = TQuerverweiseForm::Instance();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(AdrsToOperandStr(Selected(*f).Opr.A), "A 7.7");
}

TEST_F(QuerverweiseWindow, ThePrintoutIsATextTableOfTheUses) {
    Show(BySymbol("\"Taster\""));
    TQuerverweiseForm* f = TQuerverweiseForm::Instance();
    ASSERT_NE(f, nullptr);
    const fs::path pdf = Dir / "quer.pdf";
    {
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        korvex::shell::ui::TQtPlainPrinter plain(printer);
        korvex::editors::PrintQuerList(f->List(), plain, Dir.string());
    }
    ASSERT_TRUE(fs::exists(pdf));
    const std::string text = korvex::test::PdfText(pdf);
    ASSERT_FALSE(text.empty()) << "pdftotext read nothing (poppler-utils, installed by scripts/install-deps.sh)";
    EXPECT_NE(text.find(korvex::app::ConveyorSampleName + std::string("\\Querverweise")), std::string::npos) << text;
    EXPECT_NE(text.find("Operand   |Symbol          |Baustein"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Taster\""), std::string::npos) << text;
    EXPECT_NE(text.find("Linie aus/ein"), std::string::npos) << "the symbol's comment\n" << text;
}

}  // namespace
