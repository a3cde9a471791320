#pragma once
// Painters of the eight-sided prism that stands for a cylinder (itZylinder) and of the
// frustum, a box whose far end is narrowed to two thirds (itStumpf).

#include "views/PxlAllTypes.h"

// ---- eight-sided prism ----------------------------------------------------------------

enum TOkto2DViewType : uint8_t { ovtOktogon, ovtXStreifen, ovtYStreifen };

// The octagon at the low end of the prism axis (P100 .. P010, once round) and at the high
// end (P103 .. P013); first and second digit along the two cross axes (0 = -1, 1 = -k,
// 2 = +k, 3 = +1 of the half extent).
class TPxlOkto : public TPxlFigurePainter {
public:
    using TPxlFigurePainter::TPxlFigurePainter;
    TVect P100{}, P200{}, P310{}, P320{}, P230{}, P130{}, P020{}, P010{};
    TVect P103{}, P203{}, P313{}, P323{}, P233{}, P133{}, P023{}, P013{};
};

// ISubType1 (st1XAchse .. st1ZAchse): the prism axis.
class TPxlCartOkto : public TPxlOkto {
public:
    using TPxlOkto::TPxlOkto;
    void CalcOnDraw(const TVect& ARealSize, const TSimShape* ASimShape, TImageTypeRec AImageRec,
                    int32_t AZoom_my_pxl, int32_t Xpxl, int32_t Ypxl, const TMatrixx& AMatrix) override;
    TOkto2DViewType OktoViewType = ovtOktogon;

protected:
    void Figure(korvex::PxlFigureSink& sink, bool filled) const override;
};

// The solid of the tables below, oriented by FrameAlongSubType1Axis.
class TPxlTurnOkto : public TPxlTurnedSolid<TPxlTurnOkto, TPxlOkto, korvex::FrameAlongSubType1Axis> {
public:
    using TPxlTurnedSolid::TPxlTurnedSolid;
    bool VisUnten = false, VisOben = false, VisVorne = false, VisHinten = false, VisVorneRechts = false,
         VisHintenLinks = false, VisRechts = false, VisLinks = false, VisHintenRechts = false, VisVorneLinks = false;
    static const std::array<TTurnPointDef<TPxlTurnOkto>, 16> kPoints;
    static const std::array<TTurnFaceDef<TPxlTurnOkto>, 10> kFaces;
};

// ---- frustum --------------------------------------------------------------------------

enum TStumpf2DViewType : uint8_t { svt2Quad, svt1Quad, svtTrapez };

// The wide base rectangle at the low end of the axis (P000 .. P030) and the narrow top at
// the high end (P113 .. P123).
class TPxlStumpf : public TPxlFigurePainter {
public:
    using TPxlFigurePainter::TPxlFigurePainter;
    TVect P000{}, P300{}, P330{}, P030{}, P113{}, P213{}, P223{}, P123{};
};

// ISubType1 (st1Xp .. st1Zp): where the narrow top points.
class TPxlCartStumpf : public TPxlStumpf {
public:
    using TPxlStumpf::TPxlStumpf;
    void CalcOnDraw(const TVect& ARealSize, const TSimShape* ASimShape, TImageTypeRec AImageRec,
                    int32_t AZoom_my_pxl, int32_t Xpxl, int32_t Ypxl, const TMatrixx& AMatrix) override;
    TStumpf2DViewType StumpfViewType = svt2Quad;

protected:
    void Figure(korvex::PxlFigureSink& sink, bool filled) const override;
};

// The solid of the tables below, oriented by FrameAlongSubType1Dir.
class TPxlTurnStumpf : public TPxlTurnedSolid<TPxlTurnStumpf, TPxlStumpf, korvex::FrameAlongSubType1Dir> {
public:
    using TPxlTurnedSolid::TPxlTurnedSolid;
    bool VisUnten = false, VisOben = false, VisVorne = false, VisHinten = false, VisRechts = false,
         VisLinks = false;
    static const std::array<TTurnPointDef<TPxlTurnStumpf>, 8> kPoints;
    static const std::array<TTurnFaceDef<TPxlTurnStumpf>, 6> kFaces;
};
