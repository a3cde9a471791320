/*
 * Holds a fixed table of window hooks and sends a message to one of them by name. The table serves
 * the texts: running a hook asks the platform's hook registry and consults the table only to
 * describe a hook that is not installed. A hook that is installed but has no row here therefore
 * still runs.
 */
#include "shell/LaterWindows.h"

#include "core/RunModes.h"
#include "core/platform/MessageQueue.h"
#include "core/platform/WindowHooks.h"

namespace korvex::shell {

const std::vector<TLaterWindow>& LaterWindows() {
    // Built on the first call and constant from then on, so the row pointers that FindLaterWindow
    // hands out stay valid while the program runs. The first column is the key and must match,
    // letter for letter, the name used to install and run the hook, such as "ScriptEditor" or
    // "CdsGlobalVar" in the location navigator.
    static const std::vector<TLaterWindow> hooks = {
        {"ElementBaum", 53, "element tree window (3080, 3154, 3155, 3298)"},
        {"Suchen", 53, "search and replace window (3050)"},
        {"Gruppen", 53, "group manager (3064)"},
        {"QuickAnker", 53, "quick anchor-point window"},
        {"Bibliothek", 53, "element libraries \"*.zqe\": save the selection, load into the plant"},
        {"QuickSelected", 53, "quick selection window"},
        {"EditorCommands", 53, "marking, fixing and reference-point commands (3114, 3116, 3129, 3130, 3214-3216, 13114)"},
        {"Medien", 57, "media manager"},
        {"Fluids", 57, "fluid properties window"},
        {"AdressenTabelle", 72, "address table (3083, 3184, 3296, address tool bar)"},
        {"SymbolTabelle", 72, "symbol table (3085, 3297, symbol tool bar)"},
        {"SymbolImportExport", 72, "symbol file import and export, import and export filters"},
        {"Querverweise", 71, "cross references (3084, cross-reference tool bar)"},
        {"Umverdrahten", 71, "rewiring window"},
        {"ScriptEditor", 71, "element script editor (3043, 3070)"},
        {"QuickKomScript", 71, "quick comment-script window"},
        {"AliasTabelle", 76, "RSLogix tag alias table (3060, 3086, 3152, 3268)"},
        {"RsLogix", 76, "STL source import, RSLogix data types export"},
        {"Optionen", 52, "options dialog (3164-3173)"},
        {"CpuEigenschaften", 52, "CPU properties dialog"},
        {"BausteineImAS", 52, "blocks in the CPU memory"},
        {"CpuView", 52, "CPU debugger window (3234)"},
        {"CpuDump", 52, "CPU dump window"},
        {"BlockOpen", 67, "open-block dialog (3295)"},
        {"BlockDialogs", 67, "new-block dialog (3257)"},
        {"MassenDbs", 67, "mass creation of data blocks"},
        {"BlockPrint", 67, "printing of chosen blocks"},
        {"AwlExport", 67, "STL source export of blocks"},
        {"BlockEditor", 66, "block editor (3174, 3236, 3301-3305)"},
        {"BlockShowRunning", 66, "the running block shown in its editor at a breakpoint (3235)"},
        {"BlockDownload", 66, "download of the active block editor's block (F11, the compile buttons)"},
        {"Graf3D", 65, "3D window (3306)"},
        {"ExterneSps", 73, "external PLC dialog"},
        {"ErstellMakros", 74, "interface macro window"},
        {"CdsGlobalVar", 75, "CoDeSys global variable window (3186)"},
        {"OmrGlobalVar", 78, "Omron global variable window (3187)"},
        {"MakroFenster", 80, "macro window (3270, 3271, 3278, macro of 3276)"},
        {"TestDirs", 80, "test runner over project folders"},
        {"UdtListe", 0, "UDT list (developer menu)"},
        {"DataSetLog", 0, "trace log of the declaration grids (developer menu)"},
        {"WebSeite", 0, "product web site (none yet)"},
    };
    return hooks;
}

// Compares the characters, not the addresses, and with letter case. An unknown name gives nullptr,
// which callers have to test.
const TLaterWindow* FindLaterWindow(std::string_view hook) {
    for (const TLaterWindow& w : LaterWindows())
        if (hook == w.Hook) return &w;
    return nullptr;
}

std::string LaterWindowText(std::string_view hook) {
    std::string text = "hook " + std::string(hook);
    // An unknown hook and one with issue 0 both get the short form: "UdtListe" gives "hook
    // UdtListe", while "Graf3D" gives "hook Graf3D (issue 65)".
    if (const TLaterWindow* w = FindLaterWindow(hook); w && w->Issue > 0)
        text += " (issue " + std::to_string(w->Issue) + ")";
    return text;
}

int64_t RunLaterWindowHook(std::string_view hook, const platform::MainFormMessage& m, std::string_view handler) {
    // Tests whether there is a result, not its value: a hook that ran and answered 0 is handled
    // and must not be logged as missing.
    if (auto result = platform::RunWindowHook(hook, m)) return *result;
    // For message 3306, handler "Open" and hook "Graf3D" the line reads "3306 Open: hook Graf3D
    // (issue 65) not installed".
    LogTestText(std::to_string(m.Msg) + " " + std::string(handler) + ": " + LaterWindowText(hook) + " not installed");
    // An installed hook may answer 0 as well, so the caller cannot tell from the result alone
    // whether a window took the message.
    return 0;
}

}  // namespace korvex::shell
