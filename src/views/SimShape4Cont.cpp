/*
 * Implements box shapes whose lower edges are cut off by slanted planes: on both ends of a
 * horizontal axis in the symmetric class, on one end in the asymmetric class. A cut reaches
 * FValueA_my along the axis and FValueB_my up in height, both in micrometres, and the slope
 * derived from them drives the inside tests. FShapeOrient.ISubType1 selects the cut axis or side
 * for testing and drawing, and flipping rewrites it. Drawing converts the sizes to metres around
 * the shape's centre. The end of the file holds the flip rule for orientation records and
 * registers the classes and the shape choices.
 */
#include "views/SimShape4Cont.h"

#include <cmath>

#include "core/MakroExceptionBase.h"
#include "core/ScopeGuard.h"
#include "core/SiUnits.h"
#include "plant/ModulFactory.h"
#include "views/PxlAllTypes.h"
#include "views/SimShapeFuss.h"
#include "views/ElStreifen.h"
#include "plant/SimShapeChoice.h"

namespace {

// A large finite number instead of infinity: a point exactly on the edge multiplies the slope by
// 0, which gives 0 here but NaN with infinity, and the comparison would then fail.
constexpr double kSlopeOfNoCut = 2147483647.0;

// Micrometres to metres and halving in one factor: 2000000 gives 1.0.
std::array<float, 3> HalfExtentsGl(const TVect& e) {
    return Vec3ToSingles(TRealVect{e.kx * 5e-7, e.ky * 5e-7, e.kz * 5e-7});
}

}  // namespace

// ---- parameters -----------------------------------------------------------------------

void TSimShape4Cont::Load(TZStream& s) {
    TSimShape::Load(s);
    // Taken before the two reads, so that an error is reported at the start of the cut values.
    const std::size_t at = s.FilePos();
    FValueA_my = s.ReadInteger();
    FValueB_my = s.ReadInteger();
    if (FValueA_my < 0 || FValueB_my < 0)
        s.Corrupt("container cut " + std::to_string(FValueA_my) + " x " + std::to_string(FValueB_my), at);
    // The slope is not in the stream and has to be derived again after loading.
    CalcSteigung();
}

// The order must match Load: base class, then A, then B.
void TSimShape4Cont::Store(TZStream& s) {
    TSimShape::Store(s);
    s.WriteInteger(FValueA_my);
    s.WriteInteger(FValueB_my);
}

bool TSimShape4Cont::SimShapeDiffers(const TSimShape& other) const {
    if (TSimShape::SimShapeDiffers(other)) return true;
    const auto& o = static_cast<const TSimShape4Cont&>(other);  // same class, checked above
    return FValueA_my != o.FValueA_my || FValueB_my != o.FValueB_my || FSteigungB_A != o.FSteigungB_A;
}

void TSimShape4Cont::SetValueA_my(int32_t value) {
    FValueA_my = value;
    CalcSteigung();
}

void TSimShape4Cont::SetValueB_my(int32_t value) {
    FValueB_my = value;
    CalcSteigung();
}

void TSimShape4Cont::AssignParams(const TSimShape4Cont& from) {
    FValueA_my = from.FValueA_my;
    FValueB_my = from.FValueB_my;
    FSteigungB_A = from.FSteigungB_A;
}

// Has to run after each change of A or B, since the inside tests use only A and the slope.
// Example: A = 200000 and B = 100000 give 0.5.
void TSimShape4Cont::CalcSteigung() {
    FSteigungB_A = FValueA_my == 0 ? kSlopeOfNoCut : static_cast<double>(FValueB_my) / FValueA_my;
}

// Moves a point given from the centre so that it counts from the box's lowest corner: with kx =
// 1000, p.kx = -500 gives u = 0. The halving is an integer division.
TSimShape4Cont::TFromMin TSimShape4Cont::FromMin(const TVect& p) const {
    return {static_cast<double>(FEnvelope.kx / 2) + p.kx, static_cast<double>(FEnvelope.ky / 2) + p.ky,
            static_cast<double>(FEnvelope.kz / 2) + p.kz};
}

// ---- symmetric ------------------------------------------------------------------------

std::unique_ptr<TSimShape> TSimShape4ContSym::CopySimShape() const {
    std::unique_ptr<TSimShape> copy = NewSimShape<TSimShape4ContSym>();
    copy->AssignSimShape(*this);
    return copy;
}

