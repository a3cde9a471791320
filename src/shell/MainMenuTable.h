#pragma once
// The main form's menu as one table: every item with its caption, shortcut, place, the
// group index of the top-level menus (an MDI child's menu of the same group index takes
// that menu's place while the child is active), its enable rule and, for an item whose
// window comes with a later library, the hook that window installs. The window builds its
// menus from the table; TMainMenu runs and shows the items (no Qt here).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korvex::shell {

class TMainFormCore;

enum class TMenuItemKind : uint8_t {
    Menu,       // a top-level menu
    Submenu,    // a menu inside a menu
    Item,
    Check,      // an item with a tick (see TMenuCheck)
    Separator,
    Action,     // no menu item: a command reached by its shortcut alone
};

// When an item can be chosen, beyond having a command.
enum class TMenuEnable : uint8_t {
    Always,
    UnDo,  // a step can be undone; the caption reads "UnDo " and the undo index
    ReDo,  // a step can be redone
};

// What a tick shows.
enum class TMenuCheck : uint8_t { None, PlantRunning, ToolbarVisible, StatusBarVisible };

struct TMenuEntry {
    const char* Name;      // the item's name ("MIProjektNeu"), unique
    const char* Parent;    // the menu it sits in; "" for a top-level menu or an action
    const char* Caption;   // as it shows, "&" marking the key letter
    const char* Shortcut;  // "F4", "Shift+F2", "Ctrl+D", "Alt+1"; "" none
    int32_t GroupIndex;    // top-level menus only, else -1
    TMenuItemKind Kind;
    TMenuEnable Enable;
    TMenuCheck Check;
    const char* Hook;      // the hook of the window that serves the item; "" none
    uint32_t HookMsg;      // the main-form message a click hands to the hook (0: the click itself)
    int64_t HookWParam;
};

const std::vector<TMenuEntry>& MainMenuTable();
const TMenuEntry* FindMenuEntry(std::string_view name);
// The entries inside one menu, in table order.
std::vector<const TMenuEntry*> MenuChildren(std::string_view parent);

// What the items do and show. Commands come from the core (model commands) and from the
// window (its dialogs); an item without a command of its own runs its hook. Main thread.
class TMainMenu {
public:
    using Action = std::function<void()>;

    void SetAction(std::string_view name, Action action);
    bool HasAction(std::string_view name) const;
    // The click of an item (also by a message that clicks it): its command, else its hook.
    // False when the item may not be chosen now, or has neither (a missing hook writes a
    // line to the test log).
    bool Click(std::string_view name);
    bool Enabled(std::string_view name) const;
    // "UnDo 3" for the undo item; the table's caption for the others.
    std::string Caption(std::string_view name) const;
    bool Checked(std::string_view name) const;
    // The window's answer for the ticks of the tool bar and the status bar.
    std::function<bool(TMenuCheck)> WindowCheck;
    // Runs after every command (the views redraw: the command may have changed the plant).
    std::function<void()> AfterCommand;

private:
    std::unordered_map<std::string, Action> FActions;
};

// The commands of the items that the core serves without a window: simulation, project,
// plant editor, views, PLC program. Called once by the core.
void InstallCoreMenuActions(TMainFormCore& core);

}  // namespace korvex::shell
