// The main window's commands as the user meets them: every menu item, printing, help, the
// tool bars of the active child, the merged menus, the status fields and the stopwatch.

#include <gtest/gtest.h>

#include <QAction>
#include <QCursor>
#include <QDesktopServices>
#include <QFileDialog>
#include <QTimer>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QTest>
#include <QToolBar>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <thread>

#include <QListWidget>

#include "QtShellFixture.h"
#include "UrlRecorder.h"
#include "core/AsciiText.h"
#include "core/Location.h"
#include "core/Meldungen.h"
#include "couplings/ui/TCPIPServerForm.h"
#include "core/Settings.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/WindowHooks.h"
#include "plant/AnlageGlob.h"
#include "plant/El.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "shell/MainWindowHooks.h"
#include "shell/MainMenuTable.h"
#include "shell/MainToolBars.h"
#include "shell/ui/EditorWindows.h"
#include "shell/ui/ElementBaumForm.h"
#include "shell/ui/FormHaupt.h"
#include "shell/ui/Graf2DWindow.h"
#include "shell/ui/HauptBaseForm.h"
#include "shell/ui/MainMenus.h"
#include "shell/ui/MainStatusBar.h"
#include "shell/ui/MeldungenForm.h"
#include "shell/ui/QtMainLoop.h"
#include "shell/ui/QuickKomScriptForm.h"
#include "shell/ui/ScriptForm.h"
#include "plant/ElStatik.h"
#include "controls/ui/ElementWidgets.h"
#include "shell/ScriptEdit.h"
#include "support/Signals.h"
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTextBlock>
#include <QCheckBox>
#include <QScreen>
#include <QPushButton>
#include <QtTest/QTest>
#include "shell/ui/StopUhrForm.h"
#include "shell/ui/ToolBars.h"
#include "signals/Channels.h"
#include "views/ui/Graf2DForm.h"
#include "plant/UnDo.h"
#include "views/VisuGlobals.h"
#include "views/AnlageVisu.h"

namespace {

namespace fs = std::filesystem;
using korvex::shell::FindMenuEntry;
using korvex::shell::MainMenuTable;
using korvex::shell::TMenuItemKind;
using korvex::shell::ui::TFormHaupt;
using korvex::shell::ui::TMDIChildWindow;

// A document window as the real ones are: it asks for tool bars, may bring its own
// menus and help page, and counts its prints and deactivations.
class TTestChild : public TMDIChildWindow {
public:
    // FormCreate is called from the body, once the members here are initialised and virtual calls
    // reach the overrides below. Called from the base constructor, they would still end in
    // TMDIChildWindow and miss FType and FRequest.
    TTestChild(QMdiArea* area, korvex::shell::TMDIChildTypes type, uint32_t request = 0)
        : TMDIChildWindow(area, nullptr), FType(type), FRequest(request) {
        FormCreate();
    }
    korvex::shell::TMDIChildTypes MDITypeToEnum() const override { return FType; }
    // The value is a bit mask with one bit per tool bar number, such as (1u << tbS7) | (1u <<
    // tbAWL). A request of 0 stands for "not given" and falls back to the base class, so this
    // class cannot express a child that asks for no bar.
    uint32_t GetNativeToolbar() const override { return FRequest ? FRequest : TMDIChildWindow::GetNativeToolbar(); }
    // The vector is copied but holds plain QMenu pointers. The test that fills Menus keeps the
    // menus and must let them outlive the child.
    std::vector<korvex::shell::ui::TChildMenu> ChildMenus() const override { return Menus; }
    int32_t HelpContext() const override { return Help; }
    void PrintDoc() override { ++Prints; }
    void MDIDeactivate() override { ++Deactivations; }
    bool MainToolButtonClick(std::string_view button) override {
        Buttons.emplace_back(button);
        return true;
    }
    std::vector<korvex::shell::ui::TChildMenu> Menus;
    int32_t Help = 2;
    int Prints = 0;
    int Deactivations = 0;
    std::vector<std::string> Buttons;

private:
    korvex::shell::TMDIChildTypes FType;
    uint32_t FRequest;
};

// Form is null until a test calls Open or builds the window itself, and Child, Item, BarShown and
// ShownBars all reach through it, so none of them may be used earlier.
class MainWindow : public shell_test::ShellFixture {
protected:
    // The application comes first because Qt cannot create widgets without a QApplication.
    void SetUp() override {
        shell_test::TestApplication();
        ShellFixture::SetUp();
    }
    // The printer probe goes first because a test may have installed a lambda that refers to its
    // own locals, which are gone by now. The window is then destroyed while the main loop is still
    // installed, the reverse of the order in Open, and the base fixture follows last.
    void TearDown() override {
        korvex::shell::ui::SetPrinterProbe({});
        Form.reset();
        korvex::shell::ui::UninstallQtMainLoop();
        ShellFixture::TearDown();
    }
    // Starts the window on a fresh project named "Fenster" whose settings are the given ini text,
    // and hands it over with no document window open. Tests that look at the saved files find them
    // under Projects() / "Fenster". The project's path is appended after the switches in extra.
    TFormHaupt& Open(const std::string& ini = "[Options]\r\n", std::vector<std::string> extra = {"-n"}) {
        Form = std::make_unique<TFormHaupt>(std::vector<std::string>{});
        // The help pages are taken from the source tree, so the help test can compare the opened
        // addresses with files it finds there itself.
        Form->SetHelpRoot(fs::path(KORVEX_SOURCE_DIR) / "share" / "korvex" / "help");
        Form->Core().Install();
        korvex::shell::ui::InstallQtMainLoop();
        Form->show();
        extra.push_back(MakeProject("Fenster", ini).string());
        Form->Core().FirstActivate(extra);
        // The project opened its first 2D window; the tests bring their own children.
        Form->Core().Projekt().CloseAllWindows();
        // Closing ends in the event loop, so the list is polled until it is empty; a window left
        // over would disturb the checks on the active child and on the number of children. It is
        // an EXPECT because the ASSERT macros return without a value and cannot stand in a
        // function that returns a reference.
        EXPECT_TRUE(shell_test::ProcessUntil([&] { return Form->MdiArea()->subWindowList().isEmpty(); }));
        return *Form;
    }
    // Makes a child, shows it and activates it, so its bars and menus apply when this returns.
    // Several tests delete the pointer themselves to see how the main window looks once the child
    // is gone; a deleted child must not be used again.
    TTestChild* Child(korvex::shell::TMDIChildTypes type, uint32_t request = 0) {
        auto* c = new TTestChild(Form->MdiArea(), type, request);
        c->show();
        Form->MdiArea()->setActiveSubWindow(c);
        return c;
    }
    bool BarShown(uint8_t bit) const { return Form->ToolBars().BarVisible(bit); }
    // The numbers come in the order of the MainToolBars table, not in the order the bars appeared,
    // and the expected vectors in the tests have to be written in that order.
    std::vector<uint8_t> ShownBars() const {
        std::vector<uint8_t> shown;
        for (const auto& b : korvex::shell::MainToolBars())
            if (BarShown(b.Bit)) shown.push_back(b.Bit);
        return shown;
    }
    // The name is the entry's Name in the menu table, such as "MiUnDo". It stays the same when the
    // caption changes, as "UnDo 3" does.
    QAction* Item(const char* name) const { return Form->Menus().Action(name); }
    std::unique_ptr<TFormHaupt> Form;
};

TEST_F(MainWindow, EveryItemHasItsCaptionKeyAndACommandOrTheHookOfItsWindow) {
    TFormHaupt& form = Open();
    auto& menu = form.Core().Menu();
    form.Menus().UpdateStates();  // as the menus show when they open
    for (const auto& e : MainMenuTable()) {
        // The other kinds of entry carry no command of their own, so caption, shortcut and hook
        // are compared just for these three.
        if (e.Kind != TMenuItemKind::Item && e.Kind != TMenuItemKind::Check && e.Kind != TMenuItemKind::Action) continue;
        SCOPED_TRACE(e.Name);
        QAction* a = Item(e.Name);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text().toStdString(), menu.Caption(e.Name));
        // The table holds its shortcuts in Qt's portable spelling, which reads the same under any
        // interface language. An entry without a shortcut gives an empty sequence, so the
        // comparison also catches an item that has a key the table does not list.
        EXPECT_EQ(a->shortcut(), QKeySequence::fromString(QString::fromLatin1(e.Shortcut), QKeySequence::PortableText));
        // An item works in one of two ways: through a command of its own, or through the hook that
        // a window's library installs. An item with its own command is left out of the disabled
        // check below even if its hook is missing.
        const bool own = menu.HasAction(e.Name);
        EXPECT_TRUE(own || *e.Hook) << "neither a command nor a hook";
        if (!own && *e.Hook && !korvex::platform::WindowHookInstalled(e.Hook)) {
            EXPECT_FALSE(a->isEnabled());
            // The tip speaks to the user: what is missing, not where it would plug in.
            const QString tip = a->toolTip();
            // The tip has the caption on its first line and the hint after the line feed. The
            // section from field 1 onwards, compared further down, is therefore the whole rest of
            // the tip, and an extra technical line would make it differ.
            EXPECT_TRUE(tip.contains(QString::fromStdString(korvex::shell::HookMissingHint(e.Hook)))) << tip.toStdString();
            EXPECT_TRUE(tip.contains(QStringLiteral("in dieser Version nicht"))) << tip.toStdString();
            for (const char* word : {"hook", "issue"})
                EXPECT_FALSE(tip.contains(QLatin1String(word), Qt::CaseInsensitive)) << tip.toStdString();
            // Below the item's caption stands only the sentence for the user.
            EXPECT_EQ(tip.section(QLatin1Char('\n'), 1), QString::fromStdString(korvex::shell::HookMissingHint(e.Hook)))
                << tip.toStdString();
        }
    }
    // A window's library installs its hook: its items and buttons come alive at once.
    int opened = 0;
    // The hook counts its calls in a local variable, so it has to be removed before the test ends.
    // Menu item and tool button lead to the same hook, hence the two triggers below give 2. No
    // UpdateStates is called in between: installing the hook must enable both by itself.
    korvex::platform::InstallWindowHook("Suchen", [&](const korvex::platform::MainFormMessage&) -> int64_t {
        ++opened;
        return 0;
    });
    EXPECT_TRUE(Item("MiSuchen")->isEnabled());
    EXPECT_TRUE(form.ToolBars().Button("TbSuchen")->isEnabled());
    form.ToolBars().Button("TbSuchen")->trigger();
    Item("MiSuchen")->trigger();
    EXPECT_EQ(opened, 2);
    // Installing an empty function takes the hook away again, and the item has to be disabled
    // straight after it.
    korvex::platform::InstallWindowHook("Suchen", {});
    EXPECT_FALSE(Item("MiSuchen")->isEnabled());
}

