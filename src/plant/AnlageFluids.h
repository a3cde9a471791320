#pragma once
// The plant's fluid calculation: the list of every pipe shift register, the project's
// fluid settings, the start-up connection of the registers and the iteration that the
// element scan runs after tick phase 3.
//
// One scan: the registers, tanks, flanges and fillable products prepare; passes at rising
// levels 1..9 let every register compute its flow against its partners' pressures and the
// partners adjust theirs, until the largest change of flow falls below the precision;
// then every register gives its outflow (phase 10) and takes its inflow (phase 11), and
// the containers determine their new density.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/MakroException.h"
#include "core/VectU.h"

class TEl;
class TRohrSchiebeRegBase;
class TZqIniFile;

// A pipe end that cannot be connected stops the start; the location is the element's
// fluid page.
class ERohrWarn : korvex::TNotedAs<ERohrWarn>, public ELocationError {
public:
    using ELocationError::ELocationError;
};

// The fluid calculation stopped the simulation.
class EFluidStop : korvex::TNotedAs<EFluidStop>, public EMakroException {
public:
    using EMakroException::EMakroException;
};

// A list of registers that only refers (the plant's list, a flange's connected registers).
class TRohrSchiebeRegList {
public:
    void AddSchiebeReg(TRohrSchiebeRegBase* reg);  // once
    void Remove(const TRohrSchiebeRegBase* reg);
    bool Contains(const TRohrSchiebeRegBase* reg) const;
    TRohrSchiebeRegBase* GetSchiebeReg(int32_t index) const { return FItems.at(static_cast<std::size_t>(index)); }
    int32_t Count() const noexcept { return static_cast<int32_t>(FItems.size()); }
    const std::vector<TRohrSchiebeRegBase*>& Items() const noexcept { return FItems; }
    void Clear() { FItems.clear(); }

    // One phase for every register in list order; the differences are not collected.
    void DoDurchFluss_SI(int32_t fluidPhase);
    // The point of all register lines nearest to `mid` (strictly nearer than minAbstand,
    // which the caller initialises, as found).
    void VerschiebungsData(const TVect& mid, TVect& bestPoint, int32_t& minAbstand, bool& found);
    // Every register forgets the partner.
    void TopfFlanschMeldetSichAb(const TEl* partner);

private:
    std::vector<TRohrSchiebeRegBase*> FItems;
};

// Every register of the plant (a group dummy's register is not in it).
TRohrSchiebeRegList& RohrSchiebeRegListe();

// The project's section "Fluids": the nominal width of new registers in whole millimetres
// ("Nennweite") and the precision of the iteration in m³ ("FluidPrecision"). Read by the
// simulation thread, set while a project loads.
struct TFluidSettings {
    std::atomic<int32_t> Nennweite_mm{20};
    std::atomic<double> FluidPrecision{1e-6};
    // The nominal width of a new register in metres: at least 1 mm.
    double DefaultNennWeite_SI() const;
    // The precision the iteration uses: at least 1e-7 m³.
    double Precision_SI() const;
    void Read(const TZqIniFile& ini);
    void Write(TZqIniFile& ini) const;
};

TFluidSettings& FluidSettings();

namespace korvex {

// What one fluid iteration did (the benchmark and the tests read it).
struct TFluidIterationStats {
    int32_t Passes = 0;      // passes at levels 1..9, restarts included
    int32_t Restarts = 0;    // returns to level 1
    int32_t Errors = 0;      // errors caught in the passes and phases
    bool Stable = true;      // false: gave up and stopped the simulation
    double LastDiff_SI = 0;  // largest change of flow of the last pass, m³ per scan
};

// The iteration of one scan (the element scan calls it after tick phase 3). Gives up
// after more than 1000 passes since the last restart: the error box stops the simulation
// and nothing is moved in that scan.
TFluidIterationStats FluidIteration();

// Connects every register's ends (the start calls it before the elements start). An
// ERohrWarn stops the start and reaches the caller; any other error ends the walk, goes to
// the message list, and the start goes on.
void StartFluidRegisters();

// The instability text: "#110711_1717", the heading and "FlussDiff = %f ml".
std::string FluidInstabilText(double flussDiff_SI_tic);

}  // namespace korvex
