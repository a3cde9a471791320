/*
 * Turns the place of a followed mover into a share of its stroke and scales that share to an
 * angle, a heating power or a pump flow. Stellung_SI is the common source: TAntrRealLinear spreads
 * it between its two limits, while the heater and the pump multiply it by FSpeed.FMax_SI_s and
 * leave the product in FSpeed.Ist_SI_s. The mover is held by a bare pointer, so hooks for loading
 * and freeing relink or clear it. The owner's entry in the stop-tick list is taken out again when
 * the drive goes dead.
 */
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

const korvex::TFieldList<TAntrLinear>& TAntrLinear::Fields() {
    using F = korvex::TFieldList<TAntrLinear>;
    static const F list{
        F::Ptr(&TAntrLinear::Linear, "Linear"),
        F::Of(&TAntrLinear::FAntrLinearOpts).Since('A'),
        F::Reserve(&TAntrLinear::AntrLinearReserve1).Since('E'),
        F::Reserve(&TAntrLinear::AntrLinearReserve2).Since('E'),
    };
    return list;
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
    // A drive marked GroupDummy does not enter its owner; ModulWerdeUnTot removes the owner
    // without asking for that mark.
    if (OwnerEl && !GroupDummy) OwnerEl->AddToList(SimGlobals().StopTicListe);
}

void TAntrLinear::ModulWerdeUnTot() {
    // Leaves the list before the base class takes the drive down, the reverse of the order in
    // JoinGlobalLists.
    if (OwnerEl) OwnerEl->RemoveFromList(SimGlobals().StopTicListe);
    TAntrBase::ModulWerdeUnTot();
}

double TAntrLinear::Stellung_SI() {
    const auto* m = dynamic_cast<const korvex::TLinearStroke*>(Linear);
    // The length is the divisor below, so a mover of length 0 gives 0 as a missing one does. A hot
    // point at 1.5 m on a 2 m stroke gives 0.75.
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
    // Called with a pair of old and new pointers; a pair that does not concern the mover, or a
    // null old pointer, changes nothing.
    if (!oldM || oldM != Linear) return;
    auto* el = korvex::ElOf(newM);
    if (el && dynamic_cast<korvex::TLinearStroke*>(el)) {
        Linear = el;
        return;
    }
    Linear = nullptr;
    WarningBox("#141120_0857 Is not TElLinear ");
}

void TAntrLinear::ForgetFreed(TModul* freed) {
    TAntrBase::ForgetFreed(freed);
    // The mover is not owned, so without this Stellung_SI would go on reading a freed element.
    if (freed == Linear) Linear = nullptr;
}

std::string TAntrLinear::VisGetHint() const { return Linear ? Linear->GetElName() : std::string(); }

void TAntrLinear::SetLinear(TEl* mover) { Linear = mover; }

// ---- joint angle ----

const korvex::TFieldList<TAntrRealLinear>& TAntrRealLinear::Fields() {
    using F = korvex::TFieldList<TAntrRealLinear>;
    // FBereich and FLimit are derived and not stored. That is why RefreshBereich hangs on changes
    // of both limits and also runs after loading and after the defaults.
    static const F list{
        F::Of(&TAntrRealLinear::FMinLimit_SI, "MinLimit_SI")
            .Caption("Min-Wert")
            .Default(0)
            .Changed(&TAntrRealLinear::RefreshBereich),
        F::Of(&TAntrRealLinear::FMaxLimit_SI, "MaxLimit_SI")
            .Caption("Max-Wert")
            .Default(6.283185307179586)
            .Changed(&TAntrRealLinear::RefreshBereich),
        F::Enum(&TAntrRealLinear::FEinheit, geGrad).Default(geGrad),
        F::Flags(&TAntrRealLinear::FAntrRealLinOpts).Since('A'),
        F::Bit(0, &TAntrRealLinear::FRatschVor),
        F::Bit(1, &TAntrRealLinear::FRatschZur),
        F::Reserve(&TAntrRealLinear::AntrRealLinearReserve1).Since('E'),
        F::Reserve(&TAntrRealLinear::AntrRealLinearReserve2).Since('E'),
        F::AfterLoad(&TAntrRealLinear::RefreshBereich),
        F::AfterDefaults([](TAntrRealLinear& a) {
            a.FPosition.MakeDefaults(u_rad);
            a.RefreshBereich();
        }),
    };
    return list;
}

void TAntrRealLinear::RefreshBereich() {
    FBereich = FMaxLimit_SI - FMinLimit_SI;
    FLimit.FTyp = ltLimited;
    // The limits lie 1e-6 inside the stored ones, so a mover standing exactly at an end gives an
    // angle just beyond the limit and not on it: with a minimum of 0 the angle 0 is below
    // 0.000001.
    FLimit.FMin_SI = FMinLimit_SI + 1e-6;
    FLimit.FMax_SI = FMaxLimit_SI - 1e-6;
}

