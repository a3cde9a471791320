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

// How a picture class colours its pen from its element's state: red (or the element's
// active colour) while its drive turns, its drive runs, its sensor is covered, it saws, its
// conductor rail carries current ...; Own keeps the pen the picture was given.
enum class TPenRule : uint8_t {
    Own, ElemColour, PaintColour, DriveTurnsRed, DriveTurnsActive, AntrLaeuftRed, AntrLaeuftActive,
    MarkerCovered, RohrSeg, LichtGitter, KuehlStern, ReiterBahn, Saege, StromSchiene
};
// The direction arrow a picture class shows (None: no arrow).
enum class TArrowKind : uint8_t { None, Linear, Gelenk, Pumpe, Ventil, Diode, Bypass, Simple, Plain, PlainBlue };
// What a picture class is, read once when its picture is made.
struct TBildClassInfo {
    TBildBase Base = TBildBase::Cart;
    TFrameKind Frame = TFrameKind::Elem;
    TPenRule Pen = TPenRule::Own;
    TArrowKind Arrow = TArrowKind::None;
};
TBildClassInfo BildClassInfoOf(std::string_view bildClass);

}  // namespace korvex::views