TEST_F(MainWindow, TheUndoItemShowsHowManyStepsItCanUndo) {
    TFormHaupt& form = Open();
    TEl* el = korvex::CreateElementByName("TElStatik");
    // Cleared after the element was created, so that the three renames below are the only steps
    // counted and the caption reads "UnDo 3".
    UnDoList().Clear();
    for (const char* name : {"A", "B", "C"}) el->SetEdiElName(name);
    QMenu* edit = form.Menus().Menu("MBearbeiten");
    // The captions and states are brought up to date when the menu is about to show. Emitting the
    // signal does that without opening a popup, which would wait for the user.
    emit edit->aboutToShow();
    EXPECT_EQ(Item("MiUnDo")->text(), "UnDo 3");
    EXPECT_TRUE(Item("MiUnDo")->isEnabled());
    EXPECT_FALSE(Item("MiReDo")->isEnabled());
    emit edit->aboutToHide();
    Item("MiUnDo")->trigger();  // Ctrl+Z
    // The menu has to be announced again before reading it. One of the three steps was undone, so
    // two remain and there is now one to redo.
    emit edit->aboutToShow();
    EXPECT_EQ(Item("MiUnDo")->text(), "UnDo 2");
    EXPECT_TRUE(Item("MiReDo")->isEnabled());
    emit edit->aboutToHide();
}

TEST_F(MainWindow, PrintingAsksForAPrinterAndThenForTheActiveChild) {
    TFormHaupt& form = Open();
    struct Case {
        bool printer;
        bool child;
        const char* text;  // the box; empty: none
        int32_t helpContext;
        int prints;
    };
    // The first case has a child and still counts no print: the missing printer ends the command
    // before PrintDoc is reached. The last one has both and shows no box, which a null text stands
    // for.
    const Case cases[] = {
        {false, true, "#110717_1001\r\nDrucken nicht möglich - kein Drucker vorhanden", 0, 0},
        {true, false, "", 11012, 0},
        {true, true, nullptr, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "print");
        // The probe answers in place of the system's printer list, so the result does not depend
        // on the machine. It refers to the current case and is replaced on each turn; TearDown
        // removes the last one.
        korvex::shell::ui::SetPrinterProbe([&] { return c.printer; });
        TTestChild* child = c.child ? Child(korvex::shell::mcDBEditor) : nullptr;
        // Emptied on each turn, because the checks below count the boxes of this one command.
        Messages->Shown.clear();
        ASSERT_TRUE(Item("MIDrucken")->isEnabled());
        Item("MIDrucken")->trigger();
        if (c.text) {
            ASSERT_EQ(Messages->Shown.size(), 1u);
            // rfind with position 0 matches at the very start of the message or not at all, so the
            // case fixes how the box begins and leaves open what may follow.
            EXPECT_EQ(Messages->Shown[0].RMessage.rfind(c.text, 0), 0u) << Messages->Shown[0].RMessage;
            EXPECT_EQ(Messages->Shown[0].RHelpCtx, c.helpContext);
        } else {
            EXPECT_TRUE(Messages->Shown.empty());
        }
        if (child) {
            EXPECT_EQ(child->Prints, c.prints);
            // The child must be gone before the next turn, or the case without a child would still
            // find this one active and print it.
            delete child;
        }
    }
    EXPECT_EQ(form.MdiArea()->subWindowList().size(), 0);
}

TEST_F(MainWindow, HelpOpensThePageOfTheContextFromTheDisk) {
    TFormHaupt& form = Open();
    // The recorder stands before the first item is triggered, since the six openings are compared
    // below as one ordered list.
    shell_test::UrlRecorder urls;
    const fs::path help = fs::path(KORVEX_SOURCE_DIR) / "share" / "korvex" / "help" / "de";
    auto file = [&](const char* name) { return QUrl::fromLocalFile(QString::fromStdString((help / name).string())); };
    Item("AHilfe")->trigger();  // F1 without a child: the table of contents
    Item("MIKurzanleitung")->trigger();
    Item("MIBeispielsitzung")->trigger();
    Item("MIIndex")->trigger();
    TTestChild* child = Child(korvex::shell::mcUDTEditor);
    // With a child active, F1 follows the child's help context instead of opening the contents:
    // 1260 leads to 1260.html, while 4711, for which no page exists, falls back to index.html.
    child->Help = 1260;
    Item("AHilfe")->trigger();
    child->Help = 4711;  // no page of its own
    Item("AHilfe")->trigger();
    QUrl index = file("index.html");
    QUrl keywords = index;
    keywords.setFragment("stichwoerter");
    // In order of the triggers: F1 without a child, the short guide, the sample session, the index
    // with its fragment, F1 with context 1260, and F1 with context 4711.
    const QList<QUrl> expected{index, file("2.html"), file("1260.html"), keywords, file("1260.html"), index};
    EXPECT_EQ(urls.Urls, expected) << urls.Urls.size() << " " << (urls.Urls.isEmpty() ? "" : urls.Urls[0].toString().toStdString());
    // toLocalFile leaves the fragment out, so the keyword address is checked against index.html
    // like the plain one.
    for (const QUrl& u : urls.Urls) EXPECT_TRUE(fs::exists(u.toLocalFile().toStdString())) << u.toString().toStdString();
    (void)form;
}

