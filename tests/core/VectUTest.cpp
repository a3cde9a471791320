/*
 * Checks integer vectors, 3x3 matrices, planar hit tests and the point list, with expected values
 * that can be worked out by hand. Vectors hold whole numbers while matrices hold doubles, so
 * products are rounded and the inputs are mostly large enough to keep that rounding out of the
 * result. The limits of 32-bit numbers, zero lengths and refused arguments are checked next to the
 * ordinary cases.
 */
#include "core/VectU.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "core/MakroExceptionBase.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Entries are compared in storage order, row by row. The list decides how many are checked, so it
// needs exactly nine values: a shorter one skips entries and a longer one reads past the matrix.
void ExpectMatrixNear(const TMatrixx& m, std::initializer_list<double> e) {
    int i = 0;
    for (double v : e) {
        EXPECT_NEAR(m.E[i], v, 1e-12) << "entry " << i;
        ++i;
    }
}

TEST(Matrixx, StartsAsIdentityWithZeroPivot) {
    TMatrixx m;
    ExpectMatrixNear(m, {1, 0, 0, 0, 1, 0, 0, 0, 1});
    EXPECT_EQ(m.Vref, korvex::NullVect);
    EXPECT_EQ(m.Mul({1, -2, 3}), (TVect{1, -2, 3}));
}

TEST(Matrixx, TurnsMultiplyFromTheLeft) {
    TMatrixx m;
    // The cosine of the double nearest to pi/2 is about 6e-17, not 0. Rounding in Mul removes that
    // remainder, so the vectors can be compared exactly.
    m.TurnZ(kPi / 2);
    // (1, 0, 0) goes to (0, 1, 0) and a second quarter turn to (-1, 0, 0).
    EXPECT_EQ(m.Mul({1000, 0, 0}), (TVect{0, 1000, 0}));
    m.TurnZ(kPi / 2);
    EXPECT_EQ(m.Mul({1000, 0, 0}), (TVect{-1000, 0, 0}));

    TMatrixx x;
    x.TurnX(kPi / 2);
    EXPECT_EQ(x.Mul({0, 1000, 0}), (TVect{0, 0, 1000}));
    TMatrixx y;
    y.TurnY(kPi / 2);
    // A positive turn about Y takes x to +z. The right-hand rule, which TurnX and TurnZ follow,
    // would give -z, so the sign matters when turns are combined.
    EXPECT_EQ(y.Mul({1000, 0, 0}), (TVect{0, 0, 1000}));
}

TEST(Matrixx, MulRoundsHalvesToEven) {
    TMatrixx m;
    m.E[0] = 0.5;
    // Rounding halves away from zero would give 3 here; 3.5 gives 4 under both rules and cannot
    // tell them apart.
    EXPECT_EQ(m.Mul({5, 0, 0}).kx, 2);  // 2.5 -> 2
    EXPECT_EQ(m.Mul({7, 0, 0}).kx, 4);  // 3.5 -> 4
}

TEST(Matrixx, GlMatrixIsColumnMajorWithUnitCorner) {
    TMatrixx m;
    // E holds rows, so the first column of 1 to 9 is 1, 4, 7. The result lists columns, each
    // filled up with 0, and the last one is 0, 0, 0, 1.
    for (int i = 0; i < 9; ++i) m.E[i] = i + 1;
    const TGlMatrix gl = m.ConvertToGlMatrix();
    const TGlMatrix expected = {1, 4, 7, 0, 2, 5, 8, 0, 3, 6, 9, 0, 0, 0, 0, 1};
    EXPECT_EQ(gl, expected);
}

TEST(Matrixx, RechtMatrixPicksDistinctColumns) {
    TMatrixx m;
    m.Vref = {1, 2, 3};
    // rows: largest |entry| in column 1, then again column 1 (taken) -> column 2, then 0.
    const double e[9] = {0.1, -0.9, 0.2, 0.3, 0.8, -0.5, 0.6, 0.1, 0.1};
    std::copy(e, e + 9, m.E);
    // Columns must differ, or two rows would be equal and the matrix could not be inverted. The
    // signed form takes over the sign of the chosen entries: -0.9, -0.5 and 0.6 give -1, -1 and 1.
    const TMatrixx r = RechtMatrix(m);
    ExpectMatrixNear(r, {0, 1, 0, 0, 0, 1, 1, 0, 0});
    EXPECT_EQ(r.Vref, m.Vref);
    ExpectMatrixNear(RechtMatrixSigned(m), {0, -1, 0, 0, 0, -1, 1, 0, 0});
    const TMatrixx t = ReverseMatrix(m);
    // ReverseMatrix swaps rows and columns, which for a pure rotation is also its inverse.
    EXPECT_EQ(t.E[1], m.E[3]);
    EXPECT_EQ(t.E[5], m.E[7]);
    EXPECT_FALSE(MatrixChanged(m, DoubleMatrix(m)));
    EXPECT_TRUE(MatrixChanged(m, t));
}

