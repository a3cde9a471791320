#include "core/VectU.h"

#include "core/MakroExceptionBase.h"
#include "core/NumText.h"
#include "core/SiUnits.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

using korvex::RoundHalfEvenInt32;

namespace {

int32_t Saturate(int64_t v) noexcept {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void TurnRows(double* e, int first, int second, double angle) noexcept {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    for (int j = 0; j < 3; ++j) {
        const double a = e[3 * first + j];
        const double b = e[3 * second + j];
        e[3 * first + j] = c * a - s * b;
        e[3 * second + j] = s * a + c * b;
    }
}

TMatrixx Recht(const TMatrixx& source, bool keepSign) {
    TMatrixx m;
    m.Vref = source.Vref;
    bool used[3] = {false, false, false};
    for (int i = 0; i < 3; ++i) {
        int best = -1;
        for (int j = 0; j < 3; ++j)
            if (!used[j] && (best < 0 || std::fabs(source.At(i, j)) > std::fabs(source.At(i, best)))) best = j;
        used[best] = true;
        for (int j = 0; j < 3; ++j) m.E[3 * i + j] = 0;
        m.E[3 * i + best] = keepSign && source.At(i, best) < 0 ? -1.0 : 1.0;
    }
    return m;
}

double Length(double x, double y, double z) noexcept { return std::sqrt(x * x + y * y + z * z); }

// Rotation matrices as plain arrays for the interpolation below.
struct M3 {
    double e[9];
};

M3 RotZ(double a) {
    const double c = std::cos(a), s = std::sin(a);
    return {{c, -s, 0, s, c, 0, 0, 0, 1}};
}

M3 RotY(double a) {
    const double c = std::cos(a), s = std::sin(a);
    return {{c, 0, s, 0, 1, 0, -s, 0, c}};
}

M3 Mul3(const M3& a, const M3& b) {
    M3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r.e[3 * i + j] += a.e[3 * i + k] * b.e[3 * k + j];
    return r;
}

}  // namespace

TMatrixx::TMatrixx() noexcept : E{}, Vref{} { SetIdentity(); }

void TMatrixx::SetIdentity() noexcept {
    for (int i = 0; i < 9; ++i) E[i] = (i % 4 == 0) ? 1.0 : 0.0;
}

void TMatrixx::TurnX(double angle) noexcept { TurnRows(E, 1, 2, angle); }
void TMatrixx::TurnY(double angle) noexcept { TurnRows(E, 0, 2, angle); }
void TMatrixx::TurnZ(double angle) noexcept { TurnRows(E, 0, 1, angle); }

TVect TMatrixx::Mul(const TVect& v) const noexcept {
    const double x = v.kx, y = v.ky, z = v.kz;
    return {RoundHalfEvenInt32(E[0] * x + E[1] * y + E[2] * z), RoundHalfEvenInt32(E[3] * x + E[4] * y + E[5] * z),
            RoundHalfEvenInt32(E[6] * x + E[7] * y + E[8] * z)};
}

TRealVect TMatrixx::MulRealVect(const TRealVect& v) const noexcept {
    return {E[0] * v.x + E[1] * v.y + E[2] * v.z, E[3] * v.x + E[4] * v.y + E[5] * v.z,
            E[6] * v.x + E[7] * v.y + E[8] * v.z};
}

void TMatrixx::RoundToMinus9() noexcept {
    for (double& e : E) e = std::nearbyint(e * 1e9) / 1e9;
}

void TMatrixx::ConvertToGlMatrix(TGlMatrix& gl) const noexcept {
    gl.fill(0.0f);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) gl[4 * col + row] = static_cast<float>(E[3 * row + col]);
    gl[15] = 1.0f;
}

TGlMatrix TMatrixx::ConvertToGlMatrix() const noexcept {
    TGlMatrix gl;
    ConvertToGlMatrix(gl);
    return gl;
}

TMatrixx DoubleMatrix(const TMatrixx& source) { return source; }
TMatrixx RechtMatrix(const TMatrixx& source) { return Recht(source, false); }
TMatrixx RechtMatrixSigned(const TMatrixx& source) { return Recht(source, true); }

TMatrixx ReverseMatrix(const TMatrixx& source) {
    TMatrixx m;
    m.Vref = source.Vref;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m.E[3 * i + j] = source.E[3 * j + i];
    return m;
}

TMatrixx MatrixMul(const TMatrixx& a, const TMatrixx& b) noexcept {
    TMatrixx r = b;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double sum = 0;
            for (int k = 0; k < 3; ++k) sum += a.E[3 * i + k] * b.E[3 * k + j];
            r.E[3 * i + j] = sum;
        }
    return r;
}

double MatrixDeterminant(const TMatrixx& m) noexcept {
    const double* e = m.E;
    return e[0] * (e[4] * e[8] - e[5] * e[7]) - e[1] * (e[3] * e[8] - e[5] * e[6]) + e[2] * (e[3] * e[7] - e[4] * e[6]);
}

