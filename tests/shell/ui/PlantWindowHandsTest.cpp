// The plant window as a user's mouse and keys use it, in the main window on the conveyor
// sample and on a new project: clicks, double clicks and right clicks anywhere on an
// element's picture, the keys of the plant from the 2D window and from a property form,
// the keys the menus name, a dropped element's name, the element tree following a rename,
// the pusher moved out and back by its cylinder, and a typed operand that OK keeps. Every
// step is an input event at a pixel of the real window; the checks are what the user sees.

// The drives name a parameter "signals", which Qt defines: they come first.
#include "drives/AntrSpeedBit.h"
#include "plant/ElGetrieben.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "DialogDriver.h"
#include "QtShellFixture.h"
#include "app/sample/ConveyorSample.h"
#include "controls/forms/ui/ModulForm.h"
#include "controls/ui/SignalWidgets.h"
#include "elements/material/ElLinear.h"
#include "elements/material/ElSchieber.h"
#include "plant/AnlageGlob.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "plant/ElUrsprung.h"
#include "plant/UnDo.h"
#include "shell/SimulationPart.h"
#include "shell/ui/EditorWindows.h"
#include "shell/ui/ElementBaumForm.h"
#include "shell/ui/FormHaupt.h"
#include "shell/ui/Graf2DWindow.h"
#include "shell/ui/Graf3DWindow.h"
#include "shell/ui/MainItemMenus.h"
#include "signals/IntfInfo.h"
#include "support/Signals.h"
#include "views/ElBild.h"
#include "views/ui/Graf2DForm.h"
#include "views/ui/Graf3DWidget.h"

