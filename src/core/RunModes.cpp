/*
 * Keeps the process-wide mode flags, remembers two registered threads and collects the log of
 * unattended runs. Text enters through the LogTest and TraceMsg functions, which test the flags,
 * and ends in WriteLogLine, which does not test them but appends to one mutex-guarded log and
 * hands the line to the sink. A thread has to register itself, since the caller's own id is what
 * gets stored.
 */
#include "core/RunModes.h"
#include "core/TestLogRange.h"

#include <mutex>
#include <thread>

#include "core/MakroExceptionBase.h"

std::atomic<bool> TraceMode{false};
std::atomic<bool> TestMode{false};
std::atomic<int32_t> MessageSuppressCount{0};
std::atomic<uint8_t> UiLanguage{1};
std::atomic<bool> QmMakroRunning{false};
std::atomic<bool> QmTestSeriesMode{false};
std::atomic<int32_t> QmNormalReportLines{0};

namespace {

// One registered thread (the main thread, the simulation thread).
class RegisteredThread {
public:
    // Registering again replaces the earlier id, so the latest caller counts as the thread.
    void Register() {
        std::lock_guard<std::mutex> guard(FLock);
        FId = std::this_thread::get_id();
        FKnown = true;
    }
    // unknown: the answer when no thread was registered yet
    bool IsCurrent(bool unknown) {
        std::lock_guard<std::mutex> guard(FLock);
        return FKnown ? FId == std::this_thread::get_id() : unknown;
    }

private:
    std::mutex FLock;
    bool FKnown = false;
    std::thread::id FId;
};

RegisteredThread& VclThread() {
    static RegisteredThread t;
    return t;
}

RegisteredThread& SimThread() {
    static RegisteredThread t;
    return t;
}

struct TestLog {
    std::mutex Lock;
    std::vector<std::string> Lines;
    size_t Bytes = 0;
    bool Full = false;
    korvex::LogSink Sink;
};

// Built on first use, so code that runs during static initialisation can already log.
TestLog& Log() {
    static TestLog log;
    return log;
}

}  // namespace

bool UnattendedMode() noexcept {
    return TraceMode.load() || TestMode.load() || QmMakroRunning.load() || QmTestSeriesMode.load();
}

void RegisterVclThread() { VclThread().Register(); }
bool korvex::IsVclThread() noexcept { return VclThread().IsCurrent(true); }
void RegisterSimThread() { SimThread().Register(); }
bool korvex::IsSimThread() noexcept { return SimThread().IsCurrent(false); }

void CheckVclThread(const std::string& key) {
    if (korvex::IsVclThread()) return;
    // Noted in the trace and test logs only, so that they record the caller.
    korvex::NoteInExceptionLog(key + "\r\n" + "Serious Error : Caller is not VclThread");
}

void LogTestText(const std::string& text) {
    if (UnattendedMode()) korvex::WriteLogLine(text);
}

void LogTestTextCounted(const std::string& text) {
    LogTestText(text);
    ++QmNormalReportLines;
}

void TraceMsg(const std::string& text) {
    if (TraceMode.load()) korvex::WriteLogLine(text);
}

void TraceMsgFmt(const std::string& format, std::initializer_list<korvex::TFormatArg> args) {
    // Left before the formatting, so that a call costs little while tracing is off.
    if (!TraceMode.load()) return;
    try {
        korvex::WriteLogLine(korvex::FormatText(format, args));
    } catch (const EMakroException&) {
        korvex::WriteLogLine(format);
    }
}

namespace korvex {

void SetTestLogSink(LogSink sink) {
    auto& log = Log();
    std::lock_guard<std::mutex> guard(log.Lock);
    log.Sink = std::move(sink);
}

std::string TestLogFullText() {
    return "#261230_0900 Report full (" + std::to_string(TestLogLimitBytes >> 20) +
           " MiB): further lines are dropped";
}

// Bytes counts the text of the lines without line breaks. A line that exactly reaches the limit is
// still taken; the first one beyond it is replaced by the notice, and from then on even short
// lines are dropped until ClearTestLog.
void WriteLogLine(const std::string& line) {
    auto& log = Log();
    std::lock_guard<std::mutex> guard(log.Lock);
    if (log.Full) return;
    if (log.Bytes + line.size() > TestLogLimitBytes) {
        log.Full = true;
        const std::string full = TestLogFullText();
        log.Lines.push_back(full);
        if (log.Sink) log.Sink(full);
        return;
    }
    log.Bytes += line.size();
    log.Lines.push_back(line);
    // The sink runs with the log's mutex held, which keeps its lines in the order of the list. It
    // must therefore not call a function of this log: the mutex is not recursive.
    if (log.Sink) log.Sink(line);
}

std::vector<std::string> TestLogLines() {
    auto& log = Log();
    std::lock_guard<std::mutex> guard(log.Lock);
    return log.Lines;
}

std::vector<std::string> TestLogLinesFrom(size_t first) {
    auto& log = Log();
    std::lock_guard<std::mutex> guard(log.Lock);
    // Keeps the start iterator within the list. With five lines, 3 gives the last two and 5 gives
    // none.
    if (first >= log.Lines.size()) return {};
    return {log.Lines.begin() + static_cast<std::ptrdiff_t>(first), log.Lines.end()};
}

// Resetting Full lets lines in again; the sink stays set.
void ClearTestLog() {
    auto& log = Log();
    std::lock_guard<std::mutex> guard(log.Lock);
    log.Lines.clear();
    log.Bytes = 0;
    log.Full = false;
}

int32_t TestLogLineCount() {
    auto& log = Log();
    std::lock_guard<std::mutex> guard(log.Lock);
    return static_cast<int32_t>(log.Lines.size());
}

}  // namespace korvex
