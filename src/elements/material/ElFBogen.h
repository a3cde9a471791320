#pragma once
// Belt curves: driven elements that turn the rotatable products on them about a vertical
// axis through their turn point while they travel, by 90 or 45 degrees over the curve. The
// angle of one scan is the surface move over PhiConst. Products stand on a curve (it is a
// platform) but get no straight move from it; ordinary products that land on it can be
// turned into rotatable ones.

#include <cstdint>
#include <limits>

#include "plant/ElGetrieben.h"
#include "plant/FieldList.h"

struct TAntriebClassInfo;
class TElDynamik;

class TElFBogenX : public TElGetrieben {
public:
    // The tick reads the divisor on the line of the drive fields and writes the angle of the
    // scan on the next one, which holds the turn the products on the curve ask.
    double PhiConst = 1;
    double Phi = 0;

private:
    // The turn's first two rows last worked out and the angle they are for (NaN: none yet),
    // on the line of the angle: every product on the curve asks the turn of the scan,
    // mostly the one of the last scan. A turn about z keeps the third row of the identity.
    mutable double FTurnOf = std::numeric_limits<double>::quiet_NaN();
    mutable double FTurnE[6] = {};

public:
    TVect FTurnPoint{};
    bool FFRevers = false;
    bool FDrehWandeln = true;
    TFBDirection FBogenRichtung = fdNone;
    uint16_t FOptions = 0;
    TVect ElBogenV1Res{}, ElBogenV2Res{}, ElBogenV3Res{}, ElBogenV4Res{};
    uint32_t ElBogenReserve1 = 0;
    uint16_t ElBogenReserveW = 0;
    uint8_t ElBogenReserveB = 0;

    std::string EdiDefaultAntrieb() const override { return "TAntrSpeedBit"; }
    KORVEX_STORED_FIELDS(TElFBogenX, TElGetrieben);
    void JoinGlobalLists() override;
    void EdiDoAfterLoad() override;
    static bool AntrOk(const TAntriebClassInfo& cls);

    // The turn point is the corner of the box that the direction names.
    virtual void RefreshTurnPoint();
    virtual void RefreshPhiConst();
    // Fits the box to the direction.
    virtual void KorrBogenSize() {}
    // The product's centre over the curve, its lowest point at the surface.
    virtual bool AreYouMyBogen(const TVect& mitte, const TVect& minPos) const;
    // The turn of this scan about the vertical axis through the turn point (at height 0).
    void BogenTurn(TMatrixx& turn) const;
    // The same, and the displacement it gives the point (taken at height 0) about the turn
    // point.
    void GiveBogenBewegung(const TVect& mitteXY, TVect& move, TMatrixx& turn) const;

    void Tic3() override;
    // Tick 3: the drive fields and the run drive's memory, the angle's line.
    void ScanMemory(TTicNum t, std::vector<const void*>& out) const override;
    // Corners get no straight move from a curve.
    void GiveBewegung(int32_t, int32_t, int32_t, int32_t&, int32_t&, int32_t&, int32_t&, int32_t&, int32_t&,
                      TEl*) override {}
    bool RunAreYouMyPlattform(TElDynamik& owner, const TEcke& corner, bool& ownerUnTot) override;
    double EdiMonitorAktPosition_SI() const override;

    void SetBogenRichtung(TFBDirection d);
    // The sense of rotation without an undo step (a mirror reverses it).
    void SetReversRun(bool v);
    // The picture of the direction.
    void SetBogenImageType();

    // The turn point follows the box.
    void BoxChanged() override;
    void SetAbsPos(const TVect& p) override;
    void RunMoveRelativOhneBrueder(const TVect& v) override;

protected:
    // The ordinary product of the corner stands where this curve may take it over.
    virtual bool MayConvert(const TElDynamik& dyn) const = 0;

};

class TElFBogen : public TElFBogenX {
public:
    KORVEX_STORED_FIELDS(TElFBogen, TElFBogenX);
    // The turn point turns with the element; the direction follows from its quadrant, and a
    // mirror reverses the sense of rotation.
    void EdiFlip(const TMatrixx& flip) override;
    // The direction of the quadrant in which the turn point lies.
    TFBDirection DirectionFromTurnPoint() const;

protected:
    bool MayConvert(const TElDynamik& dyn) const override;
};

class TElFBogen45 : public TElFBogenX {
public:
    KORVEX_STORED_FIELDS(TElFBogen45, TElFBogenX);
    bool AreYouMyBogen(const TVect& mitte, const TVect& minPos) const override;
    void KorrBogenSize() override;
    // The sides keep the ratio of the square root of 2.
    void EdiResizeAbsolute(const TVect& s) override;
    void EdiFlip(const TMatrixx& flip) override;

protected:
    bool MayConvert(const TElDynamik& dyn) const override;
};
