/*
 * Forwards the abstract drawing calls one to one to fixed-function OpenGL and keeps no state of
 * its own.
 */
#include "views/ui/OpenGlCalls.h"

#include <GL/gl.h>

namespace korvex {

// The modes are cast to GLenum without a table, so a differing value must stop the build.
static_assert(static_cast<GLenum>(GlMode::Lines) == GL_LINES);
static_assert(static_cast<GLenum>(GlMode::LineLoop) == GL_LINE_LOOP);
static_assert(static_cast<GLenum>(GlMode::TriangleFan) == GL_TRIANGLE_FAN);
static_assert(static_cast<GLenum>(GlMode::Quads) == GL_QUADS);
static_assert(static_cast<GLenum>(GlMode::QuadStrip) == GL_QUAD_STRIP);
static_assert(static_cast<GLenum>(GlMode::Polygon) == GL_POLYGON);
// VertexPointer passes stride 0, tightly packed; padding in the record would shift the vertices
// after the first.
static_assert(sizeof(TGlRec) == 3 * sizeof(GLfloat));

void OpenGlCalls::Begin(GlMode mode) { glBegin(static_cast<GLenum>(mode)); }
void OpenGlCalls::Vertex3f(float x, float y, float z) { glVertex3f(x, y, z); }
void OpenGlCalls::End() { glEnd(); }
// OpenGL stores only the pointer here and reads the points in DrawArrays, so the data must live
// until then.
void OpenGlCalls::VertexPointer(const TGlRec* data) { glVertexPointer(3, GL_FLOAT, 0, data); }
void OpenGlCalls::DrawArrays(GlMode mode, int32_t first, int32_t count) {
    glDrawArrays(static_cast<GLenum>(mode), first, count);
}
void OpenGlCalls::LineWidth(float width) { glLineWidth(width); }
void OpenGlCalls::PushMatrix() { glPushMatrix(); }
void OpenGlCalls::PopMatrix() { glPopMatrix(); }
void OpenGlCalls::Translatef(float x, float y, float z) { glTranslatef(x, y, z); }
void OpenGlCalls::Rotatef(float angleDeg, float x, float y, float z) { glRotatef(angleDeg, x, y, z); }
// OpenGL reads the 16 values column by column.
void OpenGlCalls::MultMatrixf(const std::array<float, 16>& m) { glMultMatrixf(m.data()); }

}  // namespace korvex
