/*
 * Turns products into liquid: dynamic products that overlap this element are removed, and their
 * volume times a factor is added as one medium to the container it is bound to. EdiOnStart binds
 * that container, and Tic6 looks for a fillable product in each scan while none is assigned.
 */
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

const korvex::TFieldList<TElFluidor>& TElFluidor::Fields() {
    using F = korvex::TFieldList<TElFluidor>;
    static const F list{
        F::AfterLoad([](TElFluidor& f) { f.FTarget.InitTargetRec(false, true); }),
        F::AfterDefaults([](TElFluidor& f) { f.FTarget.InitTargetRec(false, true); }),
        F::Of(&TElFluidor::FMedNr1, "MedNr1"),
        F::Of(&TElFluidor::FMedV1, "MedV1").Unit(korvex::UnitSi(usProzSet)).Caption("Fluid / Feststoff"),
        F::Of(&TElFluidor::FPa11),
        F::Of(&TElFluidor::FPa21),
        F::Of(&TElFluidor::FRes1),
        F::Of(&TElFluidor::FMedNr2),
        F::Of(&TElFluidor::FMedV2),
        F::Of(&TElFluidor::FPa12),
        F::Of(&TElFluidor::FPa22),
        F::Of(&TElFluidor::FRes2),
        F::Of(&TElFluidor::FFluidorOpts),
        F::Step([](TElFluidor& f, TZStream& s) { s.WriteBoolean(f.FTarget.FWarnen); },
                [](TElFluidor& f, TZStream& s) { f.FTarget.FWarnen = s.ReadBoolean(); }),
        // Files of version 'R' hold three more bytes.
        F::Step([](TElFluidor&, TZStream&) {},
                [](TElFluidor&, TZStream& s) {
                    // The character 'R' has the code 82, so this is the version 82 that the
                    // sensors test by number.
                    if (StreamFileVersion == 'R')
                        for (int i = 0; i < 3; ++i) (void)s.ReadByte();
                }),
    };
    return list;
}

void TElFluidor::EdiOnStart() {
    TElStatik::EdiOnStart();
    korvex::fluid::StartFluidSensor(*this, FTarget, EdiElemName());
}

void TElFluidor::EdiMediumGeloescht(int32_t nr) {
    // A deleted medium is replaced by medium 0, so Tic6 does not go on adding it.
    if (FMedNr1 == nr) FMedNr1 = 0;
}

void TElFluidor::SetWarnen(bool v) {
    SetWithUnDo(*this, FTarget.FWarnen, v, KORVEX_UNDO_SETTER(TElFluidor, SetWarnen));
}

void TElFluidor::Tic6() {
    // A moving product can leave between scans, so the search is repeated each time.
    if (!FTarget.FZugeordnet) FTarget.FTopf = korvex::fluid::SucheFuellbareDynamik(*this);
    TEl* c = FTarget.FTopf;
    if (!c || c->FModulIsUnTot) return;
    // Products are collected first and removed afterwards, so that removing one cannot disturb the
    // walk over NormDynListe.
    std::vector<TElDyn*> found;
    for (TEl* el : PlantLists().NormDynListe)
        // The container itself is never liquefied.
        if (auto* d = korvex::DynOf(el); d && d != c && !d->FModulIsUnTot && Overlapp(*d)) found.push_back(d);
    for (TElDyn* d : found) {
        // Uses the enclosing box whatever the shape: 100 × 100 × 200 mm is 0.002 m³, and a factor
        // of 0.5 leaves 0.001 m³.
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
