#pragma once
// Rotatable products: a product that can take any orientation. It carries a grid of 3 x 3 x
// 3 reference points from which its turned corners follow, and it works out its own
// translation and rotation each tick from the moves and weights that other elements give
// those points. Turning elements (curves, turnable belts, hooks) make one from an ordinary
// product when they take it over and turn it back into an ordinary one when they let go.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/VectU.h"
#include "elements/signal/SensorLists.h"
#include "plant/ElDyn.h"

class TZStream;
class TElDynDreh;
struct TDynTransformData;

// One point of the grid: the move and the weights collected in this tick, the position
// relative to the product's centre (turned) and absolute, and the unturned base.
struct TDynDrecke {
    int32_t vx = 0, vy = 0, vz = 0;
    int32_t fx = 0, fy = 0, fz = 0;
    int32_t cx = 0, cy = 0, cz = 0;
    int32_t ax = 0, ay = 0, az = 0;
    TVect Base{};
    TVect PositionAbsolut() const { return {ax, ay, az}; }
    TVect C() const { return {cx, cy, cz}; }
};

// The classes of grid points: the centre, the face centres, the edge middles, the corners.
enum TCubePoints : uint8_t { cpNone, cpCenters, cpKanten, cpEcken };

class TBigCube {
public:
    using BcIdx = int32_t;  // -1 .. 1
    explicit TBigCube(const TVect& size = {});

    // Bases and relative positions of every point from the half size (grid unturned).
    void Inflate(const TVect& size);
    // The active points, ix outer, iy, iz inner.
    void RefreshList();
    TVect GetE(BcIdx ix, BcIdx iy, BcIdx iz) const { return At(ix, iy, iz).C(); }
    void SetE(BcIdx ix, BcIdx iy, BcIdx iz, const TVect& c);
    void SetEckenBases(const TVect& base111);
    void SetEckenCxCyCz(const TVect& base111, const TMatrixx& m);
    void SetEckenAxAyAz(const TVect& centre);
    // The relative positions from corner [1,1,1]'s base turned by the matrix (the centre
    // keeps 0; face centres and edge middles only when active).
    void Turn(const TMatrixx& m);
    void Store(TZStream& s) const;
    void Load(TZStream& s);

    TDynDrecke& At(BcIdx ix, BcIdx iy, BcIdx iz) { return FE[Index(ix, iy, iz)]; }
    const TDynDrecke& At(BcIdx ix, BcIdx iy, BcIdx iz) const { return FE[Index(ix, iy, iz)]; }
    bool HasPoints(TCubePoints c) const noexcept { return (FPointSet >> c) & 1u; }
    void SetPoints(TCubePoints c, bool on);
    uint8_t PointSet() const noexcept { return FPointSet; }

    // The same points as places in the cube's own memory: the scan walks them without
    // reading another object, and a copy of the cube names its own points.
    class TActive {
    public:
        struct TIt {
            TBigCube* Cube;
            const uint8_t* At;
            TDynDrecke* operator*() const { return &Cube->FE[*At]; }
            TIt& operator++() {
                ++At;
                return *this;
            }
            bool operator!=(const TIt& o) const { return At != o.At; }
        };
        explicit TActive(TBigCube& c) : FCube(&c) {}
        TIt begin() const { return {FCube, ActiveSets[FCube->FPointSet].Slot.data()}; }
        TIt end() const {
            const TActiveSet& set = ActiveSets[FCube->FPointSet];
            return {FCube, set.Slot.data() + set.Count};
        }

