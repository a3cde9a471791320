/*
 * Works out the turn of a rotary axis for one scan: the wiring translates up to four bits into a
 * signed set speed, the ramps lead the actual speed towards it, and speed times scan time gives
 * the angle to turn. The wiring type is the shared state behind this: it decides which signals are
 * in use, what they are called and how their bits are read, so a change of it has to pass through
 * ApplyWiring. Pokes let scripts change both speeds and both ramp times as PLC words.
 */
#include "drives/AntrTurnBit.h"

#include "core/SiUnits.h"
#include "core/ZStream.h"
#include "plant/El.h"
#include "plant/SimGlobals.h"
#include "signals/IntfInfo.h"

namespace {
// One turn in radians. The conversion below reads its word as signed: 1000 is 10 revolutions per
// minute, or about 1.047 rad/s, and 0xFC18 is the same speed backward.
constexpr double ZweiPi = 6.283185307179586;
// A word of 1/100 revolutions per minute in rad/s.
double UpmHundertstel(uint32_t v) { return static_cast<int16_t>(v) / 100.0 / 60.0 * ZweiPi; }
}  // namespace

// An empty result is the sign for "bit not used", on which IntfInfoNames and ApplyWiring decide
// whether a signal is switched off. A new wiring therefore needs its captions here, its count in
// BitCount and its case in SollSpeed.
TLanguageDependentName TAntrTurnBit::BitName(TTurnBitType wiring, int32_t bit) {
    using korvex::Caption4;
    const auto vor = [] { return Caption4("Vorwärts", "Forward", "En avant", "Adelante"); };
    const auto zur = [] { return Caption4("Rückwärts", "Backwards", "En arrière", "Atrás"); };
    const auto langsam = [] { return Caption4("Langsam", "Slow", "Lent", "Lento"); };
    const auto schnell = [] { return Caption4("Schnell", "Fast", "Rapide", "Rápido"); };
    switch (wiring) {
        case tbt1BitStartStop:
            if (bit == 0) return vor();
            break;
        case tbt1Bit42Wege:
            if (bit == 0)
                return Caption4("1 = Vorwärts  0 = Rückwärts", "1 = forward  0 = backwards", "1 = en avant 0 = en arrière",
                                "1 = Adelante 0 = Atrás");
            break;
        case tbt2BitVorZur:
            if (bit == 0) return vor();
            if (bit == 1) return zur();
            break;
        case tbt2BitFastSlow:
            if (bit == 0) return langsam();
            if (bit == 1) return schnell();
            break;
        case tbt3BitVorZurFastSlow:
            if (bit == 0) return vor();
            if (bit == 1) return zur();
            // Fast is bit 2 in this wiring but bit 3 in the next one, where bit 2 is slow;
            // SollSpeed reads the bits in the same places.
            if (bit == 2) return schnell();
            break;
        case tbt4BitVorZurFastSlow:
            if (bit == 0) return vor();
            if (bit == 1) return zur();
            if (bit == 2) return langsam();
            if (bit == 3) return schnell();
            break;
        case tbt4BitLV_SV_LZ_SZ:
            if (bit == 0) return Caption4("Langsam vor", "Slow forw.", "Avant lent", "Adelante Lento");
            if (bit == 1) return Caption4("Schnell vor", "Fast forw.", "Avant rapide", "Adelante Rápido");
            if (bit == 2) return Caption4("Langsam zurück", "Slow backw.", "Arrière lent", "Atrás Lento");
            if (bit == 3) return Caption4("Schnell zurück", "Fast backw.", "Arrière rapide", "Atrás Rápido");
            break;
    }
    return nullptr;
}

// Has to match the captions above: the three-bit wiring names bits 0 to 2 and gives 3.
int32_t TAntrTurnBit::BitCount(TTurnBitType wiring) {
    switch (wiring) {
        case tbt1BitStartStop: case tbt1Bit42Wege: return 1;
        case tbt2BitVorZur: case tbt2BitFastSlow: return 2;
        case tbt3BitVorZurFastSlow: return 3;
        default: return 4;
    }
}

void TAntrTurnBit::IntfInfoNames(TIntfInfoPhase phase) {
    TAntrBase::IntfInfoNames(phase);
    // Addresses of the members, not their values, so that DeclareSignal is handed the member
    // itself and not a copy of the pointer.
    TIntfInfo** fields[] = {&Intf0, &Intf1, &Intf2, &Intf3};
    for (int32_t i = 0; i < 4; ++i) {
        TLanguageDependentName name = BitName(FTurnBitType, i);
        const bool unused = !name;
        if (unused) name = [] { return std::string("unknown"); };
        DeclareSignal(phase, *fields[i], name, atBit, mbAusg);
        // Bits the wiring does not use stay off (an unknown wiring sets up nothing).
        if (phase == iiInit && unused && FTurnBitType <= tbt4BitLV_SV_LZ_SZ) (*fields[i])->SetUsed(false);
    }
}

