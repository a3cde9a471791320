/*
 * Builds a small water circuit out of simulation elements: supply, pump, flange, valve, tank,
 * second pump, drain. Each pump or valve is switched by one output bit, and the tank's content
 * goes back to the PLC through an input double word. The elements join by position, so the tanks,
 * the flange and the line ends must be moved together. A missing drive or level value raises an
 * exception, which leaves the elements created so far in place.
 */
#include "app/sample/SortingTank.h"

#include <string>

#include "app/sample/SampleBuild.h"
#include "app/sample/SortingSample.h"
#include "core/MakroException.h"
#include "drives/AntrPumpHeiz.h"
#include "elements/process/ElFlansch.h"
#include "elements/process/ElPumpe.h"
#include "elements/process/ElTopf.h"
#include "elements/process/Medium.h"
#include "elements/signal/ElPoke2.h"
#include "plant/Poke.h"
#include "signals/IntfInfo.h"

namespace korvex::app {

namespace {

using namespace sorting;
using sample::BindSignal;
using sample::Place;

constexpr int32_t M = 1000000;

// A pump or valve from a to b whose bit drive gives `flow` m³/s while its output is on.
template <class T>
T* FluidLine(const char* name, TVect a, TVect b, double flow, const char* operand) {
    auto* el = korvex::CreateElement<T>();
    el->SetElName(name);
    el->ResizeLin(a, b);
    // The flow, the ramps and the output bit all belong to the bit drive, so an element with
    // another kind of drive is refused here instead of being used through a null pointer.
    auto* drive = dynamic_cast<TAntrPumpBit1*>(el->GetRunAntrieb1());
    if (!drive) throw EMakroException(std::string(name) + " has no bit pump drive");
    drive->SetMaxSpeed_SI_s(flow);
    // Ramps this steep make the flow follow the output bit practically at once.
    drive->StartRampe.SetA_SI(1e6);
    drive->StopRampe.SetA_SI(1e6);
    BindSignal(drive->IntfPumpe, operand);
    return el;
}

// Content is in m³ of medium 0, which must be defined before the first call with a content other
// than 0. The density is recalculated after filling, so that it matches the new content.
TElTopf* Tank(const char* name, TVect pos, TVect size, double content) {
    auto* t = Place<TElTopf>(name, pos, size);
    if (content != 0) t->AddEinenAnteil(0, content);
    t->BerechneNeueDichte();
    return t;
}

}  // namespace

void BuildSortingTank() {
    if (!MedienTabelle().IsDefined(0)) {
        TMedium* water = MedienTabelle().NewMedium();
        water->MediumName = "Wasser";
        water->Dichte_kg_m3 = 1000;
    }
    constexpr int32_t Z = 100000;  // the pipes run 0.1 m above the floor
    TElTopf* supply = Tank("Vorrat", {7000000, 3900000, 0}, {800000, 800000, M}, 0.5);
    supply->SetIsQuelle(true);
    // Starts at 0.25 m³, between the switching points 0.15 and 0.30. With both pumps running the
    // net gain is 0.009 - 0.003 = 0.006 m³/s.
    TElTopf* tank = Tank(TankName, {8600000, 3900000, 0}, {800000, 800000, M}, 0.25);
    TElTopf* drain = Tank("Abfluss", {8600000, 2300000, 0}, {800000, 800000, 500000}, 0);
    drain->SetIsSenke(true);
    (void)drain;
    // Pump and valve share this point as end and start; the flange, a 0.1 m cube, is shifted by
    // half its size to be centred on it.
    const TVect flange{8200000, 4300000, Z};
    Place<TElFlansch>("Flansch", {flange.kx - 50000, flange.ky - 50000, Z - 50000}, {100000, 100000, 100000});
    FluidLine<TElPumpe>("Pumpe", {7400000, 4300000, Z}, flange, 0.009, io::Pump);
    FluidLine<TElVentil>("Zulaufventil", flange, {8800000, 4300000, Z}, 0.018, io::Valve);
    FluidLine<TElPumpe>("Entnahmepumpe", {9000000, 4000000, Z}, {9000000, 2700000, Z}, 0.003, io::DrawPump);

    // The level sensor: the tank's content (m³, a REAL) in the input double word.
    TElCreateOpts opts;
    opts.FVater = tank;
    auto* level = korvex::CreateElement<TElPeek>(&opts);
    level->SetElName(LevelSensorName);
    level->SetAbsPosOhneLastMove({9400000, 4600000, 900000});
    level->SetSize({100000, 100000, 100000});
    level->FPeekNum = pnFuellung;
    level->IntfPeek()->SetAmorphType(atUDWord);
    BindSignal(level->IntfPeek(), io::Level);
    // Comes after the parent tank and the value number are set; the check below then tells whether
    // a value was found.
    level->RichtePeekEin();
    if (!level->Peek()) throw EMakroException("the tank offers no content to the level sensor");
}


}  // namespace korvex::app
