#pragma once
// The kinds of solid shape the shape chooser offers, in its order: each with its caption,
// the class it makes, whether the user may choose it, and for the container shapes the
// values of their cut (orientation, a and b), which their own library registers.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "plant/SimShape.h"

struct TSimShapeChoice {
    std::string Text;
    TSimShapeClass Class = nullptr;
    bool Selectable = true;
    // The orientations of the cut (caption, ISubType1), empty for shapes without one.
    std::vector<std::pair<std::string, uint8_t>> Directions;
    std::string DirectionCaption;
    // The cut's values of a shape of the class, and back into one.
    std::function<void(const TSimShape&, uint8_t& dir, int32_t& a_my, int32_t& b_my)> GetCut;
    std::function<void(TSimShape&, uint8_t dir, int32_t a_my, int32_t b_my)> SetCut;

    bool HasCut() const { return !Directions.empty(); }
};

// The chooser's items (registered once by the views' library, main thread).
std::vector<TSimShapeChoice>& SimShapeChoices();
// Whether the shape is of exactly the class (by its stream name).
bool IsOfClass(const TSimShape& shape, TSimShapeClass cls);
