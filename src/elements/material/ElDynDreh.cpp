#include "elements/material/ElDynDreh.h"
#include "core/SiUnits.h"
#include "elements/material/ElDynChange.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "core/AsciiText.h"
#include "core/MakroExceptionBase.h"
#include "core/ZStream.h"
#include "core/ZStreamErrors.h"
#include "elements/material/ElFBandDreh.h"
#include "elements/material/ElFBogen.h"
#include "elements/material/ElMarker.h"
#include "elements/signal/SensorLists.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"

namespace korvex {
std::atomic<bool> VernichterSemis{false};
}  // namespace korvex

namespace {
using korvex::RoundMy;

int32_t ClassOf(int32_t ix, int32_t iy, int32_t iz) { return std::abs(ix) + std::abs(iy) + std::abs(iz); }


// The transposed 3 x 3 part times a vector (the inverse of a turn), rounded.
TVect MulTransposed(const TMatrixx& m, const TVect& v) { return ReverseMatrix(m).Mul(v); }

// Floor indexes over the hooks, turnable belts and curves that rotatable products ask: a
// product asks only those near it, so the scan stays linear in large plants.
korvex::TSensorIndex& HakenIndex() {
    static korvex::TSensorIndex index(SimGlobals().HakenListe);
    return index;
}
korvex::TSensorIndex& FBandDrehIndex() {
    static korvex::TSensorIndex index(SimGlobals().FBandDrehListe);
    return index;
}
korvex::TSensorIndex& BogenIndex() {
    static korvex::TSensorIndex index(SimGlobals().BogenListe);
    return index;
}

// The places of a curve's lines a rotatable product's tick reads (its first line, its box,
// its turn point and its turn), from the curve's start: the same for every curve, taken from
// the first curve a product meets.
// (A product keeps a curve only after it met one, so the first call names a curve.)
using TBogenLines = std::array<std::ptrdiff_t, 4>;
const TBogenLines& BogenLines(const TElFBogenX* met) {
    static const TBogenLines lines = [met]() -> TBogenLines {
        if (!met) return {};
        const char* at = reinterpret_cast<const char*>(met);
        return {0, reinterpret_cast<const char*>(&met->FAbsPos) - at,
                reinterpret_cast<const char*>(&met->FTurnPoint) - at, reinterpret_cast<const char*>(&met->Phi) - at};
    }();
    return lines;
}

}  // namespace

// ---- the grid ----------------------------------------------------------------------------------

TBigCube::TBigCube(const TVect& size) {
    // Room for every point but the centre at once: a product made per conversion does not
    // grow the list step by step.
    List.reserve(26);
    RefreshList();
    // The points start at zero, as the grid of an empty size has them (every product is
    // made that way and inflated to its size afterwards).
    if (!(size == TVect{})) Inflate(size);
}

void TBigCube::Inflate(const TVect& size) {
    FTurned = false;
    const TVect h{size.kx / 2, size.ky / 2, size.kz / 2};
    for (int32_t i = -1; i <= 1; ++i)
        for (int32_t j = -1; j <= 1; ++j)
            for (int32_t k = -1; k <= 1; ++k) {
                TDynDrecke& p = At(i, j, k);
                p.Base = {i * h.kx, j * h.ky, k * h.kz};
                p.cx = p.Base.kx;
                p.cy = p.Base.ky;
                p.cz = p.Base.kz;
            }
    const TDynDrecke& c = At(-1, -1, -1);
    BaseLen = std::sqrt(double(c.cx) * c.cx + double(c.cy) * c.cy + double(c.cz) * c.cz);
}

void TBigCube::RefreshList() {
    FTurned = false;
    List.clear();
    for (int32_t i = -1; i <= 1; ++i)
        for (int32_t j = -1; j <= 1; ++j)
            for (int32_t k = -1; k <= 1; ++k)
                if (HasPoints(static_cast<TCubePoints>(ClassOf(i, j, k)))) List.push_back(&At(i, j, k));
}

void TBigCube::SetPoints(TCubePoints c, bool on) {
    if (on)
        FPointSet = static_cast<uint8_t>(FPointSet | (1u << c));
    else
        FPointSet = static_cast<uint8_t>(FPointSet & ~(1u << c));
    RefreshList();
}

void TBigCube::SetE(BcIdx ix, BcIdx iy, BcIdx iz, const TVect& c) {
    FTurned = false;
    TDynDrecke& p = At(ix, iy, iz);
    p.cx = c.kx;
    p.cy = c.ky;
    p.cz = c.kz;
}

void TBigCube::SetEckenBases(const TVect& b) {
    FTurned = false;
    for (int32_t i : {-1, 1})
        for (int32_t j : {-1, 1})
            for (int32_t k : {-1, 1}) At(i, j, k).Base = {i * b.kx, j * b.ky, k * b.kz};
}

void TBigCube::SetEckenCxCyCz(const TVect& b, const TMatrixx& m) {
    const TVect x = m.Mul({b.kx, 0, 0}), y = m.Mul({0, b.ky, 0}), z = m.Mul({0, 0, b.kz});
    for (int32_t j : {-1, 1})
        for (int32_t k : {-1, 1}) {
            const TVect c{x.kx + j * y.kx + k * z.kx, x.ky + j * y.ky + k * z.ky, x.kz + j * y.kz + k * z.kz};
            SetE(1, j, k, c);
            SetE(-1, -j, -k, VectNeg(c));
        }
}

void TBigCube::SetEckenAxAyAz(const TVect& centre) {
    for (int32_t i : {-1, 1})
        for (int32_t j : {-1, 1})
            for (int32_t k : {-1, 1}) {
                TDynDrecke& p = At(i, j, k);
                p.ax = centre.kx + p.cx;
                p.ay = centre.ky + p.cy;
                p.az = centre.kz + p.cz;
            }
}

