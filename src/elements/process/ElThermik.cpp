/*
 * Simulates heat in solid bodies, with the elements that feed it, measure it and switch on it. A
 * thermal mass is a grid of cells in kelvin; its Tic3 lets neighbouring cells and the surroundings
 * exchange heat, using constants or characteristic curves. A heater puts its drive's energy into
 * the cells it covers, while thermometer and thermostat look up the cell at their position in Tic6
 * and set a signal or a bit. They find the masses through ThermMassenListe, which a mass enters in
 * JoinGlobalLists. The Fields lists say what each class stores and in which order.
 */
#include "elements/process/ElThermik.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/FloatCell.h"
#include "core/SiUnits.h"
#include "core/Units.h"
#include "core/ZStream.h"
#include "drives/Antr.h"
#include "elements/signal/SensorLists.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"
#include "signals/IntfInfo.h"
#include "signals/MethInfo.h"
#include "signals/MethKeywords.h"

namespace {

constexpr double Kelvin0 = 273.15;
constexpr double TetaMin_K = 223.15;
// A grid beyond this many cells is no real mass: a damaged file.
constexpr int64_t MaxZellen = 1000000;

void WriteOperand(TZStream& s, const korvex::TStreamOperand& o) { s.WriteA(o.Sym, o.Kom); }

}  // namespace

// ---- characteristic curve -----------------------------------------------------------------

TElemList& KennLinienListe() {
    static TElemList list;
    return list;
}

TElKennLinie::TElKennLinie() = default;
TElKennLinie::~TElKennLinie() = default;

void TElKennLinie::JoinGlobalLists() {
    TElStatik::JoinGlobalLists();
    if (!GroupDummy) AddToList(KennLinienListe());
}

// Width of one interval: 5 points from 0 to 100 give 25. Fewer than two points give 0, which Wert
// takes as no curve.
void TElKennLinie::BerechneXStep() {
    XStep = FAnzahl > 1 ? (XMax - XMin) / static_cast<float>(FAnzahl - 1) : 0.0f;
}

// Points already there keep their values and new ones start at 0. XStep is not touched, so
// BerechneXStep or Init must run afterwards, as in the load step.
void TElKennLinie::SetPunktAnzahl(int32_t n) {
    if (n < 0) return;
    FAnzahl = n;
    Werte.resize(static_cast<std::size_t>(n), 0.0f);
}

// Lays the existing points on a straight line, so the count must be set first. With 5 points and y
// from 0 to 1 the values become 0, 0.25, 0.5, 0.75 and 1; without an x range every point gets
// startY.
void TElKennLinie::Init(double startX, double endX, double startY, double endY) {
    XMin = static_cast<float>(startX);
    XMax = static_cast<float>(endX);
    BerechneXStep();
    const double range = double(XMax) - XMin;
    for (int32_t i = 0; i < FAnzahl; ++i)
        Werte[static_cast<std::size_t>(i)] =
            static_cast<float>(range != 0 ? startY + i * XStep / range * (endY - startY) : startY);
}

// Interpolates between the two points around x and extends the first or last interval beyond the
// ends. With XMin 0, XStep 25 and the values 0, 0.25, 0.5, 0.75, 1, x = 30 gives 0.25 + 0.25 * 5 /
// 25 = 0.3, and x = 120 continues interval 3 to 1.2.
double TElKennLinie::Wert(double x) const {
    // Fewer than two points, or a curve never initialised, has no line to follow.
    if (FAnzahl < 2 || XStep == 0 || static_cast<int32_t>(Werte.size()) < FAnzahl) return 1.0;
    const double q = (x - XMin) / XStep;
    // The quotient is bounded before the cast, since converting a double outside the integer range
    // is undefined; a quotient that is not finite takes interval 0.
    int32_t i = std::isfinite(q) ? static_cast<int32_t>(std::clamp(std::trunc(q), -1.0, double(FAnzahl))) : 0;
    i = std::clamp(i, 0, FAnzahl - 2);
    const double x0 = i * double(XStep) + XMin;
    const double w0 = Werte[static_cast<std::size_t>(i)], w1 = Werte[static_cast<std::size_t>(i) + 1];
    return w0 + (w1 - w0) * (x - x0) / XStep;
}

