/*
 * Writes a desktop entry and a MIME description below a data folder and then lets the desktop's
 * own tools take notice of them. The text builders only return strings; InstallDesktopIntegration
 * saves these and runs the helpers. A helper that is missing or fails leaves a note in the result,
 * while a file that cannot be written ends the installation with an exception.
 */
#include "shell/DesktopIntegration.h"

#include <cstdlib>

#include "core/platform/AtomicFile.h"
#include "core/platform/PlatformError.h"
#include "core/platform/Process.h"

namespace fs = std::filesystem;

namespace korvex::shell {

namespace {

// The desktop's helpers finish in well under a second; a hung one must not hang Korvex.
constexpr std::chrono::milliseconds kHelperBound{30000};

// The first match in PATH order wins, and an empty path means not found. Without a PATH, three
// usual folders are searched; empty entries are skipped.
fs::path FindInPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty()) {
            const fs::path candidate = fs::path(dir) / name;
            std::error_code ec;
            // With the error code, a folder that cannot be read counts as no match and raises
            // nothing.
            if (fs::is_regular_file(candidate, ec)) return candidate;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

// Each outcome becomes one note, including a PlatformError, so that one failing helper does not
// keep the next from running.
void RunHelper(const std::string& name, const std::vector<std::string>& args, TDesktopInstall& result) {
    const fs::path program = FindInPath(name);
    if (program.empty()) {
        result.Notes.push_back(name + " not installed");
        return;
    }
    try {
        const int32_t rc = platform::RunProcess(program, args, fs::current_path(), kHelperBound);
        result.Notes.push_back(name + (rc == 0 ? " done" : " ended with " + std::to_string(rc)));
    } catch (const platform::PlatformError& e) {
        result.Notes.push_back(name + ": " + e.what());
    }
}

}  // namespace

// Works in two layers, first the argument, then the key's value. The program /opt/my $app becomes
// "/opt/my \$app" with its quotes, and the value then holds "/opt/my \\$app".
std::string DesktopExecArgument(const std::string& program) {
    // Characters that make an argument need quotes, and those that need a backslash inside.
    const std::string reserved = " \t\n\"'\\><~|&;$*?#()`";
    // Decided for the whole text beforehand, since the backslash escapes below apply only inside
    // quotes.
    bool quote = false;
    for (char c : program) quote = quote || reserved.find(c) != std::string::npos;
    std::string arg;
    for (char c : program) {
        // A single percent sign would start a field code such as %f; doubled it stands for itself.
        if (c == '%') {
            arg += "%%";
            continue;
        }
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) arg += '\\';
        arg += c;
    }
    if (quote) arg = '"' + arg + '"';
    // The value of a desktop entry key escapes its backslashes once more.
    std::string value;
    // Runs last, over the escapes just added as well: one backslash in the program's path ends up
    // as four.
    for (char c : arg) value += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return value;
}

// The " %f" is added after the escaping, so it remains a field code that the desktop replaces by
// the file opened.
std::string DesktopFileText(const fs::path& program) {
    return std::string("[Desktop Entry]\n"
                       "Type=Application\n"
                       "Version=1.4\n"
                       "Name=Korvex\n"
                       "GenericName=Anlagensimulation\n"
                       "Comment=Simulator von Maschinen und Anlagen für die virtuelle Inbetriebnahme\n"
                       "Exec=") +
           DesktopExecArgument(program.string()) +
           " %f\n"
           "Terminal=false\n"
           "MimeType=" + KorvexMimeType + ";\n"
           "Categories=Development;Engineering;\n";
}

// The type name is the same constant as in the desktop entry; the two must agree for "*.san" to
// lead to the program.
std::string MimeInfoXml() {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                       "  <mime-type type=\"") +
           KorvexMimeType +
           "\">\n"
           "    <comment>Korvex-Machine</comment>\n"
           "    <glob pattern=\"*.san\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

fs::path XdgDataHome() {
    // A relative value is ignored. Without HOME the result is relative to the current folder.
    if (const char* d = std::getenv("XDG_DATA_HOME"); d && *d == '/') return d;
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : ".") / ".local" / "share";
}

TDesktopInstall InstallDesktopIntegration(const fs::path& program, const fs::path& dataHome) {
    TDesktopInstall result;
    result.DesktopFile = dataHome / "applications" / KorvexDesktopFileName;
    result.MimeFile = dataHome / "mime" / "packages" / "korvex.xml";
    std::error_code ec;
    // Errors are not looked at here: a folder that is really missing shows when the file in it is
    // saved.
    fs::create_directories(result.DesktopFile.parent_path(), ec);
    fs::create_directories(result.MimeFile.parent_path(), ec);
    platform::SaveFileIfChanged(result.DesktopFile, DesktopFileText(program));
    platform::SaveFileIfChanged(result.MimeFile, MimeInfoXml());
    // The helpers run after both files are saved, as they read them. The first gets the "mime"
    // folder, not "packages" below it.
    RunHelper("update-mime-database", {(dataHome / "mime").string()}, result);
    RunHelper("update-desktop-database", {result.DesktopFile.parent_path().string()}, result);
    RunHelper("xdg-mime", {"default", KorvexDesktopFileName, KorvexMimeType}, result);
    return result;
}

}  // namespace korvex::shell
