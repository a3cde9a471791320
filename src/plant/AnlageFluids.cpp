/*
 * Keeps the list of pipe registers and the fluid settings, and runs the flow calculation of one
 * scan. FluidIteration repeats passes over registers, containers and pots, raising the level as
 * the largest flow difference falls, and moves fluid only once the last level is passed. Registers
 * must therefore be in RohrSchiebeRegListe and connected by StartFluidRegisters before the first
 * scan. The iteration walks the live lists, so nothing may enter or leave them while it runs.
 */
#include "plant/AnlageFluids.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/MakroException.h"
#include "core/Meldungen.h"
#include "core/MessageBoxes.h"
#include "core/RunModes.h"
#include "core/Settings.h"
#include "core/SiUnits.h"
#include "core/platform/MessageQueue.h"
#include "core/platform/WindowHooks.h"
#include "plant/El.h"
#include "plant/PlantLists.h"
#include "plant/RohrSchiebeRegBase.h"

// ---- register lists -----------------------------------------------------------------------

void TRohrSchiebeRegList::AddSchiebeReg(TRohrSchiebeRegBase* reg) {
    // Null and duplicates are ignored; a register listed twice would run each phase twice.
    if (reg && !Contains(reg)) FItems.push_back(reg);
}

void TRohrSchiebeRegList::Remove(const TRohrSchiebeRegBase* reg) {
    FItems.erase(std::remove(FItems.begin(), FItems.end(), reg), FItems.end());
}

bool TRohrSchiebeRegList::Contains(const TRohrSchiebeRegBase* reg) const {
    return std::find(FItems.begin(), FItems.end(), reg) != FItems.end();
}

void TRohrSchiebeRegList::DoDurchFluss_SI(int32_t fluidPhase) {
    for (TRohrSchiebeRegBase* reg : FItems) {
        double scratch = 0;
        reg->DoDurchFluss_SI(fluidPhase, scratch);
    }
}

void TRohrSchiebeRegList::VerschiebungsData(const TVect& mid, TVect& bestPoint, int32_t& minAbstand, bool& found) {
    // minAbstand is both the search limit and the result, and found is set but not cleared here,
    // so the caller must initialise both. With a limit of 50 and distances 40, 40 and 30, the
    // first and third are taken; a tie keeps the earlier point.
    for (TRohrSchiebeRegBase* reg : FItems) {
        int32_t pos = 0;
        const TVect p = reg->Projeziere(mid, pos);
        const int32_t d = VectLength(TVect{p.kx - mid.kx, p.ky - mid.ky, p.kz - mid.kz});
        if (d < minAbstand) {
            bestPoint = p;
            minAbstand = d;
            found = true;
        }
    }
}

void TRohrSchiebeRegList::TopfFlanschMeldetSichAb(const TEl* partner) {
    for (TRohrSchiebeRegBase* reg : FItems) reg->TopfFlanschMeldetSichAb(partner);
}

TRohrSchiebeRegList& RohrSchiebeRegListe() {
    static TRohrSchiebeRegList list;
    return list;
}

// ---- settings -----------------------------------------------------------------------------

namespace {
constexpr const char* SectionFluids = "Fluids";
constexpr int32_t DefaultNennweite_mm = 20;
constexpr double DefaultPrecision = 1e-6;
constexpr double MinPrecision = 1e-7;
}  // namespace

double TFluidSettings::DefaultNennWeite_SI() const {
    return std::max(0.001, korvex::MmToSi(Nennweite_mm.load()));
}

double TFluidSettings::Precision_SI() const {
    const double p = FluidPrecision.load();
    // An infinite value would let every finite difference count as converged, so a value that is
    // not finite gives 1e-6. Zero and negative values are raised to 1e-7.
    return std::isfinite(p) ? std::max(MinPrecision, p) : DefaultPrecision;
}

void TFluidSettings::Read(const TZqIniFile& ini) {
    // A nominal size below 1 mm counts as 1 mm.
    Nennweite_mm = std::max(1, ini.ReadInteger(SectionFluids, "Nennweite", DefaultNennweite_mm));
    // Stored as read; the lower limit is applied in Precision_SI, so Write gives back the
    // project's own value.
    FluidPrecision = ini.ReadFloat(SectionFluids, "FluidPrecision", DefaultPrecision);
}

void TFluidSettings::Write(TZqIniFile& ini) const {
    ini.WriteInteger(SectionFluids, "Nennweite", Nennweite_mm.load());
    ini.WriteFloat(SectionFluids, "FluidPrecision", FluidPrecision.load());
}

TFluidSettings& FluidSettings() {
    static TFluidSettings settings;
    return settings;
}

// ---- the iteration ------------------------------------------------------------------------

