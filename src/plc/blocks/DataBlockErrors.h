#pragma once
// Exceptions of declaration values and data blocks.

#include "core/MakroExceptionBase.h"

// A line without a valid data type while values are written to memory.
class EDataTypError : korvex::TNotedAs<EDataTypError>, public EMakroException {
public:
    using EMakroException::EMakroException;
};

class ECannotSaveError : korvex::TNotedAs<ECannotSaveError>, public EMakroException {
public:
    using EMakroException::EMakroException;
};

class EBausteinNichtErzeugbar : korvex::TNotedAs<EBausteinNichtErzeugbar>, public EMakroException {
public:
    using EMakroException::EMakroException;
};

class ECdsFullAdr : korvex::TNotedAs<ECdsFullAdr>, public EMakroException {
public:
    using EMakroException::EMakroException;
};

class EOmrFullAdr : korvex::TNotedAs<EOmrFullAdr>, public EMakroException {
public:
    using EMakroException::EMakroException;
};

// A user-defined type or block that a declaration refers to is missing.
class EUDTNichtDaError : korvex::TNotedAs<EUDTNichtDaError>, public EMakroException {
public:
    EUDTNichtDaError(const std::string& text, int32_t helpContext) : EMakroException(text), HelpContext(helpContext) {}
    int32_t HelpContext;
};
