#pragma once
// The property forms of the bit, operator, sensor and PLC-access elements as declarations:
// the lamp and the blinker, the push buttons and switches, the step switch, the slider, the
// counter and the speed trigger, sound and joystick, the light barriers and the further
// product sensors, the RFID chip and antenna, poke, peek, dyn peek and dyn poke.

#include "controls/forms/FormDecl.h"

namespace korvex::forms {

// The register function: every signal element class gets its own form (the element classes
// are registered first). Repeating it does nothing new.
void RegisterSignalForms();

}  // namespace korvex::forms
