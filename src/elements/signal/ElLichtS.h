#pragma once
// Light barrier (a beam between two points that products interrupt) and light scanner
// (the beam along one axis, tested against the whole segment).
#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "elements/signal/ElBitBase.h"
#include "elements/signal/SensorLists.h"
#include "plant/FieldList.h"
#include "plant/SpatialGrid.h"

inline constexpr int32_t MaxSensePoints = 19;

class TElLichtS : public TElBitBase {
public:
    TElLichtS();
    virtual uint32_t VisDefaultColor() const { return 0x008080; }
    KORVEX_STORED_FIELDS(TElLichtS, TElBitBase);
    void IntfInfoNames(TIntfInfoPhase phase) override;
    void JoinGlobalLists() override;
    void Tic6d() override;
    // The covering product's lines and the kept questions' entries that the tick reads.
    void PrefetchTic6d() const noexcept override;
    // Tick 6d: the sense points, the covering product, the bit and its signal.
    void ScanMemory(TTicNum t, std::vector<const void*>& out) const override;
    void RunMoveRelativ(const TVect& v) override;
    void RemoveAusLokalenListen(TModul* removed) override;
    void ProductsGone(const korvex::TGoneProducts& gone, bool freed) override;
    void EdiOnStop() override;
    // A butterfly barrier is interrupted while the user holds the mouse on it.
    void EdiRunMouseDownLeft() override { Disturb = FButterflyOn; }
    bool IsButterfly() const override { return FButterflyOn; }
    void EdiRunMouseUpLeft() override { Disturb = false; }

    // The beam between two absolute points (the scanner straightens them first).
    virtual void ResizeBeam(TVect p1, TVect p2);
    // Turning during the run about the point c.
    void RunMoveTurn(const TMatrixx& r, const TVect& c);
    using TElBitBase::RunMoveTurn;
    // A turn handed down the plant tree turns the beam about the matrix's pivot.
    void RunTurnSelf(const TMatrixx& d) override { RunMoveTurn(d, d.Vref); }
    void SetSensitive(int32_t n);  // undoable
    // After the first drop in a view: a barrier standing on the floor is raised to 0.3 m.
    void EdiDoAfterFirstDrop(TBlickRichtung Richtung) override;
    // The editor's reference point: the absolute start, or the end while the editor's
    // diagonal-origin toggle is on.
    TVect GetEdiOriPos(bool diagonalOrigin) const { return diagonalOrigin ? AbsEndPoint() : AbsStartPoint(); }
    void BerechneSensePoints();
    // The covering test of one object (the barrier's point test, the turnable test).
    virtual bool Covers(const TEl& o) const;
    TEl* BedecktVonFunc() const noexcept { return BedecktVon; }
    const std::array<TVect, MaxSensePoints>& SensePoints() const noexcept { return SensePoint; }

protected:
    // What the tick reads and writes in every scan first, on one cache line with the first
    // sense points: the covering product, the bit's signal as last looked up and the signal
    // lists' generation then (the tick reads it here instead of in the signal list), the
    // beam's questions to the products' and the rotatable products' indexes.
    alignas(64) TEl* BedecktVon = nullptr;
    korvex::TKeptSignal FBitSignal;
    korvex::TSensorTicket FProductTicket, FDrehTicket;

public:
    int32_t FSensitive = 1;
    bool FlipFlop = false;
    // Set by the picture in the main thread, read by the scan.
    std::atomic<bool> Disturb{false};
    bool FButterflyOn = false;  // the user may interrupt the beam with the mouse

protected:
    std::array<TVect, MaxSensePoints> SensePoint{};

public:
    TVect ElLichtSVectRes1{};
    double ElLichtSRealRes1 = 0;
    uint32_t ElLichtSReserve2 = 0, ElLichtSReserve3 = 0, ElLichtSReserve4 = 0;
    // The options as the file held them (written as zero).
    uint32_t FLichtSOpts = 0;

protected:
    bool TurnedCovers(const TEl& o) const;
    // The floor box that holds every point the covering test asks.
    korvex::TFloorBox SenseRegion() const;
    void CommonStartUp();
    TIntfInfo* BitSignal();
};

class TElLichtT : public TElLichtS {
public:
    KORVEX_STORED_FIELDS(TElLichtT, TElLichtS);
    void Tic6d() override;
    void ResizeBeam(TVect p1, TVect p2) override;
    bool Covers(const TEl& o) const override;
    // Puts both points on one axis (their cross coordinates at the midpoint) and sets the
    // beam's axis.
    void Straighten(TVect& p1, TVect& p2);

    TBlickRichtung LtRichtung = brYZ;
};
