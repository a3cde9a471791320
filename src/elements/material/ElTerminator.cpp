#include "elements/material/ElTerminator.h"

#include "core/ZStream.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "plant/UnDoEdit.h"

namespace {
TUnDoSetter<bool> TermSetter(void (TElTerminator::*m)(bool), const char* name) {
    return {[m](TModul& mod, const bool& v) {
                if (auto* t = dynamic_cast<TElTerminator*>(&mod)) (t->*m)(v);
            },
            name};
}
}  // namespace

void TElTerminator::InitDefaults() {
    TElFBand::InitDefaults();
    FVisColor = 0x000000;
    FNurVernichterFkt = false;
    FAuchSpeicherbare = false;
}

void TElTerminator::JoinGlobalLists() {
    TElFBand::JoinGlobalLists();
    if (!GroupDummy) AddToList(SimGlobals().TerminatorListe);
}

void TElTerminator::Store(TZStream& s) {
    TElFBand::Store(s);
    s.WriteWordFlags({FNurVernichterFkt, FAuchSpeicherbare});
    s.WriteWord(ElTerminatorReserve1);
    s.WriteDWord(ElTerminatorReserve2);
}

void TElTerminator::Load(TZStream& s) {
    TElFBand::Load(s);
    FNurVernichterFkt = false;
    FAuchSpeicherbare = false;
    if (StreamFileVersion >= 'E') {
        s.ReadWordFlags({&FNurVernichterFkt, &FAuchSpeicherbare});
        ElTerminatorReserve1 = s.ReadWord();
        ElTerminatorReserve2 = s.ReadDWord();
    }
}

bool TElTerminator::TerminateThis(TElDyn* dyn) {
    // Rotatable products are not claimed here (they ask VernichtungAktiv).
    return FNurVernichterFkt && dynamic_cast<TElDynamik*>(dyn) != nullptr && OldSpeed_SI_s != 0 &&
           Overlapp(*dyn);
}

void TElTerminator::SetNurVernichterFkt(bool v) {
    if (v == FNurVernichterFkt) return;
    RecordEdit<bool>(*this, v, FNurVernichterFkt, TermSetter(&TElTerminator::SetNurVernichterFkt, "SetNurVernichterFkt"));
    FNurVernichterFkt = v;
    if (!FModulIsUnTot) UpdateCarrierLists();
}

void TElTerminator::SetAuchSpeicherbare(bool v) {
    RecordEdit<bool>(*this, v, FAuchSpeicherbare, TermSetter(&TElTerminator::SetAuchSpeicherbare, "SetAuchSpeicherbare"));
    FAuchSpeicherbare = v;
}

void TElTerminator::PokeEraseDyns(uint32_t& v) {
    if (v != 0 && !FmEraseDyns) {
        if (TSimulation* sim = Simulation()) {
            sim->NichtSpeicherbareDynsLoeschen();
        } else {
            // No simulation thread: nothing walks the lists meanwhile.
            const std::vector<TEl*> dyns = PlantLists().NormDynListe.Items();
            for (TEl* el : dyns)
                if (!el->FModulIsUnTot && !el->IsSemiDynamik()) el->MacheModulUnTot();
        }
    }
    FmEraseDyns = v != 0;
}

TPokeProc TElTerminator::EdiElemNumGetMethod(TPokeNum num, int32_t subNr) {
    if (num == pnEraseDyns) return [this](uint32_t& v) { PeekEraseDyns(v); };
    return TElFBand::EdiElemNumGetMethod(num, subNr);
}

TPokeProc TElTerminator::EdiElemNumSetMethod(TPokeNum num, int32_t subNr) {
    if (num == pnEraseDyns) return [this](uint32_t& v) { PokeEraseDyns(v); };
    return TElFBand::EdiElemNumSetMethod(num, subNr);
}
