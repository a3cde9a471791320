#pragma once
// The command line of the Korvex program: up to two parameters count. "-i" (also "/i",
// "i", "-I", "/I", "I") starts with a new, empty project; "-n" (also "/n", "n", "-N",
// "/N", "N") keeps the loaded project from starting by itself; anything else names the
// project folder or a file in it (a later one replaces an earlier one).

#include <string>
#include <vector>

namespace korvex::shell {

struct TCommandLine {
    bool NoIni = false;        // -i
    bool NoAutoStart = false;  // -n
    std::string Path;          // as given; empty when none
};

// "--automation <name>": the instance was started for one automation client that waits for
// <name> on the session bus. The pair is taken out of `args` (the rest is the ordinary
// command line); the name, empty when there is none (also for a switch without a name).
std::string TakeAutomationName(std::vector<std::string>& args);

// `args` without the program name.
TCommandLine ParseCommandLine(const std::vector<std::string>& args);

// The project folder the command line names: none with "-i" or without a path; a path
// that is a folder is that folder, any other path (a file, or one that does not exist as
// a folder) stands for its own folder when that exists, else for itself so that the
// failed load names it.
std::string CommandLineFolder(const TCommandLine& cl);

}  // namespace korvex::shell
