#pragma once
// The fluidor turns every product touching it into liquid of one medium and pours it into
// a container: the tank it was bound to at the start, or else a fillable product passing
// under it.

#include <cstdint>

#include "elements/process/FluidSensorTarget.h"
#include "plant/ElStatik.h"
#include "plant/FieldList.h"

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

    KORVEX_STORED_FIELDS(TElFluidor, TElStatik);
    void EdiOnStart() override;
    void EdiMediumGeloescht(int32_t nr) override;
    TVect EdiCreatePxlSize() const override { return {10, 10, 10}; }
    void Tic6() override;
    void SetWarnen(bool v);      // undoable
};
