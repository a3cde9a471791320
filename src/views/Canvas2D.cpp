#include "views/Canvas2D.h"

namespace korvex {

void RecordingCanvas2D::Record(bool filled, std::span<const TVec2> points) {
    FShapes.push_back(Shape{filled, std::vector<TVec2>(points.begin(), points.end()), PenColor(), PenStyle(),
                            BrushColor(), BrushStyle()});
}

}  // namespace korvex
