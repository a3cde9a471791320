#pragma once
// The program without a display: the project of the command line (or the last one) is
// loaded and started, and the plant runs in virtual time with a status line per virtual
// second; message boxes are logged.

#include <cstdint>
#include <string>
#include <vector>

namespace korvex::app {

// `args` without the program name; runs until `seconds` of virtual time have passed (0:
// until SIGINT/SIGTERM). Gives the process exit code.
int RunHeadless(const std::vector<std::string>& args, int32_t seconds);

}  // namespace korvex::app
