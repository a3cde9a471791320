#pragma once
// Marks on products: a mark (TMarker) is a small box that sticks to its carrier and travels
// with it; the marking element (TElMarker) puts one on the product it overlaps when its
// trigger rises or when its father, a generator, creates a product.

#include <cstdint>

#include "plant/ElAmorphAdr.h"
#include "plant/ElVis.h"
#include "plant/FieldList.h"

class TIntfInfo;
class TXStream;

class TMarker : public TElVis {
public:
    bool IsMark() const override { return true; }
    TMarker* AsMarker() noexcept override { return this; }
    TSelClass EdiSelectionClass() const override { return scMarker; }
    bool EdiNoDeleteQuestion() const override { return true; }
    // In the plant's list of marks, which the sensors search.
    void JoinGlobalLists() override;
    // The carrier drops it, then it leaves the plant.
    void ModulWerdeUnTot() override;

    // A mark of the creator (its real size and centre) on the carrier; the plant owns it.
    static TMarker* Create(TEl* creator, TEl* carrier);
    // The mark moves to another carrier (added to its marks).
    void ChangeMarkedDyn(TEl* newDyn);
    // The carrier became an unturned product: the mark's size follows the snap turn, and
    // the mark is no longer turnable.
    void AdaptToNormDyn(const TMatrixx& m);
    // Moves the mark so that its centre lies at c.
    void PlaceAtCenter(const TVect& c);
    // The 28-byte transfer record: size, the box's corner relative to the carrier's
    // `carrierPos`, colour.
    void SendMarkerData(TXStream& s, const TVect& carrierPos) const;
    void ReceMarkerData(TXStream& s, const TVect& carrierPos);

    TEl* FMarkedDyn = nullptr;
    TEl* FErzeugerElMarker = nullptr;
    int32_t MarkerLenPos_my = 0;
    TVect SavePos{};
};

enum TMarkerShiftDir : uint8_t { msdNone, msdX, msdY, msdZ };

class TElMarker : public TElAmorphAdr {
public:
    TElMarker() { Tics.Include(Tn3b); }
    bool FLastAktiv = false;
    bool FCorrDistance = false;
    bool FGenVaterStartet = false;
    TMarkerShiftDir FMarkerShiftDir = msdNone;
    uint8_t ElMarkerReserve = 0;
    uint32_t ElMarkerReserve2[5]{};
    TEl* FKontDyn = nullptr;
    TEl* FNormDyn = nullptr;
    TEl* FDrehDyn = nullptr;
    TIntfInfo* IntfAktiv = nullptr;
    TIntfInfo* IntfDistance = nullptr;
    TIntfInfo* IntfShift = nullptr;

    void IntfInfoNames(TIntfInfoPhase phase) override;
    KORVEX_STORED_FIELDS(TElMarker, TElAmorphAdr);
    void JoinGlobalLists() override;
    void Tic3b() override;
    void RemoveAusLokalenListen(TModul* removed) override;


private:
    bool Trigger() const;
    void PlaceMark(TEl* target);
};
