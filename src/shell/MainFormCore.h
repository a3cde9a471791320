#pragma once
// The main form without its window: it creates and owns the project, reads the command
// line at the first activation, loads the named or the last project, keeps the main form's
// settings, runs the simulation commands, the project commands and the main form's timers,
// and serves the main-form messages that threads and forms post or send (one handler per
// number) in the main thread. The Qt main window and the headless run both drive it; the
// window side is reached through IMainFormView.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Projekt.h"
#include "shell/MainFormSettings.h"
#include "shell/MainMenuTable.h"
#include "shell/MappedMemory.h"
#include "shell/SimCommands.h"

namespace korvex::platform {
struct MainFormMessage;
class MainThreadTimer;
}  // namespace korvex::platform

namespace korvex::shell {

class IToolButtons;

// What the main window does for the core. The headless run has no window: every
// operation of this base does nothing.
class IMainFormView {
public:
    virtual ~IMainFormView() = default;
    virtual void ShowRunDisplay(const TRunDisplay& /*display*/) {}
    // Bar 1 is the main status bar (fields 1, 2, 4, 5 and 6 take texts), bar 2 the second.
    virtual void SetStatusText(int32_t /*bar*/, int32_t /*field*/, const std::string& /*text*/) {}
    virtual void RepaintStatusBar() {}
    // Redraws the views and the time display (message 3220).
    virtual void RefreshGrafik() {}
    virtual void CloseMainForm() {}
    virtual bool ToolbarVisible() const { return false; }
    virtual void SetToolbarVisible(bool /*visible*/) {}
    virtual bool StatusBarVisible() const { return false; }
    virtual void SetStatusBarVisible(bool /*visible*/) {}
    // Section "MainWindow" of the project ini: applied when read; the window's present
    // state when saved (none: the values read last are written back).
    virtual TMainWindowIni::Defaults MainWindowDefaults() { return {}; }
    virtual void ApplyMainWindowIni(const TMainWindowIni& /*ini*/) {}
    virtual std::optional<TMainWindowIni> CurrentMainWindowIni() { return std::nullopt; }
    // Every MDI child writes its window section (MdiWindowNumber() 1, 2 ... in the order
    // of the MDI child list).
    virtual void SaveMdiChildren() {}
    // A window section of the project ini naming a window to re-open (class ids 2 to 11);
    // MdiWindowNumber() holds the section's window number.
    virtual void ReopenWindow(int32_t /*classId*/, const std::string& /*section*/) {}
    // The tool buttons that main-form messages set and ask (none: no window).
    virtual IToolButtons* ToolButtons() { return nullptr; }
    // The folder for a new project's first save, chosen by the user in a folder dialog
    // that starts in `startFolder`; nothing when cancelled (no window: nobody to ask).
    virtual std::optional<std::string> AskProjectFolder(const std::string& /*startFolder*/) { return std::nullopt; }
    // The title shows the project: its folder's name, or that it is new (empty).
    virtual void ShowProjectName(const std::string& /*folder*/) {}
    // The user's tool-bar choice changed (the options dialog): the bars follow it.
    virtual void SetToolbarChoice(uint32_t /*choice*/) {}
};

class TMainFormCore : public IProjektShell {
public:
    // Creates the project (with its parts) as the main form does when it is created.
    explicit TMainFormCore(IMainFormView& view, std::filesystem::path programFolder = {});
    ~TMainFormCore() override;
    TMainFormCore(const TMainFormCore&) = delete;
    TMainFormCore& operator=(const TMainFormCore&) = delete;

