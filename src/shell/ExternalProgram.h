#pragma once
// The program a project asks to start ("ExternesProgramm" of section "Schnittstelle" in
// its "Projekt.ini"). A project folder comes from anywhere, so its files never decide alone
// what runs: only a bare program name is taken, looked up in the program folder, and the
// user is asked once per project and program before it is started for the first time.
// The answer Yes is kept in the per-user settings (section "ExternesProgramm", the project
// folder as key, the program name as value).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace korvex::shell {

// The program file for `name` in `programFolder`: a bare file name (no folder part, not
// "." or ".."); a trailing ".exe" of Windows projects is dropped when only the name without
// it exists. None, with the reason in `why`, when it is not such a name or not there.
std::optional<std::filesystem::path> ResolveExternalProgram(const std::string& name,
                                                            const std::filesystem::path& programFolder,
                                                            std::string& why);

// Starts the program of the project when the user allows it; true when started. Asks
// (main thread) unless the user allowed this program for this project before; unattended
// runs never start it. A refused name or a failed start is reported in a warning box, or to
// `reportFailure` when the caller has a better place to send the user.
bool StartExternalProgram(const std::string& projectFolder, const std::string& name,
                          const std::filesystem::path& programFolder,
                          const std::function<void(const std::string&)>& reportFailure = {});

}  // namespace korvex::shell
