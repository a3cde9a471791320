/*
 * Derives the flow of a pump or the power of a heater from PLC signals: a bit, a word or, for
 * TAntrHeizB1W1, both. IntfInfoNames declares the signals and GetReal_SI_s reads them, so the
 * declaration has to come first. The two pumps set a target speed and let RampeToSollSpeed bring
 * the actual value towards it, while the two heaters take their new value at once. The heaters'
 * field lists also read older files, which stored a power value or scale in the drive's own data.
 */
#include "drives/AntrPumpHeiz.h"

#include "core/ZStream.h"
#include "signals/IntfInfo.h"

namespace {
TLanguageDependentName Leistung() { return korvex::Caption4("Leistung", "Power", "Puissance", "Rendimiento"); }
TLanguageDependentName Einschalten() {
    return korvex::Caption4("Einschalten", "Switch on", "Mettre en marche", "Conectar");
}
// The PLC value at which a new TAntrPumpWord reaches its default maximum flow.
constexpr int32_t BeiDefault = 27648;
}  // namespace

// ---- TAntrPumpBit1 ----

void TAntrPumpBit1::IntfInfoNames(TIntfInfoPhase phase) {
    TAntrBase::IntfInfoNames(phase);
    DeclareSignal(phase, IntfPumpe, korvex::Caption4("Pumpe", "Pump", "Pompe", "Bomba"), atBit, mbAusg, true);
}

const korvex::TFieldList<TAntrPumpBit1>& TAntrPumpBit1::Fields() {
    using F = korvex::TFieldList<TAntrPumpBit1>;
    static const F list{
        F::Zero(&TAntrPumpBit1::AntrPumpBit1Reserve1),
        F::Reserve(&TAntrPumpBit1::AntrPumpBit1Reserve2),
        F::AfterDefaults([](TAntrPumpBit1& a) {
            // The maximum is set first so that the ramps are made for 0.001 m³/s and not for the
            // value before it.
            a.SetMaxSpeed_SI_s(0.001);
            a.RampsForMaxSpeed();
        }),
    };
    return list;
}

void TAntrPumpBit1::AssignAntr(const TAntr& other) {
    TAntrBase::AssignAntr(other);
    if (const auto* o = dynamic_cast<const TAntrPumpBit1*>(&other)) FLeistungPositiv = o->FLeistungPositiv;
}

void TAntrPumpBit1::EdiOnStart() {
    TAntrBase::EdiOnStart();
    // The sign of the maximum is taken anew at start; a maximum of 0 counts as positive.
    FLeistungPositiv = GetMaxSpeed_SI_s() >= 0;
}

double TAntrPumpBit1::GetReal_SI_s() {
    // Only the target jumps between 0 and the maximum. The returned actual speed follows by the
    // ramp, so flow goes on for a while after the bit falls.
    FSpeed.Soll_SI_s = ReadBit(IntfPumpe) ? GetMaxSpeed_SI_s() : 0;
    RampeToSollSpeed();
    return FSpeed.Ist_SI_s;
}

// ---- TAntrPumpWord ----

void TAntrPumpWord::IntfInfoNames(TIntfInfoPhase phase) {
    TAntrBase::IntfInfoNames(phase);
    DeclareSignal(phase, IntfLeist, Leistung(), atSWord, mbAusg, true);
}

const korvex::TFieldList<TAntrPumpWord>& TAntrPumpWord::Fields() {
    using F = korvex::TFieldList<TAntrPumpWord>;
    static const F list{
        // The maximum flow and the PLC value it is reached at.
        F::Step(
            [](TAntrPumpWord& a, TZStream& s) {
                // Flow first, then the PLC value: the reader below depends on this order.
                s.WriteReal(a.GetMaxSpeed_SI_s());
                s.WriteInteger(a.FSpeed.GetBeiDigits());
            },
            [](TAntrPumpWord& a, TZStream& s) {
                // Read into a local first, because C++ does not fix the order in which arguments
                // are evaluated; two reads inside one call could swap the values.
                const double vmax = s.ReadReal();
                a.FSpeed.SetMax_SI_s(vmax, s.ReadInteger());
            }),
        F::Of(&TAntrPumpWord::FAntrPumpWordOpts),
        F::Reserve(&TAntrPumpWord::AntrPumpWordReserve1),
        F::Reserve(&TAntrPumpWord::AntrPumpWordReserve2),
        F::AfterLoad([](TAntrPumpWord& a) {
            // The signed word type is not in the stored fields, so it is set here as well as in
            // the defaults.
            a.FSpeed.FAmorphType = atSWord;
            a.LastLeistung_SI = 0;
        }),
        F::AfterDefaults([](TAntrPumpWord& a) {
            a.FSpeed.FAmorphType = atSWord;
            a.FSpeed.SetMax_SI_s(0.001, BeiDefault);
            a.StartRampe.SetA_SI(1);
            a.StopRampe.SetA_SI(1);
            a.RampsForMaxSpeed();
            a.LastLeistung_SI = 0;
        }),
    };
    return list;
}

