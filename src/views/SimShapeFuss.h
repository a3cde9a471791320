#pragma once
// Three further solid shapes: three foot points, four foot points and the trapezoid. They
// are drawn, tested and painted as the plain cuboid; each keeps one value of its own
// (NeuerTestWert, 17 when made), stored after the shape's data. The shape chooser shows
// them without letting the user choose them.

#include "plant/SimShape.h"

// What the three share: the value, its stream form and its copy.
class TSimShapeFussBase : public TSimShape {
public:
    void Load(TZStream& s) override;
    void Store(TZStream& s) override;
    // The base assignment, then the value; another class raises an invalid cast after the
    // base part was copied.
    void AssignSimShape(const TSimShape& old) override;
    // The value does not make two shapes differ.

    int32_t NeuerTestWert = 17;
};

template <TSimShapeOrd Ord>
class TSimShapeFuss : public TSimShapeFussBase {
public:
    std::string ZStreamName() const override;
    TSimShapeOrd SimShapeOrd() const override { return Ord; }
    std::unique_ptr<TSimShape> CopySimShape() const override {
        std::unique_ptr<TSimShape> copy = NewSimShape<TSimShapeFuss>();
        copy->AssignSimShape(*this);
        return copy;
    }
};

using TSimShape3Fuss = TSimShapeFuss<ss3Fuss>;
using TSimShape4Fuss = TSimShapeFuss<ss4Fuss>;
using TSimShape4Trapez = TSimShapeFuss<ss4Trapez>;

template <>
inline std::string TSimShape3Fuss::ZStreamName() const { return "#150205_1725"; }
template <>
inline std::string TSimShape4Fuss::ZStreamName() const { return "#150206_0736"; }
template <>
inline std::string TSimShape4Trapez::ZStreamName() const { return "#150206_0751"; }

namespace korvex {
// Registers the three stream names (RegisterViewClasses calls it).
void RegisterFussShapes();
}  // namespace korvex
