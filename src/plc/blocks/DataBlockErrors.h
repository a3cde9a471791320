#pragma once
// Exceptions of declaration values and data blocks.

#include "core/MakroExceptionBase.h"

// A line without a valid data type while values are written to memory.
class EDataTypError : public EMakroException {
public:
    using EMakroException::EMakroException;
};

class ECannotSaveError : public EMakroException {
public:
    using EMakroException::EMakroException;
};

class EBausteinNichtErzeugbar : public EMakroException {
public:
    using EMakroException::EMakroException;
};

class ECdsFullAdr : public EMakroException {
public:
    using EMakroException::EMakroException;
};

class EOmrFullAdr : public EMakroException {
public:
    using EMakroException::EMakroException;
};

// A user-defined type or block that a declaration refers to is missing.
class EUDTNichtDaError : public EMakroException {
public:
    EUDTNichtDaError(const std::string& text, int32_t helpContext) : EMakroException(text), HelpContext(helpContext) {}
    int32_t HelpContext;
};
