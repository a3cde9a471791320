/*
 * Runs a rotary servo whose angles are held in radians, while the PLC side sees scaled digits,
 * degrees or tenths of a degree. In a tick the set point or the table gives a raw target,
 * BerechneSollPos turns it into FPosition.Soll_SI, and Servo_SI steps towards that and reports the
 * actual position. With the backward input enabled, raw targets from the PLC are folded into about
 * one turn and then shifted by whole turns, so that the wanted direction of travel results.
 * FSollPosBerechnet, LastStartBit and FLastSollPos carry state between calls, so the order of
 * steps in Servo_SI matters.
 */
#include <algorithm>
#include <cmath>

#include "core/MakroExceptionBase.h"
#include "core/SiUnits.h"
#include "core/Units.h"
#include "drives/AntrServo.h"
#include "drives/AntrSpeedWord.h"
#include "drives/AntriebClassList.h"
#include "plant/El.h"
#include "plant/SimGlobals.h"
#include "signals/AmorphType.h"
#include "signals/IntfInfo.h"
#include "signals/MethKeywords.h"

namespace {

constexpr double ZweiPi = 6.283185307179586;
constexpr double Epsilon = 0.0003141592653589793;  // π / 10000
// Slightly below a full turn, so that a set point of 360 degrees folds to 0 even with rounding
// errors.
constexpr double ModuloOben = 6.280043714525997;   // 2π − π/1000
constexpr double RadToGrd = 57.29577951308232;

// Whole turns far away are taken off at once, so that the loops below stay short.
double NearTurns(double v, double reference) {
    const double d = v - reference;
    // The rest keeps the sign of the distance: with reference 0, 100.25 turns become 0.25, while
    // 10.25 turns are under the limit of 64 and stay. Values that are not finite pass unchanged.
    if (std::isfinite(d) && std::fabs(d) > 64 * ZweiPi) v -= ZweiPi * std::trunc(d / ZweiPi);
    return v;
}

int32_t Turns(double angle) {
    // Rounding down, not towards zero, counts -90 degrees as turn -1 and 370 degrees as turn 1.
    const double t = std::floor(angle / ZweiPi);
    return korvex::RoundEvenInt32(t);
}

}  // namespace

void TAntrServoGelenk::IntfInfoNames(TIntfInfoPhase phase) {
    TAntrServo::IntfInfoNames(phase);
    DeclareSignal(phase, IntfZur, korvex::Caption4("Rückwärts", "Backwards", "En arrière", "Atrás"), atBit, mbAusg);
}

void TAntrServoGelenk::InitDefaults() {
    TAntrServo::InitDefaults();
    const double vmax = 0.3490658503988659;  // 20 degrees per second
    SetMaxSpeed_SI_s(vmax);
    // Both ramps take 5 degrees of way, related to the maximum speed set above; the tolerance and
    // one position digit are 1 degree each.
    StartRampe.SetWay(0.08726646259971647, vmax);
    StopRampe.SetWay(0.08726646259971647, vmax);
    FMaxDiff_SI = EinGrad;
    FPosition.Skal_SI_digit = EinGrad;
    RefreshServo();
}

void TAntrServoGelenk::AssignAntr(const TAntr& other) {
    TAntrServo::AssignAntr(other);
    // The cast gives null for a source that is not a rotary servo; the flag then keeps its value.
    if (const auto* o = dynamic_cast<const TAntrServoGelenk*>(&other)) SetZurEingangDirect(o->FZurEingang);
}

// ---- conversions ----

double TAntrServoGelenk::ModuloPlusMinusZweiPi(double v) const {
    // Infinity has to leave here, since subtracting turns would never bring it below the limit and
    // the loop would not end.
    if (!FZurEingang || !std::isfinite(v)) return v;
    v = NearTurns(v, 0);
    while (v > ModuloOben) v -= ZweiPi;
    while (v < -0.001) v += ZweiPi;
    return v;
}