void TBigCube::Turn(const TMatrixx& m) {
    const double* e = m.E;
    if (FTurned && std::equal(e, e + 9, FTurnedBy.begin())) return;
    const TVect b = At(1, 1, 1).Base;
    // Each of the nine products rounded on its own.
    const TVect x{RoundMy(b.kx * e[0]), RoundMy(b.kx * e[3]), RoundMy(b.kx * e[6])};
    const TVect y{RoundMy(b.ky * e[1]), RoundMy(b.ky * e[4]), RoundMy(b.ky * e[7])};
    const TVect z{RoundMy(b.kz * e[2]), RoundMy(b.kz * e[5]), RoundMy(b.kz * e[8])};
    // The corners always, the face centres and the edge middles when active (the centre
    // keeps 0).
    auto set = [&](const TTurnPoint& q) {
        TDynDrecke& p = FE[q.Slot];
        p.cx = q.I * x.kx + q.J * y.kx + q.K * z.kx;
        p.cy = q.I * x.ky + q.J * y.ky + q.K * z.ky;
        p.cz = q.I * x.kz + q.J * y.kz + q.K * z.kz;
    };
    for (std::size_t n = 0; n < CornerCount; ++n) set(TurnPoints[n]);
    if (FPointSet & (1u << cpCenters | 1u << cpKanten))
        for (std::size_t n = CornerCount; n < TurnPoints.size(); ++n)
            if (HasPoints(static_cast<TCubePoints>(ClassOf(TurnPoints[n].I, TurnPoints[n].J, TurnPoints[n].K))))
                set(TurnPoints[n]);
    std::copy(e, e + 9, FTurnedBy.begin());
    FTurned = true;
}

void TBigCube::Store(TZStream& s) const {
    // In grid order, whatever the places in memory.
    for (uint8_t slot : Slots) {
        const TDynDrecke& p = FE[slot];
        for (int32_t v : {p.vx, p.vy, p.vz, p.fx, p.fy, p.fz, p.ax, p.ay, p.az}) s.WriteInteger(v);
        s.WriteVect(p.Base);
    }
    uint8_t block[32] = {};
    block[0] = FPointSet;
    s.WriteBuffer(block, sizeof block);
    s.WriteReal(BaseLen);
}

void TBigCube::Load(TZStream& s) {
    FTurned = false;
    for (uint8_t slot : Slots) {
        TDynDrecke& p = FE[slot];
        for (int32_t* v : {&p.vx, &p.vy, &p.vz, &p.fx, &p.fy, &p.fz, &p.ax, &p.ay, &p.az}) *v = s.ReadInteger();
        s.ReadVect(p.Base);
    }
    uint8_t block[32];
    s.ReadBuffer(block, sizeof block);
    FPointSet = static_cast<uint8_t>(block[0] & 0x0F);
    BaseLen = s.ReadReal();
    // A base far beyond any plant would overflow the turned positions.
    constexpr int32_t limit = 1 << 29;
    for (const TDynDrecke& p : FE)
        if (std::abs(p.Base.kx) > limit || std::abs(p.Base.ky) > limit || std::abs(p.Base.kz) > limit)
            throw korvex::EStreamCorrupt("Datei ist beschädigt: Punktraster eines drehbaren Dynamiks");
    RefreshList();
}

// ---- creation, lists, deletion -----------------------------------------------------------------

void TElDynDreh::JoinGlobalLists() {
    SimGlobals().DrehDynListe.PrefetchMember(this);  // asked with the lists the element joins
    TElVis::JoinGlobalLists();
    AddToList(SimGlobals().DrehDynListe);
}

void TElDynDreh::ModulWerdeUnTot() {
    korvex::DynMoverAbmelden(this);
    TElDynamik::ModulWerdeUnTot();
}

void TElDynDreh::InitDynDreh(const TVect& centre, const TVect& size, const TDynBaseData& base) {
    DynBaseData = base;
    SetSize(size);  // inflates the grid
    FCenter = centre;
    FVisImageRec = base.DynImageTypeRec;
    FVisColor = base.DynNormalColor;
    SetVisColorRun(base.DynNormalColor);
    FVisIsLabel = base.DynMitLabel;
    // The grid's list of points is made anew only for classes that change.
    if (FCube.HasPoints(cpCenters) != base.DynCenterPoints) FCube.SetPoints(cpCenters, base.DynCenterPoints);
    if (FCube.HasPoints(cpKanten) != base.DynEdgePoints) FCube.SetPoints(cpKanten, base.DynEdgePoints);
    FRunTurnable = true;
    RunBuild();
    FOldPos = FAbsPos;
    FOldDiaEcke = DiaEckeFunc();
    LastMove = {};
}

void TElDynDreh::SetSize(const TVect& s) {
    SetSimChanged(true);
    const int32_t d = VectLength(s);
    FSize = {d, d, d};
    FCube.Inflate(s);
    BoxChanged();
}

TVect TElDynDreh::WirklicheSize() const {
    const TVect b = FCube.At(1, 1, 1).Base;
    return {2 * b.kx, 2 * b.ky, 2 * b.kz};
}

TRealVect TElDynDreh::GlWirklicheSizeHalbe() const {
    const TVect b = FCube.At(1, 1, 1).Base;
    return {korvex::MyToSi(b.kx), korvex::MyToSi(b.ky), korvex::MyToSi(b.kz)};
}

void TElDynDreh::SetCenterPoints(bool v) { FCube.SetPoints(cpCenters, v); }
void TElDynDreh::SetEdgePoints(bool v) { FCube.SetPoints(cpKanten, v); }

int32_t TElDynDreh::HighestPoint() const {
    int32_t z = INT32_MIN;
    for (int32_t i : {-1, 1})
        for (int32_t j : {-1, 1})
            for (int32_t k : {-1, 1}) z = std::max(z, FCube.At(i, j, k).cz);
    return z + FCenter.kz;
}

int32_t TElDynDreh::LowestPoint() const {
    int32_t z = INT32_MAX;
    for (int32_t i : {-1, 1})
        for (int32_t j : {-1, 1})
            for (int32_t k : {-1, 1}) z = std::min(z, FCube.At(i, j, k).cz);
    return z + FCenter.kz;
}

