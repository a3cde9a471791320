// Opening the fixed elements' form for a multi-selection of 100 light barriers: the group's
// stand-in copy, the form window with its pages and controls, the load from the first
// element and the compare with the 99 others, and the form closed again (the goal: under
// 100 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <vector>

#include "controls/forms/ui/ModulForm.h"
#include "elements/signal/ElLichtS.h"
#include "plant/AnlageGlob.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"
#include "plant/UnDo.h"
#include "shell/StartUp.h"
#include "signals/IntfInfo.h"

namespace {

QApplication& App() {
    static int argc = 1;
    static char name[] = "controls_forms_ui_bench";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication app(argc, argv);
    return app;
}

void MakeSelection(int count) {
    korvex::shell::StartUpModel();
    korvex::forms::ui::InstallPropertyForms(nullptr);
    TUnDoBlockScope quiet;
    for (int i = 0; i < count; ++i) {
        auto* ls = korvex::CreateElement<TElLichtS>();
        ls->SetElName("LS" + std::to_string(i));
        ls->SetAbsPosOhneLastMove({10000 * i, 0, 0});
        ls->SetVisColorRun(i % 3 == 0 ? 0xFF : 0xFF00);
        if (auto* s = dynamic_cast<TIntfInfo*>(ls->GetIntfInfo(0))) {
            s->SetUsed(true);
            s->SetArgu("E " + std::to_string(1 + i / 8) + "." + std::to_string(i % 8));
        }
        AnlageGlob().Selected.Add(ls);
    }
}

void BM_OpenStatikFormFor100Selected(benchmark::State& state) {
    App();
    MakeSelection(100);
    for (auto _ : state) {
        AnlageGlob().EditSelected(nullptr);
        TEl* dummy = AnlageGlob().GroupDummy();
        if (!dummy || !korvex::forms::ui::OpenForm(*dummy)) state.SkipWithError("no form");
        state.PauseTiming();
        AnlageGlob().ReleaseGroupDummy();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    // The plant goes before the program's statics (the signals' sinks outlive nothing).
    AnlageGlob().Selected.Clear();
    korvex::SetModulFormMaker({});
    korvex::ClearPlant();
}
BENCHMARK(BM_OpenStatikFormFor100Selected)->Unit(benchmark::kMillisecond);

}  // namespace
