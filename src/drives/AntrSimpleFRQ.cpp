/*
 * Turns PLC signals into the speed of a frequency converter, and for the rotary variant into a
 * limited turn per scan. GetCalcSpeed_SI_s is the centre: it refreshes the ramps, then either
 * copies the master's speed or scales the PLC number and ramps toward it. FSpeed holds set and
 * actual speed between scans, while FAntrMaster and FMasterSlave decide which path is taken. The
 * PLC value at maximum speed is not stored itself but is the sum of FV_GleichNullBei and the speed
 * record's digits, so the setters must keep these two in step.
 */
#include "drives/AntrSimpleFRQ.h"

#include <algorithm>
#include <limits>

#include "core/MessageBoxes.h"
#include "core/ZStream.h"
#include "drives/AntrSpeedBit.h"
#include "plant/ElGetrieben.h"
#include "plant/SimGlobals.h"
#include "signals/IntfInfo.h"

namespace {
constexpr int32_t BeiDefault = 27648;

// Callers add or subtract in 64 bits and narrow here, so 2147483647 + 1 stays at 2147483647
// instead of wrapping to a negative number.
int32_t Clamp32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
}  // namespace

// ---- TAntrSimpleFRQ ----

void TAntrSimpleFRQ::IntfInfoNames(TIntfInfoPhase phase) {
    TAntrBase::IntfInfoNames(phase);
    using korvex::Caption4;
    DeclareSignal(phase, IntfVor, Caption4("Vorwärts/Freigabe", "Forward/Enable", "En avant/Déblocage", "Adelante/Liberar"),
                  atBit, mbAusg);
    DeclareSignal(phase, IntfZur, Caption4("Rückwärts", "Backwards", "En arrière", "Atrás"), atBit, mbAusg);
    DeclareSignal(phase, IntfSpeed, Caption4("Geschwindigkeit", "Speed", "Vélocité", "Velocidad"), atSWord, mbAusg);
    DeclareSignal(phase, IntfRampe, Caption4("Rampe", "Ramp", "Ramp", "Rampa"), atSWord, mbAusg);
    DeclareSignal(phase, IntfSpeedIst, Caption4("Ist-Speed", "Actual speed", "Vélocité réelle", "Velocidad actual"),
                  atSWord, mbEing);
    DeclareSignal(phase, IntfFreilauf, Caption4("Freilauf", "Freewheel", "Roue libre", "Rueda libre"), atBit, mbAusg);
    DeclareSignal(phase, IntfRampDown, Caption4("StopRampe", "Ramp down", "Rampe d'arrêt", "Rampa de parada"),
                  atSWord, mbAusg);
    if (phase == iiInit) {
        // Set and actual speed share the speed record's format.
        IntfSpeed->SetAmorphType(FSpeed.FAmorphType);
        IntfSpeedIst->SetAmorphType(FSpeed.FAmorphType);
    }
}

const korvex::TFieldList<TAntrSimpleFRQ>& TAntrSimpleFRQ::Fields() {
    using F = korvex::TFieldList<TAntrSimpleFRQ>;
    static const F list{
        F::Flags<uint32_t>(),
        F::Bit(0, &TAntrSimpleFRQ::FFreigabeNotwendig, "FreigabeNotwendig").Caption("Freigabe notwendig"),
        F::Of(&TAntrSimpleFRQ::Hersteller),
        F::Of(&TAntrSimpleFRQ::FRampUnit_SI, "RampUnit_SI"),
        F::Ptr(&TAntrSimpleFRQ::FAntrMaster),
        F::Of(&TAntrSimpleFRQ::FV_GleichNullBei),
        // The slave mode follows the master reference once the stream has resolved it.
        F::AfterLoad([](TAntrSimpleFRQ& a) { a.FMasterSlave = false; }),
        F::AfterDefaults([](TAntrSimpleFRQ& a) {
            // A drive that replaces another keeps the maximum speed and ramp unit it has by now;
            // these values are for a drive without a predecessor.
            if (!a.OldAntr()) {
                a.SetMaxSpeed_SI_s(0.2);
                a.FRampUnit_SI = 0.001;
            }
            a.FV_GleichNullBei = 0;
            a.FSpeed.SetBeiDigits(BeiDefault);
            if (auto* old = dynamic_cast<TAntrSpeedBit*>(a.OldAntr())) {
                a.IntfVor->AssignIntf(*old->IntfVor);
                a.IntfZur->AssignIntf(*old->IntfZur);
            }
            // Marked after the takeover, so both signals are in use whatever the old drive had.
            a.IntfVor->SetUsed(true);
            a.IntfSpeed->SetUsed(true);
            a.RampsForMaxSpeed();
        }),
    };
    return list;
}

