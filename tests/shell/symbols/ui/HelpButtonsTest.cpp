// The help buttons of dialogs that the main menu opens: each opened from its menu item with
// the mouse, its "Hilfe" clicked, the topic of that dialog shown.

// The drives name a parameter "signals", which Qt defines: they come first.
#include "drives/AntrBase.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QTest>
#include <string>
#include <vector>

#include "QtShellFixture.h"
#include "core/Help.h"
#include "couplings/ui/TCPIPServerForm.h"
#include "shell/editors/ui/S7Editors.h"
#include "shell/symbols/ui/SymbolWindows.h"
#include "shell/ui/CpuWindows.h"
#include "shell/ui/EditorWindows.h"
#include "shell/ui/ElemCopyForms.h"
#include "shell/ui/ElementBaumForm.h"
#include "shell/ui/GruppenForms.h"
#include "shell/ui/OptionsForm.h"
#include "support/MenuClicks.h"
#include "views/ui/GrafProp3DForm.h"
#include "views/ui/GrafPropForm.h"

namespace {

// The dialog's button "Hilfe" (its mnemonic and leading blanks aside).
QPushButton* HelpButton(QWidget& w) {
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text().remove(QLatin1Char('&')).trimmed() == QLatin1String("Hilfe")) return b;
    return nullptr;
}

// Clicks the tab of that caption (its mnemonic aside) on the dialog's page control; false
// when there is none.
bool ClickTab(QWidget& w, const QString& caption) {
    for (QTabWidget* pages : w.findChildren<QTabWidget*>()) {
        QTabBar* bar = pages->tabBar();
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i).remove(QLatin1Char('&')) == caption) {
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
                return pages->currentIndex() == i;
            }
    }
    return false;
}

class HelpButtons : public shell_test::ConveyorWindowFixture {
protected:
    void SetUp() override {
        ConveyorWindowFixture::SetUp();
        korvex::shell::symbols::ui::InstallSymbolWindows(*Form);
        korvex::editors::ui::InstallBlockEditors(*Form);
        korvex::shell::ui::InstallEditorWindows(*Form);
        korvex::shell::ui::InstallCpuWindows(*Form);
        korvex::shell::ui::InstallOptionsForm(*Form);
        korvex::SetHelpViewer([this](int32_t context, const std::string&) { Shown.push_back(context); });
    }
    void TearDown() override {
        korvex::SetHelpViewer({});
        korvex::shell::ui::UninstallOptionsForm();
        korvex::shell::ui::UninstallCpuWindows();
        korvex::shell::ui::UninstallEditorWindows();
        korvex::editors::ui::UninstallBlockEditors();
        korvex::shell::symbols::ui::UninstallSymbolWindows();
        ConveyorWindowFixture::TearDown();
    }
    std::vector<int32_t> Shown;
};

