#pragma once
// A mixture: for each of the 16 medium numbers the volume in m³ that belongs to it. Every
// quantity of fluid in the plant lives in one (a tank's content, a pipe cell, a quantity in
// transit); fluid elements move volumes from one mixture into another and the composition
// travels with them. In every transfer this mixture receives and the source gives; the
// amount is the request on entry and what is left over on return.

#include <array>
#include <cstdint>

class TAtom;
class TZStream;

inline constexpr int32_t MedienAnzahl = 16;
// The capacity of mixtures that have no limit.
inline constexpr double UnbegrenzteMenge_m3 = 1.7e308;

class TMischung {
public:
    explicit TMischung(const TAtom* owner = nullptr, double maxMenge_m3 = UnbegrenzteMenge_m3)
        : FMaxMenge_m3(maxMenge_m3), FMischOwner(owner) {}

    std::array<double, MedienAnzahl> FAnteil{};
    double V32Dichte_SI = 0;  // the mean density as last determined
    double FMenge_m3 = 0;     // kept equal to the sum of the shares
    double FMaxMenge_m3;
    const TAtom* FMischOwner;

    void BestimmeMenge();
    double GetAnteil(int32_t index) const { return FAnteil.at(static_cast<std::size_t>(index)); }
    // Does not recount the quantity.
    void SetAnteil(int32_t index, double value) { FAnteil.at(static_cast<std::size_t>(index)) = value; }
    // The fraction of one medium; an empty mixture raises.
    double GetAnalyse(int32_t index) const;
    // The sum of the shares, for displays (the kept quantity is not touched).
    double MonitorMenge_m3() const;
    void AddEinenAnteil(int32_t mediumNr, double menge_SI);
    void AllesNull();
    void MediumGeloescht(int32_t nr);
    // Density of the defined media's shares (1.0 for an empty mixture), kept and returned.
    double BestimmeDichte_SI();
    double BestimmeMasse_SI() const;
    // A new total quantity chosen by the user: the composition is kept; an empty mixture is
    // split evenly over the defined media.
    void UserNeueFuellung(double fuellung_m3);
    void Entlueften(double eigeneMenge_m3, double& entlueftet_m3) const { entlueftet_m3 = eigeneMenge_m3; }

    // Everything of the source, also beyond the capacity.
    void MoveAlles_auch_ueberfuellend(TMischung& source);
    // Takes the amount out of the source (all of it when it holds less; a rest below 1e-14
    // counts as delivered).
    void MoveOutMenge(TMischung& source, double& menge);
    // Fills up to the capacity from the source.
    void MoveInMenge(TMischung& source, double& menge);
    // Fills from a source that does not run dry (the source stays as it is).
    void QuellInMenge(const TMischung& source, double& menge);

    // The current layout: 16 shares, 128 bytes. Reading recounts the quantity; writing
    // first replaces NaN values in the mixture itself.
    void LoadFromZStream(TZStream& s);
    // Files before version 82: 16 fractions of `fuellung_m3` and the density, 136 bytes.
    void LoadFromZStreamV32(TZStream& s, double fuellung_m3);
    void SaveToZStream(TZStream& s);

    // True when every share and the quantity are finite and not negative (tests and
    // checks of the iteration).
    bool IstGueltig() const;

private:
    void MoveFraction(TMischung& source, double f);
};
