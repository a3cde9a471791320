#pragma once
// The saw and the plate cutter. The saw (a bit element whose box is the blade) does
// nothing in the scan itself: continuous material collects the points where a saw that
// cuts touches it and cuts a piece off once the saw crossed it. The plate cutter cuts a
// slice of a given thickness off one face of every product in its box, one per scan.

#include <cstdint>
#include <memory>

#include "elements/signal/ElBitBase.h"
#include "plant/ElAmorphAdr.h"
#include "plant/ElDyn.h"
#include "plant/ElemList.h"
#include "plant/FieldList.h"

class TIntfInfo;

// The product data an element keeps for the products it handles (the saw's, the cutter's,
// the stacker's, the melter's): the values, which of them it changes, and its own product
// list; stored with the element.
struct TEigeneDyns {
    TDynBaseData Data;
    std::shared_ptr<TChangeBaseData> Chg = std::make_shared<TChangeBaseData>();
    TElemList Liste;
    // Fresh values of the owner (with a fresh shape), linked to the flags and the list.
    void Init(TEl* owner);
    void Link(TEl* owner);
    void Store(TZStream& s) const;
    void Load(TZStream& s, TEl* owner);
};

// The product data's entry in its owner's field list: stored and read with the owner.
template <class T>
korvex::TField<T> EigeneDynsField(TEigeneDyns T::*member) {
    return korvex::TFieldList<T>::Step([member](T& e, TZStream& s) { (e.*member).Store(s); },
                                       [member](T& e, TZStream& s) { (e.*member).Load(s, &e); });
}

class TElSaege : public TElBitBase {
public:
    static constexpr TElFamily Family = TElFamily::Saege;
    bool IsOfFamily(TElFamily f) const noexcept override { return f == Family || TElBitBase::IsOfFamily(f); }
    TElSaege();
    bool FStaebeSaegen = false;
    TEigeneDyns FEigen;
    uint32_t ElSaegeReserve[19]{};
    TKoord SchnittRicht = TKoord::kz;

    void IntfInfoNames(TIntfInfoPhase phase) override;
    KORVEX_STORED_FIELDS(TElSaege, TElBitBase);
    void JoinGlobalLists() override;
    void EdiDoAfterLoad() override;
    TDynBaseData* GetGenBaseData() override { return &FEigen.Data; }
    TVect EdiCreatePxlSize() const override { return {5, 5, 20}; }
    uint32_t GetVisColor3D() const override { return Saegt() ? FActiveBitColor : FVisColor; }

    // Cuts while its bit is on or not used.
    bool Saegt() const;
    // The cutting line (the middle of the box); sets SchnittRicht to the axis of the
    // blade's smallest extent.
    TVect Faden();
    // Moves the saw between the list of saws for continuous material and the rod saws.
    void SetStaebeSaegen(bool v);
    void SetEditStaebeSaegen(bool v);  // undoable
    TElemList& GetSawDynList() { return FEigen.Liste; }
};

// The face a plate is cut from (or a stack grows on).
enum TSchnittkante : uint8_t { skNone, skXRechts, skXLinks, skYPlus, skYMinus, skZOben, skZUnten };

namespace korvex {
// The axis of a face and whether it is the plus face.
TKoord KantenAchse(TSchnittkante k) noexcept;
bool KantePlus(TSchnittkante k) noexcept;
// The face that the matrix turns the face into (skNone stays).
TSchnittkante FlipSchnittkante(TSchnittkante k, const TMatrixx& flip);
}  // namespace korvex

class TElAbschneider : public TElAmorphAdr {
public:
    TElAbschneider();
    TSchnittkante FSchnittkante = skZOben;
    int32_t FDicke_my = 0;
    TEigeneDyns FEigen;
    int32_t FAbschneiderReserve[5]{};
    TIntfInfo* IntfAktiv = nullptr;
    TIntfInfo* IntfDicke = nullptr;

    void IntfInfoNames(TIntfInfoPhase phase) override;
    KORVEX_STORED_FIELDS(TElAbschneider, TElAmorphAdr);
    void EdiDoAfterLoad() override;
    void EdiFlip(const TMatrixx& flip) override;
    TDynBaseData* GetGenBaseData() override { return &FEigen.Data; }
    void Tic3() override;
    TElemList& GetCutDynList() { return FEigen.Liste; }
};
