#pragma once
// The terminator removes products. In normal mode it is a belt and a platform, and every
// product with a corner standing on it is deleted by the product physics, whatever its
// speed. In destroy-only mode it carries nothing and claims every ordinary product whose
// box overlaps its own while its drive moves it.

#include "elements/material/ElFBand.h"

class TElTerminator : public TElFBand {
public:
    bool FNurVernichterFkt = false;
    bool FAuchSpeicherbare = false;
    uint16_t ElTerminatorOpts = 0;
    uint16_t ElTerminatorReserve1 = 0;
    uint32_t ElTerminatorReserve2 = 0;
    bool FmEraseDyns = false;

    TVect EdiCreatePxlSize() const override { return {40, 40, 10}; }
    KORVEX_STORED_FIELDS(TElTerminator, TElFBand);
    void JoinGlobalLists() override;

    bool IsTerminator() const override { return true; }
    bool TerminateThis(TElDyn* dyn) override;
    // Rotatable products ask it: deletion is active in normal mode or while the belt moves.
    bool VernichtungAktiv() const override { return !FNurVernichterFkt || OldSpeed_SI_s != 0; }

    // A rising value erases all normal, non-storable products once. The deletion is carried
    // out at the end of the current scan by the simulation (no wait for the main thread).
    virtual void PokeEraseDyns(uint32_t& v);
    virtual void PeekEraseDyns(uint32_t& v) { v = 0; }
    bool EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) override;
    TPokeProc EdiElemNumGetMethod(TPokeNum num, int32_t subNr) override;
    TPokeProc EdiElemNumSetMethod(TPokeNum num, int32_t subNr) override;

protected:
    bool Carries() const override { return !FNurVernichterFkt; }
};
