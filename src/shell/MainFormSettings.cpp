/*
 * Loads and stores the main form's settings, the program-wide ones from the registry ini and the
 * project's own from the project ini. The program-wide values are read first, because the projects
 * folder and the options serve as fallbacks when the project's settings are read. From there the
 * project's values go out to the global objects of plant, simulation, views and interface through
 * Apply, and come back through Collect before they are written. Range checks and conversions of
 * older values happen mostly while reading, so the rest of the program sees values in their
 * present form. The last function renames old graph window sections.
 */
#include "shell/MainFormSettings.h"

#include <algorithm>

#include "core/DialogFolders.h"
#include "core/FormatText.h"
#include "core/Settings.h"
#include "elements/material/ElDynDreh.h"
#include "plant/AnlageFluids.h"
#include "plant/AnlageGlob.h"
#include "plant/SimGlobals.h"
#include "signals/Schnittstelle.h"
#include "views/VisuGlobals.h"

namespace korvex::shell {

namespace {
// MainWindow and Options name sections in both stores: the registry ini and the project ini each
// have their own, with different keys.
constexpr const char* MainWindow = "MainWindow";
constexpr const char* Options = "Options";
constexpr const char* Schnitt = "Schnittstelle";
constexpr const char* Anlage = "Anlage";
constexpr const char* ColorsSection = "Colors";
}  // namespace

// Moves bit 1 to bit 11 and leaves the other bits alone: 0x006 becomes 0x804. A value that already
// has bit 11 just loses bit 1, and a converted value passes through unchanged, so converting twice
// does no harm.
uint32_t ConvertToolbarChoice(uint32_t stored) {
    if (stored & (1u << 1)) stored = (stored | (1u << 11)) & ~(1u << 1);
    return stored;
}

// Takes a writable ini because reading can delete a key. The projects folder has to be settled
// before the library folder, whose default lies below it.
void TMainWindowRegistry::Read(TRegIniFile& reg) {
    FirstStart = reg.ReadBool(MainWindow, "FirstStart", false);
    OwnFilesDirV40 = reg.ReadString(MainWindow, "OwnFilesDirV40", "");
    ProjectOpenV50 = reg.ReadString(MainWindow, "ProjectOpenV50", "");
    // The user's own folders: a stored folder inside the program's own folder (the default
    // of older versions) counts as none.
    std::string projects;
    // The key's presence decides, not its content: an old key that is present but empty still wins
    // over ProjectsDirV50 and then leads to the default folder.
    if (reg.ValueExists(MainWindow, "ProjectsDir")) {
        // Settings of older versions: taken over once.
        projects = reg.ReadString(MainWindow, "ProjectsDir", "");
        // From here on the old value lives only in this object, until WriteFolders stores it as
        // ProjectsDirV50. With the key gone, the next Read takes the other branch.
        reg.DeleteKey(MainWindow, "ProjectsDir");
    } else {
        projects = reg.ReadString(MainWindow, "ProjectsDirV50", "");
    }
    ProjectsDirV50 = UserFolderSetting(projects, DefaultProjectsFolder());
    // Built on the resolved folder, not on the raw string, so the library default follows the
    // projects folder even when that one fell back to its own default.
    const std::filesystem::path lib = std::filesystem::path(ProjectsDirV50) / "lib";
    std::string library;
    // The newest key present wins, even with an empty value; the older ones are then not looked
    // at. Unlike ProjectsDir, the older library keys stay in the registry.
    if (reg.ValueExists(MainWindow, "BibliothekDirV50"))
        library = reg.ReadString(MainWindow, "BibliothekDirV50", "");
    else if (reg.ValueExists(MainWindow, "BibliothekDirV40"))
        library = reg.ReadString(MainWindow, "BibliothekDirV40", "");
    else
        library = reg.ReadString(MainWindow, "BibliothekDir", "");
    BibliothekDirV50 = UserFolderSetting(library, lib);
}

// Stores the three folder values under their V50 names only. FirstStart and OwnFilesDirV40 are
// read above but not written here.
void TMainWindowRegistry::WriteFolders(TRegIniFile& reg) const {
    reg.WriteString(MainWindow, "ProjectsDirV50", ProjectsDirV50);
    reg.WriteString(MainWindow, "ProjectOpenV50", ProjectOpenV50);
    reg.WriteString(MainWindow, "BibliothekDirV50", BibliothekDirV50);
}

void TMainFormOptions::Read(const TRegIniFile& reg) {
    HintHidePause = reg.ReadInteger(Options, "HintHidePause", 5000);
    // A stored 0 counts as not set and gives the 5000 of a missing key.
    if (HintHidePause == 0) HintHidePause = 5000;
    AutoSaveTime = reg.ReadInteger(Options, "AutoSaveTime", 3600);
    AutoSaveOhneFrage = reg.ReadBool(Options, "AutoSaveOhneFrage", false);
    CreateSanBackups = reg.ReadBool(Options, "CreateSanBackups", true);
    // At least one backup is kept as the limit: a stored 0 or -5 becomes 1, while 20 stays 20.
    MaxSanBackups = std::max(1, reg.ReadInteger(Options, "MaxSanBackups", 20));
    BlinkAnzahl = reg.ReadInteger(Options, "BlinkAnzahl", 2);
    NewAddrsPaste = reg.ReadBool(Options, "NewAddrsPaste", false);
    NieAddrsPaste = reg.ReadBool(Options, "NieAddrsPaste", false);
    HauptLeft = reg.ReadInteger(Options, "HauptLeft", 0);
    HauptTop = reg.ReadInteger(Options, "HauptTop", 0);
    HauptWidth = reg.ReadInteger(Options, "HauptWidth", 2560);
    HauptHeight = reg.ReadInteger(Options, "HauptHeight", 1024);
    IniOhneRand = reg.ReadBool(Options, "IniOhneRand", false);
    LichtOhneBlock = reg.ReadBool(Options, "LichtOhneBlock", false);
    TasterOhneRand = reg.ReadBool(Options, "TasterOhneRand", false);
    AntrPasteFrage = reg.ReadBool(Options, "AntrPasteFrage", true);
    ScriptPasteFrage = reg.ReadBool(Options, "ScriptPasteFrage", true);
    _24Zeichen = reg.ReadBool(Options, "_24Zeichen", true);
    TitleBarGruen = reg.ReadBool(Options, "TitleBarGruen", false);
    OriginKreuz = reg.ReadBool(Options, "OriginKreuz", true);
    Anker = reg.ReadBool(Options, "Anker", true);
    FriendLine = reg.ReadBool(Options, "FriendLine", true);
    FrandsLine = reg.ReadBool(Options, "FrandsLine", true);
    MasterLine = reg.ReadBool(Options, "MasterLine", true);
    StartWithError = reg.ReadBool(Options, "StartWithError", false);
    ZStreckung = GetRegistryIniFile().ReadFloat(Options, "ZStreckung", 1.0);
    // The test is negated because each ordered comparison with NaN is false; "ZStreckung < 0.1"
    // would let NaN through. So 0.05, -2 and NaN become 1.0, and 0.5 stays. There is no upper
    // limit.
    if (!(ZStreckung >= 0.1)) ZStreckung = 1.0;  // also a value that is no number
    const std::string gon = reg.ReadString(Options, "AnzahlGon", "ag12");
    // Stored as text, kept as an index: ag4 gives 0, ag8 gives 1, and ag12 or an unknown text
    // gives 2.
    AnzahlGon = gon == "ag4" ? 0 : gon == "ag8" ? 1 : 2;
    SymIconMeaning = reg.ReadInteger(Options, "SymIconMeaning", 0);
    // The alias table and the global variable windows are reached otherwise now.
    if (SymIconMeaning >= 1 && SymIconMeaning <= 3) SymIconMeaning = 0;
    // Only the low byte counts: 258 becomes 2, and -1 becomes 255.
    CopyOpts = reg.ReadInteger(Options, "CopyOpts", 2) & 0xFF;
    HelpLanguage = reg.ReadInteger(Options, "HelpLanguage", 1);
    // These three masks are also the defaults for projects that store none of their own, see
    // TProjectLocalSettings::Read.
    ProcessAffinity = reg.ReadInteger(Options, "ProcessAffinity", 0xFFFF);
    VclThreadAffinity = reg.ReadInteger(Options, "VclThreadAffinity", 0xFFFF);
    SimThreadAffinity = reg.ReadInteger(Options, "SimThreadAffinity", 0xFFFF);
    AnlageImmerSymbole = reg.ReadBool("Symbolik", "AnlageImmerSymbole", false);
}

// HelpLanguage is not range-checked when read, so the default branch serves 1 as well as any
// unknown number.
std::string TMainFormOptions::HelpFileName() const {
    switch (HelpLanguage) {
        case 2: return "KorvexEn.chm";
        case 3: return "KorvexFr.chm";
        case 4: return "KorvexSp.chm";
        default: return "Korvex.chm";
    }
}

// Lets 0, 1 and 2 through and turns anything else into 0, so 3 and -1 both give 0. Used when
// reading and when writing, which keeps other numbers out of the ini.
int32_t ReadWindowState(int32_t stored) { return stored >= 0 && stored <= 2 ? stored : 0; }

// The caller supplies in d what depends on the screen and the window: the work area for a missing
// size and the bar widths for missing positions.
void TMainWindowIni::Read(const TZqIniFile& ini, const Defaults& d) {
    WState = ReadWindowState(ini.ReadInteger(MainWindow, "WState", 0));
    Left = ini.ReadInteger(MainWindow, "Left", 0);
    Top = ini.ReadInteger(MainWindow, "Top", 0);
    Width = ini.ReadInteger(MainWindow, "width", d.WorkAreaWidth);
    Height = ini.ReadInteger(MainWindow, "height", d.WorkAreaHeight);
    ShowToolbar = ini.ReadBool(MainWindow, "ShowToolbar", true);
    // Only a stored choice is converted; the default keeps its bit 1.
    Toolbars = ini.ValueExists(MainWindow, "Toolbars")
                   ? ConvertToolbarChoice(static_cast<uint32_t>(ini.ReadInteger(MainWindow, "Toolbars", 0)))
                   : DefaultToolbars;
    Toolbar1X = ini.ReadInteger(MainWindow, "Toolbar1X", 0);
    Toolbar1Y = ini.ReadInteger(MainWindow, "Toolbar1Y", 0);
    // Without stored positions the bars stand side by side in one row: with widths of 300 and 200,
    // bar 1 starts at 0, bar 2 at 300 and bar 3 at 500.
    Toolbar2X = ini.ReadInteger(MainWindow, "Toolbar2X", d.BasicToolbarWidth);
    Toolbar2Y = ini.ReadInteger(MainWindow, "Toolbar2Y", 0);
    Toolbar3X = ini.ReadInteger(MainWindow, "Toolbar3X", d.BasicToolbarWidth + d.S7ToolbarWidth);
    Toolbar3Y = ini.ReadInteger(MainWindow, "Toolbar3Y", 0);
    ShowStatusbar = ini.ReadBool(MainWindow, "ShowStatusbar", true);
}

void TMainWindowIni::Write(TZqIniFile& ini) const {
    ini.WriteInteger(MainWindow, "WState", ReadWindowState(WState));
    // In the other states the four keys are left untouched, so the ini keeps the position and size
    // that were last stored in state 0.
    if (WState == 0) {
        ini.WriteInteger(MainWindow, "Left", Left);
        ini.WriteInteger(MainWindow, "Top", Top);
        ini.WriteInteger(MainWindow, "width", Width);
        ini.WriteInteger(MainWindow, "height", Height);
    }
    ini.WriteBool(MainWindow, "ShowToolbar", ShowToolbar);
    // Once this key exists, the next Read sends the value through ConvertToolbarChoice instead of
    // taking DefaultToolbars.
    ini.WriteInteger(MainWindow, "Toolbars", static_cast<int32_t>(Toolbars));
    ini.WriteInteger(MainWindow, "Toolbar1X", Toolbar1X);
    ini.WriteInteger(MainWindow, "Toolbar1Y", Toolbar1Y);
    ini.WriteInteger(MainWindow, "Toolbar2X", Toolbar2X);
    ini.WriteInteger(MainWindow, "Toolbar2Y", Toolbar2Y);
    ini.WriteInteger(MainWindow, "Toolbar3X", Toolbar3X);
    ini.WriteInteger(MainWindow, "Toolbar3Y", Toolbar3Y);
    ini.WriteBool(MainWindow, "ShowStatusbar", ShowStatusbar);
}

// Needs projectsDir and options already read, since both supply fallbacks. The values stay in this
// object until Apply hands them on; the fluid settings are the exception.
void TProjectLocalSettings::Read(const TZqIniFile& ini, const std::string& projectsDir,
                                 const TMainFormOptions& options) {
    ExterneEingaenge = ini.ReadInteger(Schnitt, "ExterneEingaenge", 1024);
    ExterneAusgaenge = ini.ReadInteger(Schnitt, "ExterneAusgaenge", 1024);
    ExterneMerker = ini.ReadInteger(Schnitt, "ExterneMerker", 1024);
    ExternesProgramm = ini.ReadString(Schnitt, "ExternesProgramm", "Brassel.exe");
    EigenerTreiber = ini.ReadBool(Schnitt, "EigenerTreiber", false);
    // Goes straight into the global fluid settings, so it takes effect without Apply, and Write
    // takes it from there again without Collect.
    FluidSettings().Read(ini);
    PlattFormDicke = ini.ReadInteger(Anlage, "PlattFormDicke", 40000);
    EckenNachInnen = ini.ReadInteger(Anlage, "EckenNachInnen", 10000);
    Dyn_XY_Z = ini.ReadInteger(Anlage, "Dyn_XY_Z", 5);
    MaxTic4b = ini.ReadInteger(Anlage, "MaxTic4b", 6);
    NurNotwendige_xy = ini.ReadBool(Anlage, "NurNotwendige_xy", true);
    Nie_Anhaengen_xy = ini.ReadBool(Anlage, "Nie_Anhaengen_xy", false);
    EinfuegenVersatz = ini.ReadBool(Anlage, "EinfuegenVersatz", false);
    LoescheOhneFrage = ini.ReadBool(Anlage, "LoescheOhneFrage", false);
    UseAlphaBlend = ini.ReadBool(Anlage, "UseAlphaBlend", false);
    VernichterSemis = ini.ReadBool(Anlage, "VernichterSemis", false);
    AuchKontDynsLoeschen = ini.ReadBool(Anlage, "AuchKontDynsLoeschen", false);
    DynDeleteResetID = ini.ReadBool(Anlage, "DynDeleteResetID", false);
    OriginKreuzMitte = ini.ReadBool(Anlage, "OriginKreuzMitte", false);
    DynamiksRotMarkieren = ini.ReadBool(Anlage, "DynamiksRotMarkieren", true);
    EchtzeitOptionen = ini.ReadInteger(Anlage, "EchtzeitOptionen", 0);
    KommPos = ini.ReadInteger("SPS", "KommPos", 40);
    // The import folders are the user's: an empty one (or one in the program's tree) is the
    // projects folder.
    S7ImportDir = UserFolderSetting(ini.ReadString("S7_Import", "Verzeichnis", ""), projectsDir);
    RslImportDir = UserFolderSetting(ini.ReadString("RslImport", "Verzeichnis", ""), projectsDir);
    // The keys are ColorA, ColorB and so on, one letter per array index. A missing key leaves an
    // empty string, which Write skips.
    for (size_t i = 0; i < Colors.size(); ++i)
        Colors[i] = ini.ReadString(ColorsSection, std::string("Color") + char('A' + i), "");
    // The program-wide masks apply only while the project has no keys of its own. Write stores all
    // three, so after the first save later changes to the program-wide options no longer reach
    // this project.
    ProcessAffinity = ini.ReadInteger(Options, "ProcessAffinity", options.ProcessAffinity);
    VclThreadAffinity = ini.ReadInteger(Options, "VclThreadAffinity", options.VclThreadAffinity);
    SimThreadAffinity = ini.ReadInteger(Options, "SimThreadAffinity", options.SimThreadAffinity);
}

// Writes what this object holds; values changed in the global objects get into the ini only if
// Collect ran before.
void TProjectLocalSettings::Write(TZqIniFile& ini) const {
    // The scope spans all the writes below, those of the fluid settings included, and is saved
    // once after the last one.
    TZqIniFile::TUpdateScope scope(ini);
    ini.WriteInteger(Schnitt, "ExterneEingaenge", ExterneEingaenge);
    ini.WriteInteger(Schnitt, "ExterneAusgaenge", ExterneAusgaenge);
    ini.WriteInteger(Schnitt, "ExterneMerker", ExterneMerker);
    ini.WriteString(Schnitt, "ExternesProgramm", ExternesProgramm);
    ini.WriteBool(Schnitt, "EigenerTreiber", EigenerTreiber);
    FluidSettings().Write(ini);
    ini.WriteInteger(Anlage, "PlattFormDicke", PlattFormDicke);
    ini.WriteInteger(Anlage, "EckenNachInnen", EckenNachInnen);
    ini.WriteInteger(Anlage, "Dyn_XY_Z", Dyn_XY_Z);
    ini.WriteInteger(Anlage, "MaxTic4b", MaxTic4b);
    ini.WriteBool(Anlage, "NurNotwendige_xy", NurNotwendige_xy);
    ini.WriteBool(Anlage, "Nie_Anhaengen_xy", Nie_Anhaengen_xy);
    ini.WriteBool(Anlage, "EinfuegenVersatz", EinfuegenVersatz);
    ini.WriteBool(Anlage, "LoescheOhneFrage", LoescheOhneFrage);
    ini.WriteBool(Anlage, "UseAlphaBlend", UseAlphaBlend);
    ini.WriteBool(Anlage, "VernichterSemis", VernichterSemis);
    ini.WriteBool(Anlage, "AuchKontDynsLoeschen", AuchKontDynsLoeschen);
    ini.WriteBool(Anlage, "DynDeleteResetID", DynDeleteResetID);
    ini.WriteBool(Anlage, "OriginKreuzMitte", OriginKreuzMitte);
    ini.WriteBool(Anlage, "DynamiksRotMarkieren", DynamiksRotMarkieren);
    ini.WriteInteger(Anlage, "EchtzeitOptionen", EchtzeitOptionen);
    ini.WriteInteger("SPS", "KommPos", KommPos);
    ini.WriteString("S7_Import", "Verzeichnis", S7ImportDir);
    ini.WriteString("RslImport", "Verzeichnis", RslImportDir);
    // Only colours that are set get a key, so a project without its own colours gets no Color
    // entries from here.
    for (size_t i = 0; i < Colors.size(); ++i)
        if (!Colors[i].empty()) ini.WriteString(ColorsSection, std::string("Color") + char('A' + i), Colors[i]);
    ini.WriteInteger(Options, "ProcessAffinity", ProcessAffinity);
    ini.WriteInteger(Options, "VclThreadAffinity", VclThreadAffinity);
    ini.WriteInteger(Options, "SimThreadAffinity", SimThreadAffinity);
    scope.Save();
}

// Hands over only the values that have a counterpart in the global objects. The others, such as
// KommPos, the import folders, the colours and the affinities, are not passed on here.
void TProjectLocalSettings::Apply() const {
    TAnlageGlob& ag = AnlageGlob();
    ag.FNurNotwendige_xy = NurNotwendige_xy;
    ag.FNie_Anhaengen_xy = Nie_Anhaengen_xy;
    ag.FEinfuegenVersatz = EinfuegenVersatz;
    ag.FLoescheOhneFrage = LoescheOhneFrage;
    ag.FUseAlphaBlend = UseAlphaBlend;
    SimGlobals().PlattFormDicke = PlattFormDicke;
    SimGlobals().MaxTic4b = MaxTic4b;
    VisuGlobals().EckenNachInnen_my = EckenNachInnen;
    // The member of the same name hides the global flag; without the korvex:: qualifier the name
    // would mean this object's own bool.
    korvex::VernichterSemis.store(VernichterSemis);
    TSchnittstelle& s = Schnittstelle();
    s.ExterneEingaenge = ExterneEingaenge;
    s.ExterneAusgaenge = ExterneAusgaenge;
    s.ExterneMerker = ExterneMerker;
    s.ExternesProgramm = ExternesProgramm;
}

// The exact reverse of Apply, field for field. A value added there has to be added here too, or
// the next Write stores the value read earlier instead of the present one. Called before Apply, it
// replaces the values just read with those in the global objects.
void TProjectLocalSettings::Collect() {
    const TAnlageGlob& ag = AnlageGlob();
    NurNotwendige_xy = ag.FNurNotwendige_xy;
    Nie_Anhaengen_xy = ag.FNie_Anhaengen_xy;
    EinfuegenVersatz = ag.FEinfuegenVersatz;
    LoescheOhneFrage = ag.FLoescheOhneFrage;
    UseAlphaBlend = ag.FUseAlphaBlend;
    PlattFormDicke = SimGlobals().PlattFormDicke;
    MaxTic4b = SimGlobals().MaxTic4b;
    EckenNachInnen = VisuGlobals().EckenNachInnen_my;
    VernichterSemis = korvex::VernichterSemis.load();
    const TSchnittstelle& s = Schnittstelle();
    ExterneEingaenge = s.ExterneEingaenge;
    ExterneAusgaenge = s.ExterneAusgaenge;
    ExterneMerker = s.ExterneMerker;
    ExternesProgramm = s.ExternesProgramm;
}

// Gives each old graph section a new name with the class number 11 and a running number, and
// changes the caller's list in place, so that whoever walks it afterwards finds the sections under
// their new names. The first match becomes 011_000, the second 011_001.
void ConvertOldGrafSections(TZqIniFile& ini, std::vector<std::string>& sections) {
    TZqIniFile::TUpdateScope scope(ini);
    int32_t n = 0;
    for (std::string& name : sections) {
        // The length is tested before name[3] is touched, so a short name is never indexed past
        // its end. Skipped sections use up no number, which keeps the new ones without gaps.
        if (IniSectionNumber(name) != 1 || name.size() != 7 || name[3] != '_') continue;
        const std::string renamed = FormatText("%.3d_%.3d", {11, n});
        ini.WriteInteger(renamed, "GrafNum", n);
        // Each value is copied with a default for a missing key, so the new section is complete
        // even when the old one was not. Keys not named here are lost with the old section.
        ini.WriteInteger(renamed, "Aufnahme", ini.ReadInteger(name, "Aufnahme", 286331153));
        ini.WriteInteger(renamed, "WState", ini.ReadInteger(name, "WState", 0));
        ini.WriteInteger(renamed, "Left", ini.ReadInteger(name, "Left", 7));
        ini.WriteInteger(renamed, "Top", ini.ReadInteger(name, "Top", 7));
        ini.WriteInteger(renamed, "width", ini.ReadInteger(name, "width", 250));
        ini.WriteInteger(renamed, "height", ini.ReadInteger(name, "height", 250));
        ini.WriteInteger(renamed, "Dimension", ini.ReadInteger(name, "Dimension", 1));
        ini.WriteInteger(renamed, "Zoom", ini.ReadInteger(name, "Zoom", 22590));
        ini.WriteInteger(renamed, "HScrollPos", ini.ReadInteger(name, "HScrollPos", 0));
        ini.WriteInteger(renamed, "VScrollPos", ini.ReadInteger(name, "VScrollPos", 0));
        ini.WriteBool(renamed, "Attraktor", ini.ReadBool(name, "Attraktor", false));
        // Erased only after the last read from it, and before the list entry is overwritten,
        // because name is still the key of the old section.
        ini.EraseSection(name);
        name = renamed;
        ++n;
    }
    scope.Save();
}

}  // namespace korvex::shell