TEST_F(MainWindow, TheActiveChildsToolBarsShowWhereTheUsersChoiceAllowsThem) {
    TFormHaupt& form = Open();
    using namespace korvex::shell;
    // The bars shown are those the active child requests, cut down to those the user's choice
    // allows, with the basic bar beside them. Without a child the basic bar stands alone.
    EXPECT_EQ(ShownBars(), (std::vector<uint8_t>{tbBasic}));
    // The UDT editor asks for bit 6, which the default choice leaves out.
    TTestChild* udt = Child(mcUDTEditor);
    EXPECT_EQ(ShownBars(), (std::vector<uint8_t>{tbBasic}));
    // A block editor in its STL view asks for the S7 and the STL bar.
    TTestChild* stl = Child(mcS7Editor, (1u << tbS7) | (1u << tbAWL));
    EXPECT_EQ(ShownBars(), (std::vector<uint8_t>{tbBasic, tbS7, tbAWL}));
    // Unticking "&AWL-Ansicht" in the dock's popup hides the STL bar at once.
    QMenu* popup = form.ToolBars().PopupMenu();
    // The ticks are set when the popup is about to show, so the signal has to come before
    // isChecked is read, here and again after the click.
    emit popup->aboutToShow();
    QAction* awl = nullptr;
    for (QAction* a : popup->actions())
        if (a->text() == "&AWL-Ansicht") awl = a;
    ASSERT_NE(awl, nullptr);
    EXPECT_TRUE(awl->isChecked());
    awl->trigger();
    EXPECT_EQ(ShownBars(), (std::vector<uint8_t>{tbBasic, tbS7}));
    // The action found above is used once more after this second signal, so the popup has to
    // refresh its actions in place. If it rebuilt them, the pointer would dangle.
    emit popup->aboutToShow();
    EXPECT_FALSE(awl->isChecked());
    // Back to the UDT editor; closing the last child leaves the basic bar alone.
    form.MdiArea()->setActiveSubWindow(udt);
    EXPECT_EQ(ShownBars(), (std::vector<uint8_t>{tbBasic}));
    delete stl;
    delete udt;
    EXPECT_EQ(ShownBars(), (std::vector<uint8_t>{tbBasic}));
}

TEST_F(MainWindow, TwoBarsOfOneGroupShownInTurnSitSideBySide) {
    TFormHaupt& form = Open();
    using namespace korvex::shell;
    // Both bars are requested by the same child, so they have to share one group's space instead
    // of lying on top of each other.
    TTestChild* c = Child(mcS7Editor, (1u << tbS7) | (1u << tbDB));
    const TRect s7 = form.ToolBars().BarRect(tbS7);
    const TRect db = form.ToolBars().BarRect(tbDB);
    EXPECT_EQ(s7.Left, form.ToolBars().BarRect(tbBasic).Width);  // the group's first point
    // The second bar starts one pixel after the end of the first: with S7 at 200 and 150 wide, DB
    // would stand at 200 + 150 + 1 = 351.
    EXPECT_EQ(db.Left, s7.Left + s7.Width + 1);
    EXPECT_EQ(db.Top, s7.Top);
    delete c;
    EXPECT_EQ(ShownBars(), (std::vector<uint8_t>{tbBasic}));
}

