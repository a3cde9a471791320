/*
 * Turns a program name from a project into a running process in three steps: resolve the name to
 * an executable file directly in the program folder, obtain consent, start it. Consent is compared
 * against the file name that was resolved, not the name as the project wrote it, so resolving has
 * to come first. Refused names and failed starts go through one local reporter, while the user's
 * No ends the call silently.
 */
#include "shell/ExternalProgram.h"

#include <unistd.h>

#include "core/AsciiText.h"
#include "core/FormatText.h"
#include "core/MessageBoxes.h"
#include "core/RunModes.h"
#include "core/Settings.h"
#include "core/platform/PlatformError.h"
#include "core/platform/Process.h"

namespace korvex::shell {

namespace {

constexpr const char* ConsentSection = "ExternesProgramm";

// The error_code overload makes a missing or unreadable path count as "no" instead of throwing.
// The regular-file test matters because folders usually carry the execute bit too and would pass
// access() alone.
bool IsExecutableFile(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<std::filesystem::path> ResolveExternalProgram(const std::string& name,
                                                            const std::filesystem::path& programFolder,
                                                            std::string& why) {
    const std::string bare = TrimBlanksAndControls(name);
    // Any separator or colon is refused, so joining the name to the folder below cannot lead out
    // of it.
    if (bare.empty() || bare == "." || bare == ".." || bare.find_first_of("/\\:") != std::string::npos) {
        why = FormatText("'%s' ist kein Programmname (nur ein Name aus dem Programmordner ist erlaubt)", {name});
        return std::nullopt;
    }
    std::filesystem::path candidate = programFolder / bare;
    // The name as given wins; the suffix goes only if that file is not executable. "Tool.exe" has
    // 8 characters, so the first 4, "Tool", are tried. A bare ".exe" leaves the folder itself,
    // which the next check refuses because it is no regular file.
    if (!IsExecutableFile(candidate) && EndsWithTextAscii(bare, ".exe"))
        candidate = programFolder / bare.substr(0, bare.size() - 4);
    if (!IsExecutableFile(candidate)) {
        why = FormatText("Programm '%s' ist im Programmordner '%s' nicht vorhanden", {bare, programFolder.string()});
        return std::nullopt;
    }
    return candidate;
}

bool StartExternalProgram(const std::string& projectFolder, const std::string& name,
                          const std::filesystem::path& programFolder,
                          const std::function<void(const std::string&)>& reportFailure) {
    auto failed = [&reportFailure](const std::string& why) {
        if (reportFailure)
            reportFailure(why);
        else
            WarningBox(why);
        return false;
    };
    std::string why;
    const auto program = ResolveExternalProgram(name, programFolder, why);
    if (!program) return failed(why);
    TRegIniFile& reg = GetRegIniFile();
    const std::string programName = program->filename().string();
    // One program is remembered per project folder. Allowing a second one overwrites the first, so
    // going back to the first asks again.
    if (reg.ReadString(ConsentSection, projectFolder, "") != programName) {
        const int32_t answer = MessageDlgNearCursor(
            FormatText("Das Projekt '%s' möchte das Programm '%s' aus dem Programmordner starten.\r\nZulassen?",
                       {projectFolder, programName}),
            mtConfirmation, mbYesNo, mrNo);
        if (answer != mrYes) return false;
        try {
            reg.WriteString(ConsentSection, projectFolder, programName);
        } catch (const std::exception& e) {
            TraceMsg(e.what());  // not kept: the user is asked again next time
        }
    }
    try {
        // Only PlatformError becomes a reported failure; other exceptions reach the caller.
        platform::StartProcess(*program, {}, programFolder);
    } catch (const platform::PlatformError& e) {
        return failed(e.what());
    }
    return true;
}

}  // namespace korvex::shell
