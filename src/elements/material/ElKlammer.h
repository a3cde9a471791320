#pragma once
// The clamp: couples a clampable line (a linear mover, a segment of a chain) to something
// that moves by itself: a product, continuous material, a mark or a cam. While it is active
// and covered, it shifts the line's hot spot each scan so that it keeps its place relative
// to the object; the line is then dragged along by the object instead of its drive.

#include <cstdint>
#include <string>
#include <vector>

#include "core/VectU.h"
#include "elements/features/FeatureBuendig.h"
#include "plant/ElAmorphAdr.h"
#include "plant/FieldList.h"

class TIntfInfo;

enum TKlammStatus : uint8_t { ksFrei, ksMark, ksDyn, ksKontDyn, ksNase };

class TElKlammer : public TElAmorphAdr, public korvex::IFeatureOwner {
public:
    TElKlammer();

    TEl* BedecktVonEl = nullptr;  // not owned
    TVect DynKlammPunkt{};
    TVect KlammOffset{};
    TKlammStatus FKlammStatus = ksFrei;
    TIntfInfo* IntfAktiv = nullptr;
    TIntfInfo* IntfBedeckt = nullptr;
    TVect ShiftVect{};
    TElStatik* ShiftElem = nullptr;  // the line it moves; the origin moves nothing; not owned
    TRealVect ShiftEVect{};
    TFeatureBuendig FBuendig{this, kFeaBuendig};
    static constexpr int32_t kFeaBuendig = 0;
    TElStatik* FOpferOwner = nullptr;
    double Real0 = 0, Real1 = 0, Real2 = 0, Real3 = 0;
    int32_t Integer0 = 0, Integer1 = 0, Integer2 = 0, Integer3 = 0;
    uint16_t Word0 = 0;
    uint32_t DWord1 = 0, DWord2 = 0, DWord3 = 0;
    TVect Vect0{}, Vect1{};
    TMatrixx Matrix0;
    std::vector<std::string> ResStrings;

    TElemCategory EdiElemCategory() const override { return ecActor; }
    TFeature* FeatureAt(int32_t feaOffset) override { return feaOffset == kFeaBuendig ? &FBuendig : nullptr; }
    void IntfInfoNames(TIntfInfoPhase phase) override;
    KORVEX_STORED_FIELDS(TElKlammer, TElAmorphAdr);
    void EdiDoAfterLoad() override;
    void RemoveAusLokalenListen(TModul* removed) override;
    bool DoYouHavePointerTo(const TModul* m) const override;

    void Tic3b() override;
    void KlammNotAccepted(TEl* moved) override;
    bool Klammert() const { return FKlammStatus != ksFrei; }
    bool Aktiv() const;
    // The lines the clamp may move: the origin, then the clampable lines of its ancestors.
    std::vector<TElStatik*> BewegtChoices() const;
    void SetShiftElem(TElStatik* el);
    uint32_t GetVisColor3D() const override;

    bool EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) override;
    TPokeProc EdiElemNumGetMethod(TPokeNum num, int32_t subNr) override;

private:
    // Shifts the moved line so that the clamp's centre moves toward `target`.
    void ShiftTowards(const TVect& target, int32_t prio);
    bool TryMark();
    bool TryDyn();
    bool TryKontDyn();
    bool TryNase();
};
