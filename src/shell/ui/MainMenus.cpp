#include "shell/ui/MainMenus.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <algorithm>
#include <string_view>

#include "core/platform/WindowHooks.h"
#include "shell/MainWindowHooks.h"

namespace korvex::shell::ui {

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// The plant's keys (start and stop, the pace, the element tree, the download, saving) act
// from every window of the program: a child window's menu that takes the place of the main
// menu's, a tool window or a form in front do not take them away. Keys that windows give
// meanings of their own (help, undo, opening a block, the window keys) stay with the main
// window.
bool ProgramWideKey(std::string_view key) {
    for (std::string_view k : {"F4", "F5", "F6", "F7", "F8", "F11", "Ctrl+D", "Shift+F2"})
        if (key == k) return true;
    return false;
}

}  // namespace

TMainMenuBar::TMainMenuBar(QMenuBar* bar, TMainMenu& menu, QWidget* shortcutOwner)
    : QObject(bar), FBar(bar), FMenu(menu) {
    Build(shortcutOwner);
    UpdateStates();
}

TMainMenuBar::~TMainMenuBar() = default;

void TMainMenuBar::Build(QWidget* shortcutOwner) {
    for (const TMenuEntry& e : MainMenuTable()) {
        QMenu* parent = *e.Parent ? Menu(e.Parent) : nullptr;
        switch (e.Kind) {
            case TMenuItemKind::Menu: {
                QMenu* m = FBar->addMenu(Q(e.Caption));
                m->setObjectName(QString::fromLatin1(e.Name));
                m->setToolTipsVisible(true);
                FMenus[e.Name] = m;
                FMainTop.emplace_back(e.GroupIndex, m->menuAction());
                const std::string name = e.Name;
                connect(m, &QMenu::aboutToShow, this, [this, name] {
                    UpdateMenu(name);
                    if (OnAboutToShow) OnAboutToShow(name);
                });
                connect(m, &QMenu::aboutToHide, this, [this, name] {
                    // The undo items take their shortcut again; their command checks the rule.
                    for (const TMenuEntry* c : MenuChildren(name))
                        if (c->Enable != TMenuEnable::Always)
                            if (QAction* a = Action(c->Name)) a->setEnabled(FMenu.HasAction(c->Name));
                });
                continue;
            }
            case TMenuItemKind::Submenu: {
                if (!parent) continue;
                QMenu* m = parent->addMenu(Q(e.Caption));
                m->setObjectName(QString::fromLatin1(e.Name));
                m->setToolTipsVisible(true);
                FMenus[e.Name] = m;
                const std::string name = e.Name;
                connect(m, &QMenu::aboutToShow, this, [this, name] {
                    UpdateMenu(name);
                    if (OnAboutToShow) OnAboutToShow(name);
                });
                continue;
            }
            case TMenuItemKind::Separator:
                if (parent) parent->addSeparator()->setObjectName(QString::fromLatin1(e.Name));
                continue;
            case TMenuItemKind::Item:
            case TMenuItemKind::Check:
            case TMenuItemKind::Action: break;
        }
        QAction* a = nullptr;
        if (e.Kind == TMenuItemKind::Action) {
            a = new QAction(Q(e.Caption), shortcutOwner);
            shortcutOwner->addAction(a);
        } else {
            if (!parent) continue;
            a = parent->addAction(Q(e.Caption));
        }
        a->setObjectName(QString::fromLatin1(e.Name));
        if (*e.Shortcut) {
            a->setShortcut(QKeySequence::fromString(QString::fromLatin1(e.Shortcut), QKeySequence::PortableText));
            if (ProgramWideKey(e.Shortcut)) {
                a->setShortcutContext(Qt::ApplicationShortcut);
                // Also while its menu is not in the bar (a child window's menu stands there).
                if (e.Kind != TMenuItemKind::Action) shortcutOwner->addAction(a);
            }
        }
        if (e.Kind == TMenuItemKind::Check) a->setCheckable(true);
        const std::string name = e.Name;
        connect(a, &QAction::triggered, this, [this, name] { FMenu.Click(name); });
        FActions[e.Name] = a;
    }
}

