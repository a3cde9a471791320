/*
 * Turns a PLC number into a speed with one multiplication: the signed signal value times a ratio
 * made from the maximum speed and the PLC value that stands for it. The ratio is kept in a field,
 * so setters, loading, defaults and assignment have to refresh it, while the calculation of each
 * scan just reads it. The absolute drive adds a second path: loading enters it in a shared, locked
 * list, and ConvertOldDrives later empties that list and lets the entries put a servo in their own
 * place.
 */
#include "drives/AntrSpeedWord.h"

#include <algorithm>
#include <mutex>

#include "core/ZStream.h"
#include "drives/AntrServo.h"
#include "plant/ElGetrieben.h"
#include "signals/IntfInfo.h"

namespace {

// A reference value of 0 or less counts as 100, so the PLC value is then a percentage and nothing
// is divided by zero. With 0.5 m/s at 27648, a PLC value of 13824 gives 0.25 m/s.
double Ratio(double vmax, int32_t bei) { return bei <= 0 ? vmax / 100 : vmax / bei; }

TLanguageDependentName SpeedCaption() { return korvex::Caption4("Geschwindigkeit", "Speed", "Vélocité", "Velocidad"); }

// The old drives read and not yet converted; one leaving earlier takes itself out.
struct TOldDrives {
    // Guards Items. The mutex is not recursive, so a thread holding it must not destroy a
    // TAntrAbsReal, whose destructor takes it too.
    std::mutex Lock;
    // Plain pointers without ownership; the destructor of a drive removes its entry before the
    // pointer would dangle.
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

void TAntrSpeedWord::RefreshRatio() { FRatio_SI = Ratio(GetMaxSpeed_SI_s(), FMaxBei); }

void TAntrSpeedWord::SetMaxSpeed_SI_s(double v) {
    TAntrBase::SetMaxSpeed_SI_s(v);
    // Has to follow the base call, otherwise the ratio would come from the old maximum.
    RefreshRatio();
}

void TAntrSpeedWord::SetMaxBei(int32_t v) {
    FMaxBei = v == 0 ? 1 : v;
    RefreshRatio();
}

const korvex::TFieldList<TAntrSpeedWord>& TAntrSpeedWord::Fields() {
    using F = korvex::TFieldList<TAntrSpeedWord>;
    // FRatio_SI is missing from the list because it is derived; the step after loading rebuilds
    // it.
    static const F list{
        F::Of(&TAntrSpeedWord::FMaxBei).Caption("bei SPS-Wert"),
        F::Of(&TAntrSpeedWord::FAntrSpeedWordOpts),
        F::Of(&TAntrSpeedWord::FRampUpTime),
        F::Of(&TAntrSpeedWord::FRampDnTime),
        F::Reserve(&TAntrSpeedWord::AntrSpeedWordReserve1),
        F::Reserve(&TAntrSpeedWord::AntrSpeedWordReserve2),
        F::AfterLoad(&TAntrSpeedWord::RefreshRatio),
        F::AfterDefaults([](TAntrSpeedWord& a) {
            // Written straight to the field before the speed is set, so that the setter in the
            // next line already computes the ratio with 27648.
            a.FMaxBei = 27648;
            a.SetMaxSpeed_SI_s(0.5);
            a.IntfWord->SetUsed(true);
        }),
    };
    return list;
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
    // Runs for a source of any drive type, so the maximum speed survives a change of type. It has
    // to come after the copy of FMaxBei, from which the setter computes the ratio again.
    SetMaxSpeed_SI_s(other.GetMaxSpeed_SI_s());
}

double TAntrSpeedWord::GetCalcSpeed_SI_s() {
    // No ramp: the PLC value is the speed of this scan.
    const int16_t v = IntfWord->Used() ? static_cast<int16_t>(IntfWord->GW()) : 0;
    // The word was taken as signed: 0xFFFF is -1 and turns the direction round. An unused signal
    // gives 0.
    FSpeed.Ist_SI_s = v * FRatio_SI;
    return FSpeed.Ist_SI_s;
}

// ---- TAntrWordD ----

void TAntrWordD::IntfInfoNames(TIntfInfoPhase phase) {
    TAntrBase::IntfInfoNames(phase);
    DeclareSignal(phase, IntfDWord, SpeedCaption(), atSDWord, mbAusg);
}

// The leading colons reach the function at the top; inside the class the plain name means the
// member.
void TAntrWordD::RefreshRatio() { Ratio = ::Ratio(GetMaxSpeed_SI_s(), FMaxBei); }

void TAntrWordD::SetMaxSpeed_SI_s(double v) {
    TAntrBase::SetMaxSpeed_SI_s(v);
    RefreshRatio();
}

void TAntrWordD::SetMaxBei(int32_t v) {
    // A 0 is stored as it is here, which makes the ratio a hundredth of the maximum speed. Undo
    // comes back through this setter and so refreshes the ratio as well.
    SetWithUnDo(*this, FMaxBei, v, KORVEX_UNDO_SETTER(TAntrWordD, SetMaxBei));
    RefreshRatio();
}

const korvex::TFieldList<TAntrWordD>& TAntrWordD::Fields() {
    using F = korvex::TFieldList<TAntrWordD>;
    static const F list{
        F::Of(&TAntrWordD::FMaxBei),
        F::Of(&TAntrWordD::FAntrWordDOpts),
        F::Zero<uint16_t>(),
        // Kept with the drive; its speed does not use them.
        F::Of(&TAntrWordD::FRampUpTime, "RampUpTime").Caption("Startrampe").Unit(korvex::UnitSi(usTimeSet)),
        F::Of(&TAntrWordD::FRampDnTime, "RampDnTime").Caption("Stoprampe").Unit(korvex::UnitSi(usTimeSet)),
        F::Reserve(&TAntrWordD::AntrWordDReserve1),
        F::Reserve(&TAntrWordD::AntrWordDReserve2),
        F::AfterLoad([](TAntrWordD& a) {
            a.FSpeed.Ist_SI_s = 0;
            a.RefreshRatio();
        }),
        F::AfterDefaults([](TAntrWordD& a) {
            a.IntfDWord->SetUsed(true);
            a.RefreshRatio();
        }),
    };
    return list;
}

void TAntrWordD::AssignAntr(const TAntr& other) {
    TAntrBase::AssignAntr(other);
    if (const auto* o = dynamic_cast<const TAntrWordD*>(&other)) {
        FMaxBei = o->FMaxBei;
        FAntrWordDOpts = o->FAntrWordDOpts;
        FRampUpTime = o->FRampUpTime;
        FRampDnTime = o->FRampDnTime;
    }
    // Outside the type check, because the base part may have brought a new maximum speed from any
    // source.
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
    // Finds nothing for a drive that was not loaded or whose entry the conversion has already
    // taken out.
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
    // Bit 1 of the options, which are known once the base has loaded: 2 and 3 set Grad, 1 does
    // not.
    Grad = (FAntrWordDOpts & 2u) != 0;
    TOldDrives& old = OldDrives();
    std::lock_guard<std::mutex> guard(old.Lock);
    // Entered on loading and not in the constructor, so a drive created anew is not queued for
    // conversion.
    old.Items.push_back(this);
}

void TAntrAbsReal::DoAltZuNeu() {
    auto* owner = korvex::GetriebenOf(OwnerEl);
    if (!owner) return;
    // Built while this drive still exists, since it is made from this drive and its signal.
    std::unique_ptr<TAntr> servo = TAntrServoGelenk::CreateAusAntrAbsReal(*this, *IntfDWord);
    // The element takes the servo in this drive's place; this drive goes with the old slot.
    std::unique_ptr<TModul> gone;
    // The old drive moves into the local pointer, which frees it when the method returns. Until
    // then this object is alive, but no code may use it after the call.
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
        // Takes the entries and releases the lock before the loop. Replacing a drive runs its
        // destructor, which locks the same mutex, so converting inside this block would lock it
        // twice in one thread.
        items.swap(old.Items);
    }
    for (TAntrAbsReal* d : items) d->DoAltZuNeu();
    return static_cast<int32_t>(items.size());
}

}  // namespace korvex
