#pragma once
// The main window's menu bar, built from the menu table: every item a QAction named after
// its entry, with caption, shortcut and the state its rules give (refreshed when a menu
// opens and when a later window installs its hook). An active MDI child's own top-level
// menus take the places of the main menus of the same group index (Qt has no menu merging)
// and give them back when the child is no longer active.

#include <QObject>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "shell/MainMenuTable.h"
#include "shell/ui/MdiChildWindow.h"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace korvex::shell::ui {

class TMainMenuBar : public QObject {
    Q_OBJECT
public:
    // `shortcutOwner` takes the actions that have no menu item (F5, F11, F1).
    TMainMenuBar(QMenuBar* bar, TMainMenu& menu, QWidget* shortcutOwner);
    ~TMainMenuBar() override;

    QAction* Action(std::string_view name) const;
    QMenu* Menu(std::string_view name) const;
    // Enabled state, caption and tick of every item.
    void UpdateStates();
    void UpdateMenu(std::string_view menuName);
    // Runs when a menu opens, after its items were updated (history and window lists).
    std::function<void(std::string_view menuName)> OnAboutToShow;

    // The menus of the active child in place of the main menus of their group index.
    void Merge(const std::vector<TChildMenu>& childMenus);
    void Unmerge();
    // The top-level menus in the bar now, in order.
    std::vector<QMenu*> TopMenus() const;

private:
    void Build(QWidget* shortcutOwner);
    void UpdateItem(const TMenuEntry& e, QAction* a, bool menuOpen);
    void SetTopMenus(const std::vector<QAction*>& actions);

    QMenuBar* FBar;
    TMainMenu& FMenu;
    std::map<std::string, QAction*, std::less<>> FActions;
    std::map<std::string, QMenu*, std::less<>> FMenus;
    // The main window's own top-level menus with their group indexes, in order.
    std::vector<std::pair<int32_t, QAction*>> FMainTop;
};

}  // namespace korvex::shell::ui