namespace {
// An operand of the curve: its symbol and comment texts (the address is not kept).
template <korvex::TStreamOperand TElKennLinie::*M>
korvex::TFieldList<TElKennLinie>::Entry Operand() {
    return korvex::TFieldList<TElKennLinie>::Step([](TElKennLinie& k, TZStream& s) { WriteOperand(s, k.*M); },
                                                  [](TElKennLinie& k, TZStream& s) { k.*M = s.ReadA(); });
}
}  // namespace

const korvex::TFieldList<TElKennLinie>& TElKennLinie::Fields() {
    using F = korvex::TFieldList<TElKennLinie>;
    static const F list{
        F::Of(&TElKennLinie::XName, "XName").Caption("X-Achse"),
        F::Of(&TElKennLinie::YName, "YName").Caption("Y-Achse"),
        F::Of(&TElKennLinie::XUnit, "XUnit"),
        F::Of(&TElKennLinie::YUnit, "YUnit"),
        F::Of(&TElKennLinie::XMin, "XMin").Caption("XMin").Changed(&TElKennLinie::BerechneXStep),
        F::Of(&TElKennLinie::XMax, "XMax").Caption("XMax").Changed(&TElKennLinie::BerechneXStep),
        // The points: their count, then their values.
        F::Step(
            [](TElKennLinie& k, TZStream& s) {
                s.WriteInteger(k.FAnzahl);
                for (int32_t i = 0; i < k.FAnzahl; ++i) s.WriteSingle(k.Werte[static_cast<std::size_t>(i)]);
            },
            [](TElKennLinie& k, TZStream& s) {
                k.SetPunktAnzahl(s.ReadCount(4));
                for (float& w : k.Werte) w = s.ReadSingle();
                k.BerechneXStep();
            }),
        F::Of(&TElKennLinie::FAdrsAktiv, "AdrsAktiv"),
        Operand<&TElKennLinie::FXAdr>(),
        Operand<&TElKennLinie::FYAdr>(),
        F::Reserve(&TElKennLinie::ElKennReserve).Since(69),
        Operand<&TElKennLinie::FXAdrR>().Since(70),
        Operand<&TElKennLinie::FYAdrR>().Since(70),
        F::AfterDefaults([](TElKennLinie& k) { k.SetVisColorRun(0x008000); }),
    };
    return list;
}

// One more than the highest number in use, without filling gaps: numbers 3 and 7 give 8, and the
// first curve gets 1. The prefix counts anywhere in a name, provided only digits follow it.
std::string NeuerKennLinienName() {
    static const std::string prefix = "Neue_Kennlinie_";
    int32_t max = 0;
    for (TEl* el : KennLinienListe()) {
        const std::string& name = el->GetElName();
        const auto at = name.find(prefix);
        if (at == std::string::npos) continue;
        const std::string rest = name.substr(at + prefix.size());
        int32_t nr = -1;
        // At most nine digits pass, so neither stoi nor the later max + 1 can overflow. Other
        // endings leave -1, which never raises max.
        if (!rest.empty() && rest.size() < 10 && std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; }))
            nr = std::stoi(rest);
        max = std::max(max, nr);
    }
    return prefix + std::to_string(max + 1);
}

// ---- thermal mass -------------------------------------------------------------------------

TElemList& ThermMassenListe() {
    static TElemList list;
    return list;
}

TElThermMasse::TElThermMasse() {
    Tics.Include(Tn3);
    SetTeilung(DivX, DivY, DivZ);
}

void TElThermMasse::JoinGlobalLists() {
    TElStatik::JoinGlobalLists();
    if (!GroupDummy) AddToList(ThermMassenListe());
    // Counting starts when the mass joins, otherwise its first Tic3 would take in all the virtual
    // time before that.
    LastVT = SimGlobals().VirtualTime();
}

// A curve takes precedence over the constant. Tic3 passes the cell's temperature, so these curves
// run over kelvin, unlike the heater's curve, which is asked in °C.
double TElThermMasse::Capa(double t) const { return FCapaLinie ? FCapaLinie->Wert(t) : FCapa; }
double TElThermMasse::LeitInnen(double t) const { return FLeitInnenLinie ? FLeitInnenLinie->Wert(t) : FLeitInnen; }
double TElThermMasse::LeitAussen(double t) const { return FLeitAussenLinie ? FLeitAussenLinie->Wert(t) : FLeitAussen; }

namespace {

// A division of at most `limit` cells; each factor is bounded first, so the product cannot
// overflow whatever a file holds.
bool TeilungOk(int32_t x, int32_t y, int32_t z, int64_t limit) {
    // Zero is allowed and means a mass without cells. With the limit of 1000000 per factor the
    // product is at most 10^18, which a 64-bit integer holds.
    if (x < 0 || y < 0 || z < 0 || x > limit || y > limit || z > limit) return false;
    return int64_t{x} * y * z <= limit;
}

}  // namespace

