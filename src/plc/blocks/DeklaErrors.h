#pragma once
// Exceptions of the declaration services.

#include "core/MakroExceptionBase.h"

class EDeklaIsNil : public EMakroException {
public:
    using EMakroException::EMakroException;
};

class EUdtRestructError : public EMakroException {
public:
    using EMakroException::EMakroException;
};

class EBausteinFehltOdFehlerhaft : public EMakroException {
public:
    using EMakroException::EMakroException;
};

class EUnexpectedBlockType : public EMakroException {
public:
    using EMakroException::EMakroException;
};

// A declared name that begins with a digit.
class EFirstCharNumberForbidden : public EMakroException {
public:
    using EMakroException::EMakroException;
};

// A declaration that would make more lines than any real block holds (MaxDeklaLoadLines).
class EDeklaTooLarge : public EMakroException {
public:
    using EMakroException::EMakroException;
};
