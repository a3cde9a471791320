/*
 * Three belts derive their surface move from the scan of the plain belt. Each Tic3 lets TElFBand
 * work out RNextMove_my first and then either turns it into a plant vector for the mover link or
 * divides it into an angle. The products later ask GiveBewegung for each corner, so that method
 * relies on the values of tick 3. The turnable belt also keeps DrehHoList: RunAreYouMyPlattform
 * fills it with converted products, and Tic6 turns them back or lets them go.
 */
#include "elements/material/ElFBandDreh.h"

#include <bit>
#include <cmath>

#include "core/ZStream.h"
#include "drives/AntriebClassList.h"
#include "elements/material/ElDynDreh.h"
#include "elements/signal/SensorLists.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"

// ---- turnable belt -----------------------------------------------------------------------------

void TElFBandDreh::JoinGlobalLists() {
    TElFBand::JoinGlobalLists();
    // A group dummy stays out of the scan lists, so the plant never runs it as a belt.
    if (GroupDummy) return;
    AddToList(SimGlobals().FBandDrehListe);
    AddToList(SimGlobals().DynAbmeldeListe);
}

const korvex::TFieldList<TElFBandDreh>& TElFBandDreh::Fields() {
    using F = korvex::TFieldList<TElFBandDreh>;
    static const F list{
        F::Of(&TElFBandDreh::FDrehWandeln, "DrehWandeln").Caption("Automatisch nach drehbar wandeln").Since('E'),
        F::Reserve(&TElFBandDreh::ElFBandDrehReserveB).Since('E'),
        F::Reserve(&TElFBandDreh::ElFBandDrehReserveW).Since('E'),
        F::Reserve(&TElFBandDreh::ElFBandDrehReserve2).Since('E'),
        F::AfterLoad([](TElFBandDreh& b) {
            b.FRunTurnable = true;
            b.FRunNoGlide = false;
            // Not stored in the file; it follows from the loaded matrix.
            b.RechtWinkligXY = b.Ausgerichtet();
        }),
        F::AfterDefaults([](TElFBandDreh& b) {
            b.FRunTurnable = true;
            b.FVisIsLabel = false;
            b.KorrBandSizeZ();
        }),
    };
    return list;
}

void TElFBandDreh::KorrBandSizeZ() {
    // The real size counts here, not the box, since the box of a tilted belt is higher than the
    // belt is thick. With a PlattFormDicke of 20000 the least thickness is 25000.
    TVect real = WirklicheSize();
    const int32_t minZ = korvex::RoundMy(1.25 * SimGlobals().PlattFormDicke);
    if (real.kz >= minZ) return;
    real.kz = minZ;
    SetSize(real);
}

void TElFBandDreh::SetSize(const TVect& s) {
    // Unturned, the box is the size; turned, the box follows the real size about the centre.
    if (!MatrixChanged(Matrix, TMatrixx{})) {
        TElFBand::SetSize(s);
        return;
    }
    if (s == WirklicheSize()) return;
    SetRunSizeDreh(s);
}

void TElFBandDreh::EdiMouseResize(const TVect& sizeChange, const TVect& posChange) {
    TElFBand::EdiMouseResize(sizeChange, posChange);
    RechtWinkligXY = Ausgerichtet();
}

bool TElFBandDreh::Ausgerichtet() const {
    const double* m = Matrix.E;
    // 0.9999 is the cosine of about 0.8 degrees, so a belt may be that far off and still count.
    // The absolute values let either heading along an axis pass.
    return std::abs(m[8]) >= 0.9999 && (std::abs(m[0]) > 0.9999 || std::abs(m[1]) > 0.9999);
}

void TElFBandDreh::EdiFlip(const TMatrixx& flip) {
    // Taken before the base call, because the way back below uses the matrix as it stands after
    // the flip. The base called is TElGetrieben: TElFBand would turn the direction itself, and it
    // would be turned twice. RoundMy brings the result back to whole steps.
    const TRealVect inPlant = Matrix.MulRealVect({double(FEckRVect.kx), double(FEckRVect.ky), double(FEckRVect.kz)});
    TElGetrieben::EdiFlip(flip);
    const TRealVect flipped = flip.MulRealVect(inPlant);
    const TRealVect back = ReverseMatrix(Matrix).MulRealVect(flipped);
    korvex::SetField(*this, &TElFBand::FEckRVect, {korvex::RoundMy(back.x), korvex::RoundMy(back.y), korvex::RoundMy(back.z)});
}

void TElFBandDreh::Tic3() {
    TElFBand::Tic3();
    // Valid only after the belt's tick above. With direction (1, 0, 0), a way of 5000 and the
    // belt's x axis turned onto plant y, the published move is (0, 5000, 0); it replaces the one
    // the belt has set.
    const int32_t m = RNextMove_my;
    const TVect local{korvex::RoundMy(double(FEckRVect.kx) * m), korvex::RoundMy(double(FEckRVect.ky) * m),
                      korvex::RoundMy(double(FEckRVect.kz) * m)};
    SetSurfaceMove(Matrix.Mul(local));
}

