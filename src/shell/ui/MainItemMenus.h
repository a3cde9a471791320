#pragma once
// Menus of MDI children that run entries of the main menu: each item carries the entry's
// caption, runs the entry when clicked and shows its enabling and tick when its menu opens.
// The plant windows (2D windows, element tree) share the "&Anlage" menu built here.

#include <QAction>
#include <QMenu>
#include <QString>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace korvex::shell::ui {

// An item's caption without the key it names ("St&art / Stop" of "St&art / Stop\tF4").
QString MenuItemCaption(const QAction& a);

class TMainItems {
public:
    // An item of `menu` for the main menu's entry `name` (its caption unless one is given).
    QAction* Add(QMenu* menu, const char* name, const QString& caption = {});
    // Every item's enabling, tick and (for undo) caption as the main menu shows them now;
    // without a main window every item is disabled.
    void UpdateStates() const;

private:
    std::vector<std::pair<QAction*, std::string>> FItems;
};

// What a window's "&Anlage" menu holds beyond the common items.
struct TAnlageMenuExtras {
    bool ElementTree = false;  // "Elementbaum" (the 2D windows)
    bool Fluids = false;       // "Elements for Fluids" (the 2D windows)
};

// The plant menu: start and stop, the pace and its "E&rweitert" submenu, new element, the
// library, groups, media, the address table, the products ("&Dynamiks") and the time reset.
// `onShow` runs whenever it or one of its submenus opens.
QMenu* MakeAnlageMenu(QWidget* parent, TMainItems& items, const TAnlageMenuExtras& extras,
                      const std::function<void()>& onShow);

}  // namespace korvex::shell::ui