TVect TurnAboutPivot(const TMatrixx& m, const TVect& p) noexcept {
    TVect d{p.kx - m.Vref.kx, p.ky - m.Vref.ky, p.kz - m.Vref.kz};
    TVect t = m.Mul(d);
    VectAdd(t, m.Vref);
    return t;
}

int32_t korvex::RoundMy(double x) noexcept { return RoundHalfEvenInt32(x); }

bool MatrixChanged(const TMatrixx& a, const TMatrixx& b) noexcept {
    for (int i = 0; i < 9; ++i)
        if (a.E[i] != b.E[i]) return true;
    return false;
}

// --- integer vectors --------------------------------------------------------------------

void VectMin(TVect& a, const TVect& b) noexcept {
    a.kx = std::min(a.kx, b.kx);
    a.ky = std::min(a.ky, b.ky);
    a.kz = std::min(a.kz, b.kz);
}

void VectMax(TVect& a, const TVect& b) noexcept {
    a.kx = std::max(a.kx, b.kx);
    a.ky = std::max(a.ky, b.ky);
    a.kz = std::max(a.kz, b.kz);
}

TVect VectMinus(TVect a, const TVect& b) noexcept {
    VectAdd(a, VectNeg(b));
    return a;
}

TVect VectNeg(const TVect& v) noexcept {
    return {Saturate(-int64_t{v.kx}), Saturate(-int64_t{v.ky}), Saturate(-int64_t{v.kz})};
}

TVect VectShr(const TVect& v, int n) noexcept {
    n = std::clamp(n, 0, 31);
    return {v.kx >> n, v.ky >> n, v.kz >> n};
}

TVect korvex::VectShl(const TVect& v, int n) noexcept {
    n = std::clamp(n, 0, 31);
    return {Saturate(int64_t{v.kx} * (int64_t{1} << n)), Saturate(int64_t{v.ky} * (int64_t{1} << n)),
            Saturate(int64_t{v.kz} * (int64_t{1} << n))};
}

bool VectInBox(const TVect& v, const TVect& lo, const TVect& hi) noexcept {
    return lo.kx <= v.kx && v.kx <= hi.kx && lo.ky <= v.ky && v.ky <= hi.ky && lo.kz <= v.kz && v.kz <= hi.kz;
}

TVect VectToGrid(const TVect& v, int32_t step) noexcept {
    if (step == 0) return v;
    auto g = [step](int32_t c) { return static_cast<int32_t>(int64_t{c} / step * step); };
    return {g(v.kx), g(v.ky), g(v.kz)};
}

int32_t VectLength(const TVect& v) noexcept { return RoundHalfEvenInt32(Length(v.kx, v.ky, v.kz)); }

double VectLengthM(const TVect& v) noexcept { return korvex::MyToSi(Length(v.kx, v.ky, v.kz)); }

int64_t VectDistance64(const TVect& a, const TVect& b) noexcept {
    const double dx = double(int64_t{a.kx} - b.kx), dy = double(int64_t{a.ky} - b.ky),
                 dz = double(int64_t{a.kz} - b.kz);
    return korvex::RoundHalfEven(Length(dx, dy, dz));
}

int32_t VectDistance(const TVect& a, const TVect& b) noexcept { return Saturate(VectDistance64(a, b)); }

TVect InterpolateRotation(const TVect& v, const TRealVect& from, const TRealVect& to, int n) {
    if (n < 1) throw EMakroException("InterpolateRotation: the number of steps must be at least 1");
    const double a1 = std::atan2(from.y, from.x);
    const double a2 = std::atan2(to.y, to.x);
    const double e1 = std::atan2(from.z, std::hypot(from.x, from.y));
    const double e2 = std::atan2(to.z, std::hypot(to.x, to.y));
    double da = a2 - a1;
    if (da > std::numbers::pi) da -= 2 * std::numbers::pi;
    if (da < -std::numbers::pi) da += 2 * std::numbers::pi;
    // Into the frame of `from` (azimuth 0), lift by the share of the elevation change about
    // the y axis, then back out with the share of the azimuth change.
    const M3 r = Mul3(RotZ(a1 + da / n), Mul3(RotY(-(e2 - e1) / n), RotZ(-a1)));
    const double x = v.kx, y = v.ky, z = v.kz;
    return {RoundHalfEvenInt32(r.e[0] * x + r.e[1] * y + r.e[2] * z),
            RoundHalfEvenInt32(r.e[3] * x + r.e[4] * y + r.e[5] * z),
            RoundHalfEvenInt32(r.e[6] * x + r.e[7] * y + r.e[8] * z)};
}

TVect InterpolateRotation2(const TVect& v, const TRealVect& from, const TRealVect& to) {
    return InterpolateRotation(v, from, to, 2);
}

