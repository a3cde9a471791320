#pragma once
// The tool-bar dock of the main window: the twelve tool bars of the table, each in its own
// band that the user can drag by its grip, placed by the dock's rules (TToolBarLayout), the
// popup menu of the user's choice, and the buttons that main-form messages set. The dock is
// as high as its visible bands.

#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "shell/MainToolBars.h"

class QAction;
class QMenu;
class QMimeData;
class QToolBar;

namespace korvex::shell {
class TMainMenu;
}

namespace korvex::shell::ui {

class TMDIChildWindow;
class TToolBand;

class TMainToolBars : public QWidget, public IToolBarDock, public IToolButtons {
    Q_OBJECT
public:
    TMainToolBars(TMainMenu& menu, QWidget* parent);
    ~TMainToolBars() override;

    TToolBarLayout& Layout() { return FLayout; }
    QToolBar* Bar(uint8_t bit) const;
    QAction* Button(std::string_view name) const;
    QMenu* PopupMenu() const { return FPopup; }
    // The active MDI child (the popup updates the bars for it, child buttons act on it).
    std::function<TMDIChildWindow*()> ActiveChild;

    // UpdateToolBar for a child's request; for a child being destroyed only the basic bar
    // stays.
    void ShowForRequest(uint32_t request);
    void ShowBasicOnly();
    // The popup item of a bit (ToolbarMenuClick).
    void ToolbarMenuClick(uint8_t bit);
    // Section "MainWindow": the choice and the points read, the basic bar put at its place.
    void ApplyIni(const TMainWindowIni& ini);
    void PutIni(TMainWindowIni& ini);
    int32_t BarWidth(uint8_t bit) const;
    // The buttons' enabled state from their commands and hooks.
    void UpdateButtonStates();
    // What a drag button carries to a 2D window (nullptr for other buttons); the caller owns it.
    static QMimeData* DragData(std::string_view name);
    // A band was dragged to a new place (TopDockBandMove).
    void BandMoved(uint8_t bit);

    // IToolBarDock
    bool BarVisible(uint8_t bit) const override;
    void SetBarVisible(uint8_t bit, bool visible) override;
    TRect BarRect(uint8_t bit) const override;
    void MoveBar(uint8_t bit, int32_t x, int32_t y) override;
    void SetAutoSize(bool on) override;

    // IToolButtons
    void SetButtonDown(std::string_view name, bool down) override;
    bool ButtonDown(std::string_view name) const override;
    void SetButtonEnabled(std::string_view name, bool enabled) override;
    void SetButtonImage(std::string_view name, int32_t image) override;
    int64_t ButtonHandle(std::string_view name) const override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void MakeBar(const TToolBarInfo& info);
    void AddButton(QToolBar* bar, const TToolButtonInfo& b);
    void ClickButton(const TToolButtonInfo& b);
    TToolBand* Band(uint8_t bit) const;
    void Relayout();

    TMainMenu& FMenu;
    TToolBarLayout FLayout;
    std::map<uint8_t, TToolBand*> FBands;
    std::map<std::string, QAction*, std::less<>> FButtons;
    // Buttons whose enabled state a message set (it is kept over UpdateButtonStates).
    std::map<std::string, bool, std::less<>> FForcedEnabled;
    QMenu* FPopup = nullptr;
    bool FAutoSize = true;
};

}  // namespace korvex::shell::ui
