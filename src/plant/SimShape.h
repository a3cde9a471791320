#pragma once
// The solid shape of an element or product: the body inside the element's bounding box
// when its picture type is itSimShape. The base class is the plain cuboid; other bodies
// derive from it. A shape is a small stream object (no persistent id) written inside its
// owner's data, answers point-inside tests and draws itself through the OpenGL calls.

#include <cstdint>
#include <memory>
#include <string>

#include "core/GlCalls.h"
#include "core/VectU.h"
#include "core/ZStream.h"
#include "plant/ElTypes.h"

// The kind of a shape.
enum TSimShapeOrd : uint8_t { ssNone, ssNormQuader, ss2Fuss, ss3Fuss, ss4Fuss, ss4Trapez, ss4ContSym, ss4ContAsym };

class TSimShape;
// A shape class, as the shape chooser holds it: makes a fresh shape of the class.
using TSimShapeClass = std::unique_ptr<TSimShape> (*)();

class TSimShape : public TQuark {
public:
    TSimShape();

    std::string ZStreamName() const override { return "#150204_1443"; }
    void Load(TZStream& s) override;
    void Store(TZStream& s) override;
    // A shape stored in the first shape version: its byte count, then bytes that are skipped;
    // the shape is a cuboid whose fields are all zero (its orientation reads itNull).
    void LoadOld(TZStream& s);

    // Extent of the body's bounding box in micrometres; never stored, never copied.
    const TVect& Envelope() const noexcept { return FEnvelope; }
    // Stores the envelope, then recomputes the cached vertex data.
    virtual void SetEnvelope(const TVect& value);

    // A new shape of the receiver's class with the receiver's data (not its envelope).
    virtual std::unique_ptr<TSimShape> CopySimShape() const;
    // Takes the orientation record and the reserve fields of another shape.
    virtual void AssignSimShape(const TSimShape& old);
    // True when the orientation records differ; subclasses compare their own fields too and
    // shapes of different classes always differ.
    virtual bool SimShapeDiffers(const TSimShape& other) const;
    // A shape of the given class that took the receiver's data; the receiver is freed.
    static std::unique_ptr<TSimShape> ConvertTo(std::unique_ptr<TSimShape> receiver, TSimShapeClass cls);

    // Corner i_c (0..7) relative to the centre, into `result`; the cuboid has no corners of
    // its own and raises EAbstractError.
    virtual void CornerPos(int32_t i_c, TVect& result) const;
    // Whether a point relative to the centre lies inside the body; the Lt variants shift the
    // point by a size along one axis. The cuboid accepts every point (the box test is the
    // caller's).
    virtual bool Inside(const TVect& midRelVect) const;
    virtual bool InsideLtX(const TVect& midRelVect, int32_t aSizeX) const;
    virtual bool InsideLtY(const TVect& midRelVect, int32_t aSizeY) const;
    virtual bool InsideLtZ(const TVect& midRelVect, int32_t aSizeZ) const;
    // Re-orients the body after its element was flipped; the cuboid has nothing to turn.
    virtual void FlipSimShape(const TMatrixx& flipMatrix);
    virtual void CalcVertexArrays() {}
    // The body's OpenGL primitives around the centre (metres); no normals or colours.
    virtual void DrawGlGraf3D(korvex::GlCalls& gl) const;

    virtual int32_t MySavedSize() const { return 69; }
    virtual int32_t MyVerNr() const { return 2; }
    virtual TSimShapeOrd SimShapeOrd() const { return ssNormQuader; }

    TImageTypeRec FShapeOrient;
    int32_t FVerNr = 0;
    int32_t FSizeToLoad = 0;
    int32_t FStartFilePos = 0;
    uint32_t FShapeResD1 = 0, FShapeResD2 = 0, FShapeResD3 = 0, FShapeResD4 = 0, FShapeResD5 = 0,
             FShapeResD6 = 0, FShapeResD7 = 0;
    TVect FShapeResV0{};
    TVect FShapeResV1{};
    std::string FShapeResC0;  // at most 12 characters

protected:
    TVect FEnvelope{};
};

// A fresh shape of class T (the class reference of the shape chooser).
template <class T>
std::unique_ptr<TSimShape> NewSimShape() {
    return korvex::NewQuark<T>();
}

namespace korvex {

// Writes an owner's shape: the shape version, then the shape as a small object record.
void StoreSimShape(TZStream& s, TSimShape& shape);
// Reads an owner's shape: files before version 'S' carry none (a plain cuboid); shape
// version 1 is read the old way; any other version reads the record, which must be a shape.
std::unique_ptr<TSimShape> LoadSimShape(TZStream& s);

}  // namespace korvex
