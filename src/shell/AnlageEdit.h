#pragma once
// The plant editor of the open project: it loads and saves the plant file "Anlage.SAN",
// keeps the selection, creates, deletes, copies and pastes elements, runs the after-load
// steps and checks, and aligns the selection. One instance, the project's plant part.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Projekt.h"
#include "core/VectU.h"
#include "plant/ElemList.h"

class TEl;
class TElStatik;
class TIDManager;
struct TElCreateOpts;
class TGruppe;
class TZStream;
class TQuark;

namespace korvex::shell {

enum TSuccess : uint8_t { tsSuccess, tsError };
enum TSilentLoud : uint8_t { slSilent, slLoud };

// The plant-wide settings and reserve values of the plant file header.
struct TAnlageSettings {
    uint8_t Language = 1;  // 1 German, 2 English, 3 French, 4 Spanish
    std::string ProgramVersion;
    double ResDate1 = 0, ResDate2 = 0;
    std::string ResString1, ResString2;
    std::vector<std::string> ResStringList1, ResStringList2;
    uint8_t ReserveB1 = 0;
    uint16_t ReserveW1 = 0;
    int32_t ReserveI1 = 0;
    double ReserveR1 = 0;
    TVect ReserveV1{};
    TVect WorkingSpace{20000000, 20000000, 5000000};
    int32_t DefaultZoom = 10000;  // micrometres per pixel
    int32_t RedrawInterval = 100;  // ms
    int32_t TimerPeriod = 1;       // ms
    int32_t GridSize = 10000;      // micrometres
};

// The program version written into plant files.
inline constexpr const char* KorvexFileVersion = "5.5.2026.1";
// The tick-phase ids of the plant file header, in the order of the tick phases.
std::array<uint8_t, 20> AnlageTicNumIds();

// The name of a user's new element: its kind's name followed by the smallest number no
// element of the plant carries after that name ("Förderband1", "Förderband2").
std::string NewElementName(const std::string& kind);

class TAnlageEdit : public TProjectPart {
public:
    TAnlageEdit();
    ~TAnlageEdit() override;

    // ---- project part ----
    void LoadStep(TProjektLoadStep step, TProjekt& projekt) override;
    void SaveStep(TProjektSaveStep step, TProjekt& projekt) override;
    void NewPart(TProjekt& /*projekt*/) override { NewAnlageEdit(); }
    void ClearUpPart() override { ClearUpAnlageEdit(); }
    void KonsistenzPruefen() override;
    // The save question of a modified plant (the project asks it for all its parts).
    bool SaveQueryAnlage();
    bool GetModified() const override;
    // The files the plant's elements name (their pictures).
    void OwnFiles(std::vector<std::string>& names) const override;
    void SetModified(bool value) override;
    void QuickLoad() override {}

    // New empty plant: origin, id manager, empty reserve lists, not modified.
    void NewAnlageEdit();
    // "Anlage.SAN" of the project folder. A missing file gives tsError and leaves the plant;
    // a refused or damaged one shows why and leaves the plant that was loaded.
    TSuccess LoadAnlageEdit(const std::filesystem::path& folder);
    // Writes the plant file into the project folder, after the backup of the file it
    // replaces; false (the reason shown, the modified mark kept) on failure, also for a
    // project without a folder.
    bool SaveAnlageEdit(const std::filesystem::path& folder);
    // Frees the whole plant.
    void ClearUpAnlageEdit();

    // ---- plant file ----
    // Reads a whole plant file with its after-load steps; raises on failure, and then the
    // plant that was loaded before is back.
    void ReadAnlageFile(const std::string& fileName);
    // What ReadAnlageFile does with the file's bytes; `fileName` names it in the messages.
    void ReadAnlageBytes(std::vector<uint8_t> bytes, const std::string& fileName);
    // The plant file's bytes for the current plant (the kept products are walked while
    // the scan stands).
    std::vector<uint8_t> WriteAnlageBytes();
    // Writes the file through the atomic save; true when its bytes changed.
    bool WriteAnlageFile(const std::string& fileName);
    // A copy of the plant file as it is on disk, "ANL_yymmdd_hhnn.bak" (or "..._n.bak",
    // n above every number of that minute) beside it; older backups go so that at most
    // MaxSanBackups remain, the new one counted. "" when none was made (backups off, no
    // file yet).
    std::string BackupAnlageFile(const std::filesystem::path& plantFile);

    // The watched panels refresh their live values; the next interval of the main form's
    // timer in ms: 100 while panels are watched, else 500.
    int32_t RefreshMonitorValsList();

    // ---- selection ----
    void AddSelected(TEl* el);
    void DelMarkierung(TEl* el, bool nurDerKinder);
    void ClearSelected(bool withRefresh = true);
    void BereinigeSelected();
    void AlleMarkieren();
    void SelectGroup(TGruppe* group);
    TGruppe* FindGroup(const std::string& name) const;
    void DeleteFromGroups(TEl* el);
    // Tells the windows that follow the selection (SetSelectionListener).
    void SelectionChanged() const;
    // Names of the element and its subtree.
    std::vector<std::string> CreateNameList(TElStatik* root) const;

