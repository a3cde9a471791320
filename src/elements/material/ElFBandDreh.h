#pragma once
// Belts that carry in other directions than along one axis. The turnable belt may be
// turned freely in space: its direction is kept in its own frame and turned into the plant
// every scan; tilted or turned out of the axes it carries products as rotatable products,
// which it makes from ordinary ones that land on it and turns back when it is level and
// aligned again. The diagonal belt carries along x and y at once. The turntable turns the
// products on it about its vertical centre axis.

#include <cstdint>
#include <limits>

#include "elements/material/ElFBand.h"

class TElFBandDreh : public TElFBand {
public:
    TElFBandDreh() { Tics.Include(Tn6); }
    bool FDrehWandeln = false;
    uint8_t ElFBandDrehReserveB = 0;
    uint16_t ElFBandDrehReserveW = 0;
    uint32_t ElFBandDrehReserve2 = 0;
    bool RechtWinkligXY = true;
    TElemList DrehHoList;  // the rotatable products this belt made or holds

    int32_t AktElemVer() const override { return 1; }
    bool IsFBandDreh() const override { return true; }
    KORVEX_STORED_FIELDS(TElFBandDreh, TElFBand);
    void JoinGlobalLists() override;

    void KorrBandSizeZ() override;
    void SetSize(const TVect& s) override;
    void EdiMouseResize(const TVect& sizeChange, const TVect& posChange) override;
    // The direction keeps its place in the belt's own frame.
    void EdiFlip(const TMatrixx& flip) override;
    // Level (|m33| >= 0.9999) and along x or y.
    bool Ausgerichtet() const;

    void Tic3() override;
    void Tic6() override;
    void GiveBewegung(int32_t cx, int32_t cy, int32_t cz, int32_t& vx, int32_t& vy, int32_t& vz, int32_t& fx,
                      int32_t& fy, int32_t& fz, TEl* dyn) override;
    bool RunAreYouMyPlattform(TElDynamik& owner, const TEcke& corner, bool& ownerUnTot) override;
    bool RunAreYouMyHookTurned(TElDyn* dyn) override { return DrehHoList.Contains(dyn); }
    void RemoveAusLokalenListen(TModul* removed) override;
};

class TElFBandArc : public TElFBand {
public:
    uint32_t ElFBandArcReserve[8]{};

    KORVEX_STORED_FIELDS(TElFBandArc, TElFBand);
    // One of (+-1, +-1, 0).
    bool DirectionOk(const TVect& v) const override;
};

class TElDrehTisch : public TElFBand {
public:
    double PhiConst = 1;  // the mean radius in micrometres
    uint32_t ElDrehTischReserve1 = 0, ElDrehTischReserve2 = 0;
    double Phi = 0;       // the turn of this scan in radians

    // Only speed drives.
    static bool AntrOk(const TAntriebClassInfo& cls);
    KORVEX_STORED_FIELDS(TElDrehTisch, TElFBand);
    void BoxChanged() override;
    void RefreshPhiConst();

    void Tic3() override;
    // Tick 3: the belt's lines and the angle's.
    void ScanMemory(TTicNum t, std::vector<const void*>& out) const override;
    // The belt's footprint and vertical rules; horizontally the corner goes round the
    // table's centre by this scan's angle.
    void GiveBewegung(int32_t cx, int32_t cy, int32_t cz, int32_t& vx, int32_t& vy, int32_t& vz, int32_t& fx,
                      int32_t& fy, int32_t& fz, TEl* dyn) override;
    // This scan's angle about the table's centre, and its own move.
    bool RunCarriedTurn(TMatrixx& turn, TVect& move) const override;

private:
    // The cosine and sine of the turn last asked for (NaN: none yet).
    double FTurnOf = std::numeric_limits<double>::quiet_NaN();
    double FTurnCos = 1, FTurnSin = 0;
};
