#include "core/RunModes.h"

#include <mutex>
#include <thread>

#include "core/MakroException.h"

std::atomic<bool> TraceMode{false};
std::atomic<bool> TestMode{false};
std::atomic<int32_t> MessageSuppressCount{0};
std::atomic<uint8_t> UiLanguage{1};

namespace {

struct ThreadIds {
    std::mutex Lock;
    bool HasVcl = false;
    std::thread::id Vcl;
    bool HasSim = false;
    std::thread::id Sim;
};

ThreadIds& Threads() {
    static ThreadIds ids;
    return ids;
}

struct TestLog {
    std::mutex Lock;
    std::vector<std::string> Lines;
    korvex::LogSink Sink;
};

TestLog& Log() {
    static TestLog log;
    return log;
}

}  // namespace

bool UnattendedMode() noexcept { return TraceMode.load() || TestMode.load(); }

void RegisterVclThread() {
    auto& t = Threads();
    std::lock_guard<std::mutex> guard(t.Lock);
    t.HasVcl = true;
    t.Vcl = std::this_thread::get_id();
}

bool IsVclThread() noexcept {
    auto& t = Threads();
    std::lock_guard<std::mutex> guard(t.Lock);
    return !t.HasVcl || t.Vcl == std::this_thread::get_id();
}

void RegisterSimThread() {
    auto& t = Threads();
    std::lock_guard<std::mutex> guard(t.Lock);
    t.HasSim = true;
    t.Sim = std::this_thread::get_id();
}

bool IsSimThread() noexcept {
    auto& t = Threads();
    std::lock_guard<std::mutex> guard(t.Lock);
    return t.HasSim && t.Sim == std::this_thread::get_id();
}

void CheckVclThread(const std::string& key) {
    if (IsVclThread()) return;
    try {
        throw EMakroException(key + "\r\n" + "Serious Error : Caller is not VclThread");
    } catch (const EMakroException&) {
        // Raised only so that the trace and test logs record the caller.
    }
}

void LogTestText(const std::string& text) {
    if (UnattendedMode()) korvex::WriteLogLine(text);
}

void TraceMsg(const std::string& text) {
    if (TraceMode.load()) korvex::WriteLogLine(text);
}

void TraceMsgFmt(const std::string& format, std::initializer_list<korvex::TFormatArg> args) {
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

void WriteLogLine(const std::string& line) {
    auto& log = Log();
    std::lock_guard<std::mutex> guard(log.Lock);
    log.Lines.push_back(line);
    if (log.Sink) log.Sink(line);
}

std::vector<std::string> TestLogLines() {
    auto& log = Log();
    std::lock_guard<std::mutex> guard(log.Lock);
    return log.Lines;
}

void ClearTestLog() {
    auto& log = Log();
    std::lock_guard<std::mutex> guard(log.Lock);
    log.Lines.clear();
}

}  // namespace korvex
