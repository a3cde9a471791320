#pragma once
// The visible liquid surface of a container (a tank, a fillable product): the container
// creates it, gives it its x-y area and moves it up and down with the level; the views
// draw it. It is not part of the plant tree and is not stored (the container makes it
// again when it is loaded).

#include "plant/ElVis.h"

class TElSpiegel : public TElVis {
public:
    static constexpr TElFamily Family = TElFamily::Spiegel;
    bool IsOfFamily(TElFamily f) const noexcept override { return f == Family || TElVis::IsOfFamily(f); }
    void InitDefaults() override;
    bool EdiNoDeleteQuestion() const override { return false; }
    bool IsSohnVon(const TModul*) const override { return false; }

    void SetSpiegelHoehe_my(int32_t z) {
        if (FAbsPos.kz == z) return;
        FAbsPos.kz = z;
        SetSimChanged(true);
    }
    int32_t GetSpiegelHoehe_my() const noexcept { return FAbsPos.kz; }
    // Takes the position when it differs (marked changed for the views).
    void SetRunAbsPos(const TVect& p);
};

namespace korvex {
// A new surface element; the plant owns it.
TElSpiegel* CreateSpiegel();
}  // namespace korvex
