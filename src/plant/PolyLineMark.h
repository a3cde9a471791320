#pragma once
// An element drawn as a poly-line (TEl::VisPolyLine) whose pictures mark one of its lines:
// the line its editor has selected.

#include <cstdint>
#include <vector>

#include "core/VectU.h"

namespace korvex {

// The side part and base plate that a path carries along its points (in the element's own
// coordinates, like the path): each point's edge point, side-part point and base-plate point.
struct TPolyLineParts {
    bool SidePart = false, BasePlate = false;
    std::vector<TVect> Edge, Side, Base;
    bool operator==(const TPolyLineParts&) const = default;
};

class IPolyLineMark {
public:
    virtual ~IPolyLineMark() = default;
    // Line n runs from point n - 1 to point n; -1 for none.
    virtual int32_t VisMarkedPolyLine() const = 0;
    // The side part and base plate for the 3D view; none by default.
    virtual TPolyLineParts VisPolyLineParts() const { return {}; }
};

}  // namespace korvex
