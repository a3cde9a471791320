#pragma once
// The painter an element image draws with: chosen by the image type for the standard
// images (axis-aligned or turned) and by the solid's kind for the shape images.

#include <memory>

#include "plant/ElTypes.h"
#include "views/PxlAllTypes.h"

class TSimShape;

namespace korvex::views {

// The axis-aligned painter of the image type; none for itSimShape (the shape chooses);
// any type without one raises "#140811_1833\r\nNot implemented yet".
std::unique_ptr<TPxlAllTypes> CartPainterOf(TBlickRichtung r, const TImageTypeRec& rec);
// The turned painter of the image type; none for the types without one.
std::unique_ptr<TPxlAllTypes> TurnPainterOf(TBlickRichtung r, const TImageTypeRec& rec);
// The painters of the contour shapes; none for the other kinds of solid.
std::unique_ptr<TPxlAllTypes> CartShapePainterOf(TBlickRichtung r, const TSimShape& shape);
std::unique_ptr<TPxlAllTypes> TurnShapePainterOf(TBlickRichtung r, const TSimShape& shape);
// Types drawn as a line between the element's start and end points.
bool IsLineImage(const TImageTypeRec& rec) noexcept;

}  // namespace korvex::views
