/*
 * Does the arithmetic on mixtures: transfers between two of them, totals, density, mass, and
 * reading and writing the shares. FMenge_m3 is a stored sum of FAnteil, so the methods here that
 * change shares either adjust it in step or recount it with BestimmeMenge. Transfers that take an
 * amount lower it through the reference, which tells the caller what is still open. Density and
 * mass look up the media table and pass over shares whose slot is empty.
 */
#include "elements/process/MediumBase.h"

#include <algorithm>
#include <cmath>

#include "core/ZStream.h"
#include "elements/process/FluidMath.h"
#include "elements/process/Medium.h"

namespace {
// A mixture holding no more than this counts as empty.
constexpr double LeerGrenze_m3 = 1e-9;
// A rest that a source could not give below this counts as delivered.
constexpr double RestGrenze_m3 = 1e-14;
}  // namespace

void TMischung::BestimmeMenge() {
    FMenge_m3 = 0;
    for (double a : FAnteil) FMenge_m3 += a;
}

double TMischung::GetAnalyse(int32_t index) const { return korvex::fluid::Div(GetAnteil(index), FMenge_m3); }

double TMischung::MonitorMenge_m3() const {
    double sum = 0;
    for (double a : FAnteil) sum += a;
    return sum;
}

void TMischung::AddEinenAnteil(int32_t mediumNr, double menge_SI) {
    // A number outside the array raises in at(), before the total is touched.
    FAnteil.at(static_cast<std::size_t>(mediumNr)) += menge_SI;
    FMenge_m3 += menge_SI;
}

void TMischung::AllesNull() {
    FAnteil.fill(0);
    FMenge_m3 = 0;
    V32Dichte_SI = 1.0;
}

void TMischung::MediumGeloescht(int32_t nr) {
    if (nr < 0 || nr >= MedienAnzahl) return;
    FAnteil[static_cast<std::size_t>(nr)] = 0;
    // Recounted rather than reduced by the share, so no rounding remainder stays in the total.
    BestimmeMenge();
}

double TMischung::BestimmeDichte_SI() {
    V32Dichte_SI = 0;
    if (FMenge_m3 <= LeerGrenze_m3) {
        V32Dichte_SI = 1.0;
        return V32Dichte_SI;
    }
    const TMedienTabelle& table = MedienTabelle();
    // 1 m³ at 1000 kg/m³ with 3 m³ at 800 gives 0.25 * 1000 + 0.75 * 800 = 850. A share without a
    // medium still counts in the divisor but adds no density.
    for (int32_t i = 0; i < MedienAnzahl; ++i)
        if (const TMedium* m = table.Get(i)) V32Dichte_SI += FAnteil[static_cast<std::size_t>(i)] / FMenge_m3 * m->Dichte_kg_m3;
    return V32Dichte_SI;
}

double TMischung::BestimmeMasse_SI() const {
    double mass = 0;
    const TMedienTabelle& table = MedienTabelle();
    for (int32_t i = 0; i < MedienAnzahl; ++i)
        if (const TMedium* m = table.Get(i)) mass += FAnteil[static_cast<std::size_t>(i)] * m->Dichte_kg_m3;
    return mass;
}

void TMischung::UserNeueFuellung(double fuellung_m3) {
    if (FMenge_m3 <= LeerGrenze_m3) {
        // Clears remnants below the limit, which would otherwise be mixed into the even split.
        AllesNull();
        int32_t count = 0;
        const TMedienTabelle& table = MedienTabelle();
        for (int32_t i = 0; i < MedienAnzahl; ++i)
            if (table.IsDefined(i)) {
                // Each defined medium first gets the full amount and is divided by the count
                // afterwards: 6 m³ over three media leaves 2 m³ each. With no media defined the
                // mixture stays empty.
                FAnteil[static_cast<std::size_t>(i)] = fuellung_m3;
                ++count;
            }
        if (count > 0)
            for (double& a : FAnteil) a /= count;
    } else {
        const double f = fuellung_m3 / FMenge_m3;
        for (double& a : FAnteil) a *= f;
    }
    BestimmeMenge();
}

// The source must be another mixture: given itself, it would add its shares and then zero them.
void TMischung::MoveAlles_auch_ueberfuellend(TMischung& source) {
    for (int32_t i = 0; i < MedienAnzahl; ++i) {
        FAnteil[static_cast<std::size_t>(i)] += source.FAnteil[static_cast<std::size_t>(i)];
        source.FAnteil[static_cast<std::size_t>(i)] = 0;
    }
    FMenge_m3 += source.FMenge_m3;
    source.FMenge_m3 = 0;
}

