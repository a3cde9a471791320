/*
 * Drives the main form as a user would, through menu actions, synthetic mouse and key events and
 * the modal folder dialog, and checks titles, status texts, document windows and the settings that
 * end up in the project's ini. Except in the first test, which builds a bare form, Open starts the
 * form from a command line and the fixture keeps it until TearDown. Projects lie in the fixture's
 * Projects folder, made by MakeProject or copied from the conveyor sample. Results that need the
 * event loop are awaited with ProcessUntil, direct ones are checked at once. Questions to the user
 * are answered and recorded by the fixture's Messages.
 */
#include "shell/ui/FormHaupt.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <QMdiArea>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTableWidget>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include "QtShellFixture.h"
#include "core/MsgDlgTypes.h"
#include "core/ScopeGuard.h"
#include "core/Settings.h"
#include "elements/process/ui/FluidDataForm.h"
#include "elements/process/ui/MedienWindows.h"
#include "plant/El.h"
#include "shell/ui/Graf2DWindow.h"
#include "views/ui/Graf2DForm.h"
#include "core/platform/MainFormMessages.h"
#include "plant/SimGlobals.h"
#include "shell/AnlageEdit.h"
#include "shell/ui/QtMainLoop.h"
#include "shell/ui/QtMessageService.h"
#include "support/MenuClicks.h"

namespace {

using korvex::shell::ui::TFormHaupt;

class FormHaupt : public shell_test::ShellFixture {
protected:
    void SetUp() override {
        // Qt needs its application object before the first widget is constructed, and the first
        // test builds a form without going through Open.
        shell_test::TestApplication();
        ShellFixture::SetUp();
    }
    void TearDown() override {
        // The form goes first, while the main loop and the base fixture's state still stand. Left
        // to the member's own destructor it would outlive both.
        Form.reset();
        korvex::shell::ui::UninstallQtMainLoop();
        ShellFixture::TearDown();
    }
    // Takes what would stand on the program's command line, options and project folder. The
    // reference is valid until TearDown or another Open; a second call would build the new form
    // before the old one is destroyed.
    TFormHaupt& Open(std::vector<std::string> args) {
        Form = shell_test::StartMainForm(std::move(args));
        return *Form;
    }
    // A copy of the conveyor sample whose "Projekt.ini" ends with `iniTail`.
    std::filesystem::path CopySample(const std::string& name, const std::string& iniTail = {}) {
        const auto dir = Projects() / name;
        // Without options the copy takes the files directly in the sample folder, not its
        // subfolders, and throws if a file is already there, so a name serves once per test.
        std::filesystem::copy(std::filesystem::path(KORVEX_SAMPLES_DIR) / "Conveyor", dir);
        // Binary mode keeps the "\r\n" of the tail as written. The temporary stream closes at the
        // end of the statement, so the file is complete before a form reads it.
        std::ofstream(dir / "Projekt.ini", std::ios::binary | std::ios::app) << iniTail;
        return dir;
    }
    std::unique_ptr<TFormHaupt> Form;
};

TEST_F(FormHaupt, TheFrameHasTheMenusToolBarAndStatusBars) {
    // Started without a command line, so there is no child window for the view entries and tool
    // bars to act on.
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
    // Captions are looked up with their '&' marks, and an empty key stands for an entry without a
    // shortcut.
    for (const auto& i : items) {
        SCOPED_TRACE(i.caption);
        QAction* a = form.FindAction(QString::fromUtf8(i.caption));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->isEnabled(), i.enabled);
        EXPECT_EQ(a->shortcut().toString(), QString::fromUtf8(i.key));
    }
    EXPECT_EQ(form.StatusText(1, 1), "00:00:00,000");
    EXPECT_EQ(form.StatusText(1, 2), "-------");
    // Image 1 belongs to the standing plant; the next test sees it turn to 0 during a run and back
    // to 1 after the stop.
    EXPECT_EQ(form.StatusImage(), 1);
    // Twelve tool bars in the dock; without a child only the basic one shows.
    const auto bars = form.findChildren<QToolBar*>();
    EXPECT_EQ(bars.size(), 12);
    // The form is never shown here, so isVisible would be false for every bar; isVisibleTo tells
    // what would show together with the form.
    for (QToolBar* b : bars) EXPECT_EQ(b->isVisibleTo(&form), b->objectName() == "ToolBarBasic") << b->objectName().toStdString();
    // This darker grey marks the standing plant, 0xC0 in each channel the running one.
    EXPECT_EQ(form.MdiArea()->background().color(), QColor(0xAB, 0xAB, 0xAB));
}

