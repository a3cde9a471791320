/*
 * Carries the shared logic of positioning drives: it chooses the target position, decides whether
 * it is reached and keeps ramps and speed limit in step. BerechneSollPosNachRegeln takes the
 * target from the direct signal or the position table and sets valid, on which the position report
 * then depends. Units and conversions come from derived classes, since the versions here throw.
 * Changes of speed or ramp through the pokes end in RefreshServo, which recomputes the ramps for
 * the current scan interval. The table must keep at least one row, because row 0 mirrors the
 * direct target.
 */
#include "drives/AntrServo.h"

#include <cmath>
#include <limits>

#include "core/MakroException.h"
#include "core/ZStream.h"
#include "plant/El.h"
#include "plant/SimGlobals.h"
#include "signals/AmorphType.h"
#include "signals/IntfInfo.h"

namespace {

// The five formats that the position record can convert; with another one the position signals are
// declared with atNone.
bool PositionFormat(TAmorphType t) {
    return t == atSWord || t == atSDWord || t == atSingle || t == atOkto || t == atReal;
}

// The selection value read with the width of its format.
uint32_t SelectionValue(TIntfInfo& s, int32_t& width) {
    // The width tells TabellenIndex how many bits to scan. Formats not listed are read as 16-bit
    // words.
    switch (s.AmorphType()) {
        case atUByte: case atSByte: case atMByte: case atHByte: case atCByte: width = 8; return s.GB();
        case atUDWord: case atSDWord: case atMDWord: case atHDWord: case atCDWord: width = 32; return s.GD();
        default: width = 16; return s.GW();
    }
}

[[noreturn]] void Abstract(const char* text) { throw EAbstractError(text); }

// Sets all 32 bits, so the value reads as true whichever bit or width is looked at.
uint32_t AllBits(bool v) { return v ? 0xFFFFFFFFu : 0u; }

}  // namespace

// ---- TAntrServo: signals and records ----

void TAntrServo::IntfInfoNames(TIntfInfoPhase phase) {
    TAntrBase::IntfInfoNames(phase);
    using korvex::Caption4;
    const TAmorphType fmt = PositionFormat(FPosition.FAmorphType) ? FPosition.FAmorphType : atNone;
    DeclareSignal(phase, IntfStartFrei, Caption4("Start/Freigabe", "Start/enable", "Démarrage/Déblocage", "Start/Habilitar"),
                  atBit, mbAusg);
    DeclareSignal(phase, IntfSollPos,
                  Caption4("Soll-Position", "Set point position", "Point de consigne", "Posición nominal"), fmt, mbAusg);
    DeclareSignal(phase, IntfIstPos,
                  Caption4("Ist-Position", "Actual position", "Position réelle", "Posición actual"), fmt, mbEing);
    DeclareSignal(phase, IntfPosOk,
                  Caption4("Position erreicht", "Position reached", "Position reached", "Posición alcanzada"), atBit,
                  mbEing);
    DeclareSignal(phase, IntfMaxVal, Caption4("Geschwindigkeit", "Speed", "Vélocité", "Velocidad"), atSWord, mbAusg);
    DeclareSignal(phase, IntfRampe, Caption4("Rampe", "Ramp", "Ramp", "Rampa"), atSWord, mbAusg);
    DeclareSignal(phase, IntfTipVor, Caption4("Tippen vor", "Jog forward", "Jog forward", "Teclear adelante"), atBit,
                  mbAusg);
    DeclareSignal(phase, IntfTipZur, Caption4("Tippen zurück", "Jog backwards", "Jog backwards", "Teclear atrás"),
                  atBit, mbAusg);
    DeclareSignal(phase, IntfAuswahl, Caption4("Auswahl", "Selection", "Sélection", "Selección"), atUWord, mbAusg);
    // Formats and use flags are set only in the iiInit phase; the other phases end after the
    // declarations.
    if (phase != iiInit) return;
    // The set point and the actual position carry the position record's format.
    IntfSollPos->SetAmorphType(fmt);
    IntfIstPos->SetAmorphType(fmt);
    // The choice of target puts just one of the two inputs into use: the set point for zwDirekt,
    // the selection for zwTabelle.
    IntfSollPos->SetUsed(FZielWahl == zwDirekt);
    IntfAuswahl->SetUsed(FZielWahl == zwTabelle);
}

