/*
 * Calculates the speed of two bit-switched drives that move their actual speed one start ramp step
 * per scan toward a target. TAntrSpeedB4 picks that target from four bits, whose meaning
 * FVorZurLanSchn selects; the same flag chooses the captions, so code that changes it has to call
 * NameSignals afterwards. TAntrSpeedBit42 has one valve bit and heads for the forward or the
 * return limit, with no target of 0. In both, FSpeed.Ist_SI_s is the state that lasts from scan to
 * scan.
 */
#include "drives/AntrSpeedB4.h"

#include "core/ZStream.h"
#include "drives/AntrSpeedBit.h"
#include "signals/IntfInfo.h"

namespace {
// One ramp step toward the target with the start ramp's step, whichever way it goes.
double StartRampStep(double v, double target, double step) {
    // The step is cut off at the target so the speed cannot swing around it: 0.16 toward 0.15 with
    // a step of 0.02 gives 0.15. A speed already on target also takes this branch, goes down one
    // step and is put back.
    if (v >= target) {
        v -= step;
        return v < target ? target : v;
    }
    v += step;
    return v > target ? target : v;
}
}  // namespace

// ---- TAntrSpeedB4 ----

TLanguageDependentName TAntrSpeedB4::BitName(bool vorZurLanSchn, int32_t bit) {
    using korvex::Caption4;
    // In either meaning a number other than 0 to 2 gets the caption of bit 3.
    if (vorZurLanSchn) {
        switch (bit) {
            case 0: return Caption4("Vorwärts", "Forward", "En avant", "Adelante");
            case 1: return Caption4("Rückwärts", "Backwards", "En arrière", "Atrás");
            case 2: return Caption4("Langsam", "Slow", "Lent", "Lento");
            default: return Caption4("Schnell", "Fast", "Rapide", "Rápido");
        }
    }
    switch (bit) {
        case 0: return Caption4("Langsam vor", "Slow forw.", "Avant lent", "Adelante Lento");
        case 1: return Caption4("Schnell vor", "Fast forw.", "Avant rapide", "Adelante Rápido");
        case 2: return Caption4("Langsam zurück", "Slow backw.", "Arrière lent", "Atrás Lento");
        default: return Caption4("Schnell zurück", "Fast backw.", "Arrière rapide", "Atrás Rápido");
    }
}

void TAntrSpeedB4::IntfInfoNames(TIntfInfoPhase phase) {
    TAntrBase::IntfInfoNames(phase);
    TIntfInfo** fields[] = {&Intf0, &Intf1, &Intf2, &Intf3};
    // The captions follow the flag as it stands in this phase; loading or editing can change it
    // later, and NameSignals then renames the signals.
    for (int32_t i = 0; i < 4; ++i) DeclareSignal(phase, *fields[i], BitName(FVorZurLanSchn, i), atBit, mbAusg);
}

void TAntrSpeedB4::NameSignals() {
    TIntfInfo* signals[] = {Intf0, Intf1, Intf2, Intf3};
    for (int32_t i = 0; i < 4; ++i) signals[i]->SetIntfName(BitName(FVorZurLanSchn, i));
}

const korvex::TFieldList<TAntrSpeedB4>& TAntrSpeedB4::Fields() {
    using F = korvex::TFieldList<TAntrSpeedB4>;
    static const F list{
        // Layout 'R' kept the slow speed here; later files keep it in the common record.
        F::Older('S', [](TAntrSpeedB4& a, TZStream& s) { a.FSlowSpeed_SI_s = s.ReadReal(); }),
        F::Flags<uint16_t>(),
        // The four signals take the captions of the meaning.
        F::Bit(0, &TAntrSpeedB4::FVorZurLanSchn, "VorZurLanSchn").Changed(&TAntrSpeedB4::NameSignals),
        F::Reserve(&TAntrSpeedB4::AntrSpeedB4Reserve),
        F::Reserve(&TAntrSpeedB4::AntrSpeedB4Reserve2),
        F::AfterLoad(&TAntrSpeedB4::NameSignals),
        F::AfterDefaults([](TAntrSpeedB4& a) {
            // A two-speed drive hands over forward, backward and its fast switch. It has no
            // separate bit for slow, so Intf2 takes nothing over.
            if (auto* old = dynamic_cast<TAntrSpeedBit2*>(a.OldAntr())) {
                a.FSlowSpeed_SI_s = old->FSlowSpeed_SI_s;
                a.Intf0->AssignIntf(*old->IntfVor);
                a.Intf1->AssignIntf(*old->IntfZur);
                a.Intf3->AssignIntf(*old->IntfSpeed2);
            } else {
                a.FSlowSpeed_SI_s = a.GetMaxSpeed_SI_s() * 0.5;
            }
            // The takeover above fits only this meaning, where bits 0, 1 and 3 are forward,
            // backward and fast. The flag is set before NameSignals, which reads it.
            a.FVorZurLanSchn = true;
            a.NameSignals();
            for (TIntfInfo* s : {a.Intf0, a.Intf1, a.Intf2, a.Intf3})
                if (!s->Used()) s->SetUsed(true);
        }),
    };
    return list;
}

