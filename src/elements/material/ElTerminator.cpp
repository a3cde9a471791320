/*
 * Gives the terminator its stored options, its claim on products in destroy-only mode and the
 * signal that erases products on demand. FNurVernichterFkt selects the mode: TerminateThis can
 * answer true only while it is set, whereas Carries in the header answers true only while it is
 * not. The signal goes from its name to pnEraseDyns and from there to PokeEraseDyns, which
 * remembers the last written level in FmEraseDyns.
 */
#include "elements/material/ElTerminator.h"

#include "core/Units.h"
#include "core/ZStream.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "plant/UnDoEdit.h"
#include "signals/MethInfo.h"
#include "signals/MethKeywords.h"

const korvex::TFieldList<TElTerminator>& TElTerminator::Fields() {
    using F = korvex::TFieldList<TElTerminator>;
    static const F list{
        F::Flags<uint16_t>().Since('E').DefaultWhenOlder(),
        F::Bit(0, &TElTerminator::FNurVernichterFkt, "NurVernichterFkt")
            .Caption("Nur Vernichter-Funktion")
            .Default(false)
            .Changed([](TElTerminator& t) {
                // The mode decides Carries, so the carrier lists must follow a switch; an element
                // already gone must not enter them again.
                if (!t.FModulIsUnTot) t.UpdateCarrierLists();
            }),
        F::Bit(1, &TElTerminator::FAuchSpeicherbare, "AuchSpeicherbare").Caption("Löscht auch speicherbare").Default(false),
        F::Reserve(&TElTerminator::ElTerminatorReserve1).Since('E'),
        F::Reserve(&TElTerminator::ElTerminatorReserve2).Since('E'),
        F::AfterDefaults([](TElTerminator& t) { t.FVisColor = 0x000000; }),
    };
    return list;
}

void TElTerminator::JoinGlobalLists() {
    TElFBand::JoinGlobalLists();
    if (!GroupDummy) AddToList(SimGlobals().TerminatorListe);
}

bool TElTerminator::TerminateThis(TElDyn* dyn) {
    // Rotatable products are not claimed here (they ask VernichtungAktiv).
    return FNurVernichterFkt && korvex::DynamikOf(dyn) != nullptr && OldSpeed_SI_s != 0 &&
           Overlapp(*dyn);
}

// Acts on the change from zero to nonzero: writing 0, 1, 1 erases once, and a 0 must come before
// the next erasure.
void TElTerminator::PokeEraseDyns(uint32_t& v) {
    if (v != 0 && !FmEraseDyns) {
        if (TSimulation* sim = Simulation()) {
            sim->NichtSpeicherbareDynsLoeschen();
        } else {
            // No simulation thread: nothing walks the lists meanwhile.
            const std::vector<TEl*> dyns = PlantLists().NormDynListe.Items();
            // Runs over a copy, since the list may shrink as products go. One already gone with an
            // earlier product is skipped, and semi-dynamic ones stay.
            for (TEl* el : dyns)
                if (!el->FModulIsUnTot && !el->IsSemiDynamik()) el->MacheModulUnTot();
        }
    }
    FmEraseDyns = v != 0;
}

namespace {
const TAntrDeklaName TerminatorNames[] = {
    {korvex::kw::EraseDyns, pnEraseDyns, ptBit, u_bool, rwW},
};
}  // namespace

bool TElTerminator::EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) {
    return korvex::MatchDeklaNamesIn(*this, TerminatorNames, nameUpper, rec, list) ||
           TElFBand::EdiElemDeklaNameToOper(nameUpper, rec, list);
}

TPokeProc TElTerminator::EdiElemNumGetMethod(TPokeNum num, int32_t subNr) {
    if (num == pnEraseDyns) return [this](uint32_t& v) { PeekEraseDyns(v); };
    return TElFBand::EdiElemNumGetMethod(num, subNr);
}

TPokeProc TElTerminator::EdiElemNumSetMethod(TPokeNum num, int32_t subNr) {
    if (num == pnEraseDyns) return [this](uint32_t& v) { PokeEraseDyns(v); };
    return TElFBand::EdiElemNumSetMethod(num, subNr);
}
