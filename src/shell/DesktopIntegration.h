#pragma once
// The plant file type on the desktop: a desktop entry for Korvex that opens a file (its
// project folder: the command line takes a file for its folder) and a shared-mime-info type
// for "*.san", both written into the user's data folder, so that no root is needed and a
// double click on "Anlage.san" in a file manager opens Korvex on that project.

#include <filesystem>
#include <string>
#include <vector>

namespace korvex::shell {

inline constexpr const char* KorvexMimeType = "application/x-korvexanlage";
inline constexpr const char* KorvexDesktopFileName = "korvex.desktop";

// The program as one argument of a desktop entry's Exec line (quoted and escaped where
// its characters need it).
std::string DesktopExecArgument(const std::string& program);
std::string DesktopFileText(const std::filesystem::path& program);
std::string MimeInfoXml();

// $XDG_DATA_HOME, else ~/.local/share.
std::filesystem::path XdgDataHome();

struct TDesktopInstall {
    std::filesystem::path DesktopFile;
    std::filesystem::path MimeFile;
    std::vector<std::string> Notes;  // what was updated, or why not
};
// Writes both files (atomically) below `dataHome` and updates the desktop's caches with
// update-mime-database, update-desktop-database and xdg-mime where they are installed.
// A file that cannot be written raises PlatformError.
TDesktopInstall InstallDesktopIntegration(const std::filesystem::path& program, const std::filesystem::path& dataHome);

}  // namespace korvex::shell
