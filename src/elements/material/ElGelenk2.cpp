/*
 * Turns the sons of a joint by the change of its drive's position. The angle has no field of its
 * own: Alfa and SetAlfa work on the drive's FPosition.Ist_SI, so without a drive it reads 0 and a
 * write is lost. Tic3 works out a target angle, holds it back where a block applies and passes the
 * difference to DreheMitSoehnen, which moves angle and sons together. With the simulation stopped,
 * StopTick and SetDeltaHotspot take the same path through DeltaAlfa. Scripts and peeks read the
 * angle in degrees or tenths.
 */
#include "elements/material/ElGelenk2.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "core/Units.h"
#include "core/ZStream.h"
#include "drives/AntrServo.h"
#include "plant/ElUrsprung.h"
#include "plant/SimGlobals.h"
#include "signals/IntfInfo.h"
#include "signals/IntfInfoList.h"
#include "signals/MethKeywords.h"
#include "signals/MethInfo.h"

namespace {
constexpr double Pi = std::numbers::pi;
}  // namespace

// The three types for which the switch in Tic3 has a case; with another type a running joint would
// be sent to angle 0.
bool TElGelenk2::AntrOk(const TAntriebClassInfo& cls) {
    return cls.AntriebTyp == atSinTurAbs || cls.AntriebTyp == atSinTurMove || cls.AntriebTyp == atKurbel;
}

void TElGelenk2::Store(TZStream& s) { TElLinear::Store(s); }

void TElGelenk2::Load(TZStream& s) {
    TElLinear::Load(s);
    // Files of versions 'E' to 'Q' hold four reals and two double words here that the joint has no
    // use for; they are read so that the stream stands at the data that follows.
    if (StreamFileVersion >= 'E' && StreamFileVersion <= 'Q') {
        for (int i = 0; i < 4; ++i) (void)s.ReadReal();
        (void)s.ReadDWord();
        (void)s.ReadDWord();
    }
}

void TElGelenk2::EdiDoAfterLoad() {
    TElLinear::EdiDoAfterLoad();
    IntfInfosDoAfterLoad(FIntfInfos);
}

double TElGelenk2::Alfa() const {
    const TAntr* a = RunAntrieb();
    return a ? a->FPosition.Ist_SI : 0.0;
}

void TElGelenk2::SetAlfa(double a) {
    if (TAntr* d = RunAntrieb()) d->FPosition.Ist_SI = a;
}

// ---- turning ----

void TElGelenk2::DreheMitSoehnen(double sigmaAlfa) {
    // PreCalc is repeated only when the axis differs bit for bit from the one it last ran for, so
    // LastEVect1Mio has to be set together with it.
    if (std::memcmp(&EVect1Mio, &LastEVect1Mio, sizeof EVect1Mio) != 0) {
        BeTeGaTurner.PreCalc(EVect1Mio);
        LastEVect1Mio = EVect1Mio;
    }
    BeTeGaTurner.FillM(M, sigmaAlfa);
    M.Vref = AbsStartPoint();
    // Angle and sons change by the same amount: from 0.5 to a target of 0.7 both turn by 0.2.
    SetAlfa(Alfa() + sigmaAlfa);
    if (FSohn) FSohn->RunMoveTurn(M);
}

