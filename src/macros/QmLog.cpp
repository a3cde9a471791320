#include "macros/QmLog.h"

#include <mutex>

#include "core/platform/AtomicFile.h"
#include "core/platform/TextCodec.h"

namespace korvex::macros {

namespace {

inline constexpr char LogName[] = "QmMakroLog.log";
// What the log window reads at most.
inline constexpr korvex::platform::FileLimit LogLimit{size_t{64} << 20, "a macro log"};

std::mutex gLock;
std::filesystem::path gLogFile;
bool gActive = false;
// The log's text as written last (it is saved whole after every line).
std::string gContent;
bool gFull = false;

}  // namespace

void QmLogOpen(const std::filesystem::path& projectFolder) {
    std::lock_guard<std::mutex> g(gLock);
    gLogFile = projectFolder / LogName;
    gActive = true;
    gContent.clear();
    gFull = false;
    try {
        korvex::platform::SaveFileIfChanged(gLogFile, "");
    } catch (const std::exception&) {
        // a log that cannot be made drops its lines
    }
}

std::string QmLogFullText() {
    return "#261230_0901 QmMakroLog.log full (" + std::to_string(QmLogLimitBytes >> 20) +
           " MiB): further lines are dropped";
}

void QmLogWrite(const std::string& text) {
    std::lock_guard<std::mutex> g(gLock);
    if (!gActive || gFull) return;
    std::string line = korvex::platform::Utf8ToWin1252(text) + "\r\n";
    // The last line says that the log is full: room for it stays.
    if (gContent.size() + line.size() + QmLogFullText().size() + 2 > QmLogLimitBytes) {
        gFull = true;
        line = QmLogFullText() + "\r\n";
    }
    gContent += line;
    try {
        korvex::platform::SaveFileIfChanged(gLogFile, gContent);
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
    gContent.clear();
    gFull = false;
}

}  // namespace korvex::macros
