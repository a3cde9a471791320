// The plant editor against plant size: saving and loading the plant file, and deleting a
// large selection with undo.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/platform/AtomicFile.h"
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

}  // namespace
