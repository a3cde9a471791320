// Plant model costs against plant size: building a tree, storing and loading it, and
// deleting a large subtree with undo.

#include <benchmark/benchmark.h>

#include "core/Atom.h"
#include "core/ZStream.h"
#include "plant/ElUrsprung.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"
#include "plant/UnDo.h"
#include "plant/UnDoElem.h"

namespace {

void Register() {
    static bool done = false;
    if (done) return;
    done = true;
    korvex::RegisterCoreStreamClasses();
    korvex::RegisterPlantClasses();
}

// A tree of `n` static elements: groups of ten sons below group elements below the origin.
TElStatik* BuildPlant(int n) {
    NewElUrsprung();
    TElStatik* group = nullptr;
    TElStatik* first = nullptr;
    for (int i = 0; i < n; ++i) {
        TElCreateOpts opts;
        opts.FVater = (i % 10 == 0) ? nullptr : group;
        auto* el = korvex::CreateElement<TElStatik>(&opts);
        if (i % 10 == 0) group = el;
        if (!first) first = el;
    }
    return first;
}

void BM_BuildTree(benchmark::State& state) {
    Register();
    for (auto _ : state) {
        BuildPlant(static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(PlantLists().StatikListe.Count());
    }
    korvex::ClearPlant();
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BuildTree)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_StoreAndLoad(benchmark::State& state) {
    Register();
    BuildPlant(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TZStream out;
        out.WriteOpenMemory("plant");
        Ursprung()->SpeichereEl(out, true);
        out.Close();
        auto bytes = out.TakeBytes();
        korvex::ClearPlant();
        TZStream in;
        in.ReadOpenMemory(std::move(bytes), "plant");
        korvex::ReadElementRecords(in);
    }
    korvex::ClearPlant();
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StoreAndLoad)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

// Deletes a tenth of the plant (whole groups) with one undo step and undoes it.
void BM_DeleteAndUndo(benchmark::State& state) {
    Register();
    const int n = static_cast<int>(state.range(0));
    BuildPlant(n);
    TElemList roots;
    for (TElStatik* s = Ursprung()->FSohn; s && roots.Count() < n / 100; s = s->SmaBro) roots.Add(s);
    for (auto _ : state) {
        korvex::DeleteElemList(roots);
        UnDoGlobal();
        UnDoList().Clear();
    }
    korvex::ClearPlant();
    state.SetComplexityN(n);
}
BENCHMARK(BM_DeleteAndUndo)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
