#include "views/ElImagePainters.h"

#include <array>

#include "views/PxlCapri.h"
#include "views/PxlOkto.h"
#include "views/PxlQuad.h"
#include "views/PxlSlice.h"

namespace korvex::views {

namespace {

struct TPainterPair {
    TImageType0 Type;
    TPxlAllTypesClass Cart;
    TPxlAllTypesClass Turn;  // null: the turned picture shows its turned box
};

const std::array<TPainterPair, 12> kPainters{{
    {itQuad, NewPxlPainter<TPxlCartQuad>, NewPxlPainter<TPxlTurnQuad>},
    {itPlane, NewPxlPainter<TPxlCartQuad>, NewPxlPainter<TPxlTurnQuad>},
    {itPyramid, NewPxlPainter<TPxlCartPyra>, NewPxlPainter<TPxlTurnPyra>},
    {itKeil, NewPxlPainter<TPxlCartKeil>, NewPxlPainter<TPxlTurnKeil>},
    {itZylinder, NewPxlPainter<TPxlCartOkto>, NewPxlPainter<TPxlTurnOkto>},
    {itStumpf, NewPxlPainter<TPxlCartStumpf>, NewPxlPainter<TPxlTurnStumpf>},
    {itCapriSun, NewPxlPainter<TPxlCartCapri>, NewPxlPainter<TPxlTurnCapri>},
    {itShip, NewPxlPainter<TPxlCartShip>, NewPxlPainter<TPxlTurnShip>},
    {itPieSlice2, NewPxlPainter<TPxlCartSlice2>, nullptr},
    {itPieSlice4, NewPxlPainter<TPxlCartSlice4>, nullptr},
    {itPieSliceX, NewPxlPainter<TPxlCartSliceX>, nullptr},
    {itPieSlice8, NewPxlPainter<TPxlCartSlice8>, NewPxlPainter<TPxlTurnSlice8>},
}};

}  // namespace

bool IsLineImage(const TImageTypeRec& rec) noexcept {
    return rec.IType == itLine || rec.IType == itCurve || rec.IType == itMultiLine;
}

std::unique_ptr<TPxlAllTypes> NewBildPainter(TBlickRichtung r, const TImageTypeRec& rec, bool turned) {
    if (IsLineImage(rec) || rec.IType == itKeinBild || rec.IType == itNull) return nullptr;
    for (const TPainterPair& p : kPainters)
        if (p.Type == rec.IType) return turned ? (p.Turn ? p.Turn(r) : NewPxlPainter<TPxlTurnQuad>(r)) : p.Cart(r);
    // Types without a painter of their own (old stored kinds, crosses, arcs) show their box.
    return turned ? NewPxlPainter<TPxlTurnQuad>(r) : NewPxlPainter<TPxlCartQuad>(r);
}

}  // namespace korvex::views
