#include "views/ui/OpenGlCalls.h"

#include <GL/gl.h>

namespace korvex {

static_assert(static_cast<GLenum>(GlMode::QuadStrip) == GL_QUAD_STRIP);
static_assert(static_cast<GLenum>(GlMode::Polygon) == GL_POLYGON);
static_assert(sizeof(TGlRec) == 3 * sizeof(GLfloat));

void OpenGlCalls::Begin(GlMode mode) { glBegin(static_cast<GLenum>(mode)); }
void OpenGlCalls::Vertex3f(float x, float y, float z) { glVertex3f(x, y, z); }
void OpenGlCalls::End() { glEnd(); }
void OpenGlCalls::VertexPointer(const TGlRec* data) { glVertexPointer(3, GL_FLOAT, 0, data); }
void OpenGlCalls::DrawArrays(GlMode mode, int32_t first, int32_t count) {
    glDrawArrays(static_cast<GLenum>(mode), first, count);
}

}  // namespace korvex
