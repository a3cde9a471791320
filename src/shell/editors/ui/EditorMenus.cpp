/*
 * Builds menu items whose keys belong to one editor window, and finds them again by their exact
 * caption. The two bar switches keep no state of their own: clicks, and the queries made as the
 * menu opens, go through the main form's queue, and the answers set the check marks.
 */
#include "shell/editors/ui/EditorMenus.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"

namespace korvex::editors::ui {

QAction* AddEditorAction(QWidget& window, QMenu* menu, const QString& caption, std::function<void()> onClick,
                         const QKeySequence& key) {
    QAction* a = menu->addAction(caption);
    if (!key.isEmpty()) {
        // A shortcut of this context works through the widgets that hold the action; without
        // addAction below it would hang on the menu alone.
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        window.addAction(a);
    }
    if (onClick)
        QObject::connect(a, &QAction::triggered, &window, [f = std::move(onClick)] { f(); });
    else
        a->setEnabled(false);
    return a;
}

void AddMainBarSwitches(QWidget& window, QMenu* menu) {
    auto send = [](uint32_t msg) { return korvex::platform::MainFormQueue().Send({msg, 0, 0, {}}); };
    QAction* toolbar =
        AddEditorAction(window, menu, QStringLiteral("S&ymbolleiste"), [send] { send(korvex::msg::CmISymbolleisteClick); });
    QAction* statusbar =
        AddEditorAction(window, menu, QStringLiteral("S&tatusleiste"), [send] { send(korvex::msg::CmMIStatusleisteClick); });
    toolbar->setCheckable(true);
    statusbar->setCheckable(true);
    // setChecked emits toggled but not triggered, so setting the marks sends no click message.
    QObject::connect(menu, &QMenu::aboutToShow, &window, [toolbar, statusbar, send] {
        toolbar->setChecked(send(korvex::msg::CMAskTopDockVisible) != 0);
        statusbar->setChecked(send(korvex::msg::CMAskHauptStatusBarVisible) != 0);
    });
}

QAction* FindEditorAction(const QWidget& window, const QString& caption) {
    for (QMenu* m : window.findChildren<QMenu*>())
        for (QAction* a : m->actions())
            if (a->text() == caption) return a;
    return nullptr;
}

}  // namespace korvex::editors::ui
