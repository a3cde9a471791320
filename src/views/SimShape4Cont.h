#pragma once
// The two container shapes: a box whose lower long edges are cut off by a slanted face of
// width a (from the box side toward the middle) and height b (from the bottom up). The
// symmetric shape cuts both lower edges across one horizontal axis (a six-cornered
// profile), the asymmetric one a single edge (five corners); the profile is extruded
// across the other horizontal axis. The orientation is ISubType1 of FShapeOrient.

#include "plant/SimShape.h"

// What both container shapes share: a, b and the slope b / a.
class TSimShape4Cont : public TSimShape {
public:
    void Load(TZStream& s) override;
    void Store(TZStream& s) override;
    bool SimShapeDiffers(const TSimShape& other) const override;

    int32_t FValueA_my = 50000;
    int32_t FValueB_my = 50000;
    double FSteigungB_A = 1.0;  // 2147483647.0 when a is 0
    void SetValueA_my(int32_t value);
    void SetValueB_my(int32_t value);

protected:
    // Takes a, b and the slope from another container of the same kind.
    void AssignParams(const TSimShape4Cont& from);
    void CalcSteigung();
    // Distances of a point (relative to the centre) from the minimum faces.
    struct TFromMin {
        double u, v, w;
    };
    TFromMin FromMin(const TVect& midRelVect) const;
};

// st1XAchse: both lower edges along x cut, extruded along y; st1YAchse: both lower edges
// along y cut, extruded along x. Keeps vertex arrays for OpenGL.
class TSimShape4ContSym : public TSimShape4Cont {
public:
    std::string ZStreamName() const override { return "#150206_0818"; }
    std::unique_ptr<TSimShape> CopySimShape() const override;
    void AssignSimShape(const TSimShape& old) override;
    void CornerPos(int32_t i_c, TVect& result) const override;
    bool Inside(const TVect& midRelVect) const override;
    bool InsideLtX(const TVect& midRelVect, int32_t aSizeX) const override;
    bool InsideLtY(const TVect& midRelVect, int32_t aSizeY) const override;
    bool InsideLtZ(const TVect& midRelVect, int32_t aSizeZ) const override;
    void FlipSimShape(const TMatrixx& flipMatrix) override;
    void CalcVertexArrays() override;
    void DrawGlGraf3D(korvex::GlCalls& gl) const override;
    TSimShapeOrd SimShapeOrd() const override { return ss4ContSym; }

    TGlRec Pos1, Pos2, Midd;
    TRealVect GlSizeHalbe;
    TGlRec PosA, PosB, PosC;
    std::array<TGlRec, 14> VerArr{};
    std::array<TGlRec, 6> VorArr{};
    std::array<TGlRec, 6> HinArr{};

private:
    // The slanted-face tests with the point shifted by the sizes given.
    bool InsideShifted(const TVect& p, double du1, double du2, double dw) const;
};

// st1Xp / st1Xm: the lower edge at +x / -x cut, extruded along y; st1Yp / st1Ym: the lower
// edge at +y / -y cut, extruded along x. Other orientations cannot be tested.
class TSimShape4ContAsym : public TSimShape4Cont {
public:
    std::string ZStreamName() const override { return "#150210_1544"; }
    std::unique_ptr<TSimShape> CopySimShape() const override;
    void AssignSimShape(const TSimShape& old) override;
    bool Inside(const TVect& midRelVect) const override;
    bool InsideLtX(const TVect& midRelVect, int32_t aSizeX) const override;
    bool InsideLtY(const TVect& midRelVect, int32_t aSizeY) const override;
    bool InsideLtZ(const TVect& midRelVect, int32_t aSizeZ) const override;
    void FlipSimShape(const TMatrixx& flipMatrix) override;
    void DrawGlGraf3D(korvex::GlCalls& gl) const override;
    TSimShapeOrd SimShapeOrd() const override { return ss4ContAsym; }

private:
    bool InsideShifted(const TVect& p, double du, double dw, const char* key) const;
};

namespace korvex {

// Re-orients the direction subtypes of an image-type record under a flip or turn matrix:
// the axis of a cylinder (itZylinder) and the pointing direction of a pyramid or frustum.
// Other types keep their record.
void FlipImageTypeRec(TImageTypeRec& rec, const TMatrixx& flipMatrix);

// The register function of the views library (stream names of its shapes), after the plant
// classes below it; repeating it changes nothing.
void RegisterViewClasses();
// The items of the shape chooser, in its order (RegisterViewClasses calls it).
void RegisterShapeChoices();

}  // namespace korvex
