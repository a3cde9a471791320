#pragma once
// Hooks grip products and carry them with their own move. The hook grips while its PLC bit
// is set; the automatic hook latches into a product each time it starts upward from it and
// out again the next time, and reports a slack rope and the load to the PLC.

#include <cstdint>

#include "elements/signal/ElBitBase.h"
#include "plant/ElemList.h"
#include "plant/FieldList.h"

class TIntfInfo;
class TElDyn;

class TElHaken : public TElBitBase {
public:
    TElHaken() { Tics.Include(Tic6eN); }
    bool FDrehDyn = false;
    bool FFlaecheZPlus = false;
    bool FIgnoreX = false, FIgnoreY = false, FIgnoreZ = false;
    double FMaxWinkel_SI;  // tolerance for turning products back into ordinary ones
    TEl* FTempHookedDyn = nullptr;
    uint8_t FMaxWinkel_Grd = 45;
    uint32_t ElHakenReserve2 = 0;
    TElemList HookedList;  // ordinary products gripped
    TElemList DrehHoList;  // rotatable products gripped

    void IntfInfoNames(TIntfInfoPhase phase) override;
    KORVEX_STORED_FIELDS(TElHaken, TElBitBase);
    void JoinGlobalLists() override;

    bool RunAreYouMyHook(TElDyn* dyn) override;
    bool RunAreYouMyHookTurned(TElDyn* dyn) override;
    bool RunAreYouActive1(TElDyn* dyn) override;
    TVect RunHakenMove(TElDyn* dyn) override;
    bool DynKannAbstellbarSein() const override { return FFlaecheZPlus; }
    // Without the bit the hook lets go of everything (turned products come back as ordinary
    // ones when they are within the tolerance).
    void Tic6e() override;
    void RemoveAusLokalenListen(TModul* removed) override;
    bool Gegriffen() const { return HookedList.Count() > 0 || DrehHoList.Count() > 0; }

    // Kept within 1 to 90 degrees: the file holds whole degrees in one byte.
    void SetMaxWinkel_SI(double v);
    std::unique_ptr<TPokeList> PeekProcList() override;
    bool EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) override;
    TPokeProc EdiElemNumGetMethod(TPokeNum num, int32_t subNr) override;

private:
    bool Bit() const;
    void Grip(TElDyn* dyn);
};

class TElAHaken : public TElBitBase {
public:
    TElAHaken() { Tics.Include(Tn6); }
    TElemList HookedList;     // latched in
    TElemList ProcessedList;  // touched, not latched
    bool MovedUp = false;
    bool FSchlaff = false;
    bool FLast = false;
    TIntfInfo* IntfLastAmHaken = nullptr;
    uint32_t ElAHakenReserve[2]{};

    bool IsAutoHaken() const override { return true; }
    void IntfInfoNames(TIntfInfoPhase phase) override;
    KORVEX_STORED_FIELDS(TElAHaken, TElBitBase);
    void JoinGlobalLists() override;

    void Tic1() override;
    void Tic6() override;
    bool RunAreYouMyHook(TElDyn* dyn) override;
    bool RunAreYouMyHookTurned(TElDyn* dyn) override;
    bool RunAreYouActive1(TElDyn* dyn) override;
    void RemoveAusLokalenListen(TModul* removed) override;

private:
    // Touching a product: starting upward from it latches it in or out.
    void AddDyn(TElDyn* dyn);
    // The product's top within the lowest fifth of the hook.
    bool Carries(int32_t top) const;
};

namespace korvex {
// Every row of the turn has an entry whose magnitude exceeds the tolerance.
bool IsImWinkel(const TMatrixx& m, double tolerance);
}  // namespace korvex