TEST_F(FormHaupt, StartStopRunsThePlantAndTheFrameShowsIt) {
    TFormHaupt& form = Open({MakeProject("Run").string()});
    ASSERT_EQ(form.Core().Projekt().ProjektDir(), (Projects() / "Run").string());
    form.FindAction("St&art / Stop")->trigger();
    ASSERT_EQ(SimGlobals().Status(), TSimulationStatus::Run);
    // The status changes within the trigger, but the picture follows later through the event loop,
    // hence the wait.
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

// While the plant stands the redraw timer sleeps; a key or a mouse button anywhere in the
// program wakes it for a while, a mouse that only moves does not.
TEST_F(FormHaupt, AKeyOrAMouseButtonWakesTheRedrawTimerOfAStandingPlant) {
    TFormHaupt& form = Open({"-n", MakeProject("Input").string()});
    auto asleep = [&] { return !form.Core().TimerEnabled("IdleUpdate"); };
    // The timer may still run just after the start, so the test first waits for it to sleep;
    // otherwise the mouse moves would prove nothing.
    ASSERT_TRUE(shell_test::ProcessUntil(asleep));
    QTest::mouseMove(form.MdiArea()->viewport(), QPoint(40, 40));
    QTest::mouseMove(form.MdiArea()->viewport(), QPoint(60, 50));
    EXPECT_TRUE(asleep());
    QTest::keyClick(form.MdiArea(), Qt::Key_Shift);
    // Checked without processing events in between, because the timer goes back to sleep by itself
    // and a wait could miss the wake-up.
    EXPECT_FALSE(asleep());
    ASSERT_TRUE(shell_test::ProcessUntil(asleep)) << "it sleeps again a second later";
    QTest::mouseClick(form.MdiArea()->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(asleep());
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
    // The plant starts by itself: on a slow machine the first boxes may have pictures already.
    auto fixedPictures = [&] {
        // Pictures of dynamic elements are the moving products, whose number depends on how long
        // the plant has run, so they are left out of the count.
        size_t n = 0;
        for (const auto& b : g1->Form().Bilder()) n += b->FMutterEl->IsDynamik() ? 0 : 1;
        return n;
    };
    // Seven is the six elements named above plus the origin cross.
    EXPECT_TRUE(shell_test::ProcessUntil([&] { return fixedPictures() == 7u; })) << fixedPictures();

    // Captions count from one and FindGrafik from zero: "Grafik 3" is index 2. "Grafik 1" below
    // exists already, so it only comes to the front and the count stays at two.
    form.FindAction("Grafik 3")->trigger();
    ASSERT_NE(FindGrafik(form.MdiArea(), 2), nullptr);
    form.FindAction("Grafik 1")->trigger();
    EXPECT_EQ(form.MdiArea()->subWindowList().size(), 2);
    EXPECT_EQ(form.MdiArea()->activeSubWindow(), g1);

    // The view menu acts on the active window.
    const int32_t zoom = g1->Form().Zoom();
    form.FindAction("Ver&kleinern")->trigger();
    // A larger Zoom value shows the plant smaller. From 2500, for example, shrinking gives 3000
    // and enlarging leads back to 2500.
    EXPECT_EQ(g1->Form().Zoom(), static_cast<int32_t>(std::nearbyint(zoom * 1.2)));
    form.FindAction("Ver&grössern")->trigger();
    EXPECT_EQ(g1->Form().Zoom(), zoom);
    form.FindAction("X - &Z")->trigger();
    EXPECT_EQ(g1->Form().BlickDirect(), brXZ);
    // Back to the view from above before productAt measures, since it reads a picture's left edge
    // in the current view.
    form.FindAction("&X - Y")->trigger();

    // Left edge of the first product's picture, or -1 as long as there is none.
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
    // The section's ending 003 is the zero-based window index, which the title shows as Grafik4.
    // Dimension=2 comes out as the YZ side view.
    const auto dir = CopySample("Fenster", "\r\n[011_003]\r\nToOpen=1\r\nZoom=2500\r\nDimension=2\r\n");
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
    // The default is true, so the check passes only if closing the window really wrote a false; a
    // missing entry would fail.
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
    // A size different from the one in the ini, so that width=640 can only come from the save.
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

// Answers the folder dialog that becomes modal while it lives with `folder` (nothing:
// cancel), and keeps the folder each dialog started in. The dialog's file list fills in the
// background and may move the selection while it does: like a user who clicks OK once the
// folder is shown selected, it accepts only when the dialog names the folder.
class FolderDialogAnswer {
public:
    // The menu action that opens the dialog blocks the test until the dialog closes, so the answer
    // has to come from a timer that fires in the dialog's own event loop. The object must
    // therefore exist before the action is triggered.
    explicit FolderDialogAnswer(QString folder) : FFolder(std::move(folder)) {
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            // The first tick of each dialog records where it started and then cancels it or sends
            // it to the folder. Later ticks only look at the selection.
            if (dialog != FSeen) {
                FSeen = dialog;
                Starts.push_back(dialog->directory().absolutePath());
                if (FFolder.isEmpty()) {
                    dialog->reject();
                    return;
                }
                dialog->setDirectory(FFolder);
            }
            const QStringList chosen = dialog->selectedFiles();
            // Both paths are cleaned, so a trailing slash makes no difference. Accept is called by
            // name because it is protected in QFileDialog; while the selection differs, the folder
            // is selected again and the next tick looks once more.
            if (!chosen.isEmpty() && QDir::cleanPath(chosen.front()) == QDir::cleanPath(FFolder))
                QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
            else
                dialog->selectFile(FFolder);
        });
        FTimer.start(10);
    }
    // Holds one entry per dialog, so its size also tells how many dialogs came up.
    std::vector<QString> Starts;

private:
    QString FFolder;
    // Becomes null when the dialog is deleted, so a later dialog at the same address still counts
    // as new.
    QPointer<QFileDialog> FSeen;
    // Dies with the object and takes the connection along, so the lambda's captured this can't be
    // used afterwards.
    QTimer FTimer;
};

TEST_F(FormHaupt, OpeningAnotherProjectAsksOnceAndShowsOnlyItsOwnWindows) {
    const auto conveyor = CopySample("Conveyor");
    // The second project opens its fourth 2D window from its section, not the first.
    const auto other = CopySample("Zweites", "\r\n[011_003]\r\nToOpen=1\r\n");
    TFormHaupt& form = Open({"-n", conveyor.string()});
    using korvex::shell::ui::FindGrafik;
    ASSERT_NE(FindGrafik(form.MdiArea(), 0), nullptr);
    EXPECT_EQ(form.windowTitle(), "Korvex - Conveyor");
    // The new element makes the project modified, which is what brings up the save question.
    korvex::shell::AnlageEdit()->NewElemClass({0, 0, 0}, 0, nullptr, "TElStatik", nullptr, 0, 0);
    ASSERT_TRUE(form.Core().Projekt().Modified());

    // Drops what came up during the start, so that the count below covers only the opening of the
    // second project.
    Messages->Texts.clear();
    Messages->Answer = korvex::mrNo;
    FolderDialogAnswer choose(QString::fromStdString(other.string()));
    form.FindAction("Ö&ffnen")->trigger();
    ASSERT_EQ(form.Core().Projekt().ProjektDir(), other.string());
    ASSERT_EQ(Messages->Texts.size(), 1u) << "one save question";
    EXPECT_NE(Messages->Texts.front().find("speichern?"), std::string::npos) << Messages->Texts.front();
    EXPECT_EQ(choose.Starts.size(), 1u);
    // The folder is already the new one when the trigger returns, but the old window may leave the
    // area only once events are processed.
    EXPECT_TRUE(shell_test::ProcessUntil([&] { return form.MdiArea()->subWindowList().size() == 1; }))
        << form.MdiArea()->subWindowList().size() << " windows";
    EXPECT_NE(FindGrafik(form.MdiArea(), 3), nullptr) << "the new project's window from its section";
    EXPECT_EQ(FindGrafik(form.MdiArea(), 0), nullptr) << "the old project's window is closed";
    EXPECT_EQ(form.windowTitle(), "Korvex - Zweites");
}

// Anlage > Fluids opens the fluid table as a document window of the main form: it lists the
// plant's pipes as they are when it comes to the front, and its frame's close button ends it.
TEST_F(FormHaupt, TheFluidTableIsADocumentWindowThatShowsThePlantWhenItComesToTheFront) {
    TFormHaupt& form = Open({"-n", CopySample("Conveyor").string()});
    korvex::fluid::ui::InstallFluidWindows(&form);
    // Runs at the end of the test body, before TearDown destroys the form the windows were
    // installed for.
    const korvex::ScopeExit uninstall([] { korvex::fluid::ui::UninstallFluidWindows(); });
    using korvex::fluid::ui::TFluidDataSetGridForm;
    // A widget placed in an MDI area has its QMdiSubWindow as parent; a table without one, or no
    // table, gives null.
    auto frameOf = [](TFluidDataSetGridForm* f) { return f ? qobject_cast<QMdiSubWindow*>(f->parentWidget()) : nullptr; };
    std::string why;
    ASSERT_TRUE(korvex::test::ClickMenuPath(*form.menuBar(), {"&Anlage", "MiFluids"}, &why)) << why;
    TFluidDataSetGridForm* table = TFluidDataSetGridForm::Instance();
    ASSERT_NE(table, nullptr);
    QMdiSubWindow* frame = frameOf(table);
    ASSERT_NE(frame, nullptr) << "a document window, not a window of its own";
    EXPECT_FALSE(table->isWindow());
    EXPECT_EQ(frame->mdiArea(), form.MdiArea());
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return frame->isVisible(); }));
    EXPECT_EQ(form.MdiArea()->activeSubWindow(), frame);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Properties of Elements for Fluids"));
    EXPECT_TRUE(QRect(QPoint(0, 0), form.MdiArea()->viewport()->size()).contains(frame->geometry()))
        << "inside the area";
    EXPECT_GE(frame->width(), table->Grid->horizontalHeader()->length()) << "every column in sight";
    // A row of the table that names the element.
    auto listed = [](const TFluidDataSetGridForm* f, const TEl* el) {
        for (int r = 0; r < f->Grid->rowCount(); ++r)
            for (int c = 0; c < f->Grid->columnCount(); ++c)
                if (const QTableWidgetItem* item = f->Grid->item(r, c);
                    item && item->text() == QString::fromStdString(el->GetElName()))
                    return true;
        return false;
    };

    // The 2D window to the front, a pipe added; a click on the table's title bar brings the
    // table to the front with the pipe's row.
    QMdiSubWindow* plant = korvex::shell::ui::FindGrafik(form.MdiArea(), 0);
    ASSERT_NE(plant, nullptr);
    // With the table no longer active the new pipe must stay unlisted, which shows that it is the
    // return to the front that refreshes the rows.
    form.MdiArea()->setActiveSubWindow(plant);
    TEl* pipe = korvex::shell::AnlageEdit()->NewElemClass({0, 0, 0}, 0, nullptr, "TElRohr", nullptr, 0, 0);
    ASSERT_NE(pipe, nullptr);
    pipe->SetElName("Zulauf");
    EXPECT_FALSE(listed(table, pipe));
    // The frame doesn't hand out the geometry of its title bar, so the style option is rebuilt
    // from its flags and state. The style then gives the bar's height and, further down, the place
    // of the close button.
    QStyleOptionTitleBar bar;
    bar.initFrom(frame);
    bar.titleBarFlags = frame->windowFlags();
    bar.titleBarState = frame->windowState();
    bar.subControls = QStyle::SC_All;
    bar.rect = QRect(0, 0, frame->width(), frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, frame));
    // A third of the way along keeps clear of the icon at one end and the buttons at the other.
    const QPoint title(bar.rect.width() / 3, bar.rect.height() / 2);
    QTest::mouseClick(frame, Qt::LeftButton, Qt::NoModifier, title);
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return form.MdiArea()->activeSubWindow() == frame; }));
    EXPECT_TRUE(listed(table, pipe)) << "the new pipe";

    const QRect close = frame->style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarCloseButton, frame);
    ASSERT_FALSE(close.isEmpty());
    // The frame takes the button under the pointer from the pointer's move.
    QTest::mouseMove(frame, close.center());
    QMouseEvent move(QEvent::MouseMove, close.center(), frame->mapToGlobal(close.center()), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(frame, &move);
    QTest::mouseClick(frame, Qt::LeftButton, Qt::NoModifier, close.center());
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return TFluidDataSetGridForm::Instance() == nullptr; }))
        << "closed with its frame";
    // The old frame has to leave the area first, so that the table opened next can't be mistaken
    // for it.
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return !form.MdiArea()->subWindowList().contains(frame); }));
    // Opened again: a new document window with the pipe.
    ASSERT_TRUE(korvex::test::ClickMenuPath(*form.menuBar(), {"&Anlage", "MiFluids"}, &why)) << why;
    ASSERT_NE(frameOf(TFluidDataSetGridForm::Instance()), nullptr);
    EXPECT_TRUE(listed(TFluidDataSetGridForm::Instance(), pipe));
}