// A rejected division leaves the grid as it was. An accepted one, even an unchanged one, discards
// the cells' temperatures and starts them at the surroundings', so FTetaUmgebung_K must be set
// before.
void TElThermMasse::SetTeilung(int32_t x, int32_t y, int32_t z) {
    if (!TeilungOk(x, y, z, MaxZellen)) return;
    DivX = x;
    DivY = y;
    DivZ = z;
    FTeta.assign(static_cast<std::size_t>(x) * y * z, FTetaUmgebung_K);
    BerechneGeometrie();
}

void TElThermMasse::BerechneGeometrie() {
    // Noted before the early return, so that Tic3 does not call again at every step for a size or
    // division without cells; the factors then keep their old values.
    FGeometrieSize = FSize;
    if (DivX <= 0 || DivY <= 0 || DivZ <= 0 || FSize.kx <= 0 || FSize.ky <= 0 || FSize.kz <= 0) return;
    // Reciprocal cell edges per millimetre, numbered like the faces in Tic3: 1 and 2 along z, 3
    // and 5 along y, 4 and 6 along x. A size of 100000 micrometres in 10 cells gives edges of 10
    // mm and a factor of 0.1.
    Tiefe[1] = Tiefe[2] = 1000.0 * DivZ / FSize.kz;
    Tiefe[3] = Tiefe[5] = 1000.0 * DivY / FSize.ky;
    Tiefe[4] = Tiefe[6] = 1000.0 * DivX / FSize.kx;
    for (int n = 1; n <= 6; ++n) TiefeQ[static_cast<std::size_t>(n)] = Tiefe[static_cast<std::size_t>(n)] * Tiefe[static_cast<std::size_t>(n)];
    // Cubic millimetres, with each edge cut to whole millimetres by integer division. An edge
    // below 1 mm makes the volume 0, and Energiezufuhr then does nothing.
    ZellenVolumen = double(FSize.kx / 1000 / DivX) * double(FSize.ky / 1000 / DivY) * double(FSize.kz / 1000 / DivZ);
}

void TElThermMasse::SetSize(const TVect& s) {
    TElStatik::SetSize(s);
    BerechneGeometrie();
}

void TElThermMasse::SetzeAlleTeta(double teta_K) { std::fill(FTeta.begin(), FTeta.end(), teta_K); }

// "Reset" (23): 1 puts every cell back to the surroundings; "SET_TETA" (106): a 32-bit
// float in °C for every cell.
void TElThermMasse::PokeReset(uint32_t v) {
    ResetTetaAktiv = v == 1;
    if (ResetTetaAktiv) SetzeAlleTeta(FTetaUmgebung_K);
}

void TElThermMasse::PokeTeta(uint32_t v) {
    const float c = korvex::CellFloat(v);
    if (!std::isfinite(c)) return;  // a NaN must not reach the cells
    PokedTeta_C = c;
    SetzeAlleTeta(double(c) + Kelvin0);
}

std::unique_ptr<TPokeList> TElThermMasse::PokeProcList() {
    auto list = TElStatik::PokeProcList();
    list->Add("Reset", [this](uint32_t& v) { PokeReset(v); }, pnResetThermMasse, ptWord);
    return list;
}

namespace {
const TAntrDeklaName ThermMasseNames[] = {
    {korvex::kw::ResetTeta, pnResetThermMasse, ptBit, u_None, rwRW},
    {korvex::kw::SetTeta, pnSetTeta, ptReal, u_C, rwRW},
};
}  // namespace

bool TElThermMasse::EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) {
    return korvex::MatchDeklaNamesIn(*this, ThermMasseNames, nameUpper, rec, list) ||
           TElStatik::EdiElemDeklaNameToOper(nameUpper, rec, list);
}

TPokeProc TElThermMasse::EdiElemNumGetMethod(TPokeNum num, int32_t subNr) {
    if (num == pnResetThermMasse) return [this](uint32_t& v) { v = ResetTetaAktiv ? 1u : 0u; };
    // Gives back the last value poked in °C, not the present temperature of a cell.
    if (num == pnSetTeta) return [this](uint32_t& v) { v = korvex::FloatCell(PokedTeta_C); };
    return TElStatik::EdiElemNumGetMethod(num, subNr);
}

