#pragma once
// The sticker sticks for a while to a product or a fixed element and is carried along with
// it (a suction cup, a gripper pad, a magnet); the latch copies its PLC bit into the bits of
// the hooks, pushers, wedges and stickers that it overlaps.

#include <cstdint>

#include "elements/signal/ElBitBase.h"
#include "plant/FieldList.h"

enum TStickTyp : uint8_t { stDynamiks, stSemiDynamiks, stStatiks };

struct TStickSet {
    uint8_t Bits = 1u << stDynamiks;
    bool Has(TStickTyp t) const noexcept { return (Bits >> t) & 1u; }
    void Set(TStickTyp t, bool on) { Bits = static_cast<uint8_t>(on ? Bits | (1u << t) : Bits & ~(1u << t)); }
    bool operator==(const TStickSet&) const = default;
};

class TElSticker : public TElBitBase {
public:
    TElSticker() { Tics.Include(Tn6); }
    bool FJumpBack = false;
    TStickSet StickSet;
    TVect StickPos{};
    TVect LastDynPos{};
    bool FStoreStickPos = false;
    uint32_t ElStickerReserve1 = 0, ElStickerReserve2 = 0;
    int64_t ElStickerReserve3 = 0, ElStickerReserve4 = 0, ElStickerReserve5 = 0;
    TEl* Sticked = nullptr;

    void IntfInfoNames(TIntfInfoPhase phase) override;
    KORVEX_STORED_FIELDS(TElSticker, TElBitBase);
    void JoinGlobalLists() override;

    void Tic6() override;
    TEl* GetSticked() const override { return Sticked; }
    // The held element left the plant: free, back at the place where it grabbed.
    void Abmelden(TEl* removed) override;
    // The held element was replaced (a product turned into another kind).
    void ChangeSticked(TEl* replacement) override;
    void RemoveAusLokalenListen(TModul* removed) override;
    void SetStickSet(const TStickSet& v);  // undoable
    // "-> Frei" of the form: lets go, the origin becomes the father again.
    void EdiFrei();

private:
    bool Active() const;
    void JumpBack();
    void ToOrigin();
};

class TElKlinke : public TElBitBase {
public:
    uint32_t ElKlinkeReserve2 = 0;
    bool FKlinkeHaken = false, FKlinkeSchieber = false, FKlinkeKeile = false, FKlinkeSticker = false;

    int32_t AktElemVer() const override { return 1; }
    void IntfInfoNames(TIntfInfoPhase phase) override;
    KORVEX_STORED_FIELDS(TElKlinke, TElBitBase);
    // Copies the bit into every overlapped element of the kinds chosen; an element whose
    // bit has no address stops the scan with its location.
    void Tic1() override;
};
