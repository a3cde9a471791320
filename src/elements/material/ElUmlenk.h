#pragma once
// The diverter roll turns continuous material around a roll from one axis direction into
// another: what runs in along the in direction is consumed at the roll's middle, and the
// same length is fed out as new material along the out direction, starting at the roll.
// Marks on the material are carried round the roll onto the outgoing material. The roll has
// no drive: the elements up- and downstream push or pull the material through it.

#include <cstdint>
#include <vector>

#include "elements/material/ElKontDyn.h"
#include "plant/ElStatik.h"
#include "plant/FieldList.h"

class TMarker;

class TElUmlenk : public TElStatik, public TKontQuelle, public TKontAufnehmer {
public:
    TElUmlenk();
    uint32_t FUmlenkResD[5]{};
    int32_t InWeg_my = 0;
    int32_t OutWeg_my = 0;
    int32_t ZugWeg_my = 0;
    TKontRichtung InRichtung = XPlus;
    TKontRichtung OutRichtung = ZPlus;
    TElDyn* DynOut = nullptr;
    TDynData DynOutData;

    int32_t AktElemVer() const override { return 1; }
    KORVEX_STORED_FIELDS(TElUmlenk, TElStatik);
    void JoinGlobalLists() override;
    void EdiDoAfterLoad() override;
    void EdiFlip(const TMatrixx& flip) override;
    void ModulWerdeUnTot() override;
    void RemoveAusLokalenListen(TModul* removed) override;
    bool IsKontProcessor() const override { return true; }
    int32_t KontProcessOrder() const override;
    void Tic3() override;
    void Tic5b() override;

    void SetInRichtung(TKontRichtung r);   // undoable
    void SetOutRichtung(TKontRichtung r);  // undoable
    // The picture: a cylinder across both directions.
    void AdjustImageType();

    // ---- source of the outgoing material ----
    TKontRichtung QuellRichtung(const TElKontDyn&) const override { return OutRichtung; }
    void BoxFuer(const TElKontDyn& k, TVect& pos, TVect& size) const override;
    void DynOutWirdGezogen(int32_t d, TElKontDyn& k) override;
    bool OpenEnd() const override;
    void KontDynGeht(TElKontDyn& k) override;
    void HabeMichInDynGewandelt(TElDyn* oldDyn, TElDyn* newDyn) override {
        TakeConverted(oldDyn, newDyn, "#080814_0917 Fehler in: Umlenkrolle");
    }

private:
    void MakeDynOut();
};

namespace korvex {
// The quarter turn that carries a mark from the in into the out direction (identity for
// directions on one axis).
TMatrixx UmlenkDrehung(TKontRichtung in, TKontRichtung out);
}  // namespace korvex