const korvex::TFieldList<TAntrServo>& TAntrServo::Fields() {
    using F = korvex::TFieldList<TAntrServo>;
    static const F list{
        F::Of(&TAntrServo::FMaxDiff_SI, "MaxDiff_SI").Caption("Max. Diff"),
        F::Of(&TAntrServo::ShortestWay),
        F::Of(&TAntrServo::FBitCoded, "BitCoded").Caption("Bit-codiert").Default(false),
        // The position table: a count, then per row the position and its comment.
        F::Step(
            [](TAntrServo& a, TZStream& s) {
                // Count first, then position and comment of each row; the reading step below
                // depends on exactly this order.
                s.WriteInteger(static_cast<int32_t>(a.Positionen.size()));
                for (const TPosInfo& p : a.Positionen) {
                    s.WriteReal(p.FPosition_SI);
                    s.WriteString(p.Komment);
                }
            },
            [](TAntrServo& a, TZStream& s) {
                const int32_t n = s.ReadCount(12);  // a position and at least a string length
                a.Positionen.assign(static_cast<std::size_t>(n), TPosInfo{});
                for (TPosInfo& p : a.Positionen) {
                    p.FPosition_SI = s.ReadReal();
                    p.Komment = s.ReadString();
                }
            }),
        F::Flags<uint32_t>(),
        F::Bit(1, &TAntrServo::FSofort, "Sofort").Caption("Neue Position sofort übernehmen"),
        F::Bit(3, &TAntrServo::FValNWFrei, "ValNWfrei").Caption("Position nur bei Freigabe melden"),
        F::Bit(4, &TAntrServo::FRelativ, "Relativ").Caption("Relative Positionierung"),
        F::Bit(6, &TAntrServo::FZurEingang, "ZurEingang").Caption("Rückwärts-Eingang"),
        F::Bit(7, &TAntrServo::FJogMitFreigabe, "JogMitFreigabe").Caption("Tippen nur bei Reglerfreigabe"),
        F::Enum(&TAntrServo::FZielWahl, zwTabelle, "ZielWahl").Caption("Zielauswahl").Default(zwDirekt),
        F::AfterLoad([](TAntrServo& a) {
            // An empty stored table gets one row, because the direct target is written to row 0
            // without a check.
            if (a.Positionen.empty()) a.Positionen.emplace_back();
            // A target from before the load must not be reported as reached; the next successful
            // selection sets the flag again.
            a.valid = false;
            a.RefreshServo();
        }),
        F::AfterDefaults([](TAntrServo& a) {
            a.FPosition.FAmorphType = atSWord;
            a.Positionen.assign(1, TPosInfo{});
            // The stop ramp follows the start ramp.
            a.StopRampe.SetRampUse(false);
        }),
    };
    return list;
}

void TAntrServo::AssignAntr(const TAntr& other) {
    TAntrBase::AssignAntr(other);
    const auto* o = dynamic_cast<const TAntrServo*>(&other);
    // From a drive of another kind, only what the base class copies is taken over.
    if (!o) return;
    korvex::SetField(*this, &TAntrServo::FMaxDiff_SI, o->FMaxDiff_SI);
    ShortestWay = o->ShortestWay;
    FBitCoded = o->FBitCoded;
    FZielWahl = o->FZielWahl;
    FSofort = o->FSofort;
    FValNWFrei = o->FValNWFrei;
    FRelativ = o->FRelativ;
    FJogMitFreigabe = o->FJogMitFreigabe;
    Positionen = o->Positionen;
    if (Positionen.empty()) Positionen.emplace_back();
    FAntrServoOpts = o->FAntrServoOpts;
}

