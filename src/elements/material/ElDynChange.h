#pragma once
// Elements that change the products touching them: the converter (plain to rotatable and
// back, aligning, four behaviour flags) with the old converter that plant files still
// hold, the divider that cuts products into equal pieces, the deformer that changes their
// size step by step, and the sleeper that parks them outside the simulation. Beside them
// the product services they share: the products overlapping an element, one size-change
// step of a product, and putting a product to sleep and waking it.

#include <cstdint>
#include <memory>
#include <vector>

#include "elements/features/FeatureBuendig.h"
#include "elements/material/ElSaege.h"
#include "elements/signal/ElBitBase.h"
#include "plant/ElAmorphAdr.h"
#include "plant/ElDyn.h"
#include "plant/ElStatik.h"
#include "plant/ElemList.h"
#include "plant/FieldList.h"

class TIntfInfo;
class TElDynDreh;

// One product under a size change: its target, the scans left and the flush alignment
// per axis, fixed at its first step.
struct TDynTransformData {
    TElDyn* FDyn = nullptr;  // nil once the product left the plant
    bool FFirstContact = false;  // initialised
    TVect FTargetSize{};
    double FSteps = 0;
    TBuendig2 FBuendigX = tb2None, FBuendigY = tb2None, FBuendigZ = tb2None;
    bool FFinished = false;
    TBuendig2 Axis(int32_t i) const noexcept { return i == 0 ? FBuendigX : (i == 1 ? FBuendigY : FBuendigZ); }
};

// The records of a deformer, at most one per product.
class TTransformList {
public:
    int32_t Count() const noexcept { return static_cast<int32_t>(FItems.size()); }
    TDynTransformData& GetTransData(int32_t i) { return *FItems.at(static_cast<std::size_t>(i)); }
    bool Has(const TElDyn* dyn) const;
    // Refuses (and frees) a record for a product that has one already.
    bool Add(std::unique_ptr<TDynTransformData> rec);
    void RemoveAt(int32_t i) { FItems.erase(FItems.begin() + i); }
    // The product left the plant: its record stays without a product.
    void ForgetDyn(const TModul* dyn);
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TDynTransformData>> FItems;
};

namespace korvex {
// The live ordinary products whose boxes meet the element's (touching counts), then the
// live rotatable products whose corners lie in it or which hold one of its corners.
std::vector<TElDyn*> OverlappedDynsAndDynDrehs(const TEl& el);
// A record with only the product set for each such product that has none yet.
void AddOverlappedDynsAndDynDrehs(const TEl& el, TTransformList& list);
// One step of a product's size change (see TElDynDreh::TransformDyn for rotatable ones):
// an ordinary product's lower face stays with tb2Lks, its upper with tb2Rec.
void TransformDyn(TElDyn& dyn, TDynTransformData& rec);
// Sleep: the product leaves the product and fillable lists, its tick phases, its hook and
// the views, and joins the sleep list; waking reverses it.
void RunSchlafeEin(TElDynamik& dyn, TElemList& sleepList);
void RunWacheAuf(TElDynamik& dyn, TElemList& sleepList);
}  // namespace korvex

enum TConvertTyp : uint8_t { ctNachDyn, ctNachTurnable, ctAusrichten, ctNone };

class TElDynConvert;

class TElDynConvert2 : public TElBitBase {
public:
    TElDynConvert2();
    bool FCreatedAusConvert = false;
    uint8_t FGenOpts = 0;
    uint32_t FVisibleOpts = 0, FReserveOpts = 0, FReserve2 = 0, FReserve3 = 0;
    bool FConvDynWenn0 = false;
    TEigeneDyns FEigen;  // FConBaseData with its change flags
    TElemList Ausgerichtete;
    TConvertTyp FConvertTyp = ctNachTurnable;
    double CosMaxWinkel = 0.70710678118654752;

    void IntfInfoNames(TIntfInfoPhase phase) override;
    KORVEX_STORED_FIELDS(TElDynConvert2, TElBitBase);
    void JoinGlobalLists() override;
    void EdiDoAfterLoad() override;
    void RemoveAusLokalenListen(TModul* removed) override;
    TDynBaseData* GetGenBaseData() override { return &FEigen.Data; }
    void Tic10() override;
    // Every row of the matrix has an entry larger than the cosine of the maximum tilt.
    bool IsImWinkel(const TMatrixx& m) const;
    // A converter in the old one's place with its type and flags.
    static TElDynConvert2* CreateAusDynConvert(TElDynConvert& old);
    // The four flag pairs of the old form (bits 0..7: invisible, visible, non-interactive,
    // interactive, insensitive, sensitive, ungrabbable, grabbable) as changes.
    void ChangesFromOldFlags(uint32_t bits);