namespace {

namespace conveyor = korvex::app::conveyor;
using korvex::shell::ui::FindGrafik;
using korvex::shell::ui::TFormHaupt;
using korvex::shell::ui::TGraf2DWindow;
using korvex::views::TElBild;
using korvex::views::ui::TGraf2DForm;
using shell_test::ProcessUntil;

TEl* Named(const std::string& name) {
    for (TEl* el : PlantLists().AlleElemente)
        if (!el->FModulIsUnTot && el->GetElName() == name) return el;
    return nullptr;
}

QPoint Middle(const TElBild& b) {
    const auto& r = b.Image->Bounds();
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

// The property form that is open for the element, once it shows.
TModulForm* ShownForm(const TModul& m) {
    TModulForm* f = nullptr;
    ProcessUntil([&] {
        f = korvex::forms::ui::OpenForm(m);
        return f && f->isVisible();
    });
    return f && f->isVisible() ? f : nullptr;
}

// What the users of the plant window share: the main window, its first 2D window and the
// program's property forms.
class PlantHands : public shell_test::ShellFixture {
protected:
    void SetUp() override {
        shell_test::TestApplication();
        ShellFixture::SetUp();
    }
    void TearDown() override {
        if (TSimulation* sim = korvex::shell::ProjektSimulation()) sim->StopSimulation();
        AnlageGlob().ReleaseGroupDummy();
        for (TEl* el : PlantLists().AlleElemente)
            if (el->ModulEditMask) el->EdiModulCancel();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        korvex::SetModulFormMaker({});
        Form.reset();
        korvex::shell::ui::UninstallQtMainLoop();
        ShellFixture::TearDown();
    }
    // The main window on a copy of the sample (stopped) or on a new project.
    void OpenConveyor() {
        const auto dir = Projects() / korvex::app::ConveyorSampleName;
        std::filesystem::copy(std::filesystem::path(KORVEX_SAMPLES_DIR) / korvex::app::ConveyorSampleName, dir);
        Start({"-n", dir.string()});
    }
    void OpenNewProject() { Start({"-n", MakeProject("Neu").string()}); }
    void Start(std::vector<std::string> args) {
        Form = shell_test::StartMainForm(std::move(args));
        korvex::forms::ui::InstallPropertyForms(Form.get());
        korvex::shell::ui::InstallEditorWindows(*Form);
        QApplication::setActiveWindow(Form.get());
        Win = FindGrafik(Form->MdiArea(), 0);
        ASSERT_NE(Win, nullptr);
        Form->MdiArea()->setActiveSubWindow(Win);
        Win->resize(700, 500);
        ASSERT_TRUE(ProcessUntil([this] { return !View().Bilder().empty() || PlantLists().StatikListe.Count() <= 1; }));
        // The window frames the plant once it is drawn: the clicks go to the framed view.
        ASSERT_TRUE(ProcessUntil([this] { return PlantInView(); }));
        View().setFocus();
    }
    // Every picture of the plant lies inside the window's client area.
    bool PlantInView() {
        const QRect client(0, 0, View().ClientWidth(), View().ClientHeight());
        for (const auto& b : View().Bilder()) {
            if (!b->Image || !b->FMutterEl || !b->FMutterEl->IsStatik() || b->FMutterEl == Ursprung()) continue;
            const auto& r = b->Image->Bounds();
            if (!client.contains(QRect(r.Left, r.Top, r.Width(), r.Height()))) return false;
        }
        return true;
    }
    // A form closed: the main window is the active window again (what the window manager does).
    void BackToMainWindow() {
        QApplication::setActiveWindow(Form.get());
        View().setFocus();
    }
    TGraf2DForm& View() { return Win->Form(); }
    TElBild* Bild(TEl* el) { return View().BildMitMutterElSchonDa(el); }
    void Click(QPoint p, Qt::MouseButton b = Qt::LeftButton) { QTest::mouseClick(&View(), b, Qt::NoModifier, p); }
    // A double click as the window system gives it: press, release, the second press as a
    // double click, release.
    void DoubleClick(QPoint p) {
        QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseDClick(&View(), Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseRelease(&View(), Qt::LeftButton, Qt::NoModifier, p);
    }
    // An element type dragged from the palette and dropped at the client point.
    TEl* Drop(const char* type, QPoint at) {
        QMimeData mime;
        mime.setData(korvex::views::ui::kElClassMime, type);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&View(), &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&View(), &drop);
        return AnlageGlob().Selected.Count() == 1 ? AnlageGlob().Selected.GetElement(0) : nullptr;
    }
    // The item of the main window's menu, clicked: the menu opened by a click in the menu
    // bar, then the item clicked in it.
    bool ClickMenuItem(const char* menuTitle, const char* caption) {
        QMenuBar* bar = Form->menuBar();
        QMenu* menu = nullptr;
        for (QAction* a : bar->actions())
            if (a->text() == QString::fromUtf8(menuTitle)) menu = a->menu();
        if (!menu) return false;
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menu->menuAction()).center());
        if (!ProcessUntil([&] { return menu->isVisible(); })) return false;
        for (QAction* a : menu->actions())
            if (korvex::shell::ui::MenuItemCaption(*a) == QString::fromUtf8(caption)) {
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
                return true;
            }
        return false;
    }
    // The plant's virtual time moves.
    bool ClockMoves() {
        const int64_t t0 = SimGlobals().VirtualTime();
        return ProcessUntil([t0] { return SimGlobals().VirtualTime() > t0 + 100; });
    }
    std::string Boxes() const {
        std::string s;
        for (const auto& t : Messages->Texts) s += t + " | ";
        return s;
    }

    std::unique_ptr<TFormHaupt> Form;
    TGraf2DWindow* Win = nullptr;
};

// ---- the mouse on the pictures ----------------------------------------------------------------

