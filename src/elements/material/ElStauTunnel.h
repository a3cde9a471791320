#pragma once
// The accumulation tunnel: a box laid over the belts of a long queue. Products that enter
// it leave the pairwise pushing of the plant and join the tunnel's own queue (exit end
// first); once per scan the tunnel sets its queue apart one behind the other along its
// transport direction, so that the work stays linear in the queue's length. A PLC bit
// holds the product at the exit.

#include <cstdint>
#include <vector>

#include "plant/ElAmorphAdr.h"
#include "plant/ElDyn.h"
#include "plant/ElemList.h"
#include "plant/FieldList.h"

class TIntfInfo;

class TElStauTunnel : public TElAmorphAdr {
public:
    TElStauTunnel();
    ~TElStauTunnel() override;

    bool FUseDynLaengePanel = false;
    uint16_t StauTunnelResW00 = 0;
    uint32_t StauTunnelResD[19] = {};
    TIntfInfo* IntfDynLaenge = nullptr;
    TIntfInfo* IntfExitBlocked = nullptr;
    TIntfInfo* IntfRes2 = nullptr;
    TIntfInfo* IntfRes3 = nullptr;
    std::vector<TEl*> FTreiberListIn, FTreiberListOut;
    TKontRichtung FRichtung = XPlus;
    TElemList GenDynList;  // the queue, exit end first
    TElDyn* DynIn = nullptr;
    TElDyn* DynOut = nullptr;
    TDynBaseData FJamBaseData;

    TDynBaseData* GetGenBaseData() override { return &FJamBaseData; }
    void IntfInfoNames(TIntfInfoPhase phase) override;
    KORVEX_STORED_FIELDS(TElStauTunnel, TElAmorphAdr);
    void JoinGlobalLists() override;
    void EdiDoAfterLoad() override;
    void RemoveAusLokalenListen(TModul* removed) override;
    void EdiFlip(const TMatrixx& flip) override;

    void SetRichtung(TKontRichtung v);

    void Tic3() override;
    void Tic4bTunnel(bool& changed) override;
    void Tic5b() override;

    // The product's box reaches across the entrance (exit) face and meets the tunnel's box
    // in the other two axes; touching counts.
    bool CrossesEntrance(const TEl& dyn) const { return CrossesFace(dyn, false); }
    bool CrossesExit(const TEl& dyn) const { return CrossesFace(dyn, true); }
    int32_t SpacingLength_my() const;
    // Takes a product into the queue, at its front (the exit end) or at its end.
    void Enqueue(TElDyn& dyn, bool atFront);

private:
    bool CrossesFace(const TEl& dyn, bool exit) const;
    void Release(TElDyn& dyn);
    TElDyn* FirstCrossing(bool exit, bool inQueue) const;
    // Sets `follower` behind `leader` along the transport direction at the spacing (or
    // their own lengths when it is 0); never pulls it forward.
    void PushBehind(TElDyn& follower, const TElDyn& leader, int32_t length, bool& changed) const;
};
