#pragma once
// The plate puts products down: it lifts every product point inside it to its top and
// carries it with its own move and turn of the scan. The box gives no motion and carries no
// product: it structures the plant (desks, foundations, holders as parents of other
// elements) and stands for things with a 3D shape.

#include <cstdint>
#include <optional>

#include "drives/AntrBase.h"
#include "plant/ElStatik.h"
#include "plant/FieldList.h"

class TElKasten : public TElStatik {
public:
    uint32_t KastReserveD2 = 0;
    uint32_t KastReserveD3 = 0;

    TVect EdiCreatePxlSize() const override { return {80, 30, 10}; }
    KORVEX_STORED_FIELDS(TElKasten, TElStatik);
    void JoinGlobalLists() override;
    void GiveBewegung(int32_t cx, int32_t cy, int32_t cz, int32_t& vx, int32_t& vy, int32_t& vz, int32_t& fx,
                      int32_t& fy, int32_t& fz, TEl* dyn) override;

    // "SIZE_X_R", "SIZE_Y_R", "SIZE_Z_T": the size of an axis in millimetres.
    static std::optional<TAntrDeklaName> FindDeklaName(const std::string& nameUpper);
    bool EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) override;
    TPokeProc EdiElemNumGetMethod(TPokeNum num, int32_t subNr) override;
    TPokeProc EdiElemNumSetMethod(TPokeNum num, int32_t subNr) override;

protected:
    virtual bool GivesMotion() const { return true; }
};

class TElKastTransp : public TElKasten {
public:
    bool FIstPult = false;
    bool FIstFundament = false;
    bool FIstHalterung = false;
    bool FIstUnklar = false;
    bool FIstSpielStein = false;
    uint16_t KastTranspReserveW1 = 0;
    uint32_t KastTranspReserveD2 = 0;
    uint32_t KastTranspReserveD3 = 0;

    TVect EdiCreatePxlSize() const override { return {50, 50, 50}; }
    int32_t EdiElemTreeImageIndex() const override;
    KORVEX_STORED_FIELDS(TElKastTransp, TElKasten);
    bool RunAreYouMyPlattform(TElDynamik&, const TEcke&, bool& ownerUnTot) override {
        ownerUnTot = false;
        return false;
    }
    void GiveBewegung(int32_t, int32_t, int32_t, int32_t&, int32_t&, int32_t&, int32_t&, int32_t&, int32_t&,
                      TEl*) override {}
    // The sample maker and the tests mark desks and unknown boxes by these.
    void SetIstPult(bool v) { korvex::SetField(*this, &TElKastTransp::FIstPult, v); }
    void SetIstUnklar(bool v) { korvex::SetField(*this, &TElKastTransp::FIstUnklar, v); }
    void SetKastEdiNoExpand(bool v) { SetEdiNoExpand(v); }

protected:
    bool GivesMotion() const override { return false; }
};
