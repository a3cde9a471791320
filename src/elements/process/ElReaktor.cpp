/*
 * Converts media inside the mixture of the tank the sensor target has found. BerechneAnteile
 * caches the media numbers and shares from the first two slots of each assignment, and Reagiere
 * works from that cache alone, so it has to run again whenever a recipe or an assignment changes.
 * Tic3 measures the time since its last call, checks tank, immersion and fill, then passes the
 * step to Reagiere. LastVT is set anew on joining the lists and on start, so time before that does
 * not count.
 */
#include "elements/process/ElReaktor.h"

#include <algorithm>
#include <cmath>

#include "core/ZStream.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"

namespace {

constexpr double MinFuellung_m3 = 1e-7;
constexpr double MinRezept = 1e-5;
constexpr double M3ProCm3 = 1e-6;

void StandardZuordnung(TMedienZuordnung& mz, int32_t erstes) {
    mz.fill(-1);
    mz[0] = erstes;
}

// An entry of -1 marks an empty slot; other values are used as media indices and must lie below
// MedienAnzahl.
bool Gueltig(const TMedienZuordnung& mz) {
    return std::all_of(mz.begin(), mz.end(), [](int32_t n) { return n >= -1 && n < MedienAnzahl; });
}

}  // namespace

TElReaktor::TElReaktor() : FInAnteil(this), FOutAnteil(this) {
    FTarget.InitTargetRec(false, true);
    Tics.Include(Tn3);
}

void TElReaktor::JoinGlobalLists() {
    TElStatik::JoinGlobalLists();
    LastVT = SimGlobals().VirtualTime();
}

// The second share is the remainder, not read from the recipe: a first share of 0.3 gives 0.7.
// With no first medium the second gets 1.
void TElReaktor::BerechneAnteile() {
    II1 = FInMedienZuordnung[0];
    II2 = FInMedienZuordnung[1];
    OI1 = FOutMedienZuordnung[0];
    OI2 = FOutMedienZuordnung[1];
    InAnteil1 = II1 >= 0 ? FInAnteil.GetAnteil(II1) : 0.0;
    InAnteil2 = 1 - InAnteil1;
    OutAnteil1 = OI1 >= 0 ? FOutAnteil.GetAnteil(OI1) : 0.0;
    OutAnteil2 = 1 - OutAnteil1;
}

double TElReaktor::ErsterAnteil_Proz(const TMischung& rezept, const TMedienZuordnung& mz) {
    return mz[0] >= 0 ? rezept.GetAnteil(mz[0]) * 100 : 0.0;
}

void TElReaktor::SetzeRezept(TMischung& rezept, const TMedienZuordnung& mz, double ersterProz) {
    // A percentage that is not finite counts as 100; others are limited to 0 to 100, so 25 gives
    // 0.25 and 0.75.
    const double a = std::clamp(std::isfinite(ersterProz) ? ersterProz / 100 : 1.0, 0.0, 1.0);
    rezept.AllesNull();
    // The same medium in both slots must not come in here, as the second share would overwrite the
    // first; it gets the whole recipe below. With both slots empty the recipe stays all zero.
    if (mz[0] >= 0 && mz[1] >= 0 && mz[0] != mz[1]) {
        rezept.SetAnteil(mz[0], a);
        rezept.SetAnteil(mz[1], 1 - a);
    } else if (mz[0] >= 0) {
        rezept.SetAnteil(mz[0], 1.0);
    } else if (mz[1] >= 0) {
        rezept.SetAnteil(mz[1], 1.0);
    }
    rezept.BestimmeMenge();
}

