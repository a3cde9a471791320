#pragma once
// Menu items of the block editor windows: an item whose key works while the window (or a
// child of it) has the focus, the main window's tool bar and status bar switches of the
// "A&nsicht" menus, and the look-up of an item by caption.

#include <QKeySequence>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace korvex::editors::ui {

// An item without action is shown disabled.
QAction* AddEditorAction(QWidget& window, QMenu* menu, const QString& caption, std::function<void()> onClick,
                         const QKeySequence& key = {});
// "S&ymbolleiste" and "S&tatusleiste", checked as the main window shows them when the menu opens.
void AddMainBarSwitches(QWidget& window, QMenu* menu);
QAction* FindEditorAction(const QWidget& window, const QString& caption);

}  // namespace korvex::editors::ui