    TProjekt& Projekt() { return *FProjekt; }
    TSimCommands& Commands() { return FCommands; }
    // The process image shared with an external program ("EigenerTreiber").
    TMappedMemory& MappedMemory() { return FMappedMemory; }
    // The main menu's commands (the window builds its menus on it).
    TMainMenu& Menu() { return FMenu; }
    IMainFormView& View() { return FView; }
    const TMainFormOptions& Options() const { return FOptions; }
    const TMainWindowRegistry& Folders() const { return FFolders; }
    const TProjectLocalSettings& LocalSettings() const { return FLocal; }
    // The options dialog changes them; ApplyGlobalOptions puts the program-wide ones into
    // the model, SetSaveTimerInterval restarts the auto-save warning's timer.
    TMainFormOptions& EditOptions() { return FOptions; }
    TProjectLocalSettings& EditLocalSettings() { return FLocal; }
    TMainWindowRegistry& EditFolders() { return FFolders; }
    void ApplyGlobalOptions();
    void SetSaveTimerInterval(uint32_t ms);
    // The section "MainWindow" of the project as it is now (the window's tool bars), and
    // a new tool-bar choice and visibility of the bar dock.
    TMainWindowIni CurrentMainWindowIni();
    void SetToolbarChoice(uint32_t choice, bool shown);
    const std::filesystem::path& ProgramFolder() const { return FProgramFolder; }
    bool NoIni() const { return FNoIni; }

    // ---- the window procedure ----
    using Handler = std::function<int64_t(const platform::MainFormMessage&)>;
    // The window adds (or replaces) the handlers of its own numbers.
    void SetHandler(uint32_t msg, Handler handler);
    bool Handles(uint32_t msg) const { return FHandlers.count(msg) != 0; }
    // Runs the number's handler; 0 for a number without one. An exception of a handler
    // goes to the application's handler (logged in trace and test mode, never shown).
    int64_t Dispatch(const platform::MainFormMessage& m);
    // Makes the core the handler of the main form's queue (this thread owns it) and
    // switches the timers on.
    void Install();

    // ---- start-up ----
    struct TFirstActivation {
        std::string Folder;   // the folder that was to be loaded (empty: none)
        bool Loaded = false;  // it was loaded
    };
    // The first activation: command line (without the program name), then the named or
    // the last project. A project that is not loaded leaves a new, empty project when
    // `newProjectOnFailure` (the window), else nothing open (the headless run ends).
    TFirstActivation FirstActivate(const std::vector<std::string>& args, bool newProjectOnFailure = true);
    bool FirstActivationRunning() const { return FFirstActivation; }
    bool ReadingLocalIni() const { return FReadingLocalIni; }

    // ---- the main form's settings (called by the project) ----
    void ReadGlobalIni() override;
    void ReadLocalIni() override;
    void SaveLocalIni() override;
    void AddProjectHistory(const std::string& folder) override;
    std::optional<std::string> AskProjectFolder() override;
    void ProjectFolderChanged() override;
    void ProjectClosing() override;
    // Messages 3136 and 3243 and the close: the settings are written when the project
    // must be saved.
    void FormHauptSaveIni();

    // ---- project commands ----
    // The save question before another project replaces this one: false when the user
    // cancels or the save fails (its error shown; the project stays as it is).
    bool AskToSave();
    // "Neu": asks to save, then a new project (in a scratch folder); its first save asks
    // for the folder (starting in the projects folder).
    bool ProjektNeu();
    // "Öffnen" of a chosen folder: the save question (unless the caller asked it before
    // choosing the folder), the old windows closed, the folder loaded.
    bool ProjektOeffnen(const std::string& folder, bool askToSave = true);
    // A recent project: the save question once, then opened when its folder exists, else
    // reported and removed.
    bool OpenHistoryEntry(const std::string& folder);
    // "Alles speichern": the auto-save warning starts a full interval later.
    void AllesSpeichern();
    // "Dateien hinzufügen": copies the files into the project folder; an existing name is
    // replaced when the user says Yes or said All before. Gives the names copied.
    std::vector<std::string> DateienHinzufuegen(const std::vector<std::string>& files);
    // "Kommentar": starts the comment editor with the comment file when it is installed.
    void Kommentar();
    // Closes the comment editor (it asks to save first); waits while it decides.
    void CloseProjektKomment();
    // The close request to a running editor, installed by the windows (none: it stays open).
    std::function<void(uint32_t pid)> CloseCommentEditor;
    bool CommentEditorRunning() const;
    void DeleteTempFiles();

