/*
 * Carries one macro run through on the calling thread: parse, start the program thread, serve the
 * queue until it ends, then collect the result. Serving is essential, because the program and its
 * tasks hand work to this thread and wait for it. A parse error returns early, before the report
 * is cleared.
 */
#include "macros/MakroRun.h"

#include "core/RunModes.h"
#include "core/platform/MessageQueue.h"
#include "core/platform/TextCodec.h"
#include "macros/MacrosRegister.h"
#include "macros/MakroPrg.h"
#include "macros/MakroRunState.h"
#include "macros/QmMakroModul.h"

namespace korvex::macros {

TMakroLines ReadMakroFile(const std::filesystem::path& file) {
    const std::string text = korvex::platform::Win1252ToUtf8(korvex::platform::ReadWholeFile(file, MakroFileLimit));
    return PrepareMakroSource({text});
}

TMakroOutcome RunMakro(const TMakroLines& lines, const TMakroRunOptions& options) {
    RegisterMacros();
    InstallMakroExceptionNotes();
    auto serve = options.Serve ? options.Serve : [](std::chrono::milliseconds bound) {
        auto& queue = korvex::platform::MainFormQueue();
        queue.WaitForMessage(bound);
        queue.Drain();
    };
    TMakroOutcome outcome;
    std::unique_ptr<TMakroPrg> prg;
    try {
        prg = ParseMakroProgram(lines);
    } catch (const std::exception& e) {
        outcome.ParseError = e.what();
        return outcome;
    }
    outcome.Parsed = true;
    ResetMakroAbort();
    korvex::ClearTestLog();
    QmNormalReportLines = 0;
    const auto deadline = std::chrono::steady_clock::now() + options.Bound;
    {
        TMakroThread thread(*prg, options.StartDelay);
        bool aborted = false;
        while (!thread.Finished()) {
            // Aborts once; the loop then goes on serving, because the stopped thread still sends
            // its end messages.
            if (!aborted && std::chrono::steady_clock::now() >= deadline) {
                AbortMakro();
                aborted = true;
            }
            serve(std::chrono::milliseconds(5));
        }
        outcome.Ended = !aborted;
    }
    // Stopped tasks may still wait for the main thread.
    TaskList().TerminateAllTasks();
    // Gives stopped tasks up to 10 seconds to end while their calls are still served; the joins in
    // the clean-up below serve nothing.
    const auto taskBound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (TaskList().AnyRunning() && std::chrono::steady_clock::now() < taskBound) serve(std::chrono::milliseconds(5));
    serve(std::chrono::milliseconds(0));  // what the end posted (exception notes)
    outcome.ReportLines = korvex::TestLogLineCount();
    outcome.NormalReportLines = QmNormalReportLines;
    outcome.Failure = MakroRunFailure();
    // The tasks end with the program they belong to.
    TaskList().Clear();
    // Both tables are emptied before prg is freed, as they point into its blocks. Tasks go first,
    // since their bodies may call procedures.
    ProcedureList().Clear();
    prg.reset();
    ResetMakroAbort();
    return outcome;
}

}  // namespace korvex::macros
