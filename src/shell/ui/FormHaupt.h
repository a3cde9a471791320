#pragma once
// The main window of Korvex: the MDI frame with the main menu, the basic tool bar, the two
// status bars and the MDI client area whose colour shows whether the plant runs. Its logic
// is the main form's core (TMainFormCore); this class is its window.

#include <QMainWindow>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "shell/MainFormCore.h"

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;

namespace korvex::shell::ui {

class TFormHaupt : public QMainWindow, public IMainFormView {
    Q_OBJECT
public:
    // `args`: the command line without the program name, read at the first activation.
    explicit TFormHaupt(std::vector<std::string> args = {}, QWidget* parent = nullptr);
    ~TFormHaupt() override;

    TMainFormCore& Core() { return *FCore; }
    QMdiArea* MdiArea() const { return FMdiArea; }
    // The first activation (also run on the first show); once.
    void FormHauptFirstActivate();
    // The action or menu of a caption (as the menus show it, with "&"), for tests.
    QAction* FindAction(const QString& caption) const;
    QMenu* FindMenu(const QString& caption) const;
    QString StatusText(int32_t bar, int32_t field) const;
    int32_t StatusImage() const { return FStatusImage; }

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
    void SaveMdiChildren() override;
    std::optional<std::string> AskProjectFolder(const std::string& startFolder) override;
    void ShowProjectName(const std::string& folder) override;

protected:
    void showEvent(QShowEvent* event) override;
    // Keys and mouse buttons anywhere in the program keep the redraw timer going a while.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void MakeMenus();
    void MakeToolBar();
    void MakeStatusBars();
    QAction* Act(QMenu* menu, const QString& caption, std::function<void()> onClick = {},
                 const QKeySequence& shortcut = {});
    void FillProjectHistoryMenu();
    void FillBlockHistoryMenu();
    void FillWindowMenu();
    void ProjektOeffnenClick();
    void SpeichernUnterClick();
    void DateienHinzufuegenClick();
    void DruckenClick();
    void BeideBildschirmeClick();
    // The graphics menu's window entries take the names of the windows.
    void RefreshGrafikMenu();

    std::unique_ptr<TMainFormCore> FCore;
    std::vector<std::string> FArgs;
    bool FFirstActivateDone = false;
    QMdiArea* FMdiArea = nullptr;
    QToolBar* FToolBarBasic = nullptr;
    QWidget* FStatusBar2 = nullptr;
    std::array<QLabel*, 7> FFields{};
    std::array<QLabel*, 2> FFields2{};
    QMenu* FHistoryMenu = nullptr;
    QMenu* FBlockHistoryMenu = nullptr;
    QMenu* FWindowMenu = nullptr;
    QAction* FStartStop = nullptr;
    QAction* FStartStopButton = nullptr;
    QAction* FShowToolbar = nullptr;
    QAction* FShowStatusbar = nullptr;
    std::array<QAction*, 16> FGrafikItems{};
    int32_t FStatusImage = 1;
};

}  // namespace korvex::shell::ui
