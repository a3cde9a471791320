/*
 * Carries the program's options between the live settings and an eleven-page dialog.
 * FillOptionsValues gathers the global objects, the project's local settings and the stored ini
 * values into one TOptionsValues, OptionsFormDecl binds the controls to its fields, and
 * ApplyOptionsValues writes them back in a fixed order, clamping many on the way. Some controls,
 * such as most processor boxes and the help language, act at the click and do not wait for that
 * step. The functions at the end list, restore and delete the plant backups of a folder. The order
 * of kPages ties the parts together: it places the controls and is the stored number of the last
 * page.
 */
#include "shell/OptionsDialog.h"

#include <algorithm>
#include <cmath>

#include "controls/forms/FormControls.h"
#include "controls/forms/FormModel.h"
#include "core/DialogFolders.h"
#include "core/MessageBoxes.h"
#include "core/RunModes.h"
#include "core/AsciiText.h"
#include "core/ZStream.h"
#include "core/platform/Affinity.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/FileDialogs.h"
#include "core/platform/FileLookup.h"
#include "core/platform/MessageQueue.h"
#include "core/platform/WindowHooks.h"
#include "core/platform/PlatformError.h"
#include "core/platform/Process.h"
#include "core/Settings.h"
#include "core/SiUnits.h"
#include "elements/material/ElDynDreh.h"
#include "plant/AnlageFluids.h"
#include "plant/AnlageGlob.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/cpu/CpuPropsU.h"
#include "plc/editors/QuerList.h"
#include "plc/cpu/S7BreakU.h"
#include "shell/AnlageEdit.h"
#include "shell/MainFormCore.h"
#include "shell/SimulationPart.h"
#include "signals/BitList.h"
#include "symbols/SymList.h"
#include "views/AnlageVisu.h"
#include "views/Graf3DForm.h"
#include "views/VisuGlobals.h"

