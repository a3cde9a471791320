/*
 * Computes the flow through two valves that have no drive from the pressure difference across
 * them. Each class describes itself by Druck_vs_Fluss_SI, the pressure that belongs to a flow,
 * with a steep blocked branch for zero and reverse flow. BerechneNeuenFluss gets the flow per
 * second from Solve and hands it back as volume per scan. The relief valve's curve also needs
 * ConstA, which starts at 0 and is set in Tic1, so a Tic1 must run before its flow is computed.
 */
#include "elements/process/ElDiode.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/SiUnits.h"
#include "elements/process/FluidMath.h"
#include "plant/ElUrsprung.h"
#include "plant/UnDoEdit.h"

namespace {
constexpr double DiodeSuchBereich_SI_s = 10;
constexpr double DiodeNochmal_SI_s = 0.01;
constexpr double BypassSuchBereich_SI_s = 20;
constexpr double MaxExponent = 16;
constexpr double PaProBar = 100000;

// The blocked reverse branch: at least 1 Pa below zero and far below any reverse pressure.
double Sperrzweig(double druck, double q) { return std::min(-10 * druck, -1.0) + 100 * q; }
}  // namespace

// ---- check valve --------------------------------------------------------------------------

const korvex::TFieldList<TElDiode>& TElDiode::Fields() {
    using F = korvex::TFieldList<TElDiode>;
    static const F list{
        F::Step([](TElDiode& d, TZStream& s) { d.StoreLinFluid(s); }, [](TElDiode& d, TZStream& s) { d.LoadLinFluid(s); }),
        F::Of(&TElDiode::FMaxDurchFluss_SI, "MaxDurchFluss_SI").Default(0.01),
        // Millilitres per second before version 82.
        F::AfterLoad([](TElDiode& d) {
            // A stored 10000 ml/s becomes 0.01 m³/s; newer files already hold SI values and must
            // not be converted again.
            if (StreamFileVersion < 82) d.FMaxDurchFluss_SI = korvex::MlToSi(d.FMaxDurchFluss_SI);
        }),
        F::Reserve(&TElDiode::ElDiodeReserve1).Since(69),
        F::Reserve(&TElDiode::ElDiodeReserve2).Since(69),
        F::AfterDefaults([](TElDiode& d) { d.InitLinFluid(VentilLaenge_my); }),
    };
    return list;
}

double TElDiode::Druck_vs_Fluss_SI(double q) const {
    const double a = std::fabs(SchiebeReg->StatDruck_SI);
    if (q > 0) {
        const double b = SchiebeReg->FliessDruck_SI(q, SchiebeReg->MitBernoulli);
        // The added term is at least q / 10 Pa, so a forward flow needs some pressure even if the
        // pipe itself offers no resistance. With a = 50000, b = 20000 and q = 0.001 it adds 30000
        // * 0.001 / 10 = 3 Pa, giving 20003 Pa.
        return b + std::max(a - std::fabs(b), 1.0) * q / 10;
    }
    // Zero flow belongs to this branch too. With a = 50000 it gives -500000 Pa at q = 0 and less
    // for negative q, so a reverse pressure of -50000 Pa is met by no reverse flow.
    return Sperrzweig(a, q);
}

void TElDiode::BerechneNeuenFluss(int32_t, double statDruck_SI, double& fluss_SI_tic) {
    // The reference parameter carries volume per tic both ways: 0.00002 m³ at a scan time of 0.02
    // s is a start value of 0.001 m³/s.
    const double start = fluss_SI_tic / SimGlobals().ScanTimeSeconds();
    double x = Solve(start, DiodeSuchBereich_SI_s, statDruck_SI);
    if (std::fabs(x) > DiodeNochmal_SI_s) x = Solve(start, DiodeSuchBereich_SI_s, statDruck_SI);
    fluss_SI_tic = x * SimGlobals().ScanTimeSeconds();
}

// ---- relief valve -------------------------------------------------------------------------

