#pragma once
// The program without a display: the project of the command line (or the last one) is
// loaded and started, and the plant runs in virtual time with a status line per virtual
// second; message boxes are logged.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace korvex::app {

// `args` without the program name; runs until `seconds` of virtual time have passed (0:
// until SIGINT/SIGTERM). Gives the process exit code.
// `waitEvents` waits at most the given time for the main thread's events and handles them
// (the socket events of the couplings); without it the loop waits on the message queue only.
int RunHeadless(const std::vector<std::string>& args, int32_t seconds,
                const std::function<void(std::chrono::milliseconds)>& waitEvents = {});

}  // namespace korvex::app
