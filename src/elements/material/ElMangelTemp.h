#pragma once
// The mangle: a driven pair of rolls that grips products and continuous material between
// itself and a second, non-driven roll (its master) and pushes them along its direction.
// With the plant origin as master the grip is permanent; with a box, the mangle grips only
// while its box touches the master's box. Products do not stand on it: they are held by it.

#include <cstdint>

#include "elements/material/ElFBand.h"
#include "plant/ElemList.h"

class TElMangelTemp : public TElFBand {
public:
    TElMangelTemp();
    bool FAushebbar = false;
    TElemList GemangeltList;  // the products gripped in this scan
    TElDyn* MonitorGemangelt = nullptr;
    uint16_t ElMangelTempReserve = 0;
    uint32_t ElMangelTempReserve2 = 0;
    TVect NextMove{};

    TVect EdiCreatePxlSize() const override { return {10, 30, 10}; }
    KORVEX_STORED_FIELDS(TElMangelTemp, TElFBand);
    void JoinGlobalLists() override;
    bool NeedMaster() const override { return true; }
    // Only boxes and the plant origin; anything else is refused with a message.
    bool EdiAllowedMaster(const TElStatik* master) const override;
    bool RunAreYouMyPlattform(TElDynamik&, const TEcke&, bool& ownerUnTot) override {
        ownerUnTot = false;
        return false;
    }
    TBeweger* EckBewegerFunc() override { return nullptr; }
    bool RunAreYouMyHook(TElDyn* dyn) override;
    TVect RunHakenMove(TElDyn*) override { return NextMove; }
    bool HebtAufOberkante() const override { return FAushebbar; }
    void RemoveAusLokalenListen(TModul* removed) override;
    void ModulWerdeUnTot() override;
    void Tic1() override;
    void Tic3() override;
    // The rolls are closed: the master is the origin, or the boxes touch.
    bool Geschlossen() const;

protected:
    bool Carries() const override { return false; }
};
