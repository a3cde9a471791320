/*
 * Simulates a frequency inverter that moves an axis under PLC control: in a scan it reads control
 * bits and set values from its signals, works out the travel and writes status, speed and position
 * back. Servo_SI leads to TickStep, which asks GetMode for the mode and then jogs, references or
 * positions. FPosition.Offset_SI links two scales: the element's position less the offset is the
 * position the PLC sees. IntfInfoNames must have created the signals before a tick runs.
 * SetAddressesInDB lays the signals out in a data block, and the rotary class reuses the same tick
 * in radians.
 */
#include "drives/AntriebSewIPos.h"

#include <cmath>

#include "core/Units.h"
#include "core/ZStream.h"
#include "drives/AntrFollow.h"
#include "plant/El.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"
#include "signals/IntfInfo.h"
#include "signals/OperandReader.h"

using korvex::Caption4;

// Walks the same table in two phases: iiCreate makes the signal objects and stores them in the
// members, iiInit passes name, type and area to objects that already exist. Since iiInit
// dereferences the members, iiCreate has to come first; any other phase leaves these signals
// alone.
void TAntriebSewIPos::IntfInfoNames(TIntfInfoPhase phase) {
    TAntrBase::IntfInfoNames(phase);
    // The pointer to member lets a row name the member it fills, so the loop below needs no code
    // of its own per signal. The areas are seen from the PLC: mbAusg marks what the PLC puts out
    // to the drive, mbEing what comes in to it, limit switches included.
    struct Decl {
        TIntfInfo* TAntriebSewIPos::*Field;
        const char *De, *En, *Fr, *Es;
        TAmorphType Type;
        TMemBereich Area;
    };
    // Creation order is the stored order of the signals.
    static const Decl decls[] = {
        {&TAntriebSewIPos::IntfSPS_FuAdr, "SPS -> FU", "PLC -> FI", "PLC -> FI", "PLC -> FU", atBit, mbAusg},
        {&TAntriebSewIPos::IntfFU_SpsAdr, "FU -> SPS", "FI -> PLC", "FI -> PLC", "FI -> PLC", atUByte, mbEing},
        {&TAntriebSewIPos::IntfStart, "Start", "Start", "Start", "Start", atBit, mbAusg},
        {&TAntriebSewIPos::IntfControlLock, "Control lock", "Control lock", "Control lock", "Control lock", atBit,
         mbAusg},
        {&TAntriebSewIPos::IntfRegler, "Release fast stop", "Release fast stop", "Release fast stop",
         "Release fast stop", atBit, mbAusg},
        {&TAntriebSewIPos::IntfReleaseStop, "Release stop", "Release stop", "Release stop", "Release stop", atBit,
         mbAusg},
        {&TAntriebSewIPos::IntfLaeuft, "n <> 0", "n <> 0", "n <> 0", "n <> 0", atBit, mbEing},
        {&TAntriebSewIPos::IntfControlMode0, "Control Mode Bit 0", "Control Mode Bit 0", "Control Mode Bit 0",
         "Control Mode Bit 0", atBit, mbAusg},
        {&TAntriebSewIPos::IntfControlMode1, "Control Mode Bit 1", "Control Mode Bit 1", "Control Mode Bit 1",
         "Control Mode Bit 1", atBit, mbAusg},
        {&TAntriebSewIPos::IntfPositionMode0, "Position Mode Bit 0", "Position Mode Bit 0", "Position Mode Bit 0",
         "Position Mode Bit 0", atBit, mbAusg},
        {&TAntriebSewIPos::IntfPositionMode1, "Position Mode Bit 1", "Position Mode Bit 1", "Position Mode Bit 1",
         "Position Mode Bit 1", atBit, mbAusg},
        {&TAntriebSewIPos::IntfTipVor, "Tip Vorwärts", "Jog forward", "Jog forward", "Jog adelante", atBit, mbAusg},
        {&TAntriebSewIPos::IntfTipZur, "Tip Zurück", "Jog backwards", "Jog backwards", "Jog atrás", atBit, mbAusg},
        {&TAntriebSewIPos::IntfEsZur, "ES links", "Limit switch left", "CFC/IF gauche", "FC izquierda", atBit, mbEing},
        {&TAntriebSewIPos::IntfEsVor, "ES rechts", "Limit switch right", "CFC/IF droit", "FC derecha", atBit, mbEing},
        {&TAntriebSewIPos::IntfRefOk, "Referenz OK", "Reference OK", "Référence OK", "Referencia OK", atBit, mbEing},
        {&TAntriebSewIPos::IntfSpsStartRampe, "StartRampe", "Ramp up", "Rampe de démarrage", "Rampa de arranque",
         atSWord, mbAusg},
        {&TAntriebSewIPos::IntfSpsStopRampe, "StopRampe", "Ramp down", "Rampe d'arrêt", "Rampa de parada", atSWord,
         mbAusg},
        {&TAntriebSewIPos::IntfSetPoint, "Soll-Position", "Setpoint position", "Position de consigne",
         "Posición de consigna", atSDWord, mbAusg},
        {&TAntriebSewIPos::IntfIstPoint, "Ist-Position", "Acutal position", "Position actuelle", "Posición actual",
         atSDWord, mbEing},
        {&TAntriebSewIPos::IntfSollSpeed, "Soll-Speed", "Setpoint speed", "Vélocité de consigne",
         "Velocidad de consigna", atSWord, mbAusg},
        {&TAntriebSewIPos::IntfIstSpeed, "Ist-Speed", "Actual speed", "Vélocité réelle", "Velocidad actual", atSWord,
         mbEing},
        {&TAntriebSewIPos::IntfPosOk, "Position OK", "Position OK", "Position OK", "Posición OK", atBit, mbEing},
    };
    for (const Decl& d : decls) {
        auto name = Caption4(d.De, d.En, d.Fr, d.Es);
        if (phase == iiCreate) {
            this->*d.Field = NewSignal(name);
            // Every signal starts in use; a loaded record brings its own state.
            (this->*d.Field)->InitUsed(name, d.Type, d.Area);
        } else if (phase == iiInit) {
            (this->*d.Field)->InitBlind(name, d.Type, d.Area);
        }
    }
}

