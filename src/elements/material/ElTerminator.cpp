#include "elements/material/ElTerminator.h"

#include "core/Units.h"
#include "core/ZStream.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "plant/UnDoEdit.h"
#include "signals/MethInfo.h"
#include "signals/MethKeywords.h"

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
    SetWithUnDo(*this, FNurVernichterFkt, v, KORVEX_UNDO_SETTER(TElTerminator, SetNurVernichterFkt));
    if (!FModulIsUnTot) UpdateCarrierLists();
}

void TElTerminator::SetAuchSpeicherbare(bool v) {
    SetWithUnDo(*this, FAuchSpeicherbare, v, KORVEX_UNDO_SETTER(TElTerminator, SetAuchSpeicherbare));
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
