#pragma once
// Where the user's file and folder dialogs start, and the user's folders the program
// proposes: never the program's own folder (nor a folder inside it, such as a build tree),
// never the process's working folder.

#include <filesystem>
#include <string>

namespace korvex {

// The user's projects folder by default: "Korvex" in the user's documents folder (else in
// the home folder). Nothing is made.
std::filesystem::path DefaultProjectsFolder();
// A folder the program must not propose: the program's own folder or one inside it (for a
// program run from its build tree, anywhere in that tree).
bool InProgramFolder(const std::filesystem::path& folder);
// A stored folder setting as the program uses it: the stored text, unless it is empty or
// lies in the program's own folder (settings of older versions named it): then `fallback`.
std::string UserFolderSetting(const std::string& stored, const std::filesystem::path& fallback);
// The projects folder of the settings ("MainWindow"/"ProjectsDirV50"), else the default.
std::string UserProjectsFolder();
// The folder made when it does not exist yet (a user folder's first use); the folder as
// given. A folder that cannot be made is left to the dialog, which then starts elsewhere.
std::string MakeFolderOnFirstUse(const std::string& folder);

// The open project's own folder; empty for a new project that has none yet (its scratch
// folder is nothing the user should look for files in).
std::string UserProjectFolder();

// The folder (or file name) a dialog starts with. `wanted` is what the caller proposes: a
// folder, or a file name with or without its folder. It is taken when its folder exists and
// is no program folder; otherwise the folder last chosen in a dialog, then the open
// project's own folder, then the user's projects folder (made on first use) stand in, a
// proposed file name kept.
std::string DialogStartFolder(const std::string& wanted = {});
// A file or folder the user chose in a dialog: its folder is the next dialog's start.
void NoteDialogChoice(const std::string& chosen);
// Forgets the last choice (a test's fresh start).
void ForgetDialogChoices();

}  // namespace korvex
