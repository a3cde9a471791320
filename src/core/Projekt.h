#pragma once
// The project: a folder and the parts that load, save and own windows (simulation, plant
// editor, plant views, PLC program, symbol list). Core knows the parts only through
// TProjectPart; each library registers the factory of its part at start-up.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class TProjekt;

namespace korvex {

// The parts in the order the project creates them.
enum TProjektPartKind : uint8_t { ppSimulation, ppAnlageEdit, ppAnlageVisu, ppSPSProg, ppSymList };
constexpr size_t ProjektPartCount = 5;

// Loading runs these steps in this order; every part is asked for every step and does
// the ones that are its own (the PLC program reads the CPU properties first and its
// blocks after the symbol list; the coupling channels load between program and plant).
enum TProjektLoadStep : uint8_t { plCpuProps, plSymList, plSpsProg, plChannels, plAnlage, plVisu, plSimSettings };
// Saving: plant, view settings, symbol list, PLC program, coupling channels.
enum TProjektSaveStep : uint8_t { psAnlage, psVisu, psSymList, psSpsProg, psChannels };

// A window (MDI child) of a part, as the part's lists see it. Implemented by the GUI.
class IProjectPartWindow {
public:
    virtual ~IProjectPartWindow() = default;
    virtual void ShowWindow() = 0;
    virtual void CloseWindow() = 0;  // closes and frees the window
    virtual void MoveWindowTo(int32_t left, int32_t top) = 0;
    virtual void ClearPartLink() = 0;  // the part is going away
};

}  // namespace korvex

class TProjectPart {
public:
    TProjectPart() = default;  // both lists empty, not modified
    // Closes every window of the list and clears each window's link to the part.
    virtual ~TProjectPart();
    TProjectPart(const TProjectPart&) = delete;
    TProjectPart& operator=(const TProjectPart&) = delete;

    virtual bool GetModified() const { return FModified; }
    virtual void SetModified(bool value) { FModified = value; }
    virtual void QuickLoad() { FModified = false; }
    virtual void FormAdd(int32_t /*kind*/) {}
    virtual void FormDel(int32_t index);
    virtual int32_t FormIndex(const korvex::IProjectPartWindow* window) const;
    // With no window FormAdd(0); when the active window is one of the part's: the only one
    // gives FormAdd(0), else it moves to the end of the list; then window 0 is shown.
    virtual void ShowNext(korvex::IProjectPartWindow* activeWindow);
    virtual void CloseAll();
    // Moves the windows to the top left, cascading by 20 px from offset (advanced).
    virtual void PositionToNull(int32_t& offset);
    virtual bool IsNativeWindow(const korvex::IProjectPartWindow* /*window*/) const { return false; }

    // The project's calls; each part overrides the steps that are its own.
    virtual void LoadStep(korvex::TProjektLoadStep /*step*/, TProjekt& /*projekt*/) {}
    virtual void SaveStep(korvex::TProjektSaveStep /*step*/, TProjekt& /*projekt*/) {}
    virtual void NewPart(TProjekt& /*projekt*/) {}
    virtual void ClearUpPart() {}
    virtual void KonsistenzPruefen() {}
    virtual bool SaveQuery() { return true; }  // false: the user cancelled
    // Files of the project folder the part's data names that its save does not write (an
    // element's pictures), relative to the folder: "Speichern unter" takes them along.
    virtual void OwnFiles(std::vector<std::string>& /*names*/) const {}

    // Window messages of the part's windows: 3027 (activated) and 3028 (destroyed).
    void WindowActivated(korvex::IProjectPartWindow* window);
    void WindowDestroyed(korvex::IProjectPartWindow* window);
    // A new window of the part (becomes index 0).
    void AddWindow(korvex::IProjectPartWindow* window);

    const std::vector<korvex::IProjectPartWindow*>& ProjektPartForms() const { return FProjektPartForms; }
    const std::vector<korvex::IProjectPartWindow*>& LastUsedForms() const { return FLastUsedForms; }

protected:
    bool FModified = false;
    std::vector<korvex::IProjectPartWindow*> FProjektPartForms;  // index 0: the last activated
    std::vector<korvex::IProjectPartWindow*> FLastUsedForms;     // most recently used first
};

namespace korvex {

// What the main form does around loading and saving (its own settings).
class IProjektShell {
public:
    virtual ~IProjektShell() = default;
    virtual void ReadGlobalIni() = 0;  // FormHauptReadGlobalIni
    virtual void ReadLocalIni() = 0;   // FormHauptReadLocalIni
    virtual void SaveLocalIni() = 0;   // message 3136
    virtual void AddProjectHistory(const std::string& folder) = 0;  // registry "History"
    // The folder for the first save of a new project, as the user chooses it; nothing when
    // the user cancels or nobody can be asked (then the project stays unsaved).
    virtual std::optional<std::string> AskProjectFolder() { return std::nullopt; }
    // The project's folder changed: loaded, new, or saved into a new folder.
    virtual void ProjectFolderChanged() {}
    // The project goes (another one replaces it, or a load failed): before its parts clear.
    virtual void ProjectClosing() {}
};

}  // namespace korvex