void TAntrServo::RefreshServo() {
    const double dT = SimGlobals().ScanTimeSeconds();
    // The start ramp comes first because an unused stop ramp copies its finished steps.
    StartRampe.RefreshHilfsWerte(dT);
    // A stop ramp not used on its own brakes as the start ramp accelerates.
    if (!StopRampe.RampUse())
        StopRampe.AssignSlaveRampe(StartRampe);
    else
        StopRampe.RefreshHilfsWerte(dT);
    // The sign of the maximum speed is ignored, and the running speed is held within it in both
    // directions: after a cut from 2 to 1 m/s, a drive moving at -1.5 goes on at -1.
    const double vmax = std::fabs(GetMaxSpeed_SI_s());
    if (FSpeed.Ist_SI_s > vmax) FSpeed.Ist_SI_s = vmax;
    if (FSpeed.Ist_SI_s < -vmax) FSpeed.Ist_SI_s = -vmax;
}

void TAntrServo::EdiOnStart() {
    TAntrBase::EdiOnStart();
    // Needed at every start because the ramp steps depend on the scan interval, which may have
    // changed.
    RefreshServo();
}

// ---- abstract operations ----

double TAntrServo::SollEinheit() const { Abstract("#140826_0907\r\nTAntrServo. SollEinheit :"); }
// This and the neighbouring bodies run only when a derived class does not override the operation;
// the exception text then names it.
TUnit TAntrServo::SpeedRampeDiffEinheit() const { Abstract("#140826_0908\r\nTAntrServo.SpeedRampeDiffEinheit :"); }
std::string TAntrServo::EinheitName() const { Abstract("#140826_0909\r\nTAntrServo.EinheitName :"); }
void TAntrServo::BerechneSollPos(bool&) { Abstract("#150608_1329"); }
double TAntrServo::WordEinheit() const { Abstract("#140826_0907\r\nTAntrServo. SollEinheit :"); }
double TAntrServo::DirektPosSpsToRealSI(int32_t) const { Abstract("#140826_0910\r\nTAntrServo.DirektPosSpsToRealSI"); }
double TAntrServo::SinglePosToRealSI(float) const { Abstract("#140826_0911\r\nTAntrServo.SinglePosToRealSI"); }
double TAntrServo::RealPosToRealSI(double) const { Abstract("#140826_0912\r\nTAntrServo.RealPosToRealSI"); }
int32_t TAntrServo::RealSIToDirektPos(double) const { Abstract("#140826_0913\r\nTAntrServo.RealSIToDirektPos"); }
float TAntrServo::RealSIToSinglePos(double) const { Abstract("#140826_0914\r\nTAntrServo.RealSIToSinglePos"); }
double TAntrServo::RealSIToRealPos(double) const { Abstract("#140826_0915\r\nTAntrServo.RealSIToRealPos"); }

// ---- target selection ----

bool TAntrServo::StartFrei() const { return !IntfStartFrei->Used() || IntfStartFrei->GX(); }

bool TAntrServo::TabellenIndex() {
    int32_t width = 16;
    const uint32_t sel = SelectionValue(*IntfAuswahl, width);
    if (FBitCoded) {
        // Stays in place when no bit is set, so the range check at the end refuses it for a table
        // of up to 1000 rows.
        SollIdx = 1000;
        // The lowest set bit wins: a selection of binary 0110 gives row 1. Bits beyond the width
        // of the format are not looked at.
        for (int32_t i = 0; i < width; ++i)
            if ((sel >> i) & 1u) {
                SollIdx = i;
                break;
            }
    } else {
        // Read with the format's own width, so that a double word beyond the table is
        // refused instead of selecting by its low 16 bits.
        SollIdx = sel > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                                   : static_cast<int32_t>(sel);
    }
    // Rows count from 0, so a table of three rows accepts 0 to 2. The index is kept in SollIdx
    // even when it is refused.
    return SollIdx < static_cast<int32_t>(Positionen.size());
}

