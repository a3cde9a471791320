// The 2D plant window driven as a user would: palette drops, picture drags, handle resizes,
// rubber bands, arrow keys and the right click of a running plant, each undoable; the
// view properties dialog and the palette.

// The drives name a parameter "signals", which Qt defines: they come first.
#include "drives/AntrBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <QImage>

#include <QCheckBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMdiArea>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTabBar>
#include <QtTest/QTest>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>

#include "FakeTimers.h"
#include "QtShellFixture.h"
#include "controls/ui/ScreenFit.h"
#include "core/ScopeGuard.h"
#include "core/Settings.h"
#include "core/platform/MainFormMessages.h"
#include "plant/ElGetrieben.h"
#include "plant/AnlageGlob.h"
#include "plant/El.h"
#include "plant/ElStatik.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/UnDo.h"
#include "elements/signal/ElLichtS.h"
#include "elements/signal/ElRegler2.h"
#include "elements/signal/ElTaster.h"
#include "shell/AnlageEdit.h"
#include "shell/ui/Graf2DWindow.h"
#include "shell/ui/HauptBaseForm.h"
#include "views/AnlageVisu.h"
#include "views/VisuGlobals.h"
#include "views/ElBildKinds.h"
#include "views/ui/Graf2DForm.h"
#include "views/ui/GrafPropForm.h"
#include "views/ui/QtCanvas2D.h"
#include "views/ui/SelectNewElemForm.h"
#include "signals/Schnittstelle.h"
#include "support/Signals.h"

namespace {

using korvex::shell::ui::FindGrafik;
using korvex::shell::ui::TGraf2DWindow;
using korvex::views::TElBild;
using korvex::views::ui::TGraf2DForm;

// A window 0 of 600 x 600 pixels over a play space of 500 x 500 x 500 mm at 1 mm per pixel:
// plant y 0 is pixel row 500.
class Graf2DWindow : public shell_test::ShellFixture {
protected:
    void SetUp() override {
        shell_test::TestApplication();
        ShellFixture::SetUp();
        MakeCore();
        Edit = korvex::shell::AnlageEdit();
        ASSERT_NE(Edit, nullptr);
        Edit->NewAnlageEdit();
        VisuGlobals().SpielRaum = {500000, 500000, 500000};
        AnlageGlob().FUseGrid = false;  // snapping has tests of its own
        UnDoList().Clear();
        FArea = std::make_unique<QMdiArea>();
        Visu = AnlageVisu();
        ASSERT_NE(Visu, nullptr);
        korvex::shell::ui::InstallGraf2DWindows(*Visu, FArea.get());
        // Every redraw passes the interval test.
        Visu->TickCount = [t = uint32_t{0}]() mutable { return t += 1000; };
        Win = ShowWin(0);
        ASSERT_NE(Win, nullptr);
        FArea->resize(800, 800);
        FArea->show();
        Win->resize(640, 660);
        Form().SetZoom_my_pxl(1000, true);
        Form().HorzScrollPosSetzen(0);
        Form().VertScrollPosSetzen(0);
    }
    void TearDown() override {
        SimGlobals().PutStatus(TSimulationStatus::Stop);
        if (Visu) Visu->SetWindowMaker({});
        FArea.reset();
        ShellFixture::TearDown();
    }
    TGraf2DForm& Form() { return Win->Form(); }
    // The window as the graphics menu opens it.
    TGraf2DWindow* ShowWin(int32_t n) {
        Visu->ShowGrafik(n);
        return FindGrafik(FArea.get(), n);
    }
    // The views' redraw: queued elements get their pictures, moved ones are laid out.
    void Redraw() { Visu->RefreshGrafik(); }

