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
    if (phase == iiCreate) {
        IntfVor = NewSignal(vor);
        IntfZur = NewSignal(zur);
    }
    if (phase == iiCreate || phase == iiInit) {
        IntfVor->InitBlind(vor, atBit, mbAusg);
        IntfZur->InitBlind(zur, atBit, mbAusg);
    }
}

void TAntrSpeedBit::InitDefaults() {
    TAntrBase::InitDefaults();
    if (auto* old = dynamic_cast<TAntrSpeedBit2*>(OldAntr())) {
        IntfVor->AssignIntf(*old->IntfVor);
        IntfZur->AssignIntf(*old->IntfZur);
    }
    SetMode(amForw);
}

void TAntrSpeedBit::SetMode(TAntriebMode m) {
    FMode = m;
    switch (m) {
        case amForw:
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
        case amFreeBackW: break;
    }
}

void TAntrSpeedBit::Store(TZStream& s) {
    TAntrBase::Store(s);
    s.WriteOrdinal(FMode);
    s.WriteDWord(FAntrSpeedBitOpts);
    s.WriteDWord(AntrSpeedBitReserve1);
    s.WriteDWord(AntrSpeedBitReserve2);
    s.WriteInt64(AntrSpeedBitReserve3);
    s.WriteInt64(AntrSpeedBitReserve4);
}

void TAntrSpeedBit::Load(TZStream& s) {
    TAntrBase::Load(s);
    const uint8_t m = s.ReadOrdinal();
    FAntrSpeedBitOpts = s.ReadDWord();
    AntrSpeedBitReserve1 = s.ReadDWord();
    AntrSpeedBitReserve2 = s.ReadDWord();
    AntrSpeedBitReserve3 = s.ReadInt64();
    AntrSpeedBitReserve4 = s.ReadInt64();
    if (m > amFreeBackW)
        throw korvex::EStreamCorrupt("Datei ist beschädigt: Modus " + std::to_string(m) + " des Antriebs");
    SetMode(static_cast<TAntriebMode>(m));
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
            a = ReadBit(IntfVor);
            b = ReadBit(IntfZur);
            break;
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
            b = ReadBit(IntfVor);
            a = false;
            break;
        case amFreeBackW: break;
    }
}

void TAntrSpeedBit::ScanMemory(TTicNum t, std::vector<const void*>& out) const {
    TAntrBase::ScanMemory(t, out);
    out.push_back(&a);
    out.push_back(&FMode);
    if (IntfVor) IntfVor->BitScanMemory(out);
    if (IntfZur && FMode != amForw && FMode != amDauernd && FMode != amBackW) IntfZur->BitScanMemory(out);
}

double TAntrSpeedBit::GetCalcSpeed_SI_s() {
    RunState();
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

void TAntrSpeedBit2::InitDefaults() {
    TAntrSpeedBit::InitDefaults();
    if (auto* old = dynamic_cast<TAntrSpeedBit*>(OldAntr()); old && !dynamic_cast<TAntrSpeedBit2*>(old)) {
        IntfVor->AssignIntf(*old->IntfVor);
        IntfZur->AssignIntf(*old->IntfZur);
    }
    IntfSpeed2->SetUsed(true);
    FSlowSpeed_SI_s = GetMaxSpeed_SI_s() * 0.5;
}

void TAntrSpeedBit2::Store(TZStream& s) {
    TAntrSpeedBit::Store(s);
    s.WriteDWord(AntrSpeedBit2Reserve1);
    s.WriteDWord(AntrSpeedBit2Reserve2);
}

void TAntrSpeedBit2::Load(TZStream& s) {
    TAntrSpeedBit::Load(s);
    // Layout 'R' kept the slow speed here; later files keep it in the common record.
    if (StreamFileVersion < 'S') FSlowSpeed_SI_s = s.ReadReal();
    AntrSpeedBit2Reserve1 = s.ReadDWord();
    AntrSpeedBit2Reserve2 = s.ReadDWord();
}

double TAntrSpeedBit2::GetCalcSpeed_SI_s() {
    RunState();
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
        IntfSlow->InitBlind(slow, atSWord, mbAusg);
        IntfFast->InitBlind(fast, atSWord, mbAusg);
    }
}

void TAntrSpeedDriveRoll::InitDefaults() {
    TAntrSpeedBit2::InitDefaults();
    if (auto* old = dynamic_cast<TAntrSpeedBit2*>(OldAntr())) IntfSpeed2->AssignIntf(*old->IntfSpeed2);
    IntfSlow->SetUsed(true);
    IntfFast->SetUsed(true);
}

void TAntrSpeedDriveRoll::Store(TZStream& s) {
    TAntrSpeedBit2::Store(s);
    s.WriteDWord(AntrSpeedDriveRollReserve1);
    s.WriteDWord(AntrSpeedDriveRollReserve2);
    s.WriteReal(AntrSpeedDriveRollReserve3);
}

void TAntrSpeedDriveRoll::Load(TZStream& s) {
    TAntrSpeedBit2::Load(s);
    if (StreamFileVersion < 'S') {
        IntfSlow->SetFixedValue(s.ReadReal());
        IntfFast->SetFixedValue(s.ReadReal());
        IntfSlow->SetSpsOffset(s.ReadReal());
    }
    AntrSpeedDriveRollReserve1 = s.ReadDWord();
    AntrSpeedDriveRollReserve2 = s.ReadDWord();
    AntrSpeedDriveRollReserve3 = s.ReadReal();
    if (StreamFileVersion < 'S') {
        IntfSlow->SetScale_SI_digit(FSpeed.FSkal_SI_digit_speed);
        IntfFast->SetScale_SI_digit(FSpeed.FSkal_SI_digit_speed);
    }
}

void TAntrSpeedDriveRoll::RunState() {
    if (FMode != amFreeBackW) {
        TAntrSpeedBit2::RunState();
        return;
    }
    // Enable and backward: enable alone runs forward, both run backward.
    a = ReadBit(IntfVor);
    b = ReadBit(IntfZur) && a;
    if (b) a = false;
}

double TAntrSpeedDriveRoll::GetCalcSpeed_SI_s() {
    const double v = SpeedValue(ReadBit(IntfSpeed2) ? IntfFast : IntfSlow);
    RunState();
    FSpeed.Soll_SI_s = a ? v : (b ? -v : 0.0);
    RampeToSollSpeed();
    return FSpeed.Ist_SI_s;
}
