/*
 * Builds the main menu as a flat list of entries and runs, enables, ticks and captions the items
 * by name. An entry finds its menu through its parent's name, and its position in the list is its
 * position in that menu. TMainMenu keeps only a map from item names to commands; the rest comes
 * from the table or is asked from the model at each call. A click looks up the entry, checks the
 * undo and redo rules, then runs the command if one is set and otherwise the entry's window hook.
 * Commands must therefore be set before an item without a hook can do anything.
 */
#include "shell/MainMenuTable.h"

#include <array>
#include <memory>
#include <stdexcept>

#include "core/MakroException.h"
#include "core/RunModes.h"
#include "core/platform/MessageQueue.h"
#include "core/platform/WindowHooks.h"
#include "plant/SimGlobals.h"
#include "plant/UnDo.h"
#include "shell/MainWindowHooks.h"
#include "views/VisuGlobals.h"

namespace korvex::shell {

namespace {

using K = TMenuItemKind;
using E = TMenuEnable;
using C = TMenuCheck;

// A top-level menu.
constexpr TMenuEntry Menu(const char* name, const char* caption, int32_t group) {
    // The values here and in the helpers below follow the field order of TMenuEntry, so a field
    // added there in the middle must be added in each of them too. Only this helper sets a group
    // index; the others write -1.
    return {name, "", caption, "", group, K::Menu, E::Always, C::None, "", 0, 0};
}
// The parent may itself be a submenu, as with MIImportBausteine inside MIImportieren. Enabled()
// answers true for this kind without a command.
constexpr TMenuEntry Sub(const char* name, const char* parent, const char* caption) {
    return {name, parent, caption, "", -1, K::Submenu, E::Always, C::None, "", 0, 0};
}
// Has no hook, so the item stays disabled and Click returns false until SetAction gives it a
// command.
constexpr TMenuEntry Item(const char* name, const char* parent, const char* caption, const char* key = "") {
    return {name, parent, caption, key, -1, K::Item, E::Always, C::None, "", 0, 0};
}
// An item served by a window's hook; a click hands it `msg` (0: the click itself).
constexpr TMenuEntry Hooked(const char* name, const char* parent, const char* caption, const char* hook,
                            uint32_t msg = 0, int64_t wParam = 0, const char* key = "") {
    // A command set with SetAction takes precedence over this hook. Several items may share one
    // hook, since the click also hands over the item's name.
    return {name, parent, caption, key, -1, K::Item, E::Always, C::None, hook, msg, wParam};
}
// The check value only selects what Checked() asks; the click itself still needs a command,
// because no hook is entered.
constexpr TMenuEntry Check(const char* name, const char* parent, const char* caption, TMenuCheck check,
                           const char* key = "") {
    return {name, parent, caption, key, -1, K::Check, E::Always, check, "", 0, 0};
}
// Shows no caption but still has a name of its own, as names are unique in the table. With neither
// command nor hook it is never enabled unless an action is set for it.
constexpr TMenuEntry Separator(const char* name, const char* parent) {
    return {name, parent, "", "", -1, K::Separator, E::Always, C::None, "", 0, 0};
}
// The empty parent keeps the entry out of every menu, while Click and Enabled treat it like an
// item. The key may be empty too, as for ANextGrafik, which is then reached by its name.
constexpr TMenuEntry ShortcutOnly(const char* name, const char* caption, const char* key, const char* hook = "") {
    return {name, "", caption, key, -1, K::Action, E::Always, C::None, hook, 0, 0};
}

// Puts the table together in three steps: the entries up to the Grafik menu, the graphic windows
// made in a loop, then the rest. The order matters because MenuChildren returns entries in table
// order. An item is found by its exact name, so a new entry needs a name not yet used and a parent
// spelled exactly like an existing menu.
std::vector<TMenuEntry> MakeTable() {
    std::vector<TMenuEntry> t = {
        Menu("MProjekt", "&Projekt", 0),
        Item("MIProjektNeu", "MProjekt", "&Neu"),
        Item("MIProjektOeffnen", "MProjekt", "Ö&ffnen"),
        Sub("MIProjektNeuoeffnen", "MProjekt", "N&eu öffnen"),
        Item("MIAllesspeichern", "MProjekt", "&Alles speichern", "Shift+F2"),
        Item("MIProjektSpeichernUnter", "MProjekt", "Speichern &unter..."),
        Item("MIDateienHinzufuegen", "MProjekt", "Dateien &hinzufügen"),
        Item("Kommentar1", "MProjekt", "Kommentar"),
        Sub("MIImportieren", "MProjekt", "&Importieren"),
        Sub("MIImportBausteine", "MIImportieren", "&Bausteine"),
        Hooked("MIImportAwlQuelle", "MIImportBausteine", "S7 - AWL - Quelle", "RsLogix"),
        Hooked("MIEditImportFilter", "MIImportBausteine", "Edit Import Filter", "SymbolImportExport"),
        Sub("MIImportSymboltabelle", "MIImportieren", "&Symboltabelle"),
        Hooked("MISymlistErsetzen", "MIImportSymboltabelle", "&Ersetzen", "SymbolImportExport"),
        Hooked("MISymListAnhaengen", "MIImportSymboltabelle", "&Anhängen", "SymbolImportExport"),
        Hooked("MIImportRslDataTypes", "MIImportieren", "RsLogix-DataTypes", "RsLogix"),
        Sub("MIExportieren", "MProjekt", "E&xportieren"),
        Hooked("MIExportS7Bausteine", "MIExportieren", "S7-&Bausteine", "AwlExport"),
        Hooked("MIExportSymboltabelle", "MIExportieren", "&Symboltabelle", "SymbolImportExport"),
        Hooked("MIEditExportFilter", "MIExportieren", "Edit Export Filter", "SymbolImportExport"),
        Sub("MIExportRsLogix", "MIExportieren", "&RsLogix"),
        Hooked("MIExportRslDataTypes", "MIExportRsLogix", "Data Types", "RsLogix"),
        Item("MiKonsistenz", "MProjekt", "Konsistenz prüfen"),
        Item("MIDrucken", "MProjekt", "D&rucken..."),
        Item("MiEigenschaften", "MProjekt", "Eigenschaften"),
        Separator("MProjektSep1", "MProjekt"),
        Item("MIBeenden", "MProjekt", "&Beenden"),

        Menu("MBearbeiten", "&Bearbeiten", 20),
        {"MiUnDo", "MBearbeiten", "UnDo", "Ctrl+Z", -1, K::Item, E::UnDo, C::None, "", 0, 0},
        {"MiReDo", "MBearbeiten", "ReDo", "", -1, K::Item, E::ReDo, C::None, "", 0, 0},
        Item("MIEditElem", "MBearbeiten", "Edit"),
        Hooked("MiEditScript", "MBearbeiten", "Edit Script", "ScriptEditor", 3262),
        Item("MIKopieren", "MBearbeiten", "Kopieren"),
        Item("MIEinfuegen", "MBearbeiten", "Einfügen"),
        Item("MILoeschen", "MBearbeiten", "Löschen"),
        Hooked("MIAlleKinderMarkieren", "MBearbeiten", "Alle Kinder markieren", "EditorCommands", 3114),
        Hooked("MiNurdieKindermarkieren", "MBearbeiten", "Nur die Kinder markieren ", "EditorCommands", 13114),
        Item("Allemarkieren1", "MBearbeiten", "Alle markieren"),
        Hooked("Markierungumkehren1", "MBearbeiten", "Markierung umkehren", "EditorCommands", 3116),
        Item("MIAusblenden", "MBearbeiten", "Ausblenden"),
        Item("MIKinderAusblenden", "MBearbeiten", "Kinder Ausblenden"),
        Item("MIEinblenden", "MBearbeiten", "Einblenden"),
        Item("MIKinderEinblenden", "MBearbeiten", "Mit Kinder Einblenden"),
        Hooked("MiSuchen", "MBearbeiten", "Suchen && Ersetzen", "Suchen", 3050),
        Item("MiAusrichten", "MBearbeiten", "Ausrichten"),
        Item("MIFocussieren", "MBearbeiten", "In Bildmitte anzeigen"),

        Menu("MAnlage", "&Anlage", 40),
        Check("MIStart", "MAnlage", "St&art / Stop", C::PlantRunning, "F4"),
        Item("MILangsamer", "MAnlage", "Langsamer", "F6"),
        Item("MISchneller", "MAnlage", "Schneller", "F7"),
        Item("EchteZeit1", "MAnlage", "Echte Zeit", "F8"),
        Sub("MIAndere", "MAnlage", "E&rweitert"),
        Item("AZeitlupe100", "MIAndere", "Zeitlupe 100:1"),
        Item("AZeitlupe10", "MIAndere", "Zeitlupe 10:1"),
        Item("AEchteZeit", "MIAndere", "E&chte Zeit"),
        Item("AZeitraffer10", "MIAndere", "Zeitraffer 1:10"),
        Item("AZeitraffer100", "MIAndere", "Zeitraffer 1:100"),
        Separator("MAnlageSep1", "MAnlage"),
        // The element palette (also the graphic tool bar's "Neues Element").
        Item("MINeuesElement", "MAnlage", "Neues E&lement"),
        Hooked("MIEdit", "MAnlage", "&Elementbaum", "ElementBaum", 3298, 1, "Ctrl+D"),
        Sub("MIBibliothek", "MAnlage", "Bibliothek"),
        Hooked("MIBibSpeichernAls", "MIBibliothek", "Speichern Als", "Bibliothek"),
        Hooked("MIBibLaden", "MIBibliothek", "Laden", "Bibliothek"),
        Hooked("MIGruppen", "MAnlage", "Gruppen", "Gruppen", 3064),
        Hooked("MIMedien", "MAnlage", "Medien", "Medien"),
        Hooked("MiFluids", "MAnlage", "Fluids", "Fluids"),
        Hooked("MIAdressentabelle", "MAnlage", "Adressen&tabelle", "AdressenTabelle", 3296, 1),
        Sub("MIDynamiksloeschen", "MAnlage", "&Dynamiks"),
        Item("ANichtSpeicherbareLoeschen", "MIDynamiksloeschen", "Normale löschen"),
        Item("ASpeicherbareLoeschen", "MIDynamiksloeschen", "Speicherbare löschen"),
        Item("AKontinuierlicheLoeschen", "MIDynamiksloeschen", "Kontinuierliche Löschen"),
        Item("AAlleSichtBarMachen", "MIDynamiksloeschen", "Alle sichtbar machen"),
        Item("MiResetIDs", "MIDynamiksloeschen", "Reset IDs"),
        Item("MIResetZeit", "MAnlage", "Reset Ze&it"),

        Menu("MGrafik", "&Grafik", 60),
        Item("MIGrafikProps", "MGrafik", "Eigenschaften"),
        Hooked("MI3DAnsicht2", "MGrafik", "3D-Ansicht", "Graf3D", 3306),
    };
    // The sixteen graphic windows; the first nine have Alt+1 .. Alt+9.
    static const auto graf = [] {
        // TMenuEntry holds bare char pointers, so the texts built here need an owner that lives as
        // long as the table; the static variable is that owner.
        struct TGraf {
            std::array<std::string, GrafCount> Names, Captions, Keys;
        } g;
        // Index 0 gives "MGraf_0_00", "Grafik 1" and "Alt+1"; index 9 gives "MGraf_0_09", "Grafik
        // 10" and no key. Names count from 0, captions and keys from 1.
        for (int32_t i = 0; i < GrafCount; ++i) {
            const auto n = static_cast<size_t>(i);
            g.Names[n] = std::string("MGraf_0_") + (i < 10 ? "0" : "") + std::to_string(i);
            g.Captions[n] = "Grafik " + std::to_string(i + 1);
            g.Keys[n] = i < 9 ? "Alt+" + std::to_string(i + 1) : std::string();
        }
        return g;
    }();
    // The pointers are taken only now, when the strings have reached their final place. A short
    // string can keep its text inside the object, so a pointer taken before a move could be left
    // dangling.
    for (size_t n = 0; n < GrafCount; ++n)
        t.push_back(Item(graf.Names[n].c_str(), "MGrafik", graf.Captions[n].c_str(), graf.Keys[n].c_str()));
    // A second list, because the loop's entries have to follow MI3DAnsicht2 in the Grafik menu.
    const std::vector<TMenuEntry> rest = {
        Menu("MSPS", "&SPS", 80),
        Hooked("MISymboltabelle", "MSPS", "S&ymboltabelle", "SymbolTabelle", 3297, 1),
        Hooked("MIQuerverweise", "MSPS", "&Querverweise", "Querverweise", 3051),
        Hooked("MIUmverdrahten", "MSPS", "&Umverdrahten", "Umverdrahten"),
        Item("MIResetSPS", "MSPS", "&Reset SPS"),
        Item("MISpsurloeschen", "MSPS", "SPS ur&löschen"),
        Hooked("MISPSDrucken", "MSPS", "Drucken", "BlockPrint", 3255),
        Hooked("MIBausteineImAS", "MSPS", "Bausteine im AS", "BausteineImAS", 3256),
        Hooked("MIMassenDbs", "MSPS", "Viele gleiche DBs erzeugen", "MassenDbs"),
        Hooked("MiAliasTabelle", "MSPS", "Alias-Tabelle", "AliasTabelle", 3060),
        Hooked("MICpuDump", "MSPS", "CPU Dump", "CpuDump"),
        Hooked("MICPUEigenschaften", "MSPS", "&CPU-Eigenschaften", "CpuEigenschaften", 3253),
        Separator("MSPSSep1", "MSPS"),
        Hooked("MiExterneSPS", "MSPS", "Externe SPS", "ExterneSps"),
        Item("MiExterneSPSV2", "MSPS", "Externe SPS V2.0"),
        Item("MiCoDeSysTypeImport", "MSPS", "CoDeSys Type Import"),
        Hooked("MiSchnittstellenErstellung", "MSPS", "Erstell-Makros", "ErstellMakros"),
        Hooked("MiCdsGlobalVar", "MSPS", "CoDeSys VAR_GLOBAL", "CdsGlobalVar", 3186),
        Hooked("MiOmrGlobalVar", "MSPS", "OMRON VAR_GLOBAL", "OmrGlobalVar", 3187),

        Menu("Baustein2", "Baustein", 90),
        Hooked("MIBausteinNeu", "Baustein2", "&Neu", "BlockDialogs", 3257),
        Hooked("MIBausteinOeffnen", "Baustein2", "Ö&ffnen", "BlockOpen", 3295, 1, "F3"),
        Sub("MIBausteinNeuOeffnen", "Baustein2", "Zuletzt verwendet"),

        Menu("MAnsicht", "A&nsicht", 120),
        Check("MISymbolleiste", "MAnsicht", "S&ymbolleiste", C::ToolbarVisible),
        Check("MIStatusleiste", "MAnsicht", "S&tatusleiste", C::StatusBarVisible),
        // The active 2D window's view until the window brings a menu of its own.
        Separator("MAnsichtSep1", "MAnsicht"),
        Sub("MIDimension", "MAnsicht", "&Dimension"),
        Item("MIDimXY", "MIDimension", "&X - Y"),
        Item("MIDimYZ", "MIDimension", "&Y - Z"),
        Item("MIDimXZ", "MIDimension", "X - &Z"),
        Item("MIStarkVerkleinern", "MAnsicht", "Stark Verkleinern"),
        Item("MIVergroessern", "MAnsicht", "Ver&grössern"),
        Item("MIVerkleinern", "MAnsicht", "Ver&kleinern"),

        Menu("MExtras", "Extras", 130),
        Hooked("MiQuickFixPunkt", "MExtras", "Quick Anker", "QuickAnker"),
        Hooked("MiQuickKomScript", "MExtras", "Quick Kom/Script", "QuickKomScript"),
        Hooked("MiQuickSelected", "MExtras", "Quick Selected", "QuickSelected"),
        Item("Stopuhr1", "MExtras", "Stopuhr"),
        Hooked("MiOptionen", "MExtras", "Optionen", "Optionen", 3164, 3164),
        Item("MITcpIpServer", "MExtras", "TCP/IP-Server"),
        Hooked("MiMakro", "MExtras", "Makro", "MakroFenster"),
        Hooked("MiSelectTestDirs", "MExtras", "Select TestDirs", "TestDirs"),
        // The developer windows of the importers, the types and the declaration grids.
        Sub("MiEntwickler", "MExtras", "Entwickler"),
        Hooked("RsLogixTags", "MiEntwickler", "RsLogixTags", "RsLogix"),
        Hooked("RsLogixDataTypes", "MiEntwickler", "RsLogixDataTypes", "RsLogix"),
        Hooked("TestCsv", "MiEntwickler", "TestCsv", "SymbolImportExport"),
        Hooked("TestXls", "MiEntwickler", "TestXls", "RsLogix"),
        Hooked("S7UdtForm", "MiEntwickler", "S7UdtForm", "UdtListe"),
        Hooked("ComDataSetLogForm", "MiEntwickler", "ComDataSetLogForm", "DataSetLog"),

        Menu("MFenster", "&Fenster", 140),
        Item("MINebeneinader", "MFenster", "&Nebeneinander"),
        Item("MIUntereinander", "MFenster", "&Untereinander"),
        Item("MIUeberlappend", "MFenster", "Ü&berlappend"),
        Item("Allelinksoben1", "MFenster", "Alle links oben"),
        Item("Aktiveslinksoben1", "MFenster", "Aktives links oben"),
        Item("MiAlleSchliessen", "MFenster", "Alle schliessen"),
        Item("MIDoppeltGross", "MFenster", "Beide Bildschirme"),

        Menu("MHilfe", "&Hilfe", 150),
        Item("MIInhalt", "MHilfe", "&Inhalt"),
        Item("MIIndex", "MHilfe", "Inde&x"),
        Item("MIKurzanleitung", "MHilfe", "Kurzanleitung"),
        Item("MIBeispielsitzung", "MHilfe", "&Beispielsitzung"),
        Hooked("MIWebSeite", "MHilfe", "&Web-Seite", "WebSeite"),
        Item("MIInfo", "MHilfe", "In&fo..."),

        // Commands reached by their keys or tool buttons alone.
        ShortcutOnly("AStop", "Stop", "F5"),
        ShortcutOnly("ADownload", "Über&tragen", "F11", "BlockDownload"),
        ShortcutOnly("AHilfe", "Hilfe", "F1"),
        ShortcutOnly("ANextGrafik", "Anlage bearbeiten", ""),
        ShortcutOnly("TBSymboltabelle", "Symbole", ""),
        ShortcutOnly("TbDimClick", "Ansicht ändern", ""),
    };
    // Copies the entries with their pointers; the texts are literals, so they outlast the local
    // list.
    t.insert(t.end(), rest.begin(), rest.end());
    return t;
}

}  // namespace

const std::vector<TMenuEntry>& MainMenuTable() {
    // Built on the first call and constant from then on, so pointers to its entries, as
    // FindMenuEntry and MenuChildren return them, stay valid until the program ends.
    static const std::vector<TMenuEntry> table = MakeTable();
    return table;
}

// Compares the whole name with regard to case and returns the first match, or null for an unknown
// name. Callers have to test for null; the methods of TMainMenu do so before they use the entry.
const TMenuEntry* FindMenuEntry(std::string_view name) {
    for (const TMenuEntry& e : MainMenuTable())
        if (name == e.Name) return &e;
    return nullptr;
}

// Returns direct children only; for a submenu among them the caller asks again with its name.
// Top-level menus and actions both have an empty parent, so they are left out by kind, and an
// empty parent gives an empty list. The top-level menus have to be taken from MainMenuTable()
// itself.
std::vector<const TMenuEntry*> MenuChildren(std::string_view parent) {
    std::vector<const TMenuEntry*> children;
    for (const TMenuEntry& e : MainMenuTable())
        if (parent == e.Parent && e.Kind != TMenuItemKind::Action && e.Kind != TMenuItemKind::Menu) children.push_back(&e);
    return children;
}

// ---- TMainMenu ---------------------------------------------------------------------------

void TMainMenu::SetAction(std::string_view name, Action action) {
    // A command for an item the table does not have is a mistake of the program.
    if (!FindMenuEntry(name)) throw EPlainError("menu item '" + std::string(name) + "' is not in the menu table");
    // A second action for the same name replaces the first. An empty one removes the command, and
    // the item falls back to its hook if it has one.
    if (action)
        FActions[std::string(name)] = std::move(action);
    else
        FActions.erase(std::string(name));
}

bool TMainMenu::HasAction(std::string_view name) const { return FActions.count(std::string(name)) != 0; }

// Tells whether a click would find something to run now. The result depends on the undo list, the
// set commands and the installed hooks, so it can change between two calls and has to be asked
// again before a menu is shown.
bool TMainMenu::Enabled(std::string_view name) const {
    const TMenuEntry* e = FindMenuEntry(name);
    if (!e) return false;
    // Menus are answered first, since they normally have neither command nor hook and would
    // otherwise be disabled with all their items.
    if (e->Kind == TMenuItemKind::Menu || e->Kind == TMenuItemKind::Submenu) return true;
    // The undo and redo rules come before the command: MiUnDo has a command all the time but is
    // disabled while there is no step to undo.
    if (e->Enable == TMenuEnable::UnDo && !UnDoList().UnDoPossible()) return false;
    if (e->Enable == TMenuEnable::ReDo && !UnDoList().ReDoPossible()) return false;
    if (HasAction(name)) return true;
    // Without a command the item depends on its window: it becomes enabled once the hook is
    // installed. The empty hook name is sorted out first.
    return *e->Hook != '\0' && platform::WindowHookInstalled(e->Hook);
}

bool TMainMenu::Click(std::string_view name) {
    const TMenuEntry* e = FindMenuEntry(name);
    if (!e) return false;
    // Checked here again because a click can come from a key or a message without Enabled() having
    // been asked.
    if (e->Enable == TMenuEnable::UnDo && !UnDoList().UnDoPossible()) return false;
    if (e->Enable == TMenuEnable::ReDo && !UnDoList().ReDoPossible()) return false;
    if (auto it = FActions.find(std::string(name)); it != FActions.end()) {
        // The copy also keeps the running function alive if the command removes or replaces its
        // own entry in FActions; the iterator is not used after this line.
        const Action action = it->second;  // the command may replace the item's command
        action();
        // Reached only when the command returns normally. A command that clicks another item with
        // a command, as TBSymboltabelle may do, makes this run once for each of the two.
        if (AfterCommand) AfterCommand();
        return true;
    }
    // Neither command nor hook: nothing ran, so the caller gets false.
    if (*e->Hook == '\0') return false;
    // The name travels along because some items differ in nothing else: MISymlistErsetzen and
    // MISymListAnhaengen send message 0 and parameter 0 to the same hook. MIBausteinOeffnen, in
    // contrast, sends message 3295 with parameter 1.
    const platform::MainFormMessage m{e->HookMsg, e->HookWParam, 0,
                                      std::make_shared<const std::string>(e->Name)};
    // Asked before the hook runs, so the result tells whether one was installed at the time of the
    // click, whatever the hook itself changes.
    const bool installed = platform::WindowHookInstalled(e->Hook);
    // Called even when no hook is installed, so that the missing one is noted in the test log.
    // AfterCommand does not run on this path.
    RunMainWindowHook(e->Hook, m, e->Name);
    return installed;
}

// Puts the caption together at each call, since the undo index and the window names change while
// the program runs. An unknown name gives an empty text.
std::string TMainMenu::Caption(std::string_view name) const {
    const TMenuEntry* e = FindMenuEntry(name);
    if (!e) return {};
    // With undo index 3 the caption reads "UnDo 3". The redo item has no number and keeps its
    // table caption.
    if (e->Enable == TMenuEnable::UnDo) return std::string(e->Caption) + " " + std::to_string(UnDoList().UnDoIndex());
    // The graphic windows' items take the windows' names.
    const std::string_view graf = "MGraf_0_";
    if (name.substr(0, graf.size()) == graf) {
        // Only names from the table get this far, so the rest after the prefix is a number from
        // MakeTable and stoi can read it: "07" gives 7.
        const int32_t n = std::stoi(std::string(name.substr(graf.size())));
        // A window without a name of its own falls through to the table's caption, for index 7
        // "Grafik 8".
        if (n >= 0 && n < GrafCount && !GrafNames()[static_cast<size_t>(n)].empty()) return GrafNames()[static_cast<size_t>(n)];
    }
    return e->Caption;
}

// Works out the tick at each call and stores nothing, so it follows the real state even when that
// was changed by something other than the menu item.
bool TMainMenu::Checked(std::string_view name) const {
    const TMenuEntry* e = FindMenuEntry(name);
    if (!e) return false;
    switch (e->Check) {
        case TMenuCheck::None: return false;
        // The tick on MIStart shows the simulation's status, so it also goes away when the plant
        // is stopped through AStop.
        case TMenuCheck::PlantRunning: return SimGlobals().Status() == TSimulationStatus::Run;
        // The tool bar and status bar ticks are known only to the window. While WindowCheck is not
        // set, they read as off; the test also avoids calling an empty function, which would
        // throw.
        default: return WindowCheck && WindowCheck(e->Check);
    }
}

}  // namespace korvex::shell