// Holds the stored fields as one static list, built on the first call and shared by the drives of
// this class. The steps at its end run after a load or after defaults and work on the object
// passed in, so they must not keep state in the list.
const korvex::TFieldList<TAntriebSewIPos>& TAntriebSewIPos::Fields() {
    using F = korvex::TFieldList<TAntriebSewIPos>;
    static const F list{
        F::Of(&TAntriebSewIPos::AntriebSewIPosOpts),
        F::Enum(&TAntriebSewIPos::FDataMode, sd12Words, "DataMode").Caption("Datenquelle / -senke"),
        F::Flags<uint8_t>(),
        F::Bit(0, &TAntriebSewIPos::FTipSpeedVonSPS, "TipSpeedVonSps").Caption("Geschwindigkeit aus SPS"),
        F::Of(&TAntriebSewIPos::AntriebSewIPosOptsWord),
        F::Of(&TAntriebSewIPos::AntriebSewIPosOpts2),
        F::Of(&TAntriebSewIPos::Hersteller),
        F::Of(&TAntriebSewIPos::FVRampBezug_SI, "VRampBezug_SI").Caption("V - Bezug"),
        F::Of(&TAntriebSewIPos::FTipSpeed_SI, "TipSpeed_SI").Caption("Geschwindigkeit"),
        F::Reserve(&TAntriebSewIPos::TipRes0),
        F::Enum(&TAntriebSewIPos::FRefTyp, rtVor, "RefTyp").Caption("Referenzfahrttyp"),
        F::Of(&TAntriebSewIPos::FSpeedSlow_SI, "SpeedSlow_SI").Caption("Speed slow"),
        F::Of(&TAntriebSewIPos::FSpeedHigh_SI, "SpeedHigh_SI").Caption("Speed high"),
        F::Of(&TAntriebSewIPos::FRefValue_SI, "RefValue_SI").Caption("Referenzwert"),
        F::Enum(&TAntriebSewIPos::FRefUnit, ruGrad, "RefUnit").Caption("Einheit (fraglich ob so sinnvoll)"),
        F::Reserve(&TAntriebSewIPos::RefRes0),
        // The fixed set speed is the speed signal's own value.
        F::Step([](TAntriebSewIPos& a, TZStream& s) { s.WriteReal(a.IntfSollSpeed ? a.IntfSollSpeed->FixedValue() : 0.0); },
                [](TAntriebSewIPos& a, TZStream& s) {
                    // The number is read even if there is no signal to take it. The writer puts
                    // out 0.0 in that case, so the bytes that follow keep their place either way.
                    const double fixed = s.ReadReal();
                    if (a.IntfSollSpeed) a.IntfSollSpeed->SetFixedValue(fixed);
                }),
        F::Of(&TAntriebSewIPos::FMaxDiff_SI, "MaxDiff_SI").Caption("Diff für Pos. OK"),
        F::Reserve(&TAntriebSewIPos::PosiResWord0),
        F::Reserve(&TAntriebSewIPos::PosiRes1),
        F::Zero<double>(),
        F::AfterLoad([](TAntriebSewIPos& a) {
            // Whatever the record says, both ramps are in use after a load. For the stop ramp this
            // means that it has values of its own and does not follow the start ramp, which is how
            // the ramp page reads RampUse.
            a.StartRampe.SetRampUse(true);
            a.StopRampe.SetRampUse(true);
        }),
        F::AfterDefaults([](TAntriebSewIPos& a) {
            // Sets the units to metres first, because the signal scales further down are taken
            // from FSpeed.
            a.FPosition.MakeDefaults(u_m);
            a.FSpeed.MakeDefaults(u_m);
            a.StartRampe.MakeDefaults(u_m);
            a.StopRampe.MakeDefaults(u_m);
            // The inverter's ramps are times to the ramp reference speed (the PLC words are ms).
            for (TRampe* r : {&a.StartRampe, &a.StopRampe}) {
                r->SetRampWahl(rwTime);
                r->SetRampUse(true);
                r->SetVmax_SI(a.FVRampBezug_SI);
            }
            a.FDataMode = sd12Words;
            a.FTipSpeed_SI = 0.05;
            a.FSpeedSlow_SI = 0.01;
            a.FSpeedHigh_SI = 0.1;
            a.FVRampBezug_SI = 0.5;
            a.FRefTyp = rtZur;
            a.FMaxDiff_SI = 0.001;
            // Defaults may be made while the signals do not exist yet, hence the null checks here
            // and below.
            if (a.IntfSollSpeed) {
                a.IntfSollSpeed->SetFixedValue(0.5);
                // The set speed and the actual speed share the scale of FSpeed, so the same digit
                // value means the same speed in both directions.
                a.IntfSollSpeed->SetScale_SI_digit(a.FSpeed.FSkal_SI_digit_speed);
            }
            if (a.IntfIstSpeed) a.IntfIstSpeed->SetScale_SI_digit(a.FSpeed.FSkal_SI_digit_speed);
            // A double word for the position goes with the sd12Words default above;
            // SetAddressesInDB pairs the two in the same way.
            a.FPosition.FAmorphType = atSDWord;
        }),
    };
    return list;
}

