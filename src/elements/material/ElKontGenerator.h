#pragma once
// The source of continuous material and the belt encoder. The generator creates one strand
// and pushes it out along one of six axis directions at the speed of its run drive while its
// signal "Aktiv" is on (or unused); when the signal goes off the strand is released as an
// ordinary product. The encoder sits on a belt, chain or generator (its master) and counts
// the way its master moves into a PLC input word, carrying what the digit resolution leaves.

#include <cstdint>

#include "elements/material/ElKontDyn.h"
#include "plant/ElAmorphAdr.h"
#include "plant/ElDyn.h"
#include "plant/ElGetrieben.h"
#include "plant/FieldList.h"

class TIntfInfo;

class TElKontGenerator : public TElGetrieben, public TKontQuelle {
public:
    static constexpr TElFamily Family = TElFamily::KontGenerator;
    bool IsOfFamily(TElFamily f) const noexcept override { return f == Family || TElGetrieben::IsOfFamily(f); }
    TElKontGenerator();
    ~TElKontGenerator() override;

    int32_t ZugWeg_my = 0;  // the last pull of the strand by a downstream element
    TVect FLastDynMove{};
    TKontRichtung KontRichtung = XPlus;
    TElKontDyn* KontDyn = nullptr;
    TDynBaseData FKontGenBaseData;
    uint16_t ElKontGeneratorResWord3 = 0;
    uint32_t ElKontGeneratorReserve[4]{};
    TIntfInfo* IntfAktiv = nullptr;
    TIntfInfo* IntfKennung = nullptr;

    void IntfInfoNames(TIntfInfoPhase phase) override;
    void InitDefaults() override;
    void JoinGlobalLists() override;
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;
    void EdiDoAfterLoad() override;
    void EdiOnStart() override;
    void EdiFlip(const TMatrixx& flip) override;
    void ModulWerdeUnTot() override;
    void RemoveAusLokalenListen(TModul* removed) override;
    TVect EdiCreatePxlSize() const override { return {10, 30, 10}; }
    std::string EdiDefaultAntrieb() const override { return "TAntrSpeedBit"; }
    TDynBaseData* GetGenBaseData() override { return &FKontGenBaseData; }
    double EdiMonitorAktPosition_SI() const override { return KontDyn ? KontDyn->GetLaenge_SI() : 0.0; }
    bool IsKontProcessor() const override { return true; }
    int32_t KontProcessOrder() const override { return 0; }
    void Tic3() override;
    void Tic6b() override;

    bool Aktiv() const;
    void SetKontRichtung(TKontRichtung r);  // undoable

    // ---- the strand's source ----
    TKontRichtung QuellRichtung(const TElKontDyn&) const override { return KontRichtung; }
    void BoxFuer(const TElKontDyn& k, TVect& pos, TVect& size) const override;
    void DynOutWirdGezogen(int32_t d, TElKontDyn&) override { ZugWeg_my = d; }
    bool OpenEnd() const override { return OldSpeed_SI_s == 0 && !FBlock && !FBlockVor; }
    void KontDynGeht(TElKontDyn& k) override;
    bool PieceData(TDynBaseData& data, bool& turnable) const override;

    // ---- peeks ----
    // The strand's speed seen from outside, mm/s (a speed that cannot be formed counts 1).
    float PeekSpeedPassiv() const;
    // Pull plus own speed in 0.1 mm/s, as a 16-bit value (unchanged when it cannot be formed).
    void PeekSpeedGetriebenW(uint32_t& v) const;
    void PeekSpeedGetriebenD(uint32_t& v) const;
    std::unique_ptr<TPokeList> PeekProcList() override;
    bool EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) override;
    TPokeProc EdiElemNumGetMethod(TPokeNum num, int32_t subNr) override;

    // Creates the strand / releases it as an ordinary product.
    void CreateKontDyn();
    void ReleaseKontDyn();
};

class TElFBandSens : public TElAmorphAdr {
public:
    TElFBandSens();
    bool SitsOnChainItself() const noexcept override { return true; }
    int32_t FRest_my = 0;
    uint32_t ElFBandSensReserve1 = 0, ElFBandSensReserve2 = 0;
    TIntfInfo* IntfBandSens = nullptr;

    void IntfInfoNames(TIntfInfoPhase phase) override;
    KORVEX_STORED_FIELDS(TElFBandSens, TElAmorphAdr);
    void EdiDoAfterLoad() override;
    bool NeedMaster() const override { return true; }
    bool EdiAllowedMaster(const TElStatik* master) const override;
    TVect EdiCreatePxlSize() const override { return {5, 5, 5}; }
    uint32_t GetVisColor3D() const override;
    void Tic6() override;
};
