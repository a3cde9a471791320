#pragma once
// Windows inside the screen: a top-level window's frame (title bar and border included)
// is kept within the available area of its screen (the screen less the desktop's panels),
// so that no title bar opens above the screen and no status bar below it.

#include <QObject>
#include <QRect>

class QWidget;

namespace korvex::ui {

// The frame rectangle moved into the area and, where it is larger than the area, cut to
// it: the top-left corner always lies inside.
QRect FitFrameInto(const QRect& frame, const QRect& area);

// The available area of the screen that shows the window (the primary screen's when it
// is not shown yet).
QRect AvailableAreaOf(const QWidget* window);

// Moves and sizes a top-level window so that its frame lies inside the available area
// (a maximised, minimised or full-screen window is left alone). True when it moved.
bool KeepInsideScreen(QWidget* window);

// Watches every top-level window of the application: when one is shown, and while the
// window manager puts its frame around it just after, the window is kept inside the
// screen. Menus, tool tips and other pop-ups place themselves.
class TScreenKeeper : public QObject {
public:
    explicit TScreenKeeper(QObject* parent = nullptr);
    ~TScreenKeeper() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Impl;
    Impl* FImpl;
};

}  // namespace korvex::ui
