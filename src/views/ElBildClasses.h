#pragma once
// Which picture class an element kind shows itself with in a 2D window, and the frame that
// picture makes when its element is selected. The 2D window creates the picture named
// here; kinds without their own choice take the rotated picture when turnable, else the
// axis-aligned one.

#include <string>
#include <string_view>

#include "views/ElFrame.h"

class TEl;

namespace korvex::views {

// The picture class of an element kind ("" for kinds without a picture: mirrors, chains).
// Products choose by their data: fillable, else cylinder, else the plain product picture.
std::string ElBildClassOf(const TEl& el);
// The same by stream name for a kind without per-element choices; `turnable` stands for
// the element's FRunTurnable.
std::string ElBildClassOfKind(std::string_view streamName, bool turnable);

// The layout base a picture class derives from, and its frame kind.
enum class TBildBase : uint8_t { None, Cart, Dreh, Line };
TBildBase BildBaseOf(std::string_view bildClass);
TFrameKind FrameKindOf(std::string_view bildClass);

}  // namespace korvex::views
