#include "core/GlCalls.h"

namespace korvex {

void RecordingGlCalls::Begin(GlMode mode) {
    if (FOpen) ++FMisuse;
    FOpen = true;
    FPrimitives.push_back(Primitive{mode, false, {}});
}

void RecordingGlCalls::Vertex3f(float x, float y, float z) {
    if (!FOpen) {
        ++FMisuse;
        return;
    }
    FPrimitives.back().Vertices.push_back(TGlRec{x, y, z});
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
    Primitive p{mode, true, {}};
    p.Vertices.assign(FArray + first, FArray + first + count);
    FPrimitives.push_back(std::move(p));
}

}  // namespace korvex