// Takes over the settings of another drive. The base part is copied from a drive of another class
// too, after which the cast fails and the own settings stay as they are. A rotary drive passes the
// cast, being derived from this class. Run state such as FRefStatus, valid and the position offset
// is not copied here.
void TAntriebSewIPos::AssignAntr(const TAntr& other) {
    TAntrBase::AssignAntr(other);
    const auto* o = dynamic_cast<const TAntriebSewIPos*>(&other);
    if (!o) return;
    FVRampBezug_SI = o->FVRampBezug_SI;
    FDataMode = o->FDataMode;
    FTipSpeed_SI = o->FTipSpeed_SI;
    FTipSpeedVonSPS = o->FTipSpeedVonSPS;
    FRefValue_SI = o->FRefValue_SI;
    FSpeedSlow_SI = o->FSpeedSlow_SI;
    FSpeedHigh_SI = o->FSpeedHigh_SI;
    FRefTyp = o->FRefTyp;
    FRefUnit = o->FRefUnit;
    FMaxDiff_SI = o->FMaxDiff_SI;
}

// ---- the tick ----

TSEWMode TAntriebSewIPos::GetMode() const {
    // Both bits give positioning, bit 0 alone jogging, bit 1 alone the reference travel set in
    // FRefTyp, neither bit no mode. If both jog bits are set, forward wins; if neither is set, the
    // drive is in tsTip and stands still.
    const bool m0 = ReadBit(IntfControlMode0);
    const bool m1 = ReadBit(IntfControlMode1);
    if (m0 && m1) return tsPosi;
    if (m0) return ReadBit(IntfTipVor) ? tsTipVor : ReadBit(IntfTipZur) ? tsTipZur : tsTip;
    if (m1) {
        switch (FRefTyp) {
            case rtSofort: return tsRefSofort;
            case rtZur: return tsRefZur;
            case rtVor: return tsRefVor;
            // rtNone lands here: the PLC asks for a reference travel, but no kind of travel is
            // set.
            default: return tsNoSew;
        }
    }
    return tsNoSew;
}

