// The 2D window's repaint: a plant of 10,000 elements and 10,000 products at 1000 µm per
// pixel painted whole into the window's backing image (the goal: under 16 ms, 60 frames
// per second), and the redraw cycle's walk that lays out the products after they moved.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <cstdlib>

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

// The elements stand in a grid over the window's 1000 x 800 pixels (1 m x 0.8 m), the
// products over the same area.
void MakePlant() {
    static bool made = false;
    if (made) return;
    made = true;
    korvex::RegisterPlantClasses();
    korvex::views::RegisterViews();
    CreateVisuGlobals();
    SetSpielRaum({20000000, 20000000, 5000000});
    TUnDoBlockScope quiet;
    for (int i = 0; i < kElements; ++i) {
        TEl* el = korvex::CreateElementByName("TElStatik");
        el->FAbsPos = {(i % 100) * 10000, 20000000 - 800000 + (i / 100) * 8000, 0};
        el->FSize = {9000, 7000, 5000};
        el->FVisFilter = 0xFFFF;
    }
    for (int i = 0; i < kProducts; ++i) {
        auto* p = korvex::CreateElement<TElDynamik>();
        p->FAbsPos = {(i % 100) * 10000 + 2000, 20000000 - 800000 + (i / 100) * 8000 + 2000, 0};
        p->FSize = {4000, 3000, 3000};
        p->FVisFilter = 0xFFFF;
    }
    // The views take the new elements as their redraw would.
    VisuElemList().ProcessAddRemoveLists();
}

korvex::views::ui::TGraf2DForm& Window() {
    App();
    MakePlant();
    static korvex::views::ui::TGraf2DForm form(korvex::shell::ProjectGraf2DHost());
    static bool ready = [] {
        form.resize(1000, 800);
        form.SetZoom_my_pxl(1000, false);
        form.HorzScrollPosSetzen(0);
        form.VertScrollPosSetzen(form.WeissHoehe_pxl - 800);
        form.GrafikRegisterBilder();
        return true;
    }();
    (void)ready;
    return form;
}

void BM_Graf2DRepaintWhole(benchmark::State& state) {
    auto& form = Window();
    QImage image(form.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        form.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["pictures"] = static_cast<double>(form.GrafikBildList().size());
}
BENCHMARK(BM_Graf2DRepaintWhole)->Unit(benchmark::kMillisecond);

void BM_Graf2DRefreshMovedProducts(benchmark::State& state) {
    auto& form = Window();
    int32_t step = 1000;
    for (auto _ : state) {
        for (TEl* p : PlantLists().NormDynListe) p->FAbsPos.kx += step;
        step = -step;
        form.GrafikRefreshGrafik();
    }
}
BENCHMARK(BM_Graf2DRefreshMovedProducts)->Unit(benchmark::kMillisecond);

}  // namespace