TVect TElDynDreh::MaxVect() const {
    TVect m{};
    for (int32_t i = -1; i <= 1; ++i)
        for (int32_t j = -1; j <= 1; ++j)
            for (int32_t k = -1; k <= 1; ++k) VectMax(m, FCube.GetE(i, j, k));
    return m;
}

// ---- turns and build ---------------------------------------------------------------------------

void TElDynDreh::RunBuild() {
    FCube.Turn(Matrix);
    SetAbsPos({FCenter.kx - FSize.kx / 2, FCenter.ky - FSize.ky / 2, FCenter.kz - FSize.kz / 2});
    FCenter = {FAbsPos.kx + FSize.kx / 2, FAbsPos.ky + FSize.ky / 2, FAbsPos.kz + FSize.kz / 2};
    SetVisColorRun(Alarm ? DynBaseData.DynAlarmColor : DynBaseData.DynNormalColor);
    // The marks sit where their offsets, turned with the product, put them.
    for (int32_t i = 0; i < FMarkerList.Count(); ++i) {
        auto* m = korvex::MarkerOf(FMarkerList.GetMarker(i));
        if (!m || m->FModulIsUnTot) continue;
        const TVect rel = FMarkerList.GetEntry(i).RelPos;
        TVect c = VectPlus(FCenter, Matrix.Vref);
        VectAdd(c, Matrix.Mul(VectMinus(rel, Matrix.Vref)));
        if (MatrixChanged(m->Matrix, Matrix) || !(m->Matrix.Vref == Matrix.Vref)) {
            m->Matrix = Matrix;
            m->SetVisChanged3D(true);
        }
        m->PlaceAtCenter(c);
    }
    builted = true;
}

void TElDynDreh::RunMoveTurn(const TMatrixx& d) {
    FCenter = TurnAboutPivot(d, FCenter);
    LastTurn = MatrixMul(d, LastTurn);
    Matrix = MatrixMul(d, Matrix);
    RunWasTurned = true;
    SetVisTurned2D(true);
    SetVisChanged3D(true);
    RunBuild();
}

void TElDynDreh::Turn(double ax, double ay, double az, double mult) {
    if (std::abs(ax) < 1e-7) ax = 0;
    if (std::abs(ay) < 1e-7) ay = 0;
    if (std::abs(az) < 1e-7) az = 0;
    const double a = std::sqrt(ax * ax + ay * ay + az * az);
    if (a / mult == 0) return;
    SetVisTurned2D(true);
    SetVisChanged3D(true);
    const double theta = std::atan2(std::sqrt(ax * ax + ay * ay), az), phi = std::atan2(ay, ax);
    Matrix.TurnZ(-phi);
    Matrix.TurnY(theta);
    Matrix.TurnZ(a / mult);
    Matrix.TurnY(-theta);
    Matrix.TurnZ(phi);
    RunBuild();
}

void TElDynDreh::StoreMatrix() {
    if (!FMoverData.FStoredMatrix)
        FMoverData.FStoredMatrix = std::make_unique<TMatrixx>(Matrix);
    else
        *FMoverData.FStoredMatrix = Matrix;
}

void TElDynDreh::TurnStoredMatrix(double ax, double ay, double az) {
    const double a = std::sqrt(ax * ax + ay * ay + az * az);
    if (a == 0) return;
    if (FMoverData.FStoredMatrix) Matrix = *FMoverData.FStoredMatrix;
    SetVisTurned2D(true);
    SetVisChanged3D(true);
    const double theta = std::atan2(std::sqrt(ax * ax + ay * ay), az), phi = std::atan2(ay, ax);
    Matrix.TurnZ(-phi);
    Matrix.TurnY(theta);
    Matrix.TurnZ(a);
    Matrix.TurnY(-theta);
    Matrix.TurnZ(phi);
    RunBuild();
}

void TElDynDreh::TurnStoredMatrix_X_Y_Z(double wx, double wy, double wz) {
    if (wx == 0 && wy == 0 && wz == 0) return;
    if (FMoverData.FStoredMatrix) Matrix = *FMoverData.FStoredMatrix;
    if (wx != 0) Matrix.TurnX(wx);
    if (wy != 0) Matrix.TurnY(wy);
    if (wz != 0) Matrix.TurnZ(wz);
    SetVisChanged3D(true);
    RunBuild();
}

bool TElDynDreh::InsideTurned(const TVect& p) const {
    const TVect u = MulTransposed(Matrix, VectMinus(p, FCenter));
    return VectInBox(u, FCube.At(-1, -1, -1).Base, FCube.At(1, 1, 1).Base);
}

bool TElDynDreh::OverLapp1(const TEl& other) const {
    for (int32_t i : {-1, 1})
        for (int32_t j : {-1, 1})
            for (int32_t k : {-1, 1}) {
                const TVect a = VectPlus(FCenter, FCube.GetE(i, j, k));
                if (other.FRunTurnable ? other.InsideTurned(a) : other.Inside(a)) return true;
            }
    return false;
}

bool TElDynDreh::OverLapp2(const TEl& other) const {
    const TVect d = other.DiaEckeFunc(), c = other.GetCenter();
    for (int32_t i : {-1, 1})
        for (int32_t j : {-1, 1})
            for (int32_t k : {-1, 1}) {
                const TVect a = other.FRunTurnable ? VectPlus(other.KubeGetE(i, j, k), c)
                                                   : TVect{i < 0 ? other.FAbsPos.kx : d.kx,
                                                           j < 0 ? other.FAbsPos.ky : d.ky,
                                                           k < 0 ? other.FAbsPos.kz : d.kz};
                if (InsideTurned(a)) return true;
            }
    return false;
}

// ---- the physics tick --------------------------------------------------------------------------

