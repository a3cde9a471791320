#pragma once
// The program without a display: the project of the command line (or the last one) is
// loaded and started, and the plant runs in virtual time with a status line per virtual
// second; message boxes are logged.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvex::app {

// The run's length in virtual seconds from KORVEX_HEADLESS_SECONDS: unset or "0" runs until
// SIGINT/SIGTERM. Anything but a whole number from 0 to the largest virtual time (2147483 s)
// gives nullopt and the reason in `error`.
std::optional<int32_t> ParseHeadlessSeconds(const char* text, std::string& error);

// `args` without the program name; runs until `seconds` of virtual time have passed (0:
// until SIGINT/SIGTERM). Gives the process exit code: 0 after a run, 1 when the project
// cannot be loaded or started, 2 for a command line without a project to run.
// `waitEvents` waits at most the given time for the main thread's events and handles them
// (the socket events of the couplings); without it the loop waits on the message queue only.
int RunHeadless(const std::vector<std::string>& args, int32_t seconds,
                const std::function<void(std::chrono::milliseconds)>& waitEvents = {});

// "--macro <file> [project]": loads the project as RunHeadless does, runs the macro file
// against it (its report lines go to stderr) and gives the verdict as exit code: 0 the
// report holds exactly the expected lines, 1 it does not (or the run hit its bound of
// `boundSeconds` real seconds), 2 nothing could run (command line, project, macro file or
// its text). `args` is the command line without the program name.
int RunMacroHeadless(const std::vector<std::string>& args, int32_t boundSeconds,
                     const std::function<void(std::chrono::milliseconds)>& waitEvents = {});
// True when the command line asks for a macro run or a test series.
bool IsMacroCommandLine(const std::vector<std::string>& args);

// "--test-series <root> [--macro <file>] [--report <base>]": the projects of the root's
// "QmList.txt" (without it: every folder below the root that holds a plant file, the
// scratch copies left out) are tested one after the other as the runner window does, with
// the macro (default "QmMakro.qmm" in the root) and the reports "<base>.txt" / ".err"
// (default "QmReport" in the root). One line per project, then the counts. Exit code 0 when
// every project passed, 1 when one failed or was missing, 2 when nothing ran.
int RunTestSeriesHeadless(const std::vector<std::string>& args, int32_t macroSeconds,
                          const std::function<void(std::chrono::milliseconds)>& waitEvents = {});

}  // namespace korvex::app