void TAntrRealLinear::AssignAntr(const TAntr& other) {
    TAntrLinear::AssignAntr(other);
    if (const auto* o = dynamic_cast<const TAntrRealLinear*>(&other)) {
        FMinLimit_SI = o->FMinLimit_SI;
        FMaxLimit_SI = o->FMaxLimit_SI;
        FEinheit = o->FEinheit;
        FAntrRealLinOpts = o->FAntrRealLinOpts;
        // Only the stored values were copied above; range and limit have to be worked out again
        // from them.
        RefreshBereich();
    }
}

double TAntrRealLinear::GetRPos_SI() {
    // With limits of 1 and 3 rad and the mover at 0.75 of its stroke this is 0.75 * 2 + 1 = 2.5
    // rad.
    const double angle = Stellung_SI() * FBereich + FMinLimit_SI;
    FRPos = static_cast<float>(angle);
    // Only the end-switch signals of the check count here: the angle is the mover's.
    double move = 0;
    // LimitMove_SI works on the drive's own state, so the actual speed is put back afterwards; the
    // corrected move is dropped.
    const double keep = FSpeed.Ist_SI_s;
    LimitMove_SI(move, angle);
    FSpeed.Ist_SI_s = keep;
    return angle;
}

double TAntrRealLinear::MonitorAktPosition_SI() const { return OwnerEl ? OwnerEl->EdiMonitorAktPosition_SI() : 0; }

void TAntrRealLinear::SetLimits_SI(double mn, double mx) {
    if (mn > mx) std::swap(mn, mx);
    korvex::SetField(*this, &TAntrRealLinear::FMinLimit_SI, mn);
    korvex::SetField(*this, &TAntrRealLinear::FMaxLimit_SI, mx);
}

// ---- heater and pump ----

const korvex::TFieldList<TAntrHeizLinear>& TAntrHeizLinear::Fields() {
    using F = korvex::TFieldList<TAntrHeizLinear>;
    // An old entry of 1.5 becomes 1500 W.
    static const F list{
        // Before 'S' the maximum power was stored here, in kilowatts.
        F::Older('S', [](TAntrHeizLinear& a, TZStream& s) { a.FSpeed.FMax_SI_s = 1000.0 * s.ReadSingle(); }),
        F::Reserve(&TAntrHeizLinear::AntrHeizLinearReserve1).Since('E'),
        F::Reserve(&TAntrHeizLinear::AntrHeizLinearReserve2).Since('E'),
        F::AfterDefaults([](TAntrHeizLinear& a) { a.FSpeed.FMax_SI_s = 1000; }),
    };
    return list;
}

double TAntrHeizLinear::GetReal_SI_s() {
    // Kept in the speed record because GetAktSpeed_SI_s returns it from there without asking the
    // mover again; it is as fresh as the last call of this method.
    FSpeed.Ist_SI_s = Stellung_SI() * FSpeed.FMax_SI_s;
    return FSpeed.Ist_SI_s;
}

const korvex::TFieldList<TAntrPumpLinear>& TAntrPumpLinear::Fields() {
    using F = korvex::TFieldList<TAntrPumpLinear>;
    static const F list{
        // The maximum flow in m³/s; before 'R' a Single in litres per minute.
        F::Step([](TAntrPumpLinear& a, TZStream& s) { s.WriteReal(a.FSpeed.FMax_SI_s); },
                [](TAntrPumpLinear& a, TZStream& s) {
                    // An old value of 60 litres per minute gives 60 / 1000 / 60 = 0.001 m³/s,
                    // which is also the default below.
                    if (StreamFileVersion >= 'R')
                        a.FSpeed.FMax_SI_s = s.ReadReal();
                    else
                        a.FSpeed.FMax_SI_s = s.ReadSingle() / 1000.0 / 60.0;
                }),
        F::Reserve(&TAntrPumpLinear::AntrPumpLinearReserve1).Since('E'),
        F::Reserve(&TAntrPumpLinear::AntrPumpLinearReserve2).Since('E'),
        F::AfterDefaults([](TAntrPumpLinear& a) { a.FSpeed.FMax_SI_s = 0.001; }),
    };
    return list;
}

double TAntrPumpLinear::GetReal_SI_s() {
    // Half the stroke with the default maximum gives 0.0005 m³/s.
    FSpeed.Ist_SI_s = Stellung_SI() * FSpeed.FMax_SI_s;
    return FSpeed.Ist_SI_s;
}
