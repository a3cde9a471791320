/*
 * Finds the volume flow through a pump or a valve at a given static pressure. Tic1 copies the
 * drive's present value into AntriebLeistung_SI, Druck_vs_Fluss_SI turns that value and a trial
 * flow into a pressure, and BerechneNeuenFluss lets Solve look for the new flow. The valve keeps
 * the pump's Tic1 but has a curve of its own, built on the pressure drop of its SchiebeReg.
 */
#include "elements/process/ElPumpe.h"

#include <algorithm>
#include <cmath>

#include "core/ZStream.h"
#include "drives/Antr.h"
#include "elements/process/FluidMath.h"
#include "plant/ElUrsprung.h"
#include "plant/IntfInfo.h"
#include "plant/UnDoEdit.h"

namespace {
constexpr double PumpenSuchBereich_SI_s = 10;
constexpr double MinSteigung = 1e-14;
constexpr double MinVentilFluss = 1e-12;
}  // namespace

// ---- pump ---------------------------------------------------------------------------------

std::string TElPumpe::EdiElemName() const { return korvex::Caption4("Pumpe", "Pump", "Pompe", "Bomba")(); }

const korvex::TFieldList<TElPumpe>& TElPumpe::Fields() {
    using F = korvex::TFieldList<TElPumpe>;
    static const F list{
        F::Step([](TElPumpe& p, TZStream& s) { p.StoreLinFluid(s); }, [](TElPumpe& p, TZStream& s) { p.LoadLinFluid(s); }),
        F::Of(&TElPumpe::FMaxDruck_SI, "MaxDruck_SI").Unit(korvex::UnitSi(usDruckSet)).Caption("Max-Druck").Default(1000000),
        // Hectopascal before version 82.
        F::AfterLoad([](TElPumpe& p) {
            if (StreamFileVersion < 82) p.FMaxDruck_SI *= 100;
        }),
        F::Reserve(&TElPumpe::ElPumpeReserve1).Since(69),
        F::Reserve(&TElPumpe::ElPumpeReserve2).Since(69),
        F::AfterDefaults([](TElPumpe& p) { p.InitLinFluid(DefaultLinLaenge_my); }),
    };
    return list;
}

void TElPumpe::Tic1() {
    TElGetrieben::Tic1();
    processed = false;
    auto* drive = korvex::AntrOf(GetRunAntrieb1());
    // Without a drive the value is 0, the same as a stopped drive. The comparison must come before
    // the assignment, or a change would go unnoticed.
    const double l = drive ? drive->GetReal_SI_s() : 0.0;
    if (l != AntriebLeistung_SI) SetSimChanged(true);
    AntriebLeistung_SI = l;
}

double TElPumpe::Druck_vs_Fluss_SI(double q) const {
    const double l = AntriebLeistung_SI;
    const double p = FMaxDruck_SI;
    // Keeps the divisor off zero and on the drive's side of it. At standstill the curve becomes so
    // steep (p / 1e-14) that practically no flow passes.
    const double a = l >= 0 ? std::max(l, MinSteigung) : std::min(l, -MinSteigung);
    const double s = l >= 0 ? -p : p;
    const double c = std::clamp(SchiebeReg->StatDruck_SI, -p, p);
    // At q = a the result is c, and the curve rises with q for both directions of the drive. With
    // p = 1000000 and a pressure of -1500000, c is -1000000 and the curve meets the pressure at q
    // = a / 2.
    return c + (1 - q / a) * s;
}

void TElPumpe::BerechneNeuenFluss(int32_t neuFlussCount, double statDruck_SI, double& fluss_SI_tic) {
    const double x = Solve(fluss_SI_tic / SimGlobals().ScanTimeSeconds(), PumpenSuchBereich_SI_s, statDruck_SI);
    fluss_SI_tic = x * SimGlobals().ScanTimeSeconds();
    LastFlussCount = neuFlussCount;
}

void TElPumpe::PokeMaxDruck(uint32_t value) { FMaxDruck_SI = static_cast<uint32_t>(value * 1000u); }

std::unique_ptr<TPokeList> TElPumpe::PokeProcList() {
    auto list = TElGetrieben::PokeProcList();
    list->Add("Max-Druck", [this](uint32_t& v) { PokeMaxDruck(v); }, pnMaxDruck, ptWord);
    return list;
}

// ---- valve --------------------------------------------------------------------------------

const korvex::TFieldList<TElVentil>& TElVentil::Fields() {
    using F = korvex::TFieldList<TElVentil>;
    static const F list{
        F::Reserve(&TElVentil::ElVentilRealRes1).Since(69),
        F::Reserve(&TElVentil::ElVentilRealRes2).Since(69),
        // Bit 0 of the options word; the other bits are written as zero.
        F::Flags<uint16_t>().Since(69).DefaultWhenOlder(),
        F::Bit(0, &TElVentil::FDruckAbhaengig, "DruckAbhaengig").Caption("Fluss proportional zum Druck").Default(false),
        F::Reserve(&TElVentil::ElVentilReserve1).Since(69),
        F::Reserve(&TElVentil::ElVentilReserve2).Since(69),
    };
    return list;
}

double TElVentil::Druck_vs_Fluss_SI(double q) const {
    const double qmax = std::max(std::fabs(AntriebLeistung_SI), MinVentilFluss);
    const double b = std::fabs(SchiebeReg->FliessDruck_SI(q, SchiebeReg->MitBernoulli));
    // Up to the limit k is 1; 5 % above it k is exp(5), about 148. The clamp at 20 stops the
    // growth from 20 % above, so the result stays finite.
    const double k = std::exp(std::clamp((std::fabs(q) / qmax - 1) * 100, 0.0, 20.0));
    const double sign = q > 0 ? 1.0 : (q < 0 ? -1.0 : 0.0);
    return sign * (b + k * b);
}

void TElVentil::BerechneNeuenFluss(int32_t, double statDruck_SI, double& fluss_SI_tic) {
    const double x = Solve(fluss_SI_tic / SimGlobals().ScanTimeSeconds(), PumpenSuchBereich_SI_s, statDruck_SI);
    fluss_SI_tic = x * SimGlobals().ScanTimeSeconds();
}