void TElDynDreh::PrefetchTic4() const noexcept {
    __builtin_prefetch(&Processed, 1);
    __builtin_prefetch(&DynBaseData.DynVSpeed_my_s);
    // The move of the scan that placing the product adds to, and the flags a move and a turn
    // set.
    __builtin_prefetch(&LastMove, 1);
    __builtin_prefetch(&FSimChanged, 1);
    // The orientation (two lines) and the centre the physics starts from.
    __builtin_prefetch(&Matrix.E[0]);
    __builtin_prefetch(&Matrix.E[8]);
    __builtin_prefetch(&FCenter);
    // What the product search keeps around the product (its first searches read it).
    __builtin_prefetch(&FNear);
    // The kept answers of the turnable belts and the curves (hooks are few), where the plant
    // has such members: the tick asks no index over an empty list.
    const TSimGlobals& sg = SimGlobals();
    if (sg.FBandDrehListe.Count() > 0) __builtin_prefetch(&FKeptNear[kiFBandDreh]);
    if (sg.BogenListe.Count() > 0) __builtin_prefetch(&FKeptNear[kiBogen]);
    // The tick's fields, the orientation the points were turned for and the corners (the
    // points every product has): nine lines.
    const char* at = reinterpret_cast<const char*>(&FBogen);
    const char* end = reinterpret_cast<const char*>(FCube.Corners() + TBigCube::CornerCount);
    for (; at < end; at += 64) __builtin_prefetch(at, 1);
}

void TElDynDreh::Tic4() {
    if (Processed) return;
    Processed = true;
    builted = false;
    FallZ_my = static_cast<int32_t>(int64_t(DynBaseData.DynVSpeed_my_s) * SimGlobals().ScanTime() / 1000);
    Falling = true;
    FTerminatorHits = 0;
    const korvex::TFloorBox region = korvex::FloorBoxOf(*this);
    // The active points beyond the corners (the tick walk asked for those) and the curve
    // of the last tick are asked for while the searches below run.
    if (FCube.PointSet() & ~(1u << cpEcken))
        for (const TDynDrecke* p : FCube.Active()) __builtin_prefetch(p, 1);
    if (FBogen) {
        const char* bogen = static_cast<const char*>(FBogen);
        for (std::ptrdiff_t off : BogenLines(nullptr)) __builtin_prefetch(bogen + off);
        // A turn on the curve adds to the turn of the scan: its middle line (the others
        // share the orientation's and the centre's lines).
        __builtin_prefetch(&LastTurn.E[4], 1);
    }
    thread_local std::vector<TEl*> near;
    TSimGlobals& sg = SimGlobals();
    // Only the members near the product, and no search at all in an empty list.
    auto nearOf = [&](korvex::TSensorIndex& index, const TElemList& list, TKeptIndex kept) {
        near.clear();
        if (list.Count() > 0) index.Candidates(region, Tn4, near, FKeptNear[kept]);
    };
    // 1. Hooks: an automatic hook carries and the product goes on; any other ends the tick.
    {
        nearOf(HakenIndex(), sg.HakenListe, kiHaken);
        for (TEl* h : near) {
            if (h->FModulIsUnTot || !h->RunAreYouMyHookTurned(this)) continue;
            RunMoveRelativ(h->LastMove);
            if (auto* hd = korvex::DrehOf(h); hd && h->FRunTurnable && h->FVisTurned2D) {
                TMatrixx t = hd->LastTurn;
                t.Vref = hd->FCenter;
                RunMoveTurn(t);
            }
            if (!h->IsAutoHaken()) return;
            Falling = false;
        }
    }
    // 2. Turnable belts: the first that holds the product carries it.
    nearOf(FBandDrehIndex(), sg.FBandDrehListe, kiFBandDreh);
    for (TEl* el : near) {
        auto* b = static_cast<TElFBandDreh*>(el);
        if (b->FModulIsUnTot || !b->RunAreYouMyHookTurned(this)) continue;
        RunMoveRelativ(b->LastMove);
        if (b->FRunTurnable && b->FVisTurned2D) {
            TMatrixx t = b->LastTurn;
            t.Vref = b->FCenter;
            RunMoveTurn(t);
            Falling = false;
        }
        RunMoveRelativ(b->EckBeweger.GetNextMove());
        RunBuild();
        return;
    }
    // 3. Curves: the first whose surface holds the product turns it about its turn point.
    nearOf(BogenIndex(), sg.BogenListe, kiBogen);
    FBogen = nullptr;
    if (!near.empty()) {
        const auto* first = static_cast<const TElFBogenX*>(near.front());
        FBogen = first;
        BogenLines(first);
        const TVect mitte = Mitte();
        const TVect minPos{FAbsPos.kx, FAbsPos.ky, LowestPoint()};
        for (TEl* el : near) {
            auto* bogen = static_cast<TElFBogenX*>(el);
            if (bogen->FModulIsUnTot || !bogen->AreYouMyBogen(mitte, minPos)) continue;
            TMatrixx turn;
            bogen->BogenTurn(turn);
            turn.Vref = bogen->FTurnPoint;
            RunMoveTurn(turn);
            return;
        }
    }
    Physics();
}