// Makes the present place read as FRefValue_SI. With the element at 3.2 and a reference value of
// 0.2 the offset becomes 3.0, and the next tick computes 3.2 - 3.0 = 0.2. The tick has already
// worked out its own Ist_SI, so the new offset shows there one tick later.
void TAntriebSewIPos::SetReferenz(double istPosEl_SI) {
    FPosition.Offset_SI = istPosEl_SI - FRefValue_SI;
    WriteBit(IntfRefOk, true);
}

// Returns the travel of one tick of a reference run. The axis goes fast towards the switch until
// it opens, then slowly the other way until it closes again, and that point becomes the reference.
// The state lives in FRefStatus between ticks. Backward with 0.1 fast, 0.01 slow and a dT of 0.01,
// the steps are -0.001 and then +0.0001.
double TAntriebSewIPos::ReferenzFahrt(bool toBackward, double istPosEl_SI, double dT, bool start) {
    TIntfInfo* es = toBackward ? IntfEsZur : IntfEsVor;
    const TRefStatus fast = toBackward ? rsGoFastZur : rsGoFastVor;
    const TRefStatus slow = toBackward ? rsGoSlowVor : rsGoSlowZur;
    // Runs on the first tick of a request only. FFlankeRef stays set until TickStep sees tsTip or
    // tsNoSew while enabled, so a finished run does not begin again while the mode bits stay on.
    if (!FFlankeRef) {
        FRefStatus = fast;
        WriteBit(IntfRefOk, false);
        WriteBit(IntfPosOk, false);
        FFlankeRef = true;
    }
    // The switches are normally closed: 0 means reached.
    if (FRefStatus == fast && !ReadBit(es)) {
        FRefStatus = slow;
    } else if (FRefStatus == slow && ReadBit(es)) {
        SetReferenz(istPosEl_SI);
        FRefStatus = rsRefFinished;
    }
    const double sign = toBackward ? -1.0 : 1.0;
    // Without the start bit the axis pauses, but FRefStatus is kept, so the run goes on from there
    // when start returns.
    if (!start) return 0;
    if (FRefStatus == fast) return sign * dT * FSpeedHigh_SI;
    if (FRefStatus == slow) return -sign * dT * FSpeedSlow_SI;
    return 0;
}