TPokeProc TElThermMasse::EdiElemNumSetMethod(TPokeNum num, int32_t subNr) {
    if (num == pnResetThermMasse) return [this](uint32_t& v) { PokeReset(v); };
    if (num == pnSetTeta) return [this](uint32_t& v) { PokeTeta(v); };
    return TElStatik::EdiElemNumSetMethod(num, subNr);
}

void TElThermMasse::Tic3() {
    const int64_t vt = SimGlobals().VirtualTime();
    const int64_t dt = vt - LastVT;
    // Shorter intervals are not lost, since LastVT moves only when a step is made. With FZeitKonst
    // 100 and calls every 30 ms, the fourth call makes one step over 120 ms.
    if (dt < FZeitKonst) return;
    LastVT = vt;
    // The geometry follows a size set without the editor (a file, a script) before it counts.
    if (!(FGeometrieSize == FSize)) BerechneGeometrie();
    const double dts = static_cast<double>(dt);
    // Without curves the capacity and conductivities are constants, asked once.
    const bool konstant = !FCapaLinie && !FLeitInnenLinie && !FLeitAussenLinie;
    // The cells lie in one array with z running fastest, so a step in y skips DivZ cells and a
    // step in x skips DivY * DivZ. This must agree with Index.
    const auto sy = static_cast<std::ptrdiff_t>(DivZ), sx = static_cast<std::ptrdiff_t>(DivY) * DivZ;
    // Faces: z - 1, z + 1, y - 1, x + 1, y + 1, x - 1; the index step to the neighbour.
    const std::ptrdiff_t schritt[7] = {0, -1, 1, -sy, sx, sy, -sx};
    double* teta = FTeta.data();
    for (int32_t i = 0; i < DivX; ++i)
        for (int32_t j = 0; j < DivY; ++j)
            for (int32_t k = 0; k < DivZ; ++k) {
                const auto c = static_cast<std::ptrdiff_t>(Index(i, j, k));
                const bool innen[7] = {false, k > 0, k + 1 < DivZ, j > 0, i + 1 < DivX, j + 1 < DivY, i > 0};
                // Works in place: t collects this cell's exchange over its six faces, while inner
                // neighbours change at once and later cells see the new values. An inner face is
                // handled twice in a step, once from each side.
                double t = teta[c];
                for (int n = 1; n <= 6; ++n) {
                    const std::size_t nn = static_cast<std::size_t>(n);
                    if (!innen[n]) {
                        const double aussen = konstant ? FLeitAussen : LeitAussen(t);
                        const double capa = konstant ? FCapa : Capa(t);
                        t += (FTetaUmgebung_K - t) * korvex::PerMmMsToSi(aussen * Tiefe[nn] * dts) / capa;
                    } else {
                        double& tn = teta[c + schritt[n]];
                        const double leit = konstant ? FLeitInnen : LeitInnen(t);
                        // What one cell gains the other loses, so their sum stays the same. With
                        // 300 K, 320 K and a factor of 0.1 they become 302 and 318. The cap of 0.5
                        // lets them meet at the mean, 310 K; more would overshoot.
                        const double d = (tn - t) * std::min(0.5, leit * TiefeQ[nn] * dts / 1000.0);
                        t += d;
                        tn -= d;
                    }
                }
                teta[c] = t;
            }
}

bool TElThermMasse::GiveTemperatur_K(const TVect& v, double& teta_K) const {
    if (!Inside(v) || DivX <= 0 || DivY <= 0 || DivZ <= 0) return false;
    // Cell edges are whole micrometres, so a remainder at the far side belongs to no cell. A size
    // of 100000 in 3 cells gives 33333; a point at 99999 gets index 3 and the answer false, with
    // teta_K left alone.
    const int32_t cx = FSize.kx / DivX, cy = FSize.ky / DivY, cz = FSize.kz / DivZ;
    if (cx <= 0 || cy <= 0 || cz <= 0) return false;
    const int32_t i = (v.kx - FAbsPos.kx) / cx, j = (v.ky - FAbsPos.ky) / cy, k = (v.kz - FAbsPos.kz) / cz;
    if (i >= DivX || j >= DivY || k >= DivZ) return false;
    teta_K = Teta(i, j, k);
    return true;
}