void TSimShape4ContSym::AssignSimShape(const TSimShape& old) {
    TSimShape::AssignSimShape(old);
    // The cut is taken over only from a shape of this class; from another kind the present cut
    // stays.
    if (auto* from = dynamic_cast<const TSimShape4ContSym*>(&old)) AssignParams(*from);
}

// Corners 0 to 3 are the bottom, drawn in by A at both ends of the cut axis; 4 to 7 are the uncut
// top. Example: kx = 1000 and A = 200 put the bottom at x = -300 and 300. For another index or
// orientation, result is left untouched.
void TSimShape4ContSym::CornerPos(int32_t i_c, TVect& result) const {
    const uint8_t o = FShapeOrient.ISubType1;
    if ((o != st1XAchse && o != st1YAchse) || i_c < 0 || i_c > 7) return;
    const int32_t hx = FEnvelope.kx / 2, hy = FEnvelope.ky / 2, hz = FEnvelope.kz / 2, a = FValueA_my;
    if (i_c >= 4) {
        const std::array<TVect, 4> top{TVect{-hx, -hy, hz}, TVect{hx, -hy, hz}, TVect{hx, hy, hz}, TVect{-hx, hy, hz}};
        result = top[static_cast<std::size_t>(i_c - 4)];
    } else if (o == st1XAchse) {
        const std::array<TVect, 4> bottom{TVect{a - hx, -hy, -hz}, TVect{hx - a, -hy, -hz}, TVect{hx - a, hy, -hz},
                                          TVect{a - hx, hy, -hz}};
        result = bottom[static_cast<std::size_t>(i_c)];
    } else {
        const std::array<TVect, 4> bottom{TVect{-hx, a - hy, -hz}, TVect{hx, a - hy, -hz}, TVect{hx, hy - a, -hz},
                                          TVect{-hx, hy - a, -hz}};
        result = bottom[static_cast<std::size_t>(i_c)];
    }
}

// Checks the two slants only, not the envelope. With length 1000, A = 200 and slope 0.5, u = 50
// needs w >= 75, and so does u = 950; between 200 and 800 the limits are zero or negative. du1
// shifts the point for the low-end slant, du2 for the high-end one, dw raises it for both.
bool TSimShape4ContSym::InsideShifted(const TVect& p, double du1, double du2, double dw) const {
    const TFromMin m = FromMin(p);
    double u = 0, e = 0;
    if (FShapeOrient.ISubType1 == st1XAchse) {
        u = m.u, e = FEnvelope.kx;
    } else if (FShapeOrient.ISubType1 == st1YAchse) {
        u = m.v, e = FEnvelope.ky;
    } else {
        // Without a horizontal cut axis nothing is cut off.
        return true;
    }
    const double a = FValueA_my, s = FSteigungB_A, w = m.w + dw;
    return w >= (a - (u + du1)) * s && w >= ((u + du2) - (e - a)) * s;
}

bool TSimShape4ContSym::Inside(const TVect& p) const { return InsideShifted(p, 0, 0, 0); }

// Only the low-end slant sees the point moved by aSizeX. Example: A = 200, slope 0.5, u = 150, w =
// 0 fails Inside, which needs w >= 25, but passes with aSizeX = 50.
bool TSimShape4ContSym::InsideLtX(const TVect& p, int32_t aSizeX) const {
    return InsideShifted(p, FShapeOrient.ISubType1 == st1XAchse ? aSizeX : 0, 0, 0);
}

bool TSimShape4ContSym::InsideLtY(const TVect& p, int32_t aSizeY) const {
    return InsideShifted(p, FShapeOrient.ISubType1 == st1YAchse ? aSizeY : 0, 0, 0);
}

bool TSimShape4ContSym::InsideLtZ(const TVect& p, int32_t aSizeZ) const { return InsideShifted(p, 0, 0, aSizeZ); }

namespace {

// Re-orients the shape's record as if it were the picture type given, and makes it a shape
// record again whatever happens.
void FlipAs(TImageTypeRec& orient, uint8_t asType, const TMatrixx& m) {
    orient.IType = asType;
    const korvex::ScopeExit back([&orient] { orient.IType = itSimShape; });
    korvex::FlipImageTypeRec(orient, m);
}

}  // namespace

