/*
 * Finds the pressure at a junction of pipes at which inflow and outflow cancel out, and passes the
 * fluid mixture through it. FluidTicInit starts a tic with a pressure range taken from the far
 * ends of the connected registers. Each DoDruck then corrects the pressure from the net inflow
 * gathered in FStepFlussSum and records the step in FQ_vs_p_List. ZuFluss_Topf_SI and
 * AbFluss_Topf_SI move the volumes, sharing a ratio that cuts the outflow when inflow was missing.
 * The registers in FRohrList are let go when the flange or their element leaves the plant.
 */
#include "elements/process/ElFlansch.h"

#include <cmath>
#include <cstdio>

#include "core/ScopeGuard.h"
#include "core/SiUnits.h"
#include "core/ZStream.h"
#include "elements/process/FluidMath.h"
#include "plant/ElUrsprung.h"
#include "plant/PlantLists.h"
#include "plant/RohrSchiebeRegBase.h"
#include "plant/UnDoEdit.h"

namespace {
constexpr double DefaultVolumen = 1e-6;
constexpr double BracketRand = 50000;    // half a bar on each side
constexpr double DruckProVolumen = 100;  // each full nominal volume of content adds 100 Pa
// Close to the largest double, so that the first register replaces both start values of the range.
constexpr double Big = 1.7e308;
// The default box of a new flange: 10 grid steps of 10 mm on each axis.
constexpr int32_t DefaultKante_my = 100000;
}  // namespace

TElFlansch::TElFlansch() : Mischung(this) {}

void TElFlansch::JoinGlobalLists() {
    TElStatik::JoinGlobalLists();
    AddToList(PlantLists().TopfFlanschListe);
}

const korvex::TFieldList<TElFlansch>& TElFlansch::Fields() {
    using F = korvex::TFieldList<TElFlansch>;
    static const F list{
        F::Of(&TElFlansch::FFlanschVolumen_SI, "FlanschVolumen_SI")
            .Unit(korvex::UnitSi(usVolumeSet))
            .Caption("Volumen")
            .Since(82)
            .Default(DefaultVolumen),
        // Millilitres in a word before version 82 (from 69 on).
        F::Older(82,
                 [](TElFlansch& f, TZStream& s) {
                     // A stored 250 becomes 0.00025 m³.
                     if (StreamFileVersion >= 69) f.FFlanschVolumen_SI = korvex::MlToSi(s.ReadWord());
                 }),
        F::Reserve(&TElFlansch::ElFlanschReserve1).Since(69),
        F::Reserve(&TElFlansch::ElFlanschReserve2).Since(69),
        F::Reserve(&TElFlansch::ElFlanschReserve3).Since(69),
        F::Reserve(&TElFlansch::ElFlanschReserve4).Since(69),
        F::AfterLoad([](TElFlansch& f) {
            // AktDruck_SI divides by this volume, so a stored 0 is replaced by 1 ml.
            if (f.FFlanschVolumen_SI == 0) f.FFlanschVolumen_SI = DefaultVolumen;
        }),
        F::AfterDefaults([](TElFlansch& f) { f.FSize = {DefaultKante_my, DefaultKante_my, DefaultKante_my}; }),
    };
    return list;
}

// ---- the iteration ------------------------------------------------------------------------

void TElFlansch::StepTo(double target) {
    // Two limits in turn: first the step, then the range. From 100000 Pa with a step limit of
    // 10000, a target of 150000 gives 110000 Pa, which is then cut to the range if it lies
    // outside.
    double delta = target - FFlanschDruck_SI;
    if (delta > FStepDeltaP)
        delta = FStepDeltaP;
    else if (delta < -FStepDeltaP)
        delta = -FStepDeltaP;
    FFlanschDruck_SI += delta;
    if (FFlanschDruck_SI > FFlansch_p_Max_SI)
        FFlanschDruck_SI = FFlansch_p_Max_SI;
    else if (FFlanschDruck_SI < FFlansch_p_Min_SI)
        FFlanschDruck_SI = FFlansch_p_Min_SI;
}

void TElFlansch::FluidTicInit() {
    if (FRohrList.Count() == 0) {
        // With nothing connected, the range shrinks to zero, which forces the pressure to 0
        // whatever step limit is left from the last tic.
        FFlansch_p_Min_SI = 0;
        FFlansch_p_Max_SI = -0.0;
        StepTo(0);
    } else {
        double mn = Big, mx = -Big;
        for (TRohrSchiebeRegBase* reg : FRohrList.Items()) {
            const double e = reg->DruckAmAnderenEnde(this);
            if (mn >= e) mn = e;
            if (mx <= e) mx = e;
        }
        mn -= BracketRand;
        mx += BracketRand;
        FFlansch_p_Min_SI = mn;
        FFlansch_p_Max_SI = mx;
        // The target is the present pressure, so the step is 0 and only the range has an effect.
        StepTo(FFlanschDruck_SI);
    }
    // A tenth of the range: if the far ends are all at 100000 Pa, the range is 50000 to 150000 and
    // the step 10000 Pa.
    FStepDeltaP = (FFlansch_p_Max_SI - FFlansch_p_Min_SI) * 0.1;
    FStepFlussSum = 0;
    FQ_vs_p_List.Clear();
    // The 0 is a placeholder: DoDruck doesn't read the flow of this first entry, only its
    // pressure.
    FQ_vs_p_List.Add_p_Q(FFlanschDruck_SI, 0);
    SollZuFluss = 0;
    FehlZuFluss = 0;
    AbZuFlussRatio = 1.0;
}

