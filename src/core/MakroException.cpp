#include "core/MakroException.h"

#include <mutex>

#include "core/RunModes.h"

namespace {

std::mutex& HookLock() {
    static std::mutex lock;
    return lock;
}

korvex::ExceptionReportHook& Hook() {
    static korvex::ExceptionReportHook hook;
    return hook;
}

}  // namespace

EMakroException::EMakroException(const std::string& msg, int32_t helpContext)
    : std::runtime_error(msg), FHelpContext(helpContext) {
    if (!UnattendedMode()) return;
    korvex::ExceptionReportHook hook;
    {
        std::lock_guard<std::mutex> guard(HookLock());
        hook = Hook();
    }
    if (!hook) {
        korvex::WriteLogLine(msg);  // headless: the log is the exception log
        return;
    }
    // A failing report must never replace the exception being raised.
    try {
        hook(msg);
    } catch (...) {
    }
}

namespace korvex {

void SetExceptionReportHook(ExceptionReportHook hook) {
    std::lock_guard<std::mutex> guard(HookLock());
    Hook() = std::move(hook);
}

}  // namespace korvex
