/*
 * Derives the speed of three motor drives from run bits and ramps. RunState turns mode and bits
 * into the shared flags a (forward) and b (backward); GetCalcSpeed_SI_s then makes a signed target
 * from them and lets RampeToSollSpeed move the actual speed. The derived drives change where the
 * amount comes from: a slow/fast bit between two stored speeds, or one of two PLC numbers. FMode
 * decides which signals count, so SetMode keeps their used state in line with it.
 */
#include "drives/AntrSpeedBit.h"

#include "core/ZStream.h"
#include "core/ZStreamErrors.h"
#include "plant/El.h"
#include "signals/IntfInfo.h"

namespace {
// The PLC value of a speed signal in SI units: (value - offset) × scale, or the fixed value
// of an unused signal.
double SpeedValue(TIntfInfo* s) { return s ? s->ScaledValueOffset_SI() : 0.0; }
}  // namespace

// ---- TAntrSpeedBit ----

void TAntrSpeedBit::IntfInfoNames(TIntfInfoPhase phase) {
    TAntrBase::IntfInfoNames(phase);
    auto vor = korvex::Caption4("Vorwärts", "Forward", "En avant", "Adelante");
    auto zur = korvex::Caption4("Rückwärts", "Backwards", "En arrière", "Atrás");
    // The signals have to exist before InitBlind can use them, so the create phase makes them
    // first. The init phase sets them up again without making new ones, and other phases change
    // nothing here.
    if (phase == iiCreate) {
        IntfVor = NewSignal(vor);
        IntfZur = NewSignal(zur);
    }
    if (phase == iiCreate || phase == iiInit) {
        IntfVor->InitBlind(vor, atBit, mbAusg);
        IntfZur->InitBlind(zur, atBit, mbAusg);
    }
}

void TAntrSpeedBit::SetMode(TAntriebMode m) {
    FMode = m;
    switch (m) {
        case amForw:
        // Running only backward also takes its run bit from IntfVor, which is why IntfZur is
        // unused in this mode.
        case amBackW:
            IntfVor->SetUsed(true);
            IntfZur->SetUsed(false);
            break;
        case amForwBackw:
        case amForwBackwImpuls:
            IntfVor->SetUsed(true);
            IntfZur->SetUsed(true);
            break;
        case amDauernd:
            IntfVor->SetUsed(false);
            IntfZur->SetUsed(false);
            break;
        // Leaves the used state of both signals as it is.
        case amFreeBackW: break;
    }
}

const korvex::TFieldList<TAntrSpeedBit>& TAntrSpeedBit::Fields() {
    using F = korvex::TFieldList<TAntrSpeedBit>;
    static const F list{
        F::Step([](TAntrSpeedBit& a, TZStream& s) { s.WriteOrdinal(a.FMode); },
                [](TAntrSpeedBit& a, TZStream& s) {
                    const uint8_t m = s.ReadOrdinal();
                    // Checked before the cast, so a number above the last mode never becomes an
                    // FMode. The ordinal is unsigned and needs no lower bound.
                    if (m > amFreeBackW)
                        throw korvex::EStreamCorrupt("Datei ist beschädigt: Modus " + std::to_string(m) + " des Antriebs");
                    a.FMode = static_cast<TAntriebMode>(m);
                }),
        F::Of(&TAntrSpeedBit::FAntrSpeedBitOpts),
        F::Reserve(&TAntrSpeedBit::AntrSpeedBitReserve1),
        F::Reserve(&TAntrSpeedBit::AntrSpeedBitReserve2),
        F::Reserve(&TAntrSpeedBit::AntrSpeedBitReserve3),
        F::Reserve(&TAntrSpeedBit::AntrSpeedBitReserve4),
        // The mode says which run bits are used.
        F::AfterLoad([](TAntrSpeedBit& a) { a.SetMode(a.FMode); }),
        F::AfterDefaults([](TAntrSpeedBit& a) {
            if (auto* old = dynamic_cast<TAntrSpeedBit2*>(a.OldAntr())) {
                a.IntfVor->AssignIntf(*old->IntfVor);
                a.IntfZur->AssignIntf(*old->IntfZur);
            }
            // The new drive begins in forward mode, whatever mode the old one had.
            a.SetMode(amForw);
        }),
    };
    return list;
}

void TAntrSpeedBit::AssignAntr(const TAntr& other) {
    TAntrBase::AssignAntr(other);
    if (const auto* o = dynamic_cast<const TAntrSpeedBit*>(&other)) {
        FMode = o->FMode;
        FAntrSpeedBitOpts = o->FAntrSpeedBitOpts;
    }
}