void TAntrSimpleFRQ::EdiDoAfterLoadIntfInfos() {
    TAntrBase::EdiDoAfterLoadIntfInfos();
    // The load step cleared the flag; by now the reference may be resolved, so the mode is derived
    // from the pointer again.
    FMasterSlave = FAntrMaster != nullptr;
}

void TAntrSimpleFRQ::EdiDoAfterLoad() {
    TAntrBase::EdiDoAfterLoad();
    FMasterSlave = FAntrMaster != nullptr;
}

void TAntrSimpleFRQ::AssignAntr(const TAntr& other) {
    TAntrBase::AssignAntr(other);
    const auto* o = dynamic_cast<const TAntrSimpleFRQ*>(&other);
    // From another kind of drive only the common part is taken over.
    if (!o) return;
    FFreigabeNotwendig = o->FFreigabeNotwendig;
    Hersteller = o->Hersteller;
    FRampUnit_SI = o->FRampUnit_SI;
    FV_GleichNullBei = o->FV_GleichNullBei;
    // Must come after FV_GleichNullBei, which the setter subtracts. With a source zero value of
    // 100 and 1100 at maximum speed the record gets 1000 digits; with a zero value of 0 still in
    // place it would get 1100.
    SetBeiDigits(o->GetBeiDigits());
}

// The freewheel bit suspends the slave mode while it is on; master and flag stay, so copying
// resumes when it goes off.
bool TAntrSimpleFRQ::IsSlave() const { return FMasterSlave && !ReadBit(IntfFreilauf); }

TIntfInfo* TAntrSimpleFRQ::V32IntfInfoByNum(int32_t num) const {
    // The numbers have gaps: 4, 5 and 7 give nil like any unknown number, and the stop ramp signal
    // cannot be reached this way.
    switch (num) {
        case 0: return IntfVor;
        case 1: return IntfZur;
        case 2: return IntfSpeed;
        case 3: return IntfRampe;
        case 6: return IntfSpeedIst;
        case 8: return IntfFreilauf;
        default: return nullptr;
    }
}

double TAntrSimpleFRQ::MonitorAktPosition_SI() const { return OwnerEl ? OwnerEl->EdiMonitorAktPosition_SI() : 0; }

double TAntrSimpleFRQ::GetCalcSpeed_SI_s() {
    // The position follows the element's whatever happens below.
    struct TFollowOwner {
        TAntrSimpleFRQ& D;
        // Running in the destructor covers both the early return of a slave and the normal one.
        ~TFollowOwner() {
            if (D.OwnerEl) D.FPosition.Ist_SI = D.OwnerEl->EdiMonitorAktPosition_SI();
        }
    } follow{*this};
    // An unused forward signal counts as enabled, so the speed number alone can drive.
    const bool enable = !IntfVor->Used() || IntfVor->GX();
    RampsFromSignals(IntfRampe, IntfRampDown);
    if (IsSlave()) {
        // A slave copies its master's speed: no ramp, no scale, no direction.
        if (!enable) {
            FSpeed.Ist_SI_s = 0;
        } else if (FAntrMaster) {
            // Reads the speed the master holds at this moment without making it calculate, so the
            // order in which the two drives run decides which scan it belongs to.
            const auto* m = korvex::AntrOf(FAntrMaster->GetRunAntrieb1());
            FSpeed.Ist_SI_s = m ? m->FSpeed.Ist_SI_s : 0;
        } else {
            // Slave mode without a master ends itself: this call returns 0 and the next one
            // follows the drive's own signals.
            FMasterSlave = false;
            FSpeed.Ist_SI_s = 0;
        }
        return FSpeed.Ist_SI_s;
    }
    bool backward = ReadBit(IntfZur);
    // With FFreigabeNotwendig set, backward needs the enable bit as well; otherwise the backward
    // bit runs alone. When both bits are on, backward wins, because it is tested first.
    if (!enable && FFreigabeNotwendig) backward = false;
    if (backward)
        FSpeed.ReadScaledSetSpeedFromPlcNeg(*IntfSpeed, FV_GleichNullBei);
    else if (enable)
        FSpeed.ReadScaledSetSpeedFromPlcPos(*IntfSpeed, FV_GleichNullBei);
    else
        FSpeed.Soll_SI_s = 0;
    // Without enable the target is 0 and the drive ramps down, whereas a slave without enable
    // drops to 0 at once.
    RampeToSollSpeed();
    // The zero value belongs to the set point only: the actual speed goes back unshifted.
    if (IntfSpeedIst->Used()) FSpeed.WriteScaledIstSpeedToPlc(*IntfSpeedIst);
    return FSpeed.Ist_SI_s;
}

