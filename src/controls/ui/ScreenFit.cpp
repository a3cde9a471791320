/*
 * Pulls a top-level window's frame back into the usable part of its screen. An application-wide
 * event filter notes the time of each Show, then for 1.5 seconds checks that window on Move and
 * Resize; Hide or expiry drops the entry. The check fits the frame rectangle to the screen's area
 * and resizes or moves the window only if the result differs.
 */
#include "controls/ui/ScreenFit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace korvex::ui {

QRect FitFrameInto(const QRect& frame, const QRect& area) {
    // With no screen the area is empty; returning the frame unchanged makes KeepInsideScreen do
    // nothing.
    if (area.isEmpty()) return frame;
    const int w = std::min(frame.width(), area.width());
    const int h = std::min(frame.height(), area.height());
    // The width is cut first, so the upper bound cannot drop below the lower one, as std::clamp
    // requires. A 400 wide frame at x 1800 in an area from 0 to 1920 lands at 1520.
    const int x = std::clamp(frame.left(), area.left(), area.left() + area.width() - w);
    const int y = std::clamp(frame.top(), area.top(), area.top() + area.height() - h);
    return {x, y, w, h};
}

QRect AvailableAreaOf(const QWidget* window) {
    QScreen* s = window && window->isVisible() ? window->screen() : nullptr;
    if (!s) s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect();
}

bool KeepInsideScreen(QWidget* window) {
    if (!window || !window->isWindow()) return false;
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return false;
    const QRect frame = window->frameGeometry();
    const QRect fitted = FitFrameInto(frame, AvailableAreaOf(window));
    // move() and resize() raise events that come back here through the filter; a frame that
    // already fits ends that chain.
    if (fitted == frame) return false;
    // The frame adds its border and title bar to the client size that resize() sets.
    const QSize border = frame.size() - window->geometry().size();
    if (fitted.size() != frame.size()) window->resize(fitted.size() - border);
    // For a top-level window move() places the frame's corner, not the client area's, so no border
    // is subtracted.
    window->move(fitted.topLeft());
    return true;
}

namespace {

bool PlacesItself(const QWidget* w) {
    switch (w->windowType()) {
        case Qt::Popup: case Qt::ToolTip: case Qt::SplashScreen: case Qt::Desktop: case Qt::SubWindow: return true;
        default: return false;
    }
}

// How long after its showing a window follows the frame the window manager puts around
// it; later moves are the user's own.
constexpr qint64 FramingMs = 1500;

}  // namespace

struct TScreenKeeper::Impl {
    // The pointers are only keys and are not dereferenced, so an entry may outlast its window.
    QHash<QWidget*, QElapsedTimer> Shown;
};

TScreenKeeper::TScreenKeeper(QObject* parent) : QObject(parent), FImpl(new Impl) {
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

TScreenKeeper::~TScreenKeeper() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    delete FImpl;
}

bool TScreenKeeper::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type t = event->type();
    if (t != QEvent::Show && t != QEvent::Move && t != QEvent::Resize && t != QEvent::Hide) return false;
    if (!watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (t == QEvent::Hide) {
        FImpl->Shown.remove(w);
        return false;
    }
    if (!w->isWindow() || PlacesItself(w)) return false;
    if (t == QEvent::Show) {
        // Windows shown long ago (and possibly gone since) are forgotten.
        for (auto it = FImpl->Shown.begin(); it != FImpl->Shown.end();)
            it = it->elapsed() > FramingMs ? FImpl->Shown.erase(it) : std::next(it);
        FImpl->Shown[w].start();
    } else {
        auto it = FImpl->Shown.find(w);
        if (it == FImpl->Shown.end()) return false;
        if (it->elapsed() > FramingMs) {
            FImpl->Shown.erase(it);
            return false;
        }
    }
    KeepInsideScreen(w);
    return false;
}

}  // namespace korvex::ui
