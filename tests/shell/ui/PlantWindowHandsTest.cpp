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
#include <QCheckBox>
#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "DialogDriver.h"
#include "QtShellFixture.h"
#include "app/sample/ConveyorSample.h"
#include "app/sample/SortingSample.h"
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
#include "views/ui/SelectNewElemForm.h"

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
    void OpenConveyor() { OpenSample(korvex::app::ConveyorSampleName); }
    void OpenSample(const char* name) {
        const auto dir = Projects() / name;
        std::filesystem::copy(std::filesystem::path(KORVEX_SAMPLES_DIR) / name, dir);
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
        // The tests click at pixels of a window of one size, unless the window keeps the
        // size its project gave it.
        if (!KeepWindowSize) Win->resize(700, 500);
        ASSERT_TRUE(ProcessUntil([this] { return !View().Bilder().empty() || PlantLists().StatikListe.Count() <= 1; }));
        // The window frames the plant once it is drawn: the clicks go to the framed view.
        ASSERT_TRUE(ProcessUntil([this] { return PlantInView(); })) << Outside();
        View().setFocus();
    }
    // Every picture of the plant lies inside the window's client area.
    bool PlantInView() { return Outside().empty(); }
    // The pictures of the plant that leave the client area, with their places.
    std::string Outside() {
        const QRect client(0, 0, View().ClientWidth(), View().ClientHeight());
        std::string out;
        for (const auto& b : View().Bilder()) {
            if (!b->Image || !b->FMutterEl || !b->FMutterEl->IsStatik() || b->FMutterEl == Ursprung()) continue;
            const auto& r = b->Image->Bounds();
            if (!client.contains(QRect(r.Left, r.Top, r.Width(), r.Height())))
                out += b->FMutterEl->GetElName() + " at " + std::to_string(r.Left) + "," + std::to_string(r.Top) + " " +
                       std::to_string(r.Width()) + "x" + std::to_string(r.Height()) + "; ";
        }
        return out.empty() ? out : out + "in " + std::to_string(client.width()) + "x" + std::to_string(client.height());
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
    bool KeepWindowSize = false;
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

TEST_F(PlantHands, EnterOrEditOnElementsOfDifferentKindsSaysWhyNoFormOpens) {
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
    // "Bearbeiten > Edit" of the main window says the same.
    Messages->Texts.clear();
    ASSERT_TRUE(ClickMenuItem("&Bearbeiten", "Edit"));
    EXPECT_TRUE(ProcessUntil([&] { return Messages->Count("verschiedener Art") == 1; })) << Boxes();
    EXPECT_EQ(korvex::forms::ui::OpenForm(*belt), nullptr);
    EXPECT_EQ(korvex::forms::ui::OpenForm(*led), nullptr);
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

// A product of a run is not kept in the plant file; while it lives, a double click on it in the
// stopped plant opens its form.
TEST_F(PlantHands, AProductOfTheRunOpensItsFormByADoubleClickOnceThePlantStands) {
    OpenConveyor();
    QTest::keyClick(&View(), Qt::Key_F4);
    ASSERT_TRUE(ProcessUntil([] { return SimGlobals().Status() == TSimulationStatus::Run; }));
    const int64_t t0 = SimGlobals().VirtualTime();
    ASSERT_TRUE(ProcessUntil([t0] { return SimGlobals().VirtualTime() > t0 + 3000; }));
    QTest::keyClick(&View(), Qt::Key_F4);
    ASSERT_TRUE(ProcessUntil([] { return SimGlobals().Status() == TSimulationStatus::Stop; }));
    ASSERT_GT(PlantLists().NormDynListe.Count(), 0) << "the generator made products";
    TEl* product = PlantLists().NormDynListe.GetElement(PlantLists().NormDynListe.Count() - 1);
    EXPECT_FALSE(product->IsSemiDynamik());
    ASSERT_TRUE(ProcessUntil([&] { return Bild(product) && Bild(product)->VisibleOnCanvas(); }));
    // On the product's edge, which its picture draws.
    const auto& r = Bild(product)->Bounds();
    DoubleClick(QPoint((r.Left + r.Right) / 2, r.Top + 1));
    TModulForm* f = ShownForm(*product);
    ASSERT_NE(f, nullptr) << Boxes();
    EXPECT_EQ(f->objectName(), QStringLiteral("TDynEditForm"));
    QTest::mouseClick(f->BCancel, Qt::LeftButton);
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

// The plant's keys from the program's other windows, each the active window with the key
// sent to the widget that has the focus in it: F4 starts and stops the plant, Ctrl+D opens
// the element tree.
TEST_F(PlantHands, F4AndCtrlDActFromTheTreeThePaletteAndThe3DView) {
    OpenConveyor();
    // The windows, opened as a user opens them.
    QTest::keyClick(&View(), Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(ProcessUntil([] { return korvex::shell::ui::TElementBaumForm::Instance() != nullptr; }));
    QWidget* tree = &korvex::shell::ui::TElementBaumForm::Instance()->Tree();
    ASSERT_TRUE(ClickMenuItem("&Grafik", "3D-Ansicht"));
    korvex::shell::ui::TGraf3DWindow* w3d = nullptr;
    ASSERT_TRUE(ProcessUntil([&] { return (w3d = korvex::shell::ui::FindGraf3D(Form->MdiArea())) && w3d->isVisible(); }));
    QWidget* view3d = &w3d->Widget();
    QWidget* paletteButton = nullptr;
    for (QToolBar* bar : Form->findChildren<QToolBar*>())
        for (QAction* a : bar->actions())
            if (a->objectName() == QLatin1String("TbNeuesElement")) paletteButton = bar->widgetForAction(a);
    ASSERT_NE(paletteButton, nullptr);
    QTest::mouseClick(paletteButton, Qt::LeftButton);
    ASSERT_TRUE(ProcessUntil([] { return korvex::views::ui::SelectNewElemForm() && korvex::views::ui::SelectNewElemForm()->isVisible(); }));
    QWidget* palette = korvex::views::ui::SelectNewElemForm()->ListBox();
    struct TCase {
        const char* window;
        QWidget* focus;
    };
    // The tree first: the others close it and open it again.
    for (const TCase& c : {TCase{"element tree", tree}, TCase{"palette", palette}, TCase{"3D view", view3d}}) {
        SCOPED_TRACE(c.window);
        auto send = [&](Qt::Key key, Qt::KeyboardModifiers m = Qt::NoModifier) {
            QApplication::setActiveWindow(c.focus->window());
            for (QWidget* p = c.focus; p; p = p->parentWidget())
                if (auto* sub = qobject_cast<QMdiSubWindow*>(p)) Form->MdiArea()->setActiveSubWindow(sub);
            c.focus->setFocus();
            ProcessUntil([&] { return QApplication::focusWidget() == c.focus; }, 2000);
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : c.focus, key, m);
        };
        ASSERT_EQ(SimGlobals().Status(), Stop);
        send(Qt::Key_F4);
        ASSERT_TRUE(ProcessUntil([] { return SimGlobals().Status() == TSimulationStatus::Run; })) << "F4 starts the plant";
        EXPECT_TRUE(ClockMoves());
        send(Qt::Key_F4);
        ASSERT_TRUE(ProcessUntil([] { return SimGlobals().Status() == TSimulationStatus::Stop; })) << "F4 stops it";
        // The tree closed (a closed tree window goes), Ctrl+D opens it again.
        if (c.focus == tree) continue;
        if (auto* t = korvex::shell::ui::TElementBaumForm::Instance()) t->close();
        ASSERT_TRUE(ProcessUntil([] { return korvex::shell::ui::TElementBaumForm::Instance() == nullptr; }));
        send(Qt::Key_D, Qt::ControlModifier);
        EXPECT_TRUE(ProcessUntil([] {
            auto* t = korvex::shell::ui::TElementBaumForm::Instance();
            return t && t->isVisible();
        })) << "Ctrl+D opens the element tree";
    }
    korvex::views::ui::SelectNewElemForm()->close();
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
// taken with Tab and OK. While the output is set the cylinder drives the pusher out along its
// line beside the belt, in the 2D and the 3D view; "Rückwärts" brings it back.
TEST_F(PlantHands, APusherOnItsCylinderMovesOutWhileItsOutputIsSetAndATypedOperandIsKept) {
    OpenNewProject();
    TEl* belt = Drop("TElFBand", {200, 200});
    ASSERT_NE(belt, nullptr);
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
    {
        std::string proposed = panel->EdSymW->text().toStdString();
        std::erase(proposed, ' ');
        EXPECT_TRUE(proposed != "A0.1" && proposed != "A0.2") << "the cylinder holds A 0.1 and A 0.2: " << proposed;
    }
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
    // The 3D view beside the 2D window (drawn where the platform gives an OpenGL context).
    ASSERT_TRUE(ClickMenuItem("&Grafik", "3D-Ansicht"));
    korvex::shell::ui::TGraf3DWindow* w3d = nullptr;
    ASSERT_TRUE(ProcessUntil([&] { return (w3d = korvex::shell::ui::FindGraf3D(Form->MdiArea())) && w3d->isVisible(); }));
    const bool drawn3d = QGuiApplication::platformName() == QStringLiteral("xcb");
    Form->MdiArea()->setActiveSubWindow(Win);
    BackToMainWindow();
    // The pixels of the 3D view that differ from a picture taken before.
    auto changed3d = [&](const QImage& before) {
        const QImage now = w3d->Widget().grab().toImage();
        if (now.size() != before.size()) return -1;
        int n = 0;
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < now.width(); ++x) n += now.pixel(x, y) != before.pixel(x, y);
        return n;
    };
    // Running (F4 in the 2D window): the output set, the pusher moves out, and back.
    auto output = [](uint32_t bit, bool on) {
        TSimulation::THold hold(korvex::shell::ProjektSimulation());
        korvex::test::SetImageBit(AAdr, 0, bit, on);
    };
    // The process image is the program's: a plant that ran before in this process (another
    // test) may have left the outputs set.
    output(1, false);
    output(2, false);
    QTest::keyClick(&View(), Qt::Key_F4);
    ASSERT_TRUE(ProcessUntil([] { return SimGlobals().Status() == TSimulationStatus::Run; })) << Boxes();
    // Asked between two scans; a test that asks in a tight loop would keep the scans from
    // running, so it asks every 20 ms.
    auto pos = [&] {
        TSimulation::THold hold(korvex::shell::ProjektSimulation());
        return std::pair{pusher->FAbsPos, mover->HPoint_SI};
    };
    // The first scans place the pusher at the cylinder's hot spot, at its start.
    ASSERT_TRUE(ClockMoves());
    const auto [rest, start] = pos();
    EXPECT_LT(start, 0.05) << "it waits at its start";
    // What the windows show of it at rest, once they were drawn after the first scans. The
    // pusher's picture is measured from the belt's, which stands still (the 2D window may
    // scroll while the 3D view takes its place beside it).
    QTest::qWait(300);
    auto picture = [&] { return Middle(*Bild(pusher)) - Middle(*Bild(belt)); };
    const QPoint restPicture = picture();
    const QImage rest3d = w3d->Widget().grab().toImage();
    output(1, true);
    ASSERT_TRUE(ProcessUntil([&] { return QTest::qWait(20), pos().second > 0.2; }, 20000)) << "the cylinder drives out";
    const auto [out, outAt] = pos();
    EXPECT_NE(out, rest) << "the pusher moves out with it";
    const double moved = std::hypot(double(out.kx) - rest.kx, double(out.ky) - rest.ky, double(out.kz) - rest.kz) / 1e6;
    EXPECT_NEAR(moved, outAt - start, 0.06) << "as far as the hot spot";
    // The 2D window draws it where it is: its picture moves by the pusher's way in pixels,
    // measured once the cylinder stands at its end (the test asks the scan for the place
    // only now and then, so that the scans and the redraws go on between).
    TVect now = pos().first;
    for (TVect last{}; last != now;) {
        last = now;
        QTest::qWait(300);
        now = pos().first;
    }
    const double way = std::hypot(double(now.kx) - rest.kx, double(now.ky) - rest.ky, double(now.kz) - rest.kz) / View().Zoom();
    double drawnWay = 0;
    EXPECT_TRUE(ProcessUntil([&] {
        const QPoint p = picture();
        drawnWay = std::hypot(p.x() - restPicture.x(), p.y() - restPicture.y());
        return drawnWay > 5 && std::abs(drawnWay - way) <= 2;
    })) << "the pusher's picture moves in the 2D window with it: drawn " << drawnWay << " px, its way " << way << " px";
    if (drawn3d) {
        EXPECT_TRUE(ProcessUntil([&] { return changed3d(rest3d) > 20; })) << "the 3D view shows it moved";
    }
    EXPECT_TRUE(ProcessUntil([&] { return pusher->FFSchieberAktiv; })) << "and pushes while its bit is set";
    output(1, false);
    output(2, true);
    EXPECT_TRUE(ProcessUntil([&, start = start] { return QTest::qWait(20), pos().second <= start; }, 20000)) << "and back";
    const TVect back = pos().first;
    EXPECT_LT(std::hypot(double(back.kx) - rest.kx, double(back.ky) - rest.ky, double(back.kz) - rest.kz), 20000)
        << "where it waited";
    EXPECT_TRUE(ProcessUntil([&] {
        const QPoint p = picture();
        return std::abs(p.x() - restPicture.x()) <= 2 && std::abs(p.y() - restPicture.y()) <= 2;
    })) << "its picture is back in the 2D window";
    EXPECT_TRUE(ProcessUntil([&] { return !pusher->FFSchieberAktiv; })) << "its bit is off: it lets products pass";
    output(2, false);
    BackToMainWindow();
    QTest::keyClick(&View(), Qt::Key_F4);
    EXPECT_TRUE(ProcessUntil([] { return SimGlobals().Status() == TSimulationStatus::Stop; }))
        << Boxes();
}

// The pusher's form as the user finds it: "Richtung" greyed without a choice and without the
// light red of a value never set; "Schneller Schieber" clicked makes it a choice, "X+"
// clicked and OK give the fast pusher its direction, which the form shows when it opens
// again.
TEST_F(PlantHands, ThePushersDirectionIsReadableAndChosenOnceItIsFast) {
    OpenNewProject();
    auto* pusher = dynamic_cast<TElSchieber*>(Drop("TElSchieber", {200, 200}));
    ASSERT_NE(pusher, nullptr);
    auto openForm = [&] {
        DoubleClick(Middle(*Bild(pusher)));
        TModulForm* f = ShownForm(*pusher);
        if (f) QApplication::setActiveWindow(f);
        return f;
    };
    TModulForm* f = openForm();
    ASSERT_NE(f, nullptr);
    QWidget* group = f->ControlWidget("RgRichtung");
    auto* fast = qobject_cast<QCheckBox*>(f->ControlWidget("CbStark"));
    ASSERT_TRUE(group && fast);
    ASSERT_TRUE(group->isVisible());
    const QList<QRadioButton*> radios = group->findChildren<QRadioButton*>();
    ASSERT_EQ(radios.size(), 4);
    auto radio = [&](const char* caption) -> QRadioButton* {
        for (QRadioButton* r : radios)
            if (r->text() == QLatin1String(caption)) return r;
        return nullptr;
    };
    // What the user sees of the group: greyed, no choice, no light red anywhere in it.
    auto lightRedPixels = [&] {
        const QImage img = group->grab().toImage();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (const QRgb c = img.pixel(x, y); qRed(c) > 230 && qGreen(c) > 140 && qGreen(c) < 180 && qBlue(c) > 140 && qBlue(c) < 180) ++n;
        return n;
    };
    EXPECT_FALSE(group->isEnabled());
    EXPECT_TRUE(std::none_of(radios.begin(), radios.end(), [](QRadioButton* r) { return r->isChecked(); }));
    EXPECT_EQ(lightRedPixels(), 0) << "the group is not painted light red";
    // "Schneller Schieber" clicked at its box.
    QTest::mouseClick(fast, Qt::LeftButton, Qt::NoModifier, QPoint(8, fast->height() / 2));
    ASSERT_TRUE(fast->isChecked());
    EXPECT_TRUE(group->isEnabled()) << "a fast pusher's direction is a choice";
    ASSERT_NE(radio("X+"), nullptr);
    EXPECT_TRUE(radio("X+")->isEnabled());
    QTest::mouseClick(radio("X+"), Qt::LeftButton, Qt::NoModifier, QPoint(8, radio("X+")->height() / 2));
    EXPECT_TRUE(radio("X+")->isChecked());
    QTest::mouseClick(f->BbOk, Qt::LeftButton);
    ASSERT_TRUE(ProcessUntil([&] { return korvex::forms::ui::OpenForm(*pusher) == nullptr || !f->isVisible(); })) << Boxes();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    BackToMainWindow();
    EXPECT_TRUE(pusher->FStark);
    EXPECT_TRUE(pusher->FStarkX);
    EXPECT_TRUE(pusher->FStarkp);
    // Opened again: the direction shows.
    f = openForm();
    ASSERT_NE(f, nullptr);
    group = f->ControlWidget("RgRichtung");
    EXPECT_TRUE(group->isEnabled());
    QRadioButton* xp = nullptr;
    for (QRadioButton* r : group->findChildren<QRadioButton*>())
        if (r->text() == QLatin1String("X+")) xp = r;
    ASSERT_NE(xp, nullptr);
    EXPECT_TRUE(xp->isChecked());
    QTest::mouseClick(f->BCancel, Qt::LeftButton);
    BackToMainWindow();
}

// "Neues Element" of the main window's tool bar opens the palette; the pusher is listed
// under "Alle" and under "Sonstige" (its class names no category of its own), not among
// the actors.
TEST_F(PlantHands, ThePaletteListsThePusherUnderItsTab) {
    OpenNewProject();
    QWidget* button = nullptr;
    for (QToolBar* bar : Form->findChildren<QToolBar*>())
        for (QAction* a : bar->actions())
            if (a->objectName() == QLatin1String("TbNeuesElement")) button = bar->widgetForAction(a);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    korvex::views::ui::TSelectNewElemForm* palette = nullptr;
    ASSERT_TRUE(ProcessUntil([&] { return (palette = korvex::views::ui::SelectNewElemForm()) && palette->isVisible(); }));
    QTabBar* tabs = palette->ListBoxTabs();
    auto listedUnder = [&](const char* tab) {
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == QString::fromUtf8(tab)) QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(i).center());
        EXPECT_EQ(tabs->tabText(tabs->currentIndex()), QString::fromUtf8(tab));
        for (int i = 0; i < palette->ListBox()->count(); ++i)
            if (palette->ListBox()->item(i)->toolTip() == QStringLiteral("Schieber")) return true;
        return false;
    };
    EXPECT_TRUE(listedUnder("Sonstige"));
    EXPECT_FALSE(listedUnder("Aktoren"));
    EXPECT_TRUE(listedUnder("Alle"));
    palette->close();
}

// ---- seeing the plant ---------------------------------------------------------------------------

// Both samples: the window, at the size the sample gives it, shows the whole plant at
// opening; made smaller and scrolled away with the wheel, "Zoom anpassen" of the window's
// view menu brings the whole plant back.
class PlantHandsSample : public PlantHands, public ::testing::WithParamInterface<const char*> {};

TEST_P(PlantHandsSample, OpensFramedAndZoomAnpassenFitsItsPlantWhateverTheWindowShowedBefore) {
    KeepWindowSize = true;
    OpenSample(GetParam());
    auto allInside = [this] { return PlantInView(); };
    EXPECT_TRUE(ProcessUntil(allInside)) << "framed at opening: " << Outside();
    Win->resize(Win->width() * 3 / 4, Win->height() * 3 / 4);
    // Scrolled away with the wheel.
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
    EXPECT_TRUE(ProcessUntil(allInside)) << "Zoom anpassen shows the whole plant: " << Outside();
}

INSTANTIATE_TEST_SUITE_P(BothSamples, PlantHandsSample,
                         ::testing::Values(korvex::app::ConveyorSampleName, korvex::app::SortingSampleName));

// The main window's "+" and "-" buttons zoom about the window's middle: what stood in the
// middle stays there, the rest moves away from it by the zoom's factor (1.2); zooming out
// keeps the whole plant in view. Ctrl and the wheel zoom the same way.
TEST_F(PlantHands, PlusAndMinusZoomAboutTheWindowsMiddleAndKeepThePlantInView) {
    OpenConveyor();
    auto button = [this](const char* name) -> QWidget* {
        for (QToolBar* bar : Form->findChildren<QToolBar*>())
            for (QAction* a : bar->actions())
                if (a->objectName() == QLatin1String(name)) return bar->widgetForAction(a);
        return nullptr;
    };
    QWidget* plus = button("TbVergroessern");
    QWidget* minus = button("TbVerkleinern");
    ASSERT_TRUE(plus && minus);
    ASSERT_TRUE(plus->isVisible() && minus->isVisible()) << "the buttons are on the screen";
    TEl* belt = Named(conveyor::BeltName);
    const QPointF mid(View().ClientWidth() / 2.0, View().ClientHeight() / 2.0);
    // Where a point of the plant should be after a zoom by the factor about the middle.
    auto expected = [&](QPoint before, double factor) { return mid + (QPointF(before) - mid) * factor; };
    auto near = [](QPointF a, QPoint b) { return std::abs(a.x() - b.x()) <= 3 && std::abs(a.y() - b.y()) <= 3; };
    struct TStep {
        const char* what;
        QWidget* button;
        int wheel;  // 0: the button; else Ctrl and the wheel by this delta
        double factor;
    };
    const TStep steps[] = {
        {"+ once", plus, 0, 1.2}, {"+ again", plus, 0, 1.2}, {"- once", minus, 0, 1 / 1.2},
        {"Ctrl and the wheel in", nullptr, -120, 1.2}, {"Ctrl and the wheel out", nullptr, 120, 1 / 1.2},
    };
    for (const TStep& s : steps) {
        const QPoint before = Middle(*Bild(belt));
        const int32_t zoom = View().Zoom();
        if (s.button) {
            QTest::mouseClick(s.button, Qt::LeftButton);
        } else {
            QWheelEvent e(mid, View().mapToGlobal(mid), QPoint(), QPoint(0, s.wheel), Qt::NoButton, Qt::ControlModifier,
                          Qt::NoScrollPhase, false);
            QApplication::sendEvent(&View(), &e);
        }
        ASSERT_TRUE(ProcessUntil([&] { return View().Zoom() != zoom; })) << s.what << ": the zoom changes";
        EXPECT_NEAR(double(zoom) / View().Zoom(), s.factor, 0.01) << s.what;
        const QPoint after = Middle(*Bild(belt));
        EXPECT_TRUE(near(expected(before, s.factor), after))
            << s.what << ": the belt's middle from " << before.x() << "," << before.y() << " went to " << after.x()
            << "," << after.y() << ", not to " << expected(before, s.factor).x() << "," << expected(before, s.factor).y();
    }
    // Out and out again: the plant never leaves the window.
    for (int i = 0; i < 4; ++i) {
        const int32_t zoom = View().Zoom();
        QTest::mouseClick(minus, Qt::LeftButton);
        ASSERT_TRUE(ProcessUntil([&] { return View().Zoom() > zoom; }));
        EXPECT_TRUE(PlantInView()) << "after " << i + 1 << " times -";
    }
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

// The 3D view opened, closed with Esc and opened again from the menu bar: the running plant's
// clock goes on moving for seconds and the view keeps up with it.
TEST_F(PlantHands, TheThreeDViewOpenedAgainAfterEscKeepsThePlantRunning) {
    OpenConveyor();
    korvex::shell::ui::TGraf3DWindow* w = nullptr;
    auto open3d = [&] {
        if (!ClickMenuItem("&Grafik", "3D-Ansicht")) return false;
        return ProcessUntil([&] { return (w = korvex::shell::ui::FindGraf3D(Form->MdiArea())) && w->isVisible(); });
    };
    ASSERT_TRUE(open3d());
    QTest::keyClick(&w->Widget(), Qt::Key_F4);
    ASSERT_TRUE(ProcessUntil([] { return SimGlobals().Status() == TSimulationStatus::Run; }));
    EXPECT_TRUE(ClockMoves());
    w->Widget().setFocus();
    QTest::keyClick(&w->Widget(), Qt::Key_Escape);
    ASSERT_TRUE(ProcessUntil([&] { return korvex::shell::ui::FindGraf3D(Form->MdiArea()) == nullptr; })) << "Esc closes it";
    EXPECT_TRUE(ClockMoves());
    ASSERT_TRUE(open3d());
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(ClockMoves()) << "second " << i;
        QTest::qWait(1000);
    }
}

}  // namespace