    // A plain element (its picture takes the mouse anywhere on it), or one of the class.
    TEl* Place(const char* name, TVect pos, TVect size, const char* type = "TElStatik") {
        TEl* el = korvex::CreateElementByName(type);
        {
            TUnDoBlockScope quiet;
            el->SetEdiElName(name);
        }
        el->FAbsPos = pos;
        el->FSize = size;
        UnDoList().Clear();
        Redraw();
        return el;
    }
    void Mouse(QEvent::Type t, QPoint p, Qt::MouseButton b, Qt::MouseButtons held,
               Qt::KeyboardModifiers m = Qt::NoModifier) {
        QMouseEvent e(t, QPointF(p), QPointF(Form().mapToGlobal(p)), b, held, m);
        QApplication::sendEvent(&Form(), &e);
    }
    void LeftDrag(QPoint from, QPoint to) {
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    void Key(int key, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(&Form(), Qt::Key(key), m); }
    static std::vector<std::string> LiveStatiks() {
        std::vector<std::string> names;
        for (TEl* el : PlantLists().StatikListe)
            if (!el->FModulIsUnTot) names.push_back(el->GetElName());
        return names;
    }

    korvex::shell::TAnlageEdit* Edit = nullptr;
    TAnlageVisu* Visu = nullptr;
    std::unique_ptr<QMdiArea> FArea;
    TGraf2DWindow* Win = nullptr;
};

TEST_F(Graf2DWindow, DropDragResizeAndThreeUndosGiveThePlantBack) {
    const auto before = LiveStatiks();
    QMimeData mime;
    mime.setData(korvex::views::ui::kElClassMime, "TElFBand");
    QDragEnterEvent enter(QPoint(100, 400), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Form(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(100, 400), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Form(), &drop);

    ASSERT_EQ(AnlageGlob().Selected.Count(), 1);
    TEl* band = AnlageGlob().Selected.GetElement(0);
    EXPECT_EQ(band->ZStreamName(), "TElFBand");
    EXPECT_EQ(band->FAbsPos.kx, 100000);
    EXPECT_EQ(band->FAbsPos.ky, 100000);
    Redraw();
    const TVect size = band->FSize;
    TElBild* bild = Form().BildMitMutterElSchonDa(band);
    ASSERT_NE(bild, nullptr);
    ASSERT_NE(bild->Frame, nullptr) << "the new element is selected";

    const QPoint inside(bild->Bounds().Left + 3, bild->Bounds().Bottom - 3);
    LeftDrag(inside, inside + QPoint(20, -10));
    EXPECT_EQ(band->FAbsPos.kx, 120000);
    EXPECT_EQ(band->FAbsPos.ky, 110000);

    const QPoint right = Form().HandlePos(*bild, dzR) + QPoint(1, 1);
    LeftDrag(right, right + QPoint(10, 0));
    EXPECT_EQ(band->FSize.kx, size.kx + 10000);
    EXPECT_EQ(band->FAbsPos.kx, 120000);

    for (int i = 0; i < 3; ++i) UnDoGlobal();
    EXPECT_EQ(LiveStatiks(), before);
    Redraw();
    EXPECT_EQ(Form().BildMitMutterElSchonDa(band), nullptr);
}

TEST_F(Graf2DWindow, LeftHandleOfAMetreWideElementAndUndo) {
    TEl* el = Place("Breit", {100000, 100000, 0}, {1000000, 50000, 50000});
    Edit->AddSelected(el);
    Redraw();
    TElBild* b = Form().BildMitMutterElSchonDa(el);
    ASSERT_NE(b->Frame, nullptr);
    EXPECT_EQ(b->Frame->Handles().size(), 8u);
    const QPoint left = Form().HandlePos(*b, dzL) + QPoint(1, 1);
    LeftDrag(left, left - QPoint(10, 0));
    EXPECT_EQ(el->FSize.kx, 1010000);
    EXPECT_EQ(el->FAbsPos.kx, 90000);
    UnDoGlobal();
    EXPECT_EQ(el->FSize.kx, 1000000);
    EXPECT_EQ(el->FAbsPos.kx, 100000);
}

TEST_F(Graf2DWindow, RubberBandSelectsWhatItCutsAndAPressInsideABigPictureTakesIt) {
    TEl* klein = Place("Klein", {100000, 100000, 0}, {40000, 40000, 10000});
    TEl* gross = Place("Gross", {250000, 50000, 0}, {200000, 200000, 10000});
    // Rows: plant y 140 mm is row 360; the band covers the small picture's right half.
    LeftDrag({120, 350}, {200, 420});
    EXPECT_TRUE(klein->FEdiSelected);
    EXPECT_FALSE(gross->FEdiSelected);
    // A click inside the big picture, far from its edges, takes the big element.
    LeftDrag({350, 350}, {350, 350});
    EXPECT_TRUE(gross->FEdiSelected);
    EXPECT_FALSE(klein->FEdiSelected);
    EXPECT_EQ(AnlageGlob().Selected.Count(), 1);
    // A click without movement clears the selection and selects nothing.
    Edit->AddSelected(klein);
    LeftDrag({20, 20}, {20, 20});
    EXPECT_EQ(AnlageGlob().Selected.Count(), 0);
}

TEST_F(Graf2DWindow, ScrollBarsShowTheViewScrollItAndLeaveTheClientArea) {
    QScrollBar* h = nullptr;
    QScrollBar* v = nullptr;
    for (QScrollBar* b : Form().findChildren<QScrollBar*>()) (b->orientation() == Qt::Horizontal ? h : v) = b;
    ASSERT_TRUE(h && v);
    Form().SetZoom_my_pxl(100, true);  // a white area of 5000 x 5000 pixels
    Form().HorzScrollPosSetzen(1200);
    EXPECT_TRUE(h->isVisible());
    EXPECT_EQ(h->maximum(), 5000);
    EXPECT_EQ(h->value(), 1200);
    EXPECT_EQ(Form().ClientWidth(), Form().width() - v->width());
    EXPECT_EQ(Form().ClientHeight(), Form().height() - h->height());
    v->setValue(300);
    EXPECT_EQ(Form().FVertScrollPos, 300);
    // A fixed direction hides its bar and keeps its position.
    Form().FixUnFixScrollBars(false, true);
    EXPECT_FALSE(h->isVisible());
    EXPECT_EQ(Form().FHorzScrollPos, 1200);
    EXPECT_EQ(Form().ClientHeight(), Form().height());
}

TEST_F(Graf2DWindow, MousePositionInMetresWithZeroForTheAxisNotDrawn) {
    EXPECT_EQ(Form().MousePosText({100, 250}), "x: 0.100 y: 0.250 z: 0.000");
    Form().BlickRichtungSetzen(brYZ);
    Form().HorzScrollPosSetzen(0);
    Form().VertScrollPosSetzen(0);
    EXPECT_EQ(Form().MousePosText({100, 250}), "x: 0.000 y: 0.100 z: 0.250");
}

TEST_F(Graf2DWindow, BlinkingTogglesTwiceTheCountAndEndsVisible) {
    TEl* el = Place("E", {100000, 100000, 0}, {10000, 10000, 10000});
    const TElBild* b = Form().BildMitMutterElSchonDa(el);
    ASSERT_NE(b, nullptr);
    // The views let the element's picture in the first window blink.
    VisuGlobals().BlinkAnzahl = 2;
    korvex::ScopeExit count([] { VisuGlobals().BlinkAnzahl = 3; });
    Visu->LassBlinken(el, false);
    std::vector<bool> seen{b->FImageVisible};
    ASSERT_TRUE(shell_test::ProcessUntil([&] {
        if (b->FImageVisible != seen.back()) seen.push_back(b->FImageVisible);
        return !Form().Blinkt();
    }));
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false, true}));
}

TEST_F(Graf2DWindow, ABeltIsRedWhileItsDriveTurns) {
    TEl* band = korvex::CreateElementByName("TElFBand");
    band->FSize = {400000, 100000, 50000};
    Redraw();
    const TElBild* b = Form().BildMitMutterElSchonDa(band);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->BildClass, "TFBandBild");
    EXPECT_EQ(b->Image->PenColor, band->FVisColor);
    auto* drive = dynamic_cast<TAntrBase*>(dynamic_cast<TElGetrieben*>(band)->GetRunAntrieb1());
    ASSERT_NE(drive, nullptr);
    drive->FSpeed.Ist_SI_s = 0.3;
    Redraw();
    EXPECT_EQ(b->Image->PenColor, 255u);
}

// Hovering a picture while the plant stands shows its element's hint; beside it, and while
// the plant runs, there is none.
TEST_F(Graf2DWindow, APictureShowsItsElementsHintOnlyWhileThePlantStands) {
    TEl* el = Place("Hinweis", {100000, 100000, 0}, {200000, 200000, 10000});
    Redraw();
    const TElBild* b = Form().BildMitMutterElSchonDa(el);
    ASSERT_NE(b, nullptr);
    const QPoint middle(b->Bounds().Left + 3, b->Bounds().Bottom - 3);  // on its outline
    EXPECT_EQ(Form().HintAt(middle).toStdString(), el->VisGetHint());
    EXPECT_EQ(Form().HintAt(middle), QStringLiteral("Hinweis"));
    EXPECT_TRUE(Form().HintAt({b->Bounds().Right + 40, b->Bounds().Bottom + 40}).isEmpty());
    SimGlobals().PutStatus(TSimulationStatus::Run);
    EXPECT_TRUE(Form().HintAt(middle).isEmpty());
}

