#pragma once
// The property forms of the fluid elements: the tank (content, source and sink, media,
// pre-pressure), the pipe (segments, the red mark, the register), the pipe segment, the
// flange, the pump and the valve on the driven elements' form, the check valve and the
// relief valve. Every flow element shows its register on the page "TbFluids".

#include <functional>
#include <string>

#include "controls/forms/FormDecl.h"

namespace korvex::forms {

// The register panel's controls on the page "TbFluids": nominal width, sections (N - 1),
// the open-end warning, the simplified resistance with "Teach" (when `vereinfacht`), and
// the live connections, pressures, flow, length, volume, speed and resistance.
void AddRohrSchiebeRegPanel(TFormDecl& d, bool vereinfacht);

// The target panel of the fluid sensors on the page "TbAllgemein": the live "Zugeordnet zu :"
// (the bound container, or the pipe whose register is bound) and the warning at the start.
void AddFluidSensorTargetPanel(TFormDecl& d);
// The forms of the analyser, flow meter, fill-level meter, pressure sensor and level switch.
void RegisterFluidSensorForms();
// The forms of the curve, the thermal mass, thermometer, thermostat and heater.
void RegisterThermikForms();

// A form's medium combo: the defined media by name ("Noch keine Medien definiert" with
// none), the object's medium number through `get` and `set`. Alone, OK gives the chosen
// medium's number (0 with none chosen); for several objects the combo shows no choice where
// their media differ and gives each the chosen medium only when one is chosen.
TControlDecl MediumChoice(std::string name, std::string caption, std::function<int32_t(const TModul&)> get,
                          std::function<void(TModul&, int32_t)> set);

// The names of the tank's media rows (0..15).
std::string MediumRowCombo(int32_t row);
std::string MediumRowEdit(int32_t row);

// The register function: every fluid element class gets its form (the element classes,
// the drive forms and the base forms are registered first). Repeating it does nothing new.
void RegisterProcessForms();

}  // namespace korvex::forms

#include "controls/forms/DialogObject.h"
#include "elements/process/Medium.h"

namespace korvex::forms {

// "Edit Medium": the name, "Dichte" and "Viskosität" of one medium.
class TMediumValues : public TDialogObject {
public:
    std::string Name;
    double Dichte_kg_m3 = 1000.0;
    double Viskositaet = 0.00101;
    void SetName(const std::string& v) { Name = v; }
    void SetDichte(double v) { Dichte_kg_m3 = v; }
    void SetViskositaet(double v) { Viskositaet = v; }
    void SetData(const TMedium& m);
    // OK: the medium takes the values (an emptied value keeps the old one).
    void GetData(TMedium& m) const;
};
const TFormDecl& MediumFormDecl();

}  // namespace korvex::forms