QAction* TMainMenuBar::Action(std::string_view name) const {
    auto it = FActions.find(name);
    return it == FActions.end() ? nullptr : it->second;
}

QMenu* TMainMenuBar::Menu(std::string_view name) const {
    auto it = FMenus.find(name);
    return it == FMenus.end() ? nullptr : it->second;
}

void TMainMenuBar::UpdateItem(const TMenuEntry& e, QAction* a, bool menuOpen) {
    // Outside an open menu the undo items stay enabled for their shortcut.
    const bool enabled = menuOpen || e.Enable == TMenuEnable::Always ? FMenu.Enabled(e.Name) : FMenu.HasAction(e.Name);
    a->setEnabled(enabled);
    a->setText(QString::fromStdString(FMenu.Caption(e.Name)));
    if (e.Kind == TMenuItemKind::Check) a->setChecked(FMenu.Checked(e.Name));
    // An item whose window this version lacks says so below its caption.
    const bool missing = *e.Hook && !FMenu.HasAction(e.Name) && !platform::WindowHookInstalled(e.Hook);
    const QString plain = QString::fromStdString(FMenu.Caption(e.Name)).remove(QLatin1Char('&'));
    a->setToolTip(missing ? QStringLiteral("%1\n%2").arg(plain, QString::fromStdString(HookMissingHint(e.Hook))) : plain);
    // The main status bar keeps its fields: no status tips over them.
    a->setStatusTip(QString());
}

void TMainMenuBar::UpdateMenu(std::string_view menuName) {
    for (const TMenuEntry* e : MenuChildren(menuName))
        if (QAction* a = Action(e->Name)) UpdateItem(*e, a, true);
}

void TMainMenuBar::UpdateStates() {
    for (const TMenuEntry& e : MainMenuTable())
        if (QAction* a = Action(e.Name)) UpdateItem(e, a, false);
}

std::vector<QMenu*> TMainMenuBar::TopMenus() const {
    std::vector<QMenu*> menus;
    for (QAction* a : FBar->actions())
        if (a->menu()) menus.push_back(a->menu());
    return menus;
}

void TMainMenuBar::SetTopMenus(const std::vector<QAction*>& actions) {
    const QList<QAction*> now = FBar->actions();
    if (std::equal(now.begin(), now.end(), actions.begin(), actions.end())) return;
    for (QAction* a : now) FBar->removeAction(a);
    for (QAction* a : actions) FBar->addAction(a);
}

void TMainMenuBar::Merge(const std::vector<TChildMenu>& childMenus) {
    std::vector<std::pair<int32_t, QAction*>> merged;
    for (const auto& [group, action] : FMainTop) {
        auto it = std::find_if(childMenus.begin(), childMenus.end(),
                               [group = group](const TChildMenu& c) { return c.GroupIndex == group && c.Menu; });
        merged.emplace_back(group, it != childMenus.end() ? it->Menu->menuAction() : action);
    }
    // A child's menu of a group index the main menu does not have goes in by its order.
    for (const TChildMenu& c : childMenus) {
        if (!c.Menu) continue;
        const bool replaces = std::any_of(FMainTop.begin(), FMainTop.end(),
                                          [&](const auto& m) { return m.first == c.GroupIndex; });
        if (replaces) continue;
        auto at = std::find_if(merged.begin(), merged.end(), [&](const auto& m) { return m.first > c.GroupIndex; });
        merged.insert(at, {c.GroupIndex, c.Menu->menuAction()});
    }
    std::vector<QAction*> actions;
    for (const auto& m : merged) actions.push_back(m.second);
    SetTopMenus(actions);
}

void TMainMenuBar::Unmerge() {
    std::vector<QAction*> actions;
    for (const auto& m : FMainTop) actions.push_back(m.second);
    SetTopMenus(actions);
}

}  // namespace korvex::shell::ui
