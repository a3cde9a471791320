/*
 * Describes the hooks that windows and commands plug into, and runs a hook with a message. The
 * table here is descriptive: it tells a window from a command for the user's hint, while the
 * handlers themselves are kept by the platform and found there by name. RunMainWindowHook
 * therefore does not look into the table, and a hook installed under an unlisted name would still
 * run.
 */
#include "shell/MainWindowHooks.h"

#include "core/RunModes.h"
#include "core/platform/MessageQueue.h"
#include "core/platform/WindowHooks.h"

namespace korvex::shell {

const std::vector<TMainWindowHook>& MainWindowHooks() {
    using enum THookServes;
    // Serves is the field that changes behaviour, through HookMissingHint. The message numbers in
    // What are text for the reader; the routing by number is in MainFormMessageTable.
    static const std::vector<TMainWindowHook> hooks = {
        {"ElementBaum", Window, "element tree window (3080, 3154, 3155, 3298)"},
        {"Suchen", Window, "search and replace window (3050)"},
        {"Gruppen", Window, "group manager (3064)"},
        {"QuickAnker", Window, "quick anchor-point window"},
        {"Bibliothek", Command, "element libraries \"*.zqe\": save the selection, load into the plant"},
        {"QuickSelected", Window, "quick selection window"},
        {"EditorCommands", Command, "marking, fixing and reference-point commands (3114, 3116, 3129, 3130, 3214-3216, 13114)"},
        {"Medien", Window, "media manager"},
        {"Fluids", Window, "fluid properties window"},
        {"AdressenTabelle", Window, "address table (3083, 3184, 3296, address tool bar)"},
        {"SymbolTabelle", Window, "symbol table (3085, 3297, symbol tool bar)"},
        {"SymbolImportExport", Command, "symbol file import and export, import and export filters"},
        {"Querverweise", Window, "cross references (3084, cross-reference tool bar)"},
        {"Umverdrahten", Window, "rewiring window"},
        {"ScriptEditor", Window, "element script editor (3043, 3070)"},
        {"QuickKomScript", Window, "quick comment-script window"},
        {"AliasTabelle", Window, "RSLogix tag alias table (3060, 3086, 3152, 3268)"},
        {"RsLogix", Command, "STL source import, RSLogix data types export"},
        {"Optionen", Window, "options dialog (3164-3173)"},
        {"CpuEigenschaften", Window, "CPU properties dialog"},
        {"BausteineImAS", Window, "blocks in the CPU memory"},
        {"CpuView", Window, "CPU debugger window (3234)"},
        {"CpuDump", Window, "CPU dump window"},
        {"BlockOpen", Window, "open-block dialog (3295)"},
        {"BlockDialogs", Window, "new-block dialog (3257)"},
        {"MassenDbs", Command, "mass creation of data blocks"},
        {"BlockPrint", Command, "printing of chosen blocks"},
        {"AwlExport", Command, "STL source export of blocks"},
        {"BlockEditor", Window, "block editor (3174, 3236, 3301-3305)"},
        {"BlockShowRunning", Command, "the running block shown in its editor at a breakpoint (3235)"},
        {"BlockDownload", Command, "download of the active block editor's block (F11, the compile buttons)"},
        {"Graf3D", Window, "3D window (3306)"},
        {"ExterneSps", Window, "external PLC dialog"},
        {"ErstellMakros", Window, "interface macro window"},
        {"CdsGlobalVar", Window, "CoDeSys global variable window (3186)"},
        {"OmrGlobalVar", Window, "Omron global variable window (3187)"},
        {"MakroFenster", Window, "macro window (3270, 3271, 3278, macro of 3276)"},
        {"TestDirs", Command, "test runner over project folders"},
        {"UdtListe", Window, "UDT list (developer menu)"},
        {"DataSetLog", Window, "trace log of the declaration grids (developer menu)"},
        {"WebSeite", Command, "the product's web site"},
    };
    return hooks;
}

// Compares the text, case included. The pointer stays valid because the table is static and const.
const TMainWindowHook* FindMainWindowHook(std::string_view name) {
    for (const TMainWindowHook& h : MainWindowHooks())
        if (name == h.Name) return &h;
    return nullptr;
}

std::string HookMissingHint(std::string_view name) {
    // An unknown name gives a null pointer and falls to the window wording. "BlockPrint", marked
    // Command, gets the first text, "Suchen" the second.
    const TMainWindowHook* h = FindMainWindowHook(name);
    return h && h->Serves == THookServes::Command ? "Diese Funktion gibt es in dieser Version nicht."
                                                 : "Dieses Fenster gibt es in dieser Version nicht.";
}

int64_t RunMainWindowHook(std::string_view name, const platform::MainFormMessage& m, std::string_view handler) {
    // The optional tells a missing hook from one that answered 0: the 0 of an installed hook is
    // returned without a log line.
    if (auto result = platform::RunWindowHook(name, m)) return *result;
    // For message 3043 without its hook the line reads "3043 CmEdithScript: ScriptEditor not
    // installed".
    LogTestText(std::to_string(m.Msg) + " " + std::string(handler) + ": " + std::string(name) + " not installed");
    return 0;
}

}  // namespace korvex::shell
