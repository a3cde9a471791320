#pragma once
// The liquid of a fillable product (a bottle on a belt): its mixture, without a limit, and
// the surface that shows its level, kept at the product's place as it moves. Stored with
// the product; the surface is made again in the run.

#include <memory>

#include "elements/process/MediumBase.h"
#include "plant/AtomRef.h"
#include "plant/ElDyn.h"

namespace korvex::fluid {

class TDynFuellungImpl : public TDynFuellung {
public:
    TDynFuellungImpl() = default;
    ~TDynFuellungImpl() override;
    TMischung& Mischung() override { return FMischung; }
    double Menge_m3() const override { return FMischung.FMenge_m3; }
    void Folge(const TElDyn& owner) override;
    void Abmelden() override;
    void Store(TZStream& s) override;
    bool Load(TZStream& s) override;

private:
    TMischung FMischung;
    TAtomRef FSpiegel;  // the surface element (the plant owns it)
};

// Installs the maker, so that fillable products hold a liquid.
void InstallDynFuellung();

}  // namespace korvex::fluid