// Spreads the energy evenly over the cells that the element's box covers. The element's position
// must lie inside the mass; a box reaching past the far side puts all its energy into the cells
// that exist. Without an efficiency function the whole energy counts.
void TElThermMasse::Energiezufuhr(const TEl& el, double energie_SI, const std::function<float(float)>& wirkungsGrad) {
    if (!Inside(el.FAbsPos) || DivX <= 0 || DivY <= 0 || DivZ <= 0) return;
    if (!(FGeometrieSize == FSize)) BerechneGeometrie();
    const TVect c{FSize.kx / DivX, FSize.ky / DivY, FSize.kz / DivZ};
    if (c.kx <= 0 || c.ky <= 0 || c.kz <= 0 || !(ZellenVolumen > 0)) return;
    const TVect div{DivX, DivY, DivZ};
    TVect lo{}, hi{};
    for (TKoord a : {TKoord::kx, TKoord::ky, TKoord::kz}) {
        // Counted in 64 bits, as position plus size may exceed 32. With cells of 10000, an element
        // at offset 15000 with size 20000 covers cells 1 to 3. A start in the remainder beyond the
        // last cell leaves hi below lo, and nothing is heated.
        lo[a] = static_cast<int32_t>((int64_t{el.FAbsPos[a]} - FAbsPos[a]) / c[a]);
        hi[a] = static_cast<int32_t>(std::min<int64_t>((int64_t{el.FAbsPos[a]} + el.FSize[a] - FAbsPos[a]) / c[a], div[a] - 1));
        if (hi[a] < lo[a]) return;
    }
    const double n = double(hi.kx - lo.kx + 1) * (hi.ky - lo.ky + 1) * (hi.kz - lo.kz + 1);
    const double e = energie_SI / n;
    const double capa0 = Capa(0);
    for (int32_t i = lo.kx; i <= hi.kx; ++i)
        for (int32_t j = lo.ky; j <= hi.ky; ++j)
            for (int32_t k = lo.kz; k <= hi.kz; ++k) {
                double& t = Teta(i, j, k);
                const double eta = wirkungsGrad ? wirkungsGrad(static_cast<float>(t)) : 1.0;
                // The factor 1000 turns cubic millimetres into the cubic centimetres of the
                // capacity: 10 J into 1000 mm³ at 2 J/(cm³ K) raise the cell by 5 K.
                t += eta * e * 1000.0 / (capa0 * ZellenVolumen);
                t = std::max(t, TetaMin_K);
            }
}

const korvex::TFieldList<TElThermMasse>& TElThermMasse::Fields() {
    using F = korvex::TFieldList<TElThermMasse>;
    static const F list{
        // The grid's division; the cells are made once the surroundings' temperature is read.
        F::Step(
            [](TElThermMasse& m, TZStream& s) {
                s.WriteInteger(m.DivX);
                s.WriteInteger(m.DivY);
                s.WriteInteger(m.DivZ);
            },
            [](TElThermMasse& m, TZStream& s) {
                const std::size_t at = s.FilePos();
                const int32_t x = s.ReadInteger(), y = s.ReadInteger(), z = s.ReadInteger();
                // SetTeilung would ignore a bad division without a word, so it is caught here and
                // reported at the position where the three numbers begin.
                if (!TeilungOk(x, y, z, MaxZellen))
                    s.Corrupt("'" + m.GetElName() + "': Teilung " + std::to_string(x) + " x " + std::to_string(y) +
                                  " x " + std::to_string(z) + " (höchstens " + std::to_string(MaxZellen) + " Zellen)",
                              at);
                m.DivX = x;
                m.DivY = y;
                m.DivZ = z;
            }),
        F::Of(&TElThermMasse::FTetaUmgebung_K, "TetaUmgebung_K").Unit(korvex::UnitSi(usTetaSet)).Caption("Umgebungstemperatur"),
        F::AfterLoad([](TElThermMasse& m) { m.SetTeilung(m.DivX, m.DivY, m.DivZ); }),
        F::Of(&TElThermMasse::FCapa, "Capa").Caption("Wärmekapazität J / (cm^3 * K)"),
        F::Ptr(&TElThermMasse::FCapaLinie),
        F::Of(&TElThermMasse::FLeitInnen, "LeitInnen").Caption("Innere Leitfähigkeit W / (m * K)"),
        F::Ptr(&TElThermMasse::FLeitInnenLinie),
        F::Of(&TElThermMasse::FLeitAussen, "LeitAussen").Caption("Äußere Leitfähigkeit willk. Einheiten"),
        F::Ptr(&TElThermMasse::FLeitAussenLinie),
        F::Of(&TElThermMasse::FZeitKonst, "ZeitKonst"),
        F::Reserve(&TElThermMasse::ElThermMasseRealRes).Since(69),
        F::Reserve(&TElThermMasse::ElThermMasseReserve).Since(69),
    };
    return list;
}

