#pragma once
// The OpenGL 1.x calls that model code issues for 3D bodies. Model code draws through this
// interface only: the program hands it the real OpenGL calls of its 3D window, tests a
// recording that keeps every primitive.

#include <array>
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
enum class GlMode : uint32_t {
    Lines = 0x0001,
    LineLoop = 0x0002,
    LineStrip = 0x0003,
    TriangleFan = 0x0006,
    Quads = 0x0007,
    QuadStrip = 0x0008,
    Polygon = 0x0009
};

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
    // glLineWidth, glPushMatrix, glPopMatrix, glTranslatef, glRotatef (degrees about an
    // axis) and glMultMatrixf (column-major, as OpenGL takes it).
    virtual void LineWidth(float width) = 0;
    virtual void PushMatrix() = 0;
    virtual void PopMatrix() = 0;
    virtual void Translatef(float x, float y, float z) = 0;
    virtual void Rotatef(float angleDeg, float x, float y, float z) = 0;
    virtual void MultMatrixf(const std::array<float, 16>& m) = 0;

    void Vertex(const TGlRec& v) { Vertex3f(v.x, v.y, v.z); }
};

// Keeps every primitive with its vertices, whether it came in immediate mode or from an
// array. Vertices are kept as the model-view matrix of the calls places them (the matrix
// stack starts with the identity), so a test sees where a turned body ends up.
class RecordingGlCalls : public GlCalls {
public:
    struct Primitive {
        GlMode Mode;
        bool FromArray = false;
        std::vector<TGlRec> Vertices;
        float LineWidth = 1;
    };

    RecordingGlCalls();
    void Begin(GlMode mode) override;
    void Vertex3f(float x, float y, float z) override;
    void End() override;
    void VertexPointer(const TGlRec* data) override { FArray = data; }
    void DrawArrays(GlMode mode, int32_t first, int32_t count) override;
    void LineWidth(float width) override;
    void PushMatrix() override;
    void PopMatrix() override;
    void Translatef(float x, float y, float z) override;
    void Rotatef(float angleDeg, float x, float y, float z) override;
    void MultMatrixf(const std::array<float, 16>& m) override;

    const std::vector<Primitive>& Primitives() const noexcept { return FPrimitives; }
    // Vertices given outside Begin/End, draws without an array, unbalanced Begin/End and
    // matrix pops without a push: each would be an OpenGL error. A push left open counts
    // when asked.
    int32_t Misuse() const noexcept { return FMisuse + static_cast<int32_t>(FStack.size()) - 1; }
    float CurrentLineWidth() const noexcept { return FLineWidth; }

private:
    TGlRec Place(float x, float y, float z) const;
    using Matrix = std::array<float, 16>;
    std::vector<Primitive> FPrimitives;
    std::vector<Matrix> FStack;
    const TGlRec* FArray = nullptr;
    bool FOpen = false;
    float FLineWidth = 1;
    int32_t FMisuse = 0;
};

// A stream of calls kept for later: the 3D view builds a body's calls once and compiles
// them into a display list when its OpenGL context is current. Arrays are copied at the
// draw call, so the stream owns all it replays.
class GlCallStream : public GlCalls {
public:
    void Begin(GlMode mode) override;
    void Vertex3f(float x, float y, float z) override;
    void End() override;
    void VertexPointer(const TGlRec* data) override { FArray = data; }
    void DrawArrays(GlMode mode, int32_t first, int32_t count) override;
    void LineWidth(float width) override;
    void PushMatrix() override;
    void PopMatrix() override;
    void Translatef(float x, float y, float z) override;
    void Rotatef(float angleDeg, float x, float y, float z) override;
    void MultMatrixf(const std::array<float, 16>& m) override;

    // Issues the kept calls in order (an array draw as its own vertex array).
    void Replay(GlCalls& gl) const;
    bool Empty() const noexcept { return FOps.empty(); }
    void Clear();
    bool operator==(const GlCallStream& o) const { return FOps == o.FOps && FFloats == o.FFloats; }

private:
    enum class Op : uint8_t { Begin, Vertex, End, Array, LineWidth, Push, Pop, Translate, Rotate, Mult };
    struct Entry {
        Op Kind;
        uint32_t Mode = 0;
        uint32_t First = 0;  // index into FFloats
        uint32_t Count = 0;  // floats (vertices × 3 for an array)
        bool operator==(const Entry&) const = default;
    };
    void Add(Op kind, uint32_t mode, std::initializer_list<float> values);
    std::vector<Entry> FOps;
    std::vector<float> FFloats;
    const TGlRec* FArray = nullptr;
};

}  // namespace korvex
