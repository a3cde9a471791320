#pragma once
// The program with its main window.

#include <string>
#include <vector>

namespace korvex::app {

// `args` without the program name. Gives the process exit code.
int RunGui(int& argc, char** argv, const std::vector<std::string>& args);

}  // namespace korvex::app