void TAntrSpeedB4::AssignAntr(const TAntr& other) {
    TAntrBase::AssignAntr(other);
    if (const auto* o = dynamic_cast<const TAntrSpeedB4*>(&other)) {
        FVorZurLanSchn = o->FVorZurLanSchn;
        // The flag was written directly, so the captions have to be brought in line here.
        NameSignals();
    }
}

TIntfInfo* TAntrSpeedB4::V32IntfInfoByNum(int32_t num) const { return SignalByNum({Intf0, Intf1, Intf2, Intf3}, num); }

double TAntrSpeedB4::GetCalcSpeed_SI_s() {
    const bool b0 = ReadBit(Intf0), b1 = ReadBit(Intf1), b2 = ReadBit(Intf2), b3 = ReadBit(Intf3);
    const double vmax = GetMaxSpeed_SI_s();
    const double slow = FSlowSpeed_SI_s;
    double target = 0;
    if (FVorZurLanSchn) {
        // Forward wins over backward and fast over slow. A direction without a speed bit, or a
        // speed bit without a direction, gives 0: with a slow speed of 0.05, backward and slow
        // give -0.05, while forward alone stands still.
        const double sign = b0 ? 1.0 : b1 ? -1.0 : 0.0;
        target = sign * (b3 ? vmax : b2 ? slow : 0.0);
    } else {
        // Each bit carries direction and speed. The order of the tests is the priority: both fast
        // bits come before the slow ones, so slow forward with fast backward gives -vmax.
        target = b1 ? vmax : b3 ? -vmax : b0 ? slow : b2 ? -slow : 0.0;
    }
    // The target is not kept: only the start ramp shapes this drive.
    FSpeed.Ist_SI_s = StartRampStep(FSpeed.Ist_SI_s, target, StartRampe.Fp_A_x_dT);
    return FSpeed.Ist_SI_s;
}

// ---- TAntrSpeedBit42 ----

TLanguageDependentName TAntrSpeedBit42::VentilName() {
    return korvex::Caption4("4/2-Wegeventil (Feder)", "4/2-valve (spring)", "valve 4/2 voies (Ressort)",
                            "4/2-Valvula(Muelle)");
}

// The first call fetches the caption in its four languages, the second picks the text to show.
std::string TAntrSpeedBit42::EdiElemName() const { return VentilName()(); }

void TAntrSpeedBit42::IntfInfoNames(TIntfInfoPhase phase) {
    TAntrBase::IntfInfoNames(phase);
    DeclareSignal(phase, IntfVentil, VentilName(), atBit, mbAusg);
}

const korvex::TFieldList<TAntrSpeedBit42>& TAntrSpeedBit42::Fields() {
    using F = korvex::TFieldList<TAntrSpeedBit42>;
    static const F list{
        F::Of(&TAntrSpeedBit42::FZurSpeed_SI_s, "ZurSpeed_SI_s").Caption("Speed zurück"),
        F::Of(&TAntrSpeedBit42::FWieVorSpeed, "WieVorSpeed").Caption("Wie Speed vor").Since('S'),
        F::Older('S', [](TAntrSpeedBit42& a, TZStream& s) { a.FWieVorSpeed = s.ReadLongBool(); }),
        F::Of(&TAntrSpeedBit42::FAntrSpeedBit42Opts),
        F::Reserve(&TAntrSpeedBit42::AntrSpeedBit42Reserve1),
        F::Reserve(&TAntrSpeedBit42::AntrSpeedBit42Reserve2),
        F::AfterLoad([](TAntrSpeedBit42& a) {
            // The flag outranks the stored value: a return speed read from the stream is replaced
            // by the maximum speed.
            if (a.FWieVorSpeed) a.FZurSpeed_SI_s = a.GetMaxSpeed_SI_s();
        }),
        F::AfterDefaults([](TAntrSpeedBit42& a) {
            // Stored as a positive number; GetCalcSpeed_SI_s supplies the sign.
            a.FZurSpeed_SI_s = a.GetMaxSpeed_SI_s();
            a.FWieVorSpeed = true;
            a.IntfVentil->SetUsed(true);
        }),
    };
    return list;
}

void TAntrSpeedBit42::AssignAntr(const TAntr& other) {
    TAntrBase::AssignAntr(other);
    if (const auto* o = dynamic_cast<const TAntrSpeedBit42*>(&other)) {
        FZurSpeed_SI_s = o->FZurSpeed_SI_s;
        FWieVorSpeed = o->FWieVorSpeed;
        FAntrSpeedBit42Opts = o->FAntrSpeedBit42Opts;
    }
}

double TAntrSpeedBit42::GetCalcSpeed_SI_s() {
    // Never at rest: the valve drives forward, the spring back.
    double& v = FSpeed.Ist_SI_s;
    // Switching the valve goes through 0 without a pause. With a maximum of 0.2, a return speed of
    // 0.1 and a step of 0.05, the speed climbs from -0.1 to 0.2 in six scans and then stays there.
    if (ReadBit(IntfVentil)) {
        v += StartRampe.Fp_A_x_dT;
        // A maximum lowered while running takes effect here at once, not along the ramp.
        if (v > GetMaxSpeed_SI_s()) v = GetMaxSpeed_SI_s();
    } else {
        v -= StartRampe.Fp_A_x_dT;
        if (v < -FZurSpeed_SI_s) v = -FZurSpeed_SI_s;
    }
    return v;
}