// A modal dialog of each menu item: its help button is enabled and shows the dialog's topic
// (in a dialog with pages, the topic of the page clicked first; a page without one of its own
// shows the dialog's); the dialog stays open until it is cancelled.
TEST_F(HelpButtons, TheModalDialogsOfTheMenusShowTheirTopics) {
    struct Case {
        std::vector<std::string> path;
        const char* title;
        int32_t topic;
        const char* page = nullptr;  // the tab clicked before "Hilfe"
    };
    const Case cases[] = {
        {{"&Projekt", "&Importieren", "&Bausteine", "Edit Import Filter"}, "Import Filter", 17261},
        {{"&Projekt", "E&xportieren", "Edit Export Filter"}, "Export Filter", 17261},
        {{"&SPS", "Drucken"}, "Bausteine drucken", 1264},
        {{"&Anlage", "Gruppen"}, "Gruppen-Manager ", 18494},
        {{"&SPS", "&CPU-Eigenschaften"}, "CPU-Eigenschaften", 18422, "Taktmerker"},
        {{"&SPS", "&CPU-Eigenschaften"}, "CPU-Eigenschaften", 18416, "Weckalarme"},
        {{"&SPS", "&CPU-Eigenschaften"}, "CPU-Eigenschaften", 18423, "Remanenz"},
        {{"&SPS", "&CPU-Eigenschaften"}, "CPU-Eigenschaften", 18419, "Zeitsystem"},
        {{"Extras", "Optionen"}, "Optionen", 71, "Verzeichnisse"},
        {{"Extras", "Optionen"}, "Optionen", 74, "SPS-Editor"},
        {{"Extras", "Optionen"}, "Optionen", 18601, "Externe SPS"},
        {{"Extras", "Optionen"}, "Optionen", 70, "Anlage Darstellung"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + (c.page ? std::string(" / ") + c.page : std::string()));
        Shown.clear();
        QString title;
        bool enabled = false, stillOpen = false, paged = c.page == nullptr;
        QTimer serve;
        QObject::connect(&serve, &QTimer::timeout, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            serve.stop();
            title = d->windowTitle();
            if (c.page) paged = ClickTab(*d, QString::fromUtf8(c.page));
            if (QPushButton* help = HelpButton(*d)) {
                enabled = help->isEnabled();
                QTest::mouseClick(help, Qt::LeftButton);
            }
            stillOpen = d->isVisible();
            d->reject();
        });
        serve.start(10);
        std::string why;
        ASSERT_TRUE(korvex::test::ClickMenuPath(*Form->menuBar(), c.path, &why)) << why;
        ASSERT_TRUE(shell_test::ProcessUntil([&] { return !serve.isActive(); }));
        QApplication::processEvents();
        EXPECT_EQ(title, QString::fromUtf8(c.title));
        EXPECT_TRUE(paged) << "the page's tab is clicked";
        EXPECT_TRUE(enabled);
        EXPECT_EQ(Shown, std::vector<int32_t>{c.topic});
        EXPECT_TRUE(stillOpen) << "help leaves the dialog open";
    }
}

// The TCP/IP test server (a window beside the main window, from "Extras"), the element tree
// (an inner window, from "Anlage") and dialogs of other windows: the group editor (the
// manager's "Edit"), the placeholders of a library element and the properties of a 2D and of
// the 3D window.
TEST_F(HelpButtons, TheWindowsBesideAndTheDialogsOfOtherWindowsShowTheirTopics) {
    std::string why;
    ASSERT_TRUE(korvex::test::ClickMenuPath(*Form->menuBar(), {"Extras", "TCP/IP-Server"}, &why)) << why;
    QWidget* server = nullptr;
    ASSERT_TRUE(shell_test::ProcessUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<korvex::couplings::ui::TTCPIPServerForm*>(w) && w->isVisible()) server = w;
        return server != nullptr;
    }));
    // The tree's item is not in this main window's menu: its command.
    Form->Core().Menu().Click("MIEdit");
    QWidget* tree = korvex::shell::ui::TElementBaumForm::Instance();
    ASSERT_NE(tree, nullptr);
    korvex::shell::ui::TGruppenEditForm editor(Form.get());
    korvex::shell::TVarExchangeForm placeholders(Form.get());
    korvex::views::ui::TGrafPropForm props2D(Form.get());
    korvex::views::ui::TGrafProp3dForm props3D(Form.get());
    for (QWidget* w : std::initializer_list<QWidget*>{&editor, &placeholders, &props2D, &props3D}) w->show();
    const std::pair<QWidget*, int32_t> cases[] = {{server, 18660}, {tree, 1255},     {&editor, 18495},
                                                  {&placeholders, 18492}, {&props2D, 21}, {&props3D, 28}};
    for (const auto& [w, topic] : cases) {
        SCOPED_TRACE(w->windowTitle().toStdString());
        Shown.clear();
        QPushButton* help = HelpButton(*w);
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isEnabled());
        QTest::mouseClick(help, Qt::LeftButton);
        EXPECT_EQ(Shown, std::vector<int32_t>{topic});
    }
    server->close();
}

}  // namespace