void TAntrPumpWord::AssignAntr(const TAntr& other) {
    TAntrBase::AssignAntr(other);
    if (const auto* o = dynamic_cast<const TAntrPumpWord*>(&other)) {
        LastLeistung_SI = o->LastLeistung_SI;
        FAntrPumpWordOpts = o->FAntrPumpWordOpts;
    }
}

double TAntrPumpWord::GetReal_SI_s() {
    // Takes the target speed from the signal, scaled by the maximum and its PLC value; the ramp
    // then moves the actual speed.
    FSpeed.ReadScaledSetSpeedFromPlcPos(*IntfLeist);
    RampeToSollSpeed();
    return FSpeed.Ist_SI_s;
}

// ---- TAntrHeizBit1 ----

void TAntrHeizBit1::IntfInfoNames(TIntfInfoPhase phase) {
    TAntrBase::IntfInfoNames(phase);
    DeclareSignal(phase, IntfHeiz, Einschalten(), atBit, mbAusg, true);
}

const korvex::TFieldList<TAntrHeizBit1>& TAntrHeizBit1::Fields() {
    using F = korvex::TFieldList<TAntrHeizBit1>;
    static const F list{
        // Before 'S' the power was stored here; later files keep it in the speed record only.
        F::Older('S', [](TAntrHeizBit1& a, TZStream& s) { a.SetMaxSpeed_SI_s(s.ReadReal()); }),
        F::AfterDefaults([](TAntrHeizBit1& a) { a.SetMaxSpeed_SI_s(1000); }),
    };
    return list;
}

double TAntrHeizBit1::GetReal_SI_s() {
    // No ramp: with the default maximum the power is 1000 W or 0 from one call to the next.
    FSpeed.Ist_SI_s = ReadBit(IntfHeiz) ? GetMaxSpeed_SI_s() : 0;
    return FSpeed.Ist_SI_s;
}

// ---- TAntrHeizB1W1 ----

void TAntrHeizB1W1::IntfInfoNames(TIntfInfoPhase phase) {
    TAntrBase::IntfInfoNames(phase);
    DeclareSignal(phase, IntfHeizAn, Einschalten(), atBit, mbAusg, true);
    DeclareSignal(phase, IntfHeizLeist, Leistung(), atSWord, mbAusg, true);
}

const korvex::TFieldList<TAntrHeizB1W1>& TAntrHeizB1W1::Fields() {
    using F = korvex::TFieldList<TAntrHeizB1W1>;
    // Both the old-file reader and the defaults write the scale into IntfHeizLeist, so that signal
    // must exist before either runs.
    static const F list{
        // Before 'S' the power per PLC unit was the drive's own value.
        F::Older('S', [](TAntrHeizB1W1& a, TZStream& s) { a.IntfHeizLeist->SetScale_SI_digit(s.ReadReal()); }),
        F::Reserve(&TAntrHeizB1W1::AntrHeizB1W1Reserve1),
        F::Reserve(&TAntrHeizB1W1::AntrHeizB1W1Reserve2),
        F::AfterDefaults([](TAntrHeizB1W1& a) { a.IntfHeizLeist->SetScale_SI_digit(1.0); }),
    };
    return list;
}

double TAntrHeizB1W1::GetReal_SI_s() {
    // The constant-TRUE switch of old files reads as set whatever its address.
    const bool on = IntfHeizAn->V33Immer1() || ReadBit(IntfHeizAn);
    // The bit gates the word: a switched-off heater gives 0 whatever power the PLC asks for. At
    // the default scale of 1.0 a word of 750 gives 750.
    return on ? IntfHeizLeist->GetScaledValue_SI() : 0.0;
}

// The number picks from this list, so its order must stay as it is; it matches the order of
// declaration in IntfInfoNames.
TIntfInfo* TAntrHeizB1W1::V32IntfInfoByNum(int32_t num) const { return SignalByNum({IntfHeizAn, IntfHeizLeist}, num); }
