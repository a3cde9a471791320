#pragma once
// Contact elements: the pusher is a solid block that products cannot enter (a fast pusher
// moves everything in front of it out of its way at once), the wedge separates products
// along a straight or sloped face, the press squeezes the products it overlaps.

#include <cstdint>

#include "elements/signal/ElBitBase.h"
#include "plant/FieldList.h"
#include "plant/IntfInfo.h"

class TElSchieber : public TElBitBase {
public:
    TElSchieber() { Tics.Include(Tn3b); }
    bool FFSchieberAktiv = false;
    bool FNurAmRand = false;
    bool FNurXRicht = false, FNurYRicht = false;
    bool FStark = false;
    bool FStarkX = true;
    bool FStarkp = true;
    uint16_t ElSchieberOpts = 0, ElSchieberReserve = 0;
    uint32_t ElSchieberReserve2 = 0;
    bool FNurXRand = false, FNurYRand = false;

    int32_t AktElemVer() const override { return 1; }
    // A new one dropped into a view, in pixels of the view.
    TVect EdiCreatePxlSize() const override { return {10, 30, 20}; }
    void IntfInfoNames(TIntfInfoPhase phase) override;
    KORVEX_STORED_FIELDS(TElSchieber, TElBitBase);
    void JoinGlobalLists() override;
    void BoxChanged() override;
    void EdiFlip(const TMatrixx& flip) override;

    void Tic3b() override;
    // Tick 3b: the script flag's line, the flags with the kept bit, the bit's line.
    void ScanMemory(TTicNum t, std::vector<const void*>& out) const override;
    // A corner whose next place lies inside leaves through the nearest side face.
    void GiveBewegung(int32_t cx, int32_t cy, int32_t cz, int32_t& vx, int32_t& vy, int32_t& vz, int32_t& fx,
                      int32_t& fy, int32_t& fz, TEl* dyn) override;
    void GetSchieberRand(bool& nurXRand, bool& nurYRand) const override {
        nurXRand = FNurXRand;
        nurYRand = FNurYRand;
    }
    virtual void SetSchieberAktiv(bool value);
    void RefreshRand();

private:
    // Moves the row of products in front of the pusher out of its way.
    void SchnellSchieben();
    // The bit (IntfBit), looked up again only after a signal list of the plant changed:
    // every scan asks it, on the line of the flags.
    korvex::TKeptSignal FBitSignal;
};

class TElKeil : public TElBitBase {
public:
    TElKeil() { Tics.Include(Tn3b); }
    uint16_t ElKeilRichtung = 0;
    uint16_t ElKeilReserveW1 = 0;
    uint32_t ElKeilReserve2 = 0;
    double mx = 1, my = 1;
    TKeilRichtung FKeilRichtung = krX;

    int32_t AktElemVer() const override { return 1; }
    TVect EdiCreatePxlSize() const override { return {30, 10, 20}; }
    KORVEX_STORED_FIELDS(TElKeil, TElBitBase);
    void JoinGlobalLists() override;
    void BoxChanged() override;
    void EdiFlip(const TMatrixx& flip) override;
    TKeilRichtung GetKeilRichtung(double& outMx, double& outMy) const override {
        outMx = mx;
        outMy = my;
        return FKeilRichtung;
    }
    void SetKeilRichtung(TKeilRichtung r);
    // The picture of the direction.
    void SetKeilImageType();
    void RefreshSlopes();
    // The stored code of a direction, and back (krNone for any other code).
    static uint16_t RichtungCode(TKeilRichtung r);
    static TKeilRichtung RichtungVonCode(uint16_t code);
};

class TElPresse : public TElStatik {
public:
    TElPresse() { Tics.Include(Tn3); }
    TVect ElPresseVectRes1{}, ElPresseVectRes2{};
    uint32_t ElPresseReserve1 = 0, ElPresseReserve2 = 0;

    TVect EdiCreatePxlSize() const override { return {20, 20, 20}; }
    KORVEX_STORED_FIELDS(TElPresse, TElStatik);
    // Squeezes every ordinary and rotatable product it overlaps.
    void Tic3() override;
};
