#include "core/platform/UserFolders.h"

#include <cstdlib>
#include <pwd.h>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

#include "core/platform/AtomicFile.h"

namespace korvex::platform {

namespace fs = std::filesystem;

namespace {

constexpr FileLimit UserDirsLimit{64 * 1024, "a user-dirs.dirs file"};

// The folder a line `XDG_DOCUMENTS_DIR="$HOME/Dokumente"` names: "$HOME" at its start is
// the home folder; any other value must be an absolute path.
fs::path DocumentsOfUserDirs(const fs::path& file, const fs::path& home) {
    std::string text;
    try {
        text = ReadWholeFile(file, UserDirsLimit);
    } catch (const std::exception&) {
        return {};  // no such file, or one that is no text file: the desktop names none
    }
    constexpr std::string_view key = "XDG_DOCUMENTS_DIR=";
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + from, end - from);
        from = end + 1;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        if (line.substr(0, key.size()) != key) continue;
        line.remove_prefix(key.size());
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
        if (line.size() < 2 || line.front() != '"' || line.back() != '"') return {};
        std::string value(line.substr(1, line.size() - 2));
        if (value.rfind("$HOME", 0) == 0) value = home.string() + value.substr(5);
        const fs::path p(value);
        return p.is_absolute() ? p.lexically_normal() : fs::path();
    }
    return {};
}

}  // namespace

fs::path UserHomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return fs::temp_directory_path();
}

fs::path UserDocumentsFolder() {
    const fs::path home = UserHomeFolder();
    fs::path config = home / ".config";
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') config = xdg;
    std::error_code ec;
    if (fs::path named = DocumentsOfUserDirs(config / "user-dirs.dirs", home); !named.empty() && fs::is_directory(named, ec))
        return named;
    if (fs::is_directory(home / "Documents", ec)) return home / "Documents";
    return home;
}

}  // namespace korvex::platform