void TElFBandDreh::GiveBewegung(int32_t cx, int32_t cy, int32_t cz, int32_t& vx, int32_t& vy, int32_t& vz,
                                int32_t& fx, int32_t& fy, int32_t& fz, TEl* dyn) {
    const TVect d = DiaEckeFunc();
    if (cx < FAbsPos.kx || cx > d.kx || cy < FAbsPos.ky || cy > d.ky || cz < FAbsPos.kz) return;
    // The box is only a cheap first test; InsideTurned2 decides on the turned body and gives the
    // lift. Up to there a return leaves the corner's values as they came in.
    if (int64_t(cz) + vz > d.kz || !dyn || dyn->FModulIsUnTot) return;
    int32_t lift = 0;
    if (!InsideTurned2({cx, cy, cz}, lift)) return;
    if (FDrehWandeln && Ausgerichtet()) {
        // Level and aligned again: a rotatable product goes back to an ordinary one.
        if (auto* dreh = korvex::DynDrehOf(dyn)) {
            dreh->ConvertToDynamik();
            dreh->MacheModulUnTot();
            DrehHoList.Remove(dreh);
        }
        return;
    }
    // A lift of 1 or more is given whole with fz 1000, a smaller one only by a tenth with fz 500:
    // 30 stays 30, -50 becomes -5, and -9 to 0 become 0.
    vz = lift;
    if (vz < 1) {
        vz /= 10;
        fz = 500;
    } else {
        fz = 1000;
    }
    TVect t{};
    if (RunWasTurned) {
        // The belt's own turn acts about the centre it had before this scan's move, hence LastMove
        // is taken off. For a corner at (1000, 0, 0) from it, a quarter turn gives t = (-1000,
        // 1000, 0). Only x and y of t are used.
        TVect c = FCenter;
        VectAdd(c, VectNeg(LastMove));
        const TVect rel{cx - c.kx, cy - c.ky, cz - c.kz};
        t = LastTurn.Mul(rel);
        VectAdd(t, VectNeg(rel));
    }
    const TVect next = SurfaceMoveOfScan();
    vz += next.kz;
    vx = next.kx + LastMove.kx + t.kx;
    vy = next.ky + LastMove.ky + t.ky;
    fx = fy = 100;
}

bool TElFBandDreh::RunAreYouMyPlattform(TElDynamik& owner, const TEcke& corner, bool& ownerUnTot) {
    ownerUnTot = false;
    const bool mine = InsideTurned(corner.Abs);
    if (!mine || !FDrehWandeln || Ausgerichtet() || owner.FModulIsUnTot) return mine;
    owner.DynBaseData.DynOnlyZ = true;
    TElDynDreh* neu = korvex::ConvertToDynDreh(owner);
    if (!neu) return mine;
    // The old product dies only once its successor exists, and ownerUnTot tells the caller so.
    owner.MacheModulUnTot();
    ownerUnTot = true;
    // From here on Tic6 and RunAreYouMyHookTurned know the product. The lowering below ends at the
    // first overlap or after 101 steps, 505 mm at most.
    DrehHoList.Add(neu);
    // Down onto the belt, in steps of 5 mm.
    for (int i = 0; i < 101 && !neu->OverLapp1(*this); ++i) neu->RunMoveRelativ({0, 0, -5000});
    neu->RunBuild();
    return mine;
}

void TElFBandDreh::Tic6() {
    if (!FDrehWandeln || DrehHoList.Count() == 0) return;
    // A copy, because the loops below take entries out of the list.
    const std::vector<TEl*> held = DrehHoList.Items();
    // A turn matrix with three ones on its diagonal is the identity, so the belt did not turn in
    // this scan.
    const bool still = LastTurn.E[0] == 1 && LastTurn.E[4] == 1 && LastTurn.E[8] == 1;
    if (still && Ausgerichtet()) {
        for (TEl* el : held)
            if (auto* dreh = korvex::DynDrehOf(el); dreh && !dreh->FModulIsUnTot) {
                dreh->ConvertToDynamik();
                dreh->MacheModulUnTot();
            }
        DrehHoList.Clear();
        return;
    }
    for (TEl* el : held)
        if (el->FModulIsUnTot || !el->OverLapp1(*this)) DrehHoList.Remove(el);
}

void TElFBandDreh::RemoveAusLokalenListen(TModul* removed) {
    // Without this the list would keep a pointer to a removed product, and Tic6 would follow it.
    if (auto* el = korvex::ElOf(removed)) DrehHoList.Remove(el);
    TElFBand::RemoveAusLokalenListen(removed);
}

// ---- diagonal belt -----------------------------------------------------------------------------