namespace korvex {

namespace {

constexpr int32_t MaxPassesSinceRestart = 1000;
constexpr int32_t PassesBeforeRestart = 100;
constexpr int32_t FirstRestartCount = 5;
constexpr int32_t LastRestartCount = 20;
constexpr int32_t LastLevel = 9;
constexpr int32_t PhaseOutput = 10;
constexpr int32_t PhaseInput = 11;

// Errors are caught per register and element so that one broken element does not stop
// the others; the first of a scan is traced.
struct TErrorNote {
    TFluidIterationStats& Stats;
    void operator()(const std::exception& e) const {
        if (Stats.Errors++ == 0) TraceMsg(std::string("#261227_1010 Fluid: ") + e.what());
    }
};

template <class F>
void Guarded(const TErrorNote& note, F&& f) {
    try {
        f();
    } catch (const EAbort&) {
        // An abort is not counted as an element's error but ends the whole iteration.
        throw;
    } catch (const std::exception& e) {
        note(e);
    }
}

}  // namespace

std::string FluidInstabilText(double flussDiff_SI_tic) {
    char diff[64];
    // A very large difference prints hundreds of digits with %f; snprintf cuts the text to the
    // buffer.
    std::snprintf(diff, sizeof diff, "FlussDiff = %f ml", korvex::SiToMl(flussDiff_SI_tic));
    return std::string("#110711_1717\r\nFlüssigkeitsberechnung nicht stabil\r\n") + diff;
}

TFluidIterationStats FluidIteration() {
    TFluidIterationStats stats;
    const TErrorNote note{stats};
    // No element is created or freed inside the iteration: the lists are walked as they are.
    const std::vector<TRohrSchiebeRegBase*>& regs = RohrSchiebeRegListe().Items();
    const std::vector<TEl*>& containers = PlantLists().TopfFlanschListe.Items();
    const std::vector<TEl*>& pots = PlantLists().FuellbareDynListe.Items();

    Guarded(note, [&] {
        for (TRohrSchiebeRegBase* reg : regs) reg->FluidTicInit();
        for (TEl* el : containers) el->FluidTicInit();
        for (TEl* el : pots) {
            el->FluidTicInit();
            el->DoDruck(0);
        }
    });

    const double precision = FluidSettings().Precision_SI();
    int32_t level = 1;
    int32_t restarts = FirstRestartCount;
    int32_t passes = 0;
    double lastDiff = std::numeric_limits<double>::infinity();
    for (;;) {
        double maxDiff = 0;
        for (TRohrSchiebeRegBase* reg : regs) {
            // Starts at 0, so a register that throws before setting it does not hold up
            // convergence.
            double diff = 0;
            Guarded(note, [&] { reg->DoDurchFluss_SI(level, diff); });
            // A difference that is not a number counts as no convergence.
            const double a = std::isnan(diff) ? std::numeric_limits<double>::infinity() : std::fabs(diff);
            // The NaN had to be replaced first: std::max would keep maxDiff when compared with a
            // NaN, and the pass would look converged.
            maxDiff = std::max(maxDiff, a);
        }
        // Pressures follow after all registers, so within a pass each register calculates against
        // the pressures left by the pass before.
        for (TEl* el : containers) Guarded(note, [&] { el->DoDruck(level); });
        for (TEl* el : pots) Guarded(note, [&] { el->DoDruck(level); });
        ++passes;
        ++stats.Passes;
        stats.LastDiff_SI = maxDiff;
        // With a precision of 1e-6, differences below 1e-7 visit levels 1, 3, 5, 7 and 9 and
        // finish in 5 passes; differences from there up to 1e-6 need all 9. A larger one repeats
        // the level.
        if (maxDiff < precision / 10)
            level += 2;
        else if (maxDiff < precision)
            level += 1;
        if (level > LastLevel) break;
        // Written with a negation so that an equal difference, infinity included, also counts as
        // no progress. A difference stuck above the precision restarts after every 101 passes, 15
        // times in all (5 up to 20), and then gives up at the 1001st pass since the last restart,
        // 2516 passes in total.
        if (!(maxDiff < lastDiff) && passes > PassesBeforeRestart && restarts < LastRestartCount) {
            level = 1;
            ++restarts;
            ++stats.Restarts;
            passes = 0;
        } else if (passes > MaxPassesSinceRestart) {
            stats.Stable = false;
            ErrorBox(FluidInstabilText(maxDiff));
            // The window of the likely causes opens in the main thread.
            korvex::platform::MainFormQueue().PostCall([] { korvex::platform::RunWindowHook("MediumInstabil", {}); });
            return stats;
        }
        lastDiff = maxDiff;
    }

    // Every register by itself: a failing one must not keep the others from moving.
    for (int32_t phase : {PhaseOutput, PhaseInput})
        for (TRohrSchiebeRegBase* reg : regs)
            Guarded(note, [&] {
                // The phase is the outer loop, so every register has had its output phase before
                // the first one takes its inflow.
                double scratch = 0;
                reg->DoDurchFluss_SI(phase, scratch);
            });
    // Must follow both phases, since they change what the containers hold.
    for (TEl* el : containers) Guarded(note, [&] { el->BerechneNeueDichte(); });
    return stats;
}

void StartFluidRegisters() {
    // A register's start may show dialogs and move ends, but it creates or frees none.
    const std::vector<TRohrSchiebeRegBase*> regs = RohrSchiebeRegListe().Items();
    try {
        for (TRohrSchiebeRegBase* reg : regs)
            if (RohrSchiebeRegListe().Contains(reg)) reg->OnStartRohr();
    } catch (const ERohrWarn&) {
        // ERohrWarn is itself an ELocationError, so its handler must stand first; otherwise the
        // warning would only be listed and the start would go on.
        throw;
    } catch (const ELocationError& e) {
        AddLocationError(e);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        AddMeldung(e.what());
    }
}

}  // namespace korvex