void TMischung::MoveFraction(TMischung& source, double f) {
    for (int32_t i = 0; i < MedienAnzahl; ++i) {
        // Computed once, so that what leaves the source is the same value that arrives here.
        const double part = source.FAnteil[static_cast<std::size_t>(i)] * f;
        source.FAnteil[static_cast<std::size_t>(i)] -= part;
        FAnteil[static_cast<std::size_t>(i)] += part;
    }
    source.BestimmeMenge();
    BestimmeMenge();
}

void TMischung::MoveOutMenge(TMischung& source, double& menge) {
    const double q = source.FMenge_m3;
    // A request of 5 from a source holding 3 moves all 3 and leaves 2 open. The capacity of this
    // mixture is not consulted in any branch.
    if (menge > q) {
        menge -= q;
        MoveAlles_auch_ueberfuellend(source);
        if (menge < RestGrenze_m3) menge = 0;
        return;
    }
    // An empty source with a request of 0 goes to the equal case, so there is no division by a
    // zero quantity.
    if (menge < q) {
        MoveFraction(source, korvex::fluid::Div(menge, q));
    } else {
        // Equal: every share moves whole, so that the source is exactly empty.
        for (int32_t i = 0; i < MedienAnzahl; ++i) {
            FAnteil[static_cast<std::size_t>(i)] += source.FAnteil[static_cast<std::size_t>(i)];
            source.FAnteil[static_cast<std::size_t>(i)] = 0;
        }
        source.BestimmeMenge();
        BestimmeMenge();
    }
    menge = 0;
}

void TMischung::MoveInMenge(TMischung& source, double& menge) {
    // The tightest limit wins: with 4 m³ in the source, room for 1.5 and a request of 3, the
    // fraction is 0.375 and 1.5 stays open.
    const double a = std::min({source.FMenge_m3, FMaxMenge_m3 - FMenge_m3, menge});
    // Leaves the request untouched and keeps the division below away from an empty source.
    if (a == 0) return;
    MoveFraction(source, korvex::fluid::Div(a, source.FMenge_m3));
    menge -= a;
}

void TMischung::QuellInMenge(const TMischung& source, double& menge) {
    const double a = std::min(menge, FMaxMenge_m3 - FMenge_m3);
    // The source only lends its composition, so the factor may exceed 1: 2 m³ drawn from a 0.5 m³
    // source scales its shares by 4.
    const double f = korvex::fluid::Div(a, source.FMenge_m3);
    for (int32_t i = 0; i < MedienAnzahl; ++i)
        FAnteil[static_cast<std::size_t>(i)] += source.FAnteil[static_cast<std::size_t>(i)] * f;
    BestimmeMenge();
    menge -= a;
}

void TMischung::LoadFromZStream(TZStream& s) {
    for (double& a : FAnteil) a = s.ReadReal();
    BestimmeMenge();
}

void TMischung::LoadFromZStreamV32(TZStream& s, double fuellung_m3) {
    std::array<double, MedienAnzahl> fractions{};
    for (double& f : fractions) f = s.ReadReal();
    const double dichte = s.ReadReal();
    // Fractions become volumes: 0.25 of an 8 m³ filling is stored as 2 m³. The density is taken as
    // read, not derived from the media.
    for (int32_t i = 0; i < MedienAnzahl; ++i)
        FAnteil[static_cast<std::size_t>(i)] = fractions[static_cast<std::size_t>(i)] * fuellung_m3;
    BestimmeMenge();
    V32Dichte_SI = dichte;
}

void TMischung::SaveToZStream(TZStream& s) {
    // Infinities are kept; only NaN never reaches a file.
    for (double& a : FAnteil)
        if (std::isnan(a)) a = 0;
    // Density and total are changed in memory only; the file receives just the shares, and
    // LoadFromZStream recounts the total from them.
    if (std::isnan(V32Dichte_SI)) V32Dichte_SI = 1.0;
    if (std::isnan(FMenge_m3)) FMenge_m3 = 0;
    for (double a : FAnteil) s.WriteReal(a);
}

bool TMischung::IstGueltig() const {
    for (double a : FAnteil)
        if (!std::isfinite(a) || a < 0) return false;
    return std::isfinite(FMenge_m3) && FMenge_m3 >= 0;
}
