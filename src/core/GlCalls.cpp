/*
 * Two receivers for the same drawing calls. One carries them out on its own matrix stack, keeps
 * the resulting primitives and counts misplaced calls; the other stores them as operations and
 * floats until Replay issues them to another receiver. The stream does not check Begin/End or
 * matrix nesting itself, so such errors show up in the receiver at replay.
 */
#include "core/GlCalls.h"

#include <cmath>
#include <numbers>

namespace korvex {

namespace {

using Matrix = std::array<float, 16>;

constexpr Matrix Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// a × b, column-major as OpenGL keeps them.
Matrix Mul(const Matrix& a, const Matrix& b) {
    Matrix r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            // Element (row, column) lies at column * 4 + row: row 1 of column 3 is index 13, the y
            // shift.
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a[static_cast<std::size_t>(k * 4 + row)] * b[static_cast<std::size_t>(c * 4 + k)];
            r[static_cast<std::size_t>(c * 4 + row)] = s;
        }
    return r;
}

// Each line of the result below is one column. 90 degrees about z gives c near 0, s = 1, t near 1
// and the first column (0, 1, 0), so the x axis is turned onto y.
Matrix RotationMatrix(float angleDeg, float x, float y, float z) {
    const float len = std::sqrt(x * x + y * y + z * z);
    // An axis of length 0 has no direction and would divide by zero below; the identity leaves the
    // current matrix unchanged.
    if (len == 0) return Identity();
    x /= len, y /= len, z /= len;
    const float a = angleDeg * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(a), s = std::sin(a), t = 1 - c;
    return {t * x * x + c,     t * x * y + s * z, t * x * z - s * y, 0,
            t * x * y - s * z, t * y * y + c,     t * y * z + s * x, 0,
            t * x * z + s * y, t * y * z - s * x, t * z * z + c,     0,
            0,                 0,                 0,                 1};
}

}  // namespace

RecordingGlCalls::RecordingGlCalls() : FStack{Identity()} {}

// Takes w as 1 and ignores the bottom row, which suits shifts, turns and scales; a projective
// matrix would get no division by w.
TGlRec RecordingGlCalls::Place(float x, float y, float z) const {
    const Matrix& m = FStack.back();
    return {m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
            m[2] * x + m[6] * y + m[10] * z + m[14]};
}

// A Begin inside an open pair is counted, yet starts a new primitive that receives the following
// vertices. The line width is copied here, so a later LineWidth leaves this primitive alone.
void RecordingGlCalls::Begin(GlMode mode) {
    if (FOpen) ++FMisuse;
    FOpen = true;
    FPrimitives.push_back(Primitive{mode, false, {}, FLineWidth});
}

void RecordingGlCalls::Vertex3f(float x, float y, float z) {
    if (!FOpen) {
        ++FMisuse;
        return;
    }
    FPrimitives.back().Vertices.push_back(Place(x, y, z));
}

void RecordingGlCalls::End() {
    if (!FOpen) ++FMisuse;
    FOpen = false;
}

void RecordingGlCalls::DrawArrays(GlMode mode, int32_t first, int32_t count) {
    if (FOpen || !FArray || first < 0 || count < 0) {
        ++FMisuse;
        return;
    }
    Primitive p{mode, true, {}, FLineWidth};
    for (int32_t i = first; i < first + count; ++i) p.Vertices.push_back(Place(FArray[i].x, FArray[i].y, FArray[i].z));
    FPrimitives.push_back(std::move(p));
}

void RecordingGlCalls::LineWidth(float width) {
    if (FOpen) ++FMisuse;
    FLineWidth = width;
}

void RecordingGlCalls::PushMatrix() {
    if (FOpen) ++FMisuse;
    FStack.push_back(FStack.back());
}

// The bottom matrix stays on the stack, so FStack.back() remains valid for the other methods.
void RecordingGlCalls::PopMatrix() {
    if (FOpen || FStack.size() < 2) {
        ++FMisuse;
        return;
    }
    FStack.pop_back();
}

void RecordingGlCalls::Translatef(float x, float y, float z) {
    if (FOpen) ++FMisuse;
    Matrix t = Identity();
    t[12] = x, t[13] = y, t[14] = z;
    // The new matrix goes on the right and so acts on a vertex before the earlier ones: after
    // Translatef(1, 0, 0) and Rotatef(90, 0, 0, 1), the vertex (1, 0, 0) is turned to (0, 1, 0),
    // then shifted to (1, 1, 0).
    FStack.back() = Mul(FStack.back(), t);
}