const korvex::TFieldList<TElReaktor>& TElReaktor::Fields() {
    using F = korvex::TFieldList<TElReaktor>;
    static const F list{
        F::AfterLoad([](TElReaktor& r) { r.FTarget.InitTargetRec(false, true); }),
        F::Step([](TElReaktor& r, TZStream& s) { r.FInAnteil.SaveToZStream(s); },
                [](TElReaktor& r, TZStream& s) { r.FInAnteil.LoadFromZStream(s); })
            .Since(82),
        F::Step([](TElReaktor& r, TZStream& s) { r.FOutAnteil.SaveToZStream(s); },
                [](TElReaktor& r, TZStream& s) { r.FOutAnteil.LoadFromZStream(s); })
            .Since(82),
        F::Older(82,
                 [](TElReaktor& r, TZStream& s) {
                     r.FInAnteil.LoadFromZStreamV32(s, 1.0);
                     r.FOutAnteil.LoadFromZStreamV32(s, 1.0);
                 }),
        F::Step(
            [](TElReaktor& r, TZStream& s) {
                for (int32_t n : r.FInMedienZuordnung) s.WriteInteger(n);
                for (int32_t n : r.FOutMedienZuordnung) s.WriteInteger(n);
            },
            [](TElReaktor& r, TZStream& s) {
                // Taken ahead of the reads, so that the error names the place where the
                // assignments begin. The check has to precede BerechneAnteile, which uses the
                // numbers as indices.
                const std::size_t at = s.FilePos();
                for (int32_t& n : r.FInMedienZuordnung) n = s.ReadInteger();
                for (int32_t& n : r.FOutMedienZuordnung) n = s.ReadInteger();
                if (!Gueltig(r.FInMedienZuordnung) || !Gueltig(r.FOutMedienZuordnung))
                    s.Corrupt("'" + r.GetElName() + "': Medien-Zuordnung außerhalb -1 .. 15", at);
            }),
        F::Of(&TElReaktor::FSpeed_SI, "Speed_SI").Unit(korvex::UnitSi(usFlowSet)).Caption("Umwandlungsrate").Since(82),
        // The volume factor is stored less one.
        F::Step([](TElReaktor& r, TZStream& s) { s.WriteReal(r.FNeuVolumen - 1); },
                [](TElReaktor& r, TZStream& s) { r.FNeuVolumen = s.ReadReal() + 1; })
            .Since(82),
        F::Of(&TElReaktor::FKonzentration, "Konzentration").Caption("Konzentrationsabhängig").Since(82),
        F::Of(&TElReaktor::FWennFeucht, "WennFeucht").Caption("Nur wenn eingetaucht").Since(82),
        F::Step([](TElReaktor& r, TZStream& s) { s.WriteBoolean(r.FTarget.FWarnen); },
                [](TElReaktor& r, TZStream& s) { r.FTarget.FWarnen = s.ReadBoolean(); })
            .Since(82),
        // Older files: the rate per cm³, the flags in a word, from version 69 six reserves.
        F::Older(82,
                 [](TElReaktor& r, TZStream& s) {
                     r.FSpeed_SI = s.ReadReal() * M3ProCm3;
                     (void)s.ReadByte();
                     r.FNeuVolumen = s.ReadReal() + 1;
                     const uint16_t flags = s.ReadWord();
                     r.FKonzentration = (flags & 1) != 0;
                     r.FWennFeucht = (flags & 2) != 0;
                     // Elements of version 0 get the warning switched on whatever their flag says.
                     r.FTarget.FWarnen = (flags & 4) != 0 || r.FLoadedElemVer == 0;
                     if (StreamFileVersion >= 69) {
                         // These values are read only to move past them; otherwise the next read
                         // would start in the wrong place.
                         for (int i = 0; i < 4; ++i) (void)s.ReadReal();
                         (void)s.ReadDWord();
                         (void)s.ReadDWord();
                     }
                 }),
        F::AfterLoad(&TElReaktor::BerechneAnteile),
        F::AfterDefaults([](TElReaktor& r) {
            // A new reactor turns pure medium 0 into pure medium 1. The cached shares are computed
            // last, from the finished recipes.
            StandardZuordnung(r.FInMedienZuordnung, 0);
            StandardZuordnung(r.FOutMedienZuordnung, 1);
            r.FInAnteil.AllesNull();
            r.FOutAnteil.AllesNull();
            r.FInAnteil.SetAnteil(0, 1.0);
            r.FOutAnteil.SetAnteil(1, 1.0);
            r.BerechneAnteile();
        }),
    };
    return list;
}

void TElReaktor::EdiOnStart() {
    TElStatik::EdiOnStart();
    korvex::fluid::StartFluidSensor(*this, FTarget, EdiElemName());
    LastVT = SimGlobals().VirtualTime();
}

