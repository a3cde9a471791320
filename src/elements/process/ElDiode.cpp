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

void TElDiode::InitDefaults() {
    TLinFluidElement<TElStatik>::InitDefaults();
    FMaxDurchFluss_SI = 0.01;
    InitLinFluid(VentilLaenge_my);
}

void TElDiode::Store(TZStream& s) {
    TElStatik::Store(s);
    StoreLinFluid(s);
    s.WriteReal(FMaxDurchFluss_SI);
    s.WriteDWord(ElDiodeReserve1);
    s.WriteDWord(ElDiodeReserve2);
}

void TElDiode::Load(TZStream& s) {
    TElStatik::Load(s);
    LoadLinFluid(s);
    const int32_t v = StreamFileVersion;
    FMaxDurchFluss_SI = s.ReadReal();
    if (v < 82) FMaxDurchFluss_SI = korvex::MlToSi(FMaxDurchFluss_SI);  // ml/s
    if (v >= 69) {
        ElDiodeReserve1 = s.ReadDWord();
        ElDiodeReserve2 = s.ReadDWord();
    }
}

double TElDiode::Druck_vs_Fluss_SI(double q) const {
    const double a = std::fabs(SchiebeReg->StatDruck_SI);
    if (q > 0) {
        const double b = SchiebeReg->FliessDruck_SI(q, SchiebeReg->MitBernoulli);
        return b + std::max(a - std::fabs(b), 1.0) * q / 10;
    }
    return Sperrzweig(a, q);
}

void TElDiode::BerechneNeuenFluss(int32_t, double statDruck_SI, double& fluss_SI_tic) {
    const double start = fluss_SI_tic / SimGlobals().ScanTimeSeconds();
    double x = Solve(start, DiodeSuchBereich_SI_s, statDruck_SI);
    if (std::fabs(x) > DiodeNochmal_SI_s) x = Solve(start, DiodeSuchBereich_SI_s, statDruck_SI);
    fluss_SI_tic = x * SimGlobals().ScanTimeSeconds();
}

// ---- relief valve -------------------------------------------------------------------------

void TElBypass::InitDefaults() {
    TLinFluidElement<TElStatik>::InitDefaults();
    FMaxDruck_SI = 1000000;
    FBemessungsFluss_SI_s = 0.001;
    FExp = 4;
    InitLinFluid(VentilLaenge_my);
}

void TElBypass::Store(TZStream& s) {
    TElStatik::Store(s);
    StoreLinFluid(s);
    s.WriteReal(FMaxDruck_SI);
    s.WriteReal(FBemessungsFluss_SI_s);
    s.WriteInteger(FExp);
    s.WriteInteger(0);
    ElBypassOpts = FDiode ? 1 : 0;
    s.WriteWord(ElBypassOpts);
    s.WriteWord(ElBypassReservW1);
    s.WriteDWord(ElBypassReserve2);
}

void TElBypass::Load(TZStream& s) {
    TElStatik::Load(s);
    LoadLinFluid(s);
    const bool alt = StreamFileVersion < 82;
    FMaxDruck_SI = s.ReadReal();
    if (alt) FMaxDruck_SI *= 100;  // hPa
    FBemessungsFluss_SI_s = s.ReadReal();
    if (alt) FBemessungsFluss_SI_s = korvex::MlToSi(FBemessungsFluss_SI_s);  // ml/s
    FExp = s.ReadInteger();
    (void)s.ReadInteger();
    ElBypassOpts = s.ReadWord();
    ElBypassReservW1 = s.ReadWord();
    ElBypassReserve2 = s.ReadDWord();
    FDiode = (ElBypassOpts & 1) != 0;
}

void TElBypass::Tic1() {
    TElStatik::Tic1();
    const bool laeuft = AntrLaeuft();
    if (laeuft != LastLaeuft) SetSimChanged(true);
    LastLaeuft = laeuft;
    BerechneConstA();
}

bool TElBypass::AntrLaeuft() const { return std::fabs(SchiebeReg->Fluss_SI_s) > FBemessungsFluss_SI_s; }

void TElBypass::BerechneConstA() {
    try {
        ConstA = korvex::fluid::Div(FBemessungsFluss_SI_s,
                                    korvex::fluid::Exp(korvex::PaToMPa(FExp * FMaxDruck_SI)) - 1);
    } catch (const EFluidMath&) {
        ConstA = 0.001 / (std::exp(0.5) - 1);
    }
}

double TElBypass::Fluss_vs_Druck_SI(double p) const {
    const double e = std::min(korvex::PaToMPa(FExp * p), MaxExponent);
    return (std::exp(e) - 1) * ConstA;
}

double TElBypass::Druck_vs_Fluss_SI(double q) const {
    double r;
    if (q > 0) {
        try {
            r = korvex::fluid::Div(korvex::MPaToPa(korvex::fluid::Ln(korvex::fluid::Div(q, ConstA) + 1)), FExp);
        } catch (const EFluidMath&) {
            r = FMaxDruck_SI;  // sign(q) × the set pressure
        }
    } else {
        r = Sperrzweig(FMaxDruck_SI, q);
    }
    if (SchiebeReg->FUseSimpleResist) r += SchiebeReg->FliessDruck_SI(q, false);
    return r;
}

void TElBypass::BerechneNeuenFluss(int32_t neuFlussCount, double statDruck_SI, double& fluss_SI_tic) {
    const double x = Solve(Fluss_vs_Druck_SI(statDruck_SI), BypassSuchBereich_SI_s, statDruck_SI);
    fluss_SI_tic = x * SimGlobals().ScanTimeSeconds();
    LastFlussCount = neuFlussCount;
}

void TElBypass::SetMaxDruck_SI(double value) {
    SetWithUnDo(*this, FMaxDruck_SI, value, KORVEX_UNDO_SETTER(TElBypass, SetMaxDruck_SI));
}

void TElBypass::SetBemessungsFluss_SI_s(double value) {
    SetWithUnDo(*this, FBemessungsFluss_SI_s, value, KORVEX_UNDO_SETTER(TElBypass, SetBemessungsFluss_SI_s));
}

void TElBypass::SetDiode(bool value) {
    SetWithUnDo(*this, FDiode, value, KORVEX_UNDO_SETTER(TElBypass, SetDiode));
}

void TElBypass::SetExp(int32_t value) {
    SetWithUnDo(*this, FExp, value, KORVEX_UNDO_SETTER(TElBypass, SetExp));
}

void TElBypass::PokeMaxDruck(uint32_t bits) {
    float bar;
    std::memcpy(&bar, &bits, sizeof bar);
    if (std::isfinite(bar)) FMaxDruck_SI = bar * PaProBar;
}

std::unique_ptr<TPokeList> TElBypass::PokeProcList() {
    auto list = TElStatik::PokeProcList();
    list->Add("MaxDruck [bar;REAL]", [this](uint32_t& v) { PokeMaxDruck(v); }, pnMaxDruck, ptDWord);
    return list;
}
