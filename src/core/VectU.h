#pragma once
// Integer vectors in micrometres (positions and sizes of the plant), real vectors,
// rotation matrices and the small 2D geometry of pictures and views.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

enum class TKoord : uint8_t { kx, ky, kz };

// Three signed 32-bit coordinates in micrometres.
struct TVect {
    int32_t kx = 0;
    int32_t ky = 0;
    int32_t kz = 0;

    int32_t& operator[](TKoord k) noexcept { return k == TKoord::kx ? kx : (k == TKoord::ky ? ky : kz); }
    int32_t operator[](TKoord k) const noexcept { return k == TKoord::kx ? kx : (k == TKoord::ky ? ky : kz); }
    bool operator==(const TVect&) const noexcept = default;
};

namespace korvex {
inline constexpr TVect NullVect{0, 0, 0};
}  // namespace korvex

namespace korvex {
// A coordinate computed in 64 bits, held to the range of TVect.
constexpr int32_t ClampToInt32(int64_t v) noexcept {
    return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
}
}  // namespace korvex

// One flag per coordinate.
using TBoolVector = std::array<bool, 3>;

struct TRealVect {
    double x = 0;
    double y = 0;
    double z = 0;
    bool operator==(const TRealVect&) const noexcept = default;
};

// A 2D integer point (pixels of a picture, a mouse position).
struct TVec2 {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const TVec2&) const noexcept = default;
};

// A 4 x 4 single-precision graphics matrix in OpenGL storage order (column after column).
using TGlMatrix = std::array<float, 16>;
using PGlMatrix = float*;

// A 3 x 3 rotation (or mirror) matrix with a pivot. E holds the entries row after row,
// entry (i, j) at 3i + j; column j is the image of the local axis j.
class TMatrixx {
public:
    TMatrixx() noexcept;  // identity, pivot zero

    double E[9];
    TVect Vref;

    double At(int row, int col) const noexcept { return E[3 * row + col]; }
    void SetIdentity() noexcept;

    // Multiplies the matrix from the left by the turn about the axis (angle in radians):
    // the row pair (1, 2), (0, 2) or (0, 1) becomes (c*first - s*second, s*first + c*second).
    void TurnX(double angle) noexcept;
    void TurnY(double angle) noexcept;
    void TurnZ(double angle) noexcept;

    // Matrix times vector; integer results rounded halves to even.
    TVect Mul(const TVect& v) const noexcept;
    TRealVect MulRealVect(const TRealVect& v) const noexcept;

    void RoundToMinus9() noexcept;  // every entry rounded to 9 decimal places
    void ConvertToGlMatrix(TGlMatrix& gl) const noexcept;
    TGlMatrix ConvertToGlMatrix() const noexcept;
};

TMatrixx DoubleMatrix(const TMatrixx& source);
// Every row 1 in the column of its largest absolute entry (each column used once), 0
// elsewhere; the pivot is the source's. The signed form keeps that entry's sign.
TMatrixx RechtMatrix(const TMatrixx& source);
TMatrixx RechtMatrixSigned(const TMatrixx& source);
TMatrixx ReverseMatrix(const TMatrixx& source);  // the transposed copy
bool MatrixChanged(const TMatrixx& a, const TMatrixx& b) noexcept;  // any of the nine entries differs
// The product a * b of the 3 x 3 parts; the pivot is b's.
TMatrixx MatrixMul(const TMatrixx& a, const TMatrixx& b) noexcept;
double MatrixDeterminant(const TMatrixx& m) noexcept;  // negative for a mirror
// The point turned about the matrix's pivot: M * (p - Vref) + Vref, rounded.
TVect TurnAboutPivot(const TMatrixx& m, const TVect& p) noexcept;

// --- integer vectors --------------------------------------------------------------------

namespace korvex {
// A length in whole micrometres: rounded halves to even, saturated to 32 bits.
int32_t RoundMy(double x) noexcept;
}  // namespace korvex

void VectMin(TVect& a, const TVect& b) noexcept;  // a becomes the component-wise minimum
void VectMax(TVect& a, const TVect& b) noexcept;
// Adds b into a, wrapping like the 32-bit arithmetic it replaces, without the undefined
// overflow (inline: every move of the scan adds).
inline void VectAdd(TVect& a, const TVect& b) noexcept {
    a.kx = static_cast<int32_t>(static_cast<uint32_t>(a.kx) + static_cast<uint32_t>(b.kx));
    a.ky = static_cast<int32_t>(static_cast<uint32_t>(a.ky) + static_cast<uint32_t>(b.ky));
    a.kz = static_cast<int32_t>(static_cast<uint32_t>(a.kz) + static_cast<uint32_t>(b.kz));
}
inline TVect VectPlus(TVect a, const TVect& b) noexcept {  // a + b
    VectAdd(a, b);
    return a;
}
TVect VectMinus(TVect a, const TVect& b) noexcept;  // a - b
TVect VectNeg(const TVect& v) noexcept;           // -INT32_MIN stays INT32_MAX
TVect VectShr(const TVect& v, int n) noexcept;    // arithmetic shift right of each component

