#include "drives/AntrSpeedWord.h"

#include <algorithm>
#include <mutex>

#include "core/ZStream.h"
#include "drives/AntrServo.h"
#include "plant/ElGetrieben.h"
#include "signals/IntfInfo.h"

namespace {

double Ratio(double vmax, int32_t bei) { return bei <= 0 ? vmax / 100 : vmax / bei; }

TLanguageDependentName SpeedCaption() { return korvex::Caption4("Geschwindigkeit", "Speed", "Vélocité", "Velocidad"); }

// The old drives read and not yet converted; one leaving earlier takes itself out.
struct TOldDrives {
    std::mutex Lock;
    std::vector<TAntrAbsReal*> Items;
};
TOldDrives& OldDrives() {
    static TOldDrives list;
    return list;
}

}  // namespace

// ---- TAntrSpeedWord ----

void TAntrSpeedWord::IntfInfoNames(TIntfInfoPhase phase) {
    TAntrBase::IntfInfoNames(phase);
    DeclareSignal(phase, IntfWord, SpeedCaption(), atSWord, mbAusg);
}

void TAntrSpeedWord::InitDefaults() {
    TAntrBase::InitDefaults();
    FMaxBei = 27648;
    SetMaxSpeed_SI_s(0.5);
    IntfWord->SetUsed(true);
}

void TAntrSpeedWord::RefreshRatio() { FRatio_SI = Ratio(GetMaxSpeed_SI_s(), FMaxBei); }

void TAntrSpeedWord::SetMaxSpeed_SI_s(double v) {
    TAntrBase::SetMaxSpeed_SI_s(v);
    RefreshRatio();
}

void TAntrSpeedWord::SetMaxBei(int32_t v) {
    FMaxBei = v == 0 ? 1 : v;
    RefreshRatio();
}

void TAntrSpeedWord::Store(TZStream& s) {
    TAntrBase::Store(s);
    s.WriteInteger(FMaxBei);
    s.WriteDWord(FAntrSpeedWordOpts);
    s.WriteReal(FRampUpTime);
    s.WriteReal(FRampDnTime);
    s.WriteDWord(AntrSpeedWordReserve1);
    s.WriteDWord(AntrSpeedWordReserve2);
}

void TAntrSpeedWord::Load(TZStream& s) {
    TAntrBase::Load(s);
    FMaxBei = s.ReadInteger();
    FAntrSpeedWordOpts = s.ReadDWord();
    FRampUpTime = s.ReadReal();
    FRampDnTime = s.ReadReal();
    AntrSpeedWordReserve1 = s.ReadDWord();
    AntrSpeedWordReserve2 = s.ReadDWord();
    RefreshRatio();
}

void TAntrSpeedWord::AssignAntr(const TAntr& other) {
    TAntrBase::AssignAntr(other);
    if (const auto* o = dynamic_cast<const TAntrSpeedWord*>(&other)) {
        FRatio_SI = o->FRatio_SI;
        FMaxBei = o->FMaxBei;
        FAntrSpeedWordOpts = o->FAntrSpeedWordOpts;
        FRampUpTime = o->FRampUpTime;
        FRampDnTime = o->FRampDnTime;
    }
    SetMaxSpeed_SI_s(other.GetMaxSpeed_SI_s());
}

double TAntrSpeedWord::GetCalcSpeed_SI_s() {
    // No ramp: the PLC value is the speed of this scan.
    const int16_t v = IntfWord->Used() ? static_cast<int16_t>(IntfWord->GW()) : 0;
    FSpeed.Ist_SI_s = v * FRatio_SI;
    return FSpeed.Ist_SI_s;
}

// ---- TAntrWordD ----

void TAntrWordD::IntfInfoNames(TIntfInfoPhase phase) {
    TAntrBase::IntfInfoNames(phase);
    DeclareSignal(phase, IntfDWord, SpeedCaption(), atSDWord, mbAusg);
}

void TAntrWordD::InitDefaults() {
    TAntrBase::InitDefaults();
    IntfDWord->SetUsed(true);
    RefreshRatio();
}

void TAntrWordD::RefreshRatio() { Ratio = ::Ratio(GetMaxSpeed_SI_s(), FMaxBei); }

void TAntrWordD::SetMaxSpeed_SI_s(double v) {
    TAntrBase::SetMaxSpeed_SI_s(v);
    RefreshRatio();
}