double TAntrServoGelenk::DirektPosSpsToRealSI(int32_t v) const {
    // With a scale of one degree per digit, 370 gives 10 degrees and -90 gives 270 degrees when
    // the backward input is enabled; otherwise the angle keeps its turns and sign.
    return ModuloPlusMinusZweiPi(v * FPosition.Skal_SI_digit);
}
double TAntrServoGelenk::SinglePosToRealSI(float v) const { return ModuloPlusMinusZweiPi(v * FPosition.Skal_SI_digit); }
double TAntrServoGelenk::RealPosToRealSI(double v) const { return ModuloPlusMinusZweiPi(v * FPosition.Skal_SI_digit); }
int32_t TAntrServoGelenk::RealSIToDirektPos(double v) const {
    // The way back folds too, so a position of 370 degrees is returned as 10 and its turn is lost.
    return korvex::RoundEvenInt32(ModuloPlusMinusZweiPi(v) / FPosition.Skal_SI_digit);
}
float TAntrServoGelenk::RealSIToSinglePos(double v) const {
    return static_cast<float>(ModuloPlusMinusZweiPi(v) / FPosition.Skal_SI_digit);
}
double TAntrServoGelenk::RealSIToRealPos(double v) const { return ModuloPlusMinusZweiPi(v) / FPosition.Skal_SI_digit; }

double TAntrServoGelenk::SetPointValue() const {
    TIntfInfo& s = *IntfSollPos;
    switch (FPosition.FAmorphType) {
        // The cast to a signed type makes the word 0xFFFF count as -1 digit and not as 65535.
        case atSWord: return DirektPosSpsToRealSI(static_cast<int16_t>(s.GW()));
        case atSDWord: return DirektPosSpsToRealSI(static_cast<int32_t>(s.GD()));
        // A 64-bit set point counts by its low 32 bits.
        case atOkto: return DirektPosSpsToRealSI(static_cast<int32_t>(static_cast<uint32_t>(s.GO())));
        case atSingle: return SinglePosToRealSI(s.GS());
        case atReal: return RealPosToRealSI(s.GR());
        default:
            throw EMakroException("#100112_1940\r\nUnbekannter AmorphType: " + AmorphTypeName(FPosition.FAmorphType));
    }
}

// ---- the target ----

void TAntrServoGelenk::BerechneSollPos(bool& start) {
    // Set before the early returns, so that Servo_SI does not calculate a second time in a tick
    // where the target was left as it is.
    FSollPosBerechnet = true;
    const bool edge = FlankeStart(start);
    // With a start signal in use, a new target is taken only on its rising edge, unless FSofort is
    // set. Without the signal the target is calculated on each call.
    if (!edge && IntfStartFrei->Used() && !FSofort) return;
    // A relative drive without an edge falls through all the branches below and keeps this former
    // raw target.
    double r = FDirektOdTabellenPos;
    if (FZielWahl == zwTabelle) {
        if (!TabellenIndex()) {
            // Servo_SI stores the cleared value in LastStartBit, so a start signal that is still
            // on counts as a new edge in the next tick and the selection is tried again.
            start = false;
            valid = false;
            return;
        }
        r = Positionen[static_cast<std::size_t>(SollIdx)].FPosition_SI;
    } else if (!FRelativ) {
        r = SetPointValue();
    } else if (edge) {
        // The step is added to the last target, not to the actual position, and only on the edge;
        // otherwise the target would grow with every tick.
        r = SetPointValue() + FPosition.Soll_SI;
    }
    FDirektOdTabellenPos = r;
    if (!FZurEingang) {
        FPosition.Soll_SI = r;
    } else if (r != FLastSollPos) {
        // Shifted by whole turns once per new raw target, so that a target kept on the
        // PLC is approached and not chased turn after turn.
        FLastSollPos = r;
        const double ist = FPosition.Ist_SI;
        double q = NearTurns(r, ist);
        if (std::isfinite(q) && std::isfinite(ist)) {
            // At an actual 350 degrees and a raw target of 10, backwards keeps 10 and travels 340
            // degrees back, while forwards makes it 370 and travels 20 degrees on. Epsilon keeps a
            // target that the axis has already reached within rounding from costing a whole extra
            // turn.
            if (ReadBit(IntfZur)) {
                while (q > ist + Epsilon) q -= ZweiPi;
                while (q < ist - (ZweiPi + Epsilon)) q += ZweiPi;
            } else {
                while (q < ist - Epsilon) q += ZweiPi;
                while (q > ist + ZweiPi + Epsilon) q -= ZweiPi;
            }
        }
        FPosition.Soll_SI = q;
    }
    // In direct mode entry 0 mirrors the target, including added turns; this relies on the table
    // never being empty.
    if (FZielWahl == zwDirekt) Positionen[0].FPosition_SI = FPosition.Soll_SI;
    valid = true;
}

