// The 2D window's repaint: plants of 10,000 elements and 10,000 products at 1000 µm per
// pixel painted whole into the window's backing image (the goal: under 16 ms, 60 frames
// per second), and the redraw cycle's walk that lays out the products after they moved.
// Two plants: fixed elements drawn as outlines only, and fixed elements of the kinds that
// fill their pictures (end switches with their filled figure, lamps with their bitmaps,
// push buttons with their frame, face and legend) beside boxes; a third plant of directed
// elements (pumps, valves, light barriers) with their direction arrows and name labels.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <cstdlib>
#include <memory>
#include <vector>

#include "elements/material/ElFBand.h"
#include "elements/process/ProcessRegister.h"
#include "elements/signal/SensorLists.h"
#include "plant/El.h"
#include "plant/ElDyn.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"
#include "plant/UnDo.h"
#include "shell/Graf2DEditorHost.h"
#include "views/AnlageVisu.h"
#include "views/VisuElemList.h"
#include "views/VisuGlobals.h"
#include "views/ui/Graf2DForm.h"
#include "views/ui/Graf3DWidget.h"

namespace {

constexpr int kElements = 10000;
constexpr int kProducts = 10000;

QApplication& App() {
    static int argc = 1;
    static char name[] = "views_ui_bench";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication app(argc, argv);
    return app;
}

// The elements stand in a grid over a window's 1000 x 800 pixels (1 m x 0.8 m), the
// products over the same area; each plant is shown in its own window only (view filter).
void MakePlant(int window) {
    const uint16_t filter = static_cast<uint16_t>(1u << window);
    const int32_t x0 = window * 2000000;
    for (int i = 0; i < kElements; ++i) {
        static const char* const filled[] = {"TElStatik", "TElEndS", "TElLED", "TElSchliesser"};
        static const char* const directed[] = {"TElPumpe", "TElVentil", "TElLichtS", "TElStatik"};
        TEl* el = korvex::CreateElementByName(window == 0 ? "TElStatik" : window == 1 ? filled[i % 4] : directed[i % 4]);
        el->FAbsPos = {x0 + (i % 100) * 10000, 20000000 - 800000 + (i / 100) * 8000, 0};
        el->FSize = {9000, 7000, 5000};
        el->StartPoint = {};
        el->EndPoint = {8000, (i % 3) * 3000, 0};
        el->FVisIsLabel = window == 2;
        el->FVisFilter = filter;
    }
    for (int i = 0; i < kProducts; ++i) {
        auto* p = korvex::CreateElement<TElDynamik>();
        p->FAbsPos = {x0 + (i % 100) * 10000 + 2000, 20000000 - 800000 + (i / 100) * 8000 + 2000, 0};
        p->FSize = {4000, 3000, 3000};
        p->FVisFilter = filter;
    }
}

void MakePlants() {
    static bool made = false;
    if (made) return;
    made = true;
    korvex::RegisterPlantClasses();
    korvex::RegisterSignalElements();
    korvex::RegisterMaterialClasses();
    korvex::RegisterProcessElements();
    korvex::views::RegisterViews();
    CreateVisuGlobals();
    SetSpielRaum({20000000, 20000000, 5000000});
    TUnDoBlockScope quiet;
    MakePlant(0);
    MakePlant(1);
    MakePlant(2);
    // The views take the new elements as their redraw would.
    VisuElemList().ProcessAddRemoveLists();
}

// Window 0 shows the outlines, window 1 the filled pictures, window 2 the arrows.
korvex::views::ui::TGraf2DForm& Window(int n) {
    App();
    MakePlants();
    static std::unique_ptr<korvex::views::ui::TGraf2DForm> forms[3];
    if (!forms[n]) {
        VisuGlobals().NextGrafNum = n;
        forms[n] = std::make_unique<korvex::views::ui::TGraf2DForm>(korvex::shell::ProjectGraf2DHost());
        auto& form = *forms[n];
        form.resize(1000, 800);
        form.SetZoom_my_pxl(1000, false);
        form.HorzScrollPosSetzen(n * 2000);
        // The plants stand in the top 0.8 m of the play space.
        form.VertScrollPosSetzen(0);
        form.GrafikRegisterBilder();
    }
    return *forms[n];
}

void BM_Graf2DRepaintWhole(benchmark::State& state) {
    auto& form = Window(static_cast<int>(state.range(0)));
    QImage image(form.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        form.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["pictures"] = static_cast<double>(form.GrafikBildList().size());
    static const char* const labels[] = {"outlines", "filled, bitmaps, buttons", "directed, with arrows and labels"};
    state.SetLabel(labels[state.range(0)]);
}
BENCHMARK(BM_Graf2DRepaintWhole)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_Graf2DRefreshMovedProducts(benchmark::State& state) {
    auto& form = Window(1);
    int32_t step = 1000;
    for (auto _ : state) {
        for (TEl* p : PlantLists().NormDynListe) p->FAbsPos.kx += step;
        step = -step;
        form.GrafikRefreshGrafik();
    }
}
BENCHMARK(BM_Graf2DRefreshMovedProducts)->Unit(benchmark::kMillisecond);

// A running plant's usual redraw: a few products moved, every picture compared with what
// the window painted last, and only the changed areas painted again.
void BM_Graf2DRefreshFewMoved(benchmark::State& state) {
    auto& form = Window(1);
    QImage image(form.size(), QImage::Format_ARGB32_Premultiplied);
    form.render(&image);
    form.GrafikRefreshGrafik();
    std::vector<TEl*> moved;
    for (TEl* p : PlantLists().NormDynListe)
        if (p->FVisFilter == 2 && moved.size() < static_cast<std::size_t>(state.range(0))) moved.push_back(p);
    int32_t step = 1000;
    for (auto _ : state) {
        for (TEl* p : moved) p->FAbsPos.kx += step;
        step = -step;
        form.GrafikRefreshGrafik();
        const QRegion& area = form.LastRefreshArea();
        if (!area.isEmpty()) form.render(&image, area.boundingRect().topLeft(), area);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["pictures"] = static_cast<double>(form.GrafikBildList().size());
    state.counters["rects"] = form.LastRefreshArea().rectCount();
}
BENCHMARK(BM_Graf2DRefreshFewMoved)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// ---- the 3D window's frame ------------------------------------------------------------------

// A frame of a plant of the conveyor sample's size (a belt, its frame, a light barrier, a
// terminator and 20 products) on the OpenGL of the display, read back as an image (the
// goal: under 30 ms on Mesa's software renderer). Needs an OpenGL context: run it with
// QT_QPA_PLATFORM=xcb on a display (xvfb-run).
void BM_Graf3DFrame(benchmark::State& state) {
    App();
    korvex::views::RegisterViews();
    CreateVisuGlobals();
    korvex::ClearPlant();
    korvex::views::ui::TGraf3DWidget w;
    w.resize(600, 450);
    w.show();
    QApplication::processEvents();
    (void)w.FrameImage();
    if (!w.ContextReady()) {
        state.SkipWithError("no OpenGL context (run on a display with QT_QPA_PLATFORM=xcb)");
        return;
    }
    auto body = [&w](const TVect& pos, const TVect& size, uint32_t colour) {
        TEl* el = korvex::CreateElement<TElFBand>();
        el->SetAbsPosOhneLastMove(pos);
        el->FSize = size;
        el->FVisColor = colour;
        w.AddElem(el, false);
    };
    body({0, 0, 0}, {4000000, 400000, 100000}, 0xFF0000);
    body({0, 0, -500000}, {4000000, 400000, 500000}, 0x808080);
    body({3700000, -100000, 200000}, {10000, 600000, 10000}, 0x0000FF);
    body({4000000, 0, 0}, {400000, 400000, 100000}, 0);
    for (int i = 0; i < 20; ++i) body({i * 180000, 100000, 100000}, {150000, 150000, 150000}, 0x00A0FF);
    (void)w.FrameImage();  // the lists are compiled once
    // The view draws only what changed: each frame turns the camera a little.
    for (auto _ : state) {
        w.Rotate(0.01f, 2);
        benchmark::DoNotOptimize(w.FrameImage());
    }
    w.GrafikDeRegisterAndFreeBilder();
    korvex::ClearPlant();
    ClearUpVisuGlobals();
}
BENCHMARK(BM_Graf3DFrame)->Unit(benchmark::kMillisecond);

}  // namespace
