#pragma once
// Exceptions of the declaration services.

#include "core/MakroExceptionBase.h"

class EDeklaIsNil : korvex::TNotedAs<EDeklaIsNil>, public EMakroException {
public:
    using EMakroException::EMakroException;
};

class EUdtRestructError : korvex::TNotedAs<EUdtRestructError>, public EMakroException {
public:
    using EMakroException::EMakroException;
};

class EBausteinFehltOdFehlerhaft : korvex::TNotedAs<EBausteinFehltOdFehlerhaft>, public EMakroException {
public:
    using EMakroException::EMakroException;
};

class EUnexpectedBlockType : korvex::TNotedAs<EUnexpectedBlockType>, public EMakroException {
public:
    using EMakroException::EMakroException;
};

// A declared name that begins with a digit.
class EFirstCharNumberForbidden : korvex::TNotedAs<EFirstCharNumberForbidden>, public EMakroException {
public:
    using EMakroException::EMakroException;
};

// A declaration that would make more lines than any real block holds (MaxDeklaLoadLines).
class EDeklaTooLarge : korvex::TNotedAs<EDeklaTooLarge>, public EMakroException {
public:
    using EMakroException::EMakroException;
};