TEST_F(Graf2DWindow, ArrowKeysStepByTheRasterAndDoNothingWhileRunning) {
    TEl* el = Place("E", {100000, 100000, 0}, {10000, 10000, 10000});
    Edit->AddSelected(el);
    SetRaster(50000);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(el->FAbsPos.kx, 600000);
    Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(el->FAbsPos.ky, 95000);
    Key(Qt::Key_Left);
    EXPECT_EQ(el->FAbsPos.kx, 550000);
    EXPECT_EQ(UnDoList().Count(), 3u);
    UnDoGlobal();
    EXPECT_EQ(el->FAbsPos.kx, 600000);

    SimGlobals().PutStatus(TSimulationStatus::Run);
    Key(Qt::Key_Left);
    EXPECT_EQ(el->FAbsPos.kx, 600000);
}

TEST_F(Graf2DWindow, ARightClickWhileRunningStopsThePlantAndOpensNoMenu) {
    korvex::test::RecordingMainForm main;
    SimGlobals().PutStatus(TSimulationStatus::Run);
    Mouse(QEvent::MouseButtonPress, {50, 50}, Qt::RightButton, Qt::RightButton);
    const auto posted = main.Posted();
    // The status bar's texts may follow the stop request.
    EXPECT_TRUE(std::any_of(posted.begin(), posted.end(),
                            [](const auto& m) { return m.Msg == korvex::msg::CmStopAnlage; }));
    EXPECT_FALSE(Form().ElStatikPopupMenu()->isVisible());
}

TEST_F(Graf2DWindow, DropsLandOnMillimetresOrTheRaster) {
    Form().SetZoom_my_pxl(1, true);  // 1 µm per pixel: the white area is 500000 pixels high
    const int32_t h = Form().WeissHoehe_pxl;
    Form().VertScrollPosSetzen(h - 600);
    // 12.345 mm right of and above the plant's zero.
    TEl* a = Form().DropElemClass("TElStatik", {12345, (h - Form().FVertScrollPos) - 12345});
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->FAbsPos.kx, 12000);
    EXPECT_EQ(a->FAbsPos.ky, 12000);
    AnlageGlob().FUseGrid = true;
    SetRaster(5000);
    TEl* b = Form().DropElemClass("TElStatik", {12345, (h - Form().FVertScrollPos) - 12345});
    AnlageGlob().FUseGrid = false;
    SetRaster(50000);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->FAbsPos.kx, 10000);
    EXPECT_EQ(b->FAbsPos.ky, 10000);
}

TEST_F(Graf2DWindow, PropertiesDialogZoomShortKeyAndFixing) {
    korvex::views::ui::TGrafPropForm dlg;
    dlg.SetData(Form());
    EXPECT_EQ(dlg.EditName->text().toStdString(), Form().Caption()) << "the name the window shows";
    EXPECT_EQ(dlg.LShortKeyBeschr->text(), QStringLiteral("ShortKey : ALT+"));
    EXPECT_EQ(dlg.LShortKeyNum->text(), QStringLiteral("1"));
    dlg.EditZoom->setText(QStringLiteral("2,5"));
    dlg.GetData();
    EXPECT_EQ(Form().Zoom(), 2500);
    EXPECT_FALSE(dlg.UserGrafName);
    dlg.EditZoom->setText(QStringLiteral("viel"));
    dlg.EditName->setText(QStringLiteral("Halle 2"));
    dlg.GetData();
    EXPECT_EQ(Form().Zoom(), 2500);
    EXPECT_TRUE(dlg.UserGrafName);
    EXPECT_EQ(GrafNames()[0], "Halle 2");
    EXPECT_EQ(Win->windowTitle(), QStringLiteral("Halle 2"));

    dlg.cbAttraktor->setChecked(true);
    dlg.CbFixHorzScroll->click();
    EXPECT_TRUE(dlg.CbFreezeDim->isChecked());
    EXPECT_FALSE(dlg.EditZoom->isEnabled());
    EXPECT_FALSE(dlg.cbAttraktor->isChecked());
    EXPECT_FALSE(dlg.cbAttraktor->isEnabled());
    dlg.GetData();
    EXPECT_TRUE(Form().HorzFix);
    EXPECT_TRUE(Form().FreezeDim);
    EXPECT_FALSE(Form().FAttraktorEnabled);

    TGraf2DWindow* nine = ShowWin(9);
    ASSERT_NE(nine, nullptr);
    korvex::views::ui::TGrafPropForm dlg9;
    dlg9.SetData(nine->Form());
    EXPECT_TRUE(dlg9.LShortKeyBeschr->text().isEmpty());
    EXPECT_TRUE(dlg9.LShortKeyNum->text().isEmpty());
}

TEST_F(Graf2DWindow, PaletteListsTheRegisteredTypesAndDragsTheirStreamName) {
    auto* pal = korvex::views::ui::ShowSelectNewElemForm(nullptr);
    ASSERT_NE(pal, nullptr);
    pal->SetTab(korvex::views::kTabAlle);
    const auto listed = pal->ListedClasses();
    EXPECT_EQ(listed.size(), TModulTypeRegistry::Instance().ElementTypes().size());
    EXPECT_NE(std::find(listed.begin(), listed.end(), "TElFBand"), listed.end());
    pal->AddFavourite("TElFBand");
    EXPECT_EQ(pal->Tab(), korvex::views::kTabFavoriten);
    EXPECT_EQ(pal->ListedClasses(), (std::vector<std::string>{"TElFBand"}));
    pal->SetShowMode(korvex::views::smText);
    EXPECT_EQ(pal->ListBox()->item(0)->icon().isNull(), true);
    pal->RemoveFavourite("TElFBand");
    EXPECT_TRUE(pal->ListedClasses().empty());
    pal->hide();
}

// What the palette's list puts into a drag of one of its entries.
std::unique_ptr<QMimeData> PaletteDrag(korvex::views::ui::TSelectNewElemForm& pal, const std::string& type) {
    const auto listed = pal.ListedClasses();
    const auto at = std::find(listed.begin(), listed.end(), type);
    if (at == listed.end()) return nullptr;
    QListWidget* list = pal.ListBox();
    const QModelIndex index = list->model()->index(static_cast<int>(at - listed.begin()), 0);
    return std::unique_ptr<QMimeData>(list->model()->mimeData({index}));
}

