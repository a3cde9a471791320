#pragma once
// The loop: continuous material runs into its box, sags in it and leaves on the far side.
// Material that comes in faster than it is taken out deepens the loop, material pulled out
// faster makes it shallower. While the table under it is closed the strand cannot sag: the
// loop is threaded and passes what comes in straight through to its output. It reports its
// depth to the PLC. It owns two pieces of material: the hanging part inside its box and the
// output that grows out of its far face.

#include <cstdint>
#include <vector>

#include "elements/material/ElKontDyn.h"
#include "plant/ElAmorphAdr.h"
#include "plant/FieldList.h"

class TIntfInfo;
class TMarker;

class TElSchlaufe : public TElAmorphAdr, public TKontQuelle, public TKontAufnehmer {
public:
    TElSchlaufe();
    bool FNachOben = false;
    int32_t FSchlaufe_my = 0;  // material in the loop
    TElDyn* DynSchlauf = nullptr;
    TElDyn* DynOut = nullptr;
    int32_t DeltaIn_my = 0;
    int32_t DeltaOut_my = 0;
    bool Straff = false;
    int32_t Hang_my = 0;
    int32_t ZugWeg = 0;
    TIntfInfo* IntfTiefe = nullptr;
    TIntfInfo* IntfTischZu = nullptr;
    TKontRichtung KontRichtung = XPlus;
    TEl* TreiberOut = nullptr;
    int64_t ElSchlaufeReserve[9]{};

    int32_t AktElemVer() const override { return 1; }
    TVect EdiCreatePxlSize() const override { return {30, 30, 30}; }
    void IntfInfoNames(TIntfInfoPhase phase) override;
    KORVEX_STORED_FIELDS(TElSchlaufe, TElAmorphAdr);
    void JoinGlobalLists() override;
    void EdiDoAfterLoad() override;
    void EdiFlip(const TMatrixx& flip) override;
    void ModulWerdeUnTot() override;
    void RemoveAusLokalenListen(TModul* removed) override;
    bool IsKontProcessor() const override { return true; }
    int32_t KontProcessOrder() const override;
    void Tic1() override;
    void Tic3b() override;
    void Tic5b() override;

    bool TischZu() const;
    // The box length on the axis of the direction.
    int32_t BoxLaenge() const;
    // Sets the material length in the loop (sag, taut).
    void SetLaenge(int32_t m);
    // "Reset": the material spans the box without sag.
    void Reset() { SetLaenge(BoxLaenge()); }
    int32_t Tiefe_my() const { return Hang_my / 2; }
    double PeekSchlaufe_mm() const { return Tiefe_my() / 1000.0; }
    void SetKontRichtung(TKontRichtung r);  // undoable
    void SetTreiberOut(TEl* el);

    // ---- source of the hanging part and the output ----
    TKontRichtung QuellRichtung(const TElKontDyn&) const override { return KontRichtung; }
    void BoxFuer(const TElKontDyn& k, TVect& pos, TVect& size) const override;
    void DynOutWirdGezogen(int32_t d, TElKontDyn& k) override;
    bool OpenEnd() const override { return true; }
    void KontDynGeht(TElKontDyn& k) override;
    // ---- the input became an ordinary product ----
    void HabeMichInDynGewandelt(TElDyn* oldDyn, TElDyn* newDyn) override {
        TakeConverted(oldDyn, newDyn, "#080816_0916\r\nFehler in: Schlaufe");
    }

private:
    void FindOrDropInput();
    // Consumes what entered the loop; true when an ordinary input vanished.
    bool ConsumeInput();
    void AdjustSag();
    TElKontDyn* MakeOwn(bool output);
};
