// The running 2D window repaints only where pictures changed: what it shows after such a
// repaint is what a repaint of the whole window shows, for products that move (also across
// the hatched edge of the play space), come and go, a lamp that lights and a belt whose
// drive turns, and a redraw in which nothing changed paints nothing. What some pictures show
// inside: fill colours, arrows, a mover's path and continuous material with its cuts.

// The drives name a parameter "signals", which Qt defines: they come first.
#include "drives/AntrBase.h"

#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "elements/features/FeatureMultiLine.h"
#include "elements/material/ElDynMover.h"
#include "elements/material/ElFBand.h"
#include "elements/material/ElKontDyn.h"
#include "elements/material/ElKontGenerator.h"
#include "elements/material/ElSchlaufe.h"
#include "elements/material/ElUmlenk.h"
#include "elements/process/ProcessRegister.h"
#include "elements/signal/ElLED.h"
#include "elements/signal/SensorLists.h"
#include "plant/ElDyn.h"
#include "plant/ElGetrieben.h"
#include "plant/ElUrsprung.h"
#include "plant/ModulFactory.h"
#include "plant/UnDo.h"
#include "support/NoEditorHost.h"
#include "support/PlantState.h"
#include "support/QtApp.h"
#include "support/Signals.h"
#include "views/AnlageVisu.h"
#include "views/ElBild.h"
#include "views/VisuGlobals.h"
#include "views/ui/Graf2DForm.h"
#include "views/ui/QtCanvas2D.h"