void TElDynDreh::Physics() {
    const TVect c0 = FCenter;
    const korvex::TFloorBox region{FAbsPos.kx, FAbsPos.ky, FAbsPos.kx + FSize.kx, FAbsPos.ky + FSize.ky};
    thread_local std::vector<TEl*> geber, dyns, terminatoren;
    thread_local std::vector<korvex::TFloorBox> geberBoxes, dynBoxes;
    thread_local std::vector<TEl*> schieber, noPlatforms;
    // The givers' answers filed for this scan (nil: the member is asked).
    thread_local std::vector<const korvex::TCarrierAnswer*> geberAnswers, noPlatformAnswers;
    // All searches first: the candidates' lines arrive while the others run. One call asks
    // the givers, the terminators and the products from what the product keeps around it and
    // drops the givers and products that must not be asked or lie beside it.
    korvex::TProductSearch& search = korvex::ProductSearch();
    search.AskAround(region, *this,
                     {geber, geberAnswers, geberBoxes, noPlatforms, noPlatformAnswers, terminatoren, dyns, dynBoxes,
                      false});
    search.Candidates(korvex::TProductSearch::lkSchieber, region, schieber, *this);
    std::erase_if(terminatoren, [](TEl* t) { return t->FModulIsUnTot || !t->VernichtungAktiv(); });
    auto over = [](const korvex::TFloorBox& b, int32_t x, int32_t y) {
        return x >= b.X0 && x <= b.X1 && y >= b.Y0 && y <= b.Y1;
    };
    const int32_t einsink = DynBaseData.DynEinsinkTiefe_my;
    bool pushX = false, pushY = false;
    int32_t pushVx = 0, pushVy = 0;
    // The lists as plain arrays: the elements asked cannot reach the tick's own buffers, so
    // their bounds need not be read anew after every call.
    TEl* const* const geberAt = geber.data();
    const korvex::TCarrierAnswer* const* const geberAnswerAt = geberAnswers.data();
    const korvex::TFloorBox* const geberBoxAt = geberBoxes.data();
    const std::size_t geberCount = geber.size();
    TEl* const* const dynAt = dyns.data();
    const korvex::TFloorBox* const dynBoxAt = dynBoxes.data();
    const std::size_t dynCount = dyns.size();
    TEl* const* const terminatorAt = terminatoren.data();
    const std::size_t terminatorCount = terminatoren.size();
    TEl* const* const schieberAt = schieber.data();
    const std::size_t schieberCount = schieber.size();

    // 6. (with 4) The weighted mean move per axis: each point adds its move and weight once
    // its forces are known (the integer sums do not depend on the order).
    int64_t sum[3] = {0, 0, 0}, w[3] = {0, 0, 0};
    auto add = [&](const TDynDrecke* p) {
        sum[0] += int64_t(p->vx) * p->fx;
        sum[1] += int64_t(p->vy) * p->fy;
        sum[2] += int64_t(p->vz) * p->fz;
        w[0] += p->fx;
        w[1] += p->fy;
        w[2] += p->fz;
    };

    // Which element holds the points horizontally: a product that one turntable alone
    // holds turns with it exactly (below).
    const TEl* holder = nullptr;
    bool oneHolder = true;
    auto holds = [&](const TEl* g) {
        if (!holder)
            holder = g;
        else if (holder != g)
            oneHolder = false;
    };

    // 4. The forces on every active point. Most products have no terminator, product or
    // pusher near them: their points walk only the givers (false: the product went).
    auto forces = [&](auto contacts) {
        for (TDynDrecke* p : FCube.Active()) {
            const int32_t ax = p->cx + c0.kx, ay = p->cy + c0.ky, az = p->cz + c0.kz;
            p->ax = ax;
            p->ay = ay;
            p->az = az;
            if constexpr (contacts)
                for (std::size_t i = 0; i < terminatorCount; ++i)
                    if (terminatorAt[i]->Inside_2(ax, ay, az) && TerminatorsDelete() && ++FTerminatorHits >= 3) {
                        MacheModulUnTot();
                        return false;
                    }
            if (Falling) korvex::EinsinkFunk(az, FallZ_my, p->vz, p->fx, p->fy, p->fz);
            if (p->fx != 0 || p->fy != 0) oneHolder = false;  // the floor holds it
            for (std::size_t i = 0; i < geberCount; ++i) {
                if (!over(geberBoxAt[i], ax, ay)) continue;
                const int32_t cz = az + einsink;
                if (const korvex::TCarrierAnswer* a = geberAnswerAt[i]) {
                    // As the belt's GiveBewegung (CarryOnBox over the box it answers for) answers.
                    if (cz >= a->Z0 && int64_t(cz) + p->vz <= a->Top) {
                        korvex::CarryOnTop(a->Top, a->Move, cz, p->vx, p->vy, p->vz, p->fx, p->fy, p->fz);
                        holds(geberAt[i]);
                    }
                    continue;
                }
                const int32_t vx = p->vx, vy = p->vy, fx = p->fx, fy = p->fy;
                geberAt[i]->GiveBewegung(ax, ay, cz, p->vx, p->vy, p->vz, p->fx, p->fy, p->fz, this);
                if (p->vx != vx || p->vy != vy || p->fx != fx || p->fy != fy) holds(geberAt[i]);
            }
            if constexpr (contacts) {
                for (std::size_t i = 0; i < dynCount; ++i)
                    if (over(dynBoxAt[i], ax, ay)) {
                        const int32_t vx = p->vx, vy = p->vy, fx = p->fx, fy = p->fy;
                        dynAt[i]->GiveBewegung(ax, ay, az, p->vx, p->vy, p->vz, p->fx, p->fy, p->fz, this);
                        if (p->vx != vx || p->vy != vy || p->fx != fx || p->fy != fy) oneHolder = false;
                    }
                for (std::size_t i = 0; i < schieberCount; ++i) {
                    TEl* s = schieberAt[i];
                    if (s->FModulIsUnTot) continue;
                    // Where the point goes with what carries it: the push (added to every
                    // point's move) sets it on the pusher's face. Asked for where it stands,
                    // the push only took back its depth of the last scan, and a point carried
                    // on settled the carrier's move of a scan deep inside the pusher and went
                    // through one less than twice that thick.
                    int32_t vx = 0, vy = 0, vz = 0, fx = 0, fy = 0, fz = 0;
                    s->GiveBewegung(ax + p->vx, ay + p->vy, az + p->vz, vx, vy, vz, fx, fy, fz, this);
                    if (vx != 0) {
                        pushX = true;
                        pushVx = vx;
                    }
                    if (vy != 0) {
                        pushY = true;
                        pushVy = vy;
                    }
                }
            }
            add(p);
        }
        return true;
    };
    if (terminatorCount + dynCount + schieberCount > 0 ? !forces(std::true_type{}) : !forces(std::false_type{})) return;
    // 5. A push moves every point (and the sums start again).
    if (pushX || pushY) {
        sum[0] = sum[1] = sum[2] = w[0] = w[1] = w[2] = 0;
        for (TDynDrecke* p : FCube.Active()) {
            if (pushX) p->vx += pushVx;
            if (pushY) p->vy += pushVy;
            add(p);
        }
    }
    if (FModulIsUnTot) return;

    // A turntable alone holds the product: it goes round with the table by the table's
    // turn of the scan, the way the table turns the points, and falls or rises by the
    // weighted mean. The turn the points' moves would give lags a scan behind the table
    // (the smoothing of step 8) and gains the rounding of every point's move each scan,
    // which adds up over many turns; the table's own turn is exact.
    TMatrixx carried;
    TVect carrierMove{};
    if (oneHolder && holder && !pushX && !pushY && holder->RunCarriedTurn(carried, carrierMove)) {
        const TDynDrecke& first = **FCube.Active().begin();
        int32_t tz = 0;
        if (w[2] > 0) {
            int64_t same = 0;
            tz = first.fz != 0 && !__builtin_mul_overflow(int64_t(first.vz), w[2], &same) && same == sum[2]
                     ? first.vz
                     : static_cast<int32_t>(sum[2] / w[2]);
        }
        for (TDynDrecke* p : FCube.Active()) p->vx = p->vy = p->vz = p->fx = p->fy = p->fz = 0;
        LAX = LAY = 0;
        LAZ = std::atan2(carried.E[3], carried.E[0]);
        RunMoveTurn(carried);
        const TVect move{carrierMove.kx, carrierMove.ky, tz};
        if (!(move == korvex::NullVect)) {
            RunMoveRelativ(move);
            RunBuild();
        }
        SetSimChanged(true);
        return;
    }

    // 6. Translation. Mostly the points that are held along an axis all move alike (a belt
    // carries the lower ones): when the first point is held and the sum is its move times the
    // weight, that move is the quotient, without a division.
    const TDynDrecke& first = **FCube.Active().begin();
    auto mean = [&](int64_t s, int64_t weight, int32_t v, int32_t f) -> int32_t {
        if (weight <= 0) return 0;
        int64_t same = 0;
        if (f != 0 && !__builtin_mul_overflow(int64_t(v), weight, &same) && same == s) return v;
        return static_cast<int32_t>(s / weight);
    };
    const TVect t{mean(sum[0], w[0], first.vx, first.fx), mean(sum[1], w[1], first.vy, first.fy),
                  mean(sum[2], w[2], first.vz, first.fz)};
    bool changed = false;
    if (!(t == korvex::NullVect)) {
        VectAdd(FCenter, t);
        SetSimChanged(true);
        changed = true;
    }

    // 7. Rotation: the torque of what is left of the moves, per weight.
    double tau[3] = {0, 0, 0}, W = 0;
    for (TDynDrecke* p : FCube.Active()) {
        // A point that nothing holds along an axis has no move of its own there: what the
        // translation leaves of it is no force (a falling top corner would otherwise drag
        // against every carried move and tilt the product).
        p->vx = p->fx != 0 ? p->vx - t.kx : 0;
        p->vy = p->fy != 0 ? p->vy - t.ky : 0;
        p->vz = p->fz != 0 ? p->vz - t.kz : 0;
        if (p->vx == 0 && p->vy == 0 && p->vz == 0) continue;
        // The weights' sum is exact in a double whether it is summed there or as an integer.
        const double k = double(int64_t(p->fx) + p->fy + p->fz);
        tau[0] += k * (double(p->cy) * p->vz - double(p->cz) * p->vy);
        tau[1] += k * (double(p->cz) * p->vx - double(p->cx) * p->vz);
        tau[2] += k * (double(p->cx) * p->vy - double(p->cy) * p->vx);
        W += k;
    }
    if (W > 0)
        for (double& v : tau) v /= W;
    const double tl = std::sqrt(tau[0] * tau[0] + tau[1] * tau[1] + tau[2] * tau[2]);
    // 8. A torque beyond the half diagonal turns the product.
    if (tl > 0 && FCube.BaseLen > 0 && tl / FCube.BaseLen > 1) {
        const double n[3] = {tau[0] / tl, tau[1] / tl, tau[2] / tl};
        const double wx = 1 - std::abs(n[0]), wy = 1 - std::abs(n[1]), wz = 1 - std::abs(n[2]);
        double sumU = 0, sumA = 0;
        auto len = [](double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); };
        for (const TDynDrecke* p : FCube.Active()) {
            const double S = len(p->cx * wx, p->cy * wy, p->cz * wz);
            const double m = len(p->vx * wx, p->vy * wy, p->vz * wz);
            const double F = len(p->fx * wx, p->fy * wy, p->fz * wz);
            const double U = F * S;
            sumU += U;
            if (S >= 0.001) sumA += U * m / S;
        }
        const double alpha = sumU > 1 ? sumA / sumU : 0;
        LAX = (alpha * n[0] + LAX) / 2;
        LAY = (alpha * n[1] + LAY) / 2;
        LAZ = (alpha * n[2] + LAZ) / 2;
        if (DynBaseData.DynOnlyZ) LAX = LAY = 0;
        Turn(LAX, LAY, LAZ, 1.0);
    } else {
        RunBuild();
    }
    // 9.
    for (TDynDrecke* p : FCube.Active()) p->vx = p->vy = p->vz = p->fx = p->fy = p->fz = 0;
    if (changed && !builted) RunBuild();
}