void TAntrServo::DirektSollPos(bool edge) {
    // An absolute target is read again on each call. A relative one is added only on the start
    // edge; otherwise a start signal held for several scans would move the target further each
    // time.
    if (!FRelativ)
        FPosition.ReadScaledSetPosFromPlc(*IntfSollPos);
    else if (edge)
        FPosition.IncScaledSetPosFromPlc(*IntfSollPos);
}

void TAntrServo::BerechneSollPosNachRegeln(bool& start) {
    // Set before the early returns, so it tells that the rules have run, not that a target was
    // found.
    FSollPosBerechnet = true;
    const bool edge = FlankeStart(start);
    // With a start signal in use, a new target counts only on its edge, unless FSofort is set.
    // Without a start signal the target follows its source on every call. Returning here keeps the
    // previous target and valid.
    if (!edge && IntfStartFrei->Used() && !FSofort) return;
    if (FZielWahl == zwTabelle) {
        if (!TabellenIndex()) {
            // start belongs to the caller: clearing it withdraws the enable for this call, so the
            // drive does not move towards a row that does not exist. The old Soll_SI stays but is
            // no longer valid.
            start = false;
            valid = false;
            return;
        }
        FPosition.Soll_SI = Positionen[static_cast<std::size_t>(SollIdx)].FPosition_SI;
    } else {
        DirektSollPos(edge);
        // Row 0 shows the direct target to whoever reads the table, for example PeekSollPosListR.
        Positionen[0].FPosition_SI = FPosition.Soll_SI;
    }
    valid = true;
}

// Needs a valid target and a distance within the tolerance, limit included: with FMaxDiff_SI of
// 0.5 and a target of 10, an actual position of 10.5 is reached and 10.6 is not. With FValNWFrei
// set, the result is also false while start is missing.
bool TAntrServo::PositionErreicht(double istPos, bool start) const {
    return valid && std::fabs(istPos - FPosition.Soll_SI) <= FMaxDiff_SI && !(!start && FValNWFrei);
}

void TAntrServo::MeldePosOk(double istPos, bool start) {
    if (IntfPosOk->Used()) IntfPosOk->SX(PositionErreicht(istPos, start));
}

// Puts actual and target position to 0 together, so no distance is left between them; row 0
// follows because it mirrors the direct target.
void TAntrServo::ResetSollPos() {
    FSpeed.Ist_SI_s = 0;
    FPosition.Ist_SI = 0;
    FPosition.Soll_SI = 0;
    if (!Positionen.empty()) Positionen[0].FPosition_SI = 0;
}

TIntfInfo* TAntrServo::V32IntfInfoByNum(int32_t num) const {
    switch (num) {
        case 0: return IntfSollPos;
        case 1: return IntfStartFrei;
        case 2: return IntfPosOk;
        case 4: return IntfIstPos;
        // Number 3 has no signal here and ends in this branch like any number out of range.
        default: return nullptr;
    }
}

int32_t TAntrServo::GetSollPosAnz() {
    // Asking for the count also rewinds the cursor of PeekSollPosListR, so a reader fetches the
    // count first and then the rows one by one.
    FPeekIdx = 0;
    return static_cast<int32_t>(Positionen.size());
}

// ---- peeks and pokes ----

void TAntrServo::PokeServoResetBit(uint32_t& v) {
    // The written state is remembered for PeekServoResetBit even when there is no owner whose
    // position could be reset.
    ResetBitMonitor = v != 0;
    if (v != 0 && OwnerEl) OwnerEl->SetPositionToS_mm(0);
}

void TAntrServo::PeekServoResetBit(uint32_t& v) { v = AllBits(ResetBitMonitor); }

