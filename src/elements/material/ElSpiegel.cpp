/*
 * Gives the liquid surface its display defaults and creates it: the element is handed over for
 * adoption while the caller keeps a plain pointer to it.
 */
#include "elements/material/ElSpiegel.h"

#include "plant/ModulFactory.h"

void TElSpiegel::InitDefaults() {
    TElVis::InitDefaults();
    FRunTurnable = true;
    FVisImageRec = TImageTypeRec::OfType(itPlane);
}

void TElSpiegel::SetRunAbsPos(const TVect& p) {
    if (p == FAbsPos) return;
    SetAbsPosOhneLastMove(p);
    SetSimChanged(true);
}

namespace korvex {

TElSpiegel* CreateSpiegel() {
    std::unique_ptr<TElSpiegel> s = NewQuark<TElSpiegel>();
    // Taken before the move, which leaves s empty.
    TElSpiegel* raw = s.get();
    AdoptElement(std::move(s));
    return raw;
}

}  // namespace korvex
