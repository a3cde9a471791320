#pragma once
// The 3D window's drawing area. It draws the scene into a framebuffer of an off-screen
// OpenGL context (compatibility profile: display lists, immediate mode, GLU), compiling
// each picture's calls into a display list when they changed, and shows the image on a
// plain widget. So the main window never switches its own drawing to OpenGL (an OpenGL
// widget in a window makes the whole window compose through OpenGL, for as long as the
// window lives), and the context with its render threads goes with the widget.
//
// The scene is drawn again only when what it shows changed (the camera, the size, the
// fill mode, a picture's body or state); otherwise a paint shows the last image. Mouse,
// wheel and keys go to the window model; a 50 ms timer runs its smooth moves.

#include <QImage>
#include <QSurfaceFormat>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "views/Graf3DForm.h"

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;

namespace korvex::views::ui {

class TGraf3DWidget : public QWidget, public TGraf3DForm {
    Q_OBJECT
public:
    explicit TGraf3DWidget(QWidget* parent = nullptr);
    ~TGraf3DWidget() override;

    // The surface format the window asks for (compatibility profile, depth 24, double
    // buffered).
    static QSurfaceFormat Format();
    // Whether the platform gives an OpenGL context of that format (asked once). Without one
    // the drawing area must not be shown: the frame shows a note in its place.
    static bool OpenGlAvailable();
    // Before the first OpenGL context: Mesa's software renderer (where no GPU driver
    // draws) renders in the drawing thread instead of starting one thread per core that
    // stay for the rest of the program. A setting of the user's own (LP_NUM_THREADS) stays.
    static void RenderInOneThread();

    // TGraf3DForm: a request to draw shows the widget again only when the scene changed.
    void InvalidateWindow() override { RequestPaint(); }
    void PaintNow() override { RequestPaint(); }
    void ProjectionChanged() override { RequestPaint(); }
    void CloseRequested() override { emit CloseWanted(); }
    void BringToFront() override { emit FrontWanted(); }
    void AttraktorMenuChecked(bool value) override { emit AttraktorChecked(value); }

    // The image as drawn now (drawn first when the scene changed), for printing and tests.
    QImage FrameImage();
    // The widget has its OpenGL context (made at the first drawing).
    bool ContextReady() const noexcept { return FContextReady; }
    // Display lists compiled since the widget was made (how often a body was built into
    // OpenGL), and how often the scene was drawn.
    int64_t ListsCompiled() const noexcept { return FCompiled; }
    int64_t ScenesDrawn() const noexcept { return FDrawn; }

signals:
    void CloseWanted();
    void FrontWanted();
    void AttraktorChecked(bool value);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // The value of everything the scene shows: a changed value asks for a new drawing.
    uint64_t SceneValue() const;
    void RequestPaint();
    // Draws the scene into the framebuffer and keeps its image, when the scene changed.
    void RenderIfChanged();
    bool MakeContext();
    void DrawScene(int w, int h);
    void CompileLists();
    void FreeAllLists();

    QTimer FFastUpdateTimer;
    std::unique_ptr<QOpenGLContext> FContext;
    std::unique_ptr<QOffscreenSurface> FSurface;
    std::unique_ptr<QOpenGLFramebufferObject> FFbo;
    bool FContextReady = false;
    bool FContextFailed = false;
    QImage FImage;
    uint64_t FImageValue = 0;
    bool FImageValid = false;
    // Display-list name -> the picture's call generation compiled into it.
    std::map<uint32_t, uint64_t> FCompiledGen;
    int64_t FCompiled = 0;
    int64_t FDrawn = 0;
    bool FDrawFailed = false;
};

}  // namespace korvex::views::ui
