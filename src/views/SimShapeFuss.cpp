/*
 * Streams and copies the one extra value that the three shapes share, and registers their stream
 * names. Load and Store both take the base part first, and must keep that order to match.
 */
#include "views/SimShapeFuss.h"

#include "core/MakroException.h"
#include "core/ZStream.h"
#include "core/ZStreamRegister.h"

void TSimShapeFussBase::Load(TZStream& s) {
    TSimShape::Load(s);
    NeuerTestWert = s.ReadInteger();
}

void TSimShapeFussBase::Store(TZStream& s) {
    TSimShape::Store(s);
    s.WriteInteger(NeuerTestWert);
}

void TSimShapeFussBase::AssignSimShape(const TSimShape& old) {
    TSimShape::AssignSimShape(old);
    const auto* from = dynamic_cast<const TSimShapeFussBase*>(&old);
    // The cast alone would accept a sibling shape, so the ordinal must match too.
    if (!from || from->SimShapeOrd() != SimShapeOrd()) throw EPlainError("Ungültige Typumwandlung");
    NeuerTestWert = from->NeuerTestWert;
}

namespace korvex {

void RegisterFussShapes() {
    RegisterZStreamClass<TSimShape3Fuss>("#150205_1725");
    RegisterZStreamClass<TSimShape4Fuss>("#150206_0736");
    RegisterZStreamClass<TSimShape4Trapez>("#150206_0751");
}

}  // namespace korvex