void TElFlansch::DoDruck(int32_t level) {
    // Other levels return before the guard exists and so keep the gathered net inflow.
    if (level < 1 || level > 9) return;
    // The pass's net inflow is used up, also when the step fails.
    const korvex::ScopeExit reset([this] { FStepFlussSum = 0; });
    double t = FFlanschDruck_SI;
    const int32_t n = FQ_vs_p_List.Count();
    if (n == 1) {
        // One entry gives no slope yet, so the pressure goes one full step up for surplus inflow
        // and down for a deficit.
        if (FStepFlussSum > 0)
            t = FFlanschDruck_SI + FStepDeltaP;
        else if (FStepFlussSum < 0)
            t = FFlanschDruck_SI - FStepDeltaP;
    } else if (n >= 2) {
        Q_n = FStepFlussSum;
        const double q1 = FQ_vs_p_List.GetQ(n - 1);
        const double p1 = FQ_vs_p_List.Getp(n - 1);
        const double p0 = FQ_vs_p_List.Getp(n - 2);
        if (Q_n != q1) {
            try {
                // Secant step to zero net inflow. Each entry pairs a pressure with the inflow
                // found at the one before, so q1 belongs to p0 and Q_n to p1. With p0 = 100000, q1
                // = 0.002, p1 = 101000 and Q_n = 0.001, the result is 102000 Pa.
                t = p1 - korvex::fluid::Finite((p1 - p0) * korvex::fluid::Div(Q_n, Q_n - q1), "Überlauf");
            } catch (const EFluidMath&) {
                t = FFlanschDruck_SI;
            }
        } else if (std::fabs(Q_n) > 1e-8) {
            // Equal inflows give no slope. A step limit of 10000 Pa makes this push 0.1 Pa, so
            // that the next pass can compare two pressures.
            t = t + FStepDeltaP / 100000;  // a small push upwards
        }
    }
    StepTo(t);
    // The new pressure with the net inflow the pass found at the old one.
    FQ_vs_p_List.Add_p_Q(FFlanschDruck_SI, FStepFlussSum);
}

void TElFlansch::ZuFluss_Topf_SI(TMischung& transit, double menge_SI) {
    SollZuFluss += menge_SI;
    double rest = menge_SI;
    Mischung.MoveOutMenge(transit, rest);
    // What remains in rest counts as missing. If 0.5 of 2 litres is missing, the ratio is (2 -
    // 0.5) / 2 = 0.75, and AbFluss_Topf_SI passes on three quarters of each requested volume.
    FehlZuFluss += rest;
    AbZuFlussRatio = korvex::fluid::Div(SollZuFluss - FehlZuFluss, SollZuFluss);
}

void TElFlansch::AbFluss_Topf_SI(int32_t, TMischung& transit, double menge_SI) {
    transit.AllesNull();
    // The ratio covers the inflows booked so far in this tic and is 1 before the first, so inflows
    // must be booked before outflows.
    double menge = menge_SI * AbZuFlussRatio;
    transit.MoveInMenge(Mischung, menge);
}

double TElFlansch::AktDruck_SI(int32_t) const {
    // A flange filled to half its volume adds 50 Pa to the iterated pressure.
    return korvex::fluid::Div(Mischung.FMenge_m3, FFlanschVolumen_SI) * DruckProVolumen + FFlanschDruck_SI;
}

std::vector<std::string> TElFlansch::FillDruckMonitor() const {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < FQ_vs_p_List.Count(); ++i) {
        char line[64];
        // Pressure in bar, then the flow; snprintf cuts a line that doesn't fit the buffer.
        std::snprintf(line, sizeof line, "%6.4f %6.3f", FQ_vs_p_List.Getp(i) / 100000, korvex::SiToMl(FQ_vs_p_List.GetQ(i)) * 10);
        lines.emplace_back(line);
    }
    return lines;
}

void TElFlansch::ModulWerdeUnTot() {
    // Loops over a copy, so the loop stays valid even if a register takes itself out of FRohrList
    // during the call.
    for (TRohrSchiebeRegBase* reg : std::vector<TRohrSchiebeRegBase*>(FRohrList.Items()))
        reg->TopfFlanschMeldetSichAb(this);
    FRohrList.Clear();
    TElStatik::ModulWerdeUnTot();
}

void TElFlansch::RemoveAusLokalenListen(TModul* removed) {
    TElStatik::RemoveAusLokalenListen(removed);
    // A register whose element left the plant is no longer connected.
    for (TRohrSchiebeRegBase* reg : std::vector<TRohrSchiebeRegBase*>(FRohrList.Items()))
        if (reg->GetElement() == removed) FRohrList.Remove(reg);
}
