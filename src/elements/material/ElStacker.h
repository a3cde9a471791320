#pragma once
// The stacker and the melter. The stacker joins a plate arriving on its stacking face into
// the stack below it once the gap is small enough (a single product in its box may instead
// take some of the stacker's product data). The melter, while its bit is on, melts every
// product touching it into one that fills their common bounding box, or joins a touching
// product into touching continuous material.

#include <cstdint>
#include <memory>

#include "elements/material/ElSaege.h"
#include "elements/signal/ElBitBase.h"
#include "plant/ElAmorphAdr.h"
#include "plant/ElDyn.h"
#include "plant/ElemList.h"
#include "plant/FieldList.h"

class TIntfInfo;

class TElStacker : public TElAmorphAdr {
public:
    TElStacker();
    bool FUseDickePanel = false;
    TSchnittkante FSchnittkante = skZOben;
    int32_t FDicke_my = 0;
    TEigeneDyns FEigen;
    TElDyn* FStapelDyn = nullptr;
    TElDyn* FPlattenDyn = nullptr;
    bool FVerschmolzen = false;
    int32_t FMinDistanz_my = 1000000;
    int32_t FStackerReserve[5]{};
    TVect FStackerResVect0{}, FStackerResVect1{};
    bool FStackerResBool0 = false, FStackerResBool1 = false;
    TIntfInfo* IntfAktiv = nullptr;
    TIntfInfo* IntfDicke = nullptr;
    TIntfInfo* IntfReserve = nullptr;

    void IntfInfoNames(TIntfInfoPhase phase) override;
    KORVEX_STORED_FIELDS(TElStacker, TElAmorphAdr);
    void JoinGlobalLists() override;
    void EdiDoAfterLoad() override;
    void EdiFlip(const TMatrixx& flip) override;
    void RemoveAusLokalenListen(TModul* removed) override;
    TDynBaseData* GetGenBaseData() override { return &FEigen.Data; }
    void Tic3() override;
    // The stack's thickness on the face's axis in mm (0 without a stack in this scan).
    float GetStapelDickeS_mm() const;
    bool EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) override;
    TPokeProc EdiElemNumGetMethod(TPokeNum num, int32_t subNr) override;
};

class TElMelter : public TElBitBase {
public:
    TElMelter();
    bool FKontDynDynamik = false;
    TEigeneDyns FEigen;
    uint8_t ElMelterReserve1B = 0;
    uint16_t ElMelterOpts = 0;
    uint32_t ElMelterReserve[3]{};
    TVect ElMelterResVect1{}, ElMelterResVect2{};
    bool FVerschmolzen = false;

    void IntfInfoNames(TIntfInfoPhase phase) override;
    KORVEX_STORED_FIELDS(TElMelter, TElBitBase);
    void EdiDoAfterLoad() override;
    TVect EdiCreatePxlSize() const override { return {20, 20, 20}; }
    TDynBaseData* GetGenBaseData() override { return &FEigen.Data; }
    void Tic5b() override;
    bool EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) override;
    TPokeProc EdiElemNumGetMethod(TPokeNum num, int32_t subNr) override;
};