    void SetCosMaxWinkel(double v);      // undoable; never below cos 45°

private:
    bool FLoadedSignal = false;
};

// The old converter: read from old plant files and replaced after loading.
class TElDynConvert : public TElStatik {
public:
    uint8_t FGenOpts = 0;
    uint32_t FVisibleOpts = 0, FReserveOpts = 0, FReserve2 = 0, FReserve3 = 0;
    TConvertTyp ConvertTyp = ctNachTurnable;
    double MaxWinkel = 0;
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;
    // Replaces itself by a converter of today (the old one becomes undead).
    void DoAltZuNeu() override;
};

class TElTeiler : public TElBitBase {
public:
    TElTeiler();
    static constexpr int32_t MaxDiv = 50;
    bool FExplosion = false;
    int32_t FDivX = 2, FDivY = 1, FDivZ = 1;
    bool LastIntf = false;
    TEigeneDyns FEigen;  // stored, not applied to the pieces
    uint8_t ElTeilerReserveB = 0;
    uint16_t ElTeilerReserveW = 0;
    uint32_t ElTeilerReserve2 = 0, ElTeilerReserve3 = 0, ElTeilerReserve4 = 0;

    void IntfInfoNames(TIntfInfoPhase phase) override;
    KORVEX_STORED_FIELDS(TElTeiler, TElBitBase);
    void EdiDoAfterLoad() override;
    void EdiFlip(const TMatrixx& flip) override;
    TVect EdiCreatePxlSize() const override { return {20, 20, 20}; }
    TDynBaseData* GetGenBaseData() override { return &FEigen.Data; }
    void Tic6() override;
    void SetDivX(int32_t v);  // undoable, 1 .. 50
    void SetDivY(int32_t v);
    void SetDivZ(int32_t v);
    // Random colours of exploded pieces (tests fix the seed).
    static void SetRandomSeed(uint32_t seed);
};

class TElTransformer : public TElAmorphAdr, public korvex::IFeatureOwner {
public:
    TElTransformer();
    ~TElTransformer() override;
    uint32_t ElTransformReserve1 = 0;
    double ElTransformReserve2 = 0, ElTransformReserve3 = 0, ElTransformReserve4 = 0;
    TTransformList FTransformList;
    std::unique_ptr<TFeatureBuendig> FBuendig;
    TEigeneDyns FEigen;  // FTraBaseData with its change flags
    TIntfInfo* IntfAktiv = nullptr;
    TIntfInfo* IntfX = nullptr;
    TIntfInfo* IntfY = nullptr;
    TIntfInfo* IntfZ = nullptr;
    TIntfInfo* IntfTime = nullptr;
    TVect NewDynSize{};

    void IntfInfoNames(TIntfInfoPhase phase) override;
    KORVEX_STORED_FIELDS(TElTransformer, TElAmorphAdr);
    void JoinGlobalLists() override;
    void EdiDoAfterLoad() override;
    void EdiFlip(const TMatrixx& flip) override;
    void RemoveAusLokalenListen(TModul* removed) override;
    bool RunAreYouMyPlattform(TElDynamik&, const TEcke&, bool& ownerUnTot) override {
        ownerUnTot = false;
        return false;
    }
    TDynBaseData* GetGenBaseData() override { return &FEigen.Data; }
    void Tic5b() override;
    TFeature* FeatureAt(int32_t feaOffset) override { return feaOffset == 0 ? FBuendig.get() : nullptr; }
};

class TElSleeper : public TElAmorphAdr {
public:
    TElSleeper();
    uint32_t ElSleeperReserve1 = 0, ElSleeperReserve2 = 0;
    TElemList FSleepList;  // not stored: sleeping products are lost with a reload
    TIntfInfo* IntfSleepIn = nullptr;
    TIntfInfo* IntfWakeUp = nullptr;

    void IntfInfoNames(TIntfInfoPhase phase) override;
    void JoinGlobalLists() override;
    KORVEX_STORED_FIELDS(TElSleeper, TElAmorphAdr);
    void EdiDoAfterLoad() override;
    void RemoveAusLokalenListen(TModul* removed) override;
    void Tic3() override;
    int32_t SleepCount() const noexcept { return FSleepList.Count(); }
};