// ---- squeeze, melt -----------------------------------------------------------------------------

void TElDynDreh::PressZusammen(TEl& press) {
    bool any = false;
    for (int32_t i : {-1, 1})
        for (int32_t j : {-1, 1})
            for (int32_t k : {-1, 1}) {
                const TVect a = VectPlus(FCenter, FCube.GetE(i, j, k));
                if (!press.Inside(a)) continue;
                const TVect s = korvex::PressShift(a, press);
                VectAdd(FCenter, s);
                // The corner's own base with the shift: its face moves, the opposite stays.
                TVect half = VectPlus(FCube.At(i, j, k).Base, MulTransposed(Matrix, s));
                half = {std::abs(half.kx), std::abs(half.ky), std::abs(half.kz)};
                FCube.SetEckenBases(half);
                FCube.SetEckenCxCyCz(half, Matrix);
                FCube.SetEckenAxAyAz(FCenter);
                any = true;
            }
    if (!any) return;
    SetSimChanged(true);
    SetVisTurned2D(true);
    SetVisChanged3D(true);
}

void TElDynDreh::AfterMelted(const TVect& newPos, const TVect& newSize) {
    SetSize(newSize);
    FCenter = VectPlus(newPos, VectShr(FSize, 1));
    SetVisChanged3D(true);
    RunBuild();
}

