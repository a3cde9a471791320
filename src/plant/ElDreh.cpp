#include "plant/ElDreh.h"

#include <cmath>


void TElDreh::Store(TZStream& s) {
    TEl::Store(s);
    for (double e : Matrix.E) s.WriteReal(e);
    s.WriteVect(Matrix.Vref);
}

void TElDreh::Load(TZStream& s) {
    TEl::Load(s);
    for (double& e : Matrix.E) e = s.ReadReal();
    s.ReadVect(Matrix.Vref);
    UpdateCenter();
}

void TElDreh::UpdateCenter() { FCenter = Mitte(); }

void TElDreh::SetAbsPos(const TVect& p) {
    TEl::SetAbsPos(p);
    UpdateCenter();
}

void TElDreh::SetSize(const TVect& s) {
    TEl::SetSize(s);
    UpdateCenter();
    // A new box of an unturned element is its real size again.
    if (!MatrixChanged(Matrix, TMatrixx{})) FHasRealSize = false;
}

void TElDreh::RunMoveRelativOhneBrueder(const TVect& v) {
    TEl::RunMoveRelativOhneBrueder(v);
    UpdateCenter();
}

void TElDreh::BoxChanged() {
    TEl::BoxChanged();
    UpdateCenter();
}

void TElDreh::Tic1() {
    TEl::Tic1();
    if (RunWasTurned) {
        LastTurn.SetIdentity();
        RunWasTurned = false;
    }
}

void TElDreh::RunTurnSelf(const TMatrixx& d) {
    const TVect oldPos = FAbsPos;
    if (FRunTurnable && !FHasRealSize) {
        FWirklicheSize = FSize;
        FHasRealSize = true;
    }
    FCenter = TurnAboutPivot(d, FCenter);
    Matrix = MatrixMul(d, Matrix);
    LastTurn = MatrixMul(d, LastTurn);
    RunWasTurned = true;
    SetVisTurned2D(true);
    SetVisChanged3D(true);
    const TVect centre = FCenter;
    if (FRunTurnable)
        RefreshTurnedBox();
    else
        AbsPosAusCenter(centre);
    FCenter = centre;
    TVect moved = FAbsPos;
    VectAdd(moved, VectNeg(oldPos));
    VectAdd(LastMove, moved);
}

void TElDreh::EdiFlip(const TMatrixx& flip) {
    if (!FRunTurnable) {
        TEl::EdiFlip(flip);
        UpdateCenter();
        return;
    }
    if (!FHasRealSize) {
        FWirklicheSize = FSize;
        FHasRealSize = true;
    }
    FCenter = TurnAboutPivot(flip, FCenter);
    Matrix = MatrixMul(flip, Matrix);
    Matrix.RoundToMinus9();
    const TVect centre = FCenter;
    RefreshTurnedBox();
    FCenter = centre;
    SetVisTurned2D(true);
    SetVisChanged3D(true);
}

void TElDreh::SetRunSizeDreh(const TVect& realSize) {
    FWirklicheSize = realSize;
    FHasRealSize = true;
    const TVect centre = FCenter;
    RefreshTurnedBox();
    FCenter = centre;
    SetSimChanged(true);
}

void TElDreh::RefreshTurnedBox() {
    const TVect w = WirklicheSize();
    TVect size{};
    for (int i = 0; i < 3; ++i) {
        const double half = (std::abs(Matrix.E[3 * i]) * w.kx + std::abs(Matrix.E[3 * i + 1]) * w.ky +
                             std::abs(Matrix.E[3 * i + 2]) * w.kz) / 2;
        (i == 0 ? size.kx : i == 1 ? size.ky : size.kz) = 2 * korvex::RoundMy(half);
    }
    FSize = size;
    AbsPosAusCenter(FCenter);
}

TVect TElDreh::KubeGetE(int32_t ix, int32_t iy, int32_t iz) const {
    if (!FRunTurnable) return TEl::KubeGetE(ix, iy, iz);
    const TVect w = WirklicheSize();
    const TRealVect local{ix * w.kx / 2.0, iy * w.ky / 2.0, iz * w.kz / 2.0};
    const TRealVect t = Matrix.MulRealVect(local);
    return {korvex::RoundMy(t.x), korvex::RoundMy(t.y), korvex::RoundMy(t.z)};
}

TRealVect TElDreh::ToLocal(const TVect& p) const {
    const double dx = double(p.kx) - FCenter.kx, dy = double(p.ky) - FCenter.ky, dz = double(p.kz) - FCenter.kz;
    const double* e = Matrix.E;
    // The transposed matrix turns back into the element's frame.
    return {e[0] * dx + e[3] * dy + e[6] * dz, e[1] * dx + e[4] * dy + e[7] * dz, e[2] * dx + e[5] * dy + e[8] * dz};
}

bool TElDreh::InsideTurned(const TVect& p) const {
    if (!FRunTurnable) return TEl::InsideTurned(p);
    const TVect w = WirklicheSize();
    const TRealVect u = ToLocal(p);
    // Half a micrometre for the rounding of turned corners.
    return std::abs(u.x) <= w.kx / 2.0 + 0.5 && std::abs(u.y) <= w.ky / 2.0 + 0.5 && std::abs(u.z) <= w.kz / 2.0 + 0.5;
}

bool TElDreh::InsideTurned2(const TVect& p, int32_t& vz) const {
    if (FRunTurnable ? !InsideTurned(p) : !Inside(p)) return false;
    const TVect w = WirklicheSize();
    const double m22 = FRunTurnable ? Matrix.E[8] : 1.0;
    const double lift = w.kz / 2.0 - (FRunTurnable ? ToLocal(p).z : double(p.kz) - FCenter.kz);
    vz = std::abs(m22) > 1e-6 ? korvex::RoundMy(lift / m22) : 0;
    return true;
}

namespace {
bool CornerIn(const TEl& el, const TVect& p) { return el.FRunTurnable ? el.InsideTurned(p) : el.Inside(p); }
}  // namespace

bool TElDreh::OverLapp1(const TEl& other) const {
    if (!FRunTurnable) return TEl::OverLapp1(other);
    for (int32_t ix : {-1, 1})
        for (int32_t iy : {-1, 1})
            for (int32_t iz : {-1, 1}) {
                TVect a = KubeGetE(ix, iy, iz);
                VectAdd(a, FCenter);
                if (CornerIn(other, a)) return true;
            }
    return false;
}

bool TElDreh::OverLapp2(const TEl& other) const {
    if (!FRunTurnable) return TEl::OverLapp2(other);
    const TVect c = other.GetCenter();
    for (int32_t ix : {-1, 1})
        for (int32_t iy : {-1, 1})
            for (int32_t iz : {-1, 1}) {
                TVect a = other.KubeGetE(ix, iy, iz);
                VectAdd(a, other.FRunTurnable ? c : other.Mitte());
                if (InsideTurned(a)) return true;
            }
    return false;
}