    private:
        TBigCube* FCube;
    };
    TActive Active() { return TActive(*this); }
    // The corners' memory: CornerCount points right after the fields every tick reads.
    const TDynDrecke* Corners() const noexcept { return FE.data(); }
    static constexpr std::size_t CornerCount = 8;

private:
    // What every tick reads lies together, followed by the corners: the orientation the
    // turned positions were last worked out for (a turn by the same matrix leaves them as
    // they are; most products keep their orientation for many scans, and whatever else sets
    // the positions, the bases or the active points forgets it) and the point set (it names
    // the active points, see ActiveSets).
    std::array<double, 9> FTurnedBy{};
    uint8_t FPointSet = 1u << cpEcken;
    bool FTurned = false;
    // The place of a point in FE. The eight corners, the points every product has, come
    // first in grid order, the other points after them in grid order: the corners fill
    // eight lines of their own instead of one or two lines each spread over the whole
    // grid. Grid order (ix outer, iy, iz inner) is what lists and files keep.
    static constexpr std::array<uint8_t, 27> Slots = [] {
        std::array<uint8_t, 27> slots{};
        uint8_t corners = 0, others = CornerCount;
        for (int n = 0; n < 27; ++n) {
            const int ix = n / 9 - 1, iy = n / 3 % 3 - 1, iz = n % 3 - 1;
            const bool corner = ix != 0 && iy != 0 && iz != 0;
            slots[n] = corner ? corners++ : others++;
        }
        return slots;
    }();
    // The points a turn sets, the corners first (in their places), each with its grid
    // coordinates.
    struct TTurnPoint {
        int8_t I, J, K;
        uint8_t Slot;
    };
    static constexpr std::array<TTurnPoint, 26> TurnPoints = [] {
        std::array<TTurnPoint, 26> points{};
        std::size_t corners = 0, others = CornerCount;
        for (int n = 0; n < 27; ++n) {
            const int ix = n / 9 - 1, iy = n / 3 % 3 - 1, iz = n % 3 - 1;
            if (ix == 0 && iy == 0 && iz == 0) continue;
            const bool corner = ix != 0 && iy != 0 && iz != 0;
            points[corner ? corners++ : others++] = {static_cast<int8_t>(ix), static_cast<int8_t>(iy),
                                                     static_cast<int8_t>(iz), Slots[n]};
        }
        return points;
    }();
    static std::size_t GridIndex(BcIdx ix, BcIdx iy, BcIdx iz) {
        return static_cast<std::size_t>((ix + 1) * 9 + (iy + 1) * 3 + (iz + 1));
    }
    static std::size_t Index(BcIdx ix, BcIdx iy, BcIdx iz) { return Slots[GridIndex(ix, iy, iz)]; }
    // The active points of each point set, as places in FE in grid order (ix outer, iy, iz
    // inner): a point set names its points, so a cube keeps none of its own.
    struct TActiveSet {
        std::array<uint8_t, 27> Slot;
        uint8_t Count;
    };
    static constexpr std::array<TActiveSet, 16> ActiveSets = [] {
        std::array<TActiveSet, 16> sets{};
        for (std::size_t set = 0; set < sets.size(); ++set)
            for (int n = 0; n < 27; ++n) {
                const int ix = n / 9 - 1, iy = n / 3 % 3 - 1, iz = n % 3 - 1;
                const int cls = (ix != 0) + (iy != 0) + (iz != 0);
                if ((set >> cls) & 1u) sets[set].Slot[sets[set].Count++] = Slots[n];
            }
        return sets;
    }();
    std::array<TDynDrecke, 27> FE{};

public:
    double BaseLen = 0;  // the half diagonal at the last inflation (a tick reads it only under a torque)
    std::vector<TDynDrecke*> List;
};

// What a product mover keeps of a product it moves.
struct TMoverData {
    double FScalarPos_SI = 0;  // metres along the mover's path
    TVect FStoredOffVect{}, FLastOffVect{}, FLastPos{};
    std::unique_ptr<TMatrixx> FStoredMatrix;  // nil until first stored
    TEl* FMyMover = nullptr;
    double IncScalar_SI(double step) {
        FScalarPos_SI += step;
        return FScalarPos_SI;
    }
};

class TElDynDreh : public TElDynamik {
public:
    // Phase 5 has nothing to do for a rotatable product (see Tic5).
    TElDynDreh() { Tics.Exclude(Tn5); }
    TElDynDreh* AsDynDreh() noexcept override { return this; }
    // Not in the product list: in the list of rotatable products.
    void JoinGlobalLists() override;
    void ModulWerdeUnTot() override;

    // The product at a centre with a size and base data (after the factory made it).
    void InitDynDreh(const TVect& centre, const TVect& size, const TDynBaseData& base);

    // ---- the scan ----
    void Tic4() override;
    // The tick walk announces the next product: the lines of its grid points, spread over a
    // large object, are asked for while this one ticks.
    void PrefetchTic4() const noexcept override;
    // The ordinary product's later phases do not run for a rotatable one.
    void Tic4b(bool&) override {}
    bool PassesAskProducts() const noexcept override { return false; }
    void Tic4c() override {}
    void Tic4d() override {}
    // A rotatable product paints in RunBuild, not in phase 5: it stays out of that list,
    // and phase 1 clears the flags of its scan.
    void Tic1() override { TElDynamik::Tic1(); ClearScanFlags(); }
    void Tic5() override {}
    // No motion for other products.
    void GiveBewegung(int32_t, int32_t, int32_t, int32_t&, int32_t&, int32_t&, int32_t&, int32_t&, int32_t&,
                      TEl*) override {}

