#include "drives/AntrPumpHeiz.h"

#include "core/ZStream.h"
#include "signals/IntfInfo.h"

namespace {
TLanguageDependentName Leistung() { return korvex::Caption4("Leistung", "Power", "Puissance", "Rendimiento"); }
TLanguageDependentName Einschalten() {
    return korvex::Caption4("Einschalten", "Switch on", "Mettre en marche", "Conectar");
}
constexpr int32_t BeiDefault = 27648;
}  // namespace

// ---- TAntrPumpBit1 ----

void TAntrPumpBit1::IntfInfoNames(TIntfInfoPhase phase) {
    TAntrBase::IntfInfoNames(phase);
    DeclareSignal(phase, IntfPumpe, korvex::Caption4("Pumpe", "Pump", "Pompe", "Bomba"), atBit, mbAusg, true);
}

void TAntrPumpBit1::InitDefaults() {
    TAntrBase::InitDefaults();
    SetMaxSpeed_SI_s(0.001);
    RampsForMaxSpeed();
}

void TAntrPumpBit1::Store(TZStream& s) {
    TAntrBase::Store(s);
    AntrPumpBit1Reserve1 = 0;
    s.WriteDWord(AntrPumpBit1Reserve1);
    s.WriteDWord(AntrPumpBit1Reserve2);
}

void TAntrPumpBit1::Load(TZStream& s) {
    TAntrBase::Load(s);
    AntrPumpBit1Reserve1 = s.ReadDWord();
    AntrPumpBit1Reserve2 = s.ReadDWord();
}

void TAntrPumpBit1::AssignAntr(const TAntr& other) {
    TAntrBase::AssignAntr(other);
    if (const auto* o = dynamic_cast<const TAntrPumpBit1*>(&other)) FLeistungPositiv = o->FLeistungPositiv;
}

void TAntrPumpBit1::EdiOnStart() {
    TAntrBase::EdiOnStart();
    FLeistungPositiv = GetMaxSpeed_SI_s() >= 0;
}

double TAntrPumpBit1::GetReal_SI_s() {
    FSpeed.Soll_SI_s = ReadBit(IntfPumpe) ? GetMaxSpeed_SI_s() : 0;
    RampeToSollSpeed();
    return FSpeed.Ist_SI_s;
}

// ---- TAntrPumpWord ----

void TAntrPumpWord::IntfInfoNames(TIntfInfoPhase phase) {
    TAntrBase::IntfInfoNames(phase);
    DeclareSignal(phase, IntfLeist, Leistung(), atSWord, mbAusg, true);
}

void TAntrPumpWord::InitDefaults() {
    TAntrBase::InitDefaults();
    FSpeed.FAmorphType = atSWord;
    FSpeed.SetMax_SI_s(0.001, BeiDefault);
    StartRampe.SetA_SI(1);
    StopRampe.SetA_SI(1);
    RampsForMaxSpeed();
    LastLeistung_SI = 0;
}

void TAntrPumpWord::Store(TZStream& s) {
    TAntrBase::Store(s);
    s.WriteReal(GetMaxSpeed_SI_s());
    s.WriteInteger(FSpeed.GetBeiDigits());
    s.WriteDWord(FAntrPumpWordOpts);
    s.WriteDWord(AntrPumpWordReserve1);
    s.WriteDWord(AntrPumpWordReserve2);
}

void TAntrPumpWord::Load(TZStream& s) {
    TAntrBase::Load(s);
    const double vmax = s.ReadReal();
    FSpeed.SetMax_SI_s(vmax, s.ReadInteger());
    FAntrPumpWordOpts = s.ReadDWord();
    AntrPumpWordReserve1 = s.ReadDWord();
    AntrPumpWordReserve2 = s.ReadDWord();
    FSpeed.FAmorphType = atSWord;
    LastLeistung_SI = 0;
}

void TAntrPumpWord::AssignAntr(const TAntr& other) {
    TAntrBase::AssignAntr(other);
    if (const auto* o = dynamic_cast<const TAntrPumpWord*>(&other)) {
        LastLeistung_SI = o->LastLeistung_SI;
        FAntrPumpWordOpts = o->FAntrPumpWordOpts;
    }
}

double TAntrPumpWord::GetReal_SI_s() {
    FSpeed.ReadScaledSetSpeedFromPlcPos(*IntfLeist);
    RampeToSollSpeed();
    return FSpeed.Ist_SI_s;
}

// ---- TAntrHeizBit1 ----

void TAntrHeizBit1::IntfInfoNames(TIntfInfoPhase phase) {
    TAntrBase::IntfInfoNames(phase);
    DeclareSignal(phase, IntfHeiz, Einschalten(), atBit, mbAusg, true);
}

void TAntrHeizBit1::InitDefaults() {
    TAntrBase::InitDefaults();
    SetMaxSpeed_SI_s(1000);
}

void TAntrHeizBit1::Load(TZStream& s) {
    TAntrBase::Load(s);
    // Layout 'R' kept the power here; later files keep it in the speed record only.
    if (StreamFileVersion < 'S') SetMaxSpeed_SI_s(s.ReadReal());
}

double TAntrHeizBit1::GetReal_SI_s() {
    FSpeed.Ist_SI_s = ReadBit(IntfHeiz) ? GetMaxSpeed_SI_s() : 0;
    return FSpeed.Ist_SI_s;
}

// ---- TAntrHeizB1W1 ----

void TAntrHeizB1W1::IntfInfoNames(TIntfInfoPhase phase) {
    TAntrBase::IntfInfoNames(phase);
    DeclareSignal(phase, IntfHeizAn, Einschalten(), atBit, mbAusg, true);
    DeclareSignal(phase, IntfHeizLeist, Leistung(), atSWord, mbAusg, true);
}

void TAntrHeizB1W1::InitDefaults() {
    TAntrBase::InitDefaults();
    IntfHeizLeist->SetScale_SI_digit(1.0);
}

void TAntrHeizB1W1::Store(TZStream& s) {
    TAntrBase::Store(s);
    s.WriteDWord(AntrHeizB1W1Reserve1);
    s.WriteDWord(AntrHeizB1W1Reserve2);
}

void TAntrHeizB1W1::Load(TZStream& s) {
    TAntrBase::Load(s);
    double p = 0;
    if (StreamFileVersion < 'S') p = s.ReadReal();
    AntrHeizB1W1Reserve1 = s.ReadDWord();
    AntrHeizB1W1Reserve2 = s.ReadDWord();
    // Before 'S' the power per PLC unit was the drive's own value.
    if (StreamFileVersion < 'S') IntfHeizLeist->SetScale_SI_digit(p);
}

double TAntrHeizB1W1::GetReal_SI_s() {
    // The constant-TRUE switch of old files reads as set whatever its address.
    const bool on = IntfHeizAn->V33Immer1() || ReadBit(IntfHeizAn);
    return on ? IntfHeizLeist->GetScaledValue_SI() : 0.0;
}

TIntfInfo* TAntrHeizB1W1::V32IntfInfoByNum(int32_t num) const { return SignalByNum({IntfHeizAn, IntfHeizLeist}, num); }
