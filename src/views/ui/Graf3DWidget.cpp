#include "views/ui/Graf3DWidget.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QPainter>
#include <QWheelEvent>

#include "plant/AnlageGlob.h"
#include "plant/El.h"
#include "views/ui/OpenGlCalls.h"

namespace korvex::views::ui {

namespace {

TMouseButton3D ButtonOf(Qt::MouseButton b) {
    return b == Qt::RightButton ? TMouseButton3D::Right : b == Qt::MiddleButton ? TMouseButton3D::Middle : TMouseButton3D::Left;
}

bool ShiftOrCtrl(Qt::KeyboardModifiers m) { return (m & (Qt::ShiftModifier | Qt::ControlModifier)) != 0; }

}  // namespace

QSurfaceFormat TGraf3DWidget::Format() {
    QSurfaceFormat f;
    f.setRenderableType(QSurfaceFormat::OpenGL);
    f.setProfile(QSurfaceFormat::CompatibilityProfile);
    f.setVersion(2, 1);
    f.setDepthBufferSize(24);
    f.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    return f;
}

bool TGraf3DWidget::OpenGlAvailable() {
    static const bool available = [] {
        QOpenGLContext c;
        c.setFormat(Format());
        return c.create();
    }();
    return available;
}

TGraf3DWidget::TGraf3DWidget(QWidget* parent) : QOpenGLWidget(parent) {
    setFormat(Format());
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setMinimumSize(80, 60);
    FFastUpdateTimer.setInterval(50);
    connect(&FFastUpdateTimer, &QTimer::timeout, this, [this] {
        if (isVisible() && Smooth() > 0) FastUpdate();
    });
    FFastUpdateTimer.start();
}

TGraf3DWidget::~TGraf3DWidget() {
    FFastUpdateTimer.stop();
    if (context() && isValid()) {
        makeCurrent();
        FreeAllLists();
        doneCurrent();
    }
}

void TGraf3DWidget::initializeGL() {
    glEnable(GL_CULL_FACE);
    glEnableClientState(GL_VERTEX_ARRAY);
    FCompiledGen.clear();  // a new context has none of the old lists
}

void TGraf3DWidget::resizeGL(int, int) { update(); }

void TGraf3DWidget::FreeAllLists() {
    for (const auto& [num, gen] : FCompiledGen) glDeleteLists(num, 1);
    FCompiledGen.clear();
}

void TGraf3DWidget::CompileLists() {
    for (uint32_t num : TakeFreedLists())
        if (FCompiledGen.erase(num)) glDeleteLists(num, 1);
    OpenGlCalls gl;
    for (const auto& b : Bilder()) {
        auto it = FCompiledGen.find(b->Num);
        if (it != FCompiledGen.end() && it->second == b->CallsGen) continue;
        glNewList(b->Num, GL_COMPILE);
        b->Calls.Replay(gl);
        glEndList();
        FCompiledGen[b->Num] = b->CallsGen;
        ++FCompiled;
    }
}

void TGraf3DWidget::DrawScene() {
    const qreal dpr = devicePixelRatioF();
    const int w = static_cast<int>(width() * dpr);
    const int h = std::max(1, static_cast<int>(height() * dpr));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(30, static_cast<float>(w) / static_cast<float>(h), 0.2, GetFarClipping());
    glViewport(0, 0, w, h);
    glMatrixMode(GL_MODELVIEW);

    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPolygonMode(GL_FRONT, GL_LINE);
    glPolygonMode(GL_BACK, GL_FILL);
    gluLookAt(Cam.lx, Cam.ly, Cam.lz, Cam.mx, Cam.my, Cam.mz, 0, 0, 1);

    CompileLists();
    const bool fill = FillMode();
    for (const auto& b : Bilder()) {
        if (!b->StreifenVisible() || !b->HasState) continue;
        const TElBild3D::TDrawState& s = b->State;
        const float r = static_cast<float>(s.Color & 0xFF) / 255, g = static_cast<float>((s.Color >> 8) & 0xFF) / 255,
                    bl = static_cast<float>((s.Color >> 16) & 0xFF) / 255;
        glPushMatrix();
        glTranslatef(s.Pos.x, s.Pos.y, s.Pos.z);
        if (DrawsAsLines(s, fill)) {
            glLineWidth(std::max<float>(1, s.LineDicke));
            glCullFace(GL_BACK);
            glColor3f(r, g, bl);
            glCallList(b->Num);
            glLineWidth(1);
        } else {
            glColor4f(r, g, bl, FillAlpha(s));
            glCullFace(GL_FRONT);
            glCallList(b->Num);
            if (OutlinedWhenFilled(s)) {
                glCullFace(GL_BACK);
                glCallList(b->Num);
            }
        }
        glPopMatrix();
    }
}

void TGraf3DWidget::paintGL() {
    try {
        DrawScene();
        FDrawFailed = false;
    } catch (const std::exception&) {
        // Drawing failed: the plant stops once; the paint ends properly.
        if (!FDrawFailed) {
            FDrawFailed = true;
            TAnlageGlob::SchnellHalt();
            TAnlageGlob::StopAnlage();
        }
    }
    if (MitteMarkiert) {
        MitteMarkiert = false;
        QPainter p(this);
        const int cx = width() / 2, cy = height() / 2;
        p.setPen(Qt::black);
        p.drawRect(cx - 5, cy - 5, 10, 10);
    }
}

QImage TGraf3DWidget::FrameImage() { return grabFramebuffer(); }

void TGraf3DWidget::mousePressEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    MouseDown(ButtonOf(e->button()), p.x(), p.y());
    e->accept();
}

void TGraf3DWidget::mouseReleaseEvent(QMouseEvent* e) {
    MouseUp(ButtonOf(e->button()));
    e->accept();
}

void TGraf3DWidget::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    MouseMove(p.x(), p.y(), ShiftOrCtrl(e->modifiers()));
    e->accept();
}

void TGraf3DWidget::wheelEvent(QWheelEvent* e) {
    MouseWheel(e->angleDelta().y());
    e->accept();
}

void TGraf3DWidget::keyPressEvent(QKeyEvent* e) {
    int32_t key = 0;
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: key = 13; break;
        case Qt::Key_Escape: key = 27; break;
        case Qt::Key_PageUp: key = 33; break;
        case Qt::Key_PageDown: key = 34; break;
        case Qt::Key_Left: key = 37; break;
        case Qt::Key_Up: key = 38; break;
        case Qt::Key_Right: key = 39; break;
        case Qt::Key_Down: key = 40; break;
        default: QOpenGLWidget::keyPressEvent(e); return;
    }
    KeyDown(key, ShiftOrCtrl(e->modifiers()));
    e->accept();
}

}  // namespace korvex::views::ui