TEST(Matrixx, RoundToMinus9CleansTurnNoise) {
    TMatrixx m;
    m.TurnZ(kPi / 2);
    m.TurnZ(-kPi / 2);
    m.RoundToMinus9();
    EXPECT_FALSE(MatrixChanged(m, TMatrixx()));
}

TEST(Vect, ComponentHelpers) {
    TVect a{5, -3, 7};
    VectMin(a, {1, 2, 9});
    EXPECT_EQ(a, (TVect{1, -3, 7}));
    VectMax(a, {4, 0, 0});
    EXPECT_EQ(a, (TVect{4, 0, 7}));
    VectAdd(a, {1, 1, 1});
    EXPECT_EQ(a, (TVect{5, 1, 8}));
    // The smallest int32_t has no positive counterpart, so its negation is held at the maximum
    // instead of overflowing.
    EXPECT_EQ(VectNeg({1, -2, std::numeric_limits<int32_t>::min()}),
              (TVect{-1, 2, std::numeric_limits<int32_t>::max()}));
    // The shift rounds down, not towards zero: -7 / 2 = -3.5 becomes -4.
    EXPECT_EQ(VectShr({-7, 8, 1}, 1), (TVect{-4, 4, 0}));
    EXPECT_EQ(korvex::VectShl({-7, 8, 1}, 1), (TVect{-14, 16, 2}));
    EXPECT_TRUE(VectInBox({0, 5, 10}, {0, 0, 0}, {10, 10, 10}));
    EXPECT_FALSE(VectInBox({0, 11, 10}, {0, 0, 0}, {10, 10, 10}));
    // -17 goes to -15, as 17 goes to 15; rounding down would give -20.
    EXPECT_EQ(VectToGrid({-17, 17, 20}, 5), (TVect{-15, 15, 20}));
    EXPECT_EQ(VectLength({3000, 4000, 0}), 5000);
    EXPECT_DOUBLE_EQ(VectLengthM({3000000, 0, 4000000}), 5.0);
    const TVect far{std::numeric_limits<int32_t>::max(), 0, 0};
    const TVect near{std::numeric_limits<int32_t>::min(), 0, 0};
    // The difference is 2^32 - 1, which does not fit into 32 bits. The 64-bit form returns it
    // exactly, and VectDistance stops at the maximum.
    EXPECT_EQ(VectDistance64(far, near), 4294967295LL);
    EXPECT_EQ(VectDistance(far, near), std::numeric_limits<int32_t>::max());
    TVect k;
    k[TKoord::ky] = 9;
    EXPECT_EQ(k.ky, 9);
}

TEST(Vect, InterpolationTurnsPartOfTheWay) {
    const TRealVect xAxis{1, 0, 0}, yAxis{0, 1, 0}, zAxis{0, 0, 1};
    EXPECT_EQ(InterpolateRotation({1000, 0, 0}, xAxis, yAxis, 1), (TVect{0, 1000, 0}));
    // This form turns half the way: 45 degrees of 1000000 give 707107 on both axes.
    EXPECT_EQ(InterpolateRotation2({1000000, 0, 0}, xAxis, yAxis), (TVect{707107, 707107, 0}));
    EXPECT_EQ(InterpolateRotation({1000, 0, 0}, xAxis, zAxis, 1), (TVect{0, 0, 1000}));
    // Equal axes span no plane to turn in, so the vector has to come back unchanged.
    EXPECT_EQ(InterpolateRotation({0, 0, 1000}, xAxis, xAxis, 3), (TVect{0, 0, 1000}));
    EXPECT_THROW(InterpolateRotation({1, 0, 0}, xAxis, yAxis, 0), EMakroException);
}

TEST(Vec2, UnpacksSignedHalves) {
    // The low half is x and the high half y, each read as a signed 16-bit number: 0005 gives 5 and
    // FFFE gives -2.
    EXPECT_EQ(Vec2FromLong(0xFFFE0005u), (TVec2{5, -2}));
    EXPECT_EQ(Vec2FromLong(0x00108000u), (TVec2{-32768, 16}));
}

struct HitCase {
    TVec2 a, b, p;
    int32_t t;
    bool hit;
    const char* shows;
};

