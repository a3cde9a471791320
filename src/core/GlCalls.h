#pragma once
// The OpenGL 1.x calls that model code issues for 3D bodies. Model code draws through this
// interface only: the program hands it the real OpenGL calls of its 3D window, tests a
// recording that keeps every primitive.

#include <cstdint>
#include <vector>

// Three single-precision coordinates (metres), as OpenGL takes them.
struct TGlRec {
    float x = 0;
    float y = 0;
    float z = 0;
    bool operator==(const TGlRec&) const noexcept = default;
};

namespace korvex {

// Primitive kinds with their OpenGL numbers.
enum class GlMode : uint32_t { QuadStrip = 0x0008, Polygon = 0x0009 };

class GlCalls {
public:
    virtual ~GlCalls() = default;
    // glBegin / glVertex3f / glEnd.
    virtual void Begin(GlMode mode) = 0;
    virtual void Vertex3f(float x, float y, float z) = 0;
    virtual void End() = 0;
    // glVertexPointer(3, GL_FLOAT, 0, data) and glDrawArrays: the array must stay valid
    // until the draw call that uses it.
    virtual void VertexPointer(const TGlRec* data) = 0;
    virtual void DrawArrays(GlMode mode, int32_t first, int32_t count) = 0;

    void Vertex(const TGlRec& v) { Vertex3f(v.x, v.y, v.z); }
};

// Keeps every primitive with its vertices, whether it came in immediate mode or from an
// array.
class RecordingGlCalls : public GlCalls {
public:
    struct Primitive {
        GlMode Mode;
        bool FromArray = false;
        std::vector<TGlRec> Vertices;
    };

    void Begin(GlMode mode) override;
    void Vertex3f(float x, float y, float z) override;
    void End() override;
    void VertexPointer(const TGlRec* data) override { FArray = data; }
    void DrawArrays(GlMode mode, int32_t first, int32_t count) override;

    const std::vector<Primitive>& Primitives() const noexcept { return FPrimitives; }
    // Vertices given outside Begin/End, draws without an array and unbalanced Begin/End:
    // each would be an OpenGL error.
    int32_t Misuse() const noexcept { return FMisuse; }

private:
    std::vector<Primitive> FPrimitives;
    const TGlRec* FArray = nullptr;
    bool FOpen = false;
    int32_t FMisuse = 0;
};

}  // namespace korvex
