#include "drives/AntrLinear.h"

#include <utility>

#include "core/MessageBoxes.h"
#include "core/Units.h"
#include "core/ZStream.h"
#include "drives/AntrFollow.h"
#include "plant/El.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"

// ---- the common part ----

void TAntrLinear::Store(TZStream& s) {
    TAntrBase::Store(s);
    s.PutPtr(Linear);
    s.WriteDWord(FAntrLinearOpts);
    s.WriteDWord(AntrLinearReserve1);
    s.WriteDWord(AntrLinearReserve2);
}

void TAntrLinear::Load(TZStream& s) {
    TAntrBase::Load(s);
    Linear = nullptr;
    s.GetPtr(Linear);
    if (StreamFileVersion >= 'A') FAntrLinearOpts = s.ReadDWord();
    if (StreamFileVersion >= 'E') {
        AntrLinearReserve1 = s.ReadDWord();
        AntrLinearReserve2 = s.ReadDWord();
    }
}

void TAntrLinear::AssignAntr(const TAntr& other) {
    TAntrBase::AssignAntr(other);
    if (const auto* o = dynamic_cast<const TAntrLinear*>(&other)) {
        Linear = o->Linear;
        FAntrLinearOpts = o->FAntrLinearOpts;
    }
}

void TAntrLinear::JoinGlobalLists() {
    TAntrBase::JoinGlobalLists();
    if (OwnerEl && !GroupDummy) OwnerEl->AddToList(SimGlobals().StopTicListe);
}

void TAntrLinear::ModulWerdeUnTot() {
    if (OwnerEl) OwnerEl->RemoveFromList(SimGlobals().StopTicListe);
    TAntrBase::ModulWerdeUnTot();
}

double TAntrLinear::Stellung_SI() {
    const auto* m = dynamic_cast<const korvex::TLinearStroke*>(Linear);
    if (!m || m->StrokeLength_SI() == 0) return 0;
    return m->StrokeHPoint_SI() / m->StrokeLength_SI();
}

void TAntrLinear::StopTick() {
    try {
        if (OwnerEl) OwnerEl->StopTick();
    } catch (...) {
        // A stop tick only refreshes a standing plant; an error there must not stop an edit.
    }
}

bool TAntrLinear::DoYouHavePointerTo(const TModul* m) const { return m && m == Linear; }

void TAntrLinear::ChangeLoadPointert(TModul* oldM, TModul* newM) {
    if (!oldM || oldM != Linear) return;
    auto* el = dynamic_cast<TEl*>(newM);
    if (el && dynamic_cast<korvex::TLinearStroke*>(el)) {
        Linear = el;
        return;
    }
    Linear = nullptr;
    WarningBox("#141120_0857 Is not TElLinear ");
}

void TAntrLinear::ForgetFreed(TModul* freed) {
    TAntrBase::ForgetFreed(freed);
    if (freed == Linear) Linear = nullptr;
}

std::string TAntrLinear::VisGetHint() const { return Linear ? Linear->GetElName() : std::string(); }

void TAntrLinear::SetLinear(TEl* mover) { Linear = mover; }

// ---- joint angle ----

void TAntrRealLinear::InitDefaults() {
    TAntrLinear::InitDefaults();
    FPosition.MakeDefaults(u_rad);
    FMinLimit_SI = 0;
    FMaxLimit_SI = 6.283185307179586;
    FEinheit = geGrad;
    RefreshBereich();
}

void TAntrRealLinear::RefreshBereich() {
    FBereich = FMaxLimit_SI - FMinLimit_SI;
    FLimit.FTyp = ltLimited;
    FLimit.FMin_SI = FMinLimit_SI + 1e-6;
    FLimit.FMax_SI = FMaxLimit_SI - 1e-6;
}

void TAntrRealLinear::Store(TZStream& s) {
    TAntrLinear::Store(s);
    s.WriteReal(FMinLimit_SI);
    s.WriteReal(FMaxLimit_SI);
    s.WriteOrdinalOf(FEinheit);
    FAntrRealLinOpts = (FAntrRealLinOpts & ~3u) | (FRatschVor ? 1u : 0u) | (FRatschZur ? 2u : 0u);
    s.WriteDWord(FAntrRealLinOpts);
    s.WriteDWord(AntrRealLinearReserve1);
    s.WriteDWord(AntrRealLinearReserve2);
}