// Flipped by the cylinder rule, which keeps an axis without direction, because both ends are cut
// alike.
void TSimShape4ContSym::FlipSimShape(const TMatrixx& flipMatrix) { FlipAs(FShapeOrient, itZylinder, flipMatrix); }

// Must run after a change of size, cut or orientation and before DrawGlGraf3D, which only hands
// out the stored arrays. For an orientation other than the x or y axis the arrays keep their old
// contents.
void TSimShape4ContSym::CalcVertexArrays() {
    const uint8_t o = FShapeOrient.ISubType1;
    if (o != st1XAchse && o != st1YAchse) return;
    const float hx = static_cast<float>(FEnvelope.kx * 5e-7), hy = static_cast<float>(FEnvelope.ky * 5e-7),
                hz = static_cast<float>(FEnvelope.kz * 5e-7);
    const float a = static_cast<float>(korvex::MyToSi(FValueA_my)), b = static_cast<float>(korvex::MyToSi(FValueB_my));
    Pos1 = {-hx, -hy, -hz};
    Pos2 = {hx, hy, hz};
    const float h = o == st1XAchse ? hx : hy;
    PosA = {-h + a, h - a, 0};  // the cut's ends along the cut axis
    PosB = {-hz + b, 0, 0};     // its height
    PosC = {-hz, hz, 0};
    // The profile: first coordinate along the cut axis, second along z.
    const std::array<std::array<float, 2>, 6> q{{{-h + a, -hz}, {-h, -hz + b}, {-h, hz}, {h, hz}, {h, -hz + b},
                                                 {h - a, -hz}}};
    // A profile point on one end side of the extrusion.
    auto at = [&](const std::array<float, 2>& p, float side) {
        return o == st1XAchse ? TGlRec{p[0], side, p[1]} : TGlRec{side, p[0], p[1]};
    };
    // The sign differs between the axes so that the profile runs counterclockwise seen from
    // outside in both cases, with right-handed axes.
    const float front = o == st1XAchse ? hy : -hx;
    // The seventh pair repeats the first and closes the ring of side faces.
    for (std::size_t k = 0; k < 7; ++k) {
        VerArr[2 * k] = at(q[k % 6], front);
        VerArr[2 * k + 1] = at(q[k % 6], -front);
    }
    for (std::size_t k = 0; k < 6; ++k) {
        VorArr[k] = at(q[k], front);
        // Reversed order, so that the opposite end also runs counterclockwise seen from outside.
        HinArr[k] = at(q[5 - k], -front);
    }
}

void TSimShape4ContSym::DrawGlGraf3D(korvex::GlCalls& gl) const {
    gl.VertexPointer(VerArr.data());
    gl.DrawArrays(korvex::GlMode::QuadStrip, 0, static_cast<int32_t>(VerArr.size()));
    gl.VertexPointer(VorArr.data());
    // A GL polygon must be convex; the hexagon is, as long as A is at most half the length and B
    // at most the height.
    gl.DrawArrays(korvex::GlMode::Polygon, 0, static_cast<int32_t>(VorArr.size()));
    gl.VertexPointer(HinArr.data());
    gl.DrawArrays(korvex::GlMode::Polygon, 0, static_cast<int32_t>(HinArr.size()));
}

// ---- asymmetric -----------------------------------------------------------------------

std::unique_ptr<TSimShape> TSimShape4ContAsym::CopySimShape() const {
    std::unique_ptr<TSimShape> copy = NewSimShape<TSimShape4ContAsym>();
    copy->AssignSimShape(*this);
    return copy;
}

void TSimShape4ContAsym::AssignSimShape(const TSimShape& old) {
    TSimShape::AssignSimShape(old);
    if (auto* from = dynamic_cast<const TSimShape4ContAsym*>(&old)) AssignParams(*from);
}

// Checks the one slant only. Only the cuts at the low end use du, as a shift towards plus could
// only take a point further into a cut at the high end. Example: st1Xp with kx = 1000, A = 200 and
// slope 0.5 needs w >= 50 at u = 900.
bool TSimShape4ContAsym::InsideShifted(const TVect& p, double du, double dw, const char* key) const {
    const TFromMin m = FromMin(p);
    const double a = FValueA_my, s = FSteigungB_A, w = m.w + dw;
    switch (FShapeOrient.ISubType1) {
        case st1Xp: return w >= (m.u - (FEnvelope.kx - a)) * s;
        case st1Xm: return w >= (a - (m.u + du)) * s;
        case st1Yp: return w >= (m.v - (FEnvelope.ky - a)) * s;
        case st1Ym: return w >= (a - (m.v + du)) * s;
        // Unlike the symmetric shape, an unknown orientation is an error here; key tells which
        // test was called.
        default: throw EMakroException(key);
    }
}

