#pragma once
// What the plant editor's windows share: commands whose error shows in an error box and
// ends the command (the window stays), and dialogs made on first use.

#include <QAction>
#include <QMenu>
#include <functional>

#include "core/MessageBoxes.h"

namespace korvex::shell::ui {

inline void RunGuarded(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& ex) {
        ErrorBox(ex.what());
    }
}

// An item of a popup menu, named by its caption; `after` runs after every command.
inline QAction* AddGuardedItem(QMenu& menu, const char* caption, std::function<void()> f,
                               std::function<void()> after = {}) {
    QAction* a = menu.addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromUtf8(caption));
    QObject::connect(a, &QAction::triggered, &menu, [f = std::move(f), after = std::move(after)] {
        RunGuarded(f);
        if (after) after();
    });
    return a;
}

// The one dialog of its class, made on first use with `owner` as its parent; forgotten when
// Qt frees it.
template <class T>
T& FormOnFirstUse(QWidget* owner) {
    static T* form = nullptr;
    if (!form) {
        form = new T(owner);
        QObject::connect(form, &QObject::destroyed, [] { form = nullptr; });
    }
    return *form;
}

}  // namespace korvex::shell::ui
