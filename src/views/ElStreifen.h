#pragma once
// The strip ("Streifen"): an editing aid, a box that limits what the graphic windows show.
// While active and in effect in a window, the window shows only the elements that touch
// the strip's box, or, inverted, hides exactly those; strips and crosses always show. All
// strips of a plant share one active flag. No part in the simulation.

#include <cstdint>

#include "plant/ElStatik.h"
#include "views/GrafxDForm.h"

class TElStreifen : public TElStatik, public TVisuStreifen {
public:
    TElStreifen();
    ~TElStreifen() override;

    TVect EdiCreatePxlSize() const override { return {50, 50, 50}; }
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;

    // ---- strip ----
    TEl& StreifenEl() override { return *this; }
    bool Aktiv() const override { return FAktiv; }
    bool Inverted() const override { return FInverted; }
    bool WirksamFunc(const TGrafxDForm& graf) const override;
    // Touching boxes overlap.
    bool VisIstInStreifen(const TEl& el) const override;

    // Setters with an undo step when the value changes.
    void SetAktiv(bool value);
    void SetInverted(bool value);
    void Set_3dWirk(bool value);
    void SetWirksam(TBlickRichtung r, bool value);
    // Every strip of the plant takes this one's active flag.
    void SynchronizeAktiv();
    // A drag or resize applies the strips again, at most every 50 ms.
    void EdiDoAfterMouseMoveOhneBrueder() override;
    void EdiMouseResize(const TVect& sizeChange, const TVect& posChange) override;
    // The tick source of the throttle (ms); tests replace it.
    static inline uint32_t (*TickMs)() = nullptr;

    TRichtungen FWirksam;
    bool F_3dWirk = false;
    bool FInverted = false;
    bool FAktiv = false;
    uint32_t LastMouseMove = 0;
    uint32_t ElStreifenReserve1 = 0, ElStreifenReserve2 = 0;

private:
    void ReApplyThrottled();
};
