#pragma once
// A user's hands in a widget test: a click lands on whatever widget lies at that point of
// the window (so a covered, hidden or zero-sized control is not hit), keys go to the widget
// that has the keyboard focus, and a modal dialog that opens later gets the test's steps.
// Runs on the off-screen platform and on a real X display (xcb) alike.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>
#include <functional>
#include <string>

#include "support/QtApp.h"

namespace korvex::test {

// The point in the middle of `w`, in the coordinates of its window.
inline QPoint CentreInWindow(const QWidget& w) { return w.mapTo(w.window(), w.rect().center()); }

// The deepest visible widget at `at` of `window` (the window itself where no child is).
inline QWidget* WidgetAt(QWidget& window, QPoint at) {
    QWidget* w = window.childAt(at);
    return w ? w : &window;
}

// A click at a point of the window, given to the widget that lies there.
inline QWidget* ClickAt(QWidget& window, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                        Qt::KeyboardModifiers modifiers = {}) {
    QWidget* target = WidgetAt(window, at);
    QTest::mouseClick(target, button, modifiers, target->mapFrom(&window, at));
    return target;
}

// A click in the middle of `w`, as the user aims at it: what lies on top there gets it.
inline QWidget* ClickOn(QWidget& w, Qt::MouseButton button = Qt::LeftButton) {
    return ClickAt(*w.window(), CentreInWindow(w), button);
}

inline QWidget* DoubleClickOn(QWidget& w) {
    QWidget& window = *w.window();
    QWidget* target = WidgetAt(window, CentreInWindow(w));
    QTest::mouseDClick(target, Qt::LeftButton, {}, target->mapFrom(&window, CentreInWindow(w)));
    return target;
}

// Keys as typed: to the widget that has the focus, else to `fallback` (the off-screen
// platform leaves the focus in a window that was hidden, where a desktop would give it
// back to the window below).
inline QWidget* FocusOr(QWidget* fallback) {
    QWidget* f = QApplication::focusWidget();
    if (f && f->isVisible()) return f;
    // A window whose activation has not come through yet: its own focus widget.
    if (fallback)
        if (QWidget* own = fallback->window()->focusWidget(); own && own->isVisible()) return own;
    return fallback;
}
// What a person's pace leaves between two keys: the window system's events are handled.
inline void BetweenKeys() {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::sendPostedEvents();
}
// Each key goes where the focus is at that moment (the first key into a grid cell opens
// its editor, which takes the next ones).
inline void TypeText(const QString& text, QWidget* fallback = nullptr) {
    for (const QChar c : text) {
        if (QWidget* f = FocusOr(fallback)) QTest::keyClicks(f, QString(c));
        BetweenKeys();
    }
}
inline void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {}, QWidget* fallback = nullptr) {
    if (QWidget* f = FocusOr(fallback)) QTest::keyClick(f, key, modifiers);
    BetweenKeys();
}

// A modal dialog that should have closed after the user's last step and did not is
// cancelled `boundMs` after `start()`, so that the test fails instead of waiting for ever.
class ModalWatchdog {
public:
    void Start(int boundMs = 5000) {
        FStarted.start();
        QObject::connect(&FTimer, &QTimer::timeout, [this, boundMs] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || FStarted.elapsed() < boundMs) return;
            StayedOpen = true;
            if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
            else w->close();
        });
        FTimer.start(50);
    }
    bool StayedOpen = false;

private:
    QElapsedTimer FStarted;
    QTimer FTimer;
};

// A menu path chosen with the mouse: the title in the window's menu bar, then each item
// in the menu that opened ("&" marks are ignored). False when an item is missing or
// disabled; the last item is triggered by its click.
inline bool ChooseMenu(QMenuBar& bar, const QStringList& path) {
    auto plain = [](QString t) { return t.remove(QLatin1Char('&')).trimmed(); };
    QMenu* menu = nullptr;
    for (QAction* a : bar.actions())
        if (a->menu() && a->isVisible() && plain(a->text()) == path.value(0)) {
            ClickAt(*bar.window(), bar.mapTo(bar.window(), bar.actionGeometry(a).center()));
            menu = a->menu();
        }
    for (int i = 1; menu && i < path.size(); ++i) {
        if (!ProcessUntil([menu] { return menu->isVisible(); }, 3000)) return false;
        QAction* item = nullptr;
        for (QAction* a : menu->actions())
            if (a->isVisible() && plain(a->text()) == path[i]) item = a;
        if (!item || !item->isEnabled()) {
            menu->close();
            return false;
        }
        QMenu* next = item->menu();
        ClickAt(*menu, menu->actionGeometry(item).center());
        if (i + 1 == path.size()) return next == nullptr;
        menu = next;
    }
    return menu != nullptr && path.size() > 1;
}

// Runs `act` once on the first modal dialog of type T that comes up (checked every 10 ms
// while the event loop runs, also inside the dialog's own loop). Stops by itself.
template <class T = QDialog>
class WhenModal {
public:
    explicit WhenModal(std::function<void(T&)> act) : FAct(std::move(act)) {
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible()) return;
            // The user acts once the dialog has come up on top and has the keyboard.
            if (!d->isActiveWindow() && ++FWaited < 300) return;
            FTimer.stop();
            Done = true;
            FAct(*d);
        });
        FTimer.start(10);
    }
    bool Done = false;

private:
    std::function<void(T&)> FAct;
    QTimer FTimer;
    int FWaited = 0;
};

}  // namespace korvex::test