void TAntrRealLinear::Load(TZStream& s) {
    TAntrLinear::Load(s);
    FMinLimit_SI = s.ReadReal();
    FMaxLimit_SI = s.ReadReal();
    FEinheit = s.ReadOrdinalAs(geGrad);
    if (StreamFileVersion >= 'A') FAntrRealLinOpts = s.ReadDWord();
    if (StreamFileVersion >= 'E') {
        AntrRealLinearReserve1 = s.ReadDWord();
        AntrRealLinearReserve2 = s.ReadDWord();
    }
    FRatschVor = (FAntrRealLinOpts & 1u) != 0;
    FRatschZur = (FAntrRealLinOpts & 2u) != 0;
    RefreshBereich();
}

void TAntrRealLinear::AssignAntr(const TAntr& other) {
    TAntrLinear::AssignAntr(other);
    if (const auto* o = dynamic_cast<const TAntrRealLinear*>(&other)) {
        FMinLimit_SI = o->FMinLimit_SI;
        FMaxLimit_SI = o->FMaxLimit_SI;
        FEinheit = o->FEinheit;
        FAntrRealLinOpts = o->FAntrRealLinOpts;
        RefreshBereich();
    }
}

double TAntrRealLinear::GetRPos_SI() {
    const double angle = Stellung_SI() * FBereich + FMinLimit_SI;
    FRPos = static_cast<float>(angle);
    // Only the end-switch signals of the check count here: the angle is the mover's.
    double move = 0;
    const double keep = FSpeed.Ist_SI_s;
    LimitMove_SI(move, angle);
    FSpeed.Ist_SI_s = keep;
    return angle;
}

double TAntrRealLinear::MonitorAktPosition_SI() const { return OwnerEl ? OwnerEl->EdiMonitorAktPosition_SI() : 0; }

void TAntrRealLinear::SetMinLimit_SI(double v) {
    SetWithUnDo(*this, FMinLimit_SI, v, KORVEX_UNDO_SETTER(TAntrRealLinear, SetMinLimit_SI));
    RefreshBereich();
}

void TAntrRealLinear::SetMaxLimit_SI(double v) {
    SetWithUnDo(*this, FMaxLimit_SI, v, KORVEX_UNDO_SETTER(TAntrRealLinear, SetMaxLimit_SI));
    RefreshBereich();
}

void TAntrRealLinear::SetLimits_SI(double mn, double mx) {
    if (mn > mx) std::swap(mn, mx);
    SetMinLimit_SI(mn);
    SetMaxLimit_SI(mx);
}

// ---- heater and pump ----

void TAntrHeizLinear::InitDefaults() {
    TAntrLinear::InitDefaults();
    FSpeed.FMax_SI_s = 1000;
}

void TAntrHeizLinear::Store(TZStream& s) {
    TAntrLinear::Store(s);
    s.WriteDWord(AntrHeizLinearReserve1);
    s.WriteDWord(AntrHeizLinearReserve2);
}

void TAntrHeizLinear::Load(TZStream& s) {
    TAntrLinear::Load(s);
    if (StreamFileVersion < 'S') FSpeed.FMax_SI_s = 1000.0 * s.ReadSingle();
    if (StreamFileVersion >= 'E') {
        AntrHeizLinearReserve1 = s.ReadDWord();
        AntrHeizLinearReserve2 = s.ReadDWord();
    }
}

double TAntrHeizLinear::GetReal_SI_s() {
    FSpeed.Ist_SI_s = Stellung_SI() * FSpeed.FMax_SI_s;
    return FSpeed.Ist_SI_s;
}

void TAntrPumpLinear::InitDefaults() {
    TAntrLinear::InitDefaults();
    FSpeed.FMax_SI_s = 0.001;
}

void TAntrPumpLinear::Store(TZStream& s) {
    TAntrLinear::Store(s);
    s.WriteReal(FSpeed.FMax_SI_s);
    s.WriteDWord(AntrPumpLinearReserve1);
    s.WriteDWord(AntrPumpLinearReserve2);
}

void TAntrPumpLinear::Load(TZStream& s) {
    TAntrLinear::Load(s);
    if (StreamFileVersion >= 'R')
        FSpeed.FMax_SI_s = s.ReadReal();
    else
        FSpeed.FMax_SI_s = s.ReadSingle() / 1000.0 / 60.0;
    if (StreamFileVersion >= 'E') {
        AntrPumpLinearReserve1 = s.ReadDWord();
        AntrPumpLinearReserve2 = s.ReadDWord();
    }
}

double TAntrPumpLinear::GetReal_SI_s() {
    FSpeed.Ist_SI_s = Stellung_SI() * FSpeed.FMax_SI_s;
    return FSpeed.Ist_SI_s;
}
