/*
 * Keeps the 3D scene as an image and draws it again off-screen when a hash over the visible state
 * no longer matches that of the image. RequestPaint() compares the hashes and schedules a paint;
 * paintEvent() calls RenderIfChanged(), which draws through DrawScene() and CompileLists() into
 * the framebuffer and stores image and hash together. Mouse and key events are turned into calls
 * of the window model, whose requests to draw come back through RequestPaint(). Drawing and
 * freeing lists need the context to be current first.
 */
#include "views/ui/Graf3DWidget.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QPainter>
#include <QSurfaceFormat>
#include <QWheelEvent>
#include <algorithm>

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
    // The static keeps the answer of one probe for the whole program. Creating a context is not
    // enough: it must also become current on an off-screen surface, as the later drawing needs it.
    static const bool available = [] {
        QOpenGLContext c;
        c.setFormat(Format());
        if (!c.create()) return false;
        QOffscreenSurface surface;
        surface.setFormat(c.format());
        surface.create();
        const bool current = surface.isValid() && c.makeCurrent(&surface);
        if (current) c.doneCurrent();
        return current;
    }();
    return available;
}

void TGraf3DWidget::RenderInOneThread() {
    // The 3D view draws small images and only when its scene changed: one thread keeps up.
    if (!qEnvironmentVariableIsSet("LP_NUM_THREADS")) qputenv("LP_NUM_THREADS", "0");
}

TGraf3DWidget::TGraf3DWidget(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setMinimumSize(80, 60);
    // The widget paints all of itself from its image.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FFastUpdateTimer.setInterval(50);
    // The timer runs for the widget's whole life; while the widget is hidden or Smooth() is 0 a
    // tick does nothing.
    connect(&FFastUpdateTimer, &QTimer::timeout, this, [this] {
        if (isVisible() && Smooth() > 0) FastUpdate();
    });
    FFastUpdateTimer.start();
}

TGraf3DWidget::~TGraf3DWidget() {
    FFastUpdateTimer.stop();
    // Display lists and the framebuffer belong to the context, so they are freed while it is
    // current.
    if (FContextReady && FContext->makeCurrent(FSurface.get())) {
        FreeAllLists();
        FFbo.reset();
        FContext->doneCurrent();
    }
    // The context (and with it the renderer's threads) goes before its surface.
    FFbo.reset();
    FContext.reset();
    FSurface.reset();
}

bool TGraf3DWidget::MakeContext() {
    if (FContextReady) return FContext->makeCurrent(FSurface.get());
    // A failure is remembered, so later paints don't try to create a context again.
    if (FContextFailed) return false;
    FContext = std::make_unique<QOpenGLContext>();
    FContext->setFormat(Format());
    FSurface = std::make_unique<QOffscreenSurface>();
    if (!FContext->create()) {
        FContextFailed = true;
        return false;
    }
    FSurface->setFormat(FContext->format());
    FSurface->create();
    if (!FSurface->isValid() || !FContext->makeCurrent(FSurface.get())) {
        FContextFailed = true;
        return false;
    }
    FContextReady = true;
    glEnable(GL_CULL_FACE);
    glEnableClientState(GL_VERTEX_ARRAY);
    FCompiledGen.clear();  // a new context has none of the old lists
    return true;
}

void TGraf3DWidget::FreeAllLists() {
    for (const auto& [num, gen] : FCompiledGen) glDeleteLists(num, 1);
    FCompiledGen.clear();
}

void TGraf3DWidget::CompileLists() {
    // Freed numbers go first: should a number be used again, its old entry could otherwise pass
    // for up to date. A number never compiled here has no entry and no list to delete.
    for (uint32_t num : TakeFreedLists())
        if (FCompiledGen.erase(num)) glDeleteLists(num, 1);
    OpenGlCalls gl;
    for (const auto& b : Bilder()) {
        auto it = FCompiledGen.find(b->Num);
        // A list stays while its picture's CallsGen equals the stored one: with 7 stored, 7 skips
        // the picture, while 8 compiles the same number anew and replaces the old list.
        if (it != FCompiledGen.end() && it->second == b->CallsGen) continue;
        glNewList(b->Num, GL_COMPILE);
        b->Calls.Replay(gl);
        glEndList();
        FCompiledGen[b->Num] = b->CallsGen;
        ++FCompiled;
    }
}

void TGraf3DWidget::DrawScene(int w, int h) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(30, static_cast<float>(w) / static_cast<float>(h), 0.2, GetFarClipping());
    glViewport(0, 0, w, h);
    glMatrixMode(GL_MODELVIEW);

    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    // Without the depth test the pictures cover one another in the order of Bilder(), and blending
    // lets earlier ones show through translucent fills.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Front faces come out as lines and back faces as filled areas, so the side culled below picks
    // the look: culling GL_BACK leaves lines, culling GL_FRONT leaves fills. One display list thus
    // serves both.
    glPolygonMode(GL_FRONT, GL_LINE);
    glPolygonMode(GL_BACK, GL_FILL);
    gluLookAt(Cam.lx, Cam.ly, Cam.lz, Cam.mx, Cam.my, Cam.mz, 0, 0, 1);

    CompileLists();
    const bool fill = FillMode();
    for (const auto& b : Bilder()) {
        if (!b->StreifenVisible() || !b->HasState) continue;
        const TElBild3D::TDrawState& s = b->State;
        // Red is the lowest byte of Color, then green, then blue: 0x00FF8000 gives r = 0, g =
        // 128/255 (about 0.5) and bl = 1.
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
            // The second pass over the same list adds the front faces' lines on top of the fill.
            if (OutlinedWhenFilled(s)) {
                glCullFace(GL_BACK);
                glCallList(b->Num);
            }
        }
        glPopMatrix();
    }
}

