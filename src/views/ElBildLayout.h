#pragma once
// The pixel geometry of element pictures in a 2D window: which plant axes a view plane
// draws, where an element's image lies for a zoom and scroll position, where its label
// stands, and the window's small input rules that turn pixels back into plant moves
// (arrow-key steps, drop positions, drag snapping, rubber-band selection).
//
// Plant coordinates grow upwards, window pixels downwards; every division truncates
// toward zero.

#include <cstdint>
#include <string>

#include "core/VectU.h"
#include "plant/ElTypes.h"
#include "views/Canvas2D.h"

namespace korvex::views {

// The plant axes drawn horizontally (K1) and vertically (K2): XY x/y, YZ y/z, XZ x/z; any
// other direction draws x/y.
struct TBildAxes {
    TKoord K1 = TKoord::kx;
    TKoord K2 = TKoord::ky;
};
TBildAxes AxesOf(TBlickRichtung r) noexcept;
// The vector with h on K1 and v on K2 (the third component 0).
TVect PlaneVector(TBlickRichtung r, int32_t h, int32_t v) noexcept;

// A rectangle in window pixels (right and bottom exclusive, as the image's bounds are).
using korvex::TPxlRect;

// What a layout needs of the window: zoom (µm per pixel), scroll positions and the height
// of the white drawing area, all in pixels.
struct TBildView {
    TBlickRichtung Richtung = brXY;
    int32_t Zoom_my_pxl = 10000;
    int32_t HorzScrollPos = 0;
    int32_t VertScrollPos = 0;
    int32_t WeissHoehe_pxl = 0;
};

// The fixed pixel size of pictures drawn at their own size whose class knows no better.
inline constexpr int32_t kOrgPxlSize = 5;

// The image bounds of an axis-aligned picture: size div zoom + 1 along each axis (or the
// fixed size), left = position div zoom - scroll, top = -(position div zoom) + drawing-area
// height - scroll - height. A zoom below 1 is taken as 1.
TPxlRect CartBildBounds(const TBildView& v, const TVect& absPos, const TVect& size, bool fixedSize,
                        TVec2 orgPxlSize = {kOrgPxlSize, kOrgPxlSize}) noexcept;
// The same for a turned picture: the bounding box without the + 1.
TPxlRect DrehBildBounds(const TBildView& v, const TVect& absPos, const TVect& boxSize) noexcept;

// The label's default offset from the image's top-left corner in micrometres: centred and
// 2 pixels below the image.
TVec2 DefaultLabelOffset(int32_t imageWidth, int32_t imageHeight, int32_t labelWidth, int32_t zoom) noexcept;
// The label offset a window uses: the stored entry's two shown coordinates, or the default
// when both are zero.
TVec2 LabelOffset(const TBildView& v, const TVect& stored, int32_t imageWidth, int32_t imageHeight,
                  int32_t labelWidth) noexcept;
// The label's top-left pixel for an image position and an offset in micrometres.
TVec2 LabelPos(const TPxlRect& image, const TVec2& offset_my, int32_t zoom) noexcept;
// A resize by mouse keeps a label beyond the element's far edge at its distance to that
// edge: the offset after the element's size (along K1/K2) grew by `delta`.
TVec2 LabelOffsetAfterResize(const TVec2& offset_my, int32_t sizeK1, int32_t sizeK2, int32_t deltaK1,
                             int32_t deltaK2) noexcept;

// Whether at least one corner of the image lies in the client area (edges included).
bool SichtbarAufCanvas(const TPxlRect& image, int32_t clientWidth, int32_t clientHeight) noexcept;

// The rubber band's rule: the image meets the box and their common part is not the whole
// box, so that a box drawn wholly inside one large picture does not select it.
bool RubberBandSelects(const TPxlRect& image, const TPxlRect& box) noexcept;
// The box of two corners (smaller to larger per axis).
TPxlRect BoxOf(TVec2 a, TVec2 b) noexcept;

// The move of an arrow key (Qt-free key codes of our own) with the snap grid g: Left -g on
// K1, Right +g, Up +g on K2, Down -g; Shift times 10, else Ctrl divided by 10.
enum class TArrowKey : uint8_t { Left, Up, Right, Down };
TVect ArrowMove(TBlickRichtung r, TArrowKey key, int32_t grid, bool shift, bool ctrl) noexcept;

// The plant position of a drop at client (x, y): (x + horizontal scroll) * zoom on K1 and
// (white height - y - vertical scroll) * zoom on K2, each cut toward zero to a multiple of
// the snap grid when snapping is on, else to whole millimetres.
TVect DropPosition(const TBildView& v, int32_t x, int32_t y, bool snap, int32_t grid) noexcept;

// A truncating modulo (the remainder has the sign of v); a raster of 0 or less gives 0.
int32_t RasterMod(int32_t v, int32_t raster) noexcept;
// A picture drag of d micrometres along one axis for an element whose raster reference
// point lies at p: no move while |d| is below p's remainder, else the move that puts the
// reference point on the raster. Turnable elements use half the raster.
int32_t SnapDragDelta(int32_t d, int32_t p, int32_t raster, bool turnable) noexcept;

// The plant point under client pixel (x, y); the axis not drawn is 0.
TVect PixelToPlant(const TBildView& v, int32_t x, int32_t y) noexcept;

}  // namespace korvex::views

namespace korvex::views {

// The zoom field of the view properties dialog: millimetres per pixel with a comma or a
// point ("2,5" and "2.5" give 2500 µm/px). Text that is no number, or a zoom below
// 0.001 mm per pixel or beyond the window's largest, keeps `current`.
int32_t ZoomFromText(const std::string& text, int32_t current) noexcept;
// The text the dialog shows for a zoom: Z / 1000 as a decimal number with a comma.
std::string ZoomText(int32_t zoom_my_pxl);
// The short-key number beside "ShortKey : ALT+": window number + 1 for windows 0 to 8,
// "" for the others (they have no key).
std::string ShortKeyNum(int32_t grafNum);

}  // namespace korvex::views
