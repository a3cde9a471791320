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

bool Gueltig(const TMedienZuordnung& mz) {
    return std::all_of(mz.begin(), mz.end(), [](int32_t n) { return n >= -1 && n < MedienAnzahl; });
}

}  // namespace

TElReaktor::TElReaktor() : FInAnteil(this), FOutAnteil(this) {
    FTarget.InitTargetRec(false, true);
    Tics.Include(Tn3);
}

void TElReaktor::InitDefaults() {
    TElStatik::InitDefaults();
    StandardZuordnung(FInMedienZuordnung, 0);
    StandardZuordnung(FOutMedienZuordnung, 1);
    FInAnteil.AllesNull();
    FOutAnteil.AllesNull();
    FInAnteil.SetAnteil(0, 1.0);
    FOutAnteil.SetAnteil(1, 1.0);
    BerechneAnteile();
}

void TElReaktor::JoinGlobalLists() {
    TElStatik::JoinGlobalLists();
    LastVT = SimGlobals().VirtualTime();
}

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
    const double a = std::clamp(std::isfinite(ersterProz) ? ersterProz / 100 : 1.0, 0.0, 1.0);
    rezept.AllesNull();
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

void TElReaktor::Store(TZStream& s) {
    TElStatik::Store(s);
    FInAnteil.SaveToZStream(s);
    FOutAnteil.SaveToZStream(s);
    for (int32_t n : FInMedienZuordnung) s.WriteInteger(n);
    for (int32_t n : FOutMedienZuordnung) s.WriteInteger(n);
    s.WriteReal(FSpeed_SI);
    s.WriteReal(FNeuVolumen - 1);
    s.WriteBoolean(FKonzentration);
    s.WriteBoolean(FWennFeucht);
    s.WriteBoolean(FTarget.FWarnen);
}

void TElReaktor::Load(TZStream& s) {
    TElStatik::Load(s);
    FTarget.InitTargetRec(false, true);
    const int32_t v = StreamFileVersion;
    if (v >= 82) {
        FInAnteil.LoadFromZStream(s);
        FOutAnteil.LoadFromZStream(s);
    } else {
        FInAnteil.LoadFromZStreamV32(s, 1.0);
        FOutAnteil.LoadFromZStreamV32(s, 1.0);
    }
    const std::size_t at = s.FilePos();
    for (int32_t& n : FInMedienZuordnung) n = s.ReadInteger();
    for (int32_t& n : FOutMedienZuordnung) n = s.ReadInteger();
    if (!Gueltig(FInMedienZuordnung) || !Gueltig(FOutMedienZuordnung))
        s.Corrupt("'" + GetElName() + "': Medien-Zuordnung außerhalb -1 .. 15", at);
    if (v >= 82) {
        FSpeed_SI = s.ReadReal();
        FNeuVolumen = s.ReadReal() + 1;
        FKonzentration = s.ReadBoolean();
        FWennFeucht = s.ReadBoolean();
        FTarget.FWarnen = s.ReadBoolean();
    } else {
        FSpeed_SI = s.ReadReal() * M3ProCm3;
        (void)s.ReadByte();
        FNeuVolumen = s.ReadReal() + 1;
        const uint16_t flags = s.ReadWord();
        FKonzentration = (flags & 1) != 0;
        FWennFeucht = (flags & 2) != 0;
        FTarget.FWarnen = (flags & 4) != 0 || FLoadedElemVer == 0;
        if (v >= 69) {
            for (int i = 0; i < 4; ++i) (void)s.ReadReal();
            (void)s.ReadDWord();
            (void)s.ReadDWord();
        }
    }
    BerechneAnteile();
}

void TElReaktor::EdiOnStart() {
    TElStatik::EdiOnStart();
    korvex::fluid::StartFluidSensor(*this, FTarget, EdiElemName());
    LastVT = SimGlobals().VirtualTime();
}

void TElReaktor::Tic3() {
    const int64_t vt = SimGlobals().VirtualTime();
    const double dt = static_cast<double>(vt - LastVT) / 1000.0;
    LastVT = vt;
    korvex::fluid::SucheTopfImLauf(*this, FTarget);
    TEl* t = FTarget.FTopf;
    if (!t || !(dt > 0)) return;
    const double f = t->GetFuellung_SI();
    if (FWennFeucht) {
        const double v = t->GetVolumen_SI();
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
    auto menge = [m](int32_t nr) { return nr >= 0 ? m->GetAnteil(nr) : 0.0; };
    double g = q1, l = q2;
    if (FKonzentration) {
        // The rate falls with the inputs' shares of the fill.
        double k = std::min(f / v, 1.0);
        if (InAnteil1 > MinRezept) k = menge(II1) / f * k / InAnteil1;
        if (InAnteil2 > MinRezept) k = menge(II2) / f * k / InAnteil2;
        g = q1 * k;
        l = q2 * k;
    }
    // An input that holds less than the step needs limits both by the same ratio.
    if (g > 0 && menge(II1) < g) {
        l = l * menge(II1) / g;
        g = menge(II1);
    }
    if (l > 0 && menge(II2) < l) {
        g = g * menge(II2) / l;
        l = menge(II2);
    }
    if (II1 >= 0) m->SetAnteil(II1, std::max(0.0, menge(II1) - g));
    if (II2 >= 0) m->SetAnteil(II2, std::max(0.0, menge(II2) - l));
    const double d = (g + l) * FNeuVolumen;
    if (OI1 >= 0) m->SetAnteil(OI1, menge(OI1) + OutAnteil1 * d);
    if (OI2 >= 0) m->SetAnteil(OI2, menge(OI2) + OutAnteil2 * d);
    m->BestimmeMenge();
    t.BerechneNeueDichte();
    if (auto* tank = korvex::OfFamily<TElTopf>(&t)) tank->SpiegelHasChanged();
    if (FNeuVolumen != 1) t.SetSimChanged(true);
}

void TElReaktor::RemoveAusLokalenListen(TModul* removed) {
    TElStatik::RemoveAusLokalenListen(removed);
    if (FTarget.FTopf == removed) FTarget.FTopf = nullptr;
}

void TElReaktor::SetSpeed_SI(double v) {
    if (std::isfinite(v)) SetWithUnDo(*this, FSpeed_SI, v, KORVEX_UNDO_SETTER(TElReaktor, SetSpeed_SI));
}
void TElReaktor::SetNeuVolumen(double v) {
    if (std::isfinite(v)) SetWithUnDo(*this, FNeuVolumen, v, KORVEX_UNDO_SETTER(TElReaktor, SetNeuVolumen));
}
void TElReaktor::SetWennFeucht(bool v) { SetWithUnDo(*this, FWennFeucht, v, KORVEX_UNDO_SETTER(TElReaktor, SetWennFeucht)); }
void TElReaktor::SetKonzentration(bool v) {
    SetWithUnDo(*this, FKonzentration, v, KORVEX_UNDO_SETTER(TElReaktor, SetKonzentration));
}
void TElReaktor::SetWarnen(bool v) { SetWithUnDo(*this, FTarget.FWarnen, v, KORVEX_UNDO_SETTER(TElReaktor, SetWarnen)); }