bool TSimShape4ContAsym::Inside(const TVect& p) const { return InsideShifted(p, 0, 0, "#150210_1549 "); }

bool TSimShape4ContAsym::InsideLtX(const TVect& p, int32_t aSizeX) const {
    return InsideShifted(p, FShapeOrient.ISubType1 == st1Xm ? aSizeX : 0, 0, "#150210_1553 ");
}

bool TSimShape4ContAsym::InsideLtY(const TVect& p, int32_t aSizeY) const {
    return InsideShifted(p, FShapeOrient.ISubType1 == st1Ym ? aSizeY : 0, 0, "#150210_1555 ");
}

bool TSimShape4ContAsym::InsideLtZ(const TVect& p, int32_t aSizeZ) const {
    return InsideShifted(p, 0, aSizeZ, "#150210_1556 ");
}

// The pyramid rule keeps the sign of the direction, which decides the end that is cut.
void TSimShape4ContAsym::FlipSimShape(const TMatrixx& flipMatrix) { FlipAs(FShapeOrient, itPyramid, flipMatrix); }

void TSimShape4ContAsym::DrawGlGraf3D(korvex::GlCalls& gl) const {
    const auto h = HalfExtentsGl(FEnvelope);
    const float hx = h[0], hy = h[1], hz = h[2];
    const float a = static_cast<float>(korvex::MyToSi(FValueA_my)), b = static_cast<float>(korvex::MyToSi(FValueB_my));
    using P = std::array<float, 2>;
    // The profile, first coordinate along the cut axis and second along z. The four cases run in
    // the same sense, so the strip and the end faces below serve them all. With hx = 1, a = 0.4
    // and b = 0.2, st1Xp cuts from (1, -hz + 0.2) to (0.6, -hz).
    std::array<P, 5> r{};
    bool alongX = true;
    switch (FShapeOrient.ISubType1) {
        case st1Xp: r = {P{-hx, -hz}, P{-hx, hz}, P{hx, hz}, P{hx, -hz + b}, P{hx - a, -hz}}; break;
        case st1Xm: r = {P{-hx + a, -hz}, P{-hx, -hz + b}, P{-hx, hz}, P{hx, hz}, P{hx, -hz}}; break;
        case st1Yp: r = {P{-hy, -hz}, P{-hy, hz}, P{hy, hz}, P{hy, -hz + b}, P{hy - a, -hz}}, alongX = false; break;
        case st1Ym: r = {P{-hy + a, -hz}, P{-hy, -hz + b}, P{-hy, hz}, P{hy, hz}, P{hy, -hz}}, alongX = false; break;
        default: return;
    }
    const float front = alongX ? hy : -hx;
    auto vertex = [&](const P& p, float side) {
        if (alongX)
            gl.Vertex3f(p[0], side, p[1]);
        else
            gl.Vertex3f(side, p[0], p[1]);
    };
    gl.Begin(korvex::GlMode::QuadStrip);
    for (std::size_t k : {0, 1, 2, 3, 4, 0}) {
        vertex(r[k], front);
        vertex(r[k], -front);
    }
    gl.End();
    gl.Begin(korvex::GlMode::Polygon);
    for (std::size_t k = 0; k < 5; ++k) vertex(r[k], front);
    gl.End();
    gl.Begin(korvex::GlMode::Polygon);
    // Counts 4 down to 0; the test before the decrement keeps the unsigned index from wrapping.
    // The reversed order turns this face outwards.
    for (std::size_t k = 5; k-- > 0;) vertex(r[k], -front);
    gl.End();
}

// ---- registration and the flip rule ---------------------------------------------------

