#include "elements/process/ElFluidor.h"

#include <cmath>
#include <vector>

#include "core/SiUnits.h"
#include "core/ZStream.h"
#include "elements/process/ElTopf.h"
#include "elements/process/MediumBase.h"
#include "plant/ElDyn.h"
#include "plant/PlantLists.h"
#include "plant/UnDoEdit.h"

TElFluidor::TElFluidor() {
    Tics.Include(Tn6);
    FTarget.InitTargetRec(false, true);
}

void TElFluidor::InitDefaults() {
    TElStatik::InitDefaults();
    FTarget.InitTargetRec(false, true);
}

void TElFluidor::Store(TZStream& s) {
    TElStatik::Store(s);
    s.WriteInteger(FMedNr1);
    for (double v : {FMedV1, FPa11, FPa21, FRes1}) s.WriteReal(v);
    s.WriteInteger(FMedNr2);
    for (double v : {FMedV2, FPa12, FPa22, FRes2}) s.WriteReal(v);
    s.WriteDWord(FFluidorOpts);
    s.WriteBoolean(FTarget.FWarnen);
}

void TElFluidor::Load(TZStream& s) {
    TElStatik::Load(s);
    FTarget.InitTargetRec(false, true);
    FMedNr1 = s.ReadInteger();
    for (double* v : {&FMedV1, &FPa11, &FPa21, &FRes1}) *v = s.ReadReal();
    FMedNr2 = s.ReadInteger();
    for (double* v : {&FMedV2, &FPa12, &FPa22, &FRes2}) *v = s.ReadReal();
    FFluidorOpts = s.ReadDWord();
    FTarget.FWarnen = s.ReadBoolean();
    if (StreamFileVersion == 'R')
        for (int i = 0; i < 3; ++i) (void)s.ReadByte();
}

void TElFluidor::EdiOnStart() {
    TElStatik::EdiOnStart();
    korvex::fluid::StartFluidSensor(*this, FTarget, EdiElemName());
}

void TElFluidor::EdiMediumGeloescht(int32_t nr) {
    if (FMedNr1 == nr) FMedNr1 = 0;
}

void TElFluidor::SetMedV1(double v) {
    if (!std::isfinite(v)) return;
    SetWithUnDo(*this, FMedV1, v, KORVEX_UNDO_SETTER(TElFluidor, SetMedV1));
}

void TElFluidor::SetMedNr1(int32_t v) {
    SetWithUnDo(*this, FMedNr1, v, KORVEX_UNDO_SETTER(TElFluidor, SetMedNr1));
}

void TElFluidor::SetWarnen(bool v) {
    SetWithUnDo(*this, FTarget.FWarnen, v, KORVEX_UNDO_SETTER(TElFluidor, SetWarnen));
}

void TElFluidor::Tic6() {
    if (!FTarget.FZugeordnet) FTarget.FTopf = korvex::fluid::SucheFuellbareDynamik(*this);
    TEl* c = FTarget.FTopf;
    if (!c || c->FModulIsUnTot) return;
    std::vector<TElDyn*> found;
    for (TEl* el : PlantLists().NormDynListe)
        // The container itself is never liquefied.
        if (auto* d = korvex::DynOf(el); d && d != c && !d->FModulIsUnTot && Overlapp(*d)) found.push_back(d);
    for (TElDyn* d : found) {
        const double v = korvex::MyToSi(d->FSize.kx) * korvex::MyToSi(d->FSize.ky) * korvex::MyToSi(d->FSize.kz) * FMedV1;
        if (auto* topf = korvex::OfFamily<TElTopf>(c)) {
            topf->AddEinenAnteil(FMedNr1, v);
        } else if (TMischung* m = c->GetMischung()) {
            // A fillable product keeps the liquid; its surface rises.
            m->AddEinenAnteil(FMedNr1, v);
            if (v != 0) {
                c->SetSimChanged(true);
                if (auto* bottle = korvex::DynOf(c)) bottle->FuellungGeaendert();
            }
        }
        d->MacheModulUnTot();
    }
}
