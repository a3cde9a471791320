/*
 * Runs a list of stored projects through load and macro on a worker thread and holds the folder,
 * list and report operations around that. For each project a scratch copy is made below the root,
 * the main thread loads it through QmLoadProjectAndWait, and the end event of the macro is awaited
 * with a bound. The verdict comes from the shared test log: its line count is compared with
 * QmNormalReportLines, so both start anew for each project. The worker shares its outcomes under a
 * lock and its stop and end flags as atomics.
 */
#include "macros/QmTestRunner.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "core/MessageBoxes.h"
#include "core/RunModes.h"
#include "core/Settings.h"
#include "core/TextUtils.h"
#include "core/ZStream.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/PlatformError.h"
#include "core/platform/TextCodec.h"
#include "macros/MakroLang.h"
#include "macros/MakroPrg.h"
#include "macros/MakroRunState.h"
#include "macros/QmMakroModul.h"
#include "macros/QmProjectLoad.h"

namespace fs = std::filesystem;

namespace korvex::macros {

namespace {

// A file of a stored project (plant, blocks, pictures) stays far below this.
inline constexpr korvex::platform::FileLimit ProjectFileLimit{size_t{512} << 20, "a project file"};
// A report of years of series.
inline constexpr korvex::platform::FileLimit ReportFileLimit{size_t{256} << 20, "a test report"};

[[noreturn]] void FailFile(const std::string& what, const fs::path& path, const std::error_code& ec) {
    throw korvex::platform::FileError(what + " '" + path.string() + "': " + ec.message(), path, ec.value());
}

void CopyOneFile(const fs::path& from, const fs::path& to) {
    korvex::platform::SaveFileIfChanged(to, korvex::platform::ReadWholeFile(from, ProjectFileLimit));
}

// Creates the missing folders of the path and leaves existing contents alone; a scratch copy
// starts empty because TestProject calls RemoveFolderInRoot first.
void MakeFreshFolder(const fs::path& to) {
    std::error_code ec;
    fs::create_directories(to, ec);
    if (ec) FailFile("Cannot create the folder", to, ec);
}

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The folder's path as one text for comparisons: absolute, without "." and "..", without
// a trailing separator.
std::string NormalFolder(const fs::path& p) {
    std::string s = fs::absolute(p).lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

// The added separator keeps neighbours apart: with the root "/q/a", "/q/a/x" lies inside but
// "/q/ab" does not, nor does the root itself. The paths are compared as text, with case
// significant.
bool LiesInside(const fs::path& root, const fs::path& p) {
    const std::string r = NormalFolder(root) + "/";
    const std::string s = NormalFolder(p);
    return s.size() > r.size() && s.compare(0, r.size(), r) == 0;
}

// Matches the mask from j on against the name from i on; MatchesMask has put both in lower case. A
// "*" is tried with growing lengths, from nothing up to the whole rest: for "anlage.san" and
// "*.san" the call with k = 6 finds ".san" equal on both sides. The name must end together with
// the mask, so "anlage" does not match "anlage.san".
bool MatchAt(const std::string& n, size_t i, const std::string& m, size_t j) {
    while (j < m.size()) {
        if (m[j] == '*') {
            for (size_t k = i; k <= n.size(); ++k)
                if (MatchAt(n, k, m, j + 1)) return true;
            return false;
        }
        if (i >= n.size()) return false;
        if (m[j] != '?' && n[i] != m[j]) return false;
        ++i;
        ++j;
    }
    return i == n.size();
}

void SearchFolder(const fs::path& folder, const std::string& mask, const std::vector<std::string>& skip,
                  std::vector<std::string>& out, int depth) {
    // Deeper than any real folder tree: a tree that goes on is not searched further.
    if (depth > 64) return;
    std::vector<fs::directory_entry> entries;
    std::error_code ec;
    // An error ends the listing without a raise: the search goes on with the entries read so far.
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
         it.increment(ec))
        entries.push_back(*it);
    std::sort(entries.begin(), entries.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path().filename() < b.path().filename(); });
    std::string listed = folder.string();
    while (listed.size() > 1 && listed.back() == '/') listed.pop_back();
    for (const auto& e : entries) {
        std::error_code fe;
        if (e.is_regular_file(fe) && MatchesMask(e.path().filename().string(), mask)) out.push_back(listed);
    }
    for (const auto& e : entries) {
        std::error_code fe;
        const std::string name = e.path().filename().string();
        // is_directory follows links, so links are ruled out first; otherwise a link back up the
        // tree would be searched again.
        if (name.empty() || name[0] == '.' || e.is_symlink(fe) || !e.is_directory(fe)) continue;
        if (std::find(skip.begin(), skip.end(), NormalFolder(e.path())) != skip.end()) continue;
        SearchFolder(e.path(), mask, skip, out, depth + 1);
    }
}

// 7 gives "007", while 1234 and negative numbers stay as they are.
std::string ThreeDigits(int32_t v) {
    std::string s = std::to_string(v);
    if (v >= 0 && s.size() < 3) s.insert(0, 3 - s.size(), '0');
    return s;
}

}  // namespace