namespace korvex {

// Column a of the matrix shows where local axis a goes. For a quarter turn with +1 in row 1 of
// column 0, st1Xp becomes st1Yp; with -1 it becomes st1Ym. Records of other types or codes stay as
// they are.
void FlipImageTypeRec(TImageTypeRec& rec, const TMatrixx& flipMatrix) {
    const TMatrixx r = RechtMatrixSigned(flipMatrix);
    // The plant axis that local axis `a` becomes, with the sign it takes.
    auto image = [&r](int a, int& axis, int& sign) {
        for (int row = 0; row < 3; ++row)
            if (r.At(row, a) != 0) {
                axis = row;
                sign = r.At(row, a) > 0 ? 1 : -1;
                return;
            }
    };
    int axis = 0, sign = 1;
    TAxisDir dir;
    if (rec.IType == itZylinder && AxisOfSubType1(rec.ISubType1, axis)) {
        // Passing axis as both input and output works because the lambda takes its first parameter
        // by value.
        image(axis, axis, sign);
        // Relies on the three axis codes being consecutive.
        rec.ISubType1 = static_cast<uint8_t>(st1XAchse + axis);
    } else if ((rec.IType == itPyramid || rec.IType == itStumpf) && DirOfSubType1(rec.ISubType1, dir)) {
        image(dir.Axis, axis, sign);
        static constexpr uint8_t plus[3] = {st1Xp, st1Yp, st1Zp}, minus[3] = {st1Xm, st1Ym, st1Zm};
        // Two minus signs cancel: a minus direction on a reversed axis ends up as plus.
        rec.ISubType1 = dir.Sign * sign > 0 ? plus[axis] : minus[axis];
    }
}

void RegisterViewClasses() {
    // Runs on each call, ahead of the check that limits the rest to the first one.
    RegisterPlantClasses();
    static bool done = false;
    if (done) return;
    done = true;
    RegisterZStreamClass<TSimShape4ContSym>("#150206_0818");
    RegisterZStreamClass<TSimShape4ContAsym>("#150210_1544");
    RegisterFussShapes();
    RegisterShapeChoices();
    TModulTypeRegistry::Instance().RegisterElementType<TElStreifen>(
        {.StreamName = "TElStreifen", .Name = "Streifen", .Explanation = "Blendet unerwünschtes aus. Editierhilfe.",
         .Category = ecMisc, .HelpContext = 1057});
}

void RegisterShapeChoices() {
    auto& items = SimShapeChoices();
    // A filled list is left alone, so repeated calls add no duplicates.
    if (!items.empty()) return;
    // Both functions go through the common base and so serve either container; the reference cast
    // throws std::bad_cast for other shapes.
    auto getCut = [](const TSimShape& s, uint8_t& dir, int32_t& a, int32_t& b) {
        const auto& c = dynamic_cast<const TSimShape4Cont&>(s);
        dir = c.FShapeOrient.ISubType1;
        a = c.FValueA_my;
        b = c.FValueB_my;
    };
    auto setCut = [](TSimShape& s, uint8_t dir, int32_t a, int32_t b) {
        auto& c = dynamic_cast<TSimShape4Cont&>(s);
        // The record is built afresh so that no other orientation code survives. Each setter
        // recomputes the slope, which fits both values only after the second.
        c.FShapeOrient = TImageTypeRec::OfType(itSimShape);
        c.FShapeOrient.ISubType1 = dir;
        c.SetValueA_my(a);
        c.SetValueB_my(b);
    };
    // Entries without a cut leave the directions and both access functions empty.
    items.push_back({"NormQuad", &NewSimShape<TSimShape>, true, {}, {}, {}, {}});
    items.push_back({"3 Fußpunkte", &NewSimShape<TSimShape3Fuss>, false, {}, {}, {}, {}});
    items.push_back({"4 Fußpunkte", &NewSimShape<TSimShape4Fuss>, false, {}, {}, {}, {}});
    items.push_back({"Trapez", &NewSimShape<TSimShape4Trapez>, false, {}, {}, {}, {}});
    items.push_back({"Symmetrischer Container", &NewSimShape<TSimShape4ContSym>, true,
                     {{"X-Achse", st1XAchse}, {"Y-Achse", st1YAchse}}, "Orientierung", getCut, setCut});
    items.push_back({"Asymmetrischer Containter", &NewSimShape<TSimShape4ContAsym>, true,
                     {{"X nach links", st1Xm}, {"X nach rechts", st1Xp}, {"Y nach vorn", st1Ym}, {"Y nach hinten", st1Yp}},
                     "Orientierung (Schräge)", getCut, setCut});
}

}  // namespace korvex
