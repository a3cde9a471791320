#pragma once
// The pump: a driven flow path whose drive value is a volume flow. It delivers the drive's
// flow while the pressure difference lies within ± its maximum pressure, less against a
// higher outlet pressure (none at twice the maximum) and more when the inlet pressure
// exceeds the outlet's by more than the maximum; a stopped pump blocks the path.

#include "elements/process/LinFluidElement.h"
#include "plant/ElGetrieben.h"
#include "plant/FieldList.h"

class TElPumpe : public TLinFluidElement<TElGetrieben> {
public:
    static constexpr TElFamily Family = TElFamily::Pumpe;
    bool IsOfFamily(TElFamily f) const noexcept override {
        return f == Family || TLinFluidElement<TElGetrieben>::IsOfFamily(f);
    }
    double FFlowSum_SI = 0;
    double FMaxDruck_SI = 1000000;  // Pa
    uint32_t ElPumpeReserve1 = 0;
    uint32_t ElPumpeReserve2 = 0;
    double AntriebLeistung_SI = 0;  // the drive's current value, m³/s
    double FlussStep_SI_V_p = 0;
    double LastDruckDiff_SI = 0;
    bool processed = false;
    int32_t LastFlussCount = 0;

    // In the user-interface language (the descriptor holds the German name).
    std::string EdiElemName() const override;
    std::string EdiDefaultAntrieb() const override { return "TAntrPumpBit1"; }

    KORVEX_STORED_FIELDS(TElPumpe, TLinFluidElement<TElGetrieben>);

    void Tic1() override;
    bool AntrLaeuft() const override { return std::fabs(AntriebLeistung_SI) > 1e-5; }
    double MaxEigenDruck() const override { return 2.1 * FMaxDruck_SI; }
    double Druck_vs_Fluss_SI(double fluss_SI) const override;
    void BerechneNeuenFluss(int32_t neuFlussCount, double statDruck_SI, double& fluss_SI_tic) override;

    // "Max-Druck" in kPa as a word.
    void PokeMaxDruck(uint32_t value);
    std::unique_ptr<TPokeList> PokeProcList() override;
};

// The valve: a short pipe whose flow the drive's value limits; within the limit it needs
// twice the pipe's pressure drop, beyond it the needed pressure rises steeply.
class TElVentil : public TElPumpe {
public:
    static constexpr TElFamily Family = TElFamily::Ventil;
    bool IsOfFamily(TElFamily f) const noexcept override { return f == Family || TElPumpe::IsOfFamily(f); }
    bool FDruckAbhaengig = false;  // stored and edited; the characteristic does not read it
    double ElVentilRealRes1 = 0;
    double ElVentilRealRes2 = 0;
    uint16_t ElVentilReserve1 = 0;
    uint32_t ElVentilReserve2 = 0;

    // The same in every language, unlike the pump's name it would inherit.
    std::string EdiElemName() const override { return "Ventil"; }

    KORVEX_STORED_FIELDS(TElVentil, TElPumpe);
    double MaxEigenDruck() const override { return 0; }
    double Druck_vs_Fluss_SI(double fluss_SI) const override;
    void BerechneNeuenFluss(int32_t neuFlussCount, double statDruck_SI, double& fluss_SI_tic) override;
};
