// The macro window's refresh (every second while a run goes on) with a report of 100,000
// lines: the variables anew and the ten new report lines appended (the goal: under 50 ms of
// the main thread).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <string>

#include "core/RunModes.h"
#include "macros/QmMakroModul.h"
#include "shell/ui/MakroForms.h"

namespace {

QApplication& App() {
    static int argc = 1;
    static char name[] = "shell_ui_makro_bench";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication app(argc, argv);
    return app;
}

void BM_MakroWindowRefreshWith100000ReportLines(benchmark::State& state) {
    App();
    korvex::ClearTestLog();
    for (int i = 0; i < 100000; ++i) korvex::WriteLogLine("#150629_1337 Breakpoint ID: line " + std::to_string(i));
    korvex::shell::ui::TQmMakroForm form(nullptr, korvex::macros::QmMakroModul());
    form.Refresh();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 10; ++i) korvex::WriteLogLine("new line " + std::to_string(n++));
        state.ResumeTiming();
        form.Refresh();
    }
    korvex::ClearTestLog();
}
BENCHMARK(BM_MakroWindowRefreshWith100000ReportLines)->Unit(benchmark::kMillisecond);

}  // namespace
