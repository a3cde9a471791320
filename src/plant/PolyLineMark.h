#pragma once
// An element drawn as a poly-line (TEl::VisPolyLine) whose pictures mark one of its lines:
// the line its editor has selected.

#include <cstdint>

namespace korvex {

class IPolyLineMark {
public:
    virtual ~IPolyLineMark() = default;
    // Line n runs from point n - 1 to point n; -1 for none.
    virtual int32_t VisMarkedPolyLine() const = 0;
};

}  // namespace korvex
