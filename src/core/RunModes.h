#pragma once
// Process-wide switches of unattended runs, the program's threads and the test log.
// The switches are atomics: the simulation, macro and coupling threads read them.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/FormatText.h"

// Trace mode and unattended test mode: message boxes log their texts instead of showing
// them, and questions return the answer their caller gives for unattended runs.
extern std::atomic<bool> TraceMode;
extern std::atomic<bool> TestMode;

// Raised while elements are pasted, copied, converted or loaded; location dialogs and the
// message list do nothing while it is above zero.
extern std::atomic<int32_t> MessageSuppressCount;

// The user-interface language: 1 German, 2 English, 3 French, 4 Spanish.
extern std::atomic<uint8_t> UiLanguage;

// A macro program thread exists / the test runner works through project folders: both
// make message boxes log their texts, as test mode does.
extern std::atomic<bool> QmMakroRunning;
extern std::atomic<bool> QmTestSeriesMode;
// Report lines a clean run of the macro writes (compared with the report's line count).
extern std::atomic<int32_t> QmNormalReportLines;

bool UnattendedMode() noexcept;  // TraceMode, TestMode, QmMakroRunning or QmTestSeriesMode

namespace korvex {

// Keeps MessageSuppressCount raised for a scope, also when an exception leaves it.
class TMessageSuppressScope {
public:
    TMessageSuppressScope() noexcept { ++MessageSuppressCount; }
    ~TMessageSuppressScope() { --MessageSuppressCount; }
    TMessageSuppressScope(const TMessageSuppressScope&) = delete;
    TMessageSuppressScope& operator=(const TMessageSuppressScope&) = delete;
};

}  // namespace korvex

// The main (GUI) thread. Until one is registered every thread counts as the main thread,
// which is what single-threaded tools and tests expect.
void RegisterVclThread();

namespace korvex {
bool IsVclThread() noexcept;
}  // namespace korvex

void RegisterSimThread();

namespace korvex {
bool IsSimThread() noexcept;
}  // namespace korvex

// Called before work that only the main thread may do. From another thread it raises and
// at once catches an EMakroException with the key, a line break and
// "Serious Error : Caller is not VclThread" (visible in the trace or test log only); the
// caller continues either way.
void CheckVclThread(const std::string& key);

// The test log of unattended runs. LogTestText appends when test or trace mode is on.
void LogTestText(const std::string& text);
// LogTestText that also counts the line as expected (QmNormalReportLines + 1).
void LogTestTextCounted(const std::string& text);
// Internal warnings without visible effect; they reach the log in trace mode only.
void TraceMsg(const std::string& text);
// TraceMsg of a formatted text (korvex::FormatText); a broken format is traced as such.
void TraceMsgFmt(const std::string& format, std::initializer_list<korvex::TFormatArg> args);

namespace korvex {

// Where logged lines go besides the in-memory copy (a file, stderr ...). Thread-safe.
using LogSink = std::function<void(const std::string& line)>;
void SetTestLogSink(LogSink sink);
// Appends a line whatever the mode (headless message boxes use it).
void WriteLogLine(const std::string& line);
// The lines logged so far (for tests and the headless runner), and clearing them.
std::vector<std::string> TestLogLines();
void ClearTestLog();
// The number of lines logged so far (the report's line count).
int32_t TestLogLineCount();

}  // namespace korvex