void TAntrServoGelenk::ResetSollPos() {
    TAntrServo::ResetSollPos();
    F_Soll_Turns_U = 0;
    F_Ist_Turns_U = 0;
    FDirektOdTabellenPos = 0;
    FLastSollPos = 0;
}

TIntfInfo* TAntrServoGelenk::V32IntfInfoByNum(int32_t num) const {
    // Number 3 is answered here before the base class is asked; numbers above 4 give null.
    if (num == 3) return IntfZur;
    if (num > 4) return nullptr;
    return TAntrServo::V32IntfInfoByNum(num);
}

// ---- the tick ----

double TAntrServoGelenk::Servo_SI(double istPos_SI) {
    FPosition.Ist_SI = istPos_SI;
    return Servo_SI();
}

double TAntrServoGelenk::Servo_SI() {
    LastVT = SimGlobals().VirtualTime();
    FStartServo = StartFrei();
    // The target may already have been calculated in this tick by the "position reached" query.
    // The flag is cleared afterwards so that the next tick calculates again.
    if (!FSollPosBerechnet) BerechneSollPos(FStartServo);
    FSollPosBerechnet = false;
    // Must follow the target calculation, because FlankeStart compares the start value with the
    // one of the previous tick.
    LastStartBit = FStartServo;
    RampsFromSignals(IntfRampe, nullptr);
    ServoToSollPos();
    // Way of this tick in radians, from the speed that ServoToSollPos has just set; it passes the
    // limits before it is returned.
    double travel = SimGlobals().ScanTimeSeconds() * FSpeed.Ist_SI_s;
    LimitMove_SI(travel, FPosition.Ist_SI);
    MeldePosOk(FPosition.Ist_SI, FStartServo);
    if (IntfIstPos->Used()) {
        if (FZurEingang)
            FPosition.WriteScaledIstPosToPlcMod360(*IntfIstPos);
        else
            FPosition.WriteScaledIstPosToPlc(*IntfIstPos);
    }
    return travel;
}

void TAntrServoGelenk::EditPositionIst_u_Offset_ToZero() {
    TAntrServo::EditPositionIst_u_Offset_ToZero();
    // Drops the whole turns that BerechneSollPos added, as they belonged to the position before
    // zeroing.
    FPosition.Soll_SI = FDirektOdTabellenPos;
}

void TAntrServoGelenk::SetEditPositionIst_SI(double v) {
    TAntrServo::SetEditPositionIst_SI(v);
    // The next target is taken over even when it equals the previous raw one.
    FLastSollPos = 1.234567;
}

bool TAntrServoGelenk::DebugStartBit() const {
    try {
        return StartFrei();
    } catch (const std::exception&) {
        return false;  // shown only: an unbound signal shows off
    }
}

// ---- monitors ----

double TAntrServoGelenk::MonitorSollPosMod_SI() {
    // The turn count is stored as a side effect, so MonitorSollTurns_U is only as fresh as the
    // last call here. A target of -90 degrees shows as 270 degrees in turn -1.
    F_Soll_Turns_U = Turns(FPosition.Soll_SI);
    return FPosition.Soll_SI - ZweiPi * std::floor(FPosition.Soll_SI / ZweiPi);
}

double TAntrServoGelenk::MonitorIstPosMod_SI() {
    F_Ist_Turns_U = Turns(FPosition.Ist_SI);
    return FPosition.Ist_SI - ZweiPi * std::floor(FPosition.Ist_SI / ZweiPi);
}

