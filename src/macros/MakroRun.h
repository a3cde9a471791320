#pragma once
// One macro run from start to verdict: the text parsed, the program thread started, the
// main form's queue served meanwhile by the calling (main) thread, and the report judged:
// the run passed when the report holds exactly the lines the macro declared as expected.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "core/platform/AtomicFile.h"
#include "macros/MakroLang.h"

namespace korvex::macros {

// Macro files hold a few hundred lines; far beyond that the file is not a macro.
inline constexpr korvex::platform::FileLimit MakroFileLimit{size_t{16} << 20, "a macro file"};

// The lines of a macro file (8-bit text, Windows line ends or not). FileError when it
// cannot be read.
TMakroLines ReadMakroFile(const std::filesystem::path& file);

struct TMakroOutcome {
    bool Parsed = false;
    std::string ParseError;  // why the text did not parse
    bool Ended = false;      // the program came to its end (not aborted at the bound)
    int32_t ReportLines = 0;
    int32_t NormalReportLines = 0;
    std::string Failure;  // the report line of a run stopped as failed (the call depth)
    bool Passed() const { return Parsed && Ended && Failure.empty() && ReportLines == NormalReportLines; }
};

struct TMakroRunOptions {
    // Real time after which the run is aborted (a wait without limit, a held break point).
    std::chrono::milliseconds Bound = std::chrono::minutes(10);
    std::chrono::milliseconds StartDelay = std::chrono::milliseconds(1000);
    // Waits at most the given time for the main thread's work and does it; default: the
    // main form's queue.
    std::function<void(std::chrono::milliseconds)> Serve;
};

// The report starts empty; the thread's end messages are served before this returns.
TMakroOutcome RunMakro(const TMakroLines& lines, const TMakroRunOptions& options = {});

}  // namespace korvex::macros
