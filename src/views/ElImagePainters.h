#pragma once
// The painter that draws an element's image type in a 2D window: axis-aligned for pictures
// that lay out by box, turned for rotated pictures. Line-like and picture-less types have
// no painter (the picture draws its line itself, or nothing).

#include <memory>

#include "plant/ElTypes.h"
#include "views/PxlAllTypes.h"

namespace korvex::views {

std::unique_ptr<TPxlAllTypes> NewBildPainter(TBlickRichtung r, const TImageTypeRec& rec, bool turned);
// Types drawn as a line between the element's start and end points.
bool IsLineImage(const TImageTypeRec& rec) noexcept;

}  // namespace korvex::views