// Sets the use of all four signals both ways: going from tbt4BitVorZurFastSlow to tbt2BitVorZur
// switches Intf2 and Intf3 off, and going back switches them on. The signals have to exist
// already.
void TAntrTurnBit::ApplyWiring() {
    TIntfInfo* signals[] = {Intf0, Intf1, Intf2, Intf3};
    for (int32_t i = 0; i < 4; ++i) {
        TLanguageDependentName name = BitName(FTurnBitType, i);
        signals[i]->SetUsed(static_cast<bool>(name));
        signals[i]->SetIntfName(name ? name : [] { return std::string("unknown"); });
    }
}

const korvex::TFieldList<TAntrTurnBit>& TAntrTurnBit::Fields() {
    using F = korvex::TFieldList<TAntrTurnBit>;
    static const F list{
        // A wiring beyond the seven sets up no signal and gives no speed (kept as read).
        F::Of(&TAntrTurnBit::FTurnBitType, "EdiTurnBitType")
            .Caption("    Anzahl  |  Bedeutung der Bits")
            .Since('S')
            .Default(tbt1BitStartStop),
        F::Reserve(&TAntrTurnBit::FTurnBitResB).Since('S'),
        F::Reserve(&TAntrTurnBit::FTurnBitResW).Since('S'),
        F::Older('S',
                 [](TAntrTurnBit& a, TZStream& s) {
                     // Files before 'S' hold an option word and the slow speed here, and the reads
                     // must keep that order. The low byte of the options is the wiring: 0x104
                     // gives 4, which is tbt3BitVorZurFastSlow.
                     a.FTurnBitOptions = s.ReadDWord();
                     a.FTurnBitType = static_cast<TTurnBitType>(a.FTurnBitOptions & 0xFF);
                     a.FSlowSpeed_SI_s = s.ReadReal();
                 }),
        F::AfterDefaults([](TAntrTurnBit& a) {
            // 10 revolutions per minute in rad/s; the slow speed in the next line is 2 revolutions
            // per minute.
            a.SetMaxSpeed_SI_s(1.0471975511965976);
            a.FSlowSpeed_SI_s = 0.20943951023931956;
            a.StartRampe.SetA_SI(1);
            a.StopRampe.SetA_SI(1);
            a.RampsForMaxSpeed();
            // The defaults set the wiring without the setter, so the signals are brought into line
            // here.
            a.ApplyWiring();
        }),
    };
    return list;
}

void TAntrTurnBit::AssignAntr(const TAntr& other) {
    TAntrBase::AssignAntr(other);
    // A source of another drive type has no wiring to give, and this drive then keeps its own.
    if (const auto* o = dynamic_cast<const TAntrTurnBit*>(&other)) FTurnBitType = o->FTurnBitType;
}

void TAntrTurnBit::SetEdiTurnBitType(TTurnBitType v) {
    SetWithUnDo(*this, FTurnBitType, v, KORVEX_UNDO_SETTER(TAntrTurnBit, SetEdiTurnBitType));
    // The undo step uses this same setter, so undoing a change also puts the signals back in line.
    ApplyWiring();
}

double TAntrTurnBit::SollSpeed() const {
    const double vN = GetMaxSpeed_SI_s();
    const double vL = FSlowSpeed_SI_s;
    const bool b0 = ReadBit(Intf0), b1 = ReadBit(Intf1), b2 = ReadBit(Intf2), b3 = ReadBit(Intf3);
    switch (FTurnBitType) {
        case tbt1BitStartStop: return b0 ? vN : 0;
        // This wiring has no stop: a bit that is off means full speed backward.
        case tbt1Bit42Wege: return b0 ? vN : -vN;
        // Forward wins when both direction bits are on; the wirings below with direction bits keep
        // the same order.
        case tbt2BitVorZur: return b0 ? vN : b1 ? -vN : 0;
        // Fast wins over slow, so the slow bit may stay on while the fast one is switched.
        case tbt2BitFastSlow: return b1 ? vN : b0 ? vL : 0;
        // A direction bit alone runs at the slow speed, and bit 2 raises it to the normal speed.
        case tbt3BitVorZurFastSlow: return b0 ? (b2 ? vN : vL) : b1 ? (b2 ? -vN : -vL) : 0;
        case tbt4BitVorZurFastSlow: {
            // Here a direction bit alone gives 0, since the speed needs a bit of its own.
            const double v = b3 ? vN : b2 ? vL : 0;
            return b0 ? v : b1 ? -v : 0;
        }
        // Each bit is a complete command; with several on, the lowest bit decides.
        case tbt4BitLV_SV_LZ_SZ: return b0 ? vL : b1 ? vN : b2 ? -vL : b3 ? -vN : 0;
    }
    // Reached for a wiring value beyond the seven, which means standstill.
    return 0;
}