void TAntrServo::PeekServoPosOkX(uint32_t& v) {
    bool start = StartFrei();
    // Selects the target first, so the answer fits the present signals and not those of an earlier
    // scan. The peek is therefore not a pure read. Any change to start stays in the local copy.
    BerechneSollPos(start);
    v = AllBits(PositionErreicht(FPosition.Ist_SI, start));
}

void TAntrServo::PeekServoRampeS(uint32_t& v) {
    // The factor turns the SI way into the unit of the table; PokeServoRampeS divides by the same
    // factor.
    v = korvex::FloatCell(static_cast<float>(StartRampe.GetS_SI() * TabellenUmrechnung()));
}

void TAntrServo::PokeServoRampeS(uint32_t& v) {
    StartRampe.SetS_SI(korvex::CellFloat(v) / TabellenUmrechnung());
    // The setter refreshes only the start ramp; this passes the new steps on to a stop ramp that
    // follows it.
    RefreshServo();
}

void TAntrServo::PokeServoRampeW(uint32_t& v) {
    // A word of 0.1 degree (rotary) or of 1 mm (linear).
    StartRampe.SetS_SI(static_cast<int16_t>(v) * WordEinheit());
    RefreshServo();
}

void TAntrServo::PokeServoSpeedW(uint32_t& v) {
    SetMaxSpeedAndRamps(static_cast<int16_t>(v) * WordEinheit());
}

// The maximum speed has to be set before RefreshServo, which limits the running speed by it. Both
// ramps keep their acceleration, so a higher speed lengthens their time and way.
void TAntrServo::SetMaxSpeedAndRamps(double vmax) {
    SetMaxSpeed_SI_s(vmax);
    StartRampe.SetVmax_SI(vmax);
    StopRampe.SetVmax_SI(vmax);
    RefreshServo();
}

void TAntrServo::PeekSollPosListR(uint32_t& v) {
    // Past the last row the result is 0 and the cursor stays, so further reads keep giving 0 until
    // GetSollPosAnz rewinds it.
    if (FPeekIdx < 0 || FPeekIdx >= static_cast<int32_t>(Positionen.size())) {
        v = korvex::FloatCell(0);
        return;
    }
    v = korvex::FloatCell(
        static_cast<float>(Positionen[static_cast<std::size_t>(FPeekIdx)].FPosition_SI * TabellenUmrechnung()));
    // Each read moves on by one row, so the value depends on how many reads came before.
    ++FPeekIdx;
}

TPokeProc TAntrServo::EdiElemNumGetMethod(TPokeNum num, int32_t subNr) {
    switch (num) {
        case pnServoResetBit: return [this](uint32_t& v) { PeekServoResetBit(v); };
        case pnServoPosOk: return [this](uint32_t& v) { PeekServoPosOkX(v); };
        // Numbers not handled here go on to the base class, so its peeks stay reachable for a
        // servo.
        default: return TAntrBase::EdiElemNumGetMethod(num, subNr);
    }
}

TPokeProc TAntrServo::EdiElemNumSetMethod(TPokeNum num, int32_t subNr) {
    switch (num) {
        case pnServoResetBit: return [this](uint32_t& v) { PokeServoResetBit(v); };
        default: return TAntrBase::EdiElemNumSetMethod(num, subNr);
    }
}

std::unique_ptr<TPokeList> TAntrServo::PokeProcList() {
    // The entries of the base class come first, and those of the servo are appended to the same
    // list.
    auto list = TAntrBase::PokeProcList();
    list->Add("Speed [INT, " + WordSpeedText() + "]", [this](uint32_t& v) { PokeServoSpeedW(v); }, pnServoSpeedWord,
              ptWord);
    list->Add(korvex::Caption4("Rampe", "Ramp", "Ramp", "Rampa")() + " [INT, " + WordWayText() + "]",
              [this](uint32_t& v) { PokeServoRampeW(v); }, pnServoRampeWord, ptWord);
    list->Add("Reset Position", [this](uint32_t& v) { PokeServoResetBit(v); }, pnServoResetBit, ptBit);
    return list;
}

