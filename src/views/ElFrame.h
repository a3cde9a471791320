#pragma once
// Selection frames: the small square handles around a selected element's picture. Which
// handles a frame has, where they stand, and what dragging one does to the element (one
// undo step per drag). The handle controls themselves belong to the window; this is the
// model they call.

#include <array>
#include <cstdint>
#include <vector>

#include "core/VectU.h"
#include "plant/ElTypes.h"
#include "views/ElBildLayout.h"

class TEl;

// Handle positions: R right, L left, U up, D down; dzM moves instead of resizing.
enum TDragZone : uint8_t { dzM, dzR, dzRD, dzD, dzLD, dzL, dzLU, dzU, dzRU };

namespace korvex::views {

// The kinds of frame a picture makes when its element is selected.
enum class TFrameKind : uint8_t {
    Elem,      // TElemFrame: the box handles
    Line,      // TLineFrame: a handle at each end of a line
    LichtT,    // TLichtTFrame: a line frame, or one moving handle when seen along its beam
    Dreh,      // TElDrehFrame: the unturned box around the image centre
};

// One handle of a frame: where it stands and what dragging it does (dzM: it moves the
// element like its picture).
struct TFrameHandle {
    TDragZone Zone = dzLD;
    TDragZone ResizeDir = dzM;
};

// The handles of a frame: dzLD always; with at most 10 selected also the other corners;
// with at most 1 selected and a picture that is not a line also the edge middles. A
// handle resizes only with fewer than 2 selected and a sizeable frame.
std::vector<TFrameHandle> ElemFrameHandles(int32_t selectedCount, bool isLineImage, bool sizeable);
// A line frame: dzLD at the start point always, dzRU at the end with fewer than 2 selected.
// A light barrier seen along its beam gets one moving dzLD handle.
std::vector<TFrameHandle> LineFrameHandles(int32_t selectedCount, bool sizeable, bool seenAlongBeam = false);

// The cursor of a handle, as the platform's cursor number: hand point -21, west-east -9,
// north-west/south-east -8, north-east/south-west -6, north-south -7.
int32_t FrameCursor(TDragZone resizeDir) noexcept;
inline constexpr int32_t kLineHandleCursor = -3;  // the cross

inline constexpr int32_t kHandleSize = 4;

// The top-left pixel of a box handle for the image bounds (shifted by -2, -2 first).
TVec2 ElemHandlePos(TDragZone zone, const TPxlRect& image) noexcept;
// The top-left pixel of a line handle at a point relative to the element (µm): left +
// point along K1 / zoom, bottom - point along K2 / zoom, of the shifted bounds.
TVec2 LineHandlePos(const TPxlRect& image, const TVect& point, const TBildView& v) noexcept;
// The handles of a turned element: the minimum point (relative to its centre, µm) divided
// by the zoom gives (a, b) around the centre of the square image.
TVec2 DrehHandlePos(TDragZone zone, const TPxlRect& image, const TVect& minPoint_my, const TBildView& v) noexcept;

// What one handle move does, along the screen axes (micrometres): the size and position
// changes for a mouse at (x, y) against the press point (xo, yo). With the grid in use the
// new size along each axis becomes a multiple of the grid (s: the size on that axis).
struct TFrameResize {
    int32_t SizeH = 0, SizeV = 0;
    int32_t PosH = 0, PosV = 0;
};
TFrameResize FrameResizeDelta(TDragZone zone, int32_t dxPxl, int32_t dyPxl, int32_t zoom, bool useGrid,
                              int32_t grid, int32_t sizeH, int32_t sizeV) noexcept;

// A frame of one picture: the handles, and the drag that resizes the element.
class TElemFrame {
public:
    TElemFrame(TEl& el, TFrameKind kind, int32_t selectedCount, bool sizeable, bool seenAlongBeam = false);

    const std::vector<TFrameHandle>& Handles() const noexcept { return FHandles; }
    TFrameKind Kind() const noexcept { return FKind; }
    TEl& Element() const noexcept { return *FEl; }
    bool Visible() const noexcept { return FVisible; }
    void SetVisible(bool v) noexcept { FVisible = v; }

    // Where each handle stands for the picture's image bounds (in Handles() order).
    std::vector<TVec2> Draw(const TPxlRect& image, const TBildView& v) const;

    // Writing DragFrame: true keeps the element's size and position; false makes the whole
    // drag one undo step (nothing when the element did not change).
    bool DragFrame() const noexcept { return FDragFrame; }
    void SetDragFrame(bool value);
    // Left press on a handle at (x, y) in handle pixels.
    void FrameMouseDown(int32_t x, int32_t y);
    // A move while dragging: the element grows by the increment since the previous move
    // (the handles follow the picture after each redraw). The grid is the plant's.
    void FrameMouseMove(TDragZone zone, int32_t x, int32_t y, const TBildView& v, bool useGrid, int32_t grid);
    void FrameMouseUp() { SetDragFrame(false); }
    // The element's size when the drag began.
    const TVect& SizeAtPress() const noexcept { return FSaveSizeForUnDo; }

private:
    TEl* FEl;
    TFrameKind FKind;
    std::vector<TFrameHandle> FHandles;
    TVect FSaveSizeForUnDo{};
    TVect FSavePosForUnDo{};
    bool FDragFrame = false;
    bool FVisible = true;
    int32_t xo = 0, yo = 0;
    // The total screen changes applied since the press.
    TFrameResize FApplied;
};

}  // namespace korvex::views
