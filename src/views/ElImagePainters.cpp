/*
 * Maps an image type or a solid's kind to a newly made painter for a viewing direction, which the
 * caller then owns. Standard images are looked up in one of two tables, axis-aligned or turned,
 * and shapes go through a switch. The lookups differ in how they fail: CartPainterOf raises for an
 * unknown type, while the other three return null, which callers have to check.
 */
#include "views/ElImagePainters.h"

#include <array>

#include "core/MakroException.h"
#include "plant/SimShape.h"
#include "views/Pxl4Cont.h"
#include "views/PxlCapri.h"
#include "views/PxlOkto.h"
#include "views/PxlQuad.h"
#include "views/PxlSlice.h"

namespace korvex::views {

namespace {

struct TPainterOfType {
    TImageType0 Type;
    TPxlAllTypesClass Painter;
};

// The array size has to match the rows: too small a number doesn't compile, too large a one adds
// entries with an empty painter. itBogen and itPieSlice4 share one painter.
const std::array<TPainterOfType, 12> kCartPainters{{
    {itQuad, NewPxlPainter<TPxlCartQuad>},
    {itBogen, NewPxlPainter<TPxlCartSlice4>},
    {itPieSlice4, NewPxlPainter<TPxlCartSlice4>},
    {itKeil, NewPxlPainter<TPxlCartKeil>},
    {itPyramid, NewPxlPainter<TPxlCartPyra>},
    {itCapriSun, NewPxlPainter<TPxlCartCapri>},
    {itZylinder, NewPxlPainter<TPxlCartOkto>},
    {itStumpf, NewPxlPainter<TPxlCartStumpf>},
    {itShip, NewPxlPainter<TPxlCartShip>},
    {itPieSlice2, NewPxlPainter<TPxlCartSlice2>},
    {itPieSlice8, NewPxlPainter<TPxlCartSlice8>},
    {itPieSliceX, NewPxlPainter<TPxlCartSliceX>},
}};

// itBogen, itPieSlice4, itPieSlice2 and itPieSliceX have an axis-aligned painter but no turned
// one.
const std::array<TPainterOfType, 8> kTurnPainters{{
    {itQuad, NewPxlPainter<TPxlTurnQuad>},
    {itKeil, NewPxlPainter<TPxlTurnKeil>},
    {itPyramid, NewPxlPainter<TPxlTurnPyra>},
    {itCapriSun, NewPxlPainter<TPxlTurnCapri>},
    {itZylinder, NewPxlPainter<TPxlTurnOkto>},
    {itStumpf, NewPxlPainter<TPxlTurnStumpf>},
    {itShip, NewPxlPainter<TPxlTurnShip>},
    {itPieSlice8, NewPxlPainter<TPxlTurnSlice8>},
}};

}  // namespace

// None of these three types is in the tables, so CartPainterOf raises for them; test for them
// before asking it.
bool IsLineImage(const TImageTypeRec& rec) noexcept {
    return rec.IType == itLine || rec.IType == itCurve || rec.IType == itMultiLine;
}

std::unique_ptr<TPxlAllTypes> CartPainterOf(TBlickRichtung r, const TImageTypeRec& rec) {
    // Has to come before the search, which would end in the exception for this type.
    if (rec.IType == itSimShape) return nullptr;
    for (const TPainterOfType& p : kCartPainters)
        if (p.Type == rec.IType) return p.Painter(r);
    throw EMakroException("#140811_1833\r\nNot implemented yet");
}

std::unique_ptr<TPxlAllTypes> TurnPainterOf(TBlickRichtung r, const TImageTypeRec& rec) {
    for (const TPainterOfType& p : kTurnPainters)
        if (p.Type == rec.IType) return p.Painter(r);
    return nullptr;
}

std::unique_ptr<TPxlAllTypes> CartShapePainterOf(TBlickRichtung r, const TSimShape& shape) {
    switch (shape.SimShapeOrd()) {
        case ss4ContSym: return NewPxlPainter<TPxlCart4ContSym>(r);
        case ss4ContAsym: return NewPxlPainter<TPxlCart4ContAsym>(r);
        default: return nullptr;
    }
}

std::unique_ptr<TPxlAllTypes> TurnShapePainterOf(TBlickRichtung r, const TSimShape& shape) {
    switch (shape.SimShapeOrd()) {
        case ss4ContSym: return NewPxlPainter<TPxlTurn4ContSym>(r);
        case ss4ContAsym: return NewPxlPainter<TPxlTurn4ContAsym>(r);
        default: return nullptr;
    }
}

}  // namespace korvex::views
