#pragma once
// Painters of the pie-slice pictures: the half, quarter and free slices (itPieSlice2,
// itBogen and itPieSlice4, itPieSliceX) drawn as a right-angle wedge, and the 45 degree slice
// (itPieSlice8), a sector outline when axis-aligned and a triangular prism when turned.

#include "views/PxlQuad.h"

// ---- right-angle wedges ---------------------------------------------------------------

using TSlice2DViewType = TKeil2DViewType;

// ISubType1 (st1XAchse .. st1ZAchse): the slice's axis; ISubType2 (st2_NO .. st2_NW): the
// corner of the right angle in the view along the axis. A combination outside these puts
// every point at the image's bottom-left corner.
class TPxlSliceWedge : public TPxlFigurePainter {
public:
    using TPxlFigurePainter::TPxlFigurePainter;
    void CalcOnDraw(const TVect& ARealSize, const TSimShape* ASimShape, TImageTypeRec AImageRec,
                    int32_t AZoom_my_pxl, int32_t Xpxl, int32_t Ypxl, const TMatrixx& AMatrix) override;
    TVect P000{}, P100{}, P010{}, P001{}, P101{}, P011{};
    TSlice2DViewType SliceViewType = kvtQuadVorne;

protected:
    void Figure(korvex::PxlFigureSink& sink, bool filled) const override;
};

class TPxlSlice2 : public TPxlSliceWedge {
public:
    using TPxlSliceWedge::TPxlSliceWedge;
};
class TPxlCartSlice2 : public TPxlSlice2 {
public:
    using TPxlSlice2::TPxlSlice2;
};
class TPxlSlice4 : public TPxlSliceWedge {
public:
    using TPxlSliceWedge::TPxlSliceWedge;
};
class TPxlCartSlice4 : public TPxlSlice4 {
public:
    using TPxlSlice4::TPxlSlice4;
};
class TPxlSliceX : public TPxlSliceWedge {
public:
    using TPxlSliceWedge::TPxlSliceWedge;
};
class TPxlCartSliceX : public TPxlSliceX {
public:
    using TPxlSliceX::TPxlSliceX;
};

// ---- 45 degree slice ------------------------------------------------------------------

enum TSlice82DViewType : uint8_t { kvtSliceOben, kvtQuad };

// The axis-aligned painter uses P000 (the centre), P300, P210 (the arc's ends) and P120 (the
// arc's middle); the turned one P000, P300, P210 at the bottom and P001, P301, P211 at the top.
class TPxlSlice8 : public TPxlFigurePainter {
public:
    using TPxlFigurePainter::TPxlFigurePainter;
    TVect P000{}, P001{}, P300{}, P301{}, P210{}, P211{}, P120{}, P121{};
    TSlice82DViewType SliceViewType = kvtSliceOben;
};

// ISubType1 (st1XAchse .. st1ZAchse): the axis; ISubType2 (st2Bow000 .. st2Bow315): the
// sector from k x 45 to (k + 1) x 45 degrees. Draws lines only.
class TPxlCartSlice8 : public TPxlSlice8 {
public:
    using TPxlSlice8::TPxlSlice8;
    void CalcOnDraw(const TVect& ARealSize, const TSimShape* ASimShape, TImageTypeRec AImageRec,
                    int32_t AZoom_my_pxl, int32_t Xpxl, int32_t Ypxl, const TMatrixx& AMatrix) override;

protected:
    void Figure(korvex::PxlFigureSink& sink, bool filled) const override;
};

// Only for the z axis: with a horizontal axis the sector codes name no prism, and the
// painter draws nothing.
class TPxlTurnSlice8 : public TPxlSlice8 {
public:
    using TPxlSlice8::TPxlSlice8;
    void CalcOnDraw(const TVect& ARealSize, const TSimShape* ASimShape, TImageTypeRec AImageRec,
                    int32_t AZoom_my_pxl, int32_t Xpxl, int32_t Ypxl, const TMatrixx& AMatrix) override;
    bool VisUnten = false, VisOben = false, VisVorne = false, VisHintenLi = false, VisHintenRe = false;

protected:
    void Figure(korvex::PxlFigureSink& sink, bool filled) const override;
};
