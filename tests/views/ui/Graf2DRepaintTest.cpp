// The running 2D window repaints only where pictures changed: what it shows after such a
// repaint is what a repaint of the whole window shows, for products that move (also across
// the hatched edge of the play space), come and go, a lamp that lights and a belt whose
// drive turns, and a redraw in which nothing changed paints nothing.

// The drives name a parameter "signals", which Qt defines: they come first.
#include "drives/AntrBase.h"

#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "elements/material/ElFBand.h"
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

}  // namespace
