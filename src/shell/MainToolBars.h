#pragma once
// The main form's tool bars as a table (bit, name, buttons with what a click does) and the
// rules of their dock: which bars show for the active MDI child (its request AND the user's
// choice), where a bar that is shown again goes (its group's remembered point, beside a bar
// that lies there), and the choice's items in the dock's popup menu. No Qt here: the dock
// is reached through IToolBarDock, the buttons through IToolButtons.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "shell/MainFormSettings.h"
#include "shell/MdiChildPlacement.h"

namespace korvex::shell {

// Bits of the tool bars in the choice and in a child's request (bit 1 is the old bit of the
// graphic tool bar, which bit 11 selects as well).
enum TToolBarBit : uint8_t {
    tbBasic = 0, tbGrafikAlt = 1, tbSymlist = 2, tbS7 = 3, tbDB = 4, tbAdr = 5, tbUdt = 6, tbQuer = 7,
    tbST = 10, tbGrafik = 11, tbFUP = 29, tbKOP = 30, tbAWL = 31
};

enum class TToolButtonKind : uint8_t { Button, Check, DropDown, Drag, Separator };
// What a click does: a main-menu item or action of the menu table, a window's hook,
// a command of the active MDI child, or (drag buttons) a new element dragged to a 2D window.
enum class TToolButtonTarget : uint8_t { Menu, Hook, Child, Drag, None };

struct TToolButtonInfo {
    const char* Name;     // "TbStartStop", unique over all bars
    const char* Hint;     // the tool tip ("\r" breaks it in two lines)
    TToolButtonKind Kind;
    TToolButtonTarget Target;
    const char* Command;  // the menu item (Menu), the hook (Hook), the element class (Drag)
    uint32_t HookMsg;     // what a click hands to the hook (0: the click itself)
};

struct TToolBarInfo {
    uint8_t Bit;          // the bar's own bit
    uint32_t Mask;        // the bits that select it
    const char* Holder;   // the holder in the dock ("BasicPageScroller")
    const char* Name;     // "ToolBarBasic"
    std::vector<TToolButtonInfo> Buttons;
};

const std::vector<TToolBarInfo>& MainToolBars();
// The bar that `bit` selects, or nullptr.
const TToolBarInfo* ToolBarOfBit(uint8_t bit);
const TToolButtonInfo* FindToolButton(std::string_view name);

// The items of the dock's popup menu: caption and bit.
struct TToolBarMenuItem {
    const char* Caption;
    uint8_t Bit;
};
const std::array<TToolBarMenuItem, 9>& ToolBarMenuItems();

// 0 the basic bar, 1 group A (bits 1..28), 2 group B (bits 29..31).
int32_t ToolBarGroup(uint8_t bit);
// Whether the bar shows for a child with that request.
bool ToolBarWanted(const TToolBarInfo& bar, uint32_t request, uint32_t choice);

// The dock holding the bars (the window's; a bar is named by its own bit).
class IToolBarDock {
public:
    virtual ~IToolBarDock() = default;
    virtual bool BarVisible(uint8_t bit) const = 0;
    virtual void SetBarVisible(uint8_t bit, bool visible) = 0;
    virtual TRect BarRect(uint8_t bit) const = 0;
    virtual void MoveBar(uint8_t bit, int32_t x, int32_t y) = 0;
    // Off while bars are hidden and shown one by one.
    virtual void SetAutoSize(bool on) = 0;
};

// The buttons the main-form messages set (down, enabled, image) and ask.
class IToolButtons {
public:
    virtual ~IToolButtons() = default;
    virtual void SetButtonDown(std::string_view name, bool down) = 0;
    virtual bool ButtonDown(std::string_view name) const = 0;
    virtual void SetButtonEnabled(std::string_view name, bool enabled) = 0;
    virtual void SetButtonImage(std::string_view name, int32_t image) = 0;
    // An identity of the button for the elements that keep it (not 0).
    virtual int64_t ButtonHandle(std::string_view name) const = 0;
};

struct TBarPoint {
    int32_t X = 0, Y = 0;
    bool operator==(const TBarPoint&) const = default;
};

// The user's choice and the remembered points of the basic bar and the two groups.
class TToolBarLayout {
public:
    uint32_t Choice = DefaultToolbars;
    std::array<TBarPoint, 3> Points{};  // basic, group A, group B

    // Shows the bars a child asks for and the user allows, hides the others; a child that is
    // being destroyed leaves the basic bar alone.
    void UpdateToolBar(IToolBarDock& dock, uint32_t request, bool destroying);
    // Whether the popup item of `bit` is ticked: the choice allows the bar of the bit.
    bool ChoiceAllows(uint8_t bit) const;
    // The popup item of `bit`: a ticked one takes the bar out of the choice, an unticked one
    // puts it in.
    void ToggleChoice(uint8_t bit);
    // Where a bar that is shown goes: its group's point, moved right beside a bar lying there
    // (tested twice); the group keeps the new x.
    void PlaceToolbar(IToolBarDock& dock, const TToolBarInfo& bar);
    // A visible bar's left and top become its group's point.
    void RememberToolbarPos(const IToolBarDock& dock, const TToolBarInfo& bar);

    // Section "MainWindow" of the project ini.
    void TakeIni(const TMainWindowIni& ini);
    void PutIni(TMainWindowIni& ini) const;
};

}  // namespace korvex::shell