TEST_F(MainWindow, The2DWindowShowsTheGraphicBarWhoseDragButtonsDropTheirElements) {
    const auto dir = Projects() / "Conveyor";
    // The program works on a copy, so nothing it saves reaches the sample. Without the recursive
    // option fs::copy takes the files directly in the folder and leaves subfolders out.
    fs::copy(fs::path(KORVEX_SAMPLES_DIR) / "Conveyor", dir);
    // Built by hand and not with Open, because Open closes the 2D window that comes with the
    // project, and that window is what is tested here.
    Form = std::make_unique<TFormHaupt>(std::vector<std::string>{});
    Form->Core().Install();
    korvex::shell::ui::InstallQtMainLoop();
    Form->show();
    Form->Core().FirstActivate({"-n", dir.string()});
    auto* g = korvex::shell::ui::FindGrafik(Form->MdiArea(), 0);
    ASSERT_NE(g, nullptr);
    Form->MdiArea()->setActiveSubWindow(g);
    EXPECT_TRUE(BarShown(korvex::shell::tbGrafik));
    // The sample keeps the choice with bit 1, read as bit 11: "&Grafikeditor" is ticked and
    // takes the bar away and back.
    EXPECT_EQ(Form->ToolBars().Layout().Choice & 0x802u, 0x800u);
    QMenu* popup = Form->ToolBars().PopupMenu();
    // value(0) gives a null pointer for an empty list instead of reading past its end, so a popup
    // without entries stops at the ASSERT below.
    QAction* grafik = popup->actions().value(0);
    ASSERT_NE(grafik, nullptr);
    EXPECT_EQ(grafik->text(), "&Grafikeditor");
    emit popup->aboutToShow();
    EXPECT_TRUE(grafik->isChecked());
    grafik->trigger();
    EXPECT_FALSE(BarShown(korvex::shell::tbGrafik));
    emit popup->aboutToShow();
    EXPECT_FALSE(grafik->isChecked());
    grafik->trigger();
    EXPECT_TRUE(BarShown(korvex::shell::tbGrafik));
    for (const char* b : {"TbLED", "TbSchalter", "TbSchliesser", "TbOeffner", "TbDigiAnz", "TbKasten", "TbLichttaster",
                          "TbEndschalter"}) {
        SCOPED_TRACE(b);
        const auto* info = korvex::shell::FindToolButton(b);
        ASSERT_NE(info, nullptr);
        // A button's Command is the name of an element type. If that type is not registered there
        // is nothing to drop, so the button has to be disabled and the drag is skipped.
        const bool known = TModulTypeRegistry::Instance().Find(info->Command) != nullptr;
        EXPECT_EQ(Form->ToolBars().Button(b)->isEnabled(), known);
        if (!known) continue;
        // The caller owns the returned data. The two events below keep just a bare pointer to it,
        // so it must live until the drop has been handled.
        std::unique_ptr<QMimeData> mime(Form->ToolBars().DragData(b));
        ASSERT_NE(mime, nullptr);
        // Enter and drop are sent in the order Qt delivers them, and the form must accept the
        // enter first: in a real drag a widget that refuses it gets no drop.
        QDragEnterEvent enter(QPoint(120, 120), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&g->Form(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(120, 120), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&g->Form(), &drop);
        // The new element is the selection.
        ASSERT_EQ(AnlageGlob().Selected.Count(), 1);
        EXPECT_TRUE(korvex::SameTextAscii(AnlageGlob().Selected.GetElement(0)->ZStreamName(), info->Command));
    }
    // Closing the last window leaves the basic bar.
    Form->Core().Projekt().CloseAllWindows();
    EXPECT_TRUE(shell_test::ProcessUntil([&] { return Form->MdiArea()->subWindowList().isEmpty(); }));
    EXPECT_EQ(ShownBars(), (std::vector<uint8_t>{korvex::shell::tbBasic}));
}

TEST_F(MainWindow, TheChoiceAndTheBarsPlacesAreKeptInTheProject) {
    // The stored choice 3 has bits 0 and 1 set. Bit 1 is moved to bit 11 on reading, which gives 1
    // + 2048 = 2049 = 0x801. The two Toolbar2 entries are the place of bar 2, tbSymlist.
    TFormHaupt& form = Open("[MainWindow]\r\nToolbars=3\r\nToolbar2X=700\r\nToolbar2Y=0\r\n");
    using namespace korvex::shell;
    EXPECT_EQ(form.ToolBars().Layout().Choice, 0x801u) << "bit 1 comes back as bit 11";
    TTestChild* c = Child(mcSymTableForm);
    EXPECT_EQ(ShownBars(), (std::vector<uint8_t>{tbBasic}));  // bit 2 is not in the stored choice
    // Adds bit 2 to the choice, as a click in the popup does. The bar then appears at the stored x
    // of 700 and not at its group's usual place.
    form.ToolBars().ToolbarMenuClick(tbSymlist);
    EXPECT_EQ(form.ToolBars().BarRect(tbSymlist).Left, 700);
    form.Core().SaveLocalIni();
    const std::string ini = korvex::test::TempFolder::ReadFrom(Projects() / "Fenster" / "Projekt.ini");
    // The choice is written in its new form: 2049 plus 4 for the bar just ticked is 2053. Bit 1
    // does not return, so reading this value again needs no move.
    EXPECT_NE(ini.find("Toolbars=2053"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Toolbar2X=700"), std::string::npos) << ini;
    delete c;
}

TEST_F(MainWindow, AChildsMenuTakesThePlaceOfTheMainMenuOfItsGroupWhileItIsActive) {
    TFormHaupt& form = Open();
    auto titles = [&] {
        QStringList t;
        for (QMenu* m : form.Menus().TopMenus()) t << m->title();
        return t;
    };
    const QStringList main = {"&Projekt", "&Bearbeiten", "&Anlage", "&Grafik", "&SPS", "Baustein", "A&nsicht",
                              "Extras", "&Fenster", "&Hilfe"};
    EXPECT_EQ(titles(), main);
    // These menus live on the stack and the child only points at them. They are declared before
    // it, and the child is deleted before the test returns, so the menu bar no longer shows them
    // when they go.
    QMenu anlage(QStringLiteral("&Anlage (Kind)"));
    QMenu own(QStringLiteral("&Tabelle"));
    // Not made with Child, because the menus have to be in place before the window is shown and
    // activated.
    auto* child = new TTestChild(form.MdiArea(), korvex::shell::mcAdrForm);
    // The number decides the place. 40 is the group of "&Anlage", so that menu is replaced. 100
    // matches no main menu and is sorted in between "Baustein" and "A&nsicht", which makes eleven
    // titles instead of ten.
    child->Menus = {{40, &anlage}, {100, &own}};
    child->show();
    auto* plain = Child(korvex::shell::mcQuerverweise);
    form.MdiArea()->setActiveSubWindow(child);
    // Showing and activating the two windows may already have caused deactivations, so the later
    // checks compare with the counts taken here and not with fixed numbers.
    const int childBefore = child->Deactivations, plainBefore = plain->Deactivations;
    EXPECT_EQ(titles(), (QStringList{"&Projekt", "&Bearbeiten", "&Anlage (Kind)", "&Grafik", "&SPS", "Baustein",
                                     "&Tabelle", "A&nsicht", "Extras", "&Fenster", "&Hilfe"}));
    form.MdiArea()->setActiveSubWindow(plain);
    EXPECT_EQ(titles(), main);
    EXPECT_EQ(child->Deactivations, childBefore + 1);
    form.MdiArea()->setActiveSubWindow(child);
    EXPECT_EQ(plain->Deactivations, plainBefore + 1);
    delete child;
    EXPECT_EQ(titles(), main);
    delete plain;
}

// The 2D window brings its own "&Bearbeiten", "&Anlage" and "A&nsicht": the items of the
// main menu it shares show their states, those of windows still to come stay disabled, and
// its own act on it.
TEST_F(MainWindow, TheActive2DWindowMergesItsEditPlantAndViewMenus) {
    TFormHaupt& form = Open();
    AnlageVisu()->ShowGrafik(0);
    auto* g = korvex::shell::ui::FindGrafik(form.MdiArea(), 0);
    ASSERT_NE(g, nullptr);
    form.MdiArea()->setActiveSubWindow(g);
    std::vector<QMenu*> top = form.Menus().TopMenus();
    const auto childMenus = g->ChildMenus();
    ASSERT_EQ(childMenus.size(), 3u);
    for (const auto& c : childMenus)
        EXPECT_NE(std::find(top.begin(), top.end(), c.Menu), top.end()) << c.Menu->title().toStdString();
    // Announces each of the window's menus as if the user opened it, so the items have their
    // states without a popup on the screen.
    for (const auto& c : childMenus) emit c.Menu->aboutToShow();

    UnDoList().Clear();
    // The caption carries the number of undo steps, so it has to be renewed after the list was
    // cleared. The search for "UnDo 0" below then finds the item only if the number is right.
    g->UpdateMenuStates();
    QAction* undo = g->MenuAction(QStringLiteral("UnDo 0"));
    ASSERT_NE(undo, nullptr) << "the caption shows the undo index";
    EXPECT_FALSE(undo->isEnabled()) << "nothing to undo";
    // InstallEditorWindows is not called in this test, and these items have to be greyed instead
    // of doing nothing when clicked. The doubled ampersand is Qt's way to write a literal one in a
    // caption.
    for (const char* later : {"Elementbaum", "Gruppen", "Medien", "Suchen && Ersetzen"}) {
        SCOPED_TRACE(later);
        QAction* a = g->MenuAction(QString::fromUtf8(later));
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->isEnabled()) << "its window comes later";
    }
    for (const char* own : {"Stark Vergrößern", "&Zoom anpassen", "&Fenster anpassen", "Attraktor ", "St&art / Stop"}) {
        SCOPED_TRACE(own);
        QAction* a = g->MenuAction(QString::fromUtf8(own));
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->isEnabled());
    }
    g->MenuAction(QStringLiteral("Stark Vergrößern"))->trigger();
    EXPECT_EQ(VisuGlobals().CursorMode, cmZoomIn);
    // The cursor mode lives in VisuGlobals and not in the window, so it would outlast g and is set
    // back by hand.
    AnlageVisu()->SetCursorMode(cmNormal);

    g->Form().FreezeDim = true;
    // Emptied so that the message looked for below can come from this trigger and from nothing
    // earlier.
    Messages->Texts.clear();
    g->MenuAction(QStringLiteral("&Y - Z"))->trigger();
    EXPECT_TRUE(Messages->Saw("#110716_0604\r\nRichtungsänderung nicht erlaubt, Fenster ist fixiert"));
    EXPECT_EQ(g->Form().BlickDirect(), brXY);
    // The same item that was refused while the window was frozen must work now, which shows that
    // the refusal came from FreezeDim and not from the item.
    g->Form().FreezeDim = false;
    g->MenuAction(QStringLiteral("&Y - Z"))->trigger();
    EXPECT_EQ(g->Form().BlickDirect(), brYZ);

    form.MdiArea()->setActiveSubWindow(nullptr);
    delete g;
    // Fetched again because the old list still holds the menus that went with g. Ten is the number
    // of the main menu's own titles.
    top = form.Menus().TopMenus();
    EXPECT_EQ(top.size(), 10u);
}

// "Quick Kom/Script" follows the project's window commands (all to the top left, close all), and
// after "Start Print" the element tree, where the next element is picked, is active again.
TEST_F(MainWindow, TheQuickCommentWindowFollowsTheWindowCommandsAndGivesBackTheTree) {
    TFormHaupt& form = Open();
    korvex::shell::ui::InstallEditorWindows(form);
    // A local object does the uninstalling, so it also happens when an ASSERT leaves the test
    // early, and it happens before TearDown destroys the window.
    struct Uninstall {
        ~Uninstall() { korvex::shell::ui::UninstallEditorWindows(); }
    } uninstall;
    using korvex::shell::ui::TQuickKomScriptForm;
    using Chooser = std::remove_reference_t<decltype(TQuickKomScriptForm::ChoosePrinter())>;
    // ChoosePrinter returns a reference to a function shared by the whole program. The old one is
    // copied here and put back on leaving, or later tests would go on printing into this test's
    // file.
    struct Restore {
        Chooser Printer;
        ~Restore() { TQuickKomScriptForm::ChoosePrinter() = Printer; }
    } restore{TQuickKomScriptForm::ChoosePrinter()};
    const std::string pdf = (Config.Path() / "quick.pdf").string();
    // The chooser answers without a dialog and gives the form a printer that writes a PDF file.
    // The path is captured by value because the function is stored outside this scope.
    TQuickKomScriptForm::ChoosePrinter() = [pdf](QWidget*) {
        auto p = std::make_unique<QPrinter>();
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(QString::fromStdString(pdf));
        return p;
    };
    auto* el = dynamic_cast<TElStatik*>(korvex::CreateElementByName("TElStatik"));
    el->FScriptLines = {"U E 1.0"};
    // The window opened next works on the selection, so the selection has to consist of this one
    // element.
    korvex::shell::AnlageEdit()->ClearSelected(false);
    korvex::shell::AnlageEdit()->AddSelected(el);
    form.Core().Menu().Click("MiQuickKomScript");
    TQuickKomScriptForm* quick = korvex::shell::ui::QuickKomScriptFormIfAny();
    ASSERT_NE(quick, nullptr);
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return quick->isVisible(); }));
    // Moved away first, so that arriving at the top left shows the command at work. The target is
    // the corner of the available area, which a desktop panel can shift away from (0, 0).
    quick->move(300, 200);
    form.Core().Projekt().PositionAllToNull();
    EXPECT_EQ(quick->pos(), quick->screen()->availableGeometry().topLeft());

    form.Core().Menu().Click("MIEdit");
    auto* tree = korvex::shell::ui::TElementBaumForm::Instance();
    ASSERT_NE(tree, nullptr);
    // No child is active before the print starts, so the tree can become active only through
    // StartPrint.
    form.MdiArea()->setActiveSubWindow(nullptr);
    quick->StartPrint();
    EXPECT_EQ(form.MdiArea()->activeSubWindow(), tree);
    quick->EndPrint();

    form.Core().Projekt().CloseAllWindows();
    EXPECT_TRUE(shell_test::ProcessUntil([&] { return !quick->isVisible(); }));
}