TEST_F(Graf2DWindow, ABeltDroppedFromThePaletteIsDrawnAtItsSizeAtCreation) {
    auto* pal = korvex::views::ui::ShowSelectNewElemForm(nullptr);
    pal->SetTab(korvex::views::kTabAlle);
    struct Case {
        const char* type;
        TVect pixels;  // at 1 mm per pixel
    };
    const Case cases[] = {
        {"TElFBand", {80, 30, 0}}, {"TElKastTransp", {50, 50, 0}}, {"TElStatik", {30, 30, 0}}, {"TElEndS", {30, 30, 0}}};
    int32_t x = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::unique_ptr<QMimeData> mime = PaletteDrag(*pal, c.type);
        ASSERT_NE(mime, nullptr);
        const QPoint at(x, 300);
        QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&Form(), &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&Form(), &drop);
        ASSERT_EQ(AnlageGlob().Selected.Count(), 1);
        TEl* el = AnlageGlob().Selected.GetElement(0);
        EXPECT_EQ(el->FSize.kx, c.pixels.kx * 1000);
        EXPECT_EQ(el->FSize.ky, c.pixels.ky * 1000);
        const TElBild* b = Form().BildMitMutterElSchonDa(el);
        ASSERT_NE(b, nullptr);
        // Its outline is painted in its pen along the picture's edges, not only the handles.
        const QImage shot = Form().grab().toImage();
        const QRgb pen = korvex::ToQColor(b->Image->PenColor).rgb();
        int32_t painted = 0;
        for (int32_t px = b->Bounds().Left + 6; px < b->Bounds().Right - 6; ++px)
            painted += shot.pixel(px, b->Bounds().Bottom - 1) == pen ? 1 : 0;
        EXPECT_GT(painted, (b->Bounds().Width() - 12) * 3 / 4) << "the bottom edge of " << b->Bounds().Width() << " px";
        x += 120;
    }
    pal->hide();
}

TEST_F(Graf2DWindow, ThePaletteOpensBesideThe2DWindowInsideTheScreen) {
    delete korvex::views::ui::SelectNewElemForm();
    Win->resize(300, 300);
    Win->move(10, 10);
    auto* pal = korvex::views::ui::ShowSelectNewElemForm(nullptr);
    ASSERT_NE(pal, nullptr);
    const QRect graf(Win->mapToGlobal(QPoint(0, 0)), Win->size());
    const QRect at = pal->frameGeometry();
    EXPECT_EQ(at.top(), graf.top());
    EXPECT_GT(at.left(), graf.right()) << "right of the window";
    EXPECT_TRUE(korvex::ui::AvailableAreaOf(pal).contains(at)) << "inside the screen";
    // Closed and opened again it keeps the place the user gave it.
    pal->move(at.topLeft() + QPoint(7, 5));
    pal->hide();
    const QPoint kept = pal->pos();
    korvex::views::ui::ShowSelectNewElemForm(nullptr);
    EXPECT_EQ(pal->pos(), kept);
    pal->hide();
}

// Operator elements in the running window: what the mouse does to their bits, each step
// followed by the scan's tick that turns the picture's requests into the bit.
TEST_F(Graf2DWindow, ButtonsAndSwitchesActOnTheMouseWhileThePlantRuns) {
    enum Act { Press, Release, Click };
    struct Step {
        Act act;
        bool bit;  // E 0.n after the tick
    };
    struct Case {
        const char* type;
        uint32_t bit;
        std::vector<Step> steps;
        const char* what;
    };
    const Case cases[] = {
        {"TElSchliesser", 1, {{Press, true}, {Press, true}, {Release, false}}, "a push button is 1 while held"},
        {"TElOeffner", 2, {{Press, false}, {Release, true}}, "a normally closed button opens while held"},
        {"TElSchalter", 3, {{Click, true}, {Click, false}, {Click, true}}, "a switch toggles on each click"},
    };
    std::vector<TElTaster*> buttons;
    int32_t x = 50000;
    for (const Case& c : cases) {
        auto* t = dynamic_cast<TElTaster*>(korvex::CreateElementByName(c.type));
        ASSERT_NE(t, nullptr);
        korvex::test::Bind(t->IntfBit(), "E 0." + std::to_string(c.bit));
        t->FAbsPos = {x, 100000, 0};
        t->EdiDoAfterLoadIntfInfos();
        x += 100000;
        buttons.push_back(t);
    }
    Redraw();
    SimGlobals().PutStatus(TSimulationStatus::Run);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        TElTaster* t = buttons[i];
        const TElBild* b = Form().BildMitMutterElSchonDa(t);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->Bounds().Width(), 28);
        // Anywhere on the button, not only on its outline.
        const QPoint middle((b->Bounds().Left + b->Bounds().Right) / 2, (b->Bounds().Top + b->Bounds().Bottom) / 2);
        for (const Step& s : c.steps) {
            if (s.act != Release) Mouse(QEvent::MouseButtonPress, middle, Qt::LeftButton, Qt::LeftButton);
            if (s.act != Press) Mouse(QEvent::MouseButtonRelease, middle, Qt::LeftButton, Qt::NoButton);
            t->Tic2b();
            if (s.act == Click) t->Tic2b();  // a click within one tick holds the press for one scan
            EXPECT_EQ(korvex::test::ImageBit(EAdr, 0, c.bit), s.bit);
            Redraw();
            EXPECT_EQ(static_cast<const korvex::views::TElTasterBild*>(b)->TasterImage().Down(), s.bit)
                << "the picture shows the bit";
        }
    }
}