    // ---- turns and geometry ----
    void RunMoveTurn(const TMatrixx& d) override;
    void RunTurnSelf(const TMatrixx& d) override { RunMoveTurn(d); }
    void EdiFlip(const TMatrixx& flip) override { RunMoveTurn(flip); }
    // The cube of the real size's length holds the product in every orientation.
    void SetSize(const TVect& s) override;
    void RunBuild();
    // Turns by the rotation vector (direction the axis, length the angle) divided by mult.
    void Turn(double ax, double ay, double az, double mult);
    // Turns from the stored matrix (a product mover's turn).
    virtual void TurnStoredMatrix(double ax, double ay, double az);
    virtual void TurnStoredMatrix_X_Y_Z(double wx, double wy, double wz);
    void StoreMatrix();
    bool InsideTurned(const TVect& p) const override;
    bool OverLapp1(const TEl& other) const override;
    bool OverLapp2(const TEl& other) const override;
    TVect KubeGetE(int32_t ix, int32_t iy, int32_t iz) const override { return FCube.GetE(ix, iy, iz); }
    TVect WirklicheSize() const override;
    TRealVect GlWirklicheSizeHalbe() const;
    TVect GetUnturnedBase(int32_t ix, int32_t iy, int32_t iz) const { return FCube.At(ix, iy, iz).Base; }
    // The highest and the lowest point of the turned product (absolute z).
    int32_t HighestPoint() const;
    int32_t LowestPoint() const;
    TVect MaxVect() const;
    TBigCube& GetBigCube() noexcept { return FCube; }
    const TBigCube& GetBigCube() const noexcept { return FCube; }
    void SetCenterPoints(bool v);
    void SetEdgePoints(bool v);

    // ---- contact elements ----
    void SchiebRaus(TEl&) override {}
    void SchiebAusKeil(TEl&) override {}
    // Each corner inside the press moves its face back along the axis of its smallest depth.
    void PressZusammen(TEl& press) override;
    void AfterMelted(const TVect& newPos, const TVect& newSize);
    // One step of a size change: the remaining difference shared over the steps left,
    // each axis flush with the face its alignment keeps.
    void TransformDyn(TDynTransformData& rec);
    // Cuts the product into schnitte + 1 pieces along the axis; the new pieces follow it
    // in its orientation and are appended to dyns.
    void Multiply(TKoord richtung, int32_t schnitte, std::vector<TElDyn*>& dyns);

    // ---- conversions ----
    // Takes over an ordinary product (made at its centre with its data and size; its
    // marks and stickers move over). The caller makes the old one undead.
    void ConvertFromDynamik(TElDynamik& old);
    // An ordinary product in this one's place, snapped to the nearest right angles; its
    // marks and stickers move over. The caller makes this one undead.
    TElDynamik* ConvertToDynamik();
    // Snaps the orientation to the nearest right angles.
    void Ausrichten();
    TVect AusgerichteteBase111() const;

    double LastLambda = 0;
    double LAX = 0, LAY = 0, LAZ = 0;  // the smoothed rotation vector of the last tick
    double DrehSumX = 0, DrehSumY = 0, DrehSumZ = 0;
    TMoverData FMoverData;

protected:
    // What the floor indexes of the turnable belts and the curves answered the product last
    // (a product stays within the same cells for many scans), on a line each.
    enum TKeptIndex : uint8_t { kiFBandDreh, kiBogen, kiHaken, kiCount };
    alignas(64) std::array<korvex::TSensorKept, kiCount> FKeptNear{};
    // The tick's own fields, the grid's fields every tick reads and its corners lie together
    // on as few lines as they fill (nine), asked for ahead by PrefetchTic4.
    //
    // The curve first asked in the last tick: its lines (see BogenLines) are asked for at the
    // start of the next tick while the floor index is searched, as the product mostly stays
    // on its curve. An address only, never read through: a curve removed meanwhile costs
    // nothing but the fetch.
    alignas(64) const void* FBogen = nullptr;

public:
    int32_t FallZ_my = 0;

protected:
    // Points inside active terminators counted in this tick; the third deletes (the count
    // stops there).
    int16_t FTerminatorHits = 0;

public:
    bool builted = false;

protected:
    TBigCube FCube;
    // Whether terminators may delete the product.
    virtual bool TerminatorsDelete() const { return true; }
    void Physics();
};

// The stored variant: it is written into the plant file and survives a reload.
class TElSemiDynDreh : public TElDynDreh {
public:
    bool IsSemiDynamik() const override { return true; }
    int32_t AktElemVer() const override { return 1; }
    bool EdiNoDeleteQuestion() const override { return false; }
    TSelClass EdiSelectionClass() const override { return scStatik; }
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;

    uint32_t ElSemiDynDrehReserve2 = 0, ElSemiDynDrehReserve3 = 0, ElSemiDynDrehReserve4 = 0;

protected:
    bool TerminatorsDelete() const override;
};

namespace korvex {
// A rotatable product (the plant owns it); a storable one is a TElSemiDynDreh.
TElDynDreh* CreateDynDreh(const TVect& centre, const TVect& size, const TDynBaseData& base, bool semi);
// A rotatable product in an ordinary one's place (nil when the old one is dead); the
// caller makes the old one undead.
TElDynDreh* ConvertToDynDreh(TElDynamik& old);
// Terminators delete storable products only with this project option.
extern std::atomic<bool> VernichterSemis;
}  // namespace korvex