namespace korvex::shell {

using namespace forms;

namespace {

// Section for the options, used by the reading and the writing functions alike. A change here
// makes values stored earlier unreachable, and they fall back to their defaults.
constexpr const char* kOptions = "Options";
constexpr const char* kQuickSelected = "QuickSelected";

// The position of a row counts, not just its content. OptionsFormDecl adds controls by index, as
// in page(6) for the PLC editor, and StoreOptionsPage keeps the index as "ActivePage". A row put
// in the middle would move controls to a neighbouring page and make a stored number open a
// different one.
struct TPageRow {
    const char* Name;
    const char* Caption;
    uint32_t Msg;         // 0: none
    int32_t HelpContext;  // -1: the dialog's
};
// The pages in tab order with the message that selects each and the topic of its help.
constexpr TPageRow kPages[] = {
    {"TabSimulation", "Simulation", 3165, 70},
    {"TabDir", "Verzeichnisse", 3166, 71},
    {"TabAnlage", "Anlage", 3167, 73},
    {"TabAnlageEdit", "Anlage Edit", 3168, 30012},
    {"TbAnlageDarstellung", "Anlage Darstellung", 0, -1},
    {"TbAutoSaveBackup", "Autosave/Backup", 3177, -1},
    {"TabSPS", "SPS-Editor", 3169, 74},
    {"TabExtern", "Externe SPS", 3170, 18601},
    {"TabSymBars", "Symbolleisten", 3171, 72},
    {"TabFluids", "Fluids", 3172, -1},
    {"TbSymbolik", "Symbolik", 3173, 30015},
};

// A whole number typed, or none.
std::optional<int64_t> WholeNumber(const std::string& text) {
    // std::stoll throws for an empty text, for a text without digits and for a number beyond 64
    // bits. All three end in the catch as "no number", so callers need no check of their own.
    try {
        std::size_t pos = 0;
        const long long v = std::stoll(text, &pos);
        // stoll stops at the first character that does not belong to the number, so the rest has
        // to be ruled out here: "12.5" stops at position 2 of 4 and gives none, and so does "12 "
        // with its trailing blank. A leading blank is skipped by stoll itself and passes.
        if (pos != text.size()) return std::nullopt;
        return v;
    } catch (...) {
        return std::nullopt;  // not a number
    }
}

// Narrows by saturating instead of wrapping: 3000000000 becomes 2147483647, where a bare cast
// would give a negative number.
int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Binds a control to a plain field of TOptionsValues. The member pointer is captured by value,
// because the two functions live on in the static form declaration long after this call has
// returned.
template <class V>
TProp<TOptionsValues, V> M(V TOptionsValues::*m) {
    return BindFn<TOptionsValues>([m](const TOptionsValues& o) { return o.*m; },
                                  [m](TOptionsValues& o, const V& v) { o.*m = v; });
}

// A radio group's choice; no selection (255) keeps the value.
TProp<TOptionsValues, uint8_t> Choice(uint8_t TOptionsValues::*m) {
    return BindFn<TOptionsValues>([m](const TOptionsValues& o) { return o.*m; },
                                  [m](TOptionsValues& o, uint8_t v) {
                                      if (v != 255) o.*m = v;
                                  });
}

// Numbers the captions from 0 in the order given, and that number is the value the radio group
// reads and writes. Reordering captions therefore changes the meaning of the bound field, and for
// tables such as kAccuDarOf and kDarOf both lists have to be changed together.
std::vector<TItem> Items(std::initializer_list<const char*> captions) {
    std::vector<TItem> out;
    int32_t i = 0;
    for (const char* c : captions) out.push_back({c, i++, {}});
    return out;
}

// The items of "Akku-Darstellung" in their order, with the format each stands for.
constexpr uint8_t kAccuDarOf[8] = {accLastA, accHexA, accIntA, accLongA, accReA, accChrA, accDuaA, accPoiA};
// "FUP", "KOP", "AWL".
constexpr uint8_t kDarOf[3] = {kDarFUP, kDarKOP, kDarAWL};

// Whole millimetres of a micrometre value, truncated.
int32_t MmText(int32_t micrometres) { return static_cast<int32_t>(MyToMm(micrometres)); }

}  // namespace

// Reads what is in force now and not what was asked for. Main is the mask of the calling thread,
// so the function has to be called from the main thread to give the right row.
TAffinityMasks ReadAffinityMasks() {
    TAffinityMasks m;
    m.System = platform::SystemAffinityMask();
    m.Process = platform::ProgramAffinityMask();
    m.Main = platform::ThreadAffinityMask(pthread_self());
    // Without a simulation, or while it has no thread, Sim keeps the default of TAffinityMasks.
    if (TSimulation* sim = ProjektSimulation())
        if (auto t = sim->ThreadHandle()) m.Sim = platform::ThreadAffinityMask(*t);
    return m;
}

// Sets the program's mask first, then fits both thread masks into it, and returns the masks read
// back afterwards. The caller can thus show what really came of the request.
TAffinityMasks ApplyAffinityMasks(uint64_t process, uint64_t main, uint64_t sim) {
    // Processors that the system does not have are dropped. If none is left, or the program's mask
    // is refused, the thread masks are not touched either, and the caller just gets the present
    // state.
    process &= platform::SystemAffinityMask();
    if (process != 0 && platform::SetProgramAffinityMask(process)) {
        // A thread's mask lies within the program's, as within a process mask.
        auto within = [process](uint64_t m) { return (m & process) != 0 ? m & process : process; };
        // With a program mask of 0b0011, a wish of 0b0110 becomes 0b0010. A wish of 0b1000 has
        // nothing in common with it and becomes the whole 0b0011, so a thread does not end up with
        // an empty mask.
        platform::SetThreadAffinityMask(pthread_self(), within(main));
        if (TSimulation* s = ProjektSimulation())
            if (auto t = s->ThreadHandle()) platform::SetThreadAffinityMask(*t, within(sim));
    }
    return ReadAffinityMasks();
}

namespace {

// Prefixes of the box names, one for each row: 0 system, 1 program, 2 main thread, 3 simulation.
// TakeMasks and OptionsFormDecl use the same row numbers, and CpuBox(3, 2) gives "CbSim2".
constexpr const char* kRowNames[4] = {"CpSys", "CbTs", "CbVcl", "CbSim"};

std::string CpuBox(int row, int i) { return kRowNames[row] + std::to_string(i); }

// Spreads each mask over eight flags, bit i to box i: 0b0101 ticks the boxes 0 and 2. Bits from 8
// upwards have no box.
void FillMasks(TOptionsValues& v, const TAffinityMasks& m) {
    for (int i = 0; i < 8; ++i) {
        const uint64_t bit = uint64_t{1} << i;
        v.SysCpu[i] = (m.System & bit) != 0;
        v.ProcCpu[i] = (m.Process & bit) != 0;
        v.MainCpu[i] = (m.Main & bit) != 0;
        v.SimCpu[i] = (m.Sim & bit) != 0;
    }
}

// The way back from FillMasks: ticks in the boxes 0 and 2 give 0b0101, and an empty row gives 0,
// which ApplyAffinityMasks takes as no request when it is the program's row.
uint64_t RowMask(const bool (&row)[8]) {
    uint64_t m = 0;
    for (int i = 0; i < 8; ++i)
        if (row[i]) m |= uint64_t{1} << i;
    return m;
}

// A click on a box of the rows "Korvex", "Main" (not processor 0) or "Sim": the masks are
// taken from the rows and applied, and the rows show what is in force then.
void TakeMasks(TFormState& f, bool filling) {
    // While the form is being filled the boxes do not yet show a complete choice, and applying
    // them would set masks from a half-filled row.
    if (filling) return;
    // Row 0 stays 0 because the system row is display only. The loop below starts at 1, yet it
    // reads the box "Main" 0 as well, though that one does not start this function.
    uint64_t rows[4] = {};
    for (int r = 1; r < 4; ++r)
        for (int i = 0; i < 8; ++i)
            if (f.Control<controls::ChickBoxModel>(CpuBox(r, i)).Checked()) rows[r] |= uint64_t{1} << i;
    // The boxes are set from the returned masks, since the request may have been cut or refused.
    // Unticking the last box of the program's row, for instance, asks for 0, changes nothing, and
    // the ticks of the mask in force come back.
    const TAffinityMasks m = ApplyAffinityMasks(rows[1], rows[2], rows[3]);
    const uint64_t shown[4] = {m.System, m.Process, m.Main, m.Sim};
    for (int r = 0; r < 4; ++r)
        for (int i = 0; i < 8; ++i)
            f.Control<controls::ChickBoxModel>(CpuBox(r, i)).ChickBoolData((shown[r] >> i) & 1);
}

}  // namespace

// Translates a menu message to the page it opens, for example 3169 to "TabSPS". Rows with message
// 0 are passed over, so a message number of 0 does not land on the first page that has none. An
// unknown number gives an empty name.
std::string OptionsPageFor(uint32_t msg) {
    for (const TPageRow& p : kPages)
        if (p.Msg != 0 && p.Msg == msg) return p.Name;
    return {};
}

std::string StoredOptionsPage(const TRegIniFile& reg) {
    // The stored number may come from a damaged or foreign settings file, so it is checked against
    // the table before it is used as an index. Anything outside 0 to 10 opens the first page.
    const int32_t i = reg.ReadInteger(kOptions, "ActivePage", 0);
    return i >= 0 && i < static_cast<int32_t>(std::size(kPages)) ? kPages[i].Name : kPages[0].Name;
}

// A name that is not in the table writes nothing, and the page stored before stays valid.
void StoreOptionsPage(TRegIniFile& reg, const std::string& page) {
    for (size_t i = 0; i < std::size(kPages); ++i)
        if (page == kPages[i].Name) reg.WriteInteger(kOptions, "ActivePage", static_cast<int32_t>(i));
}

// The faster factor is granted only when the scan interval is long enough to be divided: choice 1
// needs at least 10 ms, choice 2 at least 100 ms. Choice 2 with 50 ms gives 1 and does not step
// down to 10.
int32_t CpuFaktorFor(uint8_t choice, int32_t scanMs) {
    if (choice == 1 && scanMs > 9) return 10;
    if (choice == 2 && scanMs >= 100) return 100;
    return 1;
}

// A text that is no number counts as 0 and is lifted to the lower limit like any small number:
// "abc" and "5" give 20, "45" stays, "200" gives 70. The old value is not kept here, unlike with
// the sizes of the plant.
int32_t KommPosFrom(const std::string& text) {
    const auto v = WholeNumber(text);
    return std::clamp<int64_t>(v.value_or(0), 20, 70);
}

// Takes each value from the place where it is in force, which is often a global object and not the
// local settings. ApplyOptionsValues has to be its mirror: a field added here without a
// counterpart there would show a value that OK does not change.
void FillOptionsValues(TOptionsValues& v, const TMainFormCore& core) {
    const TMainFormOptions& o = core.Options();
    const TProjectLocalSettings& l = core.LocalSettings();
    const TMainWindowRegistry& f = core.Folders();
    const TSimGlobals& sg = SimGlobals();
    const TVisuGlobals& vg = VisuGlobals();
    const TAnlageGlob& ag = AnlageGlob();
    const TCpuProps& p = ProgCpuProps();
    // Simulation
    v.SRefresh_ms = sg.ScanTime();
    v.SBase_ms = sg.SBase();
    v.GRefresh_ms = static_cast<int32_t>(vg.GrafRefresh_ms);
    // The reverse of CpuFaktorFor. A choice that was refused for too short an interval was stored
    // as factor 1, so the dialog shows "x 1" when it is opened again.
    v.CpuFaktor = p.CPUfaktor == 10 ? 1 : p.CPUfaktor == 100 ? 2 : 0;
    v.EchtZeit = (l.EchtzeitOptionen & 1) != 0;
    // The boxes start from the masks in force and not from the stored ones, which may name
    // processors this machine lacks.
    FillMasks(v, ReadAffinityMasks());
    // Verzeichnisse
    v.ProjectsDir = f.ProjectsDirV50;
    v.BibDir = f.BibliothekDirV50;
    v.S7ImportDir = l.S7ImportDir;
    v.RslImportDir = l.RslImportDir;
    // Anlage
    v.SizeX_mm = std::to_string(MmText(vg.SpielRaum.kx));
    // The sizes are kept in micrometres and shown as whole millimetres, so 2500000 appears as
    // "2500". They are texts because the fields accept free typing, and ApplyOptionsValues decides
    // what counts as a number.
    v.SizeY_mm = std::to_string(MmText(vg.SpielRaum.ky));
    v.SizeZ_mm = std::to_string(MmText(vg.SpielRaum.kz));
    v.AutoStart = ag.FStartAutomatisch;
    v.TrotzFehlern = ag.FTrotzFehlernStarten;
    v.PlattformDicke_m = MyToSi(sg.PlattFormDicke);
    v.Nennweite_m = MmToSi(FluidSettings().Nennweite_mm.load());
    v.InnenEcke_m = MyToSi(vg.EckenNachInnen_my);
    v.Vernichter = korvex::VernichterSemis.load();
    v.Dyn_XY_Z = l.Dyn_XY_Z;
    v.MaxTic4b = sg.MaxTic4b;
    // Languages count from 1 to 4, the radio group from 0 to 3. Language 2 selects item 1, and a
    // number outside the range shows the first item.
    const uint8_t lang = UiLanguage.load();
    v.Sprache = lang >= 1 && lang <= 4 ? static_cast<uint8_t>(lang - 1) : 0;
    // Anlage Edit
    v.UseGrid = ag.FUseGrid;
    v.Raster_mm = std::to_string(MmText(vg.Raster));
    v.CopyOpts = static_cast<uint8_t>(std::clamp(o.CopyOpts, 0, 3));
    v.AntrPasteFrage = o.AntrPasteFrage;
    v.ScriptPasteFrage = o.ScriptPasteFrage;
    // Two flags make one choice of three. If both should be set, the new addresses win, and with
    // neither set the item is "Fragen".
    v.ElemPaste = o.NewAddrsPaste ? 0 : o.NieAddrsPaste ? 1 : 2;
    v.NurNotwendige = ag.FNurNotwendige_xy;
    v.NieAnhaengen = ag.FNie_Anhaengen_xy;
    v.EinfuegenVersatz = ag.FEinfuegenVersatz;
    v.LoescheOhneFrage = ag.FLoescheOhneFrage;
    v.AuchKontDyns = l.AuchKontDynsLoeschen;
    v.ResetId = l.DynDeleteResetID;
    v.OriginKreuzMitte = l.OriginKreuzMitte;
    v.UseAlphaBlend = l.UseAlphaBlend;
    // Read from the settings file directly, as this switch has no field in the option structures.
    // It counts as on until it has been stored once.
    v.QuickToOpen = GetRegIniFile().ReadBool(kQuickSelected, "ToOpen", true);
    v.AnlageImmerSymbole = o.AnlageImmerSymbole;
    v.HelpLanguage = o.HelpLanguage >= 1 && o.HelpLanguage <= 4 ? static_cast<uint8_t>(o.HelpLanguage - 1) : 0;
    // Anlage Darstellung
    v.HauptWidth = std::to_string(o.HauptWidth);
    v.HauptHeight = std::to_string(o.HauptHeight);
    v.AnzahlGon = static_cast<uint8_t>(std::clamp(o.AnzahlGon, 0, 2));
    v.OriginKreuz = o.OriginKreuz;
    v.Anker = o.Anker;
    v.FriendLine = o.FriendLine;
    v.FrandsLine = o.FrandsLine;
    v.MasterLine = o.MasterLine;
    v.TitleBarGruen = o.TitleBarGruen;
    v.LichtOhneBlock = o.LichtOhneBlock;
    v.IniOhneRand = o.IniOhneRand;
    v.TasterOhneRand = o.TasterOhneRand;
    v.DynamiksRotMarkieren = l.DynamiksRotMarkieren;
    // The options hold this pause in milliseconds, while the control works in seconds: 2500 shows
    // as 2.5. The autosave time below is already kept in seconds and needs no conversion.
    v.HintHidePause_s = MsToSi(o.HintHidePause);
    v.BlinkAnzahl = o.BlinkAnzahl;
    v.ZStreckung = o.ZStreckung;
    v.FarClipping_m = GetFarClipping();
    // Autosave/Backup
    v.AutoSaveTime_s = o.AutoSaveTime;
    v.AutoSaveOhneFrage = o.AutoSaveOhneFrage;
    v.CreateSanBackups = o.CreateSanBackups;
    // SPS-Editor
    v.AccuDar = 0;
    // Looks up which item stands for the stored format. A format that is not in the table leaves
    // item 0, set just before.
    for (uint8_t i = 0; i < 8; ++i)
        if (kAccuDarOf[i] == p.AccuDar) v.AccuDar = i;
    v.DefaultDar = 0;
    for (uint8_t i = 0; i < 3; ++i)
        if (kDarOf[i] == p.DefaultDar) v.DefaultDar = i;
    v.AutoSave = p.AutoSave;
    v.AutoCompile = p.AutoCompile;
    v.Iec = IecFlag;
    v._24Zeichen = o._24Zeichen;
    v.AwlPermanent = p.AWLPermanent;
    v.Progress = p.Progress;
    // A stored value above kJnqNein has no item in the group and is shown as the question.
    v.Umverdrahten = p.Umverdrahten <= kJnqNein ? p.Umverdrahten : uint8_t{kJnqQuest};
    v.SymOhneFrage = p.SymZeilenOhneFrageLoeschen;
    v.KommPos = std::to_string(l.KommPos);
    // Externe SPS
    v.ExternesProgramm = l.ExternesProgramm;
    // Symbolleisten
    const TMainWindowIni bars = const_cast<TMainFormCore&>(core).CurrentMainWindowIni();
    // The bars come from the main window as it is at this moment, so bars that were shown or
    // hidden since the start are ticked correctly.
    v.BarsShown = bars.ShowToolbar;
    for (size_t i = 0; i < std::size(kOptionBarBits); ++i) {
        const uint32_t bit = kOptionBarBits[i];
        // "&Anlageverwaltung" is ticked for the old bit 1 as well.
        v.Bars[i] = (bars.Toolbars & (1u << bit)) != 0 || (bit == 11 && (bars.Toolbars & 2u) != 0);
    }
    v.SymIconMeaning = static_cast<uint8_t>(std::clamp(o.SymIconMeaning, 0, 3));
    // Fluids
    v.FluidPrecision = FluidSettings().FluidPrecision.load();
}

// Item 0 to 3 becomes language 1 to 4, and a larger index, such as 255 for no selection, gives
// language 1. It serves the immediate change at the click as well as OK.
void ApplyHelpLanguage(uint8_t index, TMainFormCore& core) {
    core.EditOptions().HelpLanguage = index <= 3 ? index + 1 : 1;
}

// Writes the dialog's values to the globals, the options and the project's settings. The order
// matters in several places: the factor depends on the clamped interval, l.Apply() needs its
// fields complete, and the windows are refreshed after the options they are drawn with. Numbers
// are clamped here once more, so the function does not rely on the ranges of the controls.
void ApplyOptionsValues(const TOptionsValues& v, TMainFormCore& core) {
    TMainFormOptions& o = core.EditOptions();
    TProjectLocalSettings& l = core.EditLocalSettings();
    TSimGlobals& sg = SimGlobals();
    TVisuGlobals& vg = VisuGlobals();
    TAnlageGlob& ag = AnlageGlob();
    TCpuProps& p = ProgCpuProps();
    // 1-3: the scan interval, which is the timer base period too, and the graphic refresh.
    p.CPUfaktor = 1;
    // The factor set to 1 above holds while the interval is being changed. The chosen factor
    // follows further down and is judged by this clamped value and not by the number typed.
    const int32_t scan = std::clamp(v.SRefresh_ms, 1, 1000);
    sg.PutScanTime(scan);
    // A running simulation object has to be told of the new base period. Without one the value is
    // stored directly and is there when a simulation is made.
    if (TSimulation* sim = ProjektSimulation())
        sim->ChangeSBase(scan);
    else
        sg.FSBase.store(scan);
    vg.GrafRefresh_ms = static_cast<uint32_t>(std::clamp(v.GRefresh_ms, 20, 400));
    // 4: the processor masks, kept for the next start and with the project.
    ApplyAffinityMasks(RowMask(v.ProcCpu), RowMask(v.MainCpu), RowMask(v.SimCpu));
    // What is kept is the row as ticked, not the mask that came into force. It goes to the
    // program's options and to the project, so both hold the same choice.
    o.ProcessAffinity = l.ProcessAffinity = static_cast<int32_t>(RowMask(v.ProcCpu));
    o.VclThreadAffinity = l.VclThreadAffinity = static_cast<int32_t>(RowMask(v.MainCpu));
    o.SimThreadAffinity = l.SimThreadAffinity = static_cast<int32_t>(RowMask(v.SimCpu));
    // 5: the language (the help language was taken at once).
    UiLanguage = static_cast<uint8_t>(std::min<uint8_t>(v.Sprache, 3) + 1);
    ApplyHelpLanguage(v.HelpLanguage, core);
    // 6-7
    p.CPUfaktor = CpuFaktorFor(v.CpuFaktor, scan);
    // Only bit 0 is shown in the dialog, and the whole field is written from it, so the result is
    // 0 or 1.
    l.EchtzeitOptionen = v.EchtZeit ? 1 : 0;
    // 8
    o.HintHidePause = static_cast<int32_t>(std::lround(SiToMs(v.HintHidePause_s)));
    o.AutoSaveTime = static_cast<int32_t>(std::lround(v.AutoSaveTime_s));
    o.AutoSaveOhneFrage = v.AutoSaveOhneFrage;
    o.CreateSanBackups = v.CreateSanBackups;
    // The timer counts in milliseconds: 90 s gives 90000. The lower limit of 1 keeps the interval
    // from becoming 0 or negative if the value did not come through the control's range.
    core.SetSaveTimerInterval(static_cast<uint32_t>(std::max<int64_t>(1, std::llround(SiToMs(v.AutoSaveTime_s)))));
    // 9: the folders, taken as typed (and kept in the settings at once: the dialogs start
    // from them).
    core.EditFolders().ProjectsDirV50 = v.ProjectsDir;
    core.EditFolders().BibliothekDirV50 = v.BibDir;
    // EditFolders is changed before this call, which stores both new folders together.
    core.EditFolders().WriteFolders(GetRegIniFile());
    l.S7ImportDir = v.S7ImportDir;
    l.RslImportDir = v.RslImportDir;
    // 10: the tool bars; the bits the page does not show stay.
    uint32_t bars = core.CurrentMainWindowIni().Toolbars;
    // The bits are worked out on a copy and handed to SetToolbarChoice near the end, after the
    // other options have been applied. With bit 11, for example, a tick sets 1u << 11 and a
    // missing tick clears just that bit.
    for (size_t i = 0; i < std::size(kOptionBarBits); ++i) {
        const uint32_t bit = 1u << kOptionBarBits[i];
        bars = v.Bars[i] ? bars | bit : bars & ~bit;
    }
    o.SymIconMeaning = v.SymIconMeaning;
    // 11: the grid switch always, the spacing only from a whole number above 0; the
    // extent only when a coordinate changed (a text that is no number keeps its value).
    ag.FUseGrid = v.UseGrid;
    // "50" becomes 50000 micrometres. "0", "-5" and "abc" leave the spacing as it is, which keeps
    // a grid of zero width out of the calculations that use it.
    if (const auto mm = WholeNumber(v.Raster_mm); mm && *mm > 0) SetRaster(Clamp32(std::llround(MmToMy(static_cast<double>(*mm)))));
    TVect extent = vg.SpielRaum;
    const std::string* texts[3] = {&v.SizeX_mm, &v.SizeY_mm, &v.SizeZ_mm};
    int32_t* coords[3] = {&extent.kx, &extent.ky, &extent.kz};
    // At most nine characters are taken, and a longer text keeps the old coordinate. Nine digits
    // can still exceed 32 bits in micrometres: "123456789" would be 123456789000 and is limited to
    // 2147483647.
    for (int i = 0; i < 3; ++i)
        if (const auto mm = WholeNumber(*texts[i]); mm && texts[i]->size() <= 9) *coords[i] = Clamp32(std::llround(MmToMy(static_cast<double>(*mm))));
    if (!(extent == vg.SpielRaum)) {
        // The global extent is replaced first, because the view is told without an argument and
        // has to find the new size there.
        SetSpielRaum(extent);
        if (TAnlageVisu* visu = AnlageVisu()) visu->SpielRaumChanged();
    }
    // 12
    ag.FStartAutomatisch = v.AutoStart;
    ag.FTrotzFehlernStarten = v.TrotzFehlern;
    // 13-14
    o.BlinkAnzahl = std::clamp(v.BlinkAnzahl, 0, 5);
    // The plant view's own copy takes the clamped number, so the two cannot differ.
    vg.BlinkAnzahl = o.BlinkAnzahl;
    o.ZStreckung = std::clamp(v.ZStreckung, 1.0, 10.0);
    // Taken only strictly between 10 m and 1000 m (the 3D view's own rule).
    SetFarClipping(static_cast<float>(std::round(v.FarClipping_m)));
    // Item 2 leaves both flags false, which FillOptionsValues reads back as "Fragen". The
    // comparison with one item each makes it impossible to set both.
    o.NewAddrsPaste = v.ElemPaste == 0;
    o.NieAddrsPaste = v.ElemPaste == 1;
    o.CopyOpts = v.CopyOpts;
    o.AntrPasteFrage = v.AntrPasteFrage;
    o.ScriptPasteFrage = v.ScriptPasteFrage;
    o.AnzahlGon = std::min<uint8_t>(v.AnzahlGon, 2);
    // The old size is remembered because the next lines overwrite it, and the comparison below
    // decides about the costly part at the end.
    const int32_t oldWidth = o.HauptWidth, oldHeight = o.HauptHeight;
    if (const auto w = WholeNumber(v.HauptWidth)) o.HauptWidth = Clamp32(*w);
    if (const auto h = WholeNumber(v.HauptHeight)) o.HauptHeight = Clamp32(*h);
    // The flag covers a teach that found the same numbers as before: the comparison alone would
    // see no change, yet the window is to take the size again.
    const bool screenSizeChanged = v.ScreenSizeChanged || o.HauptWidth != oldWidth || o.HauptHeight != oldHeight;
    // 15
    FluidSettings().Nennweite_mm = std::max<int32_t>(1, static_cast<int32_t>(std::lround(SiToMm(v.Nennweite_m))));
    FluidSettings().FluidPrecision = v.FluidPrecision;
    l.PlattFormDicke = static_cast<int32_t>(std::lround(SiToMy(v.PlattformDicke_m)));
    l.EckenNachInnen = static_cast<int32_t>(std::lround(SiToMy(v.InnenEcke_m)));
    l.Dyn_XY_Z = std::max(0, v.Dyn_XY_Z);
    l.MaxTic4b = std::clamp(v.MaxTic4b, 0, 6);
    l.VernichterSemis = v.Vernichter;
    l.NurNotwendige_xy = v.NurNotwendige;
    l.Nie_Anhaengen_xy = v.NieAnhaengen;
    l.EinfuegenVersatz = v.EinfuegenVersatz;
    l.LoescheOhneFrage = v.LoescheOhneFrage;
    l.AuchKontDynsLoeschen = v.AuchKontDyns;
    l.DynDeleteResetID = v.ResetId;
    l.OriginKreuzMitte = v.OriginKreuzMitte;
    l.UseAlphaBlend = v.UseAlphaBlend;
    l.DynamiksRotMarkieren = v.DynamiksRotMarkieren;
    // Has to follow the assignments above it, as fields written after it are not part of what it
    // applies. The fields set later, KommPos and ExternesProgramm, are read from the local
    // settings themselves by FillOptionsValues.
    l.Apply();
    // 16: the PLC editor's values.
    p.AccuDar = kAccuDarOf[std::min<uint8_t>(v.AccuDar, 7)];
    // The item number is limited before it is used as an index, because a value beyond the table
    // would read past its end.
    p.DefaultDar = kDarOf[std::min<uint8_t>(v.DefaultDar, 2)];
    p.AutoSave = v.AutoSave;
    p.AutoCompile = v.AutoCompile;
    p.AWLPermanent = v.AwlPermanent;
    p.Progress = v.Progress;
    p.Umverdrahten = std::min<uint8_t>(v.Umverdrahten, kJnqNein);
    p.SymZeilenOhneFrageLoeschen = v.SymOhneFrage;
    l.KommPos = KommPosFrom(v.KommPos);
    // Done only on a real change, as it closes every open block window and rebuilds the tables.
    if (v.Iec != IecFlag) {
        // The flag has to change before the refreshes below, since they write the addresses in the
        // letters that are in force at that moment.
        SetIecFlag(v.Iec);
        GetRegIniFile().WriteBool(kOptions, "IEC", IecFlag);
        // The open block windows show the other letters only when opened again.
        if (TSPSProg* prog = SPSProg()) prog->CloseAll();
        // The symbol rows are checked again and both tables show the addresses in the new
        // letters; the symbol window's hook redraws it when it is open.
        const platform::MainFormMessage refresh{0, 0, 0, std::make_shared<const std::string>(kRefreshSymList)};
        // The window's hook does the refresh itself when it serves the call. If it does not, the
        // symbol list is refreshed directly, so the rows are checked again in either case and not
        // twice.
        if (!platform::RunWindowHook("SymbolTabelle", refresh)) GlobalSymList().RefreshSymList();
        // The hook may be unset, and calling an empty std::function would throw.
        if (AdrTableHooks().Rebuild) AdrTableHooks().Rebuild();
        // The cross references name the operands in the old letters.
        platform::RunWindowHook("Querverweise",
                                {0, 0, 0, std::make_shared<const std::string>(editors::kCloseQuerverweise)});
    }
    o._24Zeichen = v._24Zeichen;
    // 18: the quick selection window opens by itself next time (shown or hidden at the click).
    GetRegIniFile().WriteBool(kQuickSelected, "ToOpen", v.QuickToOpen);
    // 17
    l.ExternesProgramm = v.ExternesProgramm;
    // 19-20
    o.OriginKreuz = v.OriginKreuz;
    o.Anker = v.Anker;
    o.FriendLine = v.FriendLine;
    o.FrandsLine = v.FrandsLine;
    o.MasterLine = v.MasterLine;
    o.AnlageImmerSymbole = v.AnlageImmerSymbole;
    o.TitleBarGruen = v.TitleBarGruen;
    o.LichtOhneBlock = v.LichtOhneBlock;
    o.IniOhneRand = v.IniOhneRand;
    o.TasterOhneRand = v.TasterOhneRand;
    // Comes after the last assignment to the options, so that the main window sees them complete.
    core.ApplyGlobalOptions();
    core.SetToolbarChoice(bars, v.BarsShown);
    // 21: the pictures are drawn again with the display options.
    if (TAnlageVisu* visu = AnlageVisu()) visu->RefreshGrafik();
    // Marks the plant as changed on every apply, even when no value differs, because the project's
    // own settings were written above.
    if (TAnlageEdit* edit = AnlageEdit()) edit->SetModified(true);
    // A new size for both monitors is stored at once and taken by the main window.
    if (screenSizeChanged) {
        // The size is stored before the menu item is clicked, so it is kept whatever the click
        // leads to.
        SaveGlobalOptions(o, GetRegIniFile());
        core.Menu().Click("MIDoppeltGross");
    }
}

// Writes the options that belong to the program and not to a project. Sections and keys have to
// match those used for loading, and a new field of TMainFormOptions is not stored until it gets a
// line here.
void SaveGlobalOptions(const TMainFormOptions& o, TRegIniFile& reg) {
    reg.WriteInteger(kOptions, "HintHidePause", o.HintHidePause);
    reg.WriteInteger(kOptions, "AutoSaveTime", o.AutoSaveTime);
    reg.WriteBool(kOptions, "AutoSaveOhneFrage", o.AutoSaveOhneFrage);
    reg.WriteBool(kOptions, "CreateSanBackups", o.CreateSanBackups);
    reg.WriteInteger(kOptions, "BlinkAnzahl", o.BlinkAnzahl);
    reg.WriteFloat(kOptions, "ZStreckung", o.ZStreckung);
    reg.WriteBool(kOptions, "NewAddrsPaste", o.NewAddrsPaste);
    reg.WriteBool(kOptions, "NieAddrsPaste", o.NieAddrsPaste);
    reg.WriteInteger(kOptions, "CopyOpts", o.CopyOpts);
    reg.WriteInteger(kOptions, "HauptLeft", o.HauptLeft);
    reg.WriteInteger(kOptions, "HauptTop", o.HauptTop);
    reg.WriteInteger(kOptions, "HauptWidth", o.HauptWidth);
    reg.WriteInteger(kOptions, "HauptHeight", o.HauptHeight);
    reg.WriteBool(kOptions, "IniOhneRand", o.IniOhneRand);
    reg.WriteBool(kOptions, "LichtOhneBlock", o.LichtOhneBlock);
    reg.WriteBool(kOptions, "TasterOhneRand", o.TasterOhneRand);
    static const char* const gon[3] = {"ag4", "ag8", "ag12"};
    // Stored as a word and not as a number: 0 is "ag4", 1 is "ag8", 2 is "ag12". The clamp keeps
    // the index within the three words.
    reg.WriteString(kOptions, "AnzahlGon", gon[std::clamp(o.AnzahlGon, 0, 2)]);
    reg.WriteBool(kOptions, "AntrPasteFrage", o.AntrPasteFrage);
    reg.WriteBool(kOptions, "ScriptPasteFrage", o.ScriptPasteFrage);
    // This one lies in the section "Symbolik", not with the other options.
    reg.WriteBool("Symbolik", "AnlageImmerSymbole", o.AnlageImmerSymbole);
    reg.WriteBool(kOptions, "_24Zeichen", o._24Zeichen);
    reg.WriteBool(kOptions, "TitleBarGruen", o.TitleBarGruen);
    reg.WriteBool(kOptions, "OriginKreuz", o.OriginKreuz);
    reg.WriteBool(kOptions, "Anker", o.Anker);
    reg.WriteBool(kOptions, "FriendLine", o.FriendLine);
    reg.WriteBool(kOptions, "FrandsLine", o.FrandsLine);
    reg.WriteBool(kOptions, "MasterLine", o.MasterLine);
    reg.WriteInteger(kOptions, "SymIconMeaning", o.SymIconMeaning);
    reg.WriteInteger(kOptions, "HelpLanguage", o.HelpLanguage);
    reg.WriteInteger(kOptions, "ProcessAffinity", o.ProcessAffinity);
    reg.WriteInteger(kOptions, "VclThreadAffinity", o.VclThreadAffinity);
    reg.WriteInteger(kOptions, "SimThreadAffinity", o.SimThreadAffinity);
}

// Gives the folder in which a chooser opens. The typed one is used if it exists and does not lie
// in the program's folder, otherwise a default is taken. Because of the error code, a path that
// cannot be examined counts as no folder and does not throw.
std::string FolderChooserStart(const std::string& typed, bool projects) {
    std::error_code ec;
    if (!typed.empty() && std::filesystem::is_directory(typed, ec) && !InProgramFolder(typed)) return typed;
    // The projects folder starts in the user's own one, made on first use; the others where
    // the user's dialogs start.
    return projects ? MakeFolderOnFirstUse(UserProjectsFolder()) : DialogStartFolder();
}

const TFormDecl& OptionsFormDecl() {
    // Built once at the first call and then shared, so the lambdas below must not hold references
    // to local variables of this function. Names, row numbers and member pointers are captured by
    // value for that reason.
    static const TFormDecl decl = [] {
        using V = TOptionsValues;
        TFormDecl d("TOptionsForm", TBaseForm::Modul);
        d.Caption = "Optionen";
        d.HelpContext = 70;
        // Declares a page and makes it the current one: controls added through d afterwards land
        // on the page named last. That is why page(1) and page(760) style calls need no use of
        // their result.
        auto page = [&](size_t i) -> TFormDecl& { return d.Page(kPages[i].Name, kPages[i].Caption, kPages[i].HelpContext); };
        page(0)
            .Add(Num("NpSRefresh_ms", "Simulationswiederholrate [ms]", M(&V::SRefresh_ms)).Range(1, 1000))
            .Add(Num("NpSBase_ms", "Simulations Basis Takt [ms]", M(&V::SBase_ms)).Range(1, 1000).Hide())
            .Add(Num("NpGRefresh_ms", "Grafikwiederholrate [ms]", M(&V::GRefresh_ms)).Range(20, 400))
            .Add(Radio("RGCPUFaktor", "CPU Overspeed", Items({"x 1 (empfohlen)", "x 10", "x 100"}),
                       Choice(&V::CpuFaktor)))
            .Add(Check("CbEchtZeit", "Echzeit Option", M(&V::EchtZeit)).Hide());
        // In the same order as kRowNames and rowCaptions, since one index r picks the flags, the
        // box name and the caption.
        bool(V::*rows[4])[8] = {&V::SysCpu, &V::ProcCpu, &V::MainCpu, &V::SimCpu};
        const char* rowCaptions[4] = {"System", "Korvex", "Main", "Sim"};
        for (int r = 0; r < 4; ++r)
            for (int i = 0; i < 8; ++i) {
                // A copy of the member pointer for the two functions, as the array rows is gone
                // when they are called.
                auto row = rows[r];
                TControlDecl box = Check(CpuBox(r, i), std::to_string(i),
                                         BindFn<V>([row, i](const V& o) { return (o.*row)[i]; },
                                                   [row, i](V& o, bool b) { (o.*row)[i] = b; }))
                                       .InRow(std::string("CPU: ") + rowCaptions[r]);
                if (r == 0) {
                    // The system row only shows which processors there are: lit lamps.
                    box.AsLamp().EnabledIf({}, [](const TFormState&) { return false; });
                } else {
                    const std::string sys = CpuBox(0, i);
                    // A box can be used only if the system row shows that processor. The condition
                    // names the system box as its source and reads it from the form, so it needs
                    // no masks of its own.
                    box.EnabledIf({sys}, [sys](const TFormState& f) {
                        return f.Control<controls::ChickBoxModel>(sys).Checked();
                    });
                    // "Main" 0 has no action at the click. Its tick is taken along when another
                    // box is clicked or when OK applies the rows.
                    if (!(r == 2 && i == 0)) box.Behaviour(TakeMasks);
                }
                d.Add(std::move(box));
            }
        struct Folder {
            const char* Name;
            const char* Group;
            std::string V::*Field;
            const char* Button;
            const char* Chooser;
        };
        // Static, and read by reference below, so that the comparison with the address of the
        // first entry really recognises the projects folder.
        static const Folder folders[4] = {
            {"EdProjectsDir", "Projekte", &V::ProjectsDir, "BChangeDir", "Projekte-Verzeichnis festlegen"},
            {"EditBib", "Bibliothek", &V::BibDir, "BChangeBib", "Bibliotheks-Verzeichnis festlegen"},
            {"ComboS7_ImportDir", "S7-Import", &V::S7ImportDir, "sBChangeS7ImportDir",
             "S7-AWL-Quellen Import Verzeichnis festlegen"},
            {"ComboRslImportDir", "RsL-Import", &V::RslImportDir, "sBChangeRslImportDir",
             "L5K - Quellen für RSLogix Import Verzeichnis festlegen"}};
        page(1);
        for (const Folder& fo : folders) {
            const std::string name = fo.Name;
            const std::string chooser = fo.Chooser;
            const bool projects = &fo == &folders[0];
            d.Add(String(fo.Name, "", M(fo.Field)).WideField(420).InRow(fo.Group));
            d.Add(Button(fo.Button, "...", [name, chooser, projects](TFormState& f) {
                      auto& edit = f.Control<controls::StringPanelModel>(name);
                      // The variable is both the start folder and the result. The field is changed
                      // only if the chooser reports a choice, so a cancel keeps the typed text.
                      std::string folder = FolderChooserStart(edit.Text(), projects);
                      if (platform::ChooseDirectory(chooser, folder)) edit.SetStrData(folder);
                  }).InRow(fo.Group));
        }
        page(2)
            .Add(String("EditSizeX_mm", "Grösse der Anlage X: [mm]", M(&V::SizeX_mm)).InGroup("Grösse der Anlage"))
            .Add(String("EditSizeY_mm", "Y: [mm]", M(&V::SizeY_mm)).InGroup("Grösse der Anlage"))
            .Add(String("EditSizeZ_mm", "Z: [mm]", M(&V::SizeZ_mm)).InGroup("Grösse der Anlage"))
            .Add(Check("CbAutoStart", "Automatisch starten", M(&V::AutoStart)))
            .Add(Check("CbTrotzFehlernStarten", "Trotz Fehlern starten", M(&V::TrotzFehlern)))
            .Add(Com("CpPlattformDicke", "Plattformdicke", usWaySet, M(&V::PlattformDicke_m)).Range(0.01, 100))
            .Add(Com("CpNennweite", "Default Nennweite (Rohre u.ä.)", usWaySet, M(&V::Nennweite_m)).Range(0.001, 0.1))
            .Add(Com("CpInnenEcke", "Dyn-Ecken nach innen", usWaySet, M(&V::InnenEcke_m)).Range(0, 0.1))
            .Add(Check("CbVernichter", "Vernichter löscht auch speicherbare Dynamiks", M(&V::Vernichter)))
            .Add(Num("Np_Dyn_XY_Z", "Dünne Dyns schieben", M(&V::Dyn_XY_Z)).Range(0, 1e6))
            .Add(Num("NpMaxTic4b", "Max Dyn-Dyn sort", M(&V::MaxTic4b)).Range(0, 6))
            .Add(Radio("GbSprache", "Language (change only for new projects)",
                       Items({"Deutsch", "English", "Francais", "Espanol"}), Choice(&V::Sprache))
                     .Behaviour([](TFormState& f, bool filling) {
                         // Items count from 0 and UiLanguage from 1. With "English" (item 1)
                         // chosen while language 2 is in force, 1 + 1 equals 2 and no message
                         // appears. The language itself changes in ApplyOptionsValues and not at
                         // this click.
                         const uint8_t i = f.Control<controls::ComRadioGroupModel>("GbSprache").GetData();
                         if (!filling && i != 255 && i + 1 != UiLanguage.load())
                             MessageDlgNearCursor("After changing the language it is recommended to save project and "
                                                  "restart Korvex",
                                                  mtInformation, mbOKOnly, mrOk);
                     }));
        page(3)
            .Add(Check("CheckRaster", "Raster verwenden", M(&V::UseGrid)))
            .Add(String("EditRaster", "Raster [mm]", M(&V::Raster_mm))
                     .EnabledIf({"CheckRaster"},
                                [](const TFormState& f) { return f.Control<controls::ChickBoxModel>("CheckRaster").Checked(); }))
            .Add(Radio("RGCopyOpts", "Beim Kopieren von Elementen",
                       Items({"Immer mit Kindern", "Immer ohne Kinder", "Fragen, bevorzugt mit Kindern",
                              "Fragen, bevorzugt ohne Kinder"}),
                       Choice(&V::CopyOpts)))
            .Add(Check("CBAntrPasteFrage", "Fragen, ob Antrieb ersetzt werden soll", M(&V::AntrPasteFrage)))
            .Add(Check("cbScriptPasteFrage", "Fragen, ob Script ersetzt werden soll", M(&V::ScriptPasteFrage)))
            .Add(Radio("RgElemPasteOpts", "Beim Einfügen von Elementen",
                       Items({"Adressen immer neu vergeben", "Adressen nie neu vergeben", "Fragen"}), Choice(&V::ElemPaste)))
            .Add(Check("CbQuickSelected", "Quick Selected automatisch öffnen", M(&V::QuickToOpen))
                     .Behaviour([](TFormState& f, bool filling) {
                         // Filling the form sets the tick too, and the window must not open or
                         // close because of that.
                         if (filling) return;
                         // The window follows the click at once; a failure there leaves the option.
                         const bool on = f.Control<controls::ChickBoxModel>("CbQuickSelected").Checked();
                         try {
                             platform::RunWindowHook("QuickSelectedOpen", {0, on ? 1 : 0, 0, {}});
                         } catch (const std::exception&) {
                             // The window is a convenience; the flag stays as ticked and OK stores it.
                         }
                     }))
            .Add(Check("cbAnlageImmerSymbole", "In der Anlage immer Symbole bevorzugen", M(&V::AnlageImmerSymbole)).Hide())
            .Add(Check("cbNurNotwendige_xy", "Beim Einfügen nur notwendige _xy anhängen", M(&V::NurNotwendige)))
            .Add(Check("cbNie_anhaengen_xy", "Nie _xy anhängen", M(&V::NieAnhaengen)))
            .Add(Check("cbEinfuegenVersatz", "Beim Einfügen versetzen", M(&V::EinfuegenVersatz)))
            .Add(Check("cbLoescheOhneFrage", "Element löschen ohne Bestätigung ", M(&V::LoescheOhneFrage)))
            .Add(Check("CbAuchKontDynsLoeschen", "Mit \"Dynamiks löschen\" auch kontinuierliche Dynamiks löschen",
                       M(&V::AuchKontDyns)))
            .Add(Check("cbResetMitDynamikLoeschenID", "Mit \"Dynamiks löschen\" Dynamik IDs -> 0 ", M(&V::ResetId)))
            .Add(Check("CbOriginKreuzDynMitte", "Ursprungskreuz bei Dynamiks in der Mitte", M(&V::OriginKreuzMitte)))
            .Add(Check("CbUseAlphaBlend", "Use AlphaBlend    (don't use for XP)", M(&V::UseAlphaBlend)))
            .Add(Radio("GbSpracheHilfe", "Help Language", Items({"Deutsch", "English", "Francais", "Espanol"}),
                       Choice(&V::HelpLanguage))
                     .Behaviour([](TFormState& f, bool filling) {
                         // The help language is taken at every click, also when the dialog is cancelled.
                         const uint8_t i = f.Control<controls::ComRadioGroupModel>("GbSpracheHilfe").GetData();
                         // The form hands out its object by its base type. A cast to a reference
                         // throws if the form was opened on something else, so a wrong object does
                         // not go unnoticed. HelpLanguageNow is optional and is tested before the
                         // call.
                         auto& v = dynamic_cast<V&>(f.Object());
                         if (!filling && i != 255 && v.HelpLanguageNow) v.HelpLanguageNow(i);
                     }));
        page(4)
            .Add(String("EdHauptWidth", "Beide Monitore: Breite", M(&V::HauptWidth)).InGroup("Beide Monitore"))
            .Add(String("EdHauptHeight", "X (Höhe)", M(&V::HauptHeight)).InGroup("Beide Monitore"))
            .Add(Button("BTeachScreen", "Teach",
                        [](TFormState& f) {
                            auto& v = dynamic_cast<V&>(f.Object());
                            if (!v.TeachScreenNow) return;
                            const auto [w, h] = v.TeachScreenNow();
                            // Set even if the measured size equals the old one, so that OK stores
                            // the size and passes it to the main window again.
                            v.ScreenSizeChanged = true;
                            f.Control<controls::StringPanelModel>("EdHauptWidth").SetStrData(std::to_string(w));
                            f.Control<controls::StringPanelModel>("EdHauptHeight").SetStrData(std::to_string(h));
                        })
                     .InGroup("Beide Monitore"))
            .Add(Radio("rgAnzahlGon", "Genauigkeit der Zylinderdarstellung", Items({"4 (Quader)", "8", "12"}),
                       Choice(&V::AnzahlGon)))
            .Add(Check("cbBezugspunktLinien", "Bezugspunktlinien", M(&V::OriginKreuz)))
            .Add(Check("cbAnkerLinie", "Ankerlinie", M(&V::Anker)))
            .Add(Check("cbFriendLine", "Friend Linie", M(&V::FriendLine)))
            .Add(Check("cbFrandsLine", "FriendOf Linien", M(&V::FrandsLine)))
            .Add(Check("cbMasterLine", "Master Line", M(&V::MasterLine)))
            .Add(Check("cbTitleBarGruen", "Titelzeile im Simlationsmodus grün (nicht bei allen Betriebssystemen)",
                       M(&V::TitleBarGruen)))
            .Add(Check("CbLichtOhneBlock", "Lichtschranken/-taster ohne LED", M(&V::LichtOhneBlock)))
            .Add(Check("CbIniOhneRand", "Endschalter ohne Rand", M(&V::IniOhneRand)))
            .Add(Check("CbTasterOhneRand", "Taster/Schalter ohne Rand und I / O", M(&V::TasterOhneRand)))
            .Add(Com("CpHintHidePause", "Hint Hide Pause", usTimeSet, M(&V::HintHidePause_s)).Range(0.5, 5))
            .Add(Num("NpBlinkAnzahl", "Dauer des Blinkens nach Einfügen", M(&V::BlinkAnzahl)).Range(0, 5))
            .Add(Num("NpZStreckung", "Z - Streckung in 3D-Darstellung", M(&V::ZStreckung)).Range(1, 10))
            .Add(Com("CpFarClipping", "3D Far Clipping ", usWaySet, M(&V::FarClipping_m)).Range(10, 1000))
            .Add(Check("CbDynamiksRotMarkieren", "Dynamiks werden bei Zerrung rot markiert", M(&V::DynamiksRotMarkieren)));
        page(5)
            .Add(Com("CpAutoSaveTime", "Autospeichern Zeit", usTimeSet, M(&V::AutoSaveTime_s)).Range(6, 60000))
            .Add(Check("CbAutoSaveOhneFrage", "Autospeichern ohne Frage", M(&V::AutoSaveOhneFrage)))
            .Add(Check("CbCreateSanBackups", "Erzeuge Backups der Anlage (*.san)", M(&V::CreateSanBackups)));
        // The same order as kAccuDarOf, which translates the item number to the stored format.
        std::vector<TItem> accu = Items({"Automatisch", "Hex", "Integer", "Long", "Real", "Char", "Dual", "Pointer"});
        page(6)
            .Add(Radio("RGAccuDar", "Akku-Darstellung", accu, Choice(&V::AccuDar)))
            .Add(Radio("RGDefaultDar", "Darstellung", Items({"FUP", "KOP", "AWL"}), Choice(&V::DefaultDar)))
            .Add(Check("CBAutoSave", "Automatisch speichern", M(&V::AutoSave)).InGroup("Allgemein"))
            .Add(Check("CBAutoCompile", "Beim Schließen übertragen", M(&V::AutoCompile)).InGroup("Allgemein"))
            .Add(Check("CbIEC", "IEC (international)", M(&V::Iec)).InGroup("Allgemein"))
            .Add(String("EditKommPos", "Abstand Code -> Kommentar", M(&V::KommPos)).InGroup("Allgemein"))
            .Add(Check("cb_24Zeichen", "max 24 Zeichen für Export nach Siemens", M(&V::_24Zeichen)).InGroup("Allgemein"))
            .Add(Check("CBAwlPermanent", "Beim AWL-Beobachten nicht löschen", M(&V::AwlPermanent)).InGroup("Beobachten"))
            .Add(Check("CBProgress", "Laufbalken beim Beobachten", M(&V::Progress)).InGroup("Beobachten"))
            .Add(Radio("RGUmverdrahten", "Umverdrahten", Items({"Fragen", "Immer", "Nie"}), Choice(&V::Umverdrahten)))
            .Add(Check("CBKeineLoeschBestaetigung", "Keine Bestätigung beim Zeilen-Löschen", M(&V::SymOhneFrage))
                     .InGroup("Symboltabelle"));
        page(7)
            .Add(Label("LNurTreiber", "Dieses Register ist nur bei Verwendung eines eigenen Treibers relevant."))
            .Add(String("EditExternesProgram", "Name", M(&V::ExternesProgramm)).WideField(420).InRow("Externes Programm"))
            .Add(Button("BEditExternesProgramm", "...",
                        [](TFormState& f) {
                            // The chosen file only becomes the text; nothing is started here.
                            platform::TFileDialogRequest r;
                            r.Filter = "EXE - Files  (*.EXE)|*.exe|Korvex-Dateien (*.SAN,*.ASC,*.S7)|*.SAN;*.ASC;*.S7|"
                                       "Anlage-Dateien (*.SAN)|*.san|Symboltabellen (*.ASC)|*.asc|";
                            r.InitialDir = "/";
                            // An empty result means that nothing was chosen, and the text then
                            // stays.
                            const auto files = platform::ExecuteFileDialog(platform::TFileDialogId::OpenDialogHauptBase, r);
                            if (!files.empty())
                                f.Control<controls::StringPanelModel>("EditExternesProgram").SetStrData(files.front());
                        })
                     .InRow("Externes Programm"));
        // Entry i belongs to Bars[i] and through it to kOptionBarBits[i]. The three lists have to
        // keep the same order and length, or a tick would switch a different bar.
        const char* barNames[9] = {"AnlageCheck", "SymbolCheck", "S7Check", "DBCheck", "AdrCheck",
                                   "QLCheck",     "FUPCheck",    "KOPCheck", "AWLCheck"};
        const char* barCaptions[9] = {"&Anlageverwaltung", "&Symboltabelle", "S&7-Editor",
                                      "&Datenbausteineditor", "Ad&ressentabelle", "&Querverweisliste",
                                      "&FUP-Ansicht", "&KOP-Ansicht", "A&WL-Ansicht"};
        page(8).Add(Check("AnAusCheck", "A&n/Aus", M(&V::BarsShown)));
        for (size_t i = 0; i < 9; ++i)
            d.Add(Check(barNames[i], barCaptions[i],
                        BindFn<V>([i](const V& o) { return o.Bars[i]; }, [i](V& o, bool b) { o.Bars[i] = b; })));
        d.Add(Radio("GbSymTabIconMeaning", "Bedeutung des Icons \"Symboltabelle\"",
                    Items({"S7-Zuordnungsliste", "RsLogix Alias-Tabelle", "CoDeSys Global Vars", "Omron Global Vars"}),
                    Choice(&V::SymIconMeaning))
                  .AllowedValues({0, 3}));  // the alias table and CoDeSys lists are not offered here
        page(9)
            .Add(Num("CpFluidPrecision", "FluidPrecision [m³]", M(&V::FluidPrecision)).Range(1e-9, 0.001))
            .Add(Check("CbFluidDebugMode", "Debug Mode", M(&V::FluidDebug)));
        // Declared without controls, but needed so that message 3173 and its help topic have a
        // page to lead to.
        page(10);
        return KeepAllEnabledWhileRunning(d);
    }();
    return decl;
}

// ---- page "Autosave/Backup" ----------------------------------------------------------------

std::vector<std::string> PlantBackups(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // Uses the forms with an error code: a folder that is missing or cannot be read gives an empty
    // list, and an error on the way ends the search with the names found so far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string n = it->path().filename().string();
        // "ANL_" and ".bak" have eight characters together, so a longer name is required to have
        // something between them; "ANL_.bak" is left out. Folders with a fitting name are left out
        // as well.
        if (n.size() > 8 && StartsWithTextAscii(n, "ANL_") && EndsWithTextAscii(n, ".bak") && it->is_regular_file(ec))
            names.push_back(n);
    }
    // The order in which a folder is read is not defined, so the names are sorted to give a steady
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

// Returns the text to show, or an empty one if the selection fits. Restoring asks for exactly one
// entry, while an action on several passes onlyOne as false.
std::string BackupSelectionProblem(size_t selected, bool onlyOne) {
    if (selected == 0) return "Kein Eintrag gewählt";
    if (onlyOne && selected > 1) return "Zu viele Einträge gewählt";
    return {};
}

bool RecoverPlantBackup(const std::filesystem::path& folder, const std::string& backup, TMainFormCore& core) {
    // Checked before anything else happens, so a refused name neither stops the simulation nor
    // saves. With an absolute path, folder / backup would drop the folder altogether.
    if (!platform::IsPlainFileName(backup)) return false;
    // The stop is requested before saving, and the present state is saved before its file is
    // replaced. In a different order the project as it is now would be lost.
    SimGlobals().FStopRequest.store(true);
    // The project as it is now is saved first (the plant keeps a backup of it).
    core.AllesSpeichern();
    TAnlageEdit* edit = AnlageEdit();
    // Without a plant editor there is no name to ask for, and the default name is used.
    const std::string plantName = edit ? edit->AnlgDefaultName : std::string("Anlage.SAN");
    try {
        // The backup is read completely before the plant's file is written, so a backup that
        // cannot be read leaves that file as it was. The target is looked up without regard to
        // case, which avoids a second file that differs only in its letters.
        const std::string bytes = platform::ReadWholeFile(folder / backup, PlantFileLimit);
        platform::SaveFileIfChanged(platform::ResolveFileNoCase(folder, plantName), bytes);
    } catch (const platform::FileError& e) {
        ErrorBox("Die Sicherung " + backup + " konnte nicht wiederhergestellt werden:\r\n" + e.Reason());
        return false;
    }
    // Loaded from the complete copy; a copy that cannot be read leaves the plant loaded.
    if (edit) edit->LoadAnlageEdit(folder);
    // Tells that the file was put back. That holds without an open plant editor too, where nothing
    // is loaded again.
    return true;
}

void DeletePlantBackups(const std::filesystem::path& folder, const std::vector<std::string>& backups) {
    for (const std::string& b : backups) {
        // Names with a path in them are passed over, so the deletion stays with entries of this
        // folder.
        if (!platform::IsPlainFileName(b)) continue;
        std::error_code ec;
        // The error code keeps a file that is gone or locked from ending the loop, and the
        // remaining backups are still deleted. The caller learns of no failure and has to read the
        // list again to see what is left.
        std::filesystem::remove(folder / b, ec);
    }
}

}  // namespace korvex::shell