namespace korvex {
TVect VectShl(const TVect& v, int n) noexcept;
}  // namespace korvex

bool VectInBox(const TVect& v, const TVect& lo, const TVect& hi) noexcept;  // bounds included
TVect VectToGrid(const TVect& v, int32_t step) noexcept;  // toward zero to multiples of step
int32_t VectLength(const TVect& v) noexcept;      // rounded to whole micrometres
double VectLengthM(const TVect& v) noexcept;      // in metres
int32_t VectDistance(const TVect& a, const TVect& b) noexcept;
int64_t VectDistance64(const TVect& a, const TVect& b) noexcept;

// The vector turned by 1/n of the rotation that turns direction `from` into `to`: a turn
// about the z axis (azimuth), then about the y axis (elevation). n is at least 1.
TVect InterpolateRotation(const TVect& v, const TRealVect& from, const TRealVect& to, int n);
TVect InterpolateRotation2(const TVect& v, const TRealVect& from, const TRealVect& to);

// The foot of the point on the axis through `base` along the unit `direction`, as the
// negated offset from the base: d = (point - base) . direction, result -(round(d * dir)).
TVect ProjectPointOnAxis(const TVect& point, const TVect& base, const TRealVect& direction) noexcept;
// The point of the segment nearest to `point` (limited to the segment) and its distance
// from the segment start in micrometres. A segment of length 0 gives its start.
void SegmentClosestPoint(const TVect& point, const TVect& start, const TVect& end, TVect& closest,
                         double& along) noexcept;
// The projection onto the segment's line, not limited, with the signed distance from start.
void SegmentProjection(const TVect& point, const TVect& start, const TVect& end, TVect& projected,
                       double& along) noexcept;

// Floor quotient of value by a float step and the remainder value - round(step * quotient);
// raises EMakroException for a step of 0 (or one that is no number).
void FloorDivModInt(int64_t value, double step, int64_t& quotient, int64_t& remainder);

// Turns about an arbitrary axis: PreCalc takes the axis direction (any length but 0),
// FillM writes the turn by the angle (radians, right-handed) into the matrix's 3 x 3 part;
// the caller sets the pivot.
class TBetaTetaGammaTurner {
public:
    void PreCalc(const TRealVect& axis) noexcept;
    void FillM(TMatrixx& m, double angle) const noexcept;

private:
    TRealVect FAxis{0, 0, 1};
};

// --- real vectors -----------------------------------------------------------------------

double Vec3Length(const TRealVect& v) noexcept;
TRealVect Vec3Div(const TRealVect& v, double divisor) noexcept;
std::array<float, 3> Vec3ToSingles(const TRealVect& v) noexcept;

// --- 2D ---------------------------------------------------------------------------------

// A 2D point of a picture's outline.
struct TPoint2D {
    int32_t x = 0;
    int32_t y = 0;
    TVec2 Point() const noexcept { return {x, y}; }  // as a screen point
    bool operator==(const TPoint2D&) const noexcept = default;
};

class TPoint2DList {
public:
    void Add(const TPoint2D& p) { FPoints.push_back(p); }
    int Count() const noexcept { return static_cast<int>(FPoints.size()); }
    // Raises EMakroException for an index outside the list.
    const TPoint2D& GetPoint2D(int index) const;
    void ClearPoint2DList() noexcept { FPoints.clear(); }

private:
    std::vector<TPoint2D> FPoints;
};

// A mouse point packed into a window message: low 16 bits x, high 16 bits y, both signed.
TVec2 Vec2FromLong(uint32_t packed) noexcept;
// True when P lies within t of the segment A-B: in the segment's own frame (angle in single
// precision, turned coordinates rounded halves to even) |y| <= t and -t <= x <= length + t.
bool SegmentHit2D(const TVec2& a, const TVec2& b, const TVec2& p, int32_t t) noexcept;
// True when P hits one of the segments points[i] -> points[i + 1], tried in order;
// false for fewer than two points.
bool PolylineHit2D(std::span<const TVec2> points, const TVec2& p, int32_t t) noexcept;