namespace {

using korvex::views::TElBild;
using korvex::views::ui::TGraf2DForm;

// A window of 500 x 460 pixels at 1 mm per pixel over a play space of 400 x 400 mm: the
// hatched area lies right of and below the white one.
class Graf2DRepaint : public ::testing::Test {
protected:
    void SetUp() override {
        korvex::test::TestApplication();
        korvex::test::ResetPlantState();
        korvex::RegisterSignalElements();
        korvex::RegisterMaterialClasses();
        korvex::RegisterProcessElements();
        korvex::views::RegisterViews();
        korvex::views::ui::InstallQtPictures();
        CreateVisuGlobals();
        ResetVisuGlobals();
        VisuGlobals().SpielRaum = {400000, 400000, 400000};
        NewElUrsprung();
        Form = std::make_unique<TGraf2DForm>(Host);
        Form->resize(500, 460);
        Form->show();
        Form->SetZoom_my_pxl(1000, false);
        Form->HorzScrollPosSetzen(0);
        Form->VertScrollPosSetzen(0);
    }
    void TearDown() override {
        Form->BeginClose();
        Form.reset();
        korvex::test::ResetPlantState();
    }
    template <class T = TEl>
    T* Make(const char* type, TVect pos, TVect size) {
        TEl* el = korvex::CreateElementByName(type);
        el->SetAbsPosOhneLastMove(pos);
        el->FSize = size;
        UnDoList().Clear();
        Form->GrafXdRegisterBild(el);
        return dynamic_cast<T*>(el);
    }
    QImage Shot() {
        QImage img(Form->size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::black);
        Form->render(&img);
        return img;
    }
    static int32_t Differing(const QImage& a, const QImage& b) {
        int32_t n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    }
    korvex::test::TNoEditorHost Host;
    std::unique_ptr<TGraf2DForm> Form;
};

TEST_F(Graf2DRepaint, ARepaintOfTheChangedAreasShowsWhatAWholeRepaintShows) {
    TEl* box = Make("TElDynamik", {100000, 100000, 0}, {40000, 30000, 20000});
    Make("TElDynamik", {200000, 300000, 0}, {30000, 30000, 20000});
    auto* led = Make<TElLED>("TElLED", {300000, 300000, 0}, {10000, 10000, 10000});
    korvex::test::Bind(led->IntfBit(), "A 0.1");
    led->EdiDoAfterLoadIntfInfos();
    TEl* belt = Make("TElFBand", {20000, 20000, 0}, {300000, 50000, 20000});
    auto* drive = dynamic_cast<TAntrBase*>(dynamic_cast<TElGetrieben*>(belt)->GetRunAntrieb1());
    ASSERT_NE(drive, nullptr);
    TEl* newcomer = nullptr;

    struct Step {
        const char* what;
        std::function<void()> change;
        bool paints;
    };
    const Step steps[] = {
        {"the first redraw", [] {}, true},
        {"nothing changes", [] {}, false},
        {"a box moves", [&] { box->FAbsPos.kx += 30000; }, true},
        {"a box moves across the edge of the play space", [&] { box->FAbsPos.kx = 380000; }, true},
        {"the lamp lights", [] { korvex::test::SetImageBit(AAdr, 0, 1, true); }, true},
        {"the belt's drive turns", [&] { drive->FSpeed.Ist_SI_s = 0.3; }, true},
        {"a box goes",
         [&] {
             TElBild* b = Form->BildMitMutterElSchonDa(box);
             b->UnlinkFromElement();
             Form->RemoveBild(b);
         },
         true},
        {"a box comes", [&] { newcomer = Make("TElDynamik", {150000, 150000, 0}, {40000, 40000, 20000}); }, true},
        {"the lamp goes out and the new box moves",
         [&] {
             korvex::test::SetImageBit(AAdr, 0, 1, false);
             newcomer->FAbsPos.ky -= 20000;
         },
         true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        QImage shown = Shot();
        s.change();
        Form->GrafikRefreshGrafik();
        const QRegion area = Form->LastRefreshArea();
        EXPECT_EQ(!area.isEmpty(), s.paints);
        EXPECT_NE(area, QRegion(Form->rect())) << "not the whole window";
        // The region's top left lands at the target offset.
        Form->render(&shown, area.boundingRect().topLeft(), area);
        const QImage whole = Shot();
        EXPECT_EQ(Differing(shown, whole), 0);
    }
    EXPECT_EQ(Form->BildMitMutterElSchonDa(belt)->Image->PenColor, 255u) << "the belt turned red";
}

// What the window shows inside a filled picture is the fill colour that the picture's rule
// gives: the plain arrows of barriers, ultrasonic sensors and impellers are squares in the
// colour the element paints now (not its resting colour), and the bit sensors and the
// reader fill their figure.
TEST_F(Graf2DRepaint, FilledPicturesShowTheirFillColourInside) {
    constexpr TColor kResting = 0xFF0000, kPainted = 0x00FF00;
    struct Case {
        const char* type;
        bool arrow;     // the point inside is the arrow's centre, else the image's
        TColor expect;  // the colour there
    };
    const Case cases[] = {
        {"TElLichtS", true, kPainted},
        {"TElUltraSens", true, kPainted},
        {"TElLaufrad", true, kPainted},
        {"TElEndS", false, 12632256},  // grey while the bit is off
        {"TElBarCode", false, kResting},  // the reader's colour while it is free
    };
    int32_t x = 40000;
    for (const Case& c : cases) {
        TEl* el = Make(c.type, {x, 100000, 0}, {40000, 40000, 40000});
        x += 70000;
        el->FVisColor = kResting;
        el->FVisPaintColor = kPainted;
        Form->LayoutAll(true);
        TElBild* b = Form->BildMitMutterElSchonDa(el);
        ASSERT_NE(b, nullptr) << c.type;
        ASSERT_EQ(b->Arrow != nullptr, c.arrow) << c.type;
        const korvex::TPxlRect r = c.arrow ? b->ArrowBounds : b->Image->Bounds();
        ASSERT_GT(r.Width(), 2) << c.type;
        const QImage shot = Shot();
        const QPoint inside((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        EXPECT_EQ(shot.pixel(inside), korvex::ToQColor(c.expect).rgb()) << c.type;
    }
}

// An element just made (not loaded, not run yet) shows its arrow in its own colour, as a
// loaded one does, not in the grey an element paints with before its colour is known.
TEST_F(Graf2DRepaint, ANewElementShowsItsArrowInItsOwnColour) {
    int32_t x = 40000;
    for (const char* type : {"TElLichtS", "TElLichtT", "TElUltraSens", "TElLaufrad"}) {
        TEl* el = Make(type, {x, 100000, 0}, {40000, 40000, 40000});
        x += 70000;
        Form->LayoutAll(true);
        TElBild* b = Form->BildMitMutterElSchonDa(el);
        ASSERT_NE(b, nullptr) << type;
        ASSERT_NE(b->Arrow, nullptr) << type;
        const korvex::TPxlRect r = b->ArrowBounds;
        ASSERT_GT(r.Width(), 2) << type;
        const QPoint inside((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        EXPECT_EQ(Shot().pixel(inside), korvex::ToQColor(el->FVisColor).rgb()) << type;
    }
}

// A mover's path fills the element's box: one pixel wide in the pen's colour, its selected
// line red, the blue arrow centred on its first point.
TEST_F(Graf2DRepaint, AMoversPathIsAThinLineWithItsSelectedLineRedAndABlueArrowAtItsStart) {
    constexpr TColor kPen = 0x008000, kRed = 0x0000FF, kBlue = 0xFF0000, kWhite = 0xFFFFFF;
    auto* m = Make<TElDynMover>("TElDynMover", {50000, 100000, 0}, {500000, 500000, 500000});
    ASSERT_NE(m, nullptr);
    // The default path runs along x, then along y: scaled, the bottom row, then the right column.
    m->EdiResizeAbsolute({200000, 100000, 500000});
    m->FVisColor = kPen;
    m->FMultiLine->FVectPoints->FEditedIndex = 2;
    Form->LayoutAll(true);
    TElBild* b = Form->BildMitMutterElSchonDa(m);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->Arrow, nullptr);
    const korvex::TPxlRect r = b->Image->Bounds();
    ASSERT_EQ(r.Width(), 201);
    ASSERT_EQ(r.Height(), 101);
    const int32_t left = r.Left, right = r.Right - 1, bottom = r.Bottom - 1;
    const korvex::TPxlRect a = b->ArrowBounds;
    EXPECT_EQ(a, (korvex::TPxlRect{left - 2, bottom - 2, left + 3, bottom + 3})) << "5 pixels round the first point";
    const QImage shot = Shot();
    struct Spot {
        const char* what;
        int32_t x, y;
        TColor expect;
    };
    const Spot spots[] = {
        {"the arrow on the first point", left, bottom, kBlue},
        {"the arrow's corner", left + 2, bottom - 2, kBlue},
        {"line 1 on the bottom row", left + 100, bottom, kPen},
        {"above line 1", left + 100, bottom - 1, kWhite},
        {"below line 1", left + 100, bottom + 1, kWhite},
        {"line 2, selected, on the right column", right, r.Top + 50, kRed},
        {"left of line 2", right - 1, r.Top + 50, kWhite},
        {"right of line 2", right + 1, r.Top + 50, kWhite},
        {"inside the box", left + 100, r.Top + 50, kWhite},
    };
    for (const Spot& s : spots)
        EXPECT_EQ(shot.pixel(s.x, s.y), korvex::ToQColor(s.expect).rgb()) << s.what;
}

// Continuous material is drawn in the colour of where it comes from: its own from a
// generator, that of the material entering the loop or roll it leaves, black without a
// source. Its cut lines are drawn in that colour, those of a plus direction its length
// further along.
TEST_F(Graf2DRepaint, ContinuousMaterialShowsTheColourOfItsSourceAndItsCutsShiftedByItsLength) {
    constexpr TColor kOwn = 0x0080FF, kEntering = 0xFF00FF, kBlack = 0, kWhite = 0xFFFFFF;
    struct Case {
        const char* source;  // "" for none
        TColor expect;
    };
    const Case cases[] = {
        {"TElKontGenerator", kOwn},
        {"TElSchlaufe", kEntering},
        {"TElUmlenk", kEntering},
        {"", kBlack},
    };
    TEl* entering = korvex::CreateElementByName("TElDynamik");
    auto* enteringDyn = dynamic_cast<TElDyn*>(entering);
    ASSERT_NE(enteringDyn, nullptr);
    enteringDyn->DynBaseData.DynNormalColor = kEntering;
    int32_t y = 30000;
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.source ? c.source : "no source");
        TDynBaseData base;
        base.DynNormalColor = kOwn;
        // 200 x 40 pixels with its bottom left at (50, y) mm.
        TElKontDyn* k = TElKontDyn::Create({150000, y + 20000, 10000}, {200000, 40000, 20000}, base);
        y += 90000;
        k->FVisColor = 0x00FFFF;  // not what the rule gives
        k->Laenge_my = 100000;
        if (*c.source) {
            TEl* src = korvex::CreateElementByName(c.source);
            k->Quelle = dynamic_cast<TKontQuelle*>(src);
            ASSERT_NE(k->Quelle, nullptr);
            if (auto* in = dynamic_cast<TKontAufnehmer*>(src)) in->DynIn = enteringDyn;
        }
        // A cut at 20 mm from the tail in each sense.
        TSchnitt minus, plus;
        minus.SchnittRichtung = srMXY;
        plus.SchnittRichtung = srPXY;
        minus.SchnittPosi = plus.SchnittPosi = {{20000, 0, 0}, {20000, 40000, 0}};
        k->Schnitte = {minus, plus};
        Form->GrafXdRegisterBild(k);
        Form->LayoutAll(true);
        TElBild* b = Form->BildMitMutterElSchonDa(k);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->BildClass, "TElKontDynBild");
        const korvex::TPxlRect r = b->Image->Bounds();
        ASSERT_EQ(r.Width(), 201);
        const int32_t mid = r.Top + 20;
        const QImage shot = Shot();
        struct Spot {
            const char* what;
            int32_t x;
            TColor expect;
        };
        const Spot spots[] = {
            {"the outline", r.Left, c.expect},
            {"the minus cut", r.Left + 20, c.expect},
            {"the plus cut, the length further", r.Left + 120, c.expect},
            {"beside the plus cut", r.Left + 121, kWhite},
            {"between the cuts", r.Left + 70, kWhite},
        };
        for (const Spot& s : spots)
            EXPECT_EQ(shot.pixel(s.x, mid), korvex::ToQColor(s.expect).rgb()) << s.what;
    }
}

}  // namespace
