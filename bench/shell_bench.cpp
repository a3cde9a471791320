// The plant editor against plant size: saving and loading the plant file, deleting a
// large selection with undo, deleting the products of a standing plant, and dropping
// elements one after another.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "core/platform/AtomicFile.h"
#include "elements/material/ElFBand.h"
#include "plant/ElDyn.h"
#include "plant/AnlageGlob.h"
#include "plant/ElStatik.h"
#include "plant/ElUrsprung.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"
#include "shell/AnlageEdit.h"
#include "shell/StartUp.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// A tree of `n` fixed elements: groups of ten sons below group elements below the origin.
void BuildPlant(korvex::shell::TAnlageEdit& edit, int n) {
    edit.NewAnlageEdit();
    TElStatik* group = nullptr;
    for (int i = 0; i < n; ++i) {
        TElCreateOpts opts;
        opts.FVater = (i % 10 == 0) ? nullptr : group;
        auto* el = korvex::CreateElement<TElStatik>(&opts);
        if (i % 10 == 0) group = el;
    }
}

struct TBenchFolder {
    korvex::test::TempFolder Dir{"korvex-shell-bench-"};
    korvex::test::CurrentFolderScope In{Dir.Path()};
};

void BM_SavePlantFile(benchmark::State& state) {
    korvex::shell::StartUpModel();
    TBenchFolder folder;
    korvex::shell::TAnlageEdit edit;
    BuildPlant(edit, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A changed byte each time, so that the file is really written.
        edit.Settings.ReserveI1 += 1;
        edit.WriteAnlageFile((folder.Dir.Path() / "Anlage.SAN").string());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SavePlantFile)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_LoadPlantFile(benchmark::State& state) {
    korvex::shell::StartUpModel();
    TBenchFolder folder;
    korvex::shell::TAnlageEdit edit;
    BuildPlant(edit, static_cast<int>(state.range(0)));
    edit.WriteAnlageFile((folder.Dir.Path() / "Anlage.SAN").string());
    for (auto _ : state) {
        if (edit.LoadAnlageEdit(folder.Dir.Path()) != korvex::shell::tsSuccess) state.SkipWithError("load failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadPlantFile)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DeleteSelected(benchmark::State& state) {
    korvex::shell::StartUpModel();
    korvex::shell::TAnlageEdit edit;
    AnlageGlob().FLoescheOhneFrage = true;
    for (auto _ : state) {
        state.PauseTiming();
        BuildPlant(edit, static_cast<int>(state.range(0)));
        edit.AlleMarkieren();
        state.ResumeTiming();
        edit.DeleteSelected();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DeleteSelected)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// "Normale löschen" in a standing plant (the same as the clear before every load): the
// products of belts in rows are deleted and then freed, as the redraw after the command
// frees them. Argument: products (a belt for every ten).
void BM_DeleteProducts(benchmark::State& state) {
    korvex::shell::StartUpModel();
    korvex::shell::TAnlageEdit edit;
    const int products = static_cast<int>(state.range(0));
    double deleteMs = 0, freeMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        edit.NewAnlageEdit();
        const int belts = std::max(1, products / 10);
        TDynBaseData base;
        base.Init(nullptr, 0);
        for (int b = 0; b < belts; ++b) {
            auto* belt = korvex::CreateElement<TElFBand>();
            const TVect at{(b % 100) * 3000000, (b / 100) * 1000000, 0};
            belt->SetAbsPosOhneLastMove(at);
            belt->SetSize({2500000, 500000, 100000});
            belt->Tic1();
            for (int i = 0; i < 10 && b * 10 + i < products; ++i)
                korvex::CreateDynamik({at.kx + 125000 + i * 250000, at.ky + 250000, 150000}, {100000, 100000, 100000},
                                      base);
        }
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        edit.NichtSpeicherbareDynsLoeschen();
        const auto t1 = std::chrono::steady_clock::now();
        UnToteListe().ProcessList_UnTote();
        const auto t2 = std::chrono::steady_clock::now();
        deleteMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
        freeMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
        benchmark::DoNotOptimize(PlantLists().NormDynListe.Count());
    }
    // The two halves: the products made undead, then freed.
    state.counters["delete_ms"] = deleteMs / double(state.iterations());
    state.counters["free_ms"] = freeMs / double(state.iterations());
    state.counters["left"] = PlantLists().NormDynListe.Count();
    state.SetComplexityN(products);
}
BENCHMARK(BM_DeleteProducts)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

// Belts dropped into the plant one after another, as the palette drops them into a 2D
// window: each drop is one element with its undo step, selected alone. Argument: drops.
void BM_DropElements(benchmark::State& state) {
    korvex::shell::StartUpModel();
    korvex::shell::TAnlageEdit edit;
    const int drops = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        edit.NewAnlageEdit();
        state.ResumeTiming();
        for (int i = 0; i < drops; ++i)
            edit.NewElemClass({(i % 128) * 3000000, (i / 128) * 1000000, 0}, 0, nullptr, "TElFBand", nullptr, 0, 0);
        benchmark::DoNotOptimize(PlantLists().AlleElemente.Count());
    }
    state.SetComplexityN(drops);
}
BENCHMARK(BM_DropElements)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