const korvex::TFieldList<TElFBandArc>& TElFBandArc::Fields() {
    using F = korvex::TFieldList<TElFBandArc>;
    static const F list{
        F::Reserve(&TElFBandArc::ElFBandArcReserve).Since('E'),
        F::AfterDefaults([](TElFBandArc& b) {
            // The inherited start direction (1, 0, 0) would fail DirectionOk, which wants a step
            // in both x and y.
            b.FEckRVect = {1, 1, 0};
            b.SetVisColorRun(0x008000);
            b.FVisColor = 0x008000;
        }),
    };
    return list;
}

bool TElFBandArc::DirectionOk(const TVect& v) const {
    const auto unit = [](int32_t k) { return k == 1 || k == -1; };  // no abs: it overflows for INT32_MIN
    return unit(v.kx) && unit(v.ky) && v.kz == 0;
}

// ---- turntable ---------------------------------------------------------------------------------

bool TElDrehTisch::AntrOk(const TAntriebClassInfo& cls) { return cls.AntriebTyp == atIntLinSpeed; }

const korvex::TFieldList<TElDrehTisch>& TElDrehTisch::Fields() {
    using F = korvex::TFieldList<TElDrehTisch>;
    static const F list{
        F::Reserve(&TElDrehTisch::ElDrehTischReserve1).Since('E'),
        F::Reserve(&TElDrehTisch::ElDrehTischReserve2).Since('E'),
        F::AfterLoad(&TElDrehTisch::RefreshPhiConst),
        F::AfterDefaults([](TElDrehTisch& t) {
            const int32_t minZ = korvex::RoundMy(1.25 * SimGlobals().PlattFormDicke);
            if (t.FSize.kz < minZ) t.FSize.kz = minZ;
            t.FVisColor = 0xFF0000;
            t.SetVisColorRun(0xFF0000);
            t.FVisActiveColor = 255;
            t.FVisImageRec = TImageTypeRec::OfType(itZylinder);
            t.FVisImageRec.ISubType1 = st1ZAchse;
            t.RefreshPhiConst();
        }),
    };
    return list;
}

void TElDrehTisch::BoxChanged() {
    TElFBand::BoxChanged();
    RefreshPhiConst();
}

void TElDrehTisch::RefreshPhiConst() {
    // A quarter of both sides together: a table of 1000000 by 1000000 has the radius 500000.
    PhiConst = (double(FSize.kx) + FSize.ky) / 4;
    // A table without extent turns nothing (no division by zero).
    if (PhiConst <= 0) PhiConst = 1;
}

void TElDrehTisch::Tic3() {
    TElFBand::Tic3();
    // Way at the mean radius divided by that radius: 1000 over 500000 turns the table by 0.002
    // rad.
    Phi = RNextMove_my / PhiConst;
}

void TElDrehTisch::ScanMemory(TTicNum t, std::vector<const void*>& out) const {
    TElFBand::ScanMemory(t, out);
    if (t == Tn3) out.push_back(&Phi);  // with the divisor
}

bool TElDrehTisch::RunCarriedTurn(TMatrixx& turn, TVect& move) const {
    // The turn GiveBewegung gives the corners: about the centre by this scan's angle.
    turn.SetIdentity();
    turn.TurnZ(Phi);
    // The same centre as in GiveBewegung; the two must agree. The height of the pivot does not
    // matter for a turn about z.
    turn.Vref = {FAbsPos.kx + FSize.kx / 2, FAbsPos.ky + FSize.ky / 2, 0};
    move = LastMove;
    return true;
}

void TElDrehTisch::GiveBewegung(int32_t cx, int32_t cy, int32_t cz, int32_t& vx, int32_t& vy, int32_t& vz,
                                int32_t& fx, int32_t& fy, int32_t& fz, TEl*) {
    if (!korvex::CarryOnBox(*this, LastMove, cx, cy, cz, vx, vy, vz, fx, fy, fz)) return;
    const int64_t dx = int64_t(cx) - (FAbsPos.kx + FSize.kx / 2), dy = int64_t(cy) - (FAbsPos.ky + FSize.ky / 2);
    // The turn of a scan is the same for every corner, and mostly from scan to scan.
    if (std::bit_cast<uint64_t>(Phi) != std::bit_cast<uint64_t>(FTurnOf)) {
        // The NaN FTurnOf starts with differs in its bits from every finite angle, so the first
        // call computes.
        FTurnOf = Phi;
        FTurnCos = std::cos(Phi);
        FTurnSin = std::sin(Phi);
    }
    const double c = FTurnCos, s = FTurnSin;
    // New place minus old place, plus the table's own move. For dx 100000, dy 0 and 0.01 rad this
    // is -5 in x and 1000 in y.
    vx = korvex::RoundMy(c * dx - s * dy) + LastMove.kx - static_cast<int32_t>(dx);
    vy = korvex::RoundMy(s * dx + c * dy) + LastMove.ky - static_cast<int32_t>(dy);
    fx = fy = 100;
}
