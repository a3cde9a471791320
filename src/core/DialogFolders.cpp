#include "core/DialogFolders.h"

#include <mutex>
#include <system_error>

#include "core/Projekt.h"
#include "core/Settings.h"
#include "core/platform/Process.h"
#include "core/platform/UserFolders.h"

namespace korvex {

namespace fs = std::filesystem;

namespace {

struct TLastChoice {
    std::mutex Lock;
    fs::path Folder;
};

TLastChoice& LastChoice() {
    static TLastChoice last;
    return last;
}

fs::path Normal(const fs::path& p) {
    std::error_code ec;
    fs::path n = fs::weakly_canonical(fs::absolute(p, ec), ec);
    return ec ? p.lexically_normal() : n;
}

// A folder a dialog may start in.
bool Usable(const fs::path& folder) {
    std::error_code ec;
    return !folder.empty() && folder.is_absolute() && fs::is_directory(folder, ec) && !InProgramFolder(folder);
}

fs::path StandIn() {
    {
        TLastChoice& last = LastChoice();
        std::lock_guard<std::mutex> guard(last.Lock);
        if (Usable(last.Folder)) return last.Folder;
    }
    if (const std::string own = UserProjectFolder(); Usable(own)) return own;
    const fs::path projects = MakeFolderOnFirstUse(UserProjectsFolder());
    std::error_code ec;
    if (fs::is_directory(projects, ec)) return projects;
    // A projects folder that cannot be made (its parent in the program's tree, or not
    // writable): a dialog starts in the documents folder, with no name of a missing folder in
    // its name field.
    return platform::UserDocumentsFolder();
}

}  // namespace

fs::path DefaultProjectsFolder() { return platform::UserDocumentsFolder() / "Korvex"; }

// The program's own folder; for a program run from its build tree (a CMake build folder a
// few levels above it) the whole tree.
const fs::path& ProgramTree() {
    static const fs::path tree = [] {
        const fs::path program = platform::ProgramFolder();
        if (program.empty()) return fs::path();
        const fs::path own = Normal(program);
        fs::path up = own;
        std::error_code ec;
        for (int level = 0; level < 5 && up.has_relative_path(); ++level, up = up.parent_path())
            if (fs::is_regular_file(up / "CMakeCache.txt", ec)) return up;
        return own;
    }();
    return tree;
}

bool InProgramFolder(const fs::path& folder) {
    const fs::path& own = ProgramTree();
    if (own.empty() || folder.empty()) return false;
    const fs::path f = Normal(folder);
    auto o = own.begin();
    auto i = f.begin();
    for (; o != own.end(); ++o, ++i)
        if (i == f.end() || *i != *o) return false;
    return true;
}

std::string UserFolderSetting(const std::string& stored, const fs::path& fallback) {
    if (stored.empty() || InProgramFolder(stored)) return fallback.string();
    return stored;
}

std::string UserProjectsFolder() {
    return UserFolderSetting(GetRegIniFile().ReadString("MainWindow", "ProjectsDirV50", ""), DefaultProjectsFolder());
}

std::string MakeFolderOnFirstUse(const std::string& folder) {
    std::error_code ec;
    if (!folder.empty() && !InProgramFolder(folder) && !fs::exists(folder, ec)) fs::create_directories(folder, ec);
    return folder;
}

std::string UserProjectFolder() {
    const TProjekt* p = Projekt();
    return p && p->HasOwnFolder() ? p->ProjektDir() : std::string();
}

std::string DialogStartFolder(const std::string& wanted) {
    if (wanted.empty()) return StandIn().string();
    const fs::path w(wanted);
    std::error_code ec;
    // The projects folder is made when a dialog first starts in it; taken for a file name in
    // its parent, it would stand in the dialog's name field.
    if (!fs::exists(w, ec) && Normal(w) == Normal(UserProjectsFolder())) MakeFolderOnFirstUse(wanted);
    if (fs::is_directory(w, ec)) return Usable(w) ? wanted : StandIn().string();
    // A file name: its folder must do, else the name goes into the stand-in folder.
    const fs::path folder = w.parent_path();
    if (Usable(folder)) return wanted;
    return (StandIn() / w.filename()).string();
}

void NoteDialogChoice(const std::string& chosen) {
    if (chosen.empty()) return;
    const fs::path p(chosen);
    std::error_code ec;
    const fs::path folder = fs::is_directory(p, ec) ? p : p.parent_path();
    if (!Usable(folder)) return;
    TLastChoice& last = LastChoice();
    std::lock_guard<std::mutex> guard(last.Lock);
    last.Folder = folder;
}

void ForgetDialogChoices() {
    TLastChoice& last = LastChoice();
    std::lock_guard<std::mutex> guard(last.Lock);
    last.Folder.clear();
}

}  // namespace korvex
