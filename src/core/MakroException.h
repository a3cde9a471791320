#pragma once
// The program's exception family that every subsystem shares, on the root in
// MakroExceptionBase.h: errors with a place in the plant, plain errors, conversions,
// abstract calls, a user's cancel.

#include <cstdint>
#include <memory>
#include <string>

#include "core/MakroExceptionBase.h"

class TLocation;

// The plain error of a text, for the program's own checks whose handler reports them (a
// macro's wrong number or division by zero, a call a class does not answer): one of the
// family, so that every handler of EMakroException takes it, but not noted in the exception
// log of unattended runs.
class EPlainError : korvex::TNotedAs<EPlainError>, public EMakroException {
public:
    explicit EPlainError(const std::string& msg, int32_t helpContext = 0)
        : EMakroException(msg, helpContext, TUnnoted{}) {}
};

// A text that is not the number it should be ("'%s' is not a valid integer value").
class EConvertError : korvex::TNotedAs<EConvertError>, public EPlainError {
public:
    using EPlainError::EPlainError;
};

// A user cancelled a search and replace (or another searched operation).
class EAbbruchDurchBenutzer : korvex::TNotedAs<EAbbruchDurchBenutzer>, public EMakroException {
public:
    explicit EAbbruchDurchBenutzer(const std::string& msg = "Ersetzen abgebrochen", int32_t helpContext = 0)
        : EMakroException(msg, helpContext) {}
};

// A signal of an element cannot do what was asked of it (no place to jump to).
class EIntfInfo : korvex::TNotedAs<EIntfInfo>, public EMakroException {
public:
    using EMakroException::EMakroException;
};

// An error that belongs to a place the user can jump to. The location is shared so that
// the exception stays copyable; the message list or a dialog takes it over.
class ELocationError : korvex::TNotedAs<ELocationError>, public EMakroException {
public:
    explicit ELocationError(const std::string& msg, int32_t helpContext = 0)
        : EMakroException(msg, helpContext) {}
    ELocationError(const std::string& msg, std::shared_ptr<TLocation> location, int32_t helpContext = 0)
        : EMakroException(msg, helpContext), FLocation(std::move(location)) {}

    static ELocationError CreateLocation(const std::string& msg, std::shared_ptr<TLocation> location) {
        return ELocationError(msg, std::move(location));
    }
    // The text is formatted by the caller (korvex::FormatText); the help context and the
    // location travel with it.
    static ELocationError CreateFmtHelpLoc(const std::string& formattedMsg, int32_t helpContext,
                                           std::shared_ptr<TLocation> location) {
        return ELocationError(formattedMsg, std::move(location), helpContext);
    }

    const std::shared_ptr<TLocation>& Location() const noexcept { return FLocation; }
    bool HasLocation() const noexcept { return FLocation != nullptr; }

private:
    std::shared_ptr<TLocation> FLocation;
};

// A file that should be there is missing (the object stream's "Datei %s exisitiert nicht").
class EFileNotFound : korvex::TNotedAs<EFileNotFound>, public EMakroException {
public:
    using EMakroException::EMakroException;
};

// Errors of a signal's binding to its operand.
class EIntfInfoError : korvex::TNotedAs<EIntfInfoError>, public ELocationError {
public:
    using ELocationError::ELocationError;
};

// The address of a signal could not be brought up to date (e.g. its symbol vanished).
class EUpdateAdr : korvex::TNotedAs<EUpdateAdr>, public EIntfInfoError {
public:
    using EIntfInfoError::EIntfInfoError;
};

// The plant cannot start because something is not complete.
class ENotReadyToRun : korvex::TNotedAs<ENotReadyToRun>, public EIntfInfoError {
public:
    using EIntfInfoError::EIntfInfoError;
};

// The plant cannot start because a signal is not bound to a usable operand.
class ENotReadyToRunIntfInfo : korvex::TNotedAs<ENotReadyToRunIntfInfo>, public ENotReadyToRun {
public:
    using ENotReadyToRun::ENotReadyToRun;
};

// A method that the base class leaves to its descendants was called on the base. The text
// is the method's key and name, e.g. "#140826_0936\r\nTCompiler.CompileGenauEinBau".
class EAbstractError : korvex::TNotedAs<EAbstractError>, public EMakroException {
public:
    explicit EAbstractError(const std::string& keyedText) : EMakroException(keyedText) {}
};

namespace korvex {

[[noreturn]] inline void RaiseAbstractError(const std::string& keyedText) { throw EAbstractError(keyedText); }

}  // namespace korvex

