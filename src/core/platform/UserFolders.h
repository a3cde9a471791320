#pragma once
// The user's own folders as the desktop names them: the home folder and the documents
// folder (the XDG user folder "DOCUMENTS", else "Documents" in the home folder, else the
// home folder itself).

#include <filesystem>

namespace korvex::platform {

// $HOME, else the account's home folder, else the system's temporary folder.
std::filesystem::path UserHomeFolder();
// XDG_DOCUMENTS_DIR of the user's user-dirs.dirs, else ~/Documents when it exists, else
// the home folder. Nothing is made.
std::filesystem::path UserDocumentsFolder();

}  // namespace korvex::platform
