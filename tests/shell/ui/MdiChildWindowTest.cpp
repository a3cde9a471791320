/*
 * Exercises the base class of the MDI child windows through a minimal subclass placed in a bare
 * QMdiArea, with no main window. One test sends a window's place through the project's ini file:
 * the first window writes its section, and a second one, made while the local settings count as
 * being read, takes its place from another. The other test ties two windows to a project part and
 * follows the part's lists as they are activated, deleted and closed. Window number, reading flag
 * and ini file are shared by the process, so each teardown resets them.
 */
#include "shell/ui/MdiChildWindow.h"

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QPointer>

#include "QtShellFixture.h"
#include "core/Settings.h"
#include "support/TempFolder.h"

namespace {

using korvex::shell::ui::TMDIChildWindow;

// A block editor as far as the base sees it.
class TBlockWindow : public TMDIChildWindow {
public:
    // FormCreate runs once the base part is built, so a virtual call made in it reaches this
    // class; from the base constructor it would not.
    TBlockWindow(QMdiArea* area, TProjectPart* part) : TMDIChildWindow(area, part) { FormCreate(); }
    korvex::shell::TMDIChildTypes MDITypeToEnum() const override { return korvex::shell::mcS7Editor; }
};

class MdiChild : public ::testing::Test {
protected:
    // Before the fixture's widgets are made.
    static void SetUpTestSuite() { shell_test::TestApplication(); }
    void SetUp() override {
        Area.resize(800, 600);
        Area.show();
    }
    void TearDown() override {
        korvex::shell::MdiWindowNumber() = 0;
        TMDIChildWindow::ReadingLocalIni() = false;
        // Closed while Project, the folder that holds the file, still exists.
        korvex::CloseZqIniFile();
    }
    QMdiArea Area;
    korvex::test::TempFolder Project;
};

TEST_F(MdiChild, AWindowWritesItsSectionAndANewOneReadsIt) {
    TZqIniFile& ini = korvex::OpenZqIniFile(Project.Path());
    auto* w = new TBlockWindow(&Area, nullptr);
    w->show();
    w->setGeometry(20, 30, 300, 200);
    // Set after the window was made: the section follows the number at the time of the call. The
    // first 003 belongs to the window type, the second is this number.
    korvex::shell::MdiWindowNumber() = 3;
    EXPECT_EQ(w->IniSection(), "003_003");
    EXPECT_EQ(w->GetNativeToolbar(), 1u << 3);
    w->SaveIni();
    EXPECT_EQ(ini.ReadInteger("003_003", "WState", -1), 0);
    EXPECT_EQ(ini.ReadInteger("003_003", "Width", 0), 300);

    // While the project-local settings are read a new window takes its stored place; a
    // state of 7 counts as normal.
    ini.WriteInteger("003_004", "WState", 7);
    ini.WriteInteger("003_004", "Left", 60);
    ini.WriteInteger("003_004", "Top", 70);
    ini.WriteInteger("003_004", "Width", 250);
    ini.WriteInteger("003_004", "Height", 150);
    korvex::shell::MdiWindowNumber() = 4;
    // Number and flag are set before the window is made, so that it finds section 003_004.
    TMDIChildWindow::ReadingLocalIni() = true;
    auto* again = new TBlockWindow(&Area, nullptr);
    again->show();
    EXPECT_FALSE(again->isMaximized());
    EXPECT_EQ(again->geometry(), QRect(60, 70, 250, 150));
}

TEST_F(MdiChild, ThePartLearnsOfActivationAndDestruction) {
    TProjectPart part;
    auto* first = new TBlockWindow(&Area, &part);
    auto* second = new TBlockWindow(&Area, &part);
    first->show();
    second->show();
    Area.setActiveSubWindow(first);
    EXPECT_EQ(part.ProjektPartForms().front(), first);
    Area.setActiveSubWindow(second);
    EXPECT_EQ(part.ProjektPartForms().front(), second);
    EXPECT_EQ(part.LastUsedForms().front(), second);
    QPointer<TBlockWindow> gone(second);
    // Deleted without being closed first, so the destructor itself must take the window off the
    // part's list.
    delete second;
    EXPECT_EQ(part.ProjektPartForms().size(), 1u);
    EXPECT_EQ(part.ProjektPartForms().front(), first);
    // Closing the part's windows frees them.
    QPointer<TBlockWindow> firstGone(first);
    part.CloseAll();
    EXPECT_TRUE(shell_test::ProcessUntil([&] { return firstGone.isNull(); }));
}

}  // namespace