void TAntrSpeedBit::RunState() {
    switch (FMode) {
        case amForw:
            a = ReadBit(IntfVor);
            b = false;
            break;
        case amForwBackw:
            // Both flags can be true here; GetCalcSpeed_SI_s tests a first, so forward wins.
            a = ReadBit(IntfVor);
            b = ReadBit(IntfZur);
            break;
        // With neither bit on, a and b keep their values and the drive runs on after the pulse.
        // The two bits can reverse it but not stop it.
        case amForwBackwImpuls:
            // The direction is latched until the other bit comes; forward wins.
            if (ReadBit(IntfVor)) {
                a = true;
                b = false;
            } else if (ReadBit(IntfZur)) {
                a = false;
                b = true;
            }
            break;
        case amDauernd:
            a = true;
            b = false;
            break;
        case amBackW:
            // The forward signal is the run bit here, matching SetMode.
            b = ReadBit(IntfVor);
            a = false;
            break;
        // Leaves a and b untouched; TAntrSpeedDriveRoll handles this mode in its own RunState.
        case amFreeBackW: break;
    }
}

void TAntrSpeedBit::ScanMemory(TTicNum t, std::vector<const void*>& out) const {
    TAntrBase::ScanMemory(t, out);
    // What goes out are addresses of members, not values, so the list must not outlive the drive.
    out.push_back(&a);
    out.push_back(&FMode);
    if (IntfVor) IntfVor->BitScanMemory(out);
    // The backward signal is left out in the three modes where RunState does not read it.
    if (IntfZur && FMode != amForw && FMode != amDauernd && FMode != amBackW) IntfZur->BitScanMemory(out);
}

double TAntrSpeedBit::GetCalcSpeed_SI_s() {
    RunState();
    // The flags must be fresh, so RunState comes first. The target jumps between maximum speed,
    // its negative and 0; the ramp smooths it.
    FSpeed.Soll_SI_s = a ? GetMaxSpeed_SI_s() : (b ? -GetMaxSpeed_SI_s() : 0.0);
    RampeToSollSpeed();
    return FSpeed.Ist_SI_s;
}

double TAntrSpeedBit::MonitorAktPosition_SI() const {
    // The element's shown position is the drive's travelled distance.
    return FPosition.Ist_SI;
}

void TAntrSpeedBit::PeekRampeS(uint32_t& v) { PeekRampeAsMaxByA(v); }

void TAntrSpeedBit::PokeRampeS(uint32_t& v) { PokeRampeAsMaxByA(v); }

// ---- TAntrSpeedBit2 ----

void TAntrSpeedBit2::IntfInfoNames(TIntfInfoPhase phase) {
    TAntrSpeedBit::IntfInfoNames(phase);
    auto name = korvex::Caption4("Schalten langsam -> schnell", "Switch slow -> fast", "Commuter lent -> rapide",
                            "Cambiar lento -> rápido");
    if (phase == iiCreate) IntfSpeed2 = NewSignal(name);
    if (phase == iiCreate || phase == iiInit) IntfSpeed2->InitBlind(name, atBit, mbAusg);
}

const korvex::TFieldList<TAntrSpeedBit2>& TAntrSpeedBit2::Fields() {
    using F = korvex::TFieldList<TAntrSpeedBit2>;
    static const F list{
        // Layout 'R' kept the slow speed here; later files keep it in the common record.
        F::Older('S', [](TAntrSpeedBit2& a, TZStream& s) { a.FSlowSpeed_SI_s = s.ReadReal(); }),
        F::Reserve(&TAntrSpeedBit2::AntrSpeedBit2Reserve1),
        F::Reserve(&TAntrSpeedBit2::AntrSpeedBit2Reserve2),
        F::AfterDefaults([](TAntrSpeedBit2& a) {
            // The second test is needed because a TAntrSpeedBit2 is also a TAntrSpeedBit. Its run
            // bits are already taken over by the defaults of TAntrSpeedBit, so only the other old
            // drives are handled here.
            if (auto* old = dynamic_cast<TAntrSpeedBit*>(a.OldAntr()); old && !dynamic_cast<TAntrSpeedBit2*>(old)) {
                a.IntfVor->AssignIntf(*old->IntfVor);
                a.IntfZur->AssignIntf(*old->IntfZur);
            }
            a.IntfSpeed2->SetUsed(true);
            // Half the maximum, so 0.2 gives 0.1.
            a.FSlowSpeed_SI_s = a.GetMaxSpeed_SI_s() * 0.5;
        }),
    };
    return list;
}

