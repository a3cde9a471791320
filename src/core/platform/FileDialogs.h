#pragma once
// The shared file dialogs of the program: one service with a fixed set of dialogs, each
// with its kind and options, which every subsystem uses (symbol import and export,
// element libraries, files added to a project ...). Filters are written as the program
// writes them everywhere: "Text|pattern;pattern|Text|pattern". The window installs the
// dialogs; without it (headless, tests) every dialog is cancelled.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvex::platform {

enum class TFileDialogId : uint8_t {
    SaveDialogSym,
    OpenDialogSym,
    OpenDialogHauptBase,
    OpenDialogBib,
    SaveDialogBib,
    OpenDialogRsLogixDataTypeImExport,
    SaveDialogAnlExport,
    SaveDialogAwlExport,
};

struct TFileDialogOptions {
    bool Save = false;             // a save dialog, else an open dialog
    bool OverwritePrompt = false;  // asks before an existing file is replaced
    bool HideReadOnly = false;     // no "open read-only" choice
    bool NoChangeDir = false;      // the current folder is the same afterwards
    bool EnableSizing = false;     // the dialog can be resized
    bool AllowMultiSelect = false;
    bool operator==(const TFileDialogOptions&) const = default;
};

// The dialog's name and its own options.
const char* FileDialogName(TFileDialogId id);
const TFileDialogOptions& FileDialogOptions(TFileDialogId id);

struct TFileDialogRequest {
    std::string Title;
    std::string Filter;  // "Text|pattern;pattern|..."
    int32_t FilterIndex = 1;  // from 1
    std::string InitialDir;
    std::string FileName;
    std::string DefaultExt;  // without the dot
    // Options a caller sets for its use of the dialog, in place of the dialog's own.
    std::optional<TFileDialogOptions> Options;
};

struct TDialogFilter {
    std::string Text;
    std::vector<std::string> Patterns;
    bool operator==(const TDialogFilter&) const = default;
};
// The filter's pairs; a text without patterns (an odd count) gets none.
std::vector<TDialogFilter> ParseDialogFilter(const std::string& filter);

// The modal folder chooser "Verzeichnis auswählen".
struct TFolderRequest {
    std::string Caption;
    std::string StartFolder;  // empty: the chooser's own start
    bool AllowCreate = true;  // the user may make new folders in it
};

class IFileDialogService {
public:
    virtual ~IFileDialogService() = default;
    // The chosen files, empty when cancelled.
    virtual std::vector<std::string> Execute(TFileDialogId id, const TFileDialogRequest& request,
                                             const TFileDialogOptions& options) = 0;
    // The chosen folder; none when cancelled.
    virtual std::optional<std::string> ChooseFolder(const TFolderRequest& request) = 0;
};

void SetFileDialogService(IFileDialogService* service);
// Main thread. Empty when cancelled or when no window shows dialogs.
std::vector<std::string> ExecuteFileDialog(TFileDialogId id, const TFileDialogRequest& request);
// Main thread. Shows the folder chooser; true with `folder` set to the chosen folder when the
// user confirmed one, false (and `folder` unchanged) when cancelled or when no window shows
// dialogs.
bool ChooseDirectory(const std::string& caption, std::string& folder, bool allowCreate = true);

}  // namespace korvex::platform
