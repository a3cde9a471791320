#pragma once
// A window of the MDI area that would stand partly outside it (a small main window) is
// moved and shrunk to lie inside, so that it is seen whole.

#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

namespace korvex::shell::symbols::ui {

inline void KeepInArea(QMdiSubWindow& w) {
    QMdiArea* area = w.mdiArea();
    if (!area || w.isMaximized() || w.isMinimized()) return;
    const QSize room = area->viewport()->size();
    if (room.width() < 100 || room.height() < 100) return;
    QRect g = w.geometry();
    g.setWidth(std::min(g.width(), room.width()));
    g.setHeight(std::min(g.height(), room.height()));
    g.moveLeft(std::clamp(g.left(), 0, room.width() - g.width()));
    g.moveTop(std::clamp(g.top(), 0, room.height() - g.height()));
    if (g != w.geometry()) w.setGeometry(g);
}

}  // namespace korvex::shell::symbols::ui