// A mass must not keep a curve that is being removed; with the pointer gone the constant applies
// again. A further curve pointer belongs here and in DoYouHavePointerTo.
void TElThermMasse::RemoveAusLokalenListen(TModul* removed) {
    TElStatik::RemoveAusLokalenListen(removed);
    for (TElKennLinie** l : {&FCapaLinie, &FLeitInnenLinie, &FLeitAussenLinie})
        if (*l == removed) *l = nullptr;
}

bool TElThermMasse::DoYouHavePointerTo(const TModul* m) const {
    return TElStatik::DoYouHavePointerTo(m) || (m && (m == FCapaLinie || m == FLeitInnenLinie || m == FLeitAussenLinie));
}

// ---- thermometer --------------------------------------------------------------------------

namespace {

// The first mass that holds the point gives its temperature.
template <class F>
void JedeMasseAn(const TVect& p, bool nurErste, F f) {
    for (TEl* el : ThermMassenListe()) {
        auto* m = static_cast<TElThermMasse*>(el);
        double t = 0;
        if (m->FModulIsUnTot || !m->GiveTemperatur_K(p, t)) continue;
        f(t);
        if (nurErste) return;
    }
}

}  // namespace

TElThermometer::TElThermometer() { Tics.Include(Tn6); }

TIntfInfo* TElThermometer::IntfTeta() const { return korvex::SignalAt(*this, 0); }

void TElThermometer::IntfInfoNames(TIntfInfoPhase phase) {
    TElAmorphAdr::IntfInfoNames(phase);
    if (phase == iiCreate) NewIntfInfoDefault();
    if (phase == iiInit)
        if (TIntfInfo* s = IntfTeta())
            s->InitUsed(korvex::Caption4("Anzeigewert", "Display value", "Indication de valeur", "Indicación del valor"),
                        atSWord, mbEing);
}

void TElThermometer::Tic6() {
    // Where no mass holds the thermometer, the monitor and the signal keep their last values.
    JedeMasseAn(FAbsPos, true, [this](double t) {
        FMonitorTeta_K = t;
        // 300 K show as 300, 26.85 °C or 80.33 °F; the signal carries the number in the chosen
        // unit.
        const double v = FGradEinheit == geKelvin ? t : (FGradEinheit == geCelsius ? t - Kelvin0 : t * 1.8 - 459.67);
        if (TIntfInfo* s = IntfTeta()) s->SetScaledValue_SI(v);
    });
}

void TElThermometer::SetGradEinheit(TGradEinheit v) {
    SetWithUnDo(*this, FGradEinheit, v, KORVEX_UNDO_SETTER(TElThermometer, SetGradEinheit));
}

void TElThermometer::Store(TZStream& s) {
    TElAmorphAdr::Store(s);
    Fields().Store(*this, s);
}

void TElThermometer::Load(TZStream& s) {
    // Files before version 82 hold the signal in its old record.
    if (StreamFileVersion >= 82) {
        TElAmorphAdr::Load(s);
    } else {
        TElStatik::Load(s);
        korvex::ReadIntfInfoOld(s, IntfTeta());
    }
    Fields().Load(*this, s);
}

