#pragma once
// The hooks through which windows of later libraries plug into the main window: each hook
// with the issue that brings its window and what it serves. Menu items, tool buttons and
// main-form messages meant for such a window run its hook; until the hook is installed the
// items are disabled and a message writes a line to the test log.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::platform {
struct MainFormMessage;
}

namespace korvex::shell {

struct TLaterWindow {
    const char* Hook;
    int32_t Issue;     // the issue that fills the hook; 0 none planned
    const char* What;  // what the hook serves
};

const std::vector<TLaterWindow>& LaterWindows();
const TLaterWindow* FindLaterWindow(std::string_view hook);
// "hook ElementBaum (issue 53)"
std::string LaterWindowText(std::string_view hook);

// Runs the hook with the message; without it writes "<number> <handler>: <LaterWindowText>
// not installed" to the test log and gives 0.
int64_t RunLaterWindowHook(std::string_view hook, const platform::MainFormMessage& m, std::string_view handler);

}  // namespace korvex::shell
