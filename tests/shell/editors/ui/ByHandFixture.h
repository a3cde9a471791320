#pragma once
// The main window in a test driven by a user's hands (support/UserInput.h): started as the
// program starts it with the block editors and the symbol windows installed, and what the
// tests of its windows do again and again (the block dialog, typing STL lines, reading a
// grid's column as the user reads it).

// The drives name a parameter "signals", which Qt defines: they come first.
#include "drives/AntrBase.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTextBlock>
#include <QtTest/QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QtShellFixture.h"
#include "plc/editors/S7EditorList.h"
#include "shell/editors/ui/AwlMemo.h"
#include "shell/editors/ui/OpenBauDialog.h"
#include "shell/editors/ui/S7Editor.h"
#include "shell/editors/ui/S7Editors.h"
#include "shell/symbols/ui/SymbolWindows.h"
#include "shell/ui/FormHaupt.h"
#include "support/UserInput.h"

namespace shell_test {

namespace kt = korvex::test;
using korvex::editors::ui::TOpenBauDialog;
using korvex::editors::ui::TS7Editor;

class MainWindowByHand : public ShellFixture {
protected:
    void SetUp() override {
        TestApplication();
        ShellFixture::SetUp();
    }
    void TearDown() override {
        korvex::editors::ui::BlockEditorList().CloseAll();
        korvex::shell::symbols::ui::UninstallSymbolWindows();
        korvex::editors::ui::UninstallBlockEditors();
        Form.reset();
        korvex::shell::ui::UninstallQtMainLoop();
        ShellFixture::TearDown();
    }
    // The main window as the program starts it, the block editors installed, active.
    korvex::shell::ui::TFormHaupt& Start(std::vector<std::string> args) {
        Form = StartMainForm(std::move(args));
        korvex::editors::ui::InstallBlockEditors(*Form);
        korvex::shell::symbols::ui::InstallSymbolWindows(*Form);
        Form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Form.get()));
        return *Form;
    }
    static TS7Editor* Active() { return korvex::editors::ui::ActiveEditor(); }
    // "Baustein öffnen" by its key; `act` is what the user does in it.
    TS7Editor* OpenByDialog(std::function<void(TOpenBauDialog&)> act, bool* stayedOpen = nullptr) {
        kt::ModalWatchdog watchdog;
        kt::WhenModal<TOpenBauDialog> inDialog([&](TOpenBauDialog& d) {
            act(d);
            watchdog.Start();
        });
        // The main window has the keyboard again, as the desktop gives it back after a dialog.
        Form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Form.get()));
        kt::PressKey(Qt::Key_F3, {}, Form.get());

        kt::ProcessUntil([&] { return inDialog.Done && !QApplication::activeModalWidget(); });
        kt::ProcessUntil([] { return Active() != nullptr; }, 5000);
        EXPECT_FALSE(watchdog.StayedOpen) << "the dialog stayed open";
        if (stayedOpen) *stayedOpen = watchdog.StayedOpen;
        return Active();
    }
    // "Baustein öffnen", the block's name typed over the name box's text, Enter pressed.
    TS7Editor* OpenTyped(const QString& name) {
        return OpenByDialog([name](TOpenBauDialog& d) {
            kt::ClickOn(*d.EditName()->lineEdit());
            kt::PressKey(Qt::Key_A, Qt::ControlModifier);
            kt::TypeText(name);
            kt::PressKey(Qt::Key_Return);
        });
    }
    static void CloseEditors() {
        korvex::editors::ui::BlockEditorList().CloseAll();
        kt::ProcessUntil([] { return Active() == nullptr; });
    }
    // The texts of one column of a grid, found by its header as the user reads it.
    static std::vector<std::string> Column(QAbstractItemView& grid, const QString& header) {
        QAbstractItemModel& m = *grid.model();
        int col = -1;
        for (int c = 0; c < m.columnCount(); ++c)
            if (m.headerData(c, Qt::Horizontal).toString().trimmed() == header) col = c;
        std::vector<std::string> out;
        if (col < 0) return out;
        for (int r = 0; r < m.rowCount(); ++r) out.push_back(m.index(r, col).data().toString().toStdString());
        return out;
    }
    static QStringList Lines(TS7Editor& e) {
        QStringList out;
        for (QTextBlock b = e.Memo()->document()->firstBlock(); b.isValid(); b = b.next()) out << b.text();
        return out;
    }
    static bool HasLine(TS7Editor& e, const QString& text) {
        for (const QString& l : Lines(e))
            if (l.simplified() == text) return true;
        return false;
    }
    // The user clicks below the last line of the STL text and types the lines, each ended
    // with Enter.
    static void TypeLines(TS7Editor& e, const QStringList& lines) {
        QWidget& view = *e.Memo()->viewport();
        kt::ClickAt(*view.window(), view.mapTo(view.window(), QPoint(view.width() / 2, view.height() - 4)));
        for (const QString& l : lines) {
            kt::TypeText(l, e.Memo());
            kt::PressKey(Qt::Key_Return, {}, e.Memo());
        }
    }
    // A menu command that opens a file dialog: where it starts, the dialog then answered by
    // typing `answer` into its name field and its accept button (cancelled without one).
    QString DialogStart(const QStringList& menu, const QString& answer = {}) {
        QString start = QStringLiteral("(no dialog)");
        kt::WhenModal<QFileDialog> inDialog([&](QFileDialog& d) {
            start = d.directory().absolutePath();
            if (answer.isEmpty()) {
                d.reject();
                return;
            }
            auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* box = d.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            if (!name || !box) {
                d.reject();
                return;
            }
            kt::ClickOn(*name);
            kt::PressKey(Qt::Key_A, Qt::ControlModifier, name);
            kt::TypeText(answer, name);
            for (QAbstractButton* b : box->buttons())
                if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) {
                    kt::ClickOn(*b);
                    break;
                }
            if (d.isVisible()) d.reject();
        });
        EXPECT_TRUE(kt::ChooseMenu(*Form->menuBar(), menu)) << menu.join(QStringLiteral(" > ")).toStdString();
        kt::ProcessUntil([&] { return inDialog.Done && !QApplication::activeModalWidget(); }, 5000);
        return start;
    }
    std::string Boxes() const {
        std::string s;
        for (const auto& t : Messages->Texts) s += t + " | ";
        return s;
    }

    std::unique_ptr<korvex::shell::ui::TFormHaupt> Form;
};

}  // namespace shell_test