void TAntrWordD::SetMaxBei(int32_t v) {
    SetWithUnDo(*this, FMaxBei, v, KORVEX_UNDO_SETTER(TAntrWordD, SetMaxBei));
    RefreshRatio();
}

void TAntrWordD::SetRampUpTime(double v) {
    SetWithUnDo(*this, FRampUpTime, v, KORVEX_UNDO_SETTER(TAntrWordD, SetRampUpTime));
}

void TAntrWordD::SetRampDnTime(double v) {
    SetWithUnDo(*this, FRampDnTime, v, KORVEX_UNDO_SETTER(TAntrWordD, SetRampDnTime));
}

void TAntrWordD::Store(TZStream& s) {
    TAntrBase::Store(s);
    s.WriteInteger(FMaxBei);
    s.WriteDWord(FAntrWordDOpts);
    s.WriteWord(0);
    s.WriteReal(FRampUpTime);
    s.WriteReal(FRampDnTime);
    s.WriteDWord(AntrWordDReserve1);
    s.WriteDWord(AntrWordDReserve2);
}

void TAntrWordD::Load(TZStream& s) {
    TAntrBase::Load(s);
    FMaxBei = s.ReadInteger();
    FAntrWordDOpts = s.ReadDWord();
    (void)s.ReadWord();
    FRampUpTime = s.ReadReal();
    FRampDnTime = s.ReadReal();
    AntrWordDReserve1 = s.ReadDWord();
    AntrWordDReserve2 = s.ReadDWord();
    FSpeed.Ist_SI_s = 0;
    RefreshRatio();
}

void TAntrWordD::AssignAntr(const TAntr& other) {
    TAntrBase::AssignAntr(other);
    if (const auto* o = dynamic_cast<const TAntrWordD*>(&other)) {
        FMaxBei = o->FMaxBei;
        FAntrWordDOpts = o->FAntrWordDOpts;
        FRampUpTime = o->FRampUpTime;
        FRampDnTime = o->FRampDnTime;
    }
    RefreshRatio();
}

double TAntrWordD::GetCalcSpeed_SI_s() {
    const int32_t v = IntfDWord->Used() ? static_cast<int32_t>(IntfDWord->GD()) : 0;
    FSpeed.Ist_SI_s = v * Ratio;
    return FSpeed.Ist_SI_s;
}

// ---- TAntrAbsReal ----

TAntrAbsReal::TAntrAbsReal() = default;

TAntrAbsReal::~TAntrAbsReal() {
    TOldDrives& old = OldDrives();
    std::lock_guard<std::mutex> guard(old.Lock);
    std::erase(old.Items, this);
}

void TAntrAbsReal::IntfInfoNames(TIntfInfoPhase phase) {
    TAntrWordD::IntfInfoNames(phase);
    if (phase == iiCreate || phase == iiInit) {
        auto name = [] { return std::string("Position REAL"); };
        IntfDWord->SetIntfName(name);
        IntfDWord->SetAmorphType(atSingle);
    }
}

void TAntrAbsReal::Load(TZStream& s) {
    TAntrWordD::Load(s);
    Grad = (FAntrWordDOpts & 2u) != 0;
    TOldDrives& old = OldDrives();
    std::lock_guard<std::mutex> guard(old.Lock);
    old.Items.push_back(this);
}

void TAntrAbsReal::DoAltZuNeu() {
    auto* owner = dynamic_cast<TElGetrieben*>(OwnerEl);
    if (!owner) return;
    std::unique_ptr<TAntr> servo = TAntrServoGelenk::CreateAusAntrAbsReal(*this, *IntfDWord);
    // The element takes the servo in this drive's place; this drive goes with the old slot.
    std::unique_ptr<TModul> gone;
    if (owner->FRunAntrieb1.get() == this)
        gone = owner->SetRunAntrieb1(std::move(servo));
    else if (owner->FRunAntrieb2.get() == this) {
        gone = std::move(owner->FRunAntrieb2);
        owner->FRunAntrieb2 = std::move(servo);
    }
}

namespace korvex {

int32_t ConvertOldDrives() {
    std::vector<TAntrAbsReal*> items;
    {
        TOldDrives& old = OldDrives();
        std::lock_guard<std::mutex> guard(old.Lock);
        items.swap(old.Items);
    }
    for (TAntrAbsReal* d : items) d->DoAltZuNeu();
    return static_cast<int32_t>(items.size());
}

}  // namespace korvex