double TAntrTurnBit::Servo_SI(double istPos_SI) {
    // Stored first, because the limit check in the other overload works from this position.
    FPosition.Ist_SI = istPos_SI;
    return Servo_SI();
}

double TAntrTurnBit::Servo_SI() {
    LastVT = SimGlobals().VirtualTime();
    FSpeed.Soll_SI_s = SollSpeed();
    // Needs the set speed from the line above and has to run before the travel is computed, which
    // uses the actual speed.
    RampeToSollSpeed();
    // At 1.047 rad/s and a scan of 0.01 s this is about 0.0105 rad. The result is the turn of this
    // tick, not the new angle.
    double travel = SimGlobals().ScanTimeSeconds() * FSpeed.Ist_SI_s;
    LimitMove_SI(travel, FPosition.Ist_SI);
    return travel;
}

double TAntrTurnBit::MonitorAktPosition_SI() const { return OwnerEl ? OwnerEl->EdiMonitorAktPosition_SI() : 0; }

TIntfInfo* TAntrTurnBit::V32IntfInfoByNum(int32_t num) const { return SignalByNum({Intf0, Intf1, Intf2, Intf3}, num); }

// ---- peeks and pokes: ramps as times ----

void TAntrTurnBit::PeekRampDownS(uint32_t& v) { v = korvex::FloatCell(static_cast<float>(StopRampe.GetT_SI())); }
void TAntrTurnBit::PokeRampDownS(uint32_t& v) { StopRampe.SetT_SI(korvex::CellFloat(v)); }

void TAntrTurnBit::PokeTurnSpeedNormalW(uint32_t& v) { SetMaxSpeed_SI_s(UpmHundertstel(v)); }
void TAntrTurnBit::PokeTurnSpeedLangsamW(uint32_t& v) { FSlowSpeed_SI_s = UpmHundertstel(v); }
// The word is a signed number of milliseconds: 500 sets a ramp of 0.5 s, and 32767 is the longest
// time it can hold.
void TAntrTurnBit::PokeTurnRampeStartW(uint32_t& v) { StartRampe.SetT_SI(korvex::MsToSi(static_cast<int16_t>(v))); }
void TAntrTurnBit::PokeTurnRampeStopW(uint32_t& v) { StopRampe.SetT_SI(korvex::MsToSi(static_cast<int16_t>(v))); }

TPokeProc TAntrTurnBit::EdiElemNumSetMethod(TPokeNum num, int32_t subNr) {
    switch (num) {
        case pnTurnSpeedNormalWord: return [this](uint32_t& v) { PokeTurnSpeedNormalW(v); };
        case pnTurnSpeedLangsamWord: return [this](uint32_t& v) { PokeTurnSpeedLangsamW(v); };
        case pnTurnRampeStartWord: return [this](uint32_t& v) { PokeTurnRampeStartW(v); };
        case pnTurnRampeStopWord: return [this](uint32_t& v) { PokeTurnRampeStopW(v); };
        // Numbers not handled here belong to the base; without this call its own pokes would be
        // lost.
        default: return TAntrBase::EdiElemNumSetMethod(num, subNr);
    }
}

std::unique_ptr<TPokeList> TAntrTurnBit::PokeProcList() {
    using korvex::Caption4;
    // Starts from the base's list and appends to it. The numbers are those of EdiElemNumSetMethod,
    // so both ways lead to the same poke.
    auto list = TAntrBase::PokeProcList();
    list->Add("SpeedNormal - Word", [this](uint32_t& v) { PokeTurnSpeedNormalW(v); }, pnTurnSpeedNormalWord, ptWord);
    list->Add("SpeedSlow - Word", [this](uint32_t& v) { PokeTurnSpeedLangsamW(v); }, pnTurnSpeedLangsamWord, ptWord);
    // The second pair of parentheses asks for the caption's text now, so the entry holds a
    // finished string.
    list->Add(Caption4("StartRampe", "Ramp up", "Rampe de démarrage", "Rampa de arranque")() + " - Word",
              [this](uint32_t& v) { PokeTurnRampeStartW(v); }, pnTurnRampeStartWord, ptWord);
    list->Add(Caption4("StopRampe", "Ramp down", "Rampe d'arrêt", "Rampa de parada")() + " - Word",
              [this](uint32_t& v) { PokeTurnRampeStopW(v); }, pnTurnRampeStopWord, ptWord);
    return list;
}
