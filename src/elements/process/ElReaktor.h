#pragma once
// The reactor: turns up to two input media into up to two products at a set volume rate in
// the mixture of the tank or flange it sits in, or of a pot carried through it while it is
// bound to none. It works in volumes: rate × dt of input becomes products (times the volume
// factor) whatever the fill, the mixture is recounted, so that level and mass follow.
// Optionally the rate follows the inputs' concentrations, and the reaction runs only while
// the reactor is below the surface.

#include <cstdint>

#include "elements/process/ElTopf.h"
#include "elements/process/FluidSensorTarget.h"
#include "elements/process/MediumBase.h"
#include "plant/ElStatik.h"
#include "plant/FieldList.h"

class TElReaktor : public TElStatik {
public:
    TElReaktor();

    double FSpeed_SI = 1.0 / 60000000.0;  // m³/s: 1 ml/min
    double FNeuVolumen = 1.0;              // volume factor of the products
    bool FWennFeucht = false;
    bool FKonzentration = false;
    TMischung FInAnteil;   // recipe of the inputs, as fractions
    TMischung FOutAnteil;  // recipe of the products, as fractions
    TMedienZuordnung FInMedienZuordnung{};
    TMedienZuordnung FOutMedienZuordnung{};
    TFluidSensorTargetRec FTarget;
    double InAnteil1 = 1, InAnteil2 = 0, OutAnteil1 = 1, OutAnteil2 = 0;
    int32_t II1 = 0, II2 = -1, OI1 = 1, OI2 = -1;
    int64_t LastVT = 0;

    int32_t AktElemVer() const override { return 1; }
    KORVEX_STORED_FIELDS(TElReaktor, TElStatik);
    void JoinGlobalLists() override;
    void EdiOnStart() override;
    void Tic3() override;
    void RemoveAusLokalenListen(TModul* removed) override;
    TVect EdiCreatePxlSize() const override { return {10, 10, 10}; }

    void BerechneAnteile();
    // The first medium's share of a recipe in percent (0 without a first medium), and the
    // recipe from it: the first medium that share, the second the rest.
    static double ErsterAnteil_Proz(const TMischung& rezept, const TMedienZuordnung& mz);
    static void SetzeRezept(TMischung& rezept, const TMedienZuordnung& mz, double ersterProz);

    void SetNeuVolumen(double v);    // undoable
    void SetWarnen(bool v);          // undoable

private:
    void Reagiere(TEl& t, double dt);
};
