/*
 * Chooses the handles of a selected element's frame, computes their pixel positions and turns a
 * drag on one of them into size and position changes. TElemFrame fixes its handle list at
 * construction, and Draw only maps that list to pixels. A drag runs FrameMouseDown,
 * FrameMouseMove, FrameMouseUp: the press saves the element's size and position, moves apply only
 * what FApplied does not yet hold, and the release replays the net change as one undo step. The
 * element is held by plain pointer and must outlive these calls.
 */
#include "views/ElFrame.h"

#include <cstdlib>

#include "plant/El.h"
#include "plant/UnDo.h"

namespace korvex::views {

std::vector<TFrameHandle> ElemFrameHandles(int32_t selectedCount, bool isLineImage, bool sizeable) {
    // With 5 selected, the four corners appear but carry dzM, so dragging them moves; with 12 only
    // dzLD is left.
    const bool resizes = selectedCount < 2 && sizeable;
    std::vector<TFrameHandle> out;
    auto add = [&](TDragZone z) { out.push_back({z, resizes ? z : dzM}); };
    add(dzLD);
    if (selectedCount <= 10)
        for (TDragZone z : {dzRU, dzLU, dzRD}) add(z);
    if (selectedCount <= 1 && !isLineImage)
        for (TDragZone z : {dzR, dzU, dzD, dzL}) add(z);
    return out;
}

std::vector<TFrameHandle> LineFrameHandles(int32_t selectedCount, bool sizeable, bool seenAlongBeam) {
    if (seenAlongBeam) return {{dzLD, dzM}};
    const bool resizes = selectedCount < 2 && sizeable;
    std::vector<TFrameHandle> out{{dzLD, resizes ? dzLD : dzM}};
    if (selectedCount < 2) out.push_back({dzRU, resizes ? dzRU : dzM});
    return out;
}

int32_t FrameCursor(TDragZone resizeDir) noexcept {
    switch (resizeDir) {
        case dzR:
        case dzL: return -9;
        case dzRD:
        case dzLU: return -8;
        case dzLD:
        case dzRU: return -6;
        case dzD:
        case dzU: return -7;
        default: return -21;
    }
}

namespace {
// The 2 pixels are half of kHandleSize, which centres a handle on its corner. The two values have
// to change together.
TPxlRect Shifted(const TPxlRect& r) noexcept { return {r.Left - 2, r.Top - 2, r.Right - 2, r.Bottom - 2}; }
// The zoom is used as a divisor, so zero and negative values become 1.
int32_t SafeZoom(int32_t z) noexcept { return z < 1 ? 1 : z; }

// The handle positions of a box given its four corners' x (left, right) and y (top, bottom).
TVec2 BoxHandle(TDragZone zone, int32_t l, int32_t t, int32_t r, int32_t b) noexcept {
    const int32_t mx = (l + r) / 2, my = (t + b) / 2;
    switch (zone) {
        case dzLD: return {l, b};
        case dzRD: return {r, b};
        case dzLU: return {l, t};
        case dzRU: return {r, t};
        case dzR: return {r, my};
        case dzD: return {mx, b};
        case dzL: return {l, my};
        case dzU: return {mx, t};
        default: return {mx, my};
    }
}
}  // namespace

TVec2 ElemHandlePos(TDragZone zone, const TPxlRect& image) noexcept {
    const TPxlRect s = Shifted(image);
    return BoxHandle(zone, s.Left, s.Top, s.Right, s.Bottom);
}

TVec2 LineHandlePos(const TPxlRect& image, const TVect& point, const TBildView& v) noexcept {
    const TPxlRect s = Shifted(image);
    const TBildAxes a = AxesOf(v.Richtung);
    const int32_t z = SafeZoom(v.Zoom_my_pxl);
    // Rows grow downwards while K2 grows upwards, hence the minus. With Left 10, Bottom 60, zoom
    // 100 and a point at 2000/1000 µm the handle stands at 8 + 20 = 28, 58 - 10 = 48.
    return {s.Left + point[a.K1] / z, s.Bottom - point[a.K2] / z};
}

TVec2 DrehHandlePos(TDragZone zone, const TPxlRect& image, const TVect& minPoint_my, const TBildView& v) noexcept {
    const TPxlRect s = Shifted(image);
    const TBildAxes a = AxesOf(v.Richtung);
    const int32_t z = SafeZoom(v.Zoom_my_pxl);
    const int32_t ca = minPoint_my[a.K1] / z, cb = minPoint_my[a.K2] / z;
    // Half the height serves both axes, which is right only for a square image.
    const int32_t half = image.Height() / 2;
    const TVec2 c{s.Left + half, s.Top + half};
    // The minimum point lies left and below the centre: (c.x + a, c.y - b) is the lower left.
    return BoxHandle(zone, c.x + ca, c.y + cb, c.x - ca, c.y - cb);
}

namespace {
// Returns the change that brings s + change down to a grid multiple. For s = 1030 and grid 100, a
// change of 95 gives 95 - 25 = 70 (new size 1100), and 20 gives 0 because it is below the
// remainder 30.
int32_t SnapSizeChange(int32_t change, int32_t s, bool useGrid, int32_t grid) noexcept {
    if (!useGrid || grid <= 0) return change;
    if (std::abs(change) < s % grid) return 0;
    return change - (s + change) % grid;
}
}  // namespace

TFrameResize FrameResizeDelta(TDragZone zone, int32_t dxPxl, int32_t dyPxl, int32_t zoom, bool useGrid,
                              int32_t grid, int32_t sizeH, int32_t sizeV) noexcept {
    const int32_t z = SafeZoom(zoom);
    TFrameResize r;
    // The first switch handles the horizontal part and the second the vertical, so a corner takes
    // both and dzM neither. Dragging a left handle 10 pixels left at zoom 100 gives SizeH 1000 and
    // PosH -1000: the right edge stays put.
    switch (zone) {
        case dzR:
        case dzRD:
        case dzRU: r.SizeH = ClampToInt32(int64_t{dxPxl} * z); break;
        case dzLD:
        case dzL:
        case dzLU:
            r.SizeH = ClampToInt32(-int64_t{dxPxl} * z);
            r.PosH = -r.SizeH;
            break;
        default: break;
    }
    switch (zone) {
        case dzRD:
        case dzD:
        case dzLD:
            // Pixels grow downwards: dragging the lower edge down makes the element taller
            // and moves its lowest corner down.
            r.SizeV = ClampToInt32(int64_t{dyPxl} * z);
            r.PosV = -r.SizeV;
            break;
        case dzLU:
        case dzU:
        case dzRU: r.SizeV = ClampToInt32(-int64_t{dyPxl} * z); break;
        default: break;
    }
    r.SizeH = SnapSizeChange(r.SizeH, sizeH, useGrid, grid);
    r.SizeV = SnapSizeChange(r.SizeV, sizeV, useGrid, grid);
    // Snapping may have altered the size, so the position is derived again from it; otherwise the
    // opposite edge would drift. Nonzero marks the zones that move the position.
    if (r.PosH != 0) r.PosH = -r.SizeH;
    if (r.PosV != 0) r.PosV = -r.SizeV;
    return r;
}

TElemFrame::TElemFrame(TEl& el, TFrameKind kind, int32_t selectedCount, bool sizeable, bool seenAlongBeam)
    : FEl(&el), FKind(kind) {
    FHandles = (kind == TFrameKind::Line || kind == TFrameKind::LichtT)
                   ? LineFrameHandles(selectedCount, sizeable, kind == TFrameKind::LichtT && seenAlongBeam)
                   : ElemFrameHandles(selectedCount, el.FVisImageRec.IType == itLine, sizeable);
}

std::vector<TVec2> TElemFrame::Draw(const TPxlRect& image, const TBildView& v) const {
    std::vector<TVec2> out;
    out.reserve(FHandles.size());
    for (const TFrameHandle& h : FHandles) {
        switch (FKind) {
            case TFrameKind::Line:
            case TFrameKind::LichtT:
                out.push_back(LineHandlePos(image, h.Zone == dzLD ? FEl->StartPoint : FEl->EndPoint, v));
                break;
            case TFrameKind::Dreh: {
                TVect minP = FEl->WirklicheSize();
                // Half the size, negated, is the minimum corner relative to the centre, as
                // DrehHandlePos expects.
                minP = {-minP.kx / 2, -minP.ky / 2, -minP.kz / 2};
                out.push_back(DrehHandlePos(h.Zone, image, minP, v));
                break;
            }
            default: out.push_back(ElemHandlePos(h.Zone, image)); break;
        }
    }
    return out;
}

void TElemFrame::SetDragFrame(bool value) {
    // A repeated value is ignored, so a release without a press leaves the element alone.
    if (value == FDragFrame) return;
    FDragFrame = value;
    if (value) {
        FSaveSizeForUnDo = FEl->GetSize();
        FSavePosForUnDo = FEl->GetAbsPos();
        FApplied = {};
        return;
    }
    // The net change is read from the element itself, not from FApplied, so the undo step holds
    // what the element really took on. A drag that ends where it began records nothing.
    const TVect sizeChange = VectMinus(FEl->GetSize(), FSaveSizeForUnDo);
    const TVect posChange = VectMinus(FEl->GetAbsPos(), FSavePosForUnDo);
    if (sizeChange == korvex::NullVect && posChange == korvex::NullVect) return;
    // The moves ran without undo; put the element back and apply the whole drag once, as
    // one step.
    {
        TUnDoBlockScope block;
        FEl->EdiMouseResize(VectMinus(korvex::NullVect, sizeChange), VectMinus(korvex::NullVect, posChange));
    }
    // The undo block has ended by here, and the second EdiMouseResize must run between opening and
    // closing the collection to be recorded as one step.
    FEl->MakeSammelndeUnDoEditColl();
    FEl->EdiMouseResize(sizeChange, posChange);
    FEl->SchliesseUnDoEditCollAb();
}

void TElemFrame::FrameMouseDown(int32_t x, int32_t y) {
    SetDragFrame(true);
    xo = x;
    yo = y;
}

void TElemFrame::FrameMouseMove(TDragZone zone, int32_t x, int32_t y, const TBildView& v, bool useGrid,
                                int32_t grid) {
    if (!FDragFrame) return;
    const TBildAxes a = AxesOf(v.Richtung);
    // The total is computed from the press point and the size at the press, so snapping errors do
    // not add up over many moves. If the total goes from 300 to 500, only 200 is applied.
    const TFrameResize total = FrameResizeDelta(zone, x - xo, y - yo, v.Zoom_my_pxl, useGrid, grid,
                                                FSaveSizeForUnDo[a.K1], FSaveSizeForUnDo[a.K2]);
    const TFrameResize step{total.SizeH - FApplied.SizeH, total.SizeV - FApplied.SizeV, total.PosH - FApplied.PosH,
                            total.PosV - FApplied.PosV};
    if (step.SizeH == 0 && step.SizeV == 0 && step.PosH == 0 && step.PosV == 0) return;
    {
        TUnDoBlockScope block;
        FEl->EdiMouseResize(PlaneVector(v.Richtung, step.SizeH, step.SizeV),
                            PlaneVector(v.Richtung, step.PosH, step.PosV));
    }
    FApplied = total;
}

}  // namespace korvex::views