std::string ExpandHomeFolder(const std::string& path) {
    if (path.empty() || path[0] != '~' || (path.size() > 1 && path[1] != '/')) return path;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + path.substr(1);
}

// Both separators count, whatever the platform: "C:\Prj\Alt\" gives "Alt". An entry without a
// separator is its own name.
std::string ProjectFolderName(const std::string& entry) {
    std::string s = entry;
    while (s.size() > 1 && (s.back() == '/' || s.back() == '\\')) s.pop_back();
    const size_t at = s.find_last_of("/\\");
    return at == std::string::npos ? s : s.substr(at + 1);
}

bool MatchesMask(const std::string& name, const std::string& mask) {
    return MatchAt(Lower(name), 0, Lower(mask), 0);
}

std::vector<std::string> SearchProjectFolders(const fs::path& start, const std::string& mask,
                                              const std::vector<fs::path>& skip) {
    std::vector<std::string> skipped;
    for (const fs::path& p : skip) skipped.push_back(NormalFolder(p));
    std::vector<std::string> out;
    SearchFolder(start, mask, skipped, out, 0);
    return out;
}

void RemoveFolderInRoot(const fs::path& root, const fs::path& folder) {
    std::error_code ec;
    // symlink_status looks at the link itself, so a link with a missing target is found and
    // removed too. A folder that does not exist returns here, before the check against the root.
    const fs::file_status st = fs::symlink_status(folder, ec);
    if (ec || !fs::exists(st)) return;
    if (!LiesInside(root, folder))
        throw korvex::platform::FileError("Not removed, it lies outside '" + root.string() + "': '" + folder.string() + "'",
                                          folder);
    // A link is removed as the link; remove_all never follows links inside the tree.
    fs::remove_all(folder, ec);
    if (ec) FailFile("Cannot remove the folder", folder, ec);
}

void CopyFolderFiles(const fs::path& from, const fs::path& to) {
    MakeFreshFolder(to);
    std::error_code ec;
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fe;
        if (!it->is_regular_file(fe)) continue;
        if (Lower(it->path().extension().string()) == ".bak") continue;
        CopyOneFile(it->path(), to / it->path().filename());
    }
    // An iteration error ends the loop just as the last entry does; without this check a partial
    // copy would pass as complete.
    if (ec) FailFile("Cannot read the folder", from, ec);
}

// Unlike CopyFolderFiles, this takes ".bak" files along and leaves out links, so a link to a
// folder above cannot make the recursion endless.
void CopyFolderTree(const fs::path& from, const fs::path& to) {
    MakeFreshFolder(to);
    std::error_code ec;
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fe;
        if (it->is_symlink(fe)) continue;
        if (it->is_directory(fe))
            CopyFolderTree(it->path(), to / it->path().filename());
        else if (it->is_regular_file(fe))
            CopyOneFile(it->path(), to / it->path().filename());
    }
    if (ec) FailFile("Cannot read the folder", from, ec);
}

void SaveQmList(const fs::path& root, const std::vector<std::string>& entries) {
    std::string text;
    for (const std::string& e : entries) text += korvex::platform::Utf8ToWin1252(e) + "\r\n";
    korvex::platform::SaveFileIfChanged(root / QmListFileName, text);
}

std::vector<std::string> LoadQmList(const fs::path& root) {
    // Read as a text of lines like a macro file; blank lines name no folder.
    std::vector<std::string> out = ReadMakroLines(root / QmListFileName);
    out.erase(std::remove(out.begin(), out.end(), std::string()), out.end());
    return out;
}

void AppendReportLines(const fs::path& file, const std::vector<std::string>& lines) {
    std::string content;
    std::error_code ec;
    if (fs::exists(file, ec)) content = korvex::platform::ReadWholeFile(file, ReportFileLimit);
    for (const std::string& l : lines) content += korvex::platform::Utf8ToWin1252(l) + "\r\n";
    // Checked before the save, so a report that would pass the limit keeps its former contents.
    if (content.size() > ReportFileLimit.MaxBytes)
        throw korvex::platform::FileError("The report '" + file.string() + "' is full", file);
    korvex::platform::SaveFileIfChanged(file, content);
}

void ClearReportFiles(const std::string& base, const std::string& stamp) {
    for (const char* ext : {".txt", ".err"}) {
        const fs::path from = base + ext, to = base + "_" + stamp + ext;
        std::error_code ec;
        // A rename never replaces a report of the same minute.
        if (!fs::exists(from, ec) || fs::exists(to, ec)) continue;
        fs::rename(from, to, ec);
    }
}