TEST_F(FormHaupt, ANewProjectsFirstSaveAsksForItsFolderAndTheTitleThenShowsItsName) {
    TFormHaupt& form = Open({"-i"});
    EXPECT_EQ(form.windowTitle(), "Korvex - Neues Projekt");
    korvex::shell::AnlageEdit()->NewElemClass({0, 0, 0}, 0, nullptr, "TElStatik", nullptr, 0, 0);
    const auto folder = Projects() / "Meins";
    // The folder must exist, since the dialog is answered by selecting it.
    std::filesystem::create_directories(folder);
    {
        // The inner scope ends the answering timer as soon as the save is through.
        FolderDialogAnswer choose(QString::fromStdString(folder.string()));
        form.FindAction("&Alles speichern")->trigger();
        // Must hold before the first entry is read; it also shows that the save asked for a folder
        // exactly once.
        ASSERT_EQ(choose.Starts.size(), 1u);
        EXPECT_EQ(choose.Starts[0].toStdString(), Projects().string()) << "the dialog starts in the projects folder";
    }
    EXPECT_EQ(form.Core().Projekt().ProjektDir(), folder.string());
    EXPECT_FALSE(form.Core().Projekt().Modified());
    EXPECT_TRUE(std::filesystem::exists(folder / "Anlage.SAN"));
    EXPECT_EQ(form.windowTitle(), "Korvex - Meins");
}

}  // namespace
