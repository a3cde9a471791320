// Shapes drawn through the real OpenGL calls into an off-screen framebuffer. Needs an
// OpenGL context; where the platform offers none (the plain off-screen platform without
// a display) the test is skipped.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <memory>

#include "views/PxlAllTypes.h"
#include "views/SimShape4Cont.h"
#include "views/ui/OpenGlCalls.h"

namespace {

class OpenGlCallsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!QGuiApplication::instance()) {
            static int argc = 1;
            static char name[] = "korvex_views_ui_tests";
            static char* argv[] = {name, nullptr};
            App = new QGuiApplication(argc, argv);
        }
    }
    void SetUp() override {
        QSurfaceFormat f;
        f.setProfile(QSurfaceFormat::CompatibilityProfile);
        f.setVersion(2, 1);
        Context = std::make_unique<QOpenGLContext>();
        Context->setFormat(f);
        ASSERT_TRUE(Context->create()) << "no OpenGL context: a display and Mesa are needed";
        Surface = std::make_unique<QOffscreenSurface>();
        Surface->setFormat(Context->format());
        Surface->create();
        ASSERT_TRUE(Context->makeCurrent(Surface.get())) << "no current OpenGL context";
        Fbo = std::make_unique<QOpenGLFramebufferObject>(64, 64);
        Fbo->bind();
        glViewport(0, 0, 64, 64);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1, 1, 1);
    }
    void TearDown() override {
        Fbo.reset();
        if (Context) Context->doneCurrent();
    }
    static bool White(const QImage& img, int x, int y) { return img.pixel(x, y) == qRgb(255, 255, 255); }

    static inline QGuiApplication* App = nullptr;
    std::unique_ptr<QOpenGLContext> Context;
    std::unique_ptr<QOffscreenSurface> Surface;
    std::unique_ptr<QOpenGLFramebufferObject> Fbo;
};

TEST_F(OpenGlCallsTest, CuboidQuadStripsCoverItsFaceAndNothingBeyond) {
    auto shape = korvex::NewQuark<TSimShape>();
    shape->SetEnvelope({1000000, 1000000, 1000000});  // half extents 0.5 m: half the view
    korvex::OpenGlCalls gl;
    shape->DrawGlGraf3D(gl);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const QImage img = Fbo->toImage();
    EXPECT_TRUE(White(img, 32, 32));
    EXPECT_TRUE(White(img, 18, 45));
    EXPECT_FALSE(White(img, 5, 5));
    EXPECT_FALSE(White(img, 60, 32));
}

TEST_F(OpenGlCallsTest, ContainerArraysDrawTheProfileWithoutItsCutCorners) {
    auto shape = korvex::NewQuark<TSimShape4ContSym>();
    shape->FShapeOrient.ISubType1 = st1YAchse;  // profile in the yz plane, seen along x
    shape->SetValueA_my(600000);
    shape->SetValueB_my(600000);
    shape->SetEnvelope({1600000, 1600000, 1600000});
    // Look along x: the view's x is the plant's y, its y the plant's z.
    glRotatef(-90, 0, 1, 0);
    glRotatef(-90, 1, 0, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    korvex::OpenGlCalls gl;
    shape->DrawGlGraf3D(gl);
    glDisableClientState(GL_VERTEX_ARRAY);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const QImage img = Fbo->toImage();  // rows from the top
    EXPECT_TRUE(White(img, 32, 32));
    EXPECT_TRUE(White(img, 10, 10));   // upper corner of the profile
    EXPECT_FALSE(White(img, 10, 55));  // lower corner, cut off
    EXPECT_FALSE(White(img, 54, 55));
}

}  // namespace
