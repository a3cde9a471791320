#include "macros/QmLog.h"

#include <mutex>

#include "core/platform/AtomicFile.h"
#include "core/platform/TextCodec.h"

namespace korvex::macros {

namespace {

inline constexpr char LogName[] = "QmMakroLog.log";
// A log that a test series fills for weeks stays far below this; beyond it lines are dropped.
inline constexpr korvex::platform::FileLimit LogLimit{size_t{64} << 20, "a macro log"};

std::mutex gLock;
std::filesystem::path gLogFile;
bool gActive = false;

}  // namespace

void QmLogOpen(const std::filesystem::path& projectFolder) {
    std::lock_guard<std::mutex> g(gLock);
    gLogFile = projectFolder / LogName;
    gActive = true;
    try {
        korvex::platform::SaveFileIfChanged(gLogFile, "");
    } catch (const std::exception&) {
        // a log that cannot be made drops its lines
    }
}

void QmLogWrite(const std::string& text) {
    std::lock_guard<std::mutex> g(gLock);
    if (!gActive) return;
    try {
        std::string content;
        std::error_code ec;
        if (std::filesystem::exists(gLogFile, ec)) content = korvex::platform::ReadWholeFile(gLogFile, LogLimit);
        content += korvex::platform::Utf8ToWin1252(text) + "\r\n";
        if (content.size() > LogLimit.MaxBytes) return;
        korvex::platform::SaveFileIfChanged(gLogFile, content);
    } catch (const std::exception&) {
        // dropped silently: the folder went away or the file is locked
    }
}

std::string QmLogText(const std::filesystem::path& projectFolder) {
    return korvex::platform::Win1252ToUtf8(korvex::platform::ReadWholeFile(projectFolder / LogName, LogLimit));
}

void QmLogReset() {
    std::lock_guard<std::mutex> g(gLock);
    gLogFile.clear();
    gActive = false;
}

}  // namespace korvex::macros