void TElGelenk2::Tic3() {
    if (!ScriptIsRun) RunScript();
    TAntr* a = RunAntrieb();
    if (!a) return;
    const bool handlesBlocking = a->Blocked(FBlock, FBlockVor, FBlockZur);
    const double alfa = a->FPosition.Ist_SI;
    double t = 0;
    if (TurnInEditMode || SimGlobals().Status() != ::Run) {
        t = alfa + DeltaAlfa;
        // Used up by this tick, otherwise the next one would turn the sons by the same amount
        // again.
        DeltaAlfa = 0;
    } else {
        switch (a->AntriebTyp()) {
            case atSinTurAbs: {
                t = a->GetRPos_SI();
                // With FRatschVor only a target above the angle takes the sons along. From 0.5 a
                // target of 0.3 just sets the angle to 0.3; a following 0.4 then turns the sons by
                // 0.1.
                const bool turns = a->FRatschVor ? t > alfa : a->FRatschZur ? t < alfa : true;
                if (!turns) {
                    // The ratchet slips: the angle follows, the sons stay.
                    a->FPosition.Ist_SI = t;
                    Laeuft = false;
                    return;
                }
                break;
            }
            case atSinTurMove:
            case atKurbel: t = alfa + a->Servo_SI(); break;
            default: t = 0; break;
        }
    }
    // A block holds the joint by making the target the present angle, in one direction or both. It
    // is left out when Blocked has returned true.
    if (!handlesBlocking && (FBlock || (FBlockVor && t > alfa) || (FBlockZur && t < alfa))) t = alfa;
    // A NaN target compares false here, so it neither turns the sons nor reaches the angle.
    Laeuft = std::fabs(t - alfa) > 1e-15;
    const int64_t vt = SimGlobals().VirtualTime();
    if (Laeuft) {
        // The wrap below waits until 201 ms of virtual time have passed since this moment. It
        // moves the angle by whole turns without touching the sons: 7.0 becomes about 0.717, while
        // -0.0002 lies within the tolerance and stays.
        LastLaeuftVT = vt;
        DreheMitSoehnen(t - alfa);
    } else if (vt - LastLaeuftVT >= 201 && a->ModuloAktiv()) {
        // A standing modulo axis comes back into one turn.
        double& x = a->FPosition.Ist_SI;
        while (x < -Pi / 10000) x += 2 * Pi;
        while (x > 2 * Pi - Pi / 10000) x -= 2 * Pi;
        a->ServSollPosNeu();
    }
}

void TElGelenk2::StopTick() {
    TAntr* a = RunAntrieb();
    if (!a) return;
    // Makes Tic3 take DeltaAlfa instead of asking the drive. Each way out below clears it again,
    // since a running joint would otherwise stop following its drive.
    TurnInEditMode = true;
    switch (a->AntriebTyp()) {
        case atSinTurAbs: {
            EditAlfa = a->GetRPos_SI();
            const double alfa = Alfa();
            const bool forbidden = a->FRatschVor ? EditAlfa <= alfa : a->FRatschZur ? EditAlfa >= alfa : false;
            if (forbidden) {
                SetAlfa(EditAlfa);
                TurnInEditMode = false;
                return;
            }
            // The joint follows its edited mover with its sons.
            DeltaAlfa = EditAlfa - alfa;
            break;
        }
        case atSinTurMove:
        // DeltaAlfa stays as SetDeltaHotspot left it.
        case atKurbel: break;
        default: DeltaAlfa = 0; break;
    }
    Tic3();
    TurnInEditMode = false;
    SetSimChanged(true);
}

void TElGelenk2::EdiOnStop() {
    TElLinear::EdiOnStop();
    TAntr* a = RunAntrieb();
    if (!a) return;
    switch (a->AntriebTyp()) {
        case atSinTurAbs: EditAlfa = a->GetRPos_SI(); break;
        case atSinTurMove:
        case atKurbel: EditAlfa = Alfa(); break;
        default: EditAlfa = 0; break;
    }
}

void TElGelenk2::ResetPosition() {
    // Sets the angle alone; the sons keep their place, which becomes the new zero.
    // ResetPositionOhneAchmutterLoesen turns them back instead.
    SetAlfa(0);
    if (auto* servo = dynamic_cast<TAntrServo*>(RunAntrieb())) servo->ResetSollPos();
}

void TElGelenk2::ResetPositionOhneAchmutterLoesen() {
    DreheMitSoehnen(-Alfa());
    TAntr* a = RunAntrieb();
    if (auto* servo = dynamic_cast<TAntrServo*>(a)) servo->ResetSollPos();
    if (a) a->ResetSpeed();
    SetSimChanged(true);
    VisZQInvalidate();
}

