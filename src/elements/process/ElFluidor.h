#pragma once
// The fluidor turns every product touching it into liquid of one medium and pours it into
// a container: the tank it was bound to at the start, or else a fillable product passing
// under it.

#include <cstdint>

#include "elements/process/FluidSensorTarget.h"
#include "plant/ElStatik.h"

class TElFluidor : public TElStatik {
public:
    TElFluidor();
    int32_t FMedNr1 = 0;
    double FMedV1 = 1.0;  // liquid volume per product volume
    double FPa11 = 0, FPa21 = 0, FRes1 = 0;
    int32_t FMedNr2 = 0;
    double FMedV2 = 0, FPa12 = 0, FPa22 = 0, FRes2 = 0;
    uint32_t FFluidorOpts = 0;
    TFluidSensorTargetRec FTarget;

    void InitDefaults() override;
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;
    void EdiOnStart() override;
    void EdiMediumGeloescht(int32_t nr) override;
    TVect EdiCreatePxlSize() const override { return {10, 10, 10}; }
    void Tic6() override;
    void SetMedV1(double v);     // undoable
    void SetMedNr1(int32_t v);   // undoable
    void SetWarnen(bool v);      // undoable
};
