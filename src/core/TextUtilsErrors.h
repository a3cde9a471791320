#pragma once
// The error of the text helpers (TextUtils.h).

#include "core/MakroExceptionBase.h"

// Raised by HeadPunktTail for a dotted name with a misplaced quote or dot.
class EHeadPunktTail : korvex::TNotedAs<EHeadPunktTail>, public EMakroException {
public:
    using EMakroException::EMakroException;
};