bool TAntrSimpleFRQ::DoYouHavePointerTo(const TModul* m) const { return FMasterSlave && m == FAntrMaster; }

void TAntrSimpleFRQ::ChangeLoadPointert(TModul* oldM, TModul* newM) {
    // The nil test matters when there is no master: a nil oldM would match and be taken for a
    // reference to replace.
    if (oldM != FAntrMaster || !oldM) return;
    FAntrMaster = korvex::GetriebenOf(newM);
    // The new module may not be a driven element; then the reference is dropped and the drive
    // leaves slave mode.
    if (!FAntrMaster) {
        FMasterSlave = false;
        WarningBox("#141120_0858 Is not TElGetrieben ");
    }
}

void TAntrSimpleFRQ::ForgetFreed(TModul* freed) {
    TAntrBase::ForgetFreed(freed);
    // Going through SetMaster clears the pointer, the slave flag and the freewheel signal
    // together.
    if (freed == FAntrMaster) SetMaster(nullptr);
}

void TAntrSimpleFRQ::SetMaster(TElGetrieben* master) {
    FAntrMaster = master;
    FMasterSlave = master != nullptr;
    if (!master) IntfFreilauf->SetUsed(false);
}

// ---- ramps as times ----

void TAntrSimpleFRQ::PeekRampDownS(uint32_t& v) { v = korvex::FloatCell(static_cast<float>(StopRampe.GetT_SI())); }
void TAntrSimpleFRQ::PokeRampDownS(uint32_t& v) { StopRampe.SetT_SI(korvex::CellFloat(v)); }

// ---- setters with undo ----

int32_t TAntrSimpleFRQ::GetBeiDigits() const {
    return Clamp32(static_cast<int64_t>(FV_GleichNullBei) + FSpeed.GetBeiDigits());
}

void TAntrSimpleFRQ::SetBeiDigits(int32_t v) {
    const int32_t old = GetBeiDigits();
    // An unchanged value leaves no undo entry.
    if (v == old) return;
    RecordEdit<int32_t>(*this, v, old, KORVEX_UNDO_SETTER(TAntrSimpleFRQ, SetBeiDigits));
    // A span of 0 or less gives the record's fallback scale.
    FSpeed.SetBeiDigits(Clamp32(static_cast<int64_t>(v) - FV_GleichNullBei));
}

void TAntrSimpleFRQ::SetV_GleichNullBei(int32_t v) {
    // Read before the zero value changes, since GetBeiDigits adds it. With zero value 0 and 27648
    // digits, setting 1000 leaves 26648 digits, and the sum stays 27648.
    const int32_t bei = GetBeiDigits();
    if (v == FV_GleichNullBei) return;
    RecordEdit<int32_t>(*this, v, FV_GleichNullBei, KORVEX_UNDO_SETTER(TAntrSimpleFRQ, SetV_GleichNullBei));
    FV_GleichNullBei = v;
    FSpeed.SetBeiDigits(Clamp32(static_cast<int64_t>(bei) - v));
}

// ---- TAntrTurnSFrq ----

void TAntrTurnSFrq::InitDefaults() {
    TAntrSimpleFRQ::InitDefaults();
    // Set even when the drive replaces another, unlike the speed defaults of the base class and
    // the pump. The ramps are derived last, from the final speed and accelerations.
    SetMaxSpeed_SI_s(1.0471975511965979);
    FSpeed.SetBeiDigits(BeiDefault);
    StartRampe.SetA_SI(1);
    StopRampe.SetA_SI(1);
    RampsForMaxSpeed();
}

double TAntrTurnSFrq::Servo_SI(double istPos_SI) {
    FPosition.Ist_SI = istPos_SI;
    // The call moves FPosition to the element's shown position, overwriting the value stored just
    // before, which is why the limit uses the parameter.
    double way = GetCalcSpeed_SI_s() * SimGlobals().ScanTimeSeconds();
    // Limited against the angle the element gave with the call.
    LimitMove_SI(way, istPos_SI);
    return way;
}

double TAntrTurnSFrq::Servo_SI() {
    double way = GetCalcSpeed_SI_s() * SimGlobals().ScanTimeSeconds();
    // No angle was passed, so the limit uses the position that GetCalcSpeed_SI_s has just
    // refreshed from the owner element.
    LimitMove_SI(way, FPosition.Ist_SI);
    return way;
}

// ---- TAntrPumpSFrq ----

void TAntrPumpSFrq::InitDefaults() {
    TAntrSimpleFRQ::InitDefaults();
    // A pump that replaces another drive keeps the speed and scale the base defaults left.
    if (!OldAntr()) {
        SetMaxSpeed_SI_s(0.001);
        FSpeed.SetBeiDigits(BeiDefault);
        RampsForMaxSpeed();
    }
}
