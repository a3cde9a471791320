#pragma once
// The hooks through which windows and commands of their own libraries plug into the main
// window, and what each serves. Menu items, tool buttons and main-form messages meant for
// such a window run its hook; while the hook is not installed the items are disabled, their
// tool tip tells the user that this version has no such window, and a message writes a line
// to the test log.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::platform {
struct MainFormMessage;
}

namespace korvex::shell {

// A window, or a command without a window of its own (an export, a download, a web page).
enum class THookServes : uint8_t { Window, Command };

struct TMainWindowHook {
    const char* Name;
    THookServes Serves;
    const char* What;  // what the hook serves, with the main-form messages that reach it
};

const std::vector<TMainWindowHook>& MainWindowHooks();
const TMainWindowHook* FindMainWindowHook(std::string_view name);

// What the tool tip of a disabled item adds while the hook is not installed, in the user's
// words (UTF-8): "Dieses Fenster gibt es in dieser Version nicht."
std::string HookMissingHint(std::string_view name);

// Runs the hook with the message; without it writes "<number> <handler>: <hook> not
// installed" to the test log and gives 0.
int64_t RunMainWindowHook(std::string_view name, const platform::MainFormMessage& m, std::string_view handler);

}  // namespace korvex::shell
