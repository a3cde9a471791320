#pragma once
// The test runner over project folders: the list of stored projects (found by a search of a
// folder tree or saved in "QmList.txt"), the series that copies each project to a scratch
// folder, has the main thread load the copy and run the standard macro on it and files the
// result in a pass report (".txt") and a failure report (".err"), and the commands that
// file project folders into category and version folders.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace korvex::macros {

// Where the test projects lie when nothing else is set, and the names inside that root.
inline constexpr char DefaultQmProjekte[] = "~/QmProjekte";
inline constexpr char TempDirForTest[] = "TempDirForTest";
inline constexpr char QmListFileName[] = "QmList.txt";
inline constexpr char DefaultSearchMask[] = "anlage.san";
// The settings section of the runner.
inline constexpr char TestSection[] = "Test";

// "~" and "~/..." stand for the home folder.
std::string ExpandHomeFolder(const std::string& path);
// The last part of a listed folder (its name).
std::string ProjectFolderName(const std::string& entry);
// A file name against a mask of "*" and "?", ignoring case.
bool MatchesMask(const std::string& name, const std::string& mask);

// Every file below `start` that matches the mask adds its folder once per file; subfolders
// whose name begins with "." are not searched, symbolic links to folders are not followed.
// Folders are visited depth first in name order. `skip` names folders left out (the
// scratch copies).
std::vector<std::string> SearchProjectFolders(const std::filesystem::path& start, const std::string& mask,
                                              const std::vector<std::filesystem::path>& skip = {});

// The files directly in `from`, without ".bak" files, into `to` created anew.
void CopyFolderFiles(const std::filesystem::path& from, const std::filesystem::path& to);
// The whole tree of `from` into `to` created anew.
void CopyFolderTree(const std::filesystem::path& from, const std::filesystem::path& to);
// Removes a folder inside `root` with its contents; never a folder outside the root, never
// through a symbolic link (a link is removed as the link).
void RemoveFolderInRoot(const std::filesystem::path& root, const std::filesystem::path& folder);

// The list in "QmList.txt" of the root, one folder a line.
void SaveQmList(const std::filesystem::path& root, const std::vector<std::string>& entries);
std::vector<std::string> LoadQmList(const std::filesystem::path& root);

// Lines appended to a report file (8-bit code page, CR LF), the file made when missing.
void AppendReportLines(const std::filesystem::path& file, const std::vector<std::string>& lines);
// Renames base.txt and base.err to base_<stamp>.txt / .err; a rename that fails is skipped.
void ClearReportFiles(const std::string& base, const std::string& stamp);

// What a command that files folders did: the entries moved, and a message for each entry
// that stayed where it was.
struct TFolderMoveResult {
    std::vector<std::string> Moved;
    std::vector<std::string> Messages;
};
// Moves each entry to <root>/<word>/<name>. An entry whose target exists, or whose name
// another entry of the same command shares, stays (the message names both).
TFolderMoveResult MoveProjectFolders(const std::filesystem::path& root, const std::string& word,
                                     const std::vector<std::string>& entries);
// The plant file's version: the first four bytes of "Anlage.san" (little-endian).
int32_t PlantFileVersion(const std::filesystem::path& projectFolder);
// Moves each entry to <root>/<word>/<word>_<version, 3 digits>/<name>; an entry already
// there is left alone, one whose target exists stays with the message "Directory ...
// already exists. Please check.".
TFolderMoveResult SortProjectFolders(const std::filesystem::path& root, const std::string& word,
                                     const std::vector<std::string>& entries);

enum class TQmProjectResult { Passed, Failed, Skipped };

struct TQmProjectOutcome {
    std::string Folder;
    TQmProjectResult Result = TQmProjectResult::Skipped;
};

struct TQmSeriesOptions {
    std::vector<std::string> DirList;
    std::string QmProjektDir;   // the root
    std::string StandardMakro;  // the macro file run on every project
    std::string ReportBase;     // + ".txt", + ".err"
    std::string ProgramVersion;
    // Bounds of the waits for the main thread: the load of a project, the end of its macro
    // (then it is aborted and fails).
    std::chrono::milliseconds LoadBound = std::chrono::seconds(120);
    std::chrono::milliseconds MacroBound = std::chrono::seconds(600);
    // The fixed pauses: after the copy, after the macro's end.
    std::chrono::milliseconds CopyPause = std::chrono::milliseconds(100);
    std::chrono::milliseconds EndPause = std::chrono::milliseconds(1000);
    // "QmCurrentPrj" of the settings (the copy being tested); default: the user settings.
    std::function<void(const std::string&)> SetCurrentProject;
    // After the last project, not after a stop (thread of the runner).
    std::function<void()> OnSeriesEnd;
};

// The runner's worker thread: one project after the other until the list ends or it is
// told to stop (then after the report of its current project).
class TQmDirListThread {
public:
    explicit TQmDirListThread(TQmSeriesOptions options);
    ~TQmDirListThread();  // asks for the stop and waits for the end
    TQmDirListThread(const TQmDirListThread&) = delete;
    TQmDirListThread& operator=(const TQmDirListThread&) = delete;

    void Terminate() { FTerminated = true; }
    bool Finished() const { return FFinished; }
    void WaitFor();
    std::vector<TQmProjectOutcome> Outcomes() const;

private:
    void Execute();
    TQmProjectResult TestProject(const std::string& folder);
    bool SaveReportFile();
    void Pause(std::chrono::milliseconds ms);

    TQmSeriesOptions FOptions;
    std::string FReportFileName, FErrorFileName;
    std::chrono::steady_clock::time_point FProjektStart;
    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FFinished{false};
    mutable std::mutex FLock;
    std::vector<TQmProjectOutcome> FOutcomes;
    std::thread FThread;
};

// Stops the series of the runner window (after its current project); set by the window.
extern std::function<void()> TerminateQmDirListThreadHook;
void TerminateQmDirListThread();

// The header line of a project's report, the duration line of a failed one.
std::string ReportDurationLine(std::chrono::milliseconds elapsed);

}  // namespace korvex::macros
