#pragma once
// Painters of the box (itQuad), the pyramid (itPyramid) and the wedge, a prism over a right
// triangle (itKeil).

#include "views/PxlAllTypes.h"

// ---- box ------------------------------------------------------------------------------

// Corners; the digits are the side along x, y and z (0 low, 1 high).
class TPxlQuad : public TPxlFigurePainter {
public:
    using TPxlFigurePainter::TPxlFigurePainter;
    TVect P000{}, P100{}, P110{}, P010{}, P001{}, P101{}, P111{}, P011{};
};

// The image's rectangle in every view plane.
class TPxlCartQuad : public TPxlQuad {
public:
    using TPxlQuad::TPxlQuad;
    void CalcOnDraw(const TVect& ARealSize, const TSimShape* ASimShape, TImageTypeRec AImageRec,
                    int32_t AZoom_my_pxl, int32_t Xpxl, int32_t Ypxl, const TMatrixx& AMatrix) override;

protected:
    void Figure(korvex::PxlFigureSink& sink, bool filled) const override;
};

// The solid of the tables below, oriented by FrameOfElementAxes.
class TPxlTurnQuad : public TPxlTurnedSolid<TPxlTurnQuad, TPxlQuad, korvex::FrameOfElementAxes> {
public:
    using TPxlTurnedSolid::TPxlTurnedSolid;
    bool VisUnten = false, VisOben = false, VisVorne = false, VisHinten = false, VisRechts = false,
         VisLinks = false;
    static const std::array<TTurnPointDef<TPxlTurnQuad>, 8> kPoints;
    static const std::array<TTurnFaceDef<TPxlTurnQuad>, 6> kFaces;
};

// ---- pyramid --------------------------------------------------------------------------

enum TPyra2DViewType : uint8_t { pvtQuadKreuz, pvtQuad, pvtDreieck };

// The base rectangle on a 0..2 grid across the axis, and the apex.
class TPxlPyra : public TPxlFigurePainter {
public:
    using TPxlFigurePainter::TPxlFigurePainter;
    TVect P000{}, P200{}, P220{}, P020{}, P112{};
};

// ISubType1 (st1Xp .. st1Zp): where the apex points.
class TPxlCartPyra : public TPxlPyra {
public:
    using TPxlPyra::TPxlPyra;
    void CalcOnDraw(const TVect& ARealSize, const TSimShape* ASimShape, TImageTypeRec AImageRec,
                    int32_t AZoom_my_pxl, int32_t Xpxl, int32_t Ypxl, const TMatrixx& AMatrix) override;
    TPyra2DViewType PyraViewType = pvtQuadKreuz;

protected:
    void Figure(korvex::PxlFigureSink& sink, bool filled) const override;
};

// The solid of the tables below, oriented by FrameAlongSubType1Dir.
class TPxlTurnPyra : public TPxlTurnedSolid<TPxlTurnPyra, TPxlPyra, korvex::FrameAlongSubType1Dir> {
public:
    using TPxlTurnedSolid::TPxlTurnedSolid;
    bool VisUnten = false, VisVorne = false, VisHinten = false, VisRechts = false, VisLinks = false;
    static const std::array<TTurnPointDef<TPxlTurnPyra>, 5> kPoints;
    static const std::array<TTurnFaceDef<TPxlTurnPyra>, 5> kFaces;
};

// ---- wedge ----------------------------------------------------------------------------

enum TKeil2DViewType : uint8_t { kvtQuadVorne, kvtQuadLinks, kvtDreiEck };

// P000 is the right-angle corner of the triangle, P100 and P010 its other corners (along
// east and north), at the low end of the prism axis; P001, P101, P011 at the high end.
class TPxlKeil : public TPxlFigurePainter {
public:
    using TPxlFigurePainter::TPxlFigurePainter;
    TVect P000{}, P100{}, P010{}, P001{}, P101{}, P011{};
    TKeil2DViewType KeilViewType = kvtQuadVorne;
};

// ISubType1 (st1XAchse .. st1ZAchse): the prism axis; ISubType2 (st2_NO .. st2_NW): the
// quadrant of the right angle, east and north being (+y, +z) for x, (+x, +z) for y and
// (+x, +y) for z. Takes its extent from the size and the zoom.
class TPxlCartKeil : public TPxlKeil {
public:
    using TPxlKeil::TPxlKeil;
    void CalcOnDraw(const TVect& ARealSize, const TSimShape* ASimShape, TImageTypeRec AImageRec,
                    int32_t AZoom_my_pxl, int32_t Xpxl, int32_t Ypxl, const TMatrixx& AMatrix) override;

protected:
    void Figure(korvex::PxlFigureSink& sink, bool filled) const override;
};

class TPxlTurnKeil : public TPxlKeil {
public:
    using TPxlKeil::TPxlKeil;
    void CalcOnDraw(const TVect& ARealSize, const TSimShape* ASimShape, TImageTypeRec AImageRec,
                    int32_t AZoom_my_pxl, int32_t Xpxl, int32_t Ypxl, const TMatrixx& AMatrix) override;
    bool VisUnten = false, VisOben = false, VisVorne = false, VisHinten = false, VisLinks = false;

protected:
    void Figure(korvex::PxlFigureSink& sink, bool filled) const override;
};

namespace korvex {

// The axis-aligned figure of a right-angle wedge inside the image columns 0..right and rows
// top..bottom: the triangle in the view along its axis, else the rectangle of the leg face
// that lies across the view's depth. The six corners are P000, P100, P010, P001, P101,
// P011. False when the axis, the quadrant or the view is not one of the wedge's.
bool CalcWedgeFigure(TBlickRichtung view, uint8_t st1, uint8_t st2, int32_t right, int32_t top, int32_t bottom,
                     const std::array<TVect*, 6>& corners, uint8_t& viewType) noexcept;
// Draws that figure: the closed triangle or rectangle.
void WedgeFigure(const std::array<const TVect*, 6>& corners, uint8_t viewType, PxlFigureSink& sink);

}  // namespace korvex
