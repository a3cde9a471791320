#pragma once
// The main window of Korvex: the MDI frame with the main menu, the tool-bar dock, the two
// status bars and the MDI client area whose colour shows whether the plant runs. Its logic
// is the main form's core (TMainFormCore); this class is its window.

#include <QMainWindow>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/AutomationServer.h"
#include "shell/MainFormCore.h"
#include "shell/ui/MdiChildWindow.h"

class QAction;
class QMdiArea;
class QMenu;

namespace korvex::shell {
class TShellLocationNavigator;
}

namespace korvex::shell::ui {

class THauptBaseForm;
class TMainMenuBar;
class TMainStatusBars;
class TMainToolBars;
class TMeldungenView;

class TFormHaupt : public QMainWindow, public IMainFormView, public IMdiMainForm {
    Q_OBJECT
public:
    // `args`: the command line without the program name, read at the first activation.
    explicit TFormHaupt(std::vector<std::string> args = {}, QWidget* parent = nullptr);
    ~TFormHaupt() override;

    TMainFormCore& Core() { return *FCore; }
    QMdiArea* MdiArea() const { return FMdiArea; }
    TMainMenuBar& Menus() const { return *FMenus; }
    TMainToolBars& ToolBars() const { return *FToolBars; }
    TMainStatusBars& StatusBars() const { return *FStatus; }
    // The message list window "Meldungen / Fehler" (made with the first message).
    TMeldungenView& Meldungen() const { return *FMeldungen; }
    // The first activation (also run on the first show); once.
    void FormHauptFirstActivate();
    // Runs `step` when the first activation is over (at once when it is): that activation
    // makes the instance's first project, and what other programs ask of the instance must
    // not come before it and be undone by it.
    void AfterFirstActivation(std::function<void()> step);
    // The action or menu of a caption (as the menus show it, with "&"), for tests.
    QAction* FindAction(const QString& caption) const;
    QMenu* FindMenu(const QString& caption) const;
    QString StatusText(int32_t bar, int32_t field) const;
    int32_t StatusImage() const;
    // Ends the program without the save question (after the version dialog of a plant file of
    // a newer program): the main loop ends with 1. Tests replace it.
    std::function<void()> Terminate;
    // The folder of the help pages (share/korvex/help of the installation).
    void SetHelpRoot(std::filesystem::path root) { FHelpRoot = std::move(root); }
    // F1: the active child's help page, else the table of contents.
    void FormHelp();

    // IMainFormView
    void ShowRunDisplay(const TRunDisplay& display) override;
    void SetStatusText(int32_t bar, int32_t field, const std::string& text) override;
    void RepaintStatusBar() override;
    void RefreshGrafik() override;
    void CloseMainForm() override { close(); }
    bool ToolbarVisible() const override;
    void SetToolbarVisible(bool visible) override;
    bool StatusBarVisible() const override;
    void SetStatusBarVisible(bool visible) override;
    TMainWindowIni::Defaults MainWindowDefaults() override;
    void ApplyMainWindowIni(const TMainWindowIni& ini) override;
    std::optional<TMainWindowIni> CurrentMainWindowIni() override;
    void SetToolbarChoice(uint32_t choice) override;
    void SaveMdiChildren() override;
    // The symbol and address windows and the element tree reopen through their hooks
    // ("ToOpen" of their section).
    void ReopenWindow(int32_t classId, const std::string& section) override;
    IToolButtons* ToolButtons() override;

    // IMdiMainForm
    void MdiChildActivated(TMDIChildWindow& child) override;
    void MdiChildDeactivated(TMDIChildWindow& child) override;
    void MdiChildDestroying(TMDIChildWindow& child) override;
    TMainMenu* MainMenu() override;
    std::optional<std::string> AskProjectFolder(const std::string& startFolder) override;
    void ShowProjectName(const std::string& folder) override;
    // What the automation objects do to this window: a project opened as the user opens
    // it, the client's address appended to the caption, the window brought to the front.
    TAutomationHost AutomationHost();

protected:
    void showEvent(QShowEvent* event) override;
    // Keys and mouse buttons anywhere in the program keep the redraw timer going a while.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void InstallWindowActions();
    void ShowTitle();
    void FillProjectHistoryMenu();
    void FillBlockHistoryMenu();
    void FillWindowMenu();
    void ProjektOeffnenClick();
    void SpeichernUnterClick();
    void DateienHinzufuegenClick();
    void DruckenClick();
    void BeideBildschirmeClick();
    void ShowHelp(int32_t context, const QString& fragment = {});
    TMDIChildWindow* ActiveChild() const;
    // The graphics menu's window entries take the names of the windows.
    void RefreshGrafikMenu();

    // Declared first: the project may still add or close messages while the core goes.
    std::unique_ptr<TMeldungenView> FMeldungen;
    // The jump to a message's place.
    std::unique_ptr<TShellLocationNavigator> FNavigator;
    std::unique_ptr<TMainFormCore> FCore;
    std::unique_ptr<THauptBaseForm> FHauptBase;
    std::vector<std::string> FArgs;
    std::filesystem::path FHelpRoot;
    std::string FProjectCaption;
    std::string FCaptionSuffix;
    bool FFirstActivateDone = false;
    bool FFirstActivationOver = false;
    std::vector<std::function<void()>> FAfterFirstActivation;
    bool FDestroying = false;
    QMdiArea* FMdiArea = nullptr;
    TMainMenuBar* FMenus = nullptr;
    TMainToolBars* FToolBars = nullptr;
    TMainStatusBars* FStatus = nullptr;
    std::vector<QAction*> FWindowListActions;
};

}  // namespace korvex::shell::ui