// Computes one scan for the element's position and returns the travel, which the caller has to
// apply; the element itself is not moved here. Status, speed and position are written to the PLC
// even when the drive is not enabled, and the travel is then 0.
double TAntriebSewIPos::TickStep(double istPosEl_SI) {
    LastVT = SimGlobals().VirtualTime();
    const double dT = SimGlobals().ScanTimeSeconds();
    // The lock bit has to be 0 and both release bits 1; a single wrong one stops the motion below.
    const bool enabled = !ReadBit(IntfControlLock) && ReadBit(IntfRegler) && ReadBit(IntfReleaseStop);
    FPosition.Ist_SI = istPosEl_SI - FPosition.Offset_SI;
    FAktMode = GetMode();
    // Done before the mode is handled, so positioning in this tick already uses ramps that the PLC
    // has just changed.
    RampsFromSignals(IntfSpsStartRampe, IntfSpsStopRampe);
    double travel = 0;
    if (enabled) {
        const bool start = ReadBit(IntfStart);
        FStartServo = start;
        // A reference, not a copy: what is assigned to v is the actual speed written to the PLC at
        // the end, and what ServoToSollPos leaves in FSpeed is read back through it.
        double& v = FSpeed.Ist_SI_s;
        switch (FAktMode) {
            case tsTipVor:
            case tsTipZur: {
                if (FTipSpeedVonSPS) {
                    FSpeed.FMax_SI_s = IntfSollSpeed->GetScaledValue_SI();
                    v = FSpeed.FMax_SI_s;
                } else {
                    v = FTipSpeed_SI;
                }
                if (FAktMode == tsTipZur) v = -v;
                travel = dT * v;
                break;
            }
            case tsRefSofort:
                // Sets the reference once per request. Without the flag the offset would be
                // renewed in every tick and the position would stick at the reference value.
                if (!FFlankeRef) {
                    SetReferenz(istPosEl_SI);
                    WriteBit(IntfPosOk, false);
                    FFlankeRef = true;
                }
                v = 0;
                break;
            case tsRefZur:
            case tsRefVor:
                travel = ReferenzFahrt(FAktMode == tsRefZur, istPosEl_SI, dT, start);
                // A scan time of 0 would otherwise divide by zero.
                v = dT > 0 ? travel / dT : 0;
                break;
            case tsPosi: {
                const double vmax = IntfSollSpeed->GetScaledValue_SI();
                FSpeed.FMax_SI_s = vmax;
                // The set position is taken over only while start is on; without start the last
                // one stays the target. valid becomes true with the first one, so the default
                // target cannot be reported as reached.
                if (start) {
                    FPosition.ReadScaledSetPosFromPlc(*IntfSetPoint);
                    valid = true;
                }
                LastStartBit = start;
                // FVRampBezug_SI is a plain member that can change without the ramps knowing, so
                // they are brought into line here. The comparison avoids setting an unchanged
                // value in every tick.
                if (StartRampe.FVmax_SI != FVRampBezug_SI) StartRampe.SetVmax_SI(FVRampBezug_SI);
                if (StopRampe.FVmax_SI != FVRampBezug_SI) StopRampe.SetVmax_SI(FVRampBezug_SI);
                ServoToSollPos();
                // Judged before the travel of this tick is added below. With the default
                // FMaxDiff_SI of 0.001, a distance of 0.0008 m counts as reached and 0.002 m does
                // not.
                WriteBit(IntfPosOk, valid && std::fabs(FPosition.Ist_SI - FPosition.Soll_SI) <= FMaxDiff_SI);
                // The set speed from the PLC caps the speed in both directions, whatever the ramps
                // have worked out.
                if (v > vmax) v = vmax;
                if (v < -vmax) v = -vmax;
                travel = dT * v;
                FPosition.Ist_SI += travel;
                break;
            }
            case tsNoSew:
            case tsTip:
                v = 0;
                // Leaving the reference mode this way arms the next reference request.
                FFlankeRef = false;
                break;
        }
    }
    if (IntfIstSpeed->Used()) FSpeed.WriteScaledIstSpeedToPlc(*IntfIstSpeed);
    // Compares the travel of one tick, not a speed; the small threshold keeps rounding noise from
    // showing as motion.
    WriteBit(IntfLaeuft, std::fabs(travel) > 1e-10);
    if (IntfIstPoint->Used()) FPosition.WriteScaledIstPosToPlc(*IntfIstPoint);
    return travel;
}

double TAntriebSewIPos::Servo_SI(double istPosEl_SI) { return TickStep(istPosEl_SI); }

double TAntriebSewIPos::GetCalcSpeed_SI_s() {
    LastVT = SimGlobals().VirtualTime();
    return 0;
}

bool TAntriebSewIPos::DebugStartBit() const {
    try {
        return ReadBit(IntfStart);
    } catch (...) {
        return false;  // shown only: an unbound signal shows off
    }
}

