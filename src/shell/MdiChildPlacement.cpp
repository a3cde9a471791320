/*
 * Stores and restores where MDI child windows stood, one ini section per window, and finds a new
 * place for a window whose corner has left the monitors. SaveFormPos and ReadFormPos share the
 * same keys, so a change to one must be made in the other.
 */
#include "shell/MdiChildPlacement.h"

#include <algorithm>

#include "core/FormatText.h"
#include "core/Settings.h"
#include "shell/MainFormSettings.h"

namespace korvex::shell {

int32_t& MdiWindowNumber() {
    static int32_t number = 0;
    return number;
}

// Class 3 and window 12 give "003_012".
std::string MdiIniSection(int32_t classId, int32_t windowNumber) {
    return FormatText("%.3d_%.3d", {classId, windowNumber});
}

void SaveFormPos(TZqIniFile* ini, const std::string& section, TWindowPlacement placement, bool activeChildMaximised) {
    if (!ini) return;
    if (activeChildMaximised) placement.WState = 2;
    TZqIniFile::TUpdateScope scope(*ini);
    ini->WriteInteger(section, "WState", ReadWindowState(placement.WState));
    // The bounds of a maximised or minimised window are not written, so they cannot replace the
    // stored normal ones.
    if (ReadWindowState(placement.WState) == 0) {
        ini->WriteInteger(section, "Left", placement.Bounds.Left);
        ini->WriteInteger(section, "Top", placement.Bounds.Top);
        ini->WriteInteger(section, "Width", placement.Bounds.Width);
        ini->WriteInteger(section, "Height", placement.Bounds.Height);
    }
    scope.Save();
}

TWindowPlacement ReadFormPos(const TZqIniFile* ini, const std::string& section, const TWindowPlacement& current,
                             bool activeChildMaximised) {
    if (!ini) return current;
    TWindowPlacement p = current;
    // A maximised active child wins over the stored state, and the stored bounds are then not
    // read.
    p.WState = activeChildMaximised ? 2 : ReadWindowState(ini->ReadInteger(section, "WState", 0));
    if (p.WState == 0) {
        p.Bounds.Left = ini->ReadInteger(section, "Left", current.Bounds.Left);
        p.Bounds.Top = ini->ReadInteger(section, "Top", current.Bounds.Top);
        p.Bounds.Width = ini->ReadInteger(section, "Width", current.Bounds.Width);
        p.Bounds.Height = ini->ReadInteger(section, "Height", current.Bounds.Height);
    }
    return p;
}

std::optional<std::pair<int32_t, int32_t>> KeepOnMonitor(const TRect& window, const std::vector<TRect>& monitors,
                                                         const TRect& primary) {
    // With one monitor of 1920 x 1080 at 0, 0, a window at 1900, 0 is tested at 2000, 100 and
    // moves to 0, 0; one at 1800, 0 stays.
    const int32_t x = window.Left + 100, y = window.Top + 100;
    if (std::any_of(monitors.begin(), monitors.end(), [&](const TRect& m) { return m.Contains(x, y); }))
        return std::nullopt;
    return std::make_pair(primary.Left, primary.Top);
}

}  // namespace korvex::shell