TFolderMoveResult MoveProjectFolders(const fs::path& root, const std::string& word,
                                     const std::vector<std::string>& entries) {
    TFolderMoveResult r;
    const fs::path targetFolder = root / word;
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string name = ProjectFolderName(entries[i]);
        const fs::path target = targetFolder / name;
        // Each entry is compared with the others, case significant, so entries that share a name
        // all stay; moving the first would let the list order decide.
        std::string other;
        for (size_t j = 0; j < entries.size(); ++j)
            if (j != i && ProjectFolderName(entries[j]) == name) other = entries[j];
        std::error_code ec;
        if (!other.empty()) {
            r.Messages.push_back("#261228_1020 '" + entries[i] + "' not moved: '" + other + "' goes to the same folder '" +
                                 target.string() + "'");
            continue;
        }
        // Asked of the link itself: a link at the target blocks the move even when what it points
        // to is missing.
        if (fs::exists(fs::symlink_status(target, ec))) {
            r.Messages.push_back("#261228_1021 '" + entries[i] + "' not moved: '" + target.string() + "' exists already");
            continue;
        }
        MakeFreshFolder(targetFolder);
        fs::rename(entries[i], target, ec);
        if (ec) FailFile("Cannot move the folder '" + entries[i] + "' to", target, ec);
        r.Moved.push_back(entries[i]);
    }
    return r;
}

int32_t PlantFileVersion(const fs::path& projectFolder) {
    fs::path file = projectFolder / "Anlage.san";
    std::error_code ec;
    // The plant file's name in any case.
    for (fs::directory_iterator it(projectFolder, ec), end; !ec && it != end; it.increment(ec))
        if (Lower(it->path().filename().string()) == "anlage.san") file = it->path();
    const std::string head = korvex::platform::ReadWholeFile(file, ProjectFileLimit);
    if (head.size() < 4) throw korvex::platform::FileError("The plant file '" + file.string() + "' is too short", file);
    // The bytes 2A 01 00 00 give 42 + 256 = 298. Going through unsigned char keeps a byte of 80
    // hex or more from spreading its sign into the higher bytes.
    const auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(head[i])); };
    return static_cast<int32_t>(b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24);
}

TFolderMoveResult SortProjectFolders(const fs::path& root, const std::string& word,
                                     const std::vector<std::string>& entries) {
    TFolderMoveResult r;
    for (const std::string& e : entries) {
        // With the word "Alt" and version 7 the folder is Alt/Alt_007 below the root. The version
        // is read first, so an entry whose plant file is too short raises before a folder is
        // created for it.
        const fs::path versionFolder = root / word / (word + "_" + ThreeDigits(PlantFileVersion(e)));
        MakeFreshFolder(versionFolder);
        const fs::path target = versionFolder / ProjectFolderName(e);
        if (Lower(NormalFolder(e)) == Lower(NormalFolder(target))) continue;
        std::error_code ec;
        if (fs::exists(fs::symlink_status(target, ec))) {
            r.Messages.push_back("Directory " + target.string() + " already exists. Please check.");
            continue;
        }
        fs::rename(e, target, ec);
        if (ec) FailFile("Cannot move the folder '" + e + "' to", target, ec);
        r.Moved.push_back(e);
    }
    return r;
}

// Whole minutes, cut off: 119999 ms gives "Duration: 1 min".
std::string ReportDurationLine(std::chrono::milliseconds elapsed) {
    return "Duration: " + std::to_string(elapsed.count() / 60000) + " min";
}

// ---- the series ----

std::function<void()> TerminateQmDirListThreadHook;

void TerminateQmDirListThread() {
    if (TerminateQmDirListThreadHook) TerminateQmDirListThreadHook();
}

// Execute reads the options and file names without a lock, so they are complete before the thread
// starts and are not changed afterwards. The mode is set before the start too, or a series that
// ends at once could clear it first and leave it on.
TQmDirListThread::TQmDirListThread(TQmSeriesOptions options) : FOptions(std::move(options)) {
    FReportFileName = FOptions.ReportBase + ".txt";
    FErrorFileName = FOptions.ReportBase + ".err";
    if (!FOptions.SetCurrentProject)
        FOptions.SetCurrentProject = [](const std::string& copy) { GetRegIniFile().WriteString(TestSection, "QmCurrentPrj", copy); };
    QmTestSeriesMode = true;
    FThread = std::thread([this] { Execute(); });
}

// The stop takes effect after the current project, so this can block for as long as its load, its
// macro and the pauses last.
TQmDirListThread::~TQmDirListThread() {
    FTerminated = true;
    WaitFor();
}