    // ---- creating ----
    // A new element of a registered class dropped at `mausMy` into a 2D window of the view
    // plane `plane` (0 XY, 1 YZ, 2 XZ) with number `window`; one undo step; it ends
    // selected alone. With a signal name in the options the binding question decides
    // (AskSignalBinding: 0 cancel, 100 keep the father, 101 make the target the friend).
    TEl* NewElemClass(const TVect& mausMy, int32_t richtung, TEl* vater, const std::string& type,
                      const TElCreateOpts* opts, int32_t plane, int32_t window);
    std::function<int32_t()> AskSignalBinding;
    // Micrometres per pixel of new 2D windows (new elements of side views stand five pixels
    // before their father).
    int32_t NewWindowZoom = 10000;
    // The middle of the selection's boxes, per axis truncated toward zero.
    TVect SelectionCentre() const;

    // ---- after-load steps and checks ----
    void DoAfterLoad(const TElemList& statiks, bool unbedingt, bool whileUnDo);
    void CreateAndCompileScripte(const TElemList& statiks, TSilentLoud silent);
    void DoAfterLoadIntfInfos(const TElemList& statiks, TSilentLoud silent);
    void KonsistenzPruefen(const TElemList& statiks);
    // At simulation start: after-load steps and both checks; false when a loud check
    // failed and the start must stop.
    bool CheckBeforeStart();
    int32_t DoAfterLoadCounter = 0;
    bool FDoneAfterLoad = false;
    bool FScripteCompiliert = false;
    bool FIntfInfosChecked = false;
    // Messages collected by the silent checks of the last run.
    std::vector<std::string> CheckMessages;

    // ---- deleting ----
    void DeleteSelected();
    void DeleteList(const TElemList& list);
    void Loeschen();
    // Product kinds: 0 not kept, 1 kept, 2 continuous.
    void NichtSpeicherbareDynsLoeschen();
    void SpeicherbareDynsLoeschen();
    void KontinuierlicheDynsLoeschen();

    // ---- clipboard and libraries ----
    // The clipboard file in the library folder.
    std::string ClipboardFile() const;
    bool CopySelected(const std::string& fileName);
    bool CopyList(const std::string& fileName, const TElemList& list);
    bool CutSelected(const std::string& fileName);
    // Reads a clipboard or library file into the plant; the pasted roots end selected.
    void Paste(const std::string& fileName, bool fromLibrary, const std::function<void()>& undoMethod = {});
    void PasteFromBibByFileName(const std::string& fileName);
    void Kopieren();
    void Einfuegen();
    // The copy kind when the dialog would be asked (CopyOpts 2 and 3): 0 only the selected,
    // 1 with children, -1 cancel. Unset: the preset is taken.
    std::function<int32_t(int32_t preset)> AskCopyKind;
    // The placeholder dialog: values for the placeholders, or nothing (cancel).
    std::function<bool(const std::vector<std::string>& vars, std::vector<std::string>& values)> AskPlaceholders;
    std::string LibraryFolder;  // "BibliothekDirV50"
    int32_t CopyOpts = 2;

    TAnlageSettings Settings;
    std::string AnlgDefaultName = "Anlage.SAN";
    std::string LastPlantFile;
    bool CreateSanBackups = true;
    // The plant backups kept in the project folder, the newest (per-user "Options" /
    // "MaxSanBackups").
    int32_t MaxSanBackups = 20;
    // The version of the plant file loaded last.
    int32_t LoadedVersion = 83;
    // Told after a plant was read (the main form converts old window sections).
    std::function<void(int32_t version)> OnPlantLoaded;

private:
    void ReadHeader(TZStream& s, TAnlageSettings& out, bool& startAuto, bool& trotzFehlern, bool& useGrid,
                    bool& reserveFlag);
    void AfterRead(std::vector<TEl*>& loaded, int32_t version);
    void FreeIdManager();
    // The records after the elements: the id manager, media and groups (false: none of them).
    bool TakePlantRecord(std::unique_ptr<TQuark>& q);

    std::unique_ptr<TIDManager> FIdManager;
};

// The element tree follows a changed plant tree: at once while the plant stands, else at
// the stop (the simulation's tree-changed flag). The window installs the rebuild.
void RebuildElementTree();
// The same once the main loop takes its messages (at most one rebuild waits): elements
// dropped one after another make the tree anew once, not once for every drop. The
// window's handler of the tree message calls ElementTreeRebuildTaken first.
void RebuildElementTreeSoon();
void ElementTreeRebuildTaken();
// Told after every change of the plant editor's selection; one listener, the main window.
void SetSelectionListener(std::function<void()> listener);
// Told when the plant was freed (another project, a new plant); one listener, the main window.
void SetPlantClearedListener(std::function<void()> listener);
void PlantCleared();
void SetElementTreeRebuild(std::function<void()> rebuild);

// The duplicate-reference check after every after-load run: "#141117_0915 Anzahl: " and
// the count for every atom id that more than one fixed element carries.
std::vector<std::string> DoubleAtomRefTexts(const TElemList& statiks);

// The plant editor of the open project (nullptr without one).
TAnlageEdit* AnlageEdit();

// The register function: every project made from now on owns a plant editor; the group
// stream class is registered. Repeating it changes nothing.
void RegisterAnlageEditPart();

}  // namespace korvex::shell