const korvex::TFieldList<TElBypass>& TElBypass::Fields() {
    using F = korvex::TFieldList<TElBypass>;
    static const F list{
        F::Step([](TElBypass& b, TZStream& s) { b.StoreLinFluid(s); }, [](TElBypass& b, TZStream& s) { b.LoadLinFluid(s); }),
        F::Of(&TElBypass::FMaxDruck_SI, "MaxDruck_SI").Unit(korvex::UnitSi(usDruckSet)).Caption("Max. Druck").Default(1000000),
        F::Of(&TElBypass::FBemessungsFluss_SI_s, "BemessungsFluss_SI_s")
            .Unit(korvex::UnitSi(usFlowSet))
            .Caption("Bemessung-Fluss")
            .Default(0.001),
        // Before version 82: hectopascal and millilitres per second.
        F::AfterLoad([](TElBypass& b) {
            if (StreamFileVersion >= 82) return;
            // 10000 hPa becomes 1000000 Pa.
            b.FMaxDruck_SI *= 100;
            b.FBemessungsFluss_SI_s = korvex::MlToSi(b.FBemessungsFluss_SI_s);
        }),
        F::Of(&TElBypass::FExp, "Exp").Caption("Kennline 1 - 20").Default(4),
        F::Zero<int32_t>(),
        F::Flags<uint16_t>(),
        F::Bit(0, &TElBypass::FDiode, "Diode").Caption("Nur eine Richtung"),
        F::Reserve(&TElBypass::ElBypassReservW1),
        F::Reserve(&TElBypass::ElBypassReserve2),
        F::AfterDefaults([](TElBypass& b) { b.InitLinFluid(VentilLaenge_my); }),
    };
    return list;
}

void TElBypass::Tic1() {
    TElStatik::Tic1();
    const bool laeuft = AntrLaeuft();
    // Reports a change only in the tic in which the valve opens or closes, not while it stays in
    // one state.
    if (laeuft != LastLaeuft) SetSimChanged(true);
    LastLaeuft = laeuft;
    // Repeated each tic, so a new set pressure, rated flow or exponent, also one set by a poke,
    // counts from the next Tic1 on.
    BerechneConstA();
}

bool TElBypass::AntrLaeuft() const { return std::fabs(SchiebeReg->Fluss_SI_s) > FBemessungsFluss_SI_s; }

void TElBypass::BerechneConstA() {
    try {
        // Scales the curve so that the set pressure gives the rated flow. With the defaults the
        // exponent is 4 * 1 MPa = 4, so ConstA = 0.001 / (e^4 - 1) = 0.001 / 53.6, about 0.0000187
        // m³/s.
        ConstA = korvex::fluid::Div(FBemessungsFluss_SI_s,
                                    korvex::fluid::Exp(korvex::PaToMPa(FExp * FMaxDruck_SI)) - 1);
    } catch (const EFluidMath&) {
        ConstA = 0.001 / (std::exp(0.5) - 1);
    }
}

double TElBypass::Fluss_vs_Druck_SI(double p) const {
    // The cap keeps exp from overflowing: with FExp = 4, pressures above 4 MPa all give the flow
    // of 4 MPa.
    const double e = std::min(korvex::PaToMPa(FExp * p), MaxExponent);
    return (std::exp(e) - 1) * ConstA;
}

double TElBypass::Druck_vs_Fluss_SI(double q) const {
    double r;
    if (q > 0) {
        try {
            // The inverse of Fluss_vs_Druck_SI below its cap. With the defaults, q = 0.001 gives
            // ln(53.6 + 1) = 4, and 4 MPa / 4 is the set pressure of 1000000 Pa.
            r = korvex::fluid::Div(korvex::MPaToPa(korvex::fluid::Ln(korvex::fluid::Div(q, ConstA) + 1)), FExp);
        } catch (const EFluidMath&) {
            r = FMaxDruck_SI;  // sign(q) × the set pressure
        }
    } else {
        // Uses the set pressure, not the present one: with the default, zero flow gives -10000000
        // Pa.
        r = Sperrzweig(FMaxDruck_SI, q);
    }
    if (SchiebeReg->FUseSimpleResist) r += SchiebeReg->FliessDruck_SI(q, false);
    return r;
}

void TElBypass::BerechneNeuenFluss(int32_t neuFlussCount, double statDruck_SI, double& fluss_SI_tic) {
    // Starts the search at the flow the characteristic gives for this pressure, not at the last
    // flow as the check valve does.
    const double x = Solve(Fluss_vs_Druck_SI(statDruck_SI), BypassSuchBereich_SI_s, statDruck_SI);
    fluss_SI_tic = x * SimGlobals().ScanTimeSeconds();
    LastFlussCount = neuFlussCount;
}

void TElBypass::PokeMaxDruck(uint32_t bits) {
    float bar;
    // Copies the bit pattern instead of converting the number: 0x3F800000 is 1.0 bar and sets
    // 100000 Pa. Infinity and NaN leave the set pressure as it was.
    std::memcpy(&bar, &bits, sizeof bar);
    if (std::isfinite(bar)) FMaxDruck_SI = bar * PaProBar;
}

std::unique_ptr<TPokeList> TElBypass::PokeProcList() {
    auto list = TElStatik::PokeProcList();
    // The entry captures this, so the list must not be used after the valve is gone.
    list->Add("MaxDruck [bar;REAL]", [this](uint32_t& v) { PokeMaxDruck(v); }, pnMaxDruck, ptDWord);
    return list;
}