// Shifts the offset so that the present place reads r, without a reference run and without using
// FRefValue_SI. At an element position of 5.0 and r = 2.0 the offset becomes 3.0. With no owner,
// the element's position is rebuilt from the drive's own position and offset.
void TAntriebSewIPos::ReferenziereJetzt(double r) {
    const double el = OwnerEl ? OwnerEl->EdiMonitorAktPosition_SI() : FPosition.Ist_SI + FPosition.Offset_SI;
    FPosition.Offset_SI = el - r;
    FPosition.Ist_SI = r;
    WriteBit(IntfRefOk, true);
}

// ---- the data-block layout ----

namespace {

// A data-block address `offset` bytes from the area's base (bit addresses keep the bit).
TAdrs AtOffset(const TAdrs& base, TOpt opt, int32_t offset, int32_t bit = 0) {
    // The block number comes from the base. A base at byte 100 with offset 1 and bit 3 gives byte
    // 101, bit 3.
    TAdrs a;
    a.Opt = opt;
    a.DBNr = base.DBNr;
    a.ByteNr = static_cast<uint16_t>(base.ByteNr + offset);
    a.BitNr = static_cast<uint16_t>(bit);
    return a;
}

void Place(TIntfInfo* s, const TAdrs& a, TAmorphType t) { korvex::PlaceSignal(s, a, t); }

}  // namespace

// Gives a signal its address and switches it on; a null signal is passed over. Switching on
// matters for the ramp words, which the 6-word layout turns off and the 12-word layout places
// again.
void korvex::PlaceSignal(TIntfInfo* s, const TAdrs& a, TAmorphType t) {
    if (!s) return;
    s->SetSewIposAdr(a, t);
    s->SetUsed(true);
    s->SetArgu(s->Syms().FAbs);
}

// Places the signals relative to the addresses of IntfSPS_FuAdr and IntfFU_SpsAdr, so those two
// must be set beforehand. sdEinzeln only records the mode and leaves the addresses as they are.
void TAntriebSewIPos::SetAddressesInDB(TSewDataMode mode) {
    FDataMode = mode;
    if (mode == sdEinzeln) return;
    const TAdrs in = IntfSPS_FuAdr->Adrs();    // PLC -> drive
    const TAdrs out = IntfFU_SpsAdr->Adrs();   // drive -> PLC
    FSpeed.FAmorphType = atSWord;
    // The index in the array is the bit number in byte 0, so the order here is the layout the PLC
    // program has to match. The next array does the same for byte 1.
    TIntfInfo* const bits0[] = {IntfStart, IntfTipVor, IntfTipZur, IntfControlMode0, IntfControlMode1,
                                IntfPositionMode0, IntfPositionMode1};
    for (int32_t b = 0; b < 7; ++b) Place(bits0[b], AtOffset(in, DX_Opt, 0, b), atBit);
    TIntfInfo* const bits1[] = {IntfControlLock, IntfRegler, IntfReleaseStop};
    for (int32_t b = 0; b < 3; ++b) Place(bits1[b], AtOffset(in, DX_Opt, 1, b), atBit);
    Place(IntfLaeuft, AtOffset(out, DX_Opt, 1, 0), atBit);
    Place(IntfRefOk, AtOffset(out, DX_Opt, 1, 2), atBit);
    Place(IntfPosOk, AtOffset(out, DX_Opt, 1, 3), atBit);
    Place(IntfEsVor, AtOffset(out, DX_Opt, 1, 6), atBit);
    Place(IntfEsZur, AtOffset(out, DX_Opt, 1, 7), atBit);
    // Comes after the switch signals are placed, as the owner is to get operands that belong to
    // their new addresses.
    if (auto* b = dynamic_cast<korvex::TEndSwitchBinder*>(OwnerEl)) {
        int32_t err = 0;
        b->BindEndSwitchNormallyClosed(1, IntfEsZur->GetOpr(), err);
        b->BindEndSwitchNormallyClosed(2, IntfEsVor->GetOpr(), err);
    }
    // With rtNone the reference mode bits would lead GetMode to tsNoSew, so a laid-out drive gets
    // a kind of travel.
    if (FRefTyp == rtNone) FRefTyp = rtZur;
    if (mode == sd6Words) {
        // Three words each way: control or status in bytes 0 and 1, speed at 2, position at 4, and
        // the position has to fit in one signed word. No word is left for ramps, so their signals
        // go off and the start ramp becomes editable.
        FPosition.FAmorphType = atSWord;
        Place(IntfSollSpeed, AtOffset(in, DW_Opt, 2), atSWord);
        Place(IntfSetPoint, AtOffset(in, DW_Opt, 4), atSWord);
        Place(IntfIstSpeed, AtOffset(out, DW_Opt, 2), atSWord);
        Place(IntfIstPoint, AtOffset(out, DW_Opt, 4), atSWord);
        StartRampe.SetRampEdit(true);
        IntfSpsStartRampe->SetUsed(false);
        IntfSpsStopRampe->SetUsed(false);
    } else {
        // The position takes bytes 2 to 5 as a double word, which moves the speed to 6. The ramps
        // at 8 and 10 fill the 12 bytes towards the drive; the answer uses bytes 0 to 7.
        FPosition.FAmorphType = atSDWord;
        Place(IntfSetPoint, AtOffset(in, DD_Opt, 2), atSDWord);
        Place(IntfSollSpeed, AtOffset(in, DW_Opt, 6), atSWord);
        Place(IntfIstPoint, AtOffset(out, DD_Opt, 2), atSDWord);
        Place(IntfIstSpeed, AtOffset(out, DW_Opt, 6), atSWord);
        StartRampe.SetRampEdit(false);
        Place(IntfSpsStartRampe, AtOffset(in, DW_Opt, 8), atSWord);
        Place(IntfSpsStopRampe, AtOffset(in, DW_Opt, 10), atSWord);
        // One digit is a millisecond, so a word of 1500 is a ramp of 1.5 s.
        IntfSpsStartRampe->SetScale_SI_digit(0.001);
        IntfSpsStopRampe->SetScale_SI_digit(0.001);
    }
}