namespace {

// Parameter of the point's foot on the segment's line (0 at start, 1 at end) and the
// segment's length; length 0 gives parameter 0.
double FootParameter(const TVect& point, const TVect& start, const TVect& end, double& length) noexcept {
    const double dx = double(end.kx) - start.kx, dy = double(end.ky) - start.ky, dz = double(end.kz) - start.kz;
    const double len2 = dx * dx + dy * dy + dz * dz;
    length = std::sqrt(len2);
    if (len2 == 0) return 0;
    const double px = double(point.kx) - start.kx, py = double(point.ky) - start.ky,
                 pz = double(point.kz) - start.kz;
    return (px * dx + py * dy + pz * dz) / len2;
}

TVect PointAt(const TVect& start, const TVect& end, double t) noexcept {
    return {RoundHalfEvenInt32(start.kx + t * (double(end.kx) - start.kx)),
            RoundHalfEvenInt32(start.ky + t * (double(end.ky) - start.ky)),
            RoundHalfEvenInt32(start.kz + t * (double(end.kz) - start.kz))};
}

}  // namespace

TVect ProjectPointOnAxis(const TVect& point, const TVect& base, const TRealVect& direction) noexcept {
    const double d = (double(point.kx) - base.kx) * direction.x + (double(point.ky) - base.ky) * direction.y +
                     (double(point.kz) - base.kz) * direction.z;
    return VectNeg({RoundHalfEvenInt32(d * direction.x), RoundHalfEvenInt32(d * direction.y),
                    RoundHalfEvenInt32(d * direction.z)});
}

void SegmentClosestPoint(const TVect& point, const TVect& start, const TVect& end, TVect& closest,
                         double& along) noexcept {
    double length = 0;
    const double t = std::clamp(FootParameter(point, start, end, length), 0.0, 1.0);
    closest = PointAt(start, end, t);
    along = t * length;
}

void SegmentProjection(const TVect& point, const TVect& start, const TVect& end, TVect& projected,
                       double& along) noexcept {
    double length = 0;
    const double t = FootParameter(point, start, end, length);
    projected = PointAt(start, end, t);
    along = t * length;
}

void FloorDivModInt(int64_t value, double step, int64_t& quotient, int64_t& remainder) {
    if (step == 0 || !std::isfinite(step)) throw EMakroException("FloorDivModInt: step must not be 0");
    quotient = static_cast<int64_t>(std::floor(static_cast<double>(value) / step));
    remainder = value - korvex::RoundHalfEven(step * static_cast<double>(quotient));
}

void TBetaTetaGammaTurner::PreCalc(const TRealVect& axis) noexcept {
    const double len = Length(axis.x, axis.y, axis.z);
    if (len > 0) FAxis = {axis.x / len, axis.y / len, axis.z / len};
}

void TBetaTetaGammaTurner::FillM(TMatrixx& m, double angle) const noexcept {
    // Rodrigues: R = c I + s [k]x + (1 - c) k k^T.
    const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    const double x = FAxis.x, y = FAxis.y, z = FAxis.z;
    const double e[9] = {c + t * x * x,     t * x * y - s * z, t * x * z + s * y,
                         t * x * y + s * z, c + t * y * y,     t * y * z - s * x,
                         t * x * z - s * y, t * y * z + s * x, c + t * z * z};
    std::copy(e, e + 9, m.E);
}

// --- real vectors -----------------------------------------------------------------------

double Vec3Length(const TRealVect& v) noexcept { return Length(v.x, v.y, v.z); }

TRealVect Vec3Div(const TRealVect& v, double divisor) noexcept {
    return {v.x / divisor, v.y / divisor, v.z / divisor};
}

std::array<float, 3> Vec3ToSingles(const TRealVect& v) noexcept {
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

// --- 2D ---------------------------------------------------------------------------------

const TPoint2D& TPoint2DList::GetPoint2D(int index) const {
    if (index < 0 || index >= Count())
        throw EMakroException("TPoint2DList: index " + std::to_string(index) + " outside 0.." +
                              std::to_string(Count() - 1));
    return FPoints[static_cast<std::size_t>(index)];
}

TVec2 Vec2FromLong(uint32_t packed) noexcept {
    return {static_cast<int16_t>(packed & 0xFFFF), static_cast<int16_t>(packed >> 16)};
}

bool SegmentHit2D(const TVec2& a, const TVec2& b, const TVec2& p, int32_t t) noexcept {
    const double dx = double(int64_t{b.x} - a.x), dy = double(int64_t{b.y} - a.y);
    const double ex = double(int64_t{p.x} - a.x), ey = double(int64_t{p.y} - a.y);
    float angle;
    if (dx == 0) angle = dy >= 0 ? std::numbers::pi_v<float> / 2 : -std::numbers::pi_v<float> / 2;
    else angle = std::atan2(static_cast<float>(dy), static_cast<float>(dx));
    const double c = std::cos(static_cast<double>(angle));
    const double s = std::sin(static_cast<double>(angle));
    // Turned by minus the angle: the segment lies on the x axis.
    const int64_t dxr = korvex::RoundHalfEven(dx * c + dy * s);
    const int64_t exr = korvex::RoundHalfEven(ex * c + ey * s);
    const int64_t eyr = korvex::RoundHalfEven(-ex * s + ey * c);
    return (eyr < 0 ? -eyr : eyr) <= t && -int64_t{t} <= exr && exr <= dxr + t;
}

bool PolylineHit2D(std::span<const TVec2> points, const TVec2& p, int32_t t) noexcept {
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        if (SegmentHit2D(points[i], points[i + 1], p, t)) return true;
    return false;
}
