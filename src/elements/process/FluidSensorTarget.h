#pragma once
// What a fluid sensor (analyser, flow meter, fill-level meter, pressure sensor, level
// switch, reactor) measures or acts on: the pipe register or the tank or flange it is
// bound to, where on the pipe it sits, and whether the start warns when it finds nothing.
// The binding is made anew at every start from the geometry: a sensor lying on a pipe's
// line takes that pipe, a sensor overlapping a tank or flange takes that container. Only
// the warn flag is stored, by the elements themselves.

#include <cstdint>
#include <string>

class TEl;
class TElStatik;
class TRohrSchiebeReg;

// Help contexts of the sensors' start-up messages.
inline constexpr int32_t HcSensorTopfMehrdeutig = 11017;
inline constexpr int32_t HcSensorRohrMehrdeutig = 11021;
inline constexpr int32_t HcSensorNichtZugeordnet = 11022;

struct TFluidSensorTargetRec {
    TEl* FTopf = nullptr;              // the bound tank or flange, or a pot found during the run
    TRohrSchiebeReg* FRohr = nullptr;  // the bound pipe register
    bool FNehmeRohr = false;
    bool FNehmeTopf = false;
    bool FWarnen = true;
    double FRohrIdx = -1.0;  // fractional cell index on FRohr (0 at end 0, N - 1 at end 1)
    int32_t FEchtePos_my = 0;  // position on FRohr from end 0
    bool FZugeordnet = false;  // the last start found a pipe or container

    void InitTargetRec(bool nehmeRohr, bool nehmeTopf);
    // The element the target panel shows: the container, or the owner of the register.
    const TEl* Zuordnung() const;
};

namespace korvex::fluid {

// The binding at the start (the element's start calls it after its base step): pipes
// first, then containers; an unbound element with warnings on asks the user ("Abbrechen"
// stops the start with ERohrWarn, "Ignorieren" runs unbound, "Zuordnen" moves the element
// onto the nearest pipe or container and looks again). `kindName` is the kind's display name.
void StartFluidSensor(TElStatik& el, TFluidSensorTargetRec& t, const std::string& kindName);
// Moves the element (an undoable editor move) so that its centre lies on the nearest pipe
// line (when `rohr`) or in the nearest container (when `topf`); false when there is none.
bool VerschiebeAufRohrOderTopf(TElStatik& el, bool rohr, bool topf);
// The first fillable product that the element overlaps, or nothing.
TEl* SucheFuellbareDynamik(const TEl& el);
// The run's search of an unbound element that takes containers: a pot at its place.
void SucheTopfImLauf(const TEl& el, TFluidSensorTargetRec& t);

}  // namespace korvex::fluid