const korvex::TFieldList<TElThermometer>& TElThermometer::Fields() {
    using F = korvex::TFieldList<TElThermometer>;
    static const F list{
        F::Step([](TElThermometer& t, TZStream& s) { s.WriteByte(t.FGradEinheit); },
                [](TElThermometer& t, TZStream& s) {
                    const std::size_t at = s.FilePos();
                    const uint8_t e = s.ReadByte();
                    if (e > geFahrenheit) s.Corrupt("'" + t.GetElName() + "': Einheit " + std::to_string(e), at);
                    t.FGradEinheit = static_cast<TGradEinheit>(e);
                })
            .Since(83),
        // The warning flag (it lives in the target record).
        F::Step([](TElThermometer& t, TZStream& s) { s.WriteByteFlags({t.FTarget.FWarnen}); },
                [](TElThermometer& t, TZStream& s) { s.ReadByteFlags({&t.FTarget.FWarnen}); })
            .Since(83),
        F::Reserve(&TElThermometer::FThermoResW1).Since(83),
        F::Reserve(&TElThermometer::FThermoResD1).Since(83),
        F::Reserve(&TElThermometer::FThermoResD2).Since(83),
        F::Reserve(&TElThermometer::FThermoResR1).Since(83),
        // Older files: one code of unit and scale (even: whole degrees, odd: tenths), before
        // version 82 two reserves after it.
        F::Older(83,
                 [](TElThermometer& t, TZStream& s) {
                     const uint8_t code = s.ReadByte();
                     // Code 3 gives unit 1 and a scale of 0.1. A code above 5 leaves unit and
                     // scale as they are.
                     if (code <= 5) {
                         t.FGradEinheit = static_cast<TGradEinheit>(code / 2);
                         if (TIntfInfo* teta = t.IntfTeta()) teta->SetScale_SI_digit(code % 2 ? 0.1 : 1.0);
                     }
                     if (StreamFileVersion < 82 && StreamFileVersion >= 69) {
                         (void)s.ReadDWord();
                         (void)s.ReadDWord();
                     }
                 }),
    };
    return list;
}

// ---- thermostat ---------------------------------------------------------------------------

TElThermostat::TElThermostat() { Tics.Include(Tn6); }

void TElThermostat::IntfInfoNames(TIntfInfoPhase phase) {
    TElBitBase::IntfInfoNames(phase);
    if (phase == iiInit)
        if (TIntfInfo* bit = IntfBit())
            bit->InitUsed(korvex::Caption4("Geschaltet", "Toggled", "Commuté", "Conmutado"), atBit, mbEing);
}

void TElThermostat::Tic6() {
    // Every mass at this position is judged in turn, so with overlapping masses the last one in
    // the list that is past a threshold decides the bit.
    JedeMasseAn(FAbsPos, false, [this](double t) {
        FMonitorTeta_K = t;
        TIntfInfo* bit = IntfBit();
        if (!bit || (FTyp != stSchliesser && FTyp != stOeffner)) return;
        const bool schliesser = FTyp == stSchliesser;
        // Between the two thresholds the bit stays as it is. With a switch point of 333.15 K and a
        // hysteresis of 5 K, stSchliesser is set above 333.15 and cleared below 328.15; stOeffner
        // does the opposite.
        if (t > FSchaltPunkt_K)
            bit->SX(schliesser);
        else if (t < FSchaltRunter_K)
            bit->SX(!schliesser);
    });
}

void TElThermostat::SetSchaltPunkt_K(double v) {
    if (std::isfinite(v)) korvex::SetField(*this, &TElThermostat::FSchaltPunkt_K, v);
}

void TElThermostat::SetHysterese_K(double v) {
    if (std::isfinite(v)) korvex::SetField(*this, &TElThermostat::FHysterese_K, v);
}

// Derived and not stored, so it must run after each change of either value and after loading; the
// branch for older files writes both fields directly.
void TElThermostat::RefreshSchaltRunter() { FSchaltRunter_K = FSchaltPunkt_K - FHysterese_K; }

const korvex::TFieldList<TElThermostat>& TElThermostat::Fields() {
    using F = korvex::TFieldList<TElThermostat>;
    static const F list{
        F::Of(&TElThermostat::FSchaltPunkt_K, "SchaltPunkt_K")
            .Unit(korvex::UnitSi(usTetaSet))
            .Caption("Schaltpunkt")
            .Since(83)
            .Changed(&TElThermostat::RefreshSchaltRunter),
        F::Of(&TElThermostat::FHysterese_K, "Hysterese_K")
            .Unit(korvex::UnitSi(usTetaSet))
            .Caption("Hysterese")
            .Since(83)
            .Changed(&TElThermostat::RefreshSchaltRunter),
        F::Of(&TElThermostat::FOptions).Since(83),
        F::Reserve(&TElThermostat::FThermoStatRes).Since(83),
        // Older files: tenths of a kelvin, and before version 82 the switch kind and two reserves.
        F::Older(83,
                 [](TElThermostat& t, TZStream& s) {
                     const int32_t v = StreamFileVersion;
                     t.FSchaltPunkt_K = s.ReadReal() / 10;
                     t.FHysterese_K = s.ReadReal() / 10;
                     if (v < 82) t.FTyp = s.ReadOrdinalAs(stKeiner);
                     t.FOptions = s.ReadDWord();
                     if (v < 82 && v >= 69) {
                         (void)s.ReadDWord();
                         (void)s.ReadDWord();
                     }
                 }),
        F::AfterLoad(&TElThermostat::RefreshSchaltRunter),
        F::AfterDefaults([](TElThermostat& t) {
            t.FTyp = stOeffner;
            t.SetVisColorRun(0x808080);
        }),
    };
    return list;
}