// The element tree brings the plant's "&Anlage" with it: the library items run the main menu's,
// and the start item is ticked while the plant runs.
TEST_F(MainWindow, TheActiveElementTreeMergesThePlantMenu) {
    TFormHaupt& form = Open();
    korvex::shell::ui::InstallEditorWindows(form);
    struct Uninstall {
        ~Uninstall() { korvex::shell::ui::UninstallEditorWindows(); }
    } uninstall;
    form.Core().Menu().Click("MIEdit");
    auto* tree = korvex::shell::ui::TElementBaumForm::Instance();
    ASSERT_NE(tree, nullptr);
    form.MdiArea()->setActiveSubWindow(tree);
    const auto childMenus = tree->ChildMenus();
    ASSERT_EQ(childMenus.size(), 1u);
    QMenu* anlage = childMenus[0].Menu;
    const std::vector<QMenu*> top = form.Menus().TopMenus();
    EXPECT_NE(std::find(top.begin(), top.end(), anlage), top.end());
    auto item = [&](const char* name) -> QAction* {
        std::vector<QMenu*> menus{anlage};
        // A walk through the menu and its submenus. The list grows while it is read, so the outer
        // loop counts by index: push_back may move the elements, which would break iterators.
        for (size_t i = 0; i < menus.size(); ++i)
            for (QAction* a : menus[i]->actions()) {
                // An entry that opens a submenu is descended into and never returned itself, even
                // if its name matches.
                if (a->menu()) menus.push_back(a->menu());
                else if (a->objectName() == QString::fromLatin1(name)) return a;
            }
        return nullptr;
    };
    for (const char* name : {"MIStart", "MIBibSpeichernAls", "MIBibLaden", "MIGruppen", "MIAdressentabelle", "MIResetZeit"})
        EXPECT_NE(item(name), nullptr) << name;
    EXPECT_EQ(item("MIEdit"), nullptr) << "the tree does not offer itself";
    emit anlage->aboutToShow();
    EXPECT_TRUE(item("MIBibLaden")->isEnabled()) << "the libraries are installed";
    EXPECT_FALSE(item("MIStart")->isChecked());
    // The trigger starts the plant and returns before it runs, so the status is awaited. The tick
    // is read after the menu has been announced again.
    item("MIStart")->trigger();
    ASSERT_TRUE(shell_test::ProcessUntil([] { return SimGlobals().Status() == TSimulationStatus::Run; }));
    emit anlage->aboutToShow();
    EXPECT_TRUE(item("MIStart")->isChecked()) << "ticked while the plant runs";
    // The same item stops the plant. The end is awaited so that no simulation is still running
    // while the window is torn down.
    item("MIStart")->trigger();
    ASSERT_TRUE(shell_test::ProcessUntil([] { return SimGlobals().Status() != TSimulationStatus::Run; }));
}

TEST_F(MainWindow, ButtonsOfTheChildsBarsActOnTheChildAndMessagesSetThem) {
    TFormHaupt& form = Open();
    using namespace korvex::shell;
    TTestChild* db = Child(mcDBEditor);
    ASSERT_TRUE(BarShown(tbDB));
    form.ToolBars().Button("TbDbAktualisieren")->trigger();
    // The button reaches the child by name through MainToolButtonClick. The list has exactly one
    // entry, so the click was also not delivered twice.
    EXPECT_EQ(db->Buttons, (std::vector<std::string>{"TbDbAktualisieren"}));
    auto& core = form.Core();
    // Set and get are two messages on the same button: the first carries the state in its first
    // parameter, the second returns it from Dispatch as 1 or 0. Both directions are tried, so a
    // fixed answer would fail.
    core.Dispatch({korvex::msg::CmHptSetDbWatchChecked, 1, 0, nullptr});
    EXPECT_EQ(core.Dispatch({korvex::msg::CmHptGetDbWatchChecked, 0, 0, nullptr}), 1);
    core.Dispatch({korvex::msg::CmHptSetDbWatchChecked, 0, 0, nullptr});
    EXPECT_EQ(core.Dispatch({korvex::msg::CmHptGetDbWatchChecked, 0, 0, nullptr}), 0);
    core.Dispatch({korvex::msg::CmHptTbDeklarationEnabled, 0, 0, nullptr});
    EXPECT_FALSE(form.ToolBars().Button("TbDeklaration")->isEnabled());
    core.Dispatch({korvex::msg::CmHptTbDeklarationEnabled, 1, 0, nullptr});
    EXPECT_TRUE(form.ToolBars().Button("TbDeklaration")->isEnabled());
    core.Dispatch({korvex::msg::CmHptAwlDown, 1, 0, nullptr});
    EXPECT_TRUE(form.ToolBars().ButtonDown("TbAwl"));
    core.Dispatch({korvex::msg::CmTbDim, 2, 0, nullptr});
    EXPECT_EQ(form.ToolBars().Button("TbDim")->property("image").toInt(), 8);
    // The answer is the button's address as a number, since a message result is a 64-bit integer.
    // The cast goes through intptr_t, which is wide enough for a pointer on any platform.
    EXPECT_EQ(core.Dispatch({korvex::msg::CmAskHauptTbOrigin, 0, 0, nullptr}),
              static_cast<int64_t>(reinterpret_cast<intptr_t>(form.ToolBars().Button("TbBezugspunkt"))));
    delete db;
}

