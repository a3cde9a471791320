#pragma once
// Three elements that help to edit and view a plant and leave the products alone: the
// attractor that the graphic windows keep in their middle while its bit is on, the cross
// (one per plant) whose centre gives new elements their depth and some view operations
// their reference point, and the rod, a line drawn from its father to its master.

#include <cstdint>
#include <functional>

#include "elements/signal/ElBitBase.h"
#include "plant/ElStatik.h"
#include "plant/FieldList.h"

class TElAttraktor : public TElBitBase {
public:
    TElAttraktor();
    TVect CenterPos{};
    uint32_t ElAttraktorReserve1 = 0, ElAttraktorReserve2 = 0;

    void IntfInfoNames(TIntfInfoPhase phase) override;
    KORVEX_STORED_FIELDS(TElAttraktor, TElBitBase);
    void EdiDoAfterLoad() override;
    void Tic8() override;
    bool Tic8HasWork() const override { return true; }
    void RunMoveRelativ(const TVect& v) override;
    void EdiMouseResize(const TVect& sizeChange, const TVect& posChange) override;
    void ModulWerdeUnTot() override;
    TVect EdiCreatePxlSize() const override { return {5, 5, 5}; }
    bool IsAttraktor() const override { return true; }
    bool VisIsAttraktorAktiv() const;
};

class TElKreuz : public TElStatik {
public:
    TElKreuz();
    ~TElKreuz() override;
    bool FAsOrigin = false;
    bool FFolge3DMitte = false;
    uint8_t FKreuzOptionsByte = 0;
    uint16_t FKreuzOptionsWord = 0;
    uint32_t FKreuzOptions2 = 0;
    TVect ElKreuzReserve1{}, ElKreuzReserve2{};

    KORVEX_STORED_FIELDS(TElKreuz, TElStatik);
    void AfterCreateOrLoad() override;
    void ModulWerdeUnTot() override;
    void ModulWerdeLebendig() override;
    bool EdiNoDeleteQuestion() const override { return true; }
    // Follows the 3D view's centre while FFolge3DMitte is set.
    void Folge3D(const TVect& mitte);
    // The edited position of a cross is its centre.
    TVect EditPosToAbsPos(const TVect& editPos) const;
    TVect AbsPosToEditPos(const TVect& absPos) const;
    void SetFolge3DMitte(bool v);  // undoable
    // A new cross is the plant's cross at once; the older one is deleted undoably, its sons
    // going to its father first. While the undo list records nothing (a creation that
    // records itself as one step) the deletion waits until TakeOverPending is called.
    void TakeOverPending();

private:
    void DeleteOld(TElKreuz& old);
    TElKreuz* FPendingOld = nullptr;
};

class TElStange : public TElStatik {
public:
    TElStange();
    bool FVisMitte = true;
    TVect FVaterPos{}, FMasterPos{};
    uint8_t ElStangeReserve1B = 0;
    uint16_t ElStangeReserve1W = 0;
    uint32_t ElStangeReserve2 = 0;
    static constexpr int32_t MinSize_my = 1000;

    KORVEX_STORED_FIELDS(TElStange, TElStatik);
    void ResizeLin(const TVect& p1, const TVect& p2) override;
    void Tic6() override;
    // Between scans and while the plant stands: the rod follows moves made in the editor.
    void TicDraw() override { Tic6(); }
    bool NeedMaster() const override { return true; }
    bool RunAreYouMyPlattform(TElDynamik&, const TEcke&, bool& ownerUnTot) override {
        ownerUnTot = false;
        return false;
    }
    // Lays the rod out from its father to its master when neither is the root.
    void Relayout();
    void SetVisMitte(bool v);  // undoable

private:
    bool Linked() const;
};

namespace korvex {
// The plant's one cross (nil when there is none).
TElKreuz* PlantKreuz();
// The views install what follows an attractor and what switches following off.
void SetAttraktorHooks(std::function<void(TEl*)> follow, std::function<void()> disableAll);
// The views install how the 3D view draws its centre mark at once (which moves a cross that
// follows it there); nothing happens without a 3D view.
void SetMitte3DJetzt(std::function<void()> drawCentreMark);
void Mitte3DJetzt();
// The bit of an element that works while it is 1 and is bound to the constant TRUE when
// made: captioned "Aktiv" in every language.
void AktivBitAlwaysOn(TElBitBase& el, TIntfInfoPhase phase);
}  // namespace korvex