// ---- the rotary axis ----

void TAntriebSewTurn::InitDefaults() {
    TAntriebSewIPos::InitDefaults();
    FPosition.MakeDefaults(u_rad);
    FSpeed.MakeDefaults(u_rad);
    StartRampe.MakeDefaults(u_rad);
    StopRampe.MakeDefaults(u_rad);
    for (TRampe* r : {&StartRampe, &StopRampe}) {
        r->SetRampWahl(rwTime);
        r->SetRampUse(true);
    }
    // Angular speeds in rad/s: 6 degrees per second for slow and jog, 60 for fast, and 30 for the
    // ramp reference and the fixed set speed.
    FSpeedSlow_SI = 0.10471975511965978;
    FTipSpeed_SI = 0.10471975511965978;
    FSpeedHigh_SI = 1.0471975511965976;
    FVRampBezug_SI = 0.5235987755982988;
    if (IntfSollSpeed) IntfSollSpeed->SetFixedValue(0.5235987755982988);
    // Has to follow the assignment of FVRampBezug_SI above; in the earlier loop the ramps would
    // still get the value for metres.
    for (TRampe* r : {&StartRampe, &StopRampe}) r->SetVmax_SI(FVRampBezug_SI);
}

double TAntriebSewTurn::Servo_SI(double angle_SI) {
    FPosition.Ist_SI = angle_SI;
    return Servo_SI();
}

// Expects the element's angle in FPosition.Ist_SI, where the overload with an argument puts it.
double TAntriebSewTurn::Servo_SI() {
    const double angle = FPosition.Ist_SI;
    double travel = TickStep(angle);
    // TickStep leaves the position less the offset in Ist_SI. The element's angle is put back, so
    // that a later call without argument starts from the right scale. With an angle of 1.2 and an
    // offset of 0.2 the tick computes with 1.0, and 1.2 is restored. The limits are applied to
    // that angle too.
    FPosition.Ist_SI = angle;
    LimitMove_SI(travel, angle);
    return travel;
}
