#pragma once
// A main-menu command chosen as the user chooses it: a press on the menu bar's title, then a
// click at each item of the path in the menus that open, at the item's place on screen.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QtTest/QTest>
#include <string>
#include <vector>

#include "support/QtApp.h"

namespace korvex::test {

// The path names the top-level menu, the submenus and the item, each by its object name or
// its caption as shown (with "&"). False (with the
// step that failed in `why`) when an item is missing, disabled or its menu did not open.
inline bool ClickMenuPath(QMenuBar& bar, const std::vector<std::string>& path, std::string* why = nullptr) {
    auto fail = [why](const std::string& text) {
        if (why) *why = text;
        return false;
    };
    if (path.size() < 2) return fail("path too short");
    // A menu of the bar is named by its object name or its title (an MDI child's merged menus
    // have titles only); of two the shown one counts.
    auto named = [](const QAction* a, const std::string& name) {
        const QString n = QString::fromStdString(name);
        return a->objectName() == n || a->text() == n || (a->menu() && a->menu()->objectName() == n);
    };
    QMenu* menu = nullptr;
    for (QAction* a : bar.actions())
        if (a->menu() && a->isVisible() && named(a, path.front())) menu = a->menu();
    if (!menu) return fail("no menu " + path.front());
    const QRect title = bar.actionGeometry(menu->menuAction());
    if (title.isEmpty()) return fail("menu " + path.front() + " is not on the bar");
    QTest::mouseClick(&bar, Qt::LeftButton, {}, title.center());
    if (!ProcessUntil([menu] { return menu->isVisible(); }, 5000)) return fail("menu " + path.front() + " did not open");
    for (size_t i = 1; i < path.size(); ++i) {
        QAction* item = nullptr;
        for (QAction* a : menu->actions())
            if (a->isVisible() && named(a, path[i])) item = a;
        if (!item) return fail("no item " + path[i]);
        if (!item->isEnabled()) return fail("item " + path[i] + " is disabled");
        const QRect r = menu->actionGeometry(item);
        if (item->menu()) {
            QMenu* sub = item->menu();
            QTest::mouseMove(menu, r.center());
            QTest::mouseClick(menu, Qt::LeftButton, {}, r.center());
            if (!ProcessUntil([sub] { return sub->isVisible(); }, 5000)) return fail("submenu " + path[i] + " did not open");
            menu = sub;
            continue;
        }
        QTest::mouseMove(menu, r.center());
        QTest::mouseClick(menu, Qt::LeftButton, {}, r.center());
        return true;
    }
    return fail("the path ends in a submenu");
}

}  // namespace korvex::test
