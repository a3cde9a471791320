#include "shell/ui/FormHaupt.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include "QtShellFixture.h"
#include "core/platform/MainFormMessages.h"
#include "plant/SimGlobals.h"
#include "shell/ui/QtMainLoop.h"
#include "shell/ui/QtMessageService.h"

namespace {

using korvex::shell::ui::TFormHaupt;

class FormHaupt : public shell_test::ShellFixture {
protected:
    void SetUp() override {
        shell_test::TestApplication();
        ShellFixture::SetUp();
    }
    void TearDown() override {
        Form.reset();
        korvex::shell::ui::UninstallQtMainLoop();
        ShellFixture::TearDown();
    }
    TFormHaupt& Open(std::vector<std::string> args) {
        Form = std::make_unique<TFormHaupt>(std::move(args));
        Form->Core().Install();
        korvex::shell::ui::InstallQtMainLoop();
        Form->show();
        Form->FormHauptFirstActivate();
        return *Form;
    }
    std::unique_ptr<TFormHaupt> Form;
};

TEST_F(FormHaupt, TheFrameHasTheMenusToolBarAndStatusBars) {
    TFormHaupt form;
    QStringList titles;
    for (QAction* a : form.menuBar()->actions()) titles << a->text();
    EXPECT_EQ(titles, (QStringList{"&Projekt", "&Bearbeiten", "&Anlage", "&Grafik", "&SPS", "Baustein", "A&nsicht",
                                   "Extras", "&Fenster", "&Hilfe"}));
    struct Item {
        const char* caption;
        bool enabled;
        const char* key;
    };
    const Item items[] = {
        {"St&art / Stop", true, "F4"},      {"Langsamer", true, "F6"},     {"Schneller", true, "F7"},
        {"Echte Zeit", true, "F8"},         {"&Alles speichern", true, "Shift+F2"},
        {"Reset Ze&it", true, ""},          {"Zeitraffer 1:100", true, ""},
        {"&Elementbaum", false, "Ctrl+D"},  {"S&ymboltabelle", false, ""}, {"Optionen", false, ""},
        {"&Beenden", true, ""},
    };
    for (const auto& i : items) {
        SCOPED_TRACE(i.caption);
        QAction* a = form.FindAction(QString::fromUtf8(i.caption));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->isEnabled(), i.enabled);
        EXPECT_EQ(a->shortcut().toString(), QString::fromUtf8(i.key));
    }
    EXPECT_EQ(form.StatusText(1, 1), "00:00:00,000");
    EXPECT_EQ(form.StatusText(1, 2), "-------");
    EXPECT_EQ(form.StatusImage(), 1);
    EXPECT_EQ(form.findChildren<QToolBar*>().size(), 1);
    EXPECT_EQ(form.MdiArea()->background().color(), QColor(0xAB, 0xAB, 0xAB));
}

TEST_F(FormHaupt, StartStopRunsThePlantAndTheFrameShowsIt) {
    TFormHaupt& form = Open({MakeProject("Run").string()});
    ASSERT_EQ(form.Core().Projekt().ProjektDir(), (Projects() / "Run").string());
    form.FindAction("St&art / Stop")->trigger();
    ASSERT_EQ(SimGlobals().Status(), TSimulationStatus::Run);
    EXPECT_TRUE(shell_test::ProcessUntil([&] { return form.StatusImage() == 0; }));
    EXPECT_EQ(form.MdiArea()->background().color(), QColor(0xC0, 0xC0, 0xC0));
    // The redraw after the scans shows the virtual time.
    EXPECT_TRUE(shell_test::ProcessUntil([&] { return form.StatusText(1, 1) != "00:00:00,000"; }));
    // The measured ratio shows from the second display update of the run.
    EXPECT_TRUE(shell_test::ProcessUntil([&] { return form.StatusText(1, 2) != "-------"; }));
    bool number = false;
    form.StatusText(1, 2).trimmed().toDouble(&number);
    EXPECT_TRUE(number) << form.StatusText(1, 2).toStdString();
    form.FindAction("St&art / Stop")->trigger();
    EXPECT_EQ(SimGlobals().Status(), TSimulationStatus::Stop);
    EXPECT_TRUE(shell_test::ProcessUntil([&] { return form.StatusImage() == 1; }));
}

TEST_F(FormHaupt, TheProjectPlacesTheWindowAndASaveWritesItsPlaceBack) {
    const auto dir = MakeProject("Place",
                                 "[MainWindow]\r\nWState=5\r\nLeft=40\r\nTop=30\r\nwidth=700\r\nheight=500\r\n"
                                 "ShowStatusbar=0\r\n");
    TFormHaupt& form = Open({dir.string()});
    EXPECT_FALSE(form.isMaximized());
    EXPECT_EQ(form.geometry().size(), QSize(700, 500));
    EXPECT_FALSE(form.StatusBarVisible());
    EXPECT_TRUE(form.ToolbarVisible());
    form.resize(640, 480);
    form.Core().SaveLocalIni();
    const std::string ini = korvex::test::TempFolder::ReadFrom(dir / "Projekt.ini");
    EXPECT_NE(ini.find("width=640"), std::string::npos) << ini;
    EXPECT_NE(ini.find("ShowStatusbar=0"), std::string::npos) << ini;
    // The view messages that ask and toggle the bars.
    EXPECT_EQ(form.Core().Dispatch({korvex::msg::CMAskHauptStatusBarVisible, 0, 0, nullptr}), 0);
    form.Core().Dispatch({korvex::msg::CmMIStatusleisteClick, 0, 0, nullptr});
    EXPECT_EQ(form.Core().Dispatch({korvex::msg::CMAskHauptStatusBarVisible, 0, 0, nullptr}), -1);
}

}  // namespace
