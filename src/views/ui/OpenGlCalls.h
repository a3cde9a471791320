#pragma once
// The OpenGL calls of model code on the current OpenGL context (the 3D window makes its
// compatibility-profile context current before it draws).

#include "core/GlCalls.h"

namespace korvex {

class OpenGlCalls : public GlCalls {
public:
    void Begin(GlMode mode) override;
    void Vertex3f(float x, float y, float z) override;
    void End() override;
    void VertexPointer(const TGlRec* data) override;
    void DrawArrays(GlMode mode, int32_t first, int32_t count) override;
    void LineWidth(float width) override;
    void PushMatrix() override;
    void PopMatrix() override;
    void Translatef(float x, float y, float z) override;
    void Rotatef(float angleDeg, float x, float y, float z) override;
    void MultMatrixf(const std::array<float, 16>& m) override;
};

}  // namespace korvex
