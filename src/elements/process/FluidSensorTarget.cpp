/*
 * Binds a sensor to a pipe register or a container by comparing positions, and moves it to the
 * nearest one if the user asks for that. StartFluidSensor looks once, then repeats dialog, move
 * and look until something is bound or the user gives up. For a bound pipe it also derives the
 * position and the cell index. An element left unbound can still pick up a fillable product
 * through SucheTopfImLauf, which relies on the FZugeordnet set at the start.
 */
#include "elements/process/FluidSensorTarget.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Location.h"
#include "core/MessageBoxes.h"
#include "core/SiUnits.h"
#include "elements/process/RohrSchiebeReg.h"
#include "plant/AnlageFluids.h"
#include "plant/AnlageGlob.h"
#include "plant/ElStatik.h"
#include "plant/PlantLists.h"

// Resets the whole record, so FWarnen is true again; a stored flag has to be set after this call.
void TFluidSensorTargetRec::InitTargetRec(bool nehmeRohr, bool nehmeTopf) {
    *this = TFluidSensorTargetRec{};
    FNehmeRohr = nehmeRohr;
    FNehmeTopf = nehmeTopf;
}

const TEl* TFluidSensorTargetRec::Zuordnung() const {
    if (FRohr) return FRohr->GetElement();
    return FTopf;
}

namespace korvex::fluid {

namespace {

// One look for a target; the ambiguity warnings keep the first candidate.
void Binde(TElStatik& el, TFluidSensorTargetRec& t, const std::string& kindName) {
    // Drops the earlier binding, including a pot found during the last run.
    t.FRohr = nullptr;
    t.FTopf = nullptr;
    if (t.FNehmeRohr)
        for (TRohrSchiebeRegBase* base : RohrSchiebeRegListe().Items()) {
            auto* reg = dynamic_cast<TRohrSchiebeReg*>(base);
            if (!reg || !reg->GetElement() || reg->GetElement()->FModulIsUnTot) continue;
            if (!reg->LiegtAufLinie(el.FAbsPos, el.FSize)) continue;
            if (t.FRohr) {
                WarningBox(kindName + " nicht eindeutig zugeordnet", HcSensorRohrMehrdeutig);
                continue;
            }
            t.FRohr = reg;
        }
    if (t.FNehmeTopf && !t.FRohr)
        for (TEl* c : PlantLists().TopfFlanschListe.CopySelf()) {
            if (c->FModulIsUnTot || !c->IsTopfOderFlansch() || !el.Overlapp(*c)) continue;
            if (t.FTopf) {
                WarningBox(el.GetElName() + " ist in mehreren Behältern oder Flanschen", HcSensorTopfMehrdeutig);
                continue;
            }
            t.FTopf = c;
        }
}

// Differences and squares are taken in double: 100000 µm squared is 1e10, too large for 32 bits.
double Abstand2(const TVect& a, const TVect& b) {
    const double dx = double(a.kx) - b.kx, dy = double(a.ky) - b.ky, dz = double(a.kz) - b.kz;
    return dx * dx + dy * dy + dz * dz;
}

}  // namespace

void StartFluidSensor(TElStatik& el, TFluidSensorTargetRec& t, const std::string& kindName) {
    Binde(el, t, kindName);
    // Skipped when the first look succeeds or warnings are off. After a move the new look may
    // still find nothing, and the user is asked again.
    while (!t.FRohr && !t.FTopf && t.FWarnen) {
        const int32_t answer = ShowRohrWarnung(el, HcSensorNichtZugeordnet);
        if (answer == RohrWarnAbbrechen) {
            AnlageGlob().SetCurrentEdiElement(&el);
            throw ERohrWarn("Abbruch durch Benutzer", std::make_shared<TLocationModul>(&el, nullptr, ""));
        }
        // Nothing to move onto: the element runs unbound rather than asking again forever.
        if (answer != RohrWarnAnschliessen || !VerschiebeAufRohrOderTopf(el, t.FNehmeRohr, t.FNehmeTopf)) break;
        Binde(el, t, kindName);
    }
    if (t.FRohr) {
        t.FEchtePos_my = t.FRohr->GibPosAufRohr_my(el.Mitte());
        const double laenge = t.FRohr->FLaenge_SI;
        // Scales the position to 0 .. N - 1: at 0.5 m on a 2 m pipe with 11 cells, 0.5 * 10 / 2
        // gives 2.5. A pipe without length gives 0 instead of a division by zero.
        t.FRohrIdx = laenge > 0 ? korvex::MyToSi(t.FEchtePos_my) * (t.FRohr->Anzahl() - 1) / laenge : 0.0;
    }
    t.FZugeordnet = t.FRohr || t.FTopf;
}

bool VerschiebeAufRohrOderTopf(TElStatik& el, bool rohr, bool topf) {
    const TVect mitte = el.Mitte();
    double best = std::numeric_limits<double>::infinity();
    TVect ziel = mitte;
    if (rohr)
        for (TRohrSchiebeRegBase* reg : RohrSchiebeRegListe().Items()) {
            const TElStatik* owner = reg->GetElement();
            // The element's own register is left out, or it would be its own nearest pipe.
            if (!owner || owner->FModulIsUnTot || owner == &el) continue;
            int32_t pos = 0;
            const TVect p = reg->Projeziere(mitte, pos);
            if (const double d = Abstand2(p, mitte); d < best) {
                best = d;
                ziel = p;
            }
        }
    if (topf)
        for (TEl* c : PlantLists().TopfFlanschListe) {
            if (c->FModulIsUnTot || !c->IsTopfOderFlansch()) continue;
            // Clamping the centre to the container's box gives the nearest point in it, which is
            // the centre itself when it already lies inside. At equal distance the earlier
            // candidate stays, so pipes win over containers.
            const TVect lo = c->FAbsPos, hi = c->DiaEckeFunc();
            const TVect p{std::clamp(mitte.kx, lo.kx, hi.kx), std::clamp(mitte.ky, lo.ky, hi.ky),
                          std::clamp(mitte.kz, lo.kz, hi.kz)};
            if (const double d = Abstand2(p, mitte); d < best) {
                best = d;
                ziel = p;
            }
        }
    if (!std::isfinite(best)) return false;
    // Moves by the offset from the old centre to the target; `mitte` is a copy, so moving one axis
    // does not alter the offsets of the others.
    for (TKoord k : {TKoord::kx, TKoord::ky, TKoord::kz}) el.EdiMoveOhneBruederK(k, el.FAbsPos[k] + (ziel[k] - mitte[k]));
    return true;
}

TEl* SucheFuellbareDynamik(const TEl& el) {
    for (TEl* d : PlantLists().FuellbareDynListe)
        if (!d->FModulIsUnTot && el.Overlapp(*d)) return d;
    return nullptr;
}

// FZugeordnet stays false, so each call searches anew and FTopf becomes null once no product
// overlaps.
void SucheTopfImLauf(const TEl& el, TFluidSensorTargetRec& t) {
    if (t.FZugeordnet || !t.FNehmeTopf) return;
    t.FTopf = SucheFuellbareDynamik(el);
}

}  // namespace korvex::fluid