// A thread cannot join itself: a call from OnSeriesEnd, which runs on the runner's own thread,
// returns at once. So does a further call after the join.
void TQmDirListThread::WaitFor() {
    if (FThread.joinable() && FThread.get_id() != std::this_thread::get_id()) FThread.join();
}

std::vector<TQmProjectOutcome> TQmDirListThread::Outcomes() const {
    std::lock_guard<std::mutex> g(FLock);
    return FOutcomes;
}

void TQmDirListThread::Pause(std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); }

// A stop is looked at after each project, once its outcome is stored. A stop during the last
// project counts as well, and OnSeriesEnd is then not called. A project whose test raises gets no
// outcome.
void TQmDirListThread::Execute() {
    bool ended = true;
    try {
        for (const std::string& folder : FOptions.DirList) {
            const TQmProjectResult result = TestProject(folder);
            {
                std::lock_guard<std::mutex> g(FLock);
                FOutcomes.push_back({folder, result});
            }
            if (FTerminated) {
                ended = false;
                break;
            }
        }
    } catch (const std::exception& e) {
        // A copy, log or report that cannot be written ends the series at once.
        ended = false;
        korvex::WriteLogLine("#261228_1030 Test series ended: " + std::string(e.what()));
    }
    // The order shows outside: the mode is off when OnSeriesEnd runs, and Finished turns true only
    // once that has returned.
    QmTestSeriesMode = false;
    if (ended && FOptions.OnSeriesEnd) FOptions.OnSeriesEnd();
    FFinished = true;
}

TQmProjectResult TQmDirListThread::TestProject(const std::string& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        ErrorBox("#141112_1334 Directory does not exist: " + folder);
        return TQmProjectResult::Skipped;
    }
    const std::string root = ExpandHomeFolder(FOptions.QmProjektDir);
    const std::string copy = JoinPath(JoinPath(root, TempDirForTest), ProjectFolderName(folder));
    RemoveFolderInRoot(root, copy);
    CopyFolderFiles(folder, copy);
    Pause(FOptions.CopyPause);

    FProjektStart = std::chrono::steady_clock::now();
    korvex::ClearTestLog();
    // The expected count belongs to the report it counts: each project's starts anew. So do
    // the box texts logged once: a box that a project shows fails it even when the one
    // before showed it too.
    QmNormalReportLines = 0;
    ResetMessageBoxState();
    LogTestTextCounted(std::string(48, '='));
    LogTestTextCounted(folder);
    LogTestTextCounted("Tested with Version: " + FOptions.ProgramVersion + " FileVer: " + std::to_string(StreamFileVersion));
    LogTestTextCounted("Main-Makro : " + FOptions.StandardMakro);

    const bool macroExists = !FOptions.StandardMakro.empty() && fs::is_regular_file(FOptions.StandardMakro, ec);
    auto& endEvent = QmEvents().QmMakroEndEvent;
    // The event is prepared before the load is posted: the macro can end before this thread waits
    // for it, and a later reset would lose that. Without a macro file the project is tested by its
    // load alone.
    if (macroExists)
        endEvent.Reset();
    else
        endEvent.Set();
    FOptions.SetCurrentProject(copy);
    std::string error;
    // The main thread opens the copy's macro log once it has loaded it, before the macro runs.
    const bool loaded = QmLoadProjectAndWait(copy, macroExists ? FOptions.StandardMakro : std::string(),
                                             FOptions.LoadBound, error, true);
    if (loaded) {
        if (macroExists && !endEvent.WaitFor(FOptions.MacroBound)) {
            LogTestText("#261228_1031 Macro stopped after " + std::to_string(FOptions.MacroBound.count() / 1000) +
                        " s: " + FOptions.StandardMakro);
            AbortMakro();
            // A second bound, so a macro that does not react to the abort cannot hold up the
            // series.
            endEvent.WaitFor(std::chrono::seconds(30));
        }
    }
    // The log is read after this pause, so lines that arrive during it still count.
    Pause(FOptions.EndPause);
    return SaveReportFile() ? TQmProjectResult::Passed : TQmProjectResult::Failed;
}

// Passes when the log has exactly the expected number of lines; the texts are not compared. A line
// noted without being counted, such as a load error or the macro timeout, makes the project fail.
bool TQmDirListThread::SaveReportFile() {
    std::vector<std::string> lines = korvex::TestLogLines();
    if (static_cast<int32_t>(lines.size()) == QmNormalReportLines) {
        lines.resize(std::min<size_t>(lines.size(), 4));
        AppendReportLines(FReportFileName, lines);
        return true;
    }
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - FProjektStart);
    // Added after the comparison, because the line would itself change the count; the log is then
    // read anew to include it. The time runs from the end of the copy and its pause.
    LogTestText(ReportDurationLine(elapsed));
    AppendReportLines(FErrorFileName, korvex::TestLogLines());
    return false;
}

}  // namespace korvex::macros
