/*
 * Throws the given text as EFluidMath for the checked arithmetic helpers.
 */
#include "elements/process/FluidMath.h"

namespace korvex::fluid {

void RaiseMath(const char* what) { throw EFluidMath(what); }

}  // namespace korvex::fluid
