/*
 * Gives a solid shape its stream record, copying, comparison and a cuboid drawing. StoreSimShape
 * writes a version number ahead of the record, and LoadSimShape uses that number to choose between
 * LoadOld and the general record reader. The envelope travels neither with the record nor with a
 * copy, so a loaded or copied shape draws with zero extent until SetEnvelope is called.
 */
#include "plant/SimShape.h"

#include <typeinfo>

#include "core/MakroException.h"

namespace {

constexpr std::size_t kQuarkNameLength = 12;

}  // namespace

TSimShape::TSimShape() : FShapeOrient(TImageTypeRec::OfType(itSimShape)), FShapeResC0(kQuarkNameLength, '\0') {}

void TSimShape::Store(TZStream& s) {
    // Load reads the same fields in this order with no tags between them, so a change here needs
    // the same change there.
    s.WriteInteger(MySavedSize());
    s.WriteImgType(FShapeOrient);
    for (uint32_t d : {FShapeResD1, FShapeResD2, FShapeResD3, FShapeResD4, FShapeResD5, FShapeResD6, FShapeResD7})
        s.WriteDWord(d);
    s.WriteVect(FShapeResV0);
    s.WriteVect(FShapeResV1);
    s.WriteShortString(FShapeResC0, kQuarkNameLength);
}

void TSimShape::Load(TZStream& s) {
    FSizeToLoad = s.ReadInteger();
    // Taken after the size was read, so it marks the first byte behind the size field.
    FStartFilePos = static_cast<int32_t>(s.FilePos());
    s.ReadImgType(FShapeOrient);
    for (uint32_t* d : {&FShapeResD1, &FShapeResD2, &FShapeResD3, &FShapeResD4, &FShapeResD5, &FShapeResD6,
                        &FShapeResD7})
        *d = s.ReadDWord();
    s.ReadVect(FShapeResV0);
    s.ReadVect(FShapeResV1);
    FShapeResC0 = s.ReadShortString(kQuarkNameLength);
}

void TSimShape::LoadOld(TZStream& s) {
    // Taken before the count is read, so the error points at the count itself.
    const std::size_t at = s.FilePos();
    const int32_t n = s.ReadInteger();
    if (n < 0) s.Corrupt("old shape of " + std::to_string(n) + " bytes", at);
    s.Skip(static_cast<std::size_t>(n));  // bounded: a count past the end is refused
    FShapeOrient.Reset();
    FVerNr = FSizeToLoad = FStartFilePos = 0;
    FShapeResD1 = FShapeResD2 = FShapeResD3 = FShapeResD4 = FShapeResD5 = FShapeResD6 = FShapeResD7 = 0;
    FShapeResV0 = FShapeResV1 = TVect{};
    FShapeResC0.clear();
}

void TSimShape::SetEnvelope(const TVect& value) {
    // Set first, because an override of CalcVertexArrays may compute from the envelope.
    FEnvelope = value;
    CalcVertexArrays();
}

std::unique_ptr<TSimShape> TSimShape::CopySimShape() const {
    // Makes a plain TSimShape, so a derived class has to override this to keep its own class.
    std::unique_ptr<TSimShape> copy = NewSimShape<TSimShape>();
    copy->AssignSimShape(*this);
    return copy;
}

void TSimShape::AssignSimShape(const TSimShape& old) {
    FShapeOrient = old.FShapeOrient;
    FShapeResD1 = old.FShapeResD1;
    FShapeResD2 = old.FShapeResD2;
    FShapeResD3 = old.FShapeResD3;
    FShapeResD4 = old.FShapeResD4;
    FShapeResD5 = old.FShapeResD5;
    FShapeResD6 = old.FShapeResD6;
    FShapeResD7 = old.FShapeResD7;
    FShapeResV0 = old.FShapeResV0;
    FShapeResV1 = old.FShapeResV1;
    // Keeps the name within the length that Store writes; a shorter name is copied whole.
    FShapeResC0 = old.FShapeResC0.substr(0, kQuarkNameLength);
}