class TProjekt {
public:
    using PartFactory = std::function<std::unique_ptr<TProjectPart>(TProjekt&)>;
    // Called by each library's register function; a kind without a factory gets an
    // empty part.
    static void RegisterPart(korvex::TProjektPartKind kind, PartFactory factory);

    // Creates the parts in order and becomes the process-wide project; starts unchanged.
    TProjekt();
    ~TProjekt();
    TProjekt(const TProjekt&) = delete;
    TProjekt& operator=(const TProjekt&) = delete;

    TProjectPart& Part(korvex::TProjektPartKind kind) const { return *FParts.at(kind); }
    void SetShell(korvex::IProjektShell* shell) { FShell = shell; }

    // The project folder (main thread). A new project works in a scratch folder until its
    // first save; empty when no folder could be opened.
    const std::string& ProjektDir() const { return FProjektDir; }
    // False for a new project before its first save (and without any folder).
    bool HasOwnFolder() const { return !FProjektDir.empty() && FScratchDir.empty(); }
    // The same, copied under a lock for other threads.
    std::string ProjektDirCopy() const;
    std::string KommentarFile() const;  // "PrjKom.rtf" in the folder

    // 0 when loaded; 1 (tsError) when the folder is no project folder or a step raised
    // (the error is shown). The parts find the folder in the project they are given; the
    // process's working folder is never changed. Temporary files that interrupted saves
    // left in the folder are removed first. Posts the automatic start (3040, WParam 3)
    // when the project asks for it and the command line did not forbid it.
    int32_t QuickLoad(const std::string& folder, bool replace);
    // Save question (cancel: false), then the old project's windows close, it is cleared
    // and the folder quick-loaded; a failed load leaves a new project. `askToSave` false:
    // the caller has asked already (one question per command).
    bool LoadProjekt(const std::string& folder, bool askToSave = true);
    // Clears (closing the windows) and starts a new project in a scratch folder (removed
    // when the project goes): its first save asks for the folder, so nothing is ever
    // written into a folder nobody chose.
    void NewProjekt();
    // Clears and starts a new project in the folder (created when missing).
    bool NewProjekt(const std::string& folder);
    // Saves every part into the project folder (shows "Projekt wird gespeichert"). The
    // save stops at the first part that fails; that part has said why (EAbort) or the
    // error names it. The parts saved before stay saved; the failed part and the project
    // stay modified, so that the close question asks.
    void QuickSave();
    // QuickSave; a new project first asks for its folder (EAbort when none is chosen, the
    // project unsaved) and is saved there.
    void Save();
    // Saves into a new folder: the project's files are copied there (backups excepted),
    // then every part saves into it. A folder that holds another project is only written
    // over when the user says so (EAbort otherwise).
    void SaveAs(const std::string& folder);
    bool SaveQuery();
    bool MustBeSaved() const { return Modified(); }
    void ClearUp();
    void KonsistenzPruefen();
    void KonsistenzClick();  // "Keine Meldungen" when the check found nothing
    void CloseAll();
    void CloseAllWindows();
    void PositionAllToNull();

    bool Modified() const;
    void SetModified(bool value) { FModified = value; }
    bool NewProjektFlag() const { return FNewProjekt; }

    // Set by a part while loading when the project starts by itself; NoAutoStart comes
    // from the command line ("-n").
    bool FAutoStart = false;
    bool NoAutoStart = false;

private:
    void ForgetFolder();
    void SetProjektDir(std::string dir);
    void StartNewParts();
    // Makes a scratch folder the project's folder (a new project's until its first save).
    void UseScratchFolder();
    void ReadShellSettings();
    void DropScratchFolder() noexcept;

    std::string FProjektDir;
    // ProjectFolder() is asked from other threads (macros, the scan): a copy under a lock.
    mutable std::mutex FDirLock;
    std::string FSharedDir;
    std::string FScratchDir;  // the folder of a new project before its first save
    std::array<std::unique_ptr<TProjectPart>, korvex::ProjektPartCount> FParts;
    korvex::IProjektShell* FShell = nullptr;
    bool FModified = false;
    bool FNewProjekt = false;
};

// The open project (nullptr before it is created).
TProjekt* Projekt();
// The folder of the open project (a new one's scratch folder); empty without one. Safe from
// any thread.
std::string ProjectFolder();

namespace korvex {
bool ProjektIsClosing();
bool ProjektIsClearingOrLoading();

// Marks the project as closing / clearing or loading for a scope.
class ProjektStateScope {
public:
    enum Kind { Closing, ClearingOrLoading };
    explicit ProjektStateScope(Kind kind);
    ~ProjektStateScope();
    ProjektStateScope(const ProjektStateScope&) = delete;
    ProjektStateScope& operator=(const ProjektStateScope&) = delete;

private:
    Kind FKind;
};
}  // namespace korvex