TEST_F(Graf2DWindow, ASliderFollowsADragWhileThePlantRuns) {
    struct Case {
        TTrackBarOrientation orientation;
        double from, to, middle;  // the values at the drag's start, its end and its middle
    };
    int32_t x = 50000;
    for (const Case& c : {Case{trHorizontal, 0, 100, 50}, Case{trVertical, 100, 0, 50}}) {
        SCOPED_TRACE(c.orientation == trVertical ? "vertical" : "horizontal");
        auto* r = dynamic_cast<TElRegler2*>(korvex::CreateElementByName("TElRegler2"));
        ASSERT_NE(r, nullptr);
        korvex::test::Bind(r->IntfRegler(), "EW 4");
        r->FReglerMax = 100;
        r->FOrientation = c.orientation;
        r->FAbsPos = {x, 100000, 0};
        x += 250000;
        r->FSize = c.orientation == trHorizontal ? TVect{200000, 30000, 10000} : TVect{30000, 200000, 10000};
        Redraw();
        const TElBild* b = Form().BildMitMutterElSchonDa(r);
        ASSERT_NE(b, nullptr);
        auto value = [r] {
            r->Tic6();
            return korvex::test::ImageWord(EAdr, 4);
        };
        // From one end of the track to the other, and back to the middle, the button held.
        const bool h = c.orientation == trHorizontal;
        const QPoint start = h ? QPoint(b->Bounds().Left + 2, b->Bounds().Top + 10) : QPoint(b->Bounds().Left + 10, b->Bounds().Top + 2);
        const QPoint end = h ? QPoint(b->Bounds().Right - 2, start.y()) : QPoint(start.x(), b->Bounds().Bottom - 2);
        SimGlobals().PutStatus(TSimulationStatus::Run);
        Mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        EXPECT_EQ(value(), c.from);
        Mouse(QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
        EXPECT_EQ(value(), c.to);
        Mouse(QEvent::MouseMove, (start + end) / 2, Qt::NoButton, Qt::LeftButton);
        EXPECT_NEAR(value(), c.middle, 1);
        Mouse(QEvent::MouseButtonRelease, (start + end) / 2, Qt::LeftButton, Qt::NoButton);
        // Moves after the release leave it.
        Mouse(QEvent::MouseMove, end, Qt::NoButton, Qt::NoButton);
        EXPECT_NEAR(value(), c.middle, 1);
        Redraw();
        EXPECT_NEAR(static_cast<double>(static_cast<const korvex::views::TElRegler2Bild*>(b)->ReglerImage().Pos),
                    h ? c.middle : 100 - c.middle, 1)
            << "the thumb shows the value";
        SimGlobals().PutStatus(TSimulationStatus::Stop);
    }
}

// The background menu's items as its rules give them for what is selected.
TEST_F(Graf2DWindow, TheBackgroundMenuEnablesItsItemsByTheSelection) {
    TEl* statik = Place("Fest", {100000, 100000, 0}, {20000, 20000, 10000});
    TEl* product = korvex::CreateElementByName("TElSemiDynamik");
    ASSERT_NE(product, nullptr);
    struct Case {
        const char* what;
        std::vector<TEl*> selected;
        bool clipFile;
        bool eigenschaften, vater, kopieren, einfuegen, loeschen, loesen, adrFilter, script;
    };
    const Case cases[] = {
        {"nothing", {}, false, false, false, false, false, false, false, false, false},
        {"one fixed element", {statik}, true, true, true, true, true, true, true, true, true},
        {"one product", {product}, false, false, false, true, false, true, false, true, false},
        {"both", {statik, product}, false, false, false, true, false, true, false, false, false},
    };
    QMenu* menu = Form().ElStatikPopupMenu();
    auto item = [menu](const char* name) {
        QAction* a = menu->findChild<QAction*>(QString::fromLatin1(name));
        if (!a)
            for (QAction* x : menu->actions())
                if (x->objectName() == QLatin1String(name)) a = x;
        return a;
    };
    const std::string clip = Edit->ClipboardFile();
    ASSERT_FALSE(clip.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(clip);
        if (c.clipFile) std::ofstream(clip) << "x";
        Edit->ClearSelected();
        for (TEl* el : c.selected) Edit->AddSelected(el);
        Form().UpdatePopupStates();
        EXPECT_EQ(item("PIEigenschaften")->isEnabled(), c.eigenschaften);
        EXPECT_EQ(item("PIVatersuchen")->isEnabled(), c.vater);
        EXPECT_EQ(item("PIKopieren")->isEnabled(), c.kopieren);
        EXPECT_EQ(item("PIEinfuegen")->isEnabled(), c.einfuegen);
        EXPECT_EQ(item("PILoeschen")->isEnabled(), c.loeschen);
        EXPECT_EQ(item("PiKinderDefixieren")->isEnabled(), c.loesen);
        EXPECT_EQ(item("PiAdrTabelFilter")->isEnabled(), c.adrFilter);
        EXPECT_EQ(item("PiScript")->isVisible(), c.script);
        EXPECT_FALSE(item("PIMastersuchen")->isVisible()) << "a plain element needs no master";
        EXPECT_FALSE(item("PIDebugInfo")->isVisible());
    }
    std::filesystem::remove(clip);
}

// "Vater ändern" from the menu, then a click on the new father; the father search ends with
// the next press, also one on the background, which warns.
TEST_F(Graf2DWindow, TheSearchModesGiveTheSelectionItsNewFatherAndEndWithThePress) {
    TEl* sohn = Place("Sohn", {100000, 100000, 0}, {20000, 20000, 10000});
    TEl* vater = Place("Vater", {300000, 100000, 0}, {100000, 40000, 10000}, "TElFBand");
    Edit->AddSelected(sohn);
    Form().UpdatePopupStates();
    for (QAction* a : Form().ElStatikPopupMenu()->actions())
        if (a->objectName() == QLatin1String("PIVatersuchen")) a->trigger();
    EXPECT_EQ(VisuGlobals().CursorMode, cmFindFather);
    const TElBild* b = Form().BildMitMutterElSchonDa(vater);
    ASSERT_NE(b, nullptr);
    const QPoint onVater(b->Bounds().Left + 3, b->Bounds().Bottom - 3);  // on its outline
    Mouse(QEvent::MouseButtonPress, onVater, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, onVater, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(static_cast<TElStatik*>(sohn)->FVater, vater);
    EXPECT_EQ(VisuGlobals().CursorMode, cmNormal);
    UnDoGlobal();
    EXPECT_NE(static_cast<TElStatik*>(sohn)->FVater, vater) << "one undo step";

    Visu->SetCursorMode(cmFindMaster);
    Messages->Texts.clear();
    Mouse(QEvent::MouseButtonPress, {20, 20}, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, {20, 20}, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(Messages->Saw("#110716_0602\r\nKein Element als neuer Vater/Master ausgewählt"));
    EXPECT_EQ(VisuGlobals().CursorMode, cmNormal);
}

// A hanger given a belt as its new father in the view is refused with its text; it keeps its
// father and the search ends.
TEST_F(Graf2DWindow, AHangerRefusesANewFatherThatIsNoMonorailTrack) {
    TEl* g = Place("G", {100000, 100000, 0}, {20000, 20000, 10000}, "TElGehaenge");
    TEl* band = Place("Band", {300000, 100000, 0}, {100000, 40000, 10000}, "TElFBand");
    TElStatik* before = static_cast<TElStatik*>(g)->FVater;
    Edit->AddSelected(g);
    Visu->SetCursorMode(cmFindFather);
    const TElBild* b = Form().BildMitMutterElSchonDa(band);
    ASSERT_NE(b, nullptr);
    const QPoint onBand(b->Bounds().Left + 3, b->Bounds().Bottom - 3);
    Messages->Texts.clear();
    Mouse(QEvent::MouseButtonPress, onBand, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, onBand, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(Messages->Saw("Für das Gehänge \"G\" muß eine ElektroHängeBahn als Vater gewählt werden"));
    EXPECT_EQ(static_cast<TElStatik*>(g)->FVater, before);
    EXPECT_EQ(UnDoList().Count(), 0u);
    EXPECT_EQ(VisuGlobals().CursorMode, cmNormal);
}

TEST_F(Graf2DWindow, AfterStarkVergroessernAClickZoomsFourfoldAboutAPointBesideIt) {
    Form().SetZoom_my_pxl(1000, true);
    Form().HorzScrollPosSetzen(0);
    Form().VertScrollPosSetzen(0);
    // The plant point under (100 + 20, 200 + 12) before the zoom.
    const int64_t x = Form().PixelToPlantK1(120), y = Form().PixelToPlantK2(212);
    Visu->SetCursorMode(cmZoomIn);
    Mouse(QEvent::MouseButtonPress, {100, 200}, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, {100, 200}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Form().Zoom(), 250);
    EXPECT_EQ(VisuGlobals().CursorMode, cmNormal);
    // That point is now in the middle of the window.
    EXPECT_NEAR(Form().PixelToPlantK1(Form().ClientWidth() / 2), x, 1000);
    EXPECT_NEAR(Form().PixelToPlantK2(Form().ClientHeight() / 2), y, 1000);
}

TEST_F(Graf2DWindow, DraggingAPicturePastTheRightEdgeScrollsAndTheElementFollows) {
    Form().SetZoom_my_pxl(100, true);  // a white area of 5000 pixels
    Form().HorzScrollPosSetzen(0);
    Form().VertScrollPosSetzen(4800);
    TEl* el = Place("E", {10000, 10000, 0}, {8000, 3000, 1000}, "TElFBand");
    const TElBild* b = Form().BildMitMutterElSchonDa(el);
    ASSERT_NE(b, nullptr);
    const QPoint at(b->Bounds().Left + 3, b->Bounds().Bottom - 3);  // on its outline
    const QPoint past(Form().ClientWidth() + 30, at.y());
    Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, past, Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(Form().DragTimerActive());
    const int32_t moved = el->FAbsPos.kx;
    Form().DragTimerTick(past);
    EXPECT_EQ(Form().FHorzScrollPos, 100);
    EXPECT_EQ(el->FAbsPos.kx, moved + 100 * 100) << "the element stays under the mouse";
    Mouse(QEvent::MouseButtonRelease, past, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(Form().DragTimerActive());
    EXPECT_EQ(UnDoList().Count(), 1u) << "the drag with its scrolling is one step";
}

TEST_F(Graf2DWindow, AShortRightClickOpensTheFormAndAHeldOneTheMenuBesideThePress) {
    TEl* el = Place("E", {100000, 100000, 0}, {100000, 40000, 10000}, "TElFBand");
    const TElBild* b = Form().BildMitMutterElSchonDa(el);
    ASSERT_NE(b, nullptr);
    const QPoint at(b->Bounds().Left + 3, b->Bounds().Bottom - 3);  // on its outline
    Mouse(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    EXPECT_TRUE(el->FEdiSelected) << "the element under the press is selected";
    EXPECT_TRUE(Form().ElTimerActive());
    Mouse(QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    EXPECT_FALSE(Form().ElTimerActive());
    EXPECT_FALSE(Form().ElStatikPopupMenu()->isVisible());

    Mouse(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return Form().ElStatikPopupMenu()->isVisible(); }));
    const QPoint corner = Form().ElStatikPopupMenu()->pos();
    EXPECT_EQ(corner, Form().mapToGlobal(at + QPoint(5, 5)));
    Form().ElStatikPopupMenu()->hide();
    Mouse(QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
}

// "Drucken" of the 2D window: one page fit to the paper, titled "Korvex - Anlage", that
// shows the plant as the window does. Read back with poppler's tools, where installed.
TEST_F(Graf2DWindow, PrintingPutsTheWindowOnOnePageOfAJobNamedAfterThePlant) {
    if (std::system("command -v pdfinfo >/dev/null && command -v pdftoppm >/dev/null") != 0)
        FAIL() << "poppler-utils are not installed (scripts/install-deps.sh installs them)";
    TEl* band = Place("Band", {100000, 200000, 0}, {300000, 60000, 10000}, "TElFBand");
    const QRgb pen = korvex::ToQColor(Form().BildMitMutterElSchonDa(band)->Image->PenColor).rgb();
    const std::filesystem::path pdf = Projects() / "anlage.pdf";
    korvex::shell::ui::SetPrintDialogProbe([&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(QString::fromStdString(pdf.string()));
        return true;
    });
    korvex::ScopeExit noProbe([] { korvex::shell::ui::SetPrintDialogProbe({}); });
    Win->PrintDoc();
    ASSERT_TRUE(std::filesystem::exists(pdf));

    const std::filesystem::path info = Projects() / "info.txt";
    ASSERT_EQ(std::system(("pdfinfo '" + pdf.string() + "' > '" + info.string() + "'").c_str()), 0);
    std::ifstream in(info);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto field = [&text](const std::string& name) {
        const std::size_t at = text.find(name + ":");
        if (at == std::string::npos) return std::string();
        const std::size_t from = text.find_first_not_of(' ', at + name.size() + 1);
        return text.substr(from, text.find('\n', from) - from);
    };
    EXPECT_EQ(field("Title"), "Korvex - Anlage");
    EXPECT_EQ(field("Pages"), "1");

    const std::filesystem::path page = Projects() / "page";
    ASSERT_EQ(std::system(("pdftoppm -png -r 150 -singlefile '" + pdf.string() + "' '" + page.string() + "'").c_str()), 0);
    const QImage shot(QString::fromStdString(page.string() + ".png"));
    ASSERT_FALSE(shot.isNull());
    // The belt's outline in its pen's hue is on the page (the white area and the hatch
    // around it have none).
    int32_t penPixels = 0;
    const QColor want(pen);
    for (int32_t y = 0; y < shot.height(); ++y)
        for (int32_t x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            penPixels += c.hsvSaturation() > 100 && std::abs(c.hsvHue() - want.hsvHue()) < 20;
        }
    EXPECT_GT(penPixels, 20) << shot.width() << " x " << shot.height() << " " << QColor(pen).name().toStdString();
    if (const char* keep = std::getenv("KORVEX_KEEP_PRINT")) shot.save(QString::fromLatin1(keep));
}

// The dialog's recording rows and its buttons that act at once: "Abbrechen" keeps what
// they did.
TEST_F(Graf2DWindow, PropertiesDialogRecordingRowsAndImmediateButtons) {
    TEl* innen = Place("Innen", {100000, 100000, 0}, {20000, 20000, 10000});
    TEl* aussen = Place("Aussen", {490000, 490000, 0}, {5000, 5000, 5000});
    Form().SetZoom_my_pxl(1000, true);
    Form().HorzScrollPosSetzen(0);
    Form().VertScrollPosSetzen(300);  // the top 300 mm are above the window
    Redraw();
    ASSERT_NE(Form().BildMitMutterElSchonDa(aussen), nullptr);
    using korvex::views::ui::TGrafPropForm;
    const uint16_t bit = 1u << Form().GrafNum();
    {
        TGrafPropForm dlg;
        dlg.SetData(Form());
        // The default code takes up every kind always.
        for (int r = 0; r < TGrafPropForm::kRows; ++r) EXPECT_EQ(dlg.RowChoice(r), 0) << r;
        dlg.BAlleEntfernen->click();
        dlg.reject();
    }
    EXPECT_EQ(innen->FVisFilter & bit, 0) << "Abbrechen keeps them removed";
    Redraw();
    EXPECT_EQ(Form().BildMitMutterElSchonDa(innen), nullptr);
    {
        TGrafPropForm dlg;
        dlg.SetData(Form());
        // "Jetzt" of "Sonstige" with "Immer": the plain elements are back.
        dlg.Rows[4].Jetzt->click();
        EXPECT_NE(innen->FVisFilter & bit, 0);
        Redraw();
        EXPECT_NE(Form().BildMitMutterElSchonDa(innen), nullptr);
        // Only what the window does not show leaves it.
        dlg.BFadeOutAllNotVisible->click();
        EXPECT_EQ(aussen->FVisFilter & bit, 0);
        EXPECT_NE(innen->FVisFilter & bit, 0);
        // "Nie" for the sensors, with OK.
        dlg.Rows[2].Choice[2]->setChecked(true);
        dlg.GetData();
    }
    const uint32_t code = Visu->Aufnahmen[static_cast<std::size_t>(Form().GrafNum())];
    EXPECT_EQ(code & 0x700u, 0x400u) << "sensors: never";
    EXPECT_EQ(code & 0x70000u, 0x10000u) << "the others stay always";
}

// A window saved maximised reopens maximised, at its zoom and scroll positions.
TEST_F(Graf2DWindow, AWindowSavedMaximisedReopensMaximisedWithItsView) {
    std::filesystem::create_directories(Projects() / "Fenster");
    korvex::OpenZqIniFile(Projects() / "Fenster");
    korvex::ScopeExit closeIni([] { korvex::CloseZqIniFile(); });
    Win->showMaximized();
    Form().SetZoom_my_pxl(100, true);  // 5000 x 5000 pixels of white area
    Form().HorzScrollPosSetzen(700);
    Form().VertScrollPosSetzen(900);
    Form().SaveGrafXdIni(true);
    delete Win;
    Win = ShowWin(0);
    ASSERT_NE(Win, nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(Win->isMaximized());
    EXPECT_EQ(Form().Zoom(), 100);
    EXPECT_EQ(Form().FHorzScrollPos, 700);
    EXPECT_EQ(Form().FVertScrollPos, 900);
    // Back to normal it takes the bounds it had before it was maximised.
    Win->showNormal();
    EXPECT_EQ(Win->size(), QSize(640, 660));
}

// Pumps and valves show their direction arrow at the hot spot, turned along the line; a
// barrier marks its hot spot with the plain square, which has no direction; while the plant
// runs a pump's arrow lets clicks through, a butterfly's takes them.
TEST_F(Graf2DWindow, DirectedElementsShowTheirArrowAtTheHotSpotAlongTheLine) {
    struct Case {
        const char* type;
        TVect end;  // relative to the start at the element's position
        TArrowOrientation ori;  // for the arrows that turn along the line
        bool turns;
        int32_t size;
        bool butterfly;
        bool takesWhileRunning;
    };
    const Case cases[] = {
        {"TElPumpe", {100000, 0, 0}, aoRight, true, 11, false, false},
        {"TElVentil", {0, 100000, 0}, aoUp, true, 11, false, false},
        {"TElLichtS", {-100000, -100000, 0}, aoLeftDown, false, 5 + 4, true, true},
    };
    int32_t y = 100000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TEl* el = korvex::CreateElementByName(c.type);
        ASSERT_NE(el, nullptr);
        el->FAbsPos = {250000, y, 0};
        el->StartPoint = {};
        el->EndPoint = c.end;
        if (c.butterfly) {
            auto* barrier = dynamic_cast<TElLichtS*>(el);
            ASSERT_NE(barrier, nullptr);
            barrier->FButterflyOn = true;
        }
        y += 120000;
        Redraw();
        const TElBild* b = Form().BildMitMutterElSchonDa(el);
        ASSERT_NE(b, nullptr);
        ASSERT_NE(b->Arrow, nullptr);
        if (c.turns) {
            EXPECT_EQ(b->Arrow->Orientation(), c.ori);
        }
        EXPECT_EQ(b->ArrowBounds.Width(), c.size);
        // Centred on the hot spot: the element's position.
        const int32_t cx = static_cast<int32_t>(Form().PlantToPixelX(el->FAbsPos.kx));
        const int32_t cy = static_cast<int32_t>(Form().PlantToPixelY(el->FAbsPos.ky));
        EXPECT_EQ(b->ArrowBounds.Left, cx - (c.size + 1) / 2);
        EXPECT_EQ(b->ArrowBounds.Top, cy - (c.size + 1) / 2);
        EXPECT_TRUE(b->ArrowTakes(cx, cy, false)) << "a stopped plant: the arrow is the element";
        EXPECT_EQ(b->ArrowTakes(cx, cy, true), c.takesWhileRunning);
    }
    // The window paints them: a pump's arrow shows in its colour at its place.
    const QImage shot = Form().grab().toImage();
    const TElBild* pump = nullptr;
    for (const auto& b : Form().Bilder())
        if (b->BildClass == "TElPumpeBild") pump = b.get();
    ASSERT_NE(pump, nullptr);
    const QColor want = korvex::ToQColor(pump->Arrow->Color());
    int32_t coloured = 0;
    for (int32_t py = pump->ArrowBounds.Top; py < pump->ArrowBounds.Bottom; ++py)
        for (int32_t px = pump->ArrowBounds.Left; px < pump->ArrowBounds.Right; ++px)
            coloured += shot.pixelColor(px, py) == want;
    EXPECT_GT(coloured, 5);
}

// Labels stand centred under their elements; a label dragged in one window moves there
// only; a fixed element's label asks once before it moves.
TEST_F(Graf2DWindow, LabelsStandUnderTheirElementsAndMoveInTheirWindowOnly) {
    TEl* el = Place("Motor", {100000, 100000, 0}, {60000, 20000, 10000});
    el->FVisIsLabel = true;
    TGraf2DWindow* other = ShowWin(1);
    ASSERT_NE(other, nullptr);
    other->Form().SetZoom_my_pxl(1000, true);
    Redraw();
    Form().LayoutAll(true);
    other->Form().LayoutAll(true);
    TElBild* b = Form().BildMitMutterElSchonDa(el);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->HasLabel);
    EXPECT_EQ(b->LabelText, el->VisLblName());
    const korvex::TPxlRect img = b->Bounds();
    EXPECT_EQ(b->LabelBounds.Top, img.Bottom + 2);
    EXPECT_NEAR((b->LabelBounds.Left + b->LabelBounds.Right) / 2, (img.Left + img.Right) / 2, 1);

    const QPoint at((b->LabelBounds.Left + b->LabelBounds.Right) / 2, (b->LabelBounds.Top + b->LabelBounds.Bottom) / 2);
    const korvex::TPxlRect before = b->LabelBounds;
    LeftDrag(at, at + QPoint(30, 10));
    EXPECT_EQ(b->LabelBounds.Left, before.Left + 30);
    EXPECT_EQ(b->LabelBounds.Top, before.Top + 10);
    EXPECT_EQ(el->FAbsPos.kx, 100000) << "the element stays";
    Redraw();
    const TElBild* o = other->Form().BildMitMutterElSchonDa(el);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->LabelBounds.Top, o->Bounds().Bottom + 2) << "the other window keeps its own place";

    // Fixed: 21 pixels ask once; No leaves the label.
    el->FEdiFixed = true;
    Messages->Answer = korvex::mrNo;
    Messages->Texts.clear();
    const QPoint fixedAt((b->LabelBounds.Left + b->LabelBounds.Right) / 2, (b->LabelBounds.Top + b->LabelBounds.Bottom) / 2);
    const korvex::TPxlRect kept = b->LabelBounds;
    Mouse(QEvent::MouseButtonPress, fixedAt, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, fixedAt + QPoint(21, 0), Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, fixedAt + QPoint(40, 0), Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, fixedAt + QPoint(40, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Messages->Count("Beschriftung ist fixiert. Element kurzzeitig lösen?"), 1);
    EXPECT_EQ(b->LabelBounds, kept);
    EXPECT_TRUE(el->FEdiFixed);
}

}  // namespace

// The window's paints, counted as they arrive.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& w) { w.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++Paints;
        return false;
    }
    int Paints = 0;
};

// The main form's timers are ticked by the test on a clock of its own: the scans end at their
// interval (a few milliseconds late now and then, as real scans do), each moving a box and
// asking for a redraw; the redraw timer ticks every 25 ms of that clock, the wait for the
// end of a redraw interval every millisecond while it is on.
class Graf2DMotion : public Graf2DWindow {
protected:
    void SetUp() override {
        Graf2DWindow::SetUp();
        Idle = Fake.Find({25});
        Wait = Fake.Find({1});
        ASSERT_NE(Idle, nullptr);
        ASSERT_NE(Wait, nullptr);
        Visu->TickCount = [this] { return Now; };
        Box = Place("Box", {100000, 100000, 0}, {20000, 20000, 20000});
        QApplication::processEvents();
    }
    // Runs `ms` milliseconds of the clock; `scanMs` 0: no scan ends.
    int Run(uint32_t ms, uint32_t scanMs) {
        static constexpr uint32_t kLate[] = {0, 3, 1, 0, 4, 2};
        PaintCounter counter(Form());
        uint32_t nextScan = Now + scanMs, scans = 0;
        for (const uint32_t end = Now + ms; Now < end; ++Now) {
            if (scanMs != 0 && Now == nextScan + kLate[scans % std::size(kLate)]) {
                Box->FAbsPos.kx += 1000;  // the scan moves the box
                PostVisuRefreshGrafik(0);
                Pump();
                ++scans;
                nextScan += scanMs;
            }
            if (Wait->On) Wait->Tick();
            if (Now % 25 == 0 && Idle->On) Idle->Tick();
            QApplication::processEvents();
        }
        return counter.Paints;
    }
    shell_test::FakeTimers Fake;
    shell_test::FakeTimer* Idle = nullptr;
    shell_test::FakeTimer* Wait = nullptr;  // the wait for the end of a redraw interval
    uint32_t Now = 100000;
    TEl* Box = nullptr;
};

// Each scan is drawn once as long as scans come at most every redraw interval; faster ones
// are drawn at most every interval, and a standing plant that does not change is not painted.
TEST_F(Graf2DMotion, EachScanIsDrawnOnceAtMostEveryRedrawIntervalAndAStandingPlantNotAtAll) {
    struct Case {
        uint32_t scanMs, runMs;
        int least, most;
    };
    SimGlobals().PutStatus(TSimulationStatus::Run);
    for (const Case& c : {Case{100, 5000, 48, 51}, Case{25, 1000, 36, 40}, Case{10, 1000, 30, 40}}) {
        SCOPED_TRACE(testing::Message() << c.scanMs << " ms scans");
        const int paints = Run(c.runMs, c.scanMs);
        EXPECT_GE(paints, c.least);
        EXPECT_LE(paints, c.most);
    }
    SimGlobals().PutStatus(TSimulationStatus::Stop);
    Run(100, 0);  // the stop's own redraw
    EXPECT_EQ(Run(10000, 0), 0);
}

// A line's end handle dragged in a plane moves that end along the plane's two axes only:
// the third coordinate of both ends, and the other end, stay.
TEST_F(Graf2DWindow, ALineHandleChangesOnlyThePlanesAxes) {
    struct Case {
        TBlickRichtung plane;
        TKoord k1, k2, other;  // the plane's axes and the one along the view
    };
    using enum TKoord;
    for (const Case& c : {Case{brXY, kx, ky, kz}, Case{brYZ, ky, kz, kx}, Case{brXZ, kx, kz, ky}}) {
        SCOPED_TRACE(static_cast<int>(c.plane));
        Form().BlickRichtungSetzen(c.plane);
        Form().SetZoom_my_pxl(1000, true);
        Form().HorzScrollPosSetzen(0);
        Form().VertScrollPosSetzen(0);
        auto* el = dynamic_cast<TElStatik*>(korvex::CreateElementByName("TElPumpe"));
        ASSERT_NE(el, nullptr);
        el->ResizeLin({150000, 150000, 150000}, {250000, 210000, 230000});
        Edit->ClearSelected();
        Edit->AddSelected(el);
        Redraw();
        const TElBild* b = Form().BildMitMutterElSchonDa(el);
        ASSERT_NE(b, nullptr);
        ASSERT_NE(b->Frame, nullptr);
        const TVect start = el->AbsStartPoint(), end = el->AbsEndPoint();
        const QPoint h = Form().HandlePos(*b, dzRU) + QPoint(1, 1);
        LeftDrag(h, h + QPoint(20, -10));
        const TVect start2 = el->AbsStartPoint(), end2 = el->AbsEndPoint();
        EXPECT_EQ(end2[c.k1] - end[c.k1], 20000);
        EXPECT_EQ(end2[c.k2] - end[c.k2], 10000);  // up the screen is up the axis
        EXPECT_EQ(end2[c.other], end[c.other]);
        EXPECT_EQ(start2, start);
        UnDoGlobal();
        EXPECT_EQ(el->AbsEndPoint(), end);
    }
}
