#pragma once
// The options dialog "Optionen" as a declared form: its values (what the pages show), the
// page a message asks for, the filling from the settings in force, the OK that takes them
// over in its order, and SaveGlobalOptions, which writes the program-wide options.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "controls/forms/DialogObject.h"

class TRegIniFile;

namespace korvex::shell {

class TMainFormCore;
struct TMainFormOptions;

class TOptionsValues : public forms::TDialogObject {
public:
    // Simulation
    int32_t SRefresh_ms = 100, SBase_ms = 1, GRefresh_ms = 25;
    uint8_t CpuFaktor = 0;  // 0 "x 1", 1 "x 10", 2 "x 100"
    bool EchtZeit = false;
    // The processor rows "System", "Korvex", "Main", "Sim", processors 0 to 7.
    bool SysCpu[8] = {}, ProcCpu[8] = {}, MainCpu[8] = {}, SimCpu[8] = {};
    // Verzeichnisse
    std::string ProjectsDir, BibDir, S7ImportDir, RslImportDir;
    // Anlage
    std::string SizeX_mm, SizeY_mm, SizeZ_mm;
    bool AutoStart = false, TrotzFehlern = false, Vernichter = false;
    double PlattformDicke_m = 0.04, Nennweite_m = 0.02, InnenEcke_m = 0.01;
    int32_t Dyn_XY_Z = 5, MaxTic4b = 6;
    uint8_t Sprache = 0;  // 0 German, 1 English, 2 French, 3 Spanish
    // Anlage Edit
    bool UseGrid = false;
    std::string Raster_mm;
    uint8_t CopyOpts = 2, ElemPaste = 2;  // 0 always new addresses, 1 never, 2 ask
    bool AntrPasteFrage = true, ScriptPasteFrage = true, NurNotwendige = true, NieAnhaengen = false,
         EinfuegenVersatz = false, LoescheOhneFrage = false, AuchKontDyns = false, ResetId = false,
         OriginKreuzMitte = false, UseAlphaBlend = false, AnlageImmerSymbole = false;
    bool QuickToOpen = true;  // the quick selection window opens by itself
    uint8_t HelpLanguage = 0;  // 0 German .. 3 Spanish
    // Anlage Darstellung
    std::string HauptWidth, HauptHeight;
    uint8_t AnzahlGon = 2;
    bool OriginKreuz = true, Anker = true, FriendLine = true, FrandsLine = true, MasterLine = true,
         TitleBarGruen = false, LichtOhneBlock = false, IniOhneRand = false, TasterOhneRand = false,
         DynamiksRotMarkieren = true;
    double HintHidePause_s = 5, ZStreckung = 1;
    double FarClipping_m = 300;  // the 3D view's far plane
    int32_t BlinkAnzahl = 2;
    // Autosave/Backup
    double AutoSaveTime_s = 3600;
    bool AutoSaveOhneFrage = false, CreateSanBackups = true;
    // SPS-Editor
    uint8_t AccuDar = 0, DefaultDar = 1, Umverdrahten = 0;
    bool AutoSave = true, AutoCompile = true, Iec = false, _24Zeichen = true, AwlPermanent = false,
         Progress = true, SymOhneFrage = false;
    std::string KommPos;
    // Externe SPS
    std::string ExternesProgramm;
    // Symbolleisten: "A&n/Aus" and the bars in the order of the page
    bool BarsShown = true;
    bool Bars[9] = {};
    uint8_t SymIconMeaning = 0;
    // Fluids
    double FluidPrecision = 1e-6;
    bool FluidDebug = false;
    // What a click in "Help Language" takes at once (the dialog's opener sets it).
    std::function<void(uint8_t)> HelpLanguageNow;
    // "Teach": takes the main window's bounds into the options at once and gives width and
    // height (the dialog's opener sets it); ScreenSizeChanged once taught.
    std::function<std::pair<int32_t, int32_t>()> TeachScreenNow;
    bool ScreenSizeChanged = false;
};

// The tool-bar bits of the page "Symbolleisten" after "A&n/Aus", in its order.
inline constexpr uint32_t kOptionBarBits[9] = {11, 2, 3, 4, 5, 7, 29, 30, 31};

// The processor masks in force: the online processors, the program's, the main thread's
// and the simulation thread's (0 without one).
struct TAffinityMasks {
    uint64_t System = 0, Process = 0, Main = 0, Sim = 0;
};
TAffinityMasks ReadAffinityMasks();
// The program's mask (cut to the online processors) and, when it is not empty, the main
// thread's (this thread) and the simulation thread's, each within the program's (a thread
// mask outside it gives the program's); then the masks in force.
TAffinityMasks ApplyAffinityMasks(uint64_t process, uint64_t main, uint64_t sim);

// The page that message 3165 to 3173 or 3177 asks for; empty for another number.
std::string OptionsPageFor(uint32_t msg);
// The page whose index "Options" / "ActivePage" holds (the first one when there is none).
std::string StoredOptionsPage(const TRegIniFile& reg);
void StoreOptionsPage(TRegIniFile& reg, const std::string& page);

// The CPU speed factor of the choice at the scan interval: "x 10" only above 9 ms, "x 100"
// only from 100 ms on, else 1.
int32_t CpuFaktorFor(uint8_t choice, int32_t scanMs);
// "Abstand Code -> Kommentar": the number typed (0 when none), between 20 and 70.
int32_t KommPosFrom(const std::string& text);

void FillOptionsValues(TOptionsValues& v, const TMainFormCore& core);
// OK: takes the values over in the dialog's order and marks the plant modified.
void ApplyOptionsValues(const TOptionsValues& v, TMainFormCore& core);
// Where a folder browse button of "Verzeichnisse" starts: the typed folder when it exists
// (and is no program folder), else for the projects folder the user's projects folder (made
// on first use), for the others where the user's dialogs start.
std::string FolderChooserStart(const std::string& typed, bool projects);
// What the dialog applies at once (also when it is cancelled): the help language.
void ApplyHelpLanguage(uint8_t index, TMainFormCore& core);
// Writes the program-wide options to the per-user settings.
void SaveGlobalOptions(const TMainFormOptions& o, TRegIniFile& reg);

const forms::TFormDecl& OptionsFormDecl();

// ---- page "Autosave/Backup" ----
// The plant's backups "ANL_*.bak" of the project folder, sorted by name.
std::vector<std::string> PlantBackups(const std::filesystem::path& folder);
// The warning for a selection of that many backups: "Kein Eintrag gewählt", "Zu viele
// Einträge gewählt" (recovery takes exactly one), empty when it fits.
std::string BackupSelectionProblem(size_t selected, bool onlyOne);
// "Wiederherstellen": stops the plant, saves the project, copies the backup over the plant
// file (atomically) and loads the plant from it. False with the reason shown when the copy
// failed: the plant file and the plant loaded stay as they were.
bool RecoverPlantBackup(const std::filesystem::path& folder, const std::string& backup, TMainFormCore& core);
// "Löschen": the chosen backups go.
void DeletePlantBackups(const std::filesystem::path& folder, const std::vector<std::string>& backups);

}  // namespace korvex::shell
