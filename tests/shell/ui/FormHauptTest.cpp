#include "shell/ui/FormHaupt.h"

#include <gtest/gtest.h>

#include <QAction>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include "QtShellFixture.h"
#include "core/Settings.h"
#include "plant/El.h"
#include "shell/ui/Graf2DWindow.h"
#include "views/ui/Graf2DForm.h"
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
        Form = shell_test::StartMainForm(std::move(args));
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

TEST_F(FormHaupt, AProjectOpensItsFirst2DWindowWhoseProductsMoveWhileThePlantRuns) {
    const auto dir = Projects() / "Conveyor";
    std::filesystem::copy(std::filesystem::path(KORVEX_SAMPLES_DIR) / "Conveyor", dir);
    TFormHaupt& form = Open({dir.string()});
    using korvex::shell::ui::FindGrafik;
    auto* g1 = FindGrafik(form.MdiArea(), 0);
    ASSERT_NE(g1, nullptr);
    EXPECT_EQ(form.MdiArea()->subWindowList().size(), 1);
    // Generator, belt, light barrier, terminator, push button and LED each have their picture
    // from the first redraw on, and so has the origin cross.
    EXPECT_TRUE(shell_test::ProcessUntil([&] { return g1->Form().GrafikBildList().size() == 7u; }))
        << g1->Form().GrafikBildList().size();

    form.FindAction("Grafik 3")->trigger();
    ASSERT_NE(FindGrafik(form.MdiArea(), 2), nullptr);
    form.FindAction("Grafik 1")->trigger();
    EXPECT_EQ(form.MdiArea()->subWindowList().size(), 2);
    EXPECT_EQ(form.MdiArea()->activeSubWindow(), g1);

    // The view menu acts on the active window.
    const int32_t zoom = g1->Form().Zoom();
    form.FindAction("Ver&kleinern")->trigger();
    EXPECT_EQ(g1->Form().Zoom(), static_cast<int32_t>(std::nearbyint(zoom * 1.2)));
    form.FindAction("Ver&grössern")->trigger();
    EXPECT_EQ(g1->Form().Zoom(), zoom);
    form.FindAction("X - &Z")->trigger();
    EXPECT_EQ(g1->Form().BlickDirect(), brXZ);
    form.FindAction("&X - Y")->trigger();

    auto productAt = [&]() -> int32_t {
        for (const auto& b : g1->Form().Bilder())
            if (b->FMutterEl->IsDynamik()) return b->Bounds().Left;
        return -1;
    };
    // The sample starts by itself once it is open; else the menu starts it.
    if (SimGlobals().Status() != TSimulationStatus::Run) form.FindAction("St&art / Stop")->trigger();
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return productAt() >= 0; }));
    const int32_t first = productAt();
    EXPECT_TRUE(shell_test::ProcessUntil([&] { return productAt() > first + 5; })) << "the product rides the belt";
    form.FindAction("St&art / Stop")->trigger();
    EXPECT_EQ(SimGlobals().Status(), TSimulationStatus::Stop);
}

TEST_F(FormHaupt, AWindowSectionReopensItsWindowAndAWindowTheUserClosesStaysClosed) {
    const auto dir = Projects() / "Fenster";
    std::filesystem::copy(std::filesystem::path(KORVEX_SAMPLES_DIR) / "Conveyor", dir);
    {
        std::ofstream ini(dir / "Projekt.ini", std::ios::binary | std::ios::app);
        ini << "\r\n[011_003]\r\nToOpen=1\r\nZoom=2500\r\nDimension=2\r\n";
    }
    TFormHaupt& form = Open({"-n", dir.string()});
    using korvex::shell::ui::FindGrafik;
    auto* g = FindGrafik(form.MdiArea(), 3);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Form().Zoom(), 2500);
    EXPECT_EQ(g->Form().BlickDirect(), brYZ);
    EXPECT_EQ(g->windowTitle().toStdString(), "Grafik4 -  YZ Seitenansicht");
    EXPECT_EQ(form.MdiArea()->subWindowList().size(), 1) << "window 0 only opens for a project without sections";

    g->close();
    EXPECT_TRUE(shell_test::ProcessUntil([&] { return FindGrafik(form.MdiArea(), 3) == nullptr; }));
    ASSERT_NE(korvex::ZqIniFile(), nullptr);
    EXPECT_FALSE(korvex::ZqIniFile()->ReadBool("011_003", "ToOpen", true));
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
