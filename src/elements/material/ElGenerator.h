#pragma once
// The product generator: a bit element (the sensors' one, so that its stored record holds
// the bit part as every bit element's does) that, while its bit is on, creates a product at its
// own place whenever its repeat time has run out and the place is free (with repeat time 0,
// one per rising edge). Every product copies the generator's base data and gets a size, a
// colour and an identification read from a second signal.

#include <cstdint>
#include <optional>
#include <random>

#include "elements/features/FeatureBuendig.h"
#include "elements/signal/ElBitBase.h"
#include "plant/ElDyn.h"
#include "plant/ElemList.h"
#include "plant/FieldList.h"

class TIntfInfo;

namespace korvex {
// The seed of the generators' random sizes and colours: fixed while set (tests), else taken
// from the clock when a generator is created or loaded.
void SetGeneratorRandomSeed(std::optional<uint32_t> seed);
}  // namespace korvex

class TElGenerator : public TElBitBase, public korvex::IFeatureOwner {
public:
    static constexpr TElFamily Family = TElFamily::Generator;
    bool IsOfFamily(TElFamily f) const noexcept override { return f == Family || TElBitBase::IsOfFamily(f); }
    TElGenerator();
    ~TElGenerator() override;

private:
    // What the tick reads and writes in every scan, on one cache line: the bit (IntfBit),
    // looked up again only after a signal list of the plant changed.
    alignas(64) korvex::TKeptSignal FBitSignal;

public:
    int64_t EndTime = 0;  // virtual ms, as the clock
    double FDelay_SI = 5.0;
    bool FLastIntf = false;
    bool FGenerateDyn = false;
    bool FEqualDynSize = true;
    uint8_t FFGenOpts = 0;
    TVect FFDynSize{};
    TVect FSizeChange{};
    TDynBaseData FGenBaseData;
    // Where a product of another size than the generator sits in it, per axis.
    TFeatureBuendig FBuendig{this, kFeaBuendig};
    static constexpr int32_t kFeaBuendig = 0;
    uint32_t ElGeneratorReserve[6]{};
    TIntfInfo* IntfKennung = nullptr;

    void IntfInfoNames(TIntfInfoPhase phase) override;
    KORVEX_STORED_FIELDS(TElGenerator, TElBitBase);
    void JoinGlobalLists() override;
    void EdiDoAfterLoad() override;
    TEl* GenDynBaseData() const override { return const_cast<TElGenerator*>(this); }
    TDynBaseData* GetGenBaseData() override { return &FGenBaseData; }

    TFeature* FeatureAt(int32_t feaOffset) override { return feaOffset == kFeaBuendig ? &FBuendig : nullptr; }
    // Mirrors and turns the alignment with the element.
    void EdiFlip(const TMatrixx& flip) override;
    void Tic3() override;
    // Tick 3 reads its fields and its bit's lines (the bit as the signal list holds it).
    void ScanMemory(TTicNum t, std::vector<const void*>& out) const override;

    // ---- properties ----
    void SetSizeChange(int32_t axis, int32_t v);
    int32_t GetSizeChange(int32_t axis) const;
    // Nominal size plus a uniform deviation per axis.
    void GetDynSize(TVect& size);
    // A random colour in 0 .. $FFFFFE or the normal colour; $FFFFFF becomes 0.
    uint32_t GetDynColor();
    TElemList& GetGenDynList() { return FGenDynList; }

    // ---- peeks and pokes ----
    std::unique_ptr<TPokeList> PokeProcList() override;
    bool EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) override;
    TPokeProc EdiElemNumGetMethod(TPokeNum num, int32_t subNr) override;
    TPokeProc EdiElemNumSetMethod(TPokeNum num, int32_t subNr) override;

    // Products that leave the plant leave the generator's list.
    void RemoveAusLokalenListen(TModul* removed) override;
    void ForgetFreed(TModul* freed) override;
    void ProductsGone(const korvex::TGoneProducts& gone, bool freed) override;

    // The generator's own part of a record of version 'R' (the alignment in its older
    // one-word form); Load calls it after the bit element's part.
    void LoadVersionR(TZStream& s);

private:
    uint32_t Random(uint32_t n);  // uniform in 0 .. n-1; 0 for n = 0
    void Reseed();
    bool PlaceOccupied();
    int32_t Kennung() const;
    TIntfInfo* BitSignal();
    TElemList FGenDynList;
    std::mt19937 FRandom;
};
