#pragma once
// What the MDI child windows keep in the project ini: their class ids, the window section
// "%.3d_%.3d" of class id and running window number, and the position keys; and the rule
// that keeps a restored window on a visible monitor.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TZqIniFile;

namespace korvex::shell {

enum TMDIChildTypes : uint8_t {
    mcNone = 0,
    mcOldGrafForm = 1,
    mcSymTableForm = 2,
    mcS7Editor = 3,
    mcDBEditor = 4,
    mcAdrForm = 5,
    mcUDTEditor = 6,
    mcQuerverweise = 7,
    mcElementBaum = 8,
    mcGLGrafForm = 9,
    mcSTEditor = 10,
    mcNewGrafForm = 11,
    mcRslAliasTableForm = 12
};

// The running window number the main form sets while it reads or writes the project-local
// settings (0 otherwise). Main thread.
int32_t& MdiWindowNumber();
std::string MdiIniSection(int32_t classId, int32_t windowNumber);

struct TRect {
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
    bool Contains(int32_t x, int32_t y) const { return x >= Left && y >= Top && x < Left + Width && y < Top + Height; }
    bool operator==(const TRect&) const = default;
};

// A window's state and normal bounds as stored: WState 0 normal, 1 minimised, 2 maximised.
struct TWindowPlacement {
    int32_t WState = 0;
    TRect Bounds;
    bool operator==(const TWindowPlacement&) const = default;
};

// Writes WState and, when normal, Left, Top, Width and Height. A maximised active child
// makes every child maximised. Nothing without a project ini.
void SaveFormPos(TZqIniFile* ini, const std::string& section, TWindowPlacement placement, bool activeChildMaximised);
// Reads them back: WState above 2 or unreadable counts as 0; a maximised active child
// makes it maximised; missing bounds keep `current`. Nothing (current) without an ini.
TWindowPlacement ReadFormPos(const TZqIniFile* ini, const std::string& section, const TWindowPlacement& current,
                             bool activeChildMaximised);

// The window's new top left when the point 100 pixels inside its top left corner lies on
// no monitor (the primary monitor's top left), else none.
std::optional<std::pair<int32_t, int32_t>> KeepOnMonitor(const TRect& window, const std::vector<TRect>& monitors,
                                                         const TRect& primary);

}  // namespace korvex::shell