    // ---- closing ----
    // The save question (cancel keeps the program running, and the plant with it).
    bool CloseQuery();
    // What closing does: timers off, settings saved, windows closed, simulation cleared.
    void Close();
    bool Destroying() const { return FDestroying; }
    // 3292 ends the process at once (tests replace it).
    std::function<void(int32_t)> Halt;

    // ---- timers ----
    void DeAktivateTimers();
    void ReAktivateTimers();
    // The user pressed a key or a mouse button (the window's event filter): what that does
    // to the plant is drawn on the next redraw ticks, as on a running plant.
    void UserInput();
    // The plant editor's refresh of watched values; returns the next interval in ms.
    std::function<int32_t()> RefreshMonitorValsList;
    // The auto-save warning (a tick of the save timer): the save timer is off while it is
    // shown. Its window gets the minutes, whether it saves without asking, and what switches
    // the timer on again when it closes; without a window the question is a message box.
    void ShowSaveWarnung();
    std::function<void(int32_t minutes, bool ohneFrage, std::function<void()> closed)> SaveWarnungWindow;
    uint32_t SaveTimerIntervalMs() const;
    bool TimerEnabled(const char* name) const;  // "IdleErsatzAlt", "IdleUpdate", "RefreshMonitorVals", "Save"

    // The plant version the loaded plant file had (old window sections are converted
    // below 60); the plant file reader sets it.
    int32_t LoadedPlantVersion = 83;

private:
    void FillHandlers();
    void FillVisuHandlers();
    void MakeTimers();
    void SetRefreshInterval(uint32_t ms);
    void IdleUpdateTick();
    // Draws a redraw that waits for the redraw interval as soon as the interval is over.
    void RedrawWaitTick();
    // The 25 ms timer has work while the plant runs, a redraw waits or a start is deferred;
    // otherwise it sleeps until one of these wakes it.
    bool IdleUpdateNeeded() const;
    void WakeIdleUpdate();
    void ShowSimulateError(const platform::MainFormMessage& m);
    void SaveGlobalIni();

    IMainFormView& FView;
    std::filesystem::path FProgramFolder;
    std::unique_ptr<TProjekt> FProjekt;
    TSimCommands FCommands;
    TMappedMemory FMappedMemory{*this};
    TMainMenu FMenu;
    TMainFormOptions FOptions;
    TMainWindowRegistry FFolders;
    TMainWindowIni FMainWindowIni;
    TProjectLocalSettings FLocal;
    std::unordered_map<uint32_t, Handler> FHandlers;
    bool FNoIni = false;
    bool FFirstActivation = false;
    bool FFirstActivationDone = false;
    bool FReadingLocalIni = false;
    bool FDestroying = false;
    bool FInstalled = false;
    bool FIdleBusy = false;
    std::atomic<bool> FTimersActive{false};  // between ReAktivateTimers and DeAktivateTimers
    std::atomic<bool> FRedrawWanted{false};  // the views want a redraw (any thread)
    int32_t FInputTicks = 0;                 // redraw ticks left after the last input
    uint32_t FCommentEditorPid = 0;

    std::unique_ptr<platform::MainThreadTimer> FTimerIdleErsatzAlt;
    std::unique_ptr<platform::MainThreadTimer> FTimerIdleUpdate;
    std::unique_ptr<platform::MainThreadTimer> FTimerRedrawWait;
    std::unique_ptr<platform::MainThreadTimer> FTimerRefreshMontiorVals;
    std::unique_ptr<platform::MainThreadTimer> FTimerSave;
};

// The program's exception handler: the exception's kind and text go to the test log in
// trace and test mode; nothing is shown.
void HandleApplicationException(const std::exception& e);

}  // namespace korvex::shell
