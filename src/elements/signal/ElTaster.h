#pragma once
// The operator's buttons: a bit element on a PLC input that the user clicks in a 2D view
// while the plant runs. The contact type makes it a normally open or normally closed push
// button or a latching switch. The picture only sets the press and release requests (main
// thread); the element turns them into bit values in its tick phase Tn2b, so that a press
// and release between two ticks still shows the PLC one scan of TRUE.
#include <atomic>
#include <cstdint>

#include "elements/signal/ElBitBase.h"
#include "plant/FieldList.h"

class TElTaster : public TElBitBase {
public:
    TElTaster();
    // 1: the bitmap file names follow the button's part.
    int32_t AktElemVer() const override { return 1; }
    // Version 82 and newer: options and a reserve; older files: the old contact byte, then
    // (from 69) options and reserve. Colours other than the six button colours become silver.
    KORVEX_STORED_FIELDS(TElTaster, TElBitBase);
    void IntfInfoNames(TIntfInfoPhase phase) override;
    void EdiDoAfterLoad() override;
    // A normally closed button and one stored while TRUE write TRUE.
    void EdiDoAfterLoadIntfInfos() override;
    // Raises "#110701_0843" when the bit cannot be written; releases push buttons.
    void EdiOnStart() override;
    void EdiProcessCreateOpts(const TElCreateOpts& opts) override;
    // Own size on: not resizable; off: resizable in all axes.
    void SetVisIsOrgGr(bool v) override;
    void Tic2b() override;

    bool IsStufenSchalter() const noexcept { return IsOfFamily(TElFamily::StufenSchalter); }

    // The picture's requests (main thread): the left button pressed or released on the
    // picture while the plant runs. Nothing in another plant status, nor for step switches.
    void EdiRunMouseDownLeft() override;
    void EdiRunMouseUpLeft() override;
    TVect EdiCreatePxlSize() const override { return {30, 20, 10}; }
    // The user clicked the LED of the bit panel in the open form (the panel toggled the bit).
    void UserLedClick();
    // "Schließer", "Öffner", "Schalter" by type; "Taster" for stKeiner.
    std::string ElemNameForAdrTable() const;
    // The plant's elements of exactly the four button classes (one row "Taster" in the
    // project statistics).
    static int32_t TasterCount();

    bool StoredIsAn() const noexcept { return (ElTasterOpts & 1u) != 0; }
    void SetStoredIsAn(bool on) noexcept { ElTasterOpts = on ? (ElTasterOpts | 1u) : (ElTasterOpts & ~1u); }

    uint32_t ElTasterOpts = 0;
    uint32_t ElTasterReserve2 = 0;
    // Set by the picture in the main thread, cleared by Tic2b in the simulation thread.
    std::atomic<bool> KlickDown{false};
    std::atomic<bool> KlickUp{false};
    bool SaveKlickUp = false;  // a release deferred to the next Tn2b

protected:
    bool BitValue() const;
    void WriteBit(bool v);
    // stSchliesser FALSE, stOeffner TRUE, the others nothing.
    void Release();
    // stSchliesser TRUE, stOeffner FALSE, stSchalter the inverse.
    void Press();
    bool Active() const;  // stSchliesser TRUE, stOeffner FALSE
    void Activate();      // the active value (latching and none: nothing)
};

class TElSchliesser : public TElTaster {
public:
    void InitDefaults() override;
};

class TElOeffner : public TElTaster {
public:
    void InitDefaults() override;
};

class TElSchalter : public TElTaster {
public:
    void InitDefaults() override;
};