// ---- heater -------------------------------------------------------------------------------

TElHeizung::TElHeizung() { Tics.Include(Tn3); }

// Returns the plain efficiency for one cell and feeds the two monitor values with a sliding mean
// of nine parts old to one part new: 0.5 and a new 1.0 give 0.55. It runs per heated cell, so the
// means run over cells as well as time.
float TElHeizung::GetWirkungsgrad_K(float teta_K) {
    const float eta = FWirkungsGradLinie_C ? static_cast<float>(FWirkungsGradLinie_C->Wert(teta_K - Kelvin0)) : FWirkungsGrad;
    FMonitorWirkungsGrad = (9 * FMonitorWirkungsGrad + eta) / 10;
    FMonitorTeta_K = (teta_K + 9 * FMonitorTeta_K) / 10;
    return eta;
}

double TElHeizung::EnergieProScan() const {
    auto* drive = korvex::AntrOf(const_cast<TElHeizung*>(this)->GetRunAntrieb1());
    const double p = drive ? drive->GetReal_SI_s() : 0.0;
    // Power times scan time in milliseconds: 500 W over 20 ms give 10 J. Without a drive the
    // energy is 0 and Tic3 heats nothing.
    return p * SimGlobals().ScanTime() / 1000.0;
}

void TElHeizung::Tic3() {
    TElGetrieben::Tic3();
    const double e = EnergieProScan();
    for (TEl* el : ThermMassenListe()) {
        auto* m = static_cast<TElThermMasse*>(el);
        // Each mass is offered the full energy, and Energiezufuhr itself turns it down where the
        // mass does not hold the heater's position. A negative energy passes and cools.
        if (e != 0 && !FBlock && !m->FModulIsUnTot)
            m->Energiezufuhr(*this, e, [this](float t) { return GetWirkungsgrad_K(t); });
        FLpWirkungsGradVisible = true;
    }
}

const korvex::TFieldList<TElHeizung>& TElHeizung::Fields() {
    using F = korvex::TFieldList<TElHeizung>;
    static const F list{
        F::Of(&TElHeizung::FWirkungsGrad, "WirkungsGrad"),
        F::Ptr(&TElHeizung::FWirkungsGradLinie_C),
        F::Reserve(&TElHeizung::ElHeizungReserve1).Since(69),
        F::Reserve(&TElHeizung::ElHeizungReserve2).Since(69),
    };
    return list;
}

void TElHeizung::RemoveAusLokalenListen(TModul* removed) {
    TElGetrieben::RemoveAusLokalenListen(removed);
    if (removed == FWirkungsGradLinie_C) FWirkungsGradLinie_C = nullptr;
    if (removed == FNeueKurve) FNeueKurve = nullptr;
}

void TElHeizung::FreeNeueKurve(bool keepIfUsed) {
    // The pointer is given up first, so nothing reaches the curve through it during the removal.
    // keepIfUsed spares a curve that has become the efficiency curve.
    TElKennLinie* k = std::exchange(FNeueKurve, nullptr);
    if (k && !k->FModulIsUnTot && !(keepIfUsed && k == FWirkungsGradLinie_C)) k->MacheModulUnTot();
}

void TElHeizung::SetNeueKurve(TElKennLinie* k) {
    FreeNeueKurve(false);
    FNeueKurve = k;
}

void TElHeizung::EdiModulUserCancel() {
    // Must come before EdiModulCancel, which drops the pointer without removing the curve.
    FreeNeueKurve(false);
    TElGetrieben::EdiModulUserCancel();
}

void TElHeizung::EdiDoAfterGetData() {
    TElGetrieben::EdiDoAfterGetData();
    // The new curve stays only if it is the efficiency curve by now; otherwise it is removed.
    FreeNeueKurve(true);
}

void TElHeizung::EdiModulCancel() {
    // However the form ends, the next one has made no curve yet.
    FNeueKurve = nullptr;
    TElGetrieben::EdiModulCancel();
}

bool TElHeizung::DoYouHavePointerTo(const TModul* m) const {
    return TElGetrieben::DoYouHavePointerTo(m) || (m && m == FWirkungsGradLinie_C);
}