TEST(Vec2, SegmentHitInTheSegmentsFrame) {
    const HitCase cases[] = {
        {{0, 0}, {100, 0}, {50, 3}, 3, true, "across within the tolerance"},
        {{0, 0}, {100, 0}, {50, 4}, 3, false, "across beyond it"},
        {{0, 0}, {100, 0}, {-3, 0}, 3, true, "before the start within t"},
        {{0, 0}, {100, 0}, {104, 0}, 3, false, "past the end beyond t"},
        {{0, 0}, {0, 100}, {2, 50}, 2, true, "vertical segment"},
        {{0, 100}, {0, 0}, {0, 101}, 2, true, "downward segment, start side"},
        {{10, 10}, {10, 10}, {10, 12}, 2, true, "zero length counts as pointing up"},
        {{0, 0}, {100, 100}, {50, 52}, 2, true, "diagonal, rounded to the nearer pixel"},
        {{0, 0}, {100, 100}, {40, 60}, 2, false, "diagonal, far off"},
    };
    // The point (50, 52) lies 2 / sqrt(2) = 1.41 beside the diagonal, which rounds to 1 and is
    // within 2; (40, 60) is about 14 away.
    for (const HitCase& c : cases) EXPECT_EQ(SegmentHit2D(c.a, c.b, c.p, c.t), c.hit) << c.shows;
    const TVec2 line[] = {{0, 0}, {100, 0}, {100, 100}};
    EXPECT_TRUE(PolylineHit2D(line, {101, 50}, 1));
    // (50, 50) lies on the line from the last point back to the first, so the miss shows that the
    // polyline is not closed. A single point forms no segment and is never hit.
    EXPECT_FALSE(PolylineHit2D(line, {50, 50}, 1));
    EXPECT_FALSE(PolylineHit2D(std::span<const TVec2>(line, 1), {0, 0}, 5));
}

}  // namespace

namespace {

TEST(Vect, ProjectionsOntoAxesAndSegments) {
    // The result is an offset along the axis, from the first argument to the second: 100 - 500 =
    // -400.
    EXPECT_EQ(ProjectPointOnAxis({500, 300, 0}, {100, 0, 0}, {1, 0, 0}), (TVect{-400, 0, 0}));
    TVect p;
    double along = -1;
    SegmentClosestPoint({50, 20, 0}, {0, 0, 0}, {100, 0, 0}, p, along);
    EXPECT_EQ(p, (TVect{50, 0, 0}));
    EXPECT_DOUBLE_EQ(along, 50);
    SegmentClosestPoint({-30, 20, 0}, {0, 0, 0}, {100, 0, 0}, p, along);
    EXPECT_EQ(p, (TVect{0, 0, 0}));
    EXPECT_DOUBLE_EQ(along, 0);
    // SegmentProjection keeps going past the ends, where SegmentClosestPoint stops at the start
    // point with a distance of 0.
    SegmentProjection({-30, 20, 0}, {0, 0, 0}, {100, 0, 0}, p, along);
    EXPECT_EQ(p, (TVect{-30, 0, 0}));
    EXPECT_DOUBLE_EQ(along, -30);
    // Without a length there is no direction to divide by, so the start point and the distance 0
    // are returned.
    SegmentClosestPoint({5, 5, 5}, {7, 7, 7}, {7, 7, 7}, p, along);  // zero-length segment
    EXPECT_EQ(p, (TVect{7, 7, 7}));
    EXPECT_DOUBLE_EQ(along, 0);
}

TEST(Vect, FloorDivModRoundsTheRemainder) {
    struct Case {
        int64_t value;
        double step;
        int64_t q, r;
    };
    // The quotient is rounded down and the remainder takes the sign of the step: 7 / -2 = -3.5
    // gives -4, and 7 - 8 leaves -1.
    const Case cases[] = {{10, 3, 3, 1}, {-10, 3, -4, 2}, {10, 2.5, 4, 0}, {7, -2, -4, -1}};
    for (const Case& c : cases) {
        int64_t q = 0, r = 0;
        FloorDivModInt(c.value, c.step, q, r);
        EXPECT_EQ(q, c.q) << c.value << " / " << c.step;
        EXPECT_EQ(r, c.r) << c.value << " / " << c.step;
    }
    int64_t q = 0, r = 0;
    EXPECT_THROW(FloorDivModInt(5, 0, q, r), EMakroException);
}

TEST(Matrixx, TurnerAboutAnAxisMatchesTheAxisTurns) {
    TBetaTetaGammaTurner turner;
    turner.PreCalc({0, 0, 5});  // length does not matter
    TMatrixx m;
    m.Vref = {1, 2, 3};
    turner.FillM(m, 0.7);
    TMatrixx z;
    z.TurnZ(0.7);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(m.E[i], z.E[i], 1e-15) << i;
    EXPECT_EQ(m.Vref, (TVect{1, 2, 3}));
    turner.PreCalc({1, 1, 1});
    // FillM replaces the rotation instead of adding to it: m still holds the turn by 0.7, yet x
    // goes exactly to y. Vref is left alone.
    turner.FillM(m, 2 * kPi / 3);  // a third turn about the diagonal cycles the axes
    EXPECT_EQ(m.Mul({1000, 0, 0}), (TVect{0, 1000, 0}));
}

}  // namespace

namespace {

TEST(Vec2, PointListRefusesIndicesOutside) {
    TPoint2DList list;
    list.Add({3, 4});
    EXPECT_EQ(list.GetPoint2D(0).Point(), (TVec2{3, 4}));
    // Index 1 equals the count and is the first one outside; -1 checks the lower end.
    EXPECT_THROW(list.GetPoint2D(1), EMakroException);
    EXPECT_THROW(list.GetPoint2D(-1), EMakroException);
    list.ClearPoint2DList();
    EXPECT_EQ(list.Count(), 0);
}

}  // namespace
