// The PLC windows as a user's hands meet them, in the main window: clicks land where the
// pointer is, keys go to the focused widget. CTest runs these once more on a real X display
// (Xvfb, xcb), where focus and activation behave as on the user's desktop.

// The drives name a parameter "signals", which Qt defines: they come first.
#include "drives/AntrBase.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTextBlock>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <filesystem>
#include <set>

#include "QtShellFixture.h"
#include "core/Projekt.h"
#include "core/platform/FileLookup.h"
#include "plc/blocks/S7Bau.h"
#include "plc/editors/S7EditorList.h"
#include "shell/editors/ui/AwlMemo.h"
#include "shell/editors/ui/DeklaGrid.h"
#include "shell/editors/ui/OpenBauDialog.h"
#include "shell/editors/ui/S7Editor.h"
#include "shell/editors/ui/S7Editors.h"
#include "shell/ui/FormHaupt.h"
#include "support/UserInput.h"

namespace {

namespace fs = std::filesystem;
namespace kt = korvex::test;
using korvex::editors::ui::TOpenBauDialog;
using korvex::editors::ui::TS7Editor;

class PlcWindowsByHand : public shell_test::ShellFixture {
protected:
    void SetUp() override {
        shell_test::TestApplication();
        ShellFixture::SetUp();
    }
    void TearDown() override {
        korvex::editors::ui::BlockEditorList().CloseAll();
        korvex::editors::ui::UninstallBlockEditors();
        Form.reset();
        korvex::shell::ui::UninstallQtMainLoop();
        ShellFixture::TearDown();
    }
    // The main window as the program starts it, the block editors installed, active.
    korvex::shell::ui::TFormHaupt& Start(std::vector<std::string> args) {
        Form = shell_test::StartMainForm(std::move(args));
        korvex::editors::ui::InstallBlockEditors(*Form);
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
    std::string Boxes() const {
        std::string s;
        for (const auto& t : Messages->Texts) s += t + " | ";
        return s;
    }

    std::unique_ptr<korvex::shell::ui::TFormHaupt> Form;
};

// A new project's OB 1 opens from "Baustein öffnen" by its name: typed into the name box and
// OK clicked, typed and Enter pressed, or typed while the list has the focus; it declares
// the ten start variables once.
TEST_F(PlcWindowsByHand, TheTypedBlockOpensByOkOrEnterAndANewOb1HasItsTenTemps) {
    Start({"-n"});
    struct TWay {
        const char* What;
        std::function<void(TOpenBauDialog&)> Act;
    };
    const TWay ways[] = {
        {"the box shows the list's current row, OK clicked",
         [](TOpenBauDialog& d) {
             EXPECT_EQ(d.EditName()->currentText(), QStringLiteral("OB1"));
             kt::ClickOn(*d.Button(QStringLiteral("OK")));
         }},
        {"typed into the box, OK clicked",
         [](TOpenBauDialog& d) {
             kt::ClickOn(*d.EditName()->lineEdit());
             kt::PressKey(Qt::Key_A, Qt::ControlModifier);
             kt::TypeText(QStringLiteral("OB1"));
             kt::ClickOn(*d.Button(QStringLiteral("OK")));
         }},
        {"typed into the box, Enter pressed",
         [](TOpenBauDialog& d) {
             kt::ClickOn(*d.EditName()->lineEdit());
             kt::PressKey(Qt::Key_A, Qt::ControlModifier);
             kt::TypeText(QStringLiteral("ob1"));
             kt::PressKey(Qt::Key_Return);
         }},
        {"typed while the list has the focus, OK clicked",
         [](TOpenBauDialog& d) {
             d.List()->setFocus();
             kt::TypeText(QStringLiteral("OB1"), d.List());
             kt::ClickOn(*d.Button(QStringLiteral("OK")));
         }},
    };
    for (const TWay& way : ways) {
        TS7Editor* ob1 = OpenByDialog(way.Act);
        ASSERT_NE(ob1, nullptr) << way.What << ": " << Boxes();
        EXPECT_TRUE(ob1->windowTitle().startsWith(QStringLiteral("OB1 Netzwerk 1"))) << way.What;
        const std::vector<std::string> names = Column(*ob1->Grid(), QStringLiteral("Name"));
        std::set<std::string> temps;
        int count = 0;
        for (const std::string& n : names)
            if (n.rfind("OB1_", 0) == 0) ++count, temps.insert(n);
        EXPECT_EQ(count, 10) << way.What;
        EXPECT_EQ(temps.size(), 10u) << way.What;
        EXPECT_TRUE(temps.count("OB1_EV_CLASS") && temps.count("OB1_DATE_TIME")) << way.What;
        CloseEditors();
    }
    // The file of the new project's OB 1 holds each name once.
    const auto file = korvex::platform::FindFileNoCase(ProjectFolder(), "OB1.S7");
    ASSERT_TRUE(file.has_value());
    const std::string bytes = kt::TempFolder::ReadFrom(*file);
    std::size_t hits = 0;
    for (std::size_t at = bytes.find("OB1_EV_CLASS"); at != std::string::npos; at = bytes.find("OB1_EV_CLASS", at + 1)) ++hits;
    EXPECT_EQ(hits, 1u);
    EXPECT_TRUE(Messages->Texts.empty()) << Boxes();
}

}  // namespace
