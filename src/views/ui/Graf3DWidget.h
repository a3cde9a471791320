#pragma once
// The 3D window's drawing area: an OpenGL widget with a compatibility-profile context that
// compiles each picture's calls into a display list when they changed and draws the scene
// from the pictures' copied state (display lists, immediate mode, GLU). Mouse, wheel and
// keys go to the window model; a 50 ms timer runs its smooth moves.

#include <QOpenGLWidget>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>

#include "views/Graf3DForm.h"

namespace korvex::views::ui {

class TGraf3DWidget : public QOpenGLWidget, public TGraf3DForm {
    Q_OBJECT
public:
    explicit TGraf3DWidget(QWidget* parent = nullptr);
    ~TGraf3DWidget() override;

    // The surface format the window asks for (compatibility profile, depth 32 where
    // offered, double buffered).
    static QSurfaceFormat Format();
    // Whether the platform gives an OpenGL context of that format (asked once). Without one
    // the drawing area must not be shown: the frame shows a note in its place.
    static bool OpenGlAvailable();

    // TGraf3DForm
    void InvalidateWindow() override { update(); }
    void PaintNow() override { update(); }
    void ProjectionChanged() override { update(); }
    void CloseRequested() override { emit CloseWanted(); }
    void BringToFront() override { emit FrontWanted(); }
    void AttraktorMenuChecked(bool value) override { emit AttraktorChecked(value); }

    // The image as drawn (the framebuffer), for printing and tests.
    QImage FrameImage();
    // Display lists compiled since the widget was made (how often a body was built into
    // OpenGL).
    int64_t ListsCompiled() const noexcept { return FCompiled; }

signals:
    void CloseWanted();
    void FrontWanted();
    void AttraktorChecked(bool value);

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void DrawScene();
    void CompileLists();
    void FreeAllLists();
    QTimer FFastUpdateTimer;
    // Display-list name -> the picture's call generation compiled into it.
    std::map<uint32_t, uint64_t> FCompiledGen;
    int64_t FCompiled = 0;
    bool FDrawFailed = false;
};

}  // namespace korvex::views::ui