bool TSimShape::SimShapeDiffers(const TSimShape& other) const {
    // The class test comes first, so once this returns false an override may cast `other` to its
    // own class. The reserve fields are not compared.
    return typeid(*this) != typeid(other) || Differs(FShapeOrient, other.FShapeOrient);
}

std::unique_ptr<TSimShape> TSimShape::ConvertTo(std::unique_ptr<TSimShape> receiver, TSimShapeClass cls) {
    std::unique_ptr<TSimShape> result = cls();
    // Runs the new class's own AssignSimShape; without a receiver the result keeps its fresh
    // defaults.
    if (receiver) result->AssignSimShape(*receiver);
    return result;  // the receiver is freed here
}

void TSimShape::CornerPos(int32_t, TVect&) const { korvex::RaiseAbstractError("#150213_0937 "); }

bool TSimShape::Inside(const TVect&) const { return true; }
bool TSimShape::InsideLtX(const TVect&, int32_t) const { return true; }
bool TSimShape::InsideLtY(const TVect&, int32_t) const { return true; }
bool TSimShape::InsideLtZ(const TVect&, int32_t) const { return true; }

void TSimShape::FlipSimShape(const TMatrixx&) {}

void TSimShape::DrawGlGraf3D(korvex::GlCalls& gl) const {
    // Half the extent, from micrometres to metres: 2,000,000 gives 1.0.
    const auto h = Vec3ToSingles(TRealVect{FEnvelope.kx * 5e-7, FEnvelope.ky * 5e-7, FEnvelope.kz * 5e-7});
    const float x = h[0], y = h[1], z = h[2];
    // Faces y = -hy, z = +hz and y = +hy ...
    gl.Begin(korvex::GlMode::QuadStrip);
    // The first two vertices open the strip and each further pair closes one face, so eight
    // vertices give three.
    gl.Vertex3f(-x, -y, -z);
    gl.Vertex3f(x, -y, -z);
    gl.Vertex3f(-x, -y, z);
    gl.Vertex3f(x, -y, z);
    gl.Vertex3f(-x, y, z);
    gl.Vertex3f(x, y, z);
    gl.Vertex3f(-x, y, -z);
    gl.Vertex3f(x, y, -z);
    gl.End();
    // ... then x = -hx, z = -hz and x = +hx.
    gl.Begin(korvex::GlMode::QuadStrip);
    gl.Vertex3f(-x, -y, z);
    gl.Vertex3f(-x, y, z);
    gl.Vertex3f(-x, -y, -z);
    gl.Vertex3f(-x, y, -z);
    gl.Vertex3f(x, -y, -z);
    gl.Vertex3f(x, y, -z);
    gl.Vertex3f(x, -y, z);
    gl.Vertex3f(x, y, z);
    gl.End();
}

namespace korvex {

void StoreSimShape(TZStream& s, TSimShape& shape) {
    s.WriteInteger(shape.MyVerNr());
    s.PutQuark(shape);
}

std::unique_ptr<TSimShape> LoadSimShape(TZStream& s) {
    // Nothing is read from the stream here, so the owner's next field stays in place.
    if (StreamFileVersion < 'S') return NewSimShape<TSimShape>();
    const int32_t version = s.ReadInteger();
    if (version == 1) {
        std::unique_ptr<TSimShape> old = NewSimShape<TSimShape>();
        old->LoadOld(s);
        return old;
    }
    const std::size_t at = s.FilePos();
    std::unique_ptr<TQuark> q = s.GetQuark();
    if (auto* shape = dynamic_cast<TSimShape*>(q.get())) {
        // Released only once the cast has succeeded; until then q still owns the object.
        q.release();
        return std::unique_ptr<TSimShape>(shape);
    }
    s.Corrupt("the record is no solid shape", at);
}

}  // namespace korvex
