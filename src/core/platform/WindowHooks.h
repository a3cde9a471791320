#pragma once
// Places where windows of later libraries plug into the main window. A hook has a name
// and takes the main-form messages, menu clicks and tool-button clicks meant for its
// window (a menu click arrives as the message that clicks the item, or as message 0). A
// window's library installs its hook at start-up and needs neither the main window nor
// its headers:
//
//     korvex::platform::InstallWindowHook("ElementBaum", [](const MainFormMessage& m) { ...; return 0; });
//
// Hooks are installed and run in the main thread; the registry itself is thread-safe.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace korvex::platform {

struct MainFormMessage;
using WindowHook = std::function<int64_t(const MainFormMessage&)>;

// Installs or replaces the hook of that name; an empty function removes it.
void InstallWindowHook(std::string_view name, WindowHook hook);
bool WindowHookInstalled(std::string_view name);
// The hook's result, or none when no hook of that name is installed.
std::optional<int64_t> RunWindowHook(std::string_view name, const MainFormMessage& m);
// Called after every install or removal (the menus and tool bars enable their items
// again); empty: none. One listener, the main window.
void SetWindowHooksChanged(std::function<void()> listener);

}  // namespace korvex::platform
