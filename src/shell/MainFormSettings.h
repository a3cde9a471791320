#pragma once
// The main form's settings: program-wide values of the per-user settings (sections
// "MainWindow", "Options", "Symbolik") and project-local values of "Projekt.ini"
// (section "MainWindow" for the window and its tool bars, and the sections "Schnittstelle",
// "Fluids", "Anlage", "SPS", "S7_Import", "RslImport", "Colors", "Options"). Every read has
// its default in the reading code; missing or unreadable values give it.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class TRegIniFile;
class TZqIniFile;

namespace korvex::shell {

// The user's tool-bar choice at its default (bits 0-5, 7, 10, 11, 29-31).
inline constexpr uint32_t DefaultToolbars = 0xE0000CBF;
// A stored choice with bit 1 (the old graphic tool bar) gets bit 11 instead.
uint32_t ConvertToolbarChoice(uint32_t stored);

// Section "MainWindow" of the per-user settings: folders and the first start.
struct TMainWindowRegistry {
    bool FirstStart = false;
    std::string OwnFilesDirV40;
    std::string ProjectOpenV50;
    std::string ProjectsDirV50;
    std::string BibliothekDirV50;

    // An old "ProjectsDir" is read once and deleted; the defaults (also for a stored folder
    // inside the program's own folder) are "Korvex" in the user's documents folder and the
    // projects folder + "lib".
    void Read(TRegIniFile& reg);
    // ProjectsDirV50, ProjectOpenV50 and BibliothekDirV50.
    void WriteFolders(TRegIniFile& reg) const;
};

// Section "Options" (and "Symbolik") of the per-user settings, as the main form reads it.
struct TMainFormOptions {
    int32_t HintHidePause = 5000;
    int32_t AutoSaveTime = 3600;  // seconds
    bool AutoSaveOhneFrage = false;
    bool CreateSanBackups = true;
    int32_t MaxSanBackups = 20;  // plant backups kept per project, at least 1
    int32_t BlinkAnzahl = 2;
    bool NewAddrsPaste = false, NieAddrsPaste = false;
    int32_t HauptLeft = 0, HauptTop = 0, HauptWidth = 2560, HauptHeight = 1024;
    bool IniOhneRand = false, LichtOhneBlock = false, TasterOhneRand = false;
    bool AntrPasteFrage = true, ScriptPasteFrage = true;
    bool _24Zeichen = true;
    bool TitleBarGruen = false;
    bool OriginKreuz = true, Anker = true, FriendLine = true, FrandsLine = true, MasterLine = true;
    bool StartWithError = false;
    double ZStreckung = 1.0;
    int32_t AnzahlGon = 2;  // index: 0 four, 1 eight, 2 twelve corners
    int32_t SymIconMeaning = 0;
    int32_t CopyOpts = 2;
    int32_t HelpLanguage = 1;
    int32_t ProcessAffinity = 0xFFFF, VclThreadAffinity = 0xFFFF, SimThreadAffinity = 0xFFFF;
    bool AnlageImmerSymbole = false;

    void Read(const TRegIniFile& reg);
    // The help file in the program folder for HelpLanguage.
    std::string HelpFileName() const;
};

// Window state as stored: 0 normal, 1 minimised, 2 maximised; anything else reads as 0.
int32_t ReadWindowState(int32_t stored);

// Section "MainWindow" of the project ini.
struct TMainWindowIni {
    int32_t WState = 0;
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
    bool ShowToolbar = true;
    uint32_t Toolbars = DefaultToolbars;
    int32_t Toolbar1X = 0, Toolbar1Y = 0, Toolbar2X = 0, Toolbar2Y = 0, Toolbar3X = 0, Toolbar3Y = 0;
    bool ShowStatusbar = true;

    // Defaults that depend on the screen and the tool bars.
    struct Defaults {
        int32_t WorkAreaWidth = 1024, WorkAreaHeight = 768;
        int32_t BasicToolbarWidth = 0, S7ToolbarWidth = 0;
    };
    void Read(const TZqIniFile& ini, const Defaults& d);
    // The bounds only when the state is normal.
    void Write(TZqIniFile& ini) const;
};

// The project-local keys of the main form.
struct TProjectLocalSettings {
    // Schnittstelle
    int32_t ExterneEingaenge = 1024, ExterneAusgaenge = 1024, ExterneMerker = 1024;
    std::string ExternesProgramm = "Brassel.exe";
    bool EigenerTreiber = false;
    // Anlage
    int32_t PlattFormDicke = 40000;
    int32_t EckenNachInnen = 10000;
    int32_t Dyn_XY_Z = 5;
    int32_t MaxTic4b = 6;
    bool NurNotwendige_xy = true, Nie_Anhaengen_xy = false, EinfuegenVersatz = false, LoescheOhneFrage = false,
         UseAlphaBlend = false;
    bool VernichterSemis = false, AuchKontDynsLoeschen = false, DynDeleteResetID = false, OriginKreuzMitte = false,
         DynamiksRotMarkieren = true;
    int32_t EchtzeitOptionen = 0;
    // SPS
    int32_t KommPos = 40;
    // Import folders (default: the projects folder).
    std::string S7ImportDir, RslImportDir;
    // Colors: the eight-character values of the letters A to P; empty: not stored.
    std::array<std::string, 16> Colors;
    // Options: processor masks of the project (default: the values in force).
    int32_t ProcessAffinity = 0xFFFF, VclThreadAffinity = 0xFFFF, SimThreadAffinity = 0xFFFF;

    // Reads every key with its default; the fluids' keys go to the fluid settings.
    void Read(const TZqIniFile& ini, const std::string& projectsDir, const TMainFormOptions& options);
    void Write(TZqIniFile& ini) const;
    // Puts the values into the model's globals (plant editor flags, platform thickness,
    // the process image's external sizes and program).
    void Apply() const;
    // Takes those values back from the model before they are written.
    void Collect();
};

// Old projects (plant version below 60): every window section of class 1 becomes a section
// of class 11 numbered from 0 with the keys of a 2D window; the section list follows.
void ConvertOldGrafSections(TZqIniFile& ini, std::vector<std::string>& sections);

}  // namespace korvex::shell