TEST_F(PlantHands, AClickAnywhereOnAPictureSelectsItsElementWithHandlesAndTheTreeFollows) {
    OpenConveyor();
    TEl* belt = Named(conveyor::BeltName);
    TEl* gen = Named(conveyor::GeneratorName);
    ASSERT_TRUE(belt && gen);
    TElBild* b = Bild(belt);
    ASSERT_NE(b, nullptr);
    // The element tree is open (Ctrl+D with the 2D window in front).
    QTest::keyClick(&View(), Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(ProcessUntil([] { return korvex::shell::ui::TElementBaumForm::Instance() != nullptr; }));
    QTreeWidget& tree = korvex::shell::ui::TElementBaumForm::Instance()->Tree();
    // Inside the belt, far from its outline, and right of the generator standing on it.
    const auto& r = b->Image->Bounds();
    const QPoint inside(r.Left + r.Width() * 2 / 3, (r.Top + r.Bottom) / 2);
    ASSERT_GT(r.Height(), 20) << "the belt must be wide enough to click inside it";
    Click(inside);
    EXPECT_TRUE(belt->FEdiSelected);
    EXPECT_EQ(AnlageGlob().Selected.Count(), 1);
    ASSERT_NE(b->Frame, nullptr) << "the handles show";
    EXPECT_FALSE(b->Frame->Handles().empty());
    ASSERT_NE(tree.currentItem(), nullptr);
    EXPECT_EQ(tree.currentItem()->text(0).toStdString(), conveyor::BeltName);
    // The generator lies on the belt: a click on it takes the generator.
    Click(Middle(*Bild(gen)));
    EXPECT_TRUE(gen->FEdiSelected);
    EXPECT_FALSE(belt->FEdiSelected);
    EXPECT_EQ(tree.currentItem()->text(0).toStdString(), conveyor::GeneratorName);
    // The background clears the selection.
    Click({View().width() - 30, 10});
    EXPECT_EQ(AnlageGlob().Selected.Count(), 0);
}

TEST_F(PlantHands, ADoubleClickInsideTheBeltOpensItsFormAndAShortRightClickToo) {
    OpenConveyor();
    TEl* belt = Named(conveyor::BeltName);
    ASSERT_NE(belt, nullptr);
    const auto& r = Bild(belt)->Image->Bounds();
    const QPoint inside(r.Left + r.Width() * 2 / 3, (r.Top + r.Bottom) / 2);
    DoubleClick(inside);
    TModulForm* f = ShownForm(*belt);
    ASSERT_NE(f, nullptr) << "the double click opens the belt's form " << Boxes() << " selected " << AnlageGlob().Selected.Count();
    // Titled as the user knows the class, not by the form's or the element's name.
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Edit Förderband"));
    QTest::mouseClick(f->BCancel, Qt::LeftButton);
    ASSERT_TRUE(ProcessUntil([&] { return korvex::forms::ui::OpenForm(*belt) == nullptr || !f->isVisible(); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A right click released at once: the same form.
    QTest::mousePress(&View(), Qt::RightButton, Qt::NoModifier, inside);
    QTest::mouseRelease(&View(), Qt::RightButton, Qt::NoModifier, inside);
    f = ShownForm(*belt);
    ASSERT_NE(f, nullptr) << "the short right click opens the form";
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Edit Förderband"));
    QTest::mouseClick(f->BCancel, Qt::LeftButton);
    ASSERT_TRUE(ProcessUntil([&] { return !f->isVisible(); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Held longer than half the double-click time: the element menu.
    QTest::mousePress(&View(), Qt::RightButton, Qt::NoModifier, inside);
    ASSERT_TRUE(ProcessUntil([] { return QApplication::activePopupWidget() != nullptr; }));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    bool hasProperties = false;
    for (QAction* a : menu->actions()) hasProperties = hasProperties || a->text() == QStringLiteral("&Eigenschaften");
    EXPECT_TRUE(hasProperties);
    menu->close();
    QTest::mouseRelease(&View(), Qt::RightButton, Qt::NoModifier, inside);
}

// Each element of the sample double-clicked: its form is titled "Edit" and the name of
// its class, never the form's or the element's name; a push button's form names the kind
// of button it shows ("Taster", "Schalter").
TEST_F(PlantHands, ADoubleClickedElementsFormIsTitledEditAndItsClass) {
    OpenConveyor();
    const std::pair<const char*, const char*> cases[] = {{conveyor::BeltName, "Edit Förderband"},
                                                         {conveyor::GeneratorName, "Edit Generator"},
                                                         {conveyor::BarrierName, "Edit Lichtschranke"},
                                                         {conveyor::ButtonName, "Taster"}};
    for (const auto& [name, title] : cases) {
        TEl* el = Named(name);
        ASSERT_NE(el, nullptr) << name;
        DoubleClick(Middle(*Bild(el)));
        TModulForm* f = ShownForm(*el);
        ASSERT_NE(f, nullptr) << name << " " << Boxes();
        EXPECT_EQ(f->windowTitle().toStdString(), title) << name;
        QTest::mouseClick(f->BCancel, Qt::LeftButton);
        ASSERT_TRUE(ProcessUntil([&] { return korvex::forms::ui::OpenForm(*el) == nullptr || !f->isVisible(); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(Messages->Texts.empty()) << Boxes();
}

// The belt's form opened by a double click, its drive button clicked: the drive's form is
// titled with the drive type's name and the belt's name.
TEST_F(PlantHands, TheDriveButtonOfTheBeltsFormOpensTheDrivesFormTitledWithTheBelt) {
    OpenConveyor();
    TEl* belt = Named(conveyor::BeltName);
    ASSERT_NE(belt, nullptr);
    auto* driven = dynamic_cast<TElGetrieben*>(belt);
    ASSERT_NE(driven, nullptr);
    TModul* drive = driven->GetRunAntrieb1();
    ASSERT_NE(drive, nullptr);
    DoubleClick(Middle(*Bild(belt)));
    TModulForm* f = ShownForm(*belt);
    ASSERT_NE(f, nullptr) << Boxes();
    auto* toDrive = qobject_cast<QPushButton*>(f->ControlWidget("BAntrieb"));
    ASSERT_NE(toDrive, nullptr);
    QTest::mouseClick(toDrive, Qt::LeftButton);
    TModulForm* d = ShownForm(*drive);
    ASSERT_NE(d, nullptr) << Boxes();
    EXPECT_EQ(d->windowTitle().toStdString(), drive->EdiElemName() + "   " + belt->GetElName());
    QTest::mouseClick(d->BCancel, Qt::LeftButton);
    ASSERT_TRUE(ProcessUntil([&] { return korvex::forms::ui::OpenForm(*drive) == nullptr || !d->isVisible(); }));
    if (TModulForm* still = korvex::forms::ui::OpenForm(*belt); still && still->isVisible())
        QTest::mouseClick(still->BCancel, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Messages->Texts.empty()) << Boxes();
}

TEST_F(PlantHands, EnterOnElementsOfDifferentKindsSaysWhyNoFormOpens) {
    OpenConveyor();
    TEl* belt = Named(conveyor::BeltName);
    TEl* led = Named(conveyor::LedName);
    ASSERT_TRUE(belt && led);
    // The belt, then the lamp added with Ctrl.
    const auto& r = Bild(belt)->Image->Bounds();
    Click({r.Left + r.Width() * 2 / 3, (r.Top + r.Bottom) / 2});
    QTest::mouseClick(&View(), Qt::LeftButton, Qt::ControlModifier, Middle(*Bild(led)));
    EXPECT_TRUE(belt->FEdiSelected);
    EXPECT_TRUE(led->FEdiSelected);
    Messages->Texts.clear();
    QTest::keyClick(&View(), Qt::Key_Return);
    EXPECT_EQ(Messages->Count("verschiedener Art"), 1) << Boxes();
    EXPECT_EQ(korvex::forms::ui::OpenForm(*belt), nullptr);
}

// Two belts of a new plant: a rubber band drawn round both takes both, Enter opens one form
// for the two, and "Bearbeiten > Edit" of the main window opens it as well.
TEST_F(PlantHands, ARubberBandRoundTwoBeltsTakesBothAndEnterOrEditOpensOneFormForThem) {
    OpenNewProject();
    TEl* first = Drop("TElFBand", {150, 150});
    TEl* second = Drop("TElFBand", {150, 250});
    ASSERT_TRUE(first && second);
    const auto& r1 = Bild(first)->Image->Bounds();
    const auto& r2 = Bild(second)->Image->Bounds();
    const QPoint from(std::min(r1.Left, r2.Left) - 15, r1.Top - 15), to(std::max(r1.Right, r2.Right) + 15, r2.Bottom + 15);
    QTest::mousePress(&View(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(&View(), (from + to) / 2);
    QTest::mouseMove(&View(), to);
    QTest::mouseRelease(&View(), Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_TRUE(first->FEdiSelected);
    EXPECT_TRUE(second->FEdiSelected);
    ASSERT_EQ(AnlageGlob().Selected.Count(), 2);
    // The one property form on the screen, once it shows.
    auto openOnBoth = [&] {
        TModulForm* f = nullptr;
        ProcessUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* m = dynamic_cast<TModulForm*>(w); m && m->isVisible()) f = m;
            return f != nullptr;
        });
        if (!f) return f;
        EXPECT_TRUE(f->windowTitle().contains(QStringLiteral("Förderband"))) << f->windowTitle().toStdString();
        EXPECT_EQ(korvex::GroupEditList().Count(), 2) << "the form edits both";
        return f;
    };
    Messages->Texts.clear();
    QTest::keyClick(&View(), Qt::Key_Return);
    TModulForm* f = openOnBoth();
    ASSERT_NE(f, nullptr) << "Enter opens the form " << Boxes();
    QTest::mouseClick(f->BCancel, Qt::LeftButton);
    ASSERT_TRUE(ProcessUntil([&] { return !f->isVisible(); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    BackToMainWindow();
    EXPECT_EQ(AnlageGlob().Selected.Count(), 2);
    ASSERT_TRUE(ClickMenuItem("&Bearbeiten", "Edit"));
    f = openOnBoth();
    ASSERT_NE(f, nullptr) << "Edit opens the form " << Boxes();
    QTest::mouseClick(f->BCancel, Qt::LeftButton);
    BackToMainWindow();
}

// ---- keys ----------------------------------------------------------------------------------------

TEST_F(PlantHands, F4StartsAndStopsThePlantFromThe2DWindowAndFromAFormAndTheMenusNameTheKeys) {
    OpenConveyor();
    ASSERT_EQ(SimGlobals().Status(), Stop);
    QTest::keyClick(&View(), Qt::Key_F4);
    ASSERT_TRUE(ProcessUntil([] { return SimGlobals().Status() == TSimulationStatus::Run; })) << "F4 in the 2D window starts the plant";
    EXPECT_TRUE(ClockMoves());
    QTest::keyClick(&View(), Qt::Key_F4);
    ASSERT_TRUE(ProcessUntil([] { return SimGlobals().Status() == TSimulationStatus::Stop; }));
    // From a property form in front of the main window.
    TEl* belt = Named(conveyor::BeltName);
    DoubleClick(Middle(*Bild(belt)) + QPoint(40, 0));
    TModulForm* f = ShownForm(*belt);
    ASSERT_NE(f, nullptr);
    QApplication::setActiveWindow(f);
    QTest::keyClick(f, Qt::Key_F4);
    EXPECT_TRUE(ProcessUntil([] { return SimGlobals().Status() == TSimulationStatus::Run; })) << "F4 in the form starts the plant";
    QTest::keyClick(f, Qt::Key_F4);
    EXPECT_TRUE(ProcessUntil([] { return SimGlobals().Status() == TSimulationStatus::Stop; }));
    QTest::mouseClick(f->BCancel, Qt::LeftButton);
    // The 2D window's own plant menu names the keys of its items.
    QMenu* anlage = nullptr;
    for (const auto& c : Win->ChildMenus())
        if (c.GroupIndex == 40) anlage = c.Menu;
    ASSERT_NE(anlage, nullptr);
    auto keyOf = [&](const char* caption) {
        for (QAction* a : anlage->actions())
            if (korvex::shell::ui::MenuItemCaption(*a) == QString::fromUtf8(caption))
                return a->text().section(QLatin1Char('\t'), 1);
        return QString();
    };
    EXPECT_EQ(keyOf("St&art / Stop"), QKeySequence(Qt::Key_F4).toString(QKeySequence::NativeText));
    EXPECT_EQ(keyOf("Elementbaum"), QKeySequence(Qt::CTRL | Qt::Key_D).toString(QKeySequence::NativeText));
}

// ---- names ------------------------------------------------------------------------------------

TEST_F(PlantHands, ADroppedBeltIsNamedShowsItsNameAndTheTreeFollowsARename) {
    OpenNewProject();
    TEl* first = Drop("TElFBand", {150, 150});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetElName(), "Förderband1");
    TEl* second = Drop("TElFBand", {150, 300});
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetElName(), "Förderband2");
    TElBild* b = Bild(first);
    ASSERT_NE(b, nullptr);
    b->LayoutExtras();
    ASSERT_TRUE(b->HasLabel) << "its name stands under it";
    EXPECT_EQ(b->LabelText, "Förderband1");
    // Drawn: dark pixels of the text under the picture.
    const QImage shot = View().grab().toImage();
    const QRect label(b->LabelBounds.Left, b->LabelBounds.Top, b->LabelBounds.Width(), b->LabelBounds.Height());
    EXPECT_GE(label.top(), b->Image->Bounds().Bottom);
    int dark = 0;
    for (int y = label.top(); y <= label.bottom(); ++y)
        for (int x = label.left(); x <= label.right(); ++x)
            if (shot.rect().contains(x, y) && qGray(shot.pixel(x, y)) < 128) ++dark;
    EXPECT_GT(dark, 10) << "the label's text is painted";
    // The tree shows the names; a rename in the belt's form reaches it at once.
    QTest::keyClick(&View(), Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(ProcessUntil([] { return korvex::shell::ui::TElementBaumForm::Instance() != nullptr; }));
    korvex::shell::ui::TElementBaumForm& treeWin = *korvex::shell::ui::TElementBaumForm::Instance();
    auto nodeText = [&](TEl* el) {
        auto& tree = static_cast<korvex::shell::ui::TElemTreeWidget&>(treeWin.Tree());
        for (QTreeWidgetItemIterator it(&tree); *it; ++it)
            if (tree.ElementOf(*it) == el) return (*it)->text(0).toStdString();
        return std::string("(no node)");
    };
    EXPECT_EQ(nodeText(first), "Förderband1");
    DoubleClick(Middle(*Bild(first)));
    TModulForm* f = ShownForm(*first);
    ASSERT_NE(f, nullptr);
    auto* name = f->ControlWidget("ComboElName")->findChild<QLineEdit*>();
    ASSERT_NE(name, nullptr);
    QApplication::setActiveWindow(f);
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Zufuhr"));
    QTest::mouseClick(f->BbOk, Qt::LeftButton);
    ASSERT_TRUE(ProcessUntil([&] { return first->GetElName() == "Zufuhr"; })) << Boxes();
    EXPECT_EQ(nodeText(first), "Zufuhr");
    BackToMainWindow();
}

// ---- the pusher -------------------------------------------------------------------------------

// A new plant: a belt, a cylinder (linear mover) beside it and a pusher dropped onto the
// cylinder, whose "Aktiv" takes the cylinder's "Vorwärts" output, typed into its form and
// taken with Tab and OK. While the output is set the cylinder drives the pusher out over the
// belt; "Rückwärts" brings it back.
TEST_F(PlantHands, APusherOnItsCylinderMovesOutWhileItsOutputIsSetAndATypedOperandIsKept) {
    OpenNewProject();
    ASSERT_NE(Drop("TElFBand", {200, 200}), nullptr);
    auto* mover = dynamic_cast<TElLinearEndS*>(Drop("TElLinearEndS", {200, 280}));
    ASSERT_NE(mover, nullptr);
    TElBild* mb = Bild(mover);
    ASSERT_NE(mb, nullptr);
    // The pusher dropped onto the cylinder's line hangs under it.
    const auto& mr = mb->Image->Bounds();
    auto* pusher = dynamic_cast<TElSchieber*>(Drop("TElSchieber", {(mr.Left + mr.Right) / 2, mr.Bottom - 1}));
    ASSERT_NE(pusher, nullptr);
    EXPECT_EQ(pusher->GetSimVater(), mover) << "the cylinder carries the pusher";
    const TVect size = pusher->GetSize();
    EXPECT_EQ(size.ky, 3 * size.kx) << "a thin block across the cylinder's line";
    auto* drive = dynamic_cast<TAntrSpeedBit*>(mover->FRunAntrieb1.get());
    ASSERT_NE(drive, nullptr);
    {
        // The cylinder's drive: out on A 0.1, back on A 0.2 (its own form has tests of its own).
        TUnDoBlockScope quiet;
        drive->SetMode(amForwBackw);
        korvex::test::Bind(drive->IntfVor, "A 0.1");
        korvex::test::Bind(drive->IntfZur, "A 0.2");
    }
    // The pusher's form: "Use" binds "Aktiv"; the cylinder's output is typed over it, Tab
    // goes on to the address field, OK closes the form with it.
    DoubleClick(Middle(*Bild(pusher)));
    TModulForm* f = ShownForm(*pusher);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->windowTitle().contains(QStringLiteral("Schieber")));
    QApplication::setActiveWindow(f);
    auto* panel = dynamic_cast<TIntfPanel*>(f->ControlWidget("IpBit"));
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->EdSymW->isEnabled());
    EXPECT_FALSE(panel->EdSymW->toolTip().isEmpty()) << "a greyed field says why";
    QTest::mouseClick(panel->BUseW, Qt::LeftButton);
    ASSERT_TRUE(panel->EdSymW->isEnabled());
    EXPECT_TRUE(panel->EdSymW->text().startsWith(QLatin1Char('A'))) << "\"Use\" proposes a free output address, got \""
                                                                   << panel->EdSymW->text().toStdString() << "\"";
    EXPECT_TRUE(panel->EdSymW->toolTip().isEmpty());
    panel->EdSymW->setFocus();
    panel->EdSymW->selectAll();
    QTest::keyClicks(panel->EdSymW, QStringLiteral("A 0.1"));
    QTest::keyClick(panel->EdSymW, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), panel->EdAbsW) << "Tab goes on to the address field";
    EXPECT_EQ(panel->EdAbsW->text().remove(QLatin1Char(' ')), QStringLiteral("A0.1"))
        << "the field the user is in shows the address";
    Messages->Texts.clear();
    QTest::mouseClick(f->BbOk, Qt::LeftButton);
    ASSERT_TRUE(ProcessUntil([&] { return korvex::forms::ui::OpenForm(*pusher) == nullptr || !f->isVisible(); })) << Boxes();
    EXPECT_EQ(Messages->Count("Operand nicht OK"), 0) << Boxes();
    BackToMainWindow();
    std::string kept = pusher->IntfBit()->ArguText();
    std::erase(kept, ' ');
    EXPECT_EQ(kept, "A0.1") << "OK kept the typed address";
    EXPECT_TRUE(pusher->IntfBit()->Used());
    // Running (F4 in the 2D window): the output set, the pusher moves out, and back.
    QTest::keyClick(&View(), Qt::Key_F4);
    ASSERT_TRUE(ProcessUntil([] { return SimGlobals().Status() == TSimulationStatus::Run; })) << Boxes();
    auto output = [](uint32_t bit, bool on) {
        TSimulation::THold hold(korvex::shell::ProjektSimulation());
        korvex::test::SetImageBit(AAdr, 0, bit, on);
    };
    auto pos = [&] {
        TSimulation::THold hold(korvex::shell::ProjektSimulation());
        return std::pair{pusher->FAbsPos, mover->HPoint_SI};
    };
    // The first scans place the pusher at the cylinder's hot spot, at its start.
    ASSERT_TRUE(ClockMoves());
    const auto [rest, start] = pos();
    EXPECT_LT(start, 0.05) << "it waits at its start";
    output(1, true);
    ASSERT_TRUE(ProcessUntil([&] { return pos().second > 0.2; }, 20000)) << "the cylinder drives out";
    const auto [out, outAt] = pos();
    EXPECT_NE(out, rest) << "the pusher moves out with it";
    const double moved = std::hypot(double(out.kx) - rest.kx, double(out.ky) - rest.ky, double(out.kz) - rest.kz) / 1e6;
    EXPECT_NEAR(moved, outAt - start, 0.06) << "as far as the hot spot";
    EXPECT_TRUE(ProcessUntil([&] { return pusher->FFSchieberAktiv; })) << "and pushes while its bit is set";
    output(1, false);
    output(2, true);
    EXPECT_TRUE(ProcessUntil([&, start = start] { return pos().second <= start; }, 20000)) << "and back";
    const TVect back = pos().first;
    EXPECT_LT(std::hypot(double(back.kx) - rest.kx, double(back.ky) - rest.ky, double(back.kz) - rest.kz), 20000)
        << "where it waited";
    EXPECT_TRUE(ProcessUntil([&] { return !pusher->FFSchieberAktiv; })) << "its bit is off: it lets products pass";
    output(2, false);
    BackToMainWindow();
    QTest::keyClick(&View(), Qt::Key_F4);
    EXPECT_TRUE(ProcessUntil([] { return SimGlobals().Status() == TSimulationStatus::Stop; }))
        << Boxes();
}

// ---- seeing the plant ---------------------------------------------------------------------------

TEST_F(PlantHands, TheSampleOpensFramedAndZoomAnpassenFitsItsPlantWhateverTheWindowShowedBefore) {
    OpenConveyor();
    auto allInside = [this] { return PlantInView(); };
    EXPECT_TRUE(ProcessUntil(allInside)) << "framed at opening";
    // Scrolled away with the wheel and zoomed out twice with Ctrl and the wheel.
    QWheelEvent away(QPointF(50, 50), View().mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 2400), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&View(), &away);
    EXPECT_FALSE(allInside());
    // "&Zoom anpassen" of the window's view menu, clicked.
    QMenu* ansicht = nullptr;
    for (const auto& c : Win->ChildMenus())
        if (c.GroupIndex == 120) ansicht = c.Menu;
    ASSERT_NE(ansicht, nullptr);
    QAction* fit = nullptr;
    for (QAction* a : ansicht->actions())
        if (a->text() == QStringLiteral("&Zoom anpassen")) fit = a;
    ASSERT_NE(fit, nullptr);
    ansicht->popup(View().mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(ProcessUntil([&] { return ansicht->isVisible(); }));
    QTest::mouseClick(ansicht, Qt::LeftButton, Qt::NoModifier, ansicht->actionGeometry(fit).center());
    EXPECT_TRUE(ProcessUntil(allInside)) << "Zoom anpassen shows the whole plant";
    // "+" keeps the middle: the plant's middle stays in view.
    const int32_t zoom = View().Zoom();
    QWheelEvent in(QPointF(50, 50), View().mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                   Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&View(), &in);
    EXPECT_LT(View().Zoom(), zoom);
    const QPoint mid = Middle(*Bild(Named(conveyor::BeltName)));
    EXPECT_TRUE(QRect(0, 0, View().ClientWidth(), View().ClientHeight()).contains(mid));
}

// "Grafik > 3D-Ansicht" clicked in the menu bar: the window opens inside the main window's
// area beside the 2D window, and its camera shows the whole plant (drawn where the platform
// gives an OpenGL context: under the virtual display).
TEST_F(PlantHands, TheThreeDViewOpensInsideTheMainWindowWithItsCameraFramingThePlant) {
    OpenConveyor();
    ASSERT_TRUE(ClickMenuItem("&Grafik", "3D-Ansicht"));
    korvex::shell::ui::TGraf3DWindow* w = nullptr;
    ASSERT_TRUE(ProcessUntil([&] { return (w = korvex::shell::ui::FindGraf3D(Form->MdiArea())) && w->isVisible(); }));
    const QRect area = Form->MdiArea()->viewport()->rect();
    EXPECT_TRUE(area.contains(w->geometry())) << "the whole window lies in the area: " << w->geometry().x() << ","
                                              << w->geometry().y() << " " << w->width() << "x" << w->height()
                                              << " in " << area.width() << "x" << area.height();
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) return;
    ASSERT_TRUE(korvex::views::ui::TGraf3DWidget::OpenGlAvailable()) << "the virtual display gives an OpenGL context";
    // What the window shows: the plant's bodies, none of them cut by the window's edges.
    QWidget& shown = w->Widget();
    QRect drawn;
    ASSERT_TRUE(ProcessUntil([&] {
        const QImage img = shown.grab().toImage();
        drawn = QRect();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 235) drawn |= QRect(x, y, 1, 1);
        return drawn.width() > shown.width() / 4;
    })) << "the plant is drawn, and not as a speck";
    EXPECT_TRUE(shown.rect().adjusted(2, 2, -2, -2).contains(drawn))
        << "the plant lies inside the view: " << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x"
        << drawn.height() << " in " << shown.width() << "x" << shown.height();
}

}  // namespace
