/*
 * Runs a linear servo axis: once per scan it takes the measured position and returns the way to
 * travel in that scan. Servo_SI either jogs, which leaves set point and ramps alone, or goes
 * through set point, ramps, servo step and report in that order. FPosition and FSpeed carry the
 * result between these steps and the base class. The remaining code sets defaults and links value
 * numbers to peeks and pokes, with the base class answering for the numbers it does not handle.
 */
#include "core/SiUnits.h"
#include "core/Units.h"
#include "core/ZStream.h"
#include "drives/AntrServo.h"
#include "plant/El.h"
#include "plant/SimGlobals.h"
#include "signals/IntfInfo.h"
#include "signals/MethKeywords.h"

const korvex::TFieldList<TAntrServoLin>& TAntrServoLin::Fields() {
    using F = korvex::TFieldList<TAntrServoLin>;
    static const F list{
        F::Reserve(&TAntrServoLin::AntrServoLinReserve1),
        F::Reserve(&TAntrServoLin::AntrServoLinReserve2),
        F::AfterDefaults([](TAntrServoLin& a) {
            a.SetMaxSpeed_SI_s(0.2);
            a.StartRampe.SetWay(0.2, 0.2);
            a.FMaxDiff_SI = 0.001;
            a.FPosition.Skal_SI_digit = 0.001;
            a.RefreshServo();
        }),
    };
    return list;
}

// With the default scale of 0.001, 0.25 m becomes 250 digits.
int32_t TAntrServoLin::RealSIToDirektPos(double v) const { return korvex::RoundEvenInt32(v / FPosition.Skal_SI_digit); }
float TAntrServoLin::RealSIToSinglePos(double v) const { return static_cast<float>(v / FPosition.Skal_SI_digit); }

double TAntrServoLin::Servo_SI(double istPos_SI) {
    LastVT = SimGlobals().VirtualTime();
    const double dT = SimGlobals().ScanTimeSeconds();
    const double vmax = GetMaxSpeed_SI_s();
    FStartServo = StartFrei();
    // Jogging bypasses ramps, target and position signals; forward wins.
    for (const auto& [bit, sign] : {std::pair{IntfTipVor, 1.0}, std::pair{IntfTipZur, -1.0}}) {
        if (!ReadJog(bit)) continue;
        // A jog bit without the start release still ends the scan here, so neither the other jog
        // bit nor the set point is looked at.
        if (!FStartServo && FJogMitFreigabe) return 0;
        // Jogging runs at a fifth of maximum speed: 0.2 m/s and a 0.01 s scan give 0.0004 m.
        return sign * dT * vmax / 5;
    }
    // A set point already calculated for this scan is used once; clearing the flag makes the next
    // scan calculate its own.
    if (!FSollPosBerechnet) BerechneSollPos(FStartServo);
    FSollPosBerechnet = false;
    LastStartBit = FStartServo;
    // The ramps hold their own copy of the maximum speed, so they are set again only when it has
    // changed.
    if (StartRampe.FVmax_SI != vmax) StartRampe.SetVmax_SI(vmax);
    if (StopRampe.FVmax_SI != vmax) StopRampe.SetVmax_SI(vmax);
    RampsFromSignals(IntfRampe, nullptr);
    FPosition.Ist_SI = istPos_SI;
    ServoToSollPos();
    // Judged at the measured position, before this scan's travel is added.
    MeldePosOk(istPos_SI, FStartServo);
    const double travel = dT * FSpeed.Ist_SI_s;
    // The position sent to the PLC already includes the travel being returned.
    FPosition.Ist_SI = istPos_SI + travel;
    if (IntfIstPos->Used()) FPosition.WriteScaledIstPosToPlc(*IntfIstPos);
    return travel;
}

// ---- peeks, pokes and names ----

void TAntrServoLin::PokeSpeedSollS(uint32_t& v) { SetMaxSpeedAndRamps(korvex::MmToSi(korvex::CellFloat(v))); }

void TAntrServoLin::PeekServoPosIstS_mm(uint32_t& v) {
    v = korvex::FloatCell(static_cast<float>(OwnerEl ? OwnerEl->GetPositionIstS_mm() : 0.0));
}

void TAntrServoLin::PokeServoPosIstS(uint32_t& v) {
    if (OwnerEl) OwnerEl->SetPositionToS_mm(korvex::CellFloat(v));
}

void TAntrServoLin::DeklaNames(std::vector<TAntrDeklaName>& names) const {
    TAntrServo::DeklaNames(names);
    PrependNames(names, {
        {korvex::kw::ResetPosition, pnServoResetBit, ptBit, u_bool, rwRW},
        {korvex::kw::SetpointSpeed, pnSpeedSollS, ptReal, u_mm_s, rwRW},
        {korvex::kw::Ramp, pnServoRampeS, ptReal, u_mm, rwRW},
        {korvex::kw::CurrentPosition, pnServoPosIstS, ptReal, u_mm, rwRW},
        {korvex::kw::PositionReached, pnServoPosOk, ptBit, u_bool, rwR},
    });
}

TPokeProc TAntrServoLin::EdiElemNumGetMethod(TPokeNum num, int32_t subNr) {
    switch (num) {
        case pnServoRampeS: return [this](uint32_t& v) { PeekServoRampeS(v); };
        case pnServoPosIstS: return [this](uint32_t& v) { PeekServoPosIstS_mm(v); };
        default: return TAntrServo::EdiElemNumGetMethod(num, subNr);
    }
}

TPokeProc TAntrServoLin::EdiElemNumSetMethod(TPokeNum num, int32_t subNr) {
    switch (num) {
        case pnServoRampeS: return [this](uint32_t& v) { PokeServoRampeS(v); };
        case pnServoPosIstS: return [this](uint32_t& v) { PokeServoPosIstS(v); };
        case pnServoSpeedWord: return [this](uint32_t& v) { PokeServoSpeedW(v); };
        case pnServoRampeWord: return [this](uint32_t& v) { PokeServoRampeW(v); };
        default: return TAntrServo::EdiElemNumSetMethod(num, subNr);
    }
}

std::unique_ptr<TPokeList> TAntrServoLin::PokeProcList() {
    // The name must match exactly, and without an owner element the entry is left out.
    auto list = TAntrServo::PokeProcList();
    // Only a belt takes its position from a set point in millimetres.
    if (OwnerEl && OwnerEl->ZStreamName() == "TElFBand")
        list->Add("Sollposition [mm, REAL]", [this](uint32_t& v) { PokeServoPosIstS(v); }, pnServoPosIstS, ptDWord);
    return list;
}