void TElGelenk2::SetDeltaHotspot(double editAlfa) {
    if (std::isnan(editAlfa)) return;
    EditAlfa = editAlfa;
    // The entry is absolute, the turn is its difference from the entry before: 0.3 and then 0.5
    // turn by 0.3 and then 0.2. For atSinTurAbs StopTick replaces this by the drive's own
    // position.
    DeltaAlfa = EditAlfa - DeltaSave;
    DeltaSave = EditAlfa;
    StopTick();
    VisZQInvalidate();
}

void TElGelenk2::SetEndS(int32_t nr, const TOper& opr, int32_t& errCode, TSchalterTypV33 typ) {
    TAntr* a = RunAntrieb();
    // Number 1 is the lower end switch, 2 the upper. For another number, or without a drive,
    // errCode keeps the caller's value; 0 reports success.
    TIntfInfo* s = !a ? nullptr : nr == 1 ? a->IntfEsMin : nr == 2 ? a->IntfEsMax : nullptr;
    if (!s) return;
    korvex::PlaceSignal(s, opr.A, atBit);
    s->SetV32Invertiert(typ == stOeffner);
    a->FLimit.FTyp = ltLimited;
    errCode = 0;
}

// ---- script values and peeks ----

double TElGelenk2::WinkelIst_grd() const {
    // Rounded before the wrap, so that 359.6 degrees gives 360 and then 0, never 360 itself.
    double g = korvex::RoundEvenInt32(Alfa() * 180 / Pi);
    const TAntr* a = RunAntrieb();
    if (a && a->ModuloAktiv()) {
        while (g < 0) g += 360;
        while (g >= 360) g -= 360;
    }
    return g;
}

int32_t TElGelenk2::Winkel_01grd() const {
    int32_t w = korvex::RoundEvenInt32(Alfa() * 1800 / Pi);
    const TAntr* a = RunAntrieb();
    if (a && a->ModuloAktiv()) {
        w %= 3600;
        // The remainder keeps the sign of the angle: -45 degrees is -450 and becomes 3150.
        if (w < 0) w += 3600;
    }
    return w;
}

namespace {
const TAntrDeklaName Gelenk2Names[] = {
        {korvex::kw::CurrentAngle, pnWinkelGradS, ptReal, u_grd, rwR}};
}  // namespace

std::optional<TAntrDeklaName> TElGelenk2::FindDeklaName(const std::string& nameUpper) {
    return korvex::FindDeklaNameIn(Gelenk2Names, nameUpper);
}

bool TElGelenk2::EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) {
    return korvex::MatchDeklaNamesIn(*this, Gelenk2Names, nameUpper, rec, list) ||
           TElLinear::EdiElemDeklaNameToOper(nameUpper, rec, list);
}

TPokeProc TElGelenk2::EdiElemNumGetMethod(TPokeNum num, int32_t subNr) {
    switch (num) {
        case pnWinkelGradS:
            return [this](uint32_t& v) { v = korvex::FloatCell(static_cast<float>(WinkelIst_grd())); };
        // The low 16 bits, to be read as a signed INT: -450 arrives as 0xFE3E. Beyond 3276.7
        // degrees only the double word holds the angle.
        case pnWinkelWord: return [this](uint32_t& v) { v = static_cast<uint16_t>(Winkel_01grd()); };
        case pnWinkelDWord: return [this](uint32_t& v) { v = static_cast<uint32_t>(Winkel_01grd()); };
        case pnLaeuftBit: return [this](uint32_t& v) { v = Laeuft ? 0xFFFFFFFFu : 0u; };
        default: return TElLinear::EdiElemNumGetMethod(num, subNr);
    }
}

std::unique_ptr<TPokeList> TElGelenk2::PeekProcList() {
    auto list = TElLinear::PeekProcList();
    list->Add("Winkel [0.1 Grad] (INT)", [this](uint32_t& v) { v = static_cast<uint16_t>(Winkel_01grd()); },
              pnWinkelWord, ptInt);
    list->Add("Winkel [0.1 Grad] (DINT)", [this](uint32_t& v) { v = static_cast<uint32_t>(Winkel_01grd()); },
              pnWinkelDWord, ptDInt);
    return list;
}