double TAntrSpeedBit2::GetCalcSpeed_SI_s() {
    RunState();
    // The bit chooses only the amount and slow is its off state; direction and standstill come
    // from a and b.
    const double v = ReadBit(IntfSpeed2) ? GetMaxSpeed_SI_s() : FSlowSpeed_SI_s;
    FSpeed.Soll_SI_s = a ? v : (b ? -v : 0.0);
    RampeToSollSpeed();
    return FSpeed.Ist_SI_s;
}

// ---- TAntrSpeedDriveRoll ----

void TAntrSpeedDriveRoll::IntfInfoNames(TIntfInfoPhase phase) {
    TAntrSpeedBit2::IntfInfoNames(phase);
    auto slow = korvex::Caption4("Speed Slow", "Speed Slow", "Speed Slow", "Speed Slow");
    auto fast = korvex::Caption4("Speed Fast", "Speed Fast", "Speed Fast", "Speed Fast");
    if (phase == iiCreate) {
        IntfSlow = NewSignal(slow);
        IntfFast = NewSignal(fast);
    }
    if (phase == iiCreate || phase == iiInit) {
        // The speeds arrive as numbers, not bits, hence the word type.
        IntfSlow->InitBlind(slow, atSWord, mbAusg);
        IntfFast->InitBlind(fast, atSWord, mbAusg);
    }
}

const korvex::TFieldList<TAntrSpeedDriveRoll>& TAntrSpeedDriveRoll::Fields() {
    using F = korvex::TFieldList<TAntrSpeedDriveRoll>;
    static const F list{
        // Before 'S' the slow and fast speeds and the offset were the drive's own values.
        F::Older('S',
                 [](TAntrSpeedDriveRoll& a, TZStream& s) {
                     // The three reads consume the stream in stored order: slow speed, fast speed,
                     // offset. Swapping them would mix up the values without an error.
                     a.IntfSlow->SetFixedValue(s.ReadReal());
                     a.IntfFast->SetFixedValue(s.ReadReal());
                     a.IntfSlow->SetSpsOffset(s.ReadReal());
                 }),
        F::Reserve(&TAntrSpeedDriveRoll::AntrSpeedDriveRollReserve1),
        F::Reserve(&TAntrSpeedDriveRoll::AntrSpeedDriveRollReserve2),
        F::Reserve(&TAntrSpeedDriveRoll::AntrSpeedDriveRollReserve3),
        F::AfterLoad([](TAntrSpeedDriveRoll& a) {
            // From 'S' on the signals keep the scale they were loaded with. Older files gave fixed
            // values, so the signals take the scale of the speed record, which has been read by
            // this point.
            if (StreamFileVersion >= 'S') return;
            a.IntfSlow->SetScale_SI_digit(a.FSpeed.FSkal_SI_digit_speed);
            a.IntfFast->SetScale_SI_digit(a.FSpeed.FSkal_SI_digit_speed);
        }),
        F::AfterDefaults([](TAntrSpeedDriveRoll& a) {
            // The run bits of such an old drive are taken over by the TAntrSpeedBit defaults,
            // which leaves only the slow/fast switch to fetch.
            if (auto* old = dynamic_cast<TAntrSpeedBit2*>(a.OldAntr())) a.IntfSpeed2->AssignIntf(*old->IntfSpeed2);
            a.IntfSlow->SetUsed(true);
            a.IntfFast->SetUsed(true);
        }),
    };
    return list;
}

void TAntrSpeedDriveRoll::RunState() {
    if (FMode != amFreeBackW) {
        TAntrSpeedBit2::RunState();
        return;
    }
    // Enable and backward: enable alone runs forward, both run backward.
    a = ReadBit(IntfVor);
    // Here a still means enable, so backward without enable gives neither direction.
    b = ReadBit(IntfZur) && a;
    // Without this, enable and backward together would leave a set, and the speed calculation
    // would run forward because it tests a first.
    if (b) a = false;
}

double TAntrSpeedDriveRoll::GetCalcSpeed_SI_s() {
    // The amount comes straight from the chosen signal: a PLC value of 1000 with offset 0 and
    // scale 0.001 gives 1.0. The maximum speed has no part in this target, and a negative value
    // turns the direction round.
    const double v = SpeedValue(ReadBit(IntfSpeed2) ? IntfFast : IntfSlow);
    RunState();
    FSpeed.Soll_SI_s = a ? v : (b ? -v : 0.0);
    RampeToSollSpeed();
    return FSpeed.Ist_SI_s;
}