namespace {

// FNV-1a over the bytes of the values.
struct SceneHash {
    uint64_t H = 14695981039346656037ull;
    // Only for types without padding: padding bytes have no defined content and could change the
    // hash of an unchanged scene.
    template <class T>
    void Add(const T& v) {
        const auto* p = reinterpret_cast<const unsigned char*>(&v);
        for (std::size_t i = 0; i < sizeof(T); ++i) H = (H ^ p[i]) * 1099511628211ull;
    }
};

}  // namespace

// Whatever DrawScene() shows must enter this hash, or a change to it leaves the old image
// standing. The state is added field by field to keep padding out.
uint64_t TGraf3DWidget::SceneValue() const {
    SceneHash h;
    h.Add(width());
    h.Add(height());
    for (float v : {Cam.lx, Cam.ly, Cam.lz, Cam.mx, Cam.my, Cam.mz, GetFarClipping()}) h.Add(v);
    h.Add(FillMode());
    for (const auto& b : Bilder()) {
        h.Add(b->Num);
        h.Add(b->CallsGen);
        h.Add(b->StreifenVisible());
        h.Add(b->HasState);
        const TElBild3D::TDrawState& s = b->State;
        for (float v : {s.Pos.x, s.Pos.y, s.Pos.z}) h.Add(v);
        h.Add(s.Color);
        for (bool v : {s.Selected, s.Solid3D, s.Lines3D}) h.Add(v);
        h.Add(s.LineDicke);
        h.Add(s.IType);
    }
    return h.H;
}

void TGraf3DWidget::RequestPaint() {
    if (!isVisible()) return;
    // The centre mark is painted over the image and is not in the hash, so it has to ask for a
    // paint by itself.
    if (MitteMarkiert || !FImageValid || FImage.size() != size() || SceneValue() != FImageValue) update();
}

void TGraf3DWidget::RenderIfChanged() {
    // At least 1 pixel each way, since DrawScene() divides by the height.
    const int w = std::max(1, width()), h = std::max(1, height());
    const uint64_t value = SceneValue();
    if (FImageValid && value == FImageValue && FImage.size() == QSize(w, h)) return;
    if (!MakeContext()) return;
    if (!FFbo || FFbo->size() != QSize(w, h)) {
        FFbo.reset();
        FFbo = std::make_unique<QOpenGLFramebufferObject>(QSize(w, h), QOpenGLFramebufferObject::CombinedDepthStencil,
                                                          GL_TEXTURE_2D, GL_RGB);
    }
    FFbo->bind();
    try {
        DrawScene(w, h);
        FDrawFailed = false;
    } catch (const std::exception&) {
        // Drawing failed: the plant stops once; the image shows what was drawn.
        if (!FDrawFailed) {
            // The flag stays set over repeated failures, so the plant is halted at the first one
            // only; a drawing that succeeds arms it again.
            FDrawFailed = true;
            TAnlageGlob::SchnellHalt();
            TAnlageGlob::StopAnlage();
        }
    }
    glFinish();
    FImage = FFbo->toImage().convertToFormat(QImage::Format_RGB32);
    FFbo->release();
    FContext->doneCurrent();
    // Stored after a failed drawing too, so the same scene is not tried again at every paint.
    FImageValue = value;
    FImageValid = true;
    ++FDrawn;
}

void TGraf3DWidget::paintEvent(QPaintEvent*) {
    RenderIfChanged();
    QPainter p(this);
    if (FImageValid) p.drawImage(0, 0, FImage);
    else p.fillRect(rect(), Qt::white);
    if (MitteMarkiert) {
        // The mark lasts for one paint. In a widget of 200 x 100 the centre is (100, 50) and the
        // square runs from (95, 45) to (105, 55).
        MitteMarkiert = false;
        const int cx = width() / 2, cy = height() / 2;
        p.setPen(Qt::black);
        p.drawRect(cx - 5, cy - 5, 10, 10);
    }
}

void TGraf3DWidget::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    update();
}

// Needs no paint event, so it also works while the widget is hidden. The image is null if no
// context could ever be made.
QImage TGraf3DWidget::FrameImage() {
    RenderIfChanged();
    return FImage;
}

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
        // Other keys go to QWidget, which leaves the event ignored so that a parent widget can
        // take it.
        default: QWidget::keyPressEvent(e); return;
    }
    KeyDown(key, ShiftOrCtrl(e->modifiers()));
    e->accept();
}

}  // namespace korvex::views::ui
