#pragma once
// Two passive flow paths without a drive: the check valve lets fluid pass from its start
// to its end point like a short pipe and blocks the reverse direction; the pressure relief
// valve opens with the pressure difference along an exponential characteristic that
// passes its rated flow at its set pressure, and blocks the reverse direction too.

#include "elements/process/LinFluidElement.h"
#include "plant/FieldList.h"

// The default length of both: 100 grid steps of 10 mm.
inline constexpr int32_t VentilLaenge_my = 1000000;

class TElDiode : public TLinFluidElement<TElStatik> {
public:
    double FMaxDurchFluss_SI = 0.01;  // stored and edited; the characteristic does not read it
    double LastDruckDiff_SI = 0;
    uint32_t ElDiodeReserve1 = 0;
    uint32_t ElDiodeReserve2 = 0;

    KORVEX_STORED_FIELDS(TElDiode, TLinFluidElement<TElStatik>);
    double Druck_vs_Fluss_SI(double fluss_SI) const override;
    void BerechneNeuenFluss(int32_t neuFlussCount, double statDruck_SI, double& fluss_SI_tic) override;
};

class TElBypass : public TLinFluidElement<TElStatik> {
public:
    double ConstA = 0;  // m³/s, recomputed in every Tic1
    double FMaxDruck_SI = 1000000;
    double FBemessungsFluss_SI_s = 0.001;
    bool FDiode = false;  // stored and edited; the valve blocks the reverse direction anyway
    int32_t FExp = 4;
    double LastDruckDiff_SI = 0;
    bool LastLaeuft = false;
    uint16_t ElBypassReservW1 = 0;
    uint32_t ElBypassReserve2 = 0;
    int32_t LastFlussCount = 0;

    KORVEX_STORED_FIELDS(TElBypass, TLinFluidElement<TElStatik>);
    void Tic1() override;
    // Open while the flow exceeds the rated flow.
    bool AntrLaeuft() const override;
    void BerechneConstA();
    // The flow (m³/s) at the pressure difference p (Pa).
    double Fluss_vs_Druck_SI(double p) const;
    double Druck_vs_Fluss_SI(double fluss_SI) const override;
    void BerechneNeuenFluss(int32_t neuFlussCount, double statDruck_SI, double& fluss_SI_tic) override;

    // "MaxDruck [bar;REAL]": the 32 bits as a float in bar.
    void PokeMaxDruck(uint32_t bits);
    std::unique_ptr<TPokeList> PokeProcList() override;
};
