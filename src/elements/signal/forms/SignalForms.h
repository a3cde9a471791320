#pragma once
// The property forms of the bit, operator, sensor and PLC-access elements as declarations:
// the lamp and the blinker, the push buttons and switches, the step switch, the slider, the
// counter and the speed trigger, sound and joystick, the light barriers and the further
// product sensors, the RFID chip and antenna, poke, peek, dyn peek and dyn poke.

#include <functional>
#include <string>

#include "controls/forms/FormDecl.h"

namespace korvex::forms {

// The register function: every signal element class gets its own form (the element classes
// are registered first). Repeating it does nothing new.
void RegisterSignalForms();

// The sensor-class grid "Detektiert: " as one check box per class (without the turnable
// products' box when `turnable` is false).
void AddSensorClasses(TFormDecl& d, bool turnable = true);

// The element-library folder of the options, where the sound form's file dialog starts
// (the shell answers it; empty: the dialog's own start).
void SetElementLibraryFolder(std::function<std::string()> folder);

}  // namespace korvex::forms