TEST_F(MainWindow, TheStatusFieldsShowThePlantAndTheActiveCouplingChannels) {
    // Of the four channels, 0 and 2 are of type Memory and are the ones switched on below.
    const std::string ini =
        "[SchnittstellenV2]\r\nIntfCount=4\r\nIntfType0=Memory\r\nIntfType1=nv\r\nIntfType2=Memory\r\nIntfType3=nv\r\n"
        "[Schnittstelle0]\r\nName=Kanal0\r\n[Schnittstelle2]\r\nName=Kanal2\r\n";
    TFormHaupt& form = Open(ini);
    EXPECT_EQ(form.StatusBars().StatusImage(), 1);
    EXPECT_EQ(form.StatusBars().CouplingImage(), 0);
    ASSERT_TRUE(SwitchChannel(0, true));
    ASSERT_TRUE(SwitchChannel(2, true));
    form.Core().Dispatch({korvex::msg::SchnittstellenStatusAenderung, 0, 0, nullptr});
    // The picture number has one bit per active channel: channels 0 and 2 give 1 + 4 = 5, and
    // channel 0 alone gives 1. It is renewed by the status message, so that message is sent after
    // a switch and before the next reading.
    EXPECT_EQ(form.StatusBars().CouplingImage(), 5);
    SwitchChannel(2, false);
    form.Core().Dispatch({korvex::msg::SchnittstellenStatusAenderung, 0, 0, nullptr});
    EXPECT_EQ(form.StatusBars().CouplingImage(), 1);
    SwitchChannel(0, false);
}

TEST_F(MainWindow, AMaximisedChildMakesEveryChildSaveMaximisedAndBeideBildschirmeTakesItsDefaults) {
    TFormHaupt& form = Open();
    TTestChild* a = Child(korvex::shell::mcSymTableForm);
    TTestChild* b = Child(korvex::shell::mcAdrForm);
    b->showMaximized();
    form.SaveMdiChildren();
    TZqIniFile* ini = korvex::ZqIniFile();
    ASSERT_NE(ini, nullptr);
    // The first child was never maximised by the test and must be stored with the same state as
    // the second. The default of -1 sets a missing entry apart from a stored one.
    EXPECT_EQ(ini->ReadInteger("002_001", "WState", -1), 2);
    EXPECT_EQ(ini->ReadInteger("005_002", "WState", -1), 2);
    delete a;
    delete b;
    // Maximised on purpose: the command has to leave that state before its fixed rectangle can
    // take effect.
    form.showMaximized();
    Item("MIDoppeltGross")->trigger();
    EXPECT_FALSE(form.isMaximized());
    EXPECT_EQ(form.geometry(), QRect(0, 0, 2560, 1024));
}

TEST_F(MainWindow, TheStopwatchOpensBesideThePointerAndMeasures) {
    TFormHaupt& form = Open();
    // Read before the command, because the window takes its place from the pointer at the moment
    // it opens.
    const QPoint pointer = QCursor::pos();
    Item("Stopuhr1")->trigger();
    auto* watch = form.findChild<korvex::shell::ui::TStopUhrForm*>();
    ASSERT_NE(watch, nullptr);
    EXPECT_TRUE(watch->isVisible());
    EXPECT_EQ(watch->pos(), pointer + QPoint(10, 10));
    EXPECT_EQ(watch->TimeText(), "00:00:00.000");
    watch->StartStop();
    EXPECT_TRUE(shell_test::ProcessUntil([&] { return watch->ElapsedMs() > 20; }));
    watch->StartStop();
    // Read after the stop. The events processed next would let a display timer tick once more, and
    // the time must not move with it.
    const int64_t stopped = watch->ElapsedMs();
    EXPECT_FALSE(watch->Running());
    QApplication::processEvents();
    EXPECT_EQ(watch->ElapsedMs(), stopped);
    watch->Reset();
    EXPECT_EQ(watch->ElapsedMs(), 0);
    // A second use shows the same window where it was left.
    watch->move(300, 200);
    // The form is found and shown again, not created anew, so there is still just one, and the
    // placing beside the pointer does not repeat.
    Item("Stopuhr1")->trigger();
    EXPECT_EQ(form.findChildren<korvex::shell::ui::TStopUhrForm*>().size(), 1);
    EXPECT_EQ(watch->pos(), QPoint(300, 200));
}

TEST_F(MainWindow, FilesToAddAreChosenInTheSharedOpenDialogWithItsFilters) {
    Open();
    const fs::path source = Config / "Quelle";
    fs::create_directories(source);
    korvex::test::TempFolder::WriteTo(source / "FC7.S7", "FUNCTION FC 7\r\n");
    QStringList filters;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    QString name;
    // The dialog is modal: looked at and answered from the event loop, as a user would.
    QTimer::singleShot(0, [&] {
        // This runs inside the dialog's own event loop. It was scheduled before the item is
        // triggered, because the trigger does not return until the dialog is closed.
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        name = dlg->objectName();
        filters = dlg->nameFilters();
        mode = dlg->fileMode();
        dlg->setDirectory(QString::fromStdString(source.string()));
        dlg->selectFile(QStringLiteral("FC7.S7"));
        // Called by name because accept is protected in QFileDialog; the meta-object system
        // reaches it all the same.
        QMetaObject::invokeMethod(dlg, "accept");
    });
    // Blocks until the lambda above has accepted the dialog, so name, filters and mode are filled
    // in when the checks below read them.
    Item("MIDateienHinzufuegen")->trigger();
    EXPECT_EQ(name, "OpenDialogHauptBase");
    EXPECT_EQ(mode, QFileDialog::ExistingFiles);
    ASSERT_EQ(filters.size(), 9);
    // The first brackets are text for the user, with commas. Qt reads its patterns from the last
    // ones, where they are separated by blanks.
    EXPECT_EQ(filters[0], "Korvex-Dateien (*.SAN,*.ASC,*.S7) (*.SAN *.ASC *.S7)");
    EXPECT_EQ(filters[8], "Alle Dateien (*.*) (*)");
    EXPECT_TRUE(fs::exists(Projects() / "Fenster" / "FC7.S7"));
}

// A place that counts the jumps to it.
class TCountingLocation : public TLocation {
public:
    void ShowLocation() override { ++Shown; }
    int Shown = 0;
};

