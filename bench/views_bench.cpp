// Painter work of a full 2D repaint: 10,000 element outlines computed and painted, and the
// mouse hit test over the same 10,000 (the goal: a repaint under 16 ms). The redraw
// decision: which pictures of 10,000 elements a redraw repaints when some of them changed
// (the goal: under 1 ms with 1,000 changed).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/Projekt.h"
#include "plant/ElStatik.h"
#include "plant/ElUrsprung.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"
#include "views/AnlageVisu.h"
#include "views/Canvas2D.h"
#include "views/ElBildLayout.h"
#include "views/ElBildxD.h"
#include "views/Graf2DForm.h"
#include "views/Graf3DScene.h"
#include "views/OscTrace.h"
#include "views/VisuElemList.h"
#include "views/PxlCapri.h"
#include "views/PxlOkto.h"
#include "views/PxlQuad.h"

namespace {

constexpr int kElements = 10000;

// Counts what would be drawn, so that only the painters' own work is measured.
class CountingCanvas : public korvex::Canvas2D {
public:
    void Polyline(std::span<const TVec2> p) override { Points += p.size(); }
    void Polygon(std::span<const TVec2> p) override { Points += p.size(); }
    std::size_t Points = 0;
};

inline TImageTypeRec Rec(TImageType0 t, uint8_t a = 0, uint8_t b = 0) { return TImageTypeRec::OfType(t, a, b); }

struct Element {
    std::unique_ptr<TPxlAllTypes> Painter;
    TImageTypeRec Rec;
    bool Turned;
};

// A plant's mix: mostly boxes, some cylinders, pyramids and ships, one in five turned.
std::vector<Element> Plant() {
    std::vector<Element> out;
    out.reserve(kElements);
    for (int i = 0; i < kElements; ++i) {
        const bool turned = i % 5 == 0;
        switch (i % 4) {
            case 0:
            case 1:
                out.push_back({turned ? NewPxlPainter<TPxlTurnQuad>(brXY) : NewPxlPainter<TPxlCartQuad>(brXY),
                               Rec(itQuad), turned});
                break;
            case 2:
                out.push_back({turned ? NewPxlPainter<TPxlTurnOkto>(brXY) : NewPxlPainter<TPxlCartOkto>(brXY),
                               Rec(itZylinder, st1ZAchse), turned});
                break;
            default:
                out.push_back({turned ? NewPxlPainter<TPxlTurnShip>(brXY) : NewPxlPainter<TPxlCartShip>(brXY),
                               Rec(itShip, st1ZAchse, st2XAchse), turned});
                break;
        }
    }
    return out;
}

void Calc(std::vector<Element>& plant, const TMatrixx& m) {
    for (Element& e : plant)
        e.Painter->CalcOnDraw({60000, 40000, 30000}, nullptr, e.Rec, 1000, e.Turned ? 40 : 60, e.Turned ? 35 : 40, m);
}

void BM_OutlineCalcAndPaint(benchmark::State& state) {
    auto plant = Plant();
    TMatrixx m;
    m.TurnZ(0.3);
    CountingCanvas canvas;
    for (auto _ : state) {
        Calc(plant, m);
        for (Element& e : plant) e.Painter->PaintLines(canvas);
        benchmark::DoNotOptimize(canvas.Points);
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_OutlineCalcAndPaint)->Unit(benchmark::kMillisecond);

void BM_RepaintOnly(benchmark::State& state) {
    auto plant = Plant();
    TMatrixx m;
    m.TurnZ(0.3);
    Calc(plant, m);
    CountingCanvas canvas;
    for (auto _ : state) {
        for (Element& e : plant) e.Painter->PaintLines(canvas);
        benchmark::DoNotOptimize(canvas.Points);
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_RepaintOnly)->Unit(benchmark::kMillisecond);

void BM_HitTest(benchmark::State& state) {
    auto plant = Plant();
    TMatrixx m;
    m.TurnZ(0.3);
    Calc(plant, m);
    int32_t hits = 0;
    for (auto _ : state) {
        // A point inside every figure, so that all its outlines are tried.
        for (Element& e : plant) hits += e.Painter->HitTestInternal({20, 20});
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_HitTest)->Unit(benchmark::kMillisecond);

// The layout of a window's pictures: 10,000 elements and 10,000 products placed for the
// window's zoom and scroll position at 1000 µm per pixel (the 2D window's refresh runs this
// for every picture whose element moved; the Qt repaint itself is in ui/views_ui_bench).
void BM_PictureLayout(benchmark::State& state) {
    const korvex::views::TBildView view{brXY, 1000, 0, 19200, 20000};
    std::vector<TVect> pos;
    for (int i = 0; i < 2 * kElements; ++i) pos.push_back({(i % 100) * 10000, 19200000 + (i / 200) * 8000, 0});
    int64_t sum = 0;
    for (auto _ : state) {
        for (const TVect& p : pos) sum += korvex::views::CartBildBounds(view, p, {9000, 7000, 5000}, false).Top;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 2 * kElements);
}
BENCHMARK(BM_PictureLayout)->Unit(benchmark::kMicrosecond);
// ---- the oscilloscope's trace ----------------------------------------------------------------

// One band of 100,000 word samples (a slow sine with noise) traced at 600 pixels, the
// oscilloscope's work per channel and draw cycle (the goal: under 3 ms).
void BM_OscBand(benchmark::State& state) {
    constexpr int32_t count = 100000;
    std::vector<int32_t> samples(count);
    for (int32_t i = 0; i < count; ++i) samples[static_cast<size_t>(i)] = (i * 37 + (i / 700) * 911) % 65536;
    const korvex::views::TPxlRect q{2, 2, 598, 48};
    const korvex::views::TOscWordScale level(q, 0, 65535);
    std::vector<TVec2> points;
    for (auto _ : state) {
        korvex::views::OscTrace(
            q, 600.0 / count, count, count - 1, [&](int32_t p) { return level(samples[static_cast<size_t>(p)]); },
            points);
        benchmark::DoNotOptimize(points.data());
    }
    state.counters["points"] = static_cast<double>(points.size());
}
BENCHMARK(BM_OscBand)->Unit(benchmark::kMillisecond);

// ---- the redraw decision ---------------------------------------------------------------------

class BenchEl : public TElStatik {
public:
    std::string EdiElemName() const override { return "Element"; }
};

// A headless 2D window that keeps its pictures and takes what is to be repainted.
class BenchWindow : public korvex::IProjectPartWindow, public TGraf2DForm {
public:
    explicit BenchWindow(TProjectPart* part) : FPart(part) { part->AddWindow(this); }
    ~BenchWindow() override {
        for (auto& b : FBilder) b->UnlinkFromElement();
        if (FPart) FPart->WindowDestroyed(this);
    }
    void ShowWindow() override {}
    void CloseWindow() override { delete this; }
    void MoveWindowTo(int32_t, int32_t) override {}
    void ClearPartLink() override { FPart = nullptr; }
    void RemoveBild(TElBildxD* bild) override {
        std::erase_if(FBilder, [bild](const std::unique_ptr<TElBildxD>& b) { return b.get() == bild; });
    }
    // The window's repaint: the pictures that changed, their marks taken.
    void GrafikRefreshGrafik() override {
        for (TElBildxD* b : TakeToRedraw()) b->ClearToRedraw();
    }

protected:
    TElBildxD* CreateBild(TEl& el) override {
        FBilder.push_back(std::make_unique<TElBildxD>(&el, this));
        return FBilder.back().get();
    }

private:
    TProjectPart* FPart;
    std::vector<std::unique_ptr<TElBildxD>> FBilder;
};

void BM_RedrawDecision(benchmark::State& state) {
    const auto elements = static_cast<int>(state.range(0));
    const auto changed = static_cast<int>(state.range(1));
    korvex::views::RegisterViews();
    CreateVisuGlobals();
    korvex::ClearPlant();
    NewElUrsprung();
    TAnlageVisu visu;
    uint32_t tick = 0;
    visu.TickCount = [&tick] { return tick; };
    visu.SetWindowMaker([&visu](int32_t) -> korvex::IProjectPartWindow* { return new BenchWindow(&visu); });
    visu.FormAdd(0);
    std::vector<TEl*> els;
    els.reserve(static_cast<std::size_t>(elements));
    for (int i = 0; i < elements; ++i) els.push_back(korvex::CreateElement<BenchEl>());
    tick += 1000;
    visu.RefreshGrafik();  // the pictures are made
    std::size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < changed; ++i) els[next++ % els.size()]->VisZQInvalidate();
        tick += 1000;
        state.ResumeTiming();
        visu.RefreshGrafik();
    }
    state.counters["elements"] = elements;
    state.counters["changed"] = changed;
    visu.CloseAll();
    korvex::ClearPlant();
    ClearUpVisuGlobals();
}
BENCHMARK(BM_RedrawDecision)
    ->Args({10000, 1000})
    ->Args({10000, 100})
    ->Args({10000, 0})
    ->Args({1000, 1000})
    ->Unit(benchmark::kMicrosecond);

// ---- 3D scene building ----------------------------------------------------------------------

// The bodies of 10,000 elements built into call streams, as the 3D window does when its
// pictures are made (the goal: under 20 ms). A mix of boxes, cylinders, bows, frustums and
// ships with twelve corners.
void BM_Scene3DBuild(benchmark::State& state) {
    korvex::views::RegisterViews();
    CreateVisuGlobals();
    korvex::ClearPlant();
    std::vector<TEl*> els;
    els.reserve(kElements);
    const TImageTypeRec kinds[] = {Rec(itQuad), Rec(itZylinder), Rec(itBogen, st1Bogen4, st2Bog00), Rec(itStumpf),
                                   Rec(itShip, st1ZAchse, st2YAchse)};
    for (int i = 0; i < kElements; ++i) {
        TEl* el = korvex::CreateElement<BenchEl>();
        el->FSize = {1000000 + i, 500000, 300000};
        el->FVisImageRec = kinds[i % 5];
        els.push_back(el);
    }
    const TScene3DOptions opts{true, 2, 1};
    std::size_t calls = 0;
    for (auto _ : state) {
        for (TEl* el : els) {
            korvex::GlCallStream stream;
            BuildElem3D(*el, opts, stream);
            calls += stream.Empty() ? 0 : 1;
        }
    }
    benchmark::DoNotOptimize(calls);
    state.SetItemsProcessed(state.iterations() * kElements);
    korvex::ClearPlant();
    ClearUpVisuGlobals();
}
BENCHMARK(BM_Scene3DBuild)->Unit(benchmark::kMillisecond);

}  // namespace