void RecordingGlCalls::Rotatef(float angleDeg, float x, float y, float z) {
    if (FOpen) ++FMisuse;
    FStack.back() = Mul(FStack.back(), RotationMatrix(angleDeg, x, y, z));
}

void RecordingGlCalls::MultMatrixf(const std::array<float, 16>& m) {
    if (FOpen) ++FMisuse;
    FStack.back() = Mul(FStack.back(), m);
}

// ---- stream ------------------------------------------------------------------------------------

void GlCallStream::Add(Op kind, uint32_t mode, std::initializer_list<float> values) {
    // First is the size before the insert, so it marks the floats appended next; with the two
    // lines swapped it would point past them.
    FOps.push_back({kind, mode, static_cast<uint32_t>(FFloats.size()), static_cast<uint32_t>(values.size())});
    FFloats.insert(FFloats.end(), values);
}

void GlCallStream::Begin(GlMode mode) { Add(Op::Begin, static_cast<uint32_t>(mode), {}); }
void GlCallStream::Vertex3f(float x, float y, float z) { Add(Op::Vertex, 0, {x, y, z}); }
void GlCallStream::End() { Add(Op::End, 0, {}); }
void GlCallStream::LineWidth(float width) { Add(Op::LineWidth, 0, {width}); }
void GlCallStream::PushMatrix() { Add(Op::Push, 0, {}); }
void GlCallStream::PopMatrix() { Add(Op::Pop, 0, {}); }
void GlCallStream::Translatef(float x, float y, float z) { Add(Op::Translate, 0, {x, y, z}); }
void GlCallStream::Rotatef(float angleDeg, float x, float y, float z) { Add(Op::Rotate, 0, {angleDeg, x, y, z}); }

void GlCallStream::MultMatrixf(const std::array<float, 16>& m) {
    FOps.push_back({Op::Mult, 0, static_cast<uint32_t>(FFloats.size()), 16});
    FFloats.insert(FFloats.end(), m.begin(), m.end());
}

void GlCallStream::DrawArrays(GlMode mode, int32_t first, int32_t count) {
    if (!FArray || first < 0 || count <= 0) return;  // nothing a real context would draw
    // The range start is dropped with the copy: first 2 and count 3 store 9 floats, which Replay
    // draws as vertices 0 to 2.
    FOps.push_back({Op::Array, static_cast<uint32_t>(mode), static_cast<uint32_t>(FFloats.size()),
                    static_cast<uint32_t>(count) * 3});
    for (int32_t i = first; i < first + count; ++i) FFloats.insert(FFloats.end(), {FArray[i].x, FArray[i].y, FArray[i].z});
}

void GlCallStream::Clear() {
    FOps.clear();
    FFloats.clear();
    FArray = nullptr;
}

// The receiver must not be this stream, since new calls would change the vectors being walked.
// After an array draw it may still hold a pointer into FFloats, which goes stale once the stream
// is changed or destroyed.
void GlCallStream::Replay(GlCalls& gl) const {
    for (const Entry& e : FOps) {
        const float* f = FFloats.data() + e.First;
        switch (e.Kind) {
            case Op::Begin: gl.Begin(static_cast<GlMode>(e.Mode)); break;
            case Op::Vertex: gl.Vertex3f(f[0], f[1], f[2]); break;
            case Op::End: gl.End(); break;
            case Op::Array:
                // TGlRec is three packed floats, as the array's vertices were kept.
                gl.VertexPointer(reinterpret_cast<const TGlRec*>(f));
                gl.DrawArrays(static_cast<GlMode>(e.Mode), 0, static_cast<int32_t>(e.Count / 3));
                break;
            case Op::LineWidth: gl.LineWidth(f[0]); break;
            case Op::Push: gl.PushMatrix(); break;
            case Op::Pop: gl.PopMatrix(); break;
            case Op::Translate: gl.Translatef(f[0], f[1], f[2]); break;
            case Op::Rotate: gl.Rotatef(f[0], f[1], f[2], f[3]); break;
            case Op::Mult: {
                std::array<float, 16> m{};
                for (std::size_t i = 0; i < 16; ++i) m[i] = f[i];
                gl.MultMatrixf(m);
                break;
            }
        }
    }
}

}  // namespace korvex