TEST_F(MainWindow, TheMessageListShowsWhatAnyThreadAddsAndLeadsToItsPlaces) {
    TFormHaupt& form = Open();
    korvex::ClearAndCloseMeldungen();
    // The window does not exist until something is reported, so a project without messages never
    // creates it.
    EXPECT_EQ(form.Meldungen().Form(), nullptr) << "made on first use";
    auto place = std::make_shared<TCountingLocation>();
    AddMeldung("Band 1: kein Antrieb", place);
    // The simulation thread reports one scan after the other: the window refreshes in the
    // main thread and loses none of them.
    std::thread scan([] {
        for (int i = 0; i < 200; ++i) AddMeldung("Taster " + std::to_string(i) + ": Adresse fehlt");
    });
    // After the join all 201 messages are in the list: one from here and 200 from the thread. The
    // rows are filled from the event loop, hence the wait below.
    scan.join();
    auto* memo = form.Meldungen().Form();
    ASSERT_NE(memo, nullptr);
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return memo->List()->count() == 201; })) << memo->List()->count();
    EXPECT_EQ(memo->List()->item(200)->text(), "Taster 199: Adresse fehlt");
    EXPECT_TRUE(memo->isVisible());
    EXPECT_EQ(memo->windowTitle(), "Meldungen / Fehler");
    EXPECT_EQ(memo->List()->item(0)->text(), "Band 1: kein Antrieb");
    // A double click opens the place of an entry that has one, and only then.
    for (int row : {0, 1}) emit memo->List()->itemDoubleClicked(memo->List()->item(row));
    // Rows 0 and 1 were both double-clicked, and just row 0 was added with a place.
    EXPECT_EQ(place->Shown, 1);

    // "Aktives links oben" brings the message list, a coupling window and the active child
    // to (100, 100).
    auto& server = korvex::couplings::ui::ShowTcpIpServerForm(&form);
    TTestChild* child = Child(korvex::shell::mcDBEditor);
    memo->move(400, 300);
    server.move(500, 320);
    child->move(30, 40);
    Item("Aktiveslinksoben1")->trigger();
    EXPECT_EQ(memo->pos(), QPoint(100, 100));
    EXPECT_EQ(server.pos(), QPoint(100, 100));
    // The child's position counts from its parent, the MDI area, while that of a top-level window
    // counts from the screen. The numbers are the same, the points on the screen are not.
    EXPECT_EQ(child->pos(), QPoint(100, 100));
    server.close();
    delete child;

    // 3176 closes the window and keeps the list; clearing the project empties it.
    form.Core().Dispatch({korvex::msg::CmHptCloseMemoInfo, 0, 0, nullptr});
    EXPECT_FALSE(memo->isVisible());
    EXPECT_EQ(korvex::MeldungenSnapshot().size(), 201u);
    korvex::ClearAndCloseMeldungen();
    AddMeldung("neu");
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return memo->isVisible(); }));
    // A closed window comes back with the next message. One row shows that the 201 old entries did
    // not return with it.
    EXPECT_EQ(memo->List()->count(), 1);
}

// A source that reports without end: the window keeps the newest entries under a first line
// that counts the dropped ones, and a double click on an entry still opens its own place.
TEST_F(MainWindow, TheMessageListKeepsTheNewestUnderALineCountingTheDropped) {
    TFormHaupt& form = Open();
    korvex::ClearAndCloseMeldungen();
    auto place = std::make_shared<TCountingLocation>();
    AddMeldung("Band 1: kein Antrieb", place);
    // Together with the one above this makes exactly MaxMeldungen entries, the largest number that
    // fits without dropping one, so the first row is still a real message.
    for (size_t i = 0; i < korvex::MaxMeldungen - 1; ++i) AddMeldung("Taster " + std::to_string(i) + ": Adresse fehlt");
    auto* memo = form.Meldungen().Form();
    ASSERT_NE(memo, nullptr);
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return memo->isVisible(); }));
    QListWidget* list = memo->List();
    EXPECT_EQ(list->count(), static_cast<int>(korvex::MaxMeldungen));
    EXPECT_EQ(list->item(0)->text(), "Band 1: kein Antrieb");
    // Three over the limit push out the three oldest: "Band 1", "Taster 0" and "Taster 1". The
    // counting line takes row 0, so "Taster 2" stands in row 1 and the list has MaxMeldungen + 1
    // rows.
    for (int i = 0; i < 3; ++i) AddMeldung("Sensor " + std::to_string(i) + ": Adresse fehlt");
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return list->count() == static_cast<int>(korvex::MaxMeldungen) + 1; }));
    EXPECT_EQ(list->item(0)->text().toStdString(), korvex::DroppedMeldungenText(3));
    EXPECT_EQ(list->item(1)->text(), "Taster 2: Adresse fehlt");
    EXPECT_EQ(list->item(list->count() - 1)->text(), "Sensor 2: Adresse fehlt");
    // The entry below the counting line leads to its own place, not to the dropped one's.
    auto second = std::make_shared<TCountingLocation>();
    // One entry is dropped this time, and the counting line moves the kept ones down by a row: row
    // r shows kept entry r - 1. Without that shift a double click would look up its neighbour,
    // which has no place here.
    korvex::ClearAndCloseMeldungen();
    for (size_t i = 0; i < korvex::MaxMeldungen; ++i) AddMeldung("Leer " + std::to_string(i));
    AddMeldung("Band 2: kein Antrieb", second);
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return list->count() == static_cast<int>(korvex::MaxMeldungen) + 1; }));
    // The clicks below are sent to real positions, so the window must be on the screen and laid
    // out first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(memo));
    const int last = list->count() - 1;
    list->scrollToItem(list->item(last));
    // A double click as the pointer makes it: press and release, then the second press.
    const auto doubleClick = [list](int row) {
        list->scrollToItem(list->item(row));
        // visualItemRect answers in the coordinates of the viewport, so the events go to the
        // viewport and not to the list. The row is scrolled into view first, since the rectangle
        // moves with the scrolling.
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    };
    doubleClick(last);
    EXPECT_EQ(second->Shown, 1);
    doubleClick(0);
    EXPECT_EQ(second->Shown, 1) << "the counting line leads nowhere";
    EXPECT_EQ(place->Shown, 0);
}