void TElReaktor::Tic3() {
    const int64_t vt = SimGlobals().VirtualTime();
    const double dt = static_cast<double>(vt - LastVT) / 1000.0;
    // Updated before the early returns, so time spent without a tank or above the surface is
    // dropped rather than made up for in one large step.
    LastVT = vt;
    korvex::fluid::SucheTopfImLauf(*this, FTarget);
    TEl* t = FTarget.FTopf;
    if (!t || !(dt > 0)) return;
    const double f = t->GetFuellung_SI();
    if (FWennFeucht) {
        const double v = t->GetVolumen_SI();
        // Surface height above the tank's base, taking the cross-section as constant: 0.5 m³ in a
        // tank of 1 m³ stands at half its height. A tank without volume counts as having its
        // surface at the base.
        const double spiegel = v > 0 ? f / v * t->FSize.kz : 0.0;
        if (double(FAbsPos.kz) - t->FAbsPos.kz > spiegel) return;
    }
    if (f <= MinFuellung_m3) return;
    Reagiere(*t, dt);
}

void TElReaktor::Reagiere(TEl& t, double dt) {
    TMischung* m = t.GetMischung();
    if (!m) return;
    const double f = m->FMenge_m3;
    const double v = FSpeed_SI * dt;
    const double q1 = InAnteil1 * v, q2 = InAnteil2 * v;
    // An unset medium counts as an amount of 0. If the recipe needs a share of it, the limits
    // further down bring both inputs to 0 and nothing reacts.
    auto menge = [m](int32_t nr) { return nr >= 0 ? m->GetAnteil(nr) : 0.0; };
    double g = q1, l = q2;
    if (FKonzentration) {
        // The rate falls with the inputs' shares of the fill.
        double k = std::min(f / v, 1.0);
        // Both ratios multiply into k. With a 50/50 recipe and a quarter of the fill in each
        // input, k goes from 1 to 0.5 and then to 0.25. Shares up to MinRezept are passed over, as
        // they would be divided by.
        if (InAnteil1 > MinRezept) k = menge(II1) / f * k / InAnteil1;
        if (InAnteil2 > MinRezept) k = menge(II2) / f * k / InAnteil2;
        g = q1 * k;
        l = q2 * k;
    }
    // An input that holds less than the step needs limits both by the same ratio.
    if (g > 0 && menge(II1) < g) {
        // The other input is scaled first because it needs the old g. With g = 0.2, l = 0.4 and
        // only 0.1 left of the first medium, l becomes 0.2 and g 0.1. The second limit can only
        // lower g further, so the first still holds.
        l = l * menge(II1) / g;
        g = menge(II1);
    }
    if (l > 0 && menge(II2) < l) {
        g = g * menge(II2) / l;
        l = menge(II2);
    }
    // Rounding could leave a tiny negative amount, hence the lower bound of 0. The amounts are
    // read again before the products are added, so a medium may be both input and product.
    if (II1 >= 0) m->SetAnteil(II1, std::max(0.0, menge(II1) - g));
    if (II2 >= 0) m->SetAnteil(II2, std::max(0.0, menge(II2) - l));
    const double d = (g + l) * FNeuVolumen;
    if (OI1 >= 0) m->SetAnteil(OI1, menge(OI1) + OutAnteil1 * d);
    if (OI2 >= 0) m->SetAnteil(OI2, menge(OI2) + OutAnteil2 * d);
    // The total has to be renewed after the single amounts have changed, before density and level
    // are brought up to date from it.
    m->BestimmeMenge();
    t.BerechneNeueDichte();
    if (auto* tank = korvex::OfFamily<TElTopf>(&t)) tank->SpiegelHasChanged();
    if (FNeuVolumen != 1) t.SetSimChanged(true);
}

void TElReaktor::RemoveAusLokalenListen(TModul* removed) {
    TElStatik::RemoveAusLokalenListen(removed);
    // Drops the reference to an element that is going away, so that no pointer to it stays behind.
    if (FTarget.FTopf == removed) FTarget.FTopf = nullptr;
}

void TElReaktor::SetNeuVolumen(double v) {
    // A value that is not finite is ignored; it would spread through the product volume into the
    // tank's amounts.
    if (std::isfinite(v)) SetWithUnDo(*this, FNeuVolumen, v, KORVEX_UNDO_SETTER(TElReaktor, SetNeuVolumen));
}
void TElReaktor::SetWarnen(bool v) { SetWithUnDo(*this, FTarget.FWarnen, v, KORVEX_UNDO_SETTER(TElReaktor, SetWarnen)); }
