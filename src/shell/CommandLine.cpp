/*
 * Turns the program's arguments into start options and a project folder. TakeAutomationName has to
 * run before ParseCommandLine, which looks at the first two arguments only and would otherwise
 * spend them on the automation pair. CommandLineFolder then works on the parsed result.
 */
#include "shell/CommandLine.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>

namespace korvex::shell {

namespace {

// Compared with case: "-x" or "-ii" is a path, as the program always took them.
bool IsSwitch(const std::string& arg, char letter) {
    // Holds for lower-case ASCII letters only: 'i' becomes 'I'.
    const char upper = static_cast<char>(letter - 'a' + 'A');
    const std::array<std::string, 6> forms{std::string{'-', letter}, std::string{'/', letter}, std::string{letter},
                                           std::string{'-', upper},  std::string{'/', upper},  std::string{upper}};
    return std::find(forms.begin(), forms.end(), arg) != forms.end();
}

}  // namespace

std::string TakeAutomationName(std::vector<std::string>& args) {
    std::string name;
    // The index stays put after an erase, since the next argument has slid into its place. With
    // several pairs the last name wins.
    for (size_t i = 0; i < args.size();) {
        if (args[i] != "--automation") {
            ++i;
            continue;
        }
        const bool hasName = i + 1 < args.size();
        if (hasName) name = args[i + 1];
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                   args.begin() + static_cast<std::ptrdiff_t>(hasName ? i + 2 : i + 1));
    }
    return name;
}

TCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    TCommandLine cl;
    for (size_t i = 0; i < args.size() && i < 2; ++i) {
        const std::string& a = args[i];
        if (IsSwitch(a, 'i'))
            cl.NoIni = true;
        else if (IsSwitch(a, 'n'))
            cl.NoAutoStart = true;
        else
            cl.Path = a;
    }
    return cl;
}

std::string CommandLineFolder(const TCommandLine& cl) {
    if (cl.NoIni || cl.Path.empty()) return {};
    namespace fs = std::filesystem;
    // With an error code the file system queries report failure as false instead of throwing.
    std::error_code ec;
    const fs::path p(cl.Path);
    if (fs::is_directory(p, ec)) return cl.Path;
    if (fs::exists(p, ec)) {
        // Made absolute first, because a bare file name has an empty parent path.
        fs::path parent = fs::absolute(p, ec).parent_path();
        return parent.string();
    }
    return cl.Path;
}

}  // namespace korvex::shell
