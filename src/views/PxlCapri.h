#pragma once
// Painters of the stand-up pouch (itCapriSun), a bag with a flat rectangular base whose top
// is pressed into a straight seam, and of the ship (itShip), a prism over a hexagon with
// two pointed ends.

#include "views/PxlAllTypes.h"

// ---- pouch ----------------------------------------------------------------------------

enum TCapri2DViewType : uint8_t { cvtQuadSpinneX, cvtQuadSpinneY, cvt1Quad, cvtDreiEck, cvtTrapez };

// The base rectangle on a 0..4 grid across the pouch's direction, the seam's ends when it
// runs along the first cross axis (P124, P324) or along the second (P214, P234).
class TPxlCapri : public TPxlFigurePainter {
public:
    using TPxlFigurePainter::TPxlFigurePainter;
    TVect P000{}, P400{}, P440{}, P040{}, P124{}, P324{}, P214{}, P234{};
    // The turned painter keeps here which seam points are in use (0: first cross axis).
    TCapri2DViewType CapriViewType = cvtQuadSpinneX;
};

// ISubType1 (st1Xp .. st1Zp): from the base to the seam; ISubType2 (st2XAchse ..
// st2ZAchse): the axis the seam runs along, across the pouch's direction.
class TPxlCartCapri : public TPxlCapri {
public:
    using TPxlCapri::TPxlCapri;
    void CalcOnDraw(const TVect& ARealSize, const TSimShape* ASimShape, TImageTypeRec AImageRec,
                    int32_t AZoom_my_pxl, int32_t Xpxl, int32_t Ypxl, const TMatrixx& AMatrix) override;

protected:
    void Figure(korvex::PxlFigureSink& sink, bool filled) const override;
};

class TPxlTurnCapri : public TPxlCapri {
public:
    using TPxlCapri::TPxlCapri;
    void CalcOnDraw(const TVect& ARealSize, const TSimShape* ASimShape, TImageTypeRec AImageRec,
                    int32_t AZoom_my_pxl, int32_t Xpxl, int32_t Ypxl, const TMatrixx& AMatrix) override;
    bool VisUnten = false, VisVorne = false, VisHinten = false, VisRechts = false, VisLinks = false;

protected:
    void Figure(korvex::PxlFigureSink& sink, bool filled) const override;
};

// ---- ship -----------------------------------------------------------------------------

enum TShip2DViewType : uint8_t { ovtShipgon, ovt1XStreifen, ovt2XStreifen, ovt1YStreifen, ovt2YStreifen };

// The hexagon at the low end of the extrusion axis (P100 .. P020, going round; first digit
// along the length, 0 and 4 the pointed ends, 1 and 3 the shoulders; second digit across,
// 2 the middle) and at the high end (P104 .. P024).
class TPxlShip : public TPxlFigurePainter {
public:
    using TPxlFigurePainter::TPxlFigurePainter;
    TVect P100{}, P300{}, P420{}, P340{}, P140{}, P020{};
    TVect P104{}, P304{}, P424{}, P344{}, P144{}, P024{};
};

// ISubType1 (st1XAchse .. st1ZAchse): the extrusion axis; ISubType2 (st2XAchse ..
// st2ZAchse): the length axis, another one.
class TPxlCartShip : public TPxlShip {
public:
    using TPxlShip::TPxlShip;
    void CalcOnDraw(const TVect& ARealSize, const TSimShape* ASimShape, TImageTypeRec AImageRec,
                    int32_t AZoom_my_pxl, int32_t Xpxl, int32_t Ypxl, const TMatrixx& AMatrix) override;
    TShip2DViewType ShipViewType = ovtShipgon;

protected:
    void Figure(korvex::PxlFigureSink& sink, bool filled) const override;
};

class TPxlTurnShip : public TPxlShip {
public:
    using TPxlShip::TPxlShip;
    void CalcOnDraw(const TVect& ARealSize, const TSimShape* ASimShape, TImageTypeRec AImageRec,
                    int32_t AZoom_my_pxl, int32_t Xpxl, int32_t Ypxl, const TMatrixx& AMatrix) override;
    bool VisUnten = false, VisOben = false, VisVorne = false, VisHinten = false, VisVorneRechts = false,
         VisHintenLinks = false, VisHintenRechts = false, VisVorneLinks = false;

protected:
    void Figure(korvex::PxlFigureSink& sink, bool filled) const override;
};