// ---- peeks, pokes and names ----

void TAntrServoGelenk::PeekSpeedSollS(uint32_t& v) {
    v = korvex::FloatCell(static_cast<float>(GetMaxSpeed_SI_s() * RadToGrd));
}

// Takes degrees per second and also moves the reference speed of both ramps, so that they stay
// matched to the new maximum.
void TAntrServoGelenk::PokeSpeedSollS(uint32_t& v) { SetMaxSpeedAndRamps(korvex::CellFloat(v) * EinGrad); }

void TAntrServoGelenk::PeekSpeedIstS(uint32_t& v) {
    // A speed along a way exists only for a chain wheel (the chain's way per radian);
    // every other rotary axis reports 0 here and its angular speed under its own name.
    const double wegProRad = OwnerEl ? OwnerEl->WegProRadiant_SI() : 0;
    v = korvex::FloatCell(static_cast<float>(korvex::SiToMm(wegProRad * GetAktSpeed_SI_s())));
}

void TAntrServoGelenk::PeekServoPosIstS_grd(uint32_t& v) {
    v = korvex::FloatCell(static_cast<float>(FPosition.Ist_SI * RadToGrd));
}
void TAntrServoGelenk::PeekPosIstMod_grd(uint32_t& v) {
    v = korvex::FloatCell(static_cast<float>(MonitorIstPosMod_SI() * RadToGrd));
}
// Counts from the position itself and so does not depend on an earlier monitor call; turn -1 is
// carried as 0xFFFFFFFF.
void TAntrServoGelenk::PeekPosIst_U(uint32_t& v) { v = static_cast<uint32_t>(Turns(FPosition.Ist_SI)); }
void TAntrServoGelenk::PeekServoPosW(uint32_t& v) {
    // Tenths of a degree as a signed word: 90 degrees give 900, -90 degrees give 0xFC7C. Beyond
    // about nine turns the value stays at the word limit instead of wrapping, and the upper half
    // of the cell stays 0.
    v = static_cast<uint16_t>(static_cast<int16_t>(std::clamp(korvex::RoundEvenInt32(FPosition.Ist_SI * RadToGrd * 10), -32768, 32767)));
}
void TAntrServoGelenk::PeekServoSpeedW(uint32_t& v) {
    // Reports the set maximum speed, not the actual one; 20 degrees per second give 200.
    v = static_cast<uint16_t>(static_cast<int16_t>(std::clamp(korvex::RoundEvenInt32(GetMaxSpeed_SI_s() * RadToGrd * 10), -32768, 32767)));
}

void TAntrServoGelenk::DeklaNames(std::vector<TAntrDeklaName>& names) const {
    TAntrServo::DeklaNames(names);
    PrependNames(names, {
        {korvex::kw::ResetPosition, pnServoResetBit, ptBit, u_bool, rwRW},
        {korvex::kw::SetpointSpeed, pnSpeedSollS, ptReal, u_grd_s, rwRW},
        {korvex::kw::CurrSpeedGrdS, pnSpeedIst_grd_s, ptReal, u_grd_s, rwR},
        {korvex::kw::Ramp, pnServoRampeS, ptReal, u_grd, rwRW},
        {korvex::kw::CurrentPosition, pnServoPosIstS, ptReal, u_grd, rwR},
        {korvex::kw::CurPosMod360, pnPosIstMod360, ptReal, u_grd, rwR},
        {korvex::kw::CurPosTurns, pnPosIstUmdr, ptDInt, u_zahl, rwR},
        {korvex::kw::PositionReached, pnServoPosOk, ptBit, u_bool, rwR},
    });
}

