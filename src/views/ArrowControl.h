#pragma once
// The small direction arrow beside the picture of a directed element (pumps, valves,
// diodes, movers, joints ...): it marks the hot spot and, for line elements, points from
// the line's start to its end in one of eight directions. The model half chooses the
// orientation, the bitmap and what a click on it does; the window paints the bitmap by
// name and forwards the mouse to the picture.

#include <cstdint>
#include <string>

#include "core/VectU.h"

enum TArrowOrientation : uint8_t {
    aoNone,
    aoRight,
    aoLeft,
    aoDown,
    aoUp,
    aoRightDown,
    aoRightUp,
    aoLeftDown,
    aoLeftUp
};

// The direction of the line from start to end (pixels, y counting upwards): sectors
// bounded by the slopes one half and two around the axes and the diagonals. A point
// (start equals end) counts as right.
TArrowOrientation ArrowOrientation(const TVec2& pxlStart, const TVec2& pxlEnd) noexcept;

// The families of arrow bitmaps; every arrow class shows one of them.
enum class TArrowBitmapKind : uint8_t { Simple, Linear, Bypass, Diode, Pumpe, Ventil, Gelenk };

// The bitmap resource name of a kind in an orientation ("" for aoNone: the arrow then paints
// its plain square). Valves have one bitmap for both senses of a direction; the joint one
// bitmap in every orientation.
std::string ArrowBitmapName(TArrowBitmapKind kind, TArrowOrientation ori);
// Width and height of the bitmaps of a kind (the arrow size of the pictures).
int32_t ArrowBitmapSize(TArrowBitmapKind kind) noexcept;

// What the arrow answers when the window asks whether a point belongs to it.
struct TArrowHit {
    bool Claims = false;  // false: the click reaches what lies below
    int32_t Cursor = 0;   // the cursor to show while it claims the point
};

// The arrow without bitmap: a square in the element's paint colour.
class TArrowControl {
public:
    virtual ~TArrowControl() = default;

    // The brush colour (the picture passes the element's paint colour before placing it).
    void SetColor(uint32_t color) noexcept { FColor = color; }
    uint32_t Color() const noexcept { return FColor; }
    // The line's ends in image pixels, y upwards; the plain arrow ignores them.
    virtual void SetActualArrow(const TVec2& /*pxlStart*/, const TVec2& /*pxlEnd*/) {}
    TArrowOrientation Orientation() const noexcept { return FOri; }
    // The bitmap to paint; "" paints the filled square.
    virtual std::string BitmapName() const { return {}; }

    // While the plant runs only a butterfly element's arrow takes clicks (with cursor 11);
    // while it stands every arrow does, showing the window's default cursor, where the
    // father, master and friend search cursors 2, 3 and 10 become 8, 9 and 16.
    TArrowHit HitTest(bool plantRuns, int32_t defaultCursor) const noexcept;

    bool FArrButterfly = false;  // the element is a butterfly element

protected:
    TArrowOrientation FOri = aoNone;

private:
    uint32_t FColor = 0;
};

// An arrow that turns with its line and shows a bitmap of its kind.
class TArrowControlBmp : public TArrowControl {
public:
    void SetActualArrow(const TVec2& pxlStart, const TVec2& pxlEnd) override { FOri = ArrowOrientation(pxlStart, pxlEnd); }
    std::string BitmapName() const override { return ArrowBitmapName(BitmapKind(), FOri); }
    virtual TArrowBitmapKind BitmapKind() const = 0;
    int32_t Size() const noexcept { return ArrowBitmapSize(BitmapKind()); }
};

class TSimpleArrowControl : public TArrowControlBmp {
public:
    TArrowBitmapKind BitmapKind() const override { return TArrowBitmapKind::Simple; }
};
class TLinearImageArrow : public TArrowControlBmp {
public:
    TArrowBitmapKind BitmapKind() const override { return TArrowBitmapKind::Linear; }
};
class TBypassImageArrow : public TArrowControlBmp {
public:
    TArrowBitmapKind BitmapKind() const override { return TArrowBitmapKind::Bypass; }
};
class TDiodeImageArrow : public TArrowControlBmp {
public:
    TArrowBitmapKind BitmapKind() const override { return TArrowBitmapKind::Diode; }
};
class TPumpeImageArrow : public TArrowControlBmp {
public:
    TArrowBitmapKind BitmapKind() const override { return TArrowBitmapKind::Pumpe; }
};
class TVentilImageArrow : public TPumpeImageArrow {
public:
    TArrowBitmapKind BitmapKind() const override { return TArrowBitmapKind::Ventil; }
};
class TGelenkImageArrow : public TArrowControlBmp {
public:
    TArrowBitmapKind BitmapKind() const override { return TArrowBitmapKind::Gelenk; }
};
