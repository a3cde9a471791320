#pragma once
// Painters of the two container shapes. They take the orientation (ISubType1 of the
// shape's record) and the cut a, b from the shape, not from the image record, and draw
// lines only. A shape whose orientation is not one of theirs cannot be drawn: they raise.

#include "views/PxlAllTypes.h"

// First digit along the profile (the cut axis), second across the extrusion (the two end
// sides), third the level (0 bottom, 1 top of a slanted face, 2 top).
class TPxl4ContSym : public TPxlFigurePainter {
public:
    using TPxlFigurePainter::TPxlFigurePainter;
    TVect P100{}, P200{}, P301{}, P302{}, P002{}, P001{}, P110{}, P210{}, P311{}, P312{}, P012{}, P011{};
};

enum T4ContSym2DViewType : uint8_t { ovt4ContSymGon, ovt1Streifen, ovt2Streifen };

class TPxlCart4ContSym : public TPxl4ContSym {
public:
    using TPxl4ContSym::TPxl4ContSym;
    void CalcOnDraw(const TVect& ARealSize, const TSimShape* ASimShape, TImageTypeRec AImageRec,
                    int32_t AZoom_my_pxl, int32_t Xpxl, int32_t Ypxl, const TMatrixx& AMatrix) override;
    T4ContSym2DViewType ContSym2DViewType = ovt4ContSymGon;

protected:
    void Figure(korvex::PxlFigureSink& sink, bool filled) const override;
};

class TPxlTurn4ContSym : public TPxl4ContSym {
public:
    using TPxl4ContSym::TPxl4ContSym;
    void CalcOnDraw(const TVect& ARealSize, const TSimShape* ASimShape, TImageTypeRec AImageRec,
                    int32_t AZoom_my_pxl, int32_t Xpxl, int32_t Ypxl, const TMatrixx& AMatrix) override;
    bool VisUnten = false, VisUntenLinks = false, VisUntenRechts = false, VisOben = false, VisVorne = false,
         VisHinten = false, VisRechts = false, VisLinks = false;

protected:
    void Figure(korvex::PxlFigureSink& sink, bool filled) const override;
};

class TPxl4ContAsym : public TPxlFigurePainter {
public:
    using TPxlFigurePainter::TPxlFigurePainter;
    TVect P100{}, P300{}, P302{}, P002{}, P001{}, P110{}, P310{}, P312{}, P012{}, P011{};
};

enum T4ContAsym2DViewType : uint8_t { ovt4ContAsymGon, ovt1SolidStreifen, ovt1DotStreifen };

class TPxlCart4ContAsym : public TPxl4ContAsym {
public:
    using TPxl4ContAsym::TPxl4ContAsym;
    void CalcOnDraw(const TVect& ARealSize, const TSimShape* ASimShape, TImageTypeRec AImageRec,
                    int32_t AZoom_my_pxl, int32_t Xpxl, int32_t Ypxl, const TMatrixx& AMatrix) override;
    T4ContAsym2DViewType ContAsym2DViewType = ovt4ContAsymGon;

protected:
    void Figure(korvex::PxlFigureSink& sink, bool filled) const override;
};

// Its outlines are hit-tested like those of the symmetric painter, so that a turned
// container can be picked by what is drawn of it.
class TPxlTurn4ContAsym : public TPxl4ContAsym {
public:
    using TPxl4ContAsym::TPxl4ContAsym;
    void CalcOnDraw(const TVect& ARealSize, const TSimShape* ASimShape, TImageTypeRec AImageRec,
                    int32_t AZoom_my_pxl, int32_t Xpxl, int32_t Ypxl, const TMatrixx& AMatrix) override;
    bool VisUnten = false, VisUntenLinks = false, VisOben = false, VisVorne = false, VisHinten = false,
         VisRechts = false, VisLinks = false;

protected:
    void Figure(korvex::PxlFigureSink& sink, bool filled) const override;
};

// Pen colours of the turned container painters' face groups.
inline constexpr TColor kContColorBottom = 0x008000;  // green
inline constexpr TColor kContColorSlant = 0x00FF00;   // lime
inline constexpr TColor kContColorSlant2 = 0xFF0000;  // blue
inline constexpr TColor kContColorSides = 0x0000FF;   // red
inline constexpr TColor kContColorEnds = 0x000000;    // black