TPokeProc TAntrServoGelenk::EdiElemNumGetMethod(TPokeNum num, int32_t subNr) {
    switch (num) {
        case pnSpeedIst_grd_s:
            // The returned functions hold a plain pointer to this drive and must not be called
            // after it is gone.
            return [this](uint32_t& v) { v = korvex::FloatCell(static_cast<float>(FSpeed.Ist_SI_s * RadToGrd)); };
        case pnServoRampeS: return [this](uint32_t& v) { PeekServoRampeS(v); };
        case pnServoPosIstS: return [this](uint32_t& v) { PeekServoPosIstS_grd(v); };
        case pnPosIstMod360: return [this](uint32_t& v) { PeekPosIstMod_grd(v); };
        case pnPosIstUmdr: return [this](uint32_t& v) { PeekPosIst_U(v); };
        case pnServoPosWord: return [this](uint32_t& v) { PeekServoPosW(v); };
        case pnServoSpeedWord: return [this](uint32_t& v) { PeekServoSpeedW(v); };
        case pnServoSollPosList: return [this](uint32_t& v) { PeekSollPosListR(v); };
        default: return TAntrServo::EdiElemNumGetMethod(num, subNr);
    }
}

TPokeProc TAntrServoGelenk::EdiElemNumSetMethod(TPokeNum num, int32_t subNr) {
    switch (num) {
        case pnServoRampeS: return [this](uint32_t& v) { PokeServoRampeS(v); };
        case pnServoSpeedWord: return [this](uint32_t& v) { PokeServoSpeedW(v); };
        case pnServoRampeWord: return [this](uint32_t& v) { PokeServoRampeW(v); };
        default: return TAntrServo::EdiElemNumSetMethod(num, subNr);
    }
}

std::unique_ptr<TPokeList> TAntrServoGelenk::PeekProcList() {
    auto list = TAntrServo::PeekProcList();
    list->Add("Position [" + EinheitName() + "]", [this](uint32_t& v) { PeekServoPosW(v); }, pnServoPosWord, ptWord);
    list->Add("Speed [" + EinheitName() + "/s]", [this](uint32_t& v) { PeekServoSpeedW(v); }, pnServoSpeedWord,
              ptWord);
    list->Add("Setpoint-List", [this](uint32_t& v) { PeekSollPosListR(v); }, pnServoSollPosList, ptRealList);
    return list;
}

// ---- conversion of the old absolute-angle drive ----

std::unique_ptr<TAntr> TAntrServoGelenk::CreateAusAntrAbsReal(TAntrAbsReal& old, TIntfInfo& setPoint) {
    auto* owner = korvex::ElOf(old.OwnerEl);
    std::unique_ptr<TAntr> made = korvex::CreateAntrieb("TAntrServoGelenk", owner, &old);
    auto* servo = dynamic_cast<TAntrServoGelenk*>(made.get());
    // If another type or nothing was created, the result goes back without the settings below.
    if (!servo) return made;
    // An unused start signal counts as enabled, so the servo follows its set point continuously
    // without waiting for an edge.
    servo->IntfStartFrei->SetUsed(false);
    // Has to agree with the type of the set point signal, because SetPointValue picks the read
    // method by this field.
    servo->FPosition.FAmorphType = atSingle;
    servo->IntfSollPos->AssignIntf(setPoint);
    servo->IntfSollPos->SetAmorphType(atSingle);
    servo->IntfIstPos->SetAmorphType(atSingle);
    for (TIntfInfo* s : {servo->IntfIstPos, servo->IntfPosOk, servo->IntfMaxVal, servo->IntfRampe, servo->IntfTipVor,
                         servo->IntfTipZur, servo->IntfAuswahl})
        s->SetUsed(false);
    servo->IntfSollPos->SetUsed(true);
    servo->FZielWahl = zwDirekt;
    servo->FPosition.Ist_SI = old.InitialPosition();
    // Keeps the meaning of the old set point: with Grad a value of 90 is 90 degrees, otherwise the
    // number is taken as radians.
    servo->FPosition.Skal_SI_digit = old.Grad ? EinGrad : 1.0;
    const double vmax = old.GetMaxSpeed_SI_s();
    servo->SetMaxSpeed_SI_s(vmax);
    servo->StartRampe.SetWay(0.08726646259971647, vmax);
    servo->StopRampe.SetWay(0.08726646259971647, vmax);
    // Comes last, since it fits the ramps to the tick and the speed to the maximum from the values
    // set above.
    servo->RefreshServo();
    return made;
}
