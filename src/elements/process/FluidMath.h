#pragma once
// Checked arithmetic of the fluid calculation. The fluid elements rely on division by
// zero, invalid operations and overflow raising an error that the iteration catches per
// register and pass; floating-point traps stay off, so these functions raise it.

#include <cmath>
#include <string>

#include "core/MakroExceptionBase.h"

class EFluidMath : korvex::TNotedAs<EFluidMath>, public EMakroException {
public:
    using EMakroException::EMakroException;
};

namespace korvex::fluid {

[[noreturn]] void RaiseMath(const char* what);

// The result must be a finite number.
inline double Finite(double v, const char* what) {
    if (!std::isfinite(v)) RaiseMath(what);
    return v;
}
inline double Div(double a, double b) {
    if (b == 0) RaiseMath("Division durch Null");
    return Finite(a / b, "Überlauf bei Division");
}
inline double Ln(double v) {
    if (!(v > 0)) RaiseMath("Ungültige Gleitkommaoperation (ln)");
    return Finite(std::log(v), "Überlauf (ln)");
}
inline double Exp(double v) { return Finite(std::exp(v), "Gleitkommaüberlauf (exp)"); }
inline double Pow(double b, double e) { return Finite(std::pow(b, e), "Ungültige Gleitkommaoperation (pow)"); }

}  // namespace korvex::fluid