// A property form's "Script" (a script location) opens the element's script window: OK takes
// the text, "Abbrechen" leaves the script, and a third window takes the oldest's text first.
TEST_F(MainWindow, TheScriptLocationOpensTheScriptWindowAndOkTakesTheText) {
    TFormHaupt& form = Open();
    korvex::shell::ui::InstallEditorWindows(form);
    struct Uninstall {
        ~Uninstall() { korvex::shell::ui::UninstallEditorWindows(); }
    } uninstall;
    using korvex::shell::ui::OpenScriptForms;
    auto make = [](const char* name) {
        auto* el = dynamic_cast<TElStatik*>(korvex::CreateElementByName("TElStatik"));
        el->SetElName(name);
        el->FScriptLines = {"L 1", "T #int0"};
        return el;
    };
    TElStatik* a = make("A");
    // The first argument is the line, counted from 0, so 1 puts the caret on "T #int0".
    TLocationScript(1, 0, a).ShowLocation();
    ASSERT_EQ(OpenScriptForms().size(), 1u);
    auto* f = OpenScriptForms().front();
    EXPECT_TRUE(f->windowTitle().endsWith(QStringLiteral(" : A"))) << f->windowTitle().toStdString();
    EXPECT_EQ(f->AwlMemo()->toPlainText(), QStringLiteral("L 1\nT #int0"));
    EXPECT_EQ(f->AwlMemo()->textCursor().blockNumber(), 1) << "the caret on the location's line";
    f->AwlMemo()->setPlainText(QStringLiteral("L 2\nT #int0\n\n"));
    f->Cancel();
    EXPECT_EQ(a->FScriptLines, (std::vector<std::string>{"L 1", "T #int0"}));
    TLocationScript(0, 0, a).ShowLocation();
    // The cancelled window leaves the list in the event loop. Until then there may be two, so the
    // new one is picked up after the wait.
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return OpenScriptForms().size() == 1; }));
    f = OpenScriptForms().back();
    f->AwlMemo()->setPlainText(QStringLiteral("L 2\nT #int0\n\n"));
    // "symbolisch" shows the operands by their addresses and back by their names.
    auto* symbolic = f->findChild<QCheckBox*>(QStringLiteral("CbSymbolisch"));
    ASSERT_NE(symbolic, nullptr);
    EXPECT_TRUE(symbolic->isChecked());
    f->AwlMemo()->setPlainText(QStringLiteral("U E 0.0\n= A 2.0"));
    symbolic->click();
    EXPECT_EQ(f->AwlMemo()->toPlainText(), QStringLiteral("U E   0.0\n= A   2.0"));
    symbolic->click();
    EXPECT_EQ(f->AwlMemo()->toPlainText(), QStringLiteral("U E 0.0\n= A 2.0")) << "unchanged lines come back as typed";
    f->AwlMemo()->setPlainText(QStringLiteral("L 2\nT #int0\n\n"));
    QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("BOk")), Qt::LeftButton);
    // The two line feeds at the end of the edited text leave no empty lines in the script.
    EXPECT_EQ(a->FScriptLines, (std::vector<std::string>{"L 2", "T #int0"}));
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return OpenScriptForms().empty(); }));

    TElStatik* b = make("B");
    TElStatik* c = make("C");
    // Three windows are opened where two may stay. The third takes the place of the oldest, which
    // is confirmed as if by OK, so the unsaved "L 3" reaches element a.
    TLocationScript(0, 0, a).ShowLocation();
    OpenScriptForms().back()->AwlMemo()->setPlainText(QStringLiteral("L 3"));
    TLocationScript(0, 0, b).ShowLocation();
    TLocationScript(0, 0, c).ShowLocation();
    EXPECT_EQ(a->FScriptLines, (std::vector<std::string>{"L 3"})) << "the oldest window was confirmed";
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return OpenScriptForms().size() == 2; }));
    for (auto* open : OpenScriptForms()) open->Cancel();
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return OpenScriptForms().empty(); }));

    // Bearbeiten > "Edit Script" opens the selected element's; the CPU names a script block.
    korvex::shell::AnlageEdit()->ClearSelected(false);
    korvex::shell::AnlageEdit()->AddSelected(b);
    form.Core().Menu().Click("MiEditScript");
    ASSERT_EQ(OpenScriptForms().size(), 1u);
    EXPECT_EQ(&OpenScriptForms().front()->Element(), b);
    // The message below names the script by block kind and number and not by element, so c must
    // have a number for its window to be found.
    ASSERT_GT(c->FElSibNum, 0);
    // Post puts the message into the queue and returns, unlike Dispatch, which answers at once.
    // The window therefore opens while the event loop is being served.
    korvex::platform::MainFormQueue().Post({korvex::msg::CmAnlOeffneScript, SIBOpt, c->FElSibNum, {}});
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return OpenScriptForms().size() == 2; }));
    EXPECT_EQ(&OpenScriptForms().back()->Element(), c);
}

// The rows in front of the script show the operands of the lines beside them: a lamp for a
// bit, a value for a word, nothing for a constant; a compile binds them to the new lines, and
// a script state that goes takes its signals from the rows first.
TEST_F(MainWindow, TheScriptWindowsRowsShowTheOperandsOfTheLinesBesideThem) {
    Open();
    using korvex::shell::ui::ShowScriptForm;
    auto* el = dynamic_cast<TElStatik*>(korvex::CreateElementByName("TElStatik"));
    ASSERT_NE(el, nullptr);
    // Row i belongs to line i: "U E 1.0" reads a bit and gets a lamp, "L MW 4" a word and gets a
    // value, "L 5" is a constant and row 3 has no line.
    ASSERT_TRUE(korvex::shell::TScriptEdit(*el).Take("U E 1.0\nL MW 4\nL 5"));
    auto& f = ShowScriptForm(*el, 0, nullptr);
    f.BindRows();
    EXPECT_TRUE(f.RowLed(0).LedVisible());
    EXPECT_FALSE(f.RowVal(0).FieldVisible());
    EXPECT_FALSE(f.RowLed(1).LedVisible());
    EXPECT_TRUE(f.RowVal(1).FieldVisible());
    EXPECT_FALSE(f.RowLed(2).LedVisible() || f.RowVal(2).FieldVisible()) << "a constant";
    EXPECT_FALSE(f.RowLed(3).LedVisible() || f.RowVal(3).FieldVisible()) << "no line";
    // The lamp stands beside its line.
    const QRect line0 = f.AwlMemo()->cursorRect(QTextCursor(f.AwlMemo()->document()->firstBlock()));
    // Lamp and text sit in different widgets, so both points are converted to the window's
    // coordinates before their heights are compared. Two pixels of difference are allowed.
    const QPoint lamp = f.RowLed(0).Panel()->mapTo(&f, QPoint(0, 5));
    const QPoint text = f.AwlMemo()->viewport()->mapTo(&f, line0.center());
    EXPECT_LE(std::abs(lamp.y() - text.y()), 2);
    // The input bit is set in the process image directly, without a running plant, so the lamp has
    // to be refreshed by hand.
    korvex::test::SetImageBit(EAdr, 1, 0, true);
    f.RowLed(0).RefreshLed();
    EXPECT_EQ(f.RowLed(0).LedColor(), korvex::controls::clLime);
    korvex::test::SetImageBit(EAdr, 1, 0, false);

    f.AwlMemo()->setPlainText(QStringLiteral("L 5\n= M 0.1"));
    f.OneScan();
    EXPECT_FALSE(f.RowLed(0).LedVisible() || f.RowVal(0).FieldVisible());
    EXPECT_TRUE(f.RowLed(1).LedVisible());
    EXPECT_FALSE(f.RowVal(1).FieldVisible());
    // The element's script state goes: the rows hold nothing that is gone.
    el->RenewScriptState();
    EXPECT_FALSE(f.RowLed(1).LedVisible());
    // The old signals are gone by now. A row that still pointed at one would read freed memory
    // here, so the call itself is the check.
    f.RowLed(1).RefreshLed();

    // "Print" goes through the print dialog to the chosen printer (here a PDF file).
    const fs::path pdf = Projects() / "script.pdf";
    // The probe stands in for the user: it sets up the printer and returns true for OK. It refers
    // to the local path, so it is removed right after the click.
    korvex::shell::ui::SetPrintDialogProbe([&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(QString::fromStdString(pdf.string()));
        return true;
    });
    QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("BPrint")), Qt::LeftButton);
    korvex::shell::ui::SetPrintDialogProbe({});
    EXPECT_TRUE(fs::exists(pdf) && fs::file_size(pdf) > 0);
    // The printed words are compared where pdftotext is installed; elsewhere the check that the
    // file exists and is not empty has to do.
    if (std::system("command -v pdftotext >/dev/null") == 0) {
        const fs::path txt = Projects() / "script.txt";
        ASSERT_EQ(std::system(("pdftotext '" + pdf.string() + "' '" + txt.string() + "'").c_str()), 0);
        std::ifstream in(txt);
        const std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(printed.find("Script:"), std::string::npos) << printed;
        EXPECT_NE(printed.find("= M 0.1"), std::string::npos) << printed;
    }
    f.Cancel();
    // The form closes through the event loop. Waiting for it here keeps it from outliving the main
    // window that TearDown destroys.
    ASSERT_TRUE(shell_test::ProcessUntil([] { return korvex::shell::ui::OpenScriptForms().empty(); }));
}

}  // namespace