void TElDynDreh::TransformDyn(TDynTransformData& rec) {
    if (rec.FFinished) return;
    const TVect real = WirklicheSize();
    TVect delta{};
    for (TKoord k : {TKoord::kx, TKoord::ky, TKoord::kz}) {
        const int32_t diff = rec.FTargetSize[k] - real[k];
        delta[k] = rec.FSteps > 1 ? korvex::RoundMy(diff / rec.FSteps) : diff;
    }
    if (rec.FSteps > 1) {
        rec.FSteps -= 1;
    } else {
        rec.FSteps = 0;
        rec.FFinished = true;
    }
    TVect b = FCube.At(1, 1, 1).Base;
    bool any = false;
    const TKoord axes[3] = {TKoord::kx, TKoord::ky, TKoord::kz};
    for (int32_t i = 0; i < 3; ++i) {
        const TKoord k = axes[i];
        if (delta[k] == 0) continue;
        any = true;
        const int32_t h = delta[k] / 2;
        switch (rec.Axis(i)) {
            case tb2None:
            case tb2Mit: b[k] += h; break;
            case tb2Lks:
                FCenter[k] += h;
                b[k] += h;
                break;
            case tb2Rec:
                FCenter[k] -= h;
                b[k] += h;
                break;
        }
    }
    if (!any) return;
    FCube.SetEckenBases(b);
    FCube.SetEckenCxCyCz(b, Matrix);
    FCube.SetEckenAxAyAz(FCenter);
    SetVisTurned2D(true);
    SetVisChanged3D(true);
}

void TElDynDreh::Multiply(TKoord richtung, int32_t schnitte, std::vector<TElDyn*>& dyns) {
    if (schnitte < 1) return;
    TVect full = WirklicheSize();
    full[richtung] = full[richtung] / (schnitte + 1);
    SetSize(full);
    TVect step{};
    step[richtung] = full[richtung];
    step = TurnAboutPivot(Matrix, step);
    for (TKoord k : {TKoord::kx, TKoord::ky, TKoord::kz})
        FCenter[k] -= schnitte * (step[k] / 2);
    RunBuild();
    TVect at = FCenter;
    for (int32_t i = 0; i < schnitte; ++i) {
        VectAdd(at, step);
        TElDynDreh* piece = korvex::CreateDynDreh(at, full, DynBaseData, IsSemiDynamik());
        piece->Matrix = Matrix;
        piece->RunBuild();
        dyns.push_back(piece);
    }
}

// ---- conversions -------------------------------------------------------------------------------

void TElDynDreh::ConvertFromDynamik(TElDynamik& old) {
    switch (DynBaseData.DynImageTypeRec.IType) {
        case itQuad:
        case itCapriSun:
        case itZylinder:
        case itShip:
        case itSimShape: break;
        default: FVisImageRec = TImageTypeRec::OfType(itQuad); break;
    }
    SetVisColorRun(DynBaseData.DynNormalColor);
    korvex::MarkerAddErlaubt = true;
    for (int32_t i = 0; i < old.FMarkerList.Count(); ++i) {
        TEl* m = old.FMarkerList.GetMarker(i);
        if (!m || m->FModulIsUnTot) continue;
        m->FRunTurnable = true;
        FMarkerList.AddMarker_I(this, m);
        if (auto* mark = korvex::MarkerOf(m)) mark->FMarkedDyn = this;
    }
    korvex::MarkerAddErlaubt = false;
    old.FMarkerList.Clear();
    korvex::StickerChangeSticked(&old, this);
}

TVect TElDynDreh::AusgerichteteBase111() const {
    const TMatrixx r = RechtMatrix(Matrix);
    const TVect b = r.Mul(FCube.At(1, 1, 1).Base);
    return {RoundMy(2.0 * b.kx), RoundMy(2.0 * b.ky), RoundMy(2.0 * b.kz)};
}

void TElDynDreh::Ausrichten() {
    const TMatrixx r = RechtMatrixSigned(Matrix);
    TMatrixx t = MatrixMul(r, ReverseMatrix(Matrix));
    t.Vref = FCenter;
    RunMoveTurn(t);
    Matrix.RoundToMinus9();
    RunBuild();
    LAX = LAY = LAZ = 0;
    SetSimChanged(true);
}

TElDynamik* TElDynDreh::ConvertToDynamik() {
    TMatrixx r = RechtMatrixSigned(Matrix);
    r.RoundToMinus9();
    Matrix.RoundToMinus9();
    const TVect sizeSigned = AusgerichteteBase111();
    const TVect size{std::abs(sizeSigned.kx), std::abs(sizeSigned.ky), std::abs(sizeSigned.kz)};
    const std::string cls = korvex::UpperAscii(DynBaseData.DynClass);
    bool semi;
    if (cls == "TELDYNAMIK" || cls == "TELDYNDREH")
        semi = false;
    else if (cls == "TELSEMIDYNAMIK" || cls == "TELSEMIDYNDREH")
        semi = true;
    else
        throw EMakroException("#110715_0958\r\nUnbekannte DynamikClass : " + DynBaseData.DynClass);
    TDynBaseData base = DynBaseData;
    base.DynStorable = semi;
    base.DynClass = semi ? "TELSEMIDYNAMIK" : "TELDYNAMIK";
    TElDynamik* neu = korvex::CreateDynamik(FCenter, size, base);
    // Marks keep their place; their offsets turn into the frame of the aligned product.
    korvex::MarkerAddErlaubt = true;
    for (int32_t i = 0; i < FMarkerList.Count(); ++i) {
        TEl* m = FMarkerList.GetMarker(i);
        if (!m || m->FModulIsUnTot) continue;
        if (auto* mark = korvex::MarkerOf(m)) {
            mark->AdaptToNormDyn(r);
            mark->FMarkedDyn = neu;
        }
        neu->FMarkerList.AddMarker_II(m, VectMinus(m->FAbsPos, neu->FAbsPos));
    }
    korvex::MarkerAddErlaubt = false;
    FMarkerList.Clear();
    korvex::StickerChangeSticked(this, neu);
    korvex::DynMoverAbmelden(this);
    return neu;
}

