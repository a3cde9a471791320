#pragma once
// The headless run of a project: the project's OB 1 is compiled and the plant runs in
// virtual time against the emulated CPU, with a status line per virtual second. Stands in
// for the main window until it exists.

#include <cstdint>

namespace korvex::app {

// Runs until `seconds` of virtual time have passed (0: until SIGINT/SIGTERM). Gives the
// process exit code.
int RunHeadless(int32_t seconds);

}  // namespace korvex::app