// ---- the stored variant ------------------------------------------------------------------------

bool TElSemiDynDreh::TerminatorsDelete() const { return korvex::VernichterSemis; }

void TElSemiDynDreh::Store(TZStream& s) {
    FCube.Store(s);
    TElDyn::Store(s);
    s.WriteInteger(DynBaseData.DynVSpeed_my_s);
    s.WriteDWord(DynBaseData.DynFillable ? 1u : 0u);
    s.WriteInteger(DynBaseData.DynKennung);
    s.WriteByte(FVisImageRec.ISubType1);
    s.WriteDWord((FVisIsLabel ? 1u : 0u) | (DynBaseData.DynBarCodeLabel ? 2u : 0u) | (DynBaseData.DynNurIdLabel ? 8u : 0u));
    for (double v : {LastLambda, LAX, LAY, LAZ}) s.WriteReal(v);
    s.WriteBoolean(builted);
    s.WriteInteger(FallZ_my);
    for (double v : {DrehSumX, DrehSumY, DrehSumZ}) s.WriteReal(v);
    s.WriteBoolean(DynBaseData.DynOnlyZ);
    s.WriteByte(DynBaseData.DynImageTypeRec.IType);
    for (int i = 0; i < 3; ++i) s.WriteByte(static_cast<uint8_t>(ElSemiDynDrehReserve2 >> (8 * i)));
    s.WriteDWord(ElSemiDynDrehReserve3);
    s.WriteDWord(ElSemiDynDrehReserve4);
}

void TElSemiDynDreh::Load(TZStream& s) {
    FCube.Load(s);
    TElDyn::Load(s);
    DynBaseData.DynVSpeed_my_s = s.ReadInteger();
    const bool fillable = (s.ReadDWord() & 1u) != 0;
    const int32_t kennung = s.ReadInteger();
    const uint8_t subType1 = s.ReadByte();
    const uint32_t flags = s.ReadDWord();
    FVisIsLabel = flags & 1u;
    DynBaseData.DynBarCodeLabel = flags & 2u;
    DynBaseData.DynNurIdLabel = flags & 8u;
    for (double* v : {&LastLambda, &LAX, &LAY, &LAZ}) *v = s.ReadReal();
    builted = s.ReadBoolean();
    FallZ_my = s.ReadInteger();
    for (double* v : {&DrehSumX, &DrehSumY, &DrehSumZ}) *v = s.ReadReal();
    DynBaseData.DynOnlyZ = s.ReadBoolean();
    TImageTypeRec img;
    img.IType = s.ReadByte();
    img.ISubType1 = s.ReadByte();
    img.ISubType2 = s.ReadByte();
    img.ISubType3 = s.ReadByte();
    ElSemiDynDrehReserve2 = uint32_t(img.ISubType1) | uint32_t(img.ISubType2) << 8 | uint32_t(img.ISubType3) << 16;
    ElSemiDynDrehReserve3 = s.ReadDWord();
    ElSemiDynDrehReserve4 = s.ReadDWord();
    // The old image types as the image-type reader converts them.
    if (img.IType == 8 || img.IType == 9 || img.IType == 10) {
        img.ISubType1 = static_cast<uint8_t>(img.IType - 7);
        img.IType = itZylinder;
    }
    if (img.IType == itNull) img.IType = itQuad;
    if (subType1 != 0 && img.ISubType1 == 0) img.ISubType1 = subType1;
    DynBaseData.DynImageTypeRec = img;
    if (FSize.kx <= 0 || FSize.ky <= 0 || FSize.kz <= 0)
        throw korvex::EStreamCorrupt("Datei ist beschädigt: Größe eines drehbaren Dynamiks");
    FCenter = {FAbsPos.kx + FSize.kx / 2, FAbsPos.ky + FSize.ky / 2, FAbsPos.kz + FSize.kz / 2};
    FRunTurnable = true;
    DynBaseData.DynFillable = fillable;
    DynBaseData.DynKennung = kennung;
    DynBaseData.DynNormalColor = FVisColor;
    DynBaseData.DynClass = "TELSEMIDYNDREH";
    DynBaseData.DynMitLabel = FVisIsLabel;
    SetVisColorRun(FVisColor);
    RunBuild();
    FOldPos = FAbsPos;
    FOldDiaEcke = DiaEckeFunc();
    LastMove = {};
}

// ---- creation ----------------------------------------------------------------------------------

namespace korvex {

TElDynDreh* CreateDynDreh(const TVect& centre, const TVect& size, const TDynBaseData& base, bool semi) {
    std::unique_ptr<TElDynDreh> el;
    if (semi)
        el = NewQuark<TElSemiDynDreh>();
    else
        el = NewQuark<TElDynDreh>();
    TElDynDreh* raw = el.get();
    AdoptElement(std::move(el));
    TDynBaseData b = base;
    if (semi) b.DynClass = "TELSEMIDYNDREH";
    raw->InitDynDreh(centre, size, b);
    return raw;
}

TElDynDreh* ConvertToDynDreh(TElDynamik& old) {
    if (old.FModulIsUnTot) return nullptr;
    TElDynDreh* neu = CreateDynDreh(old.FCenter, old.FSize, old.DynBaseData, old.IsSemiDynamik());
    neu->ConvertFromDynamik(old);
    return neu;
}

}  // namespace korvex
