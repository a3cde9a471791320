#pragma once
// The root of the program's exception family and the silent abort: what most code raises
// and catches. The family's members (errors with a place, plain errors, ...) are declared
// in MakroException.h. Texts are UTF-8 and shown as they stand (including a leading message
// key such as "#130808_1028").

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>

class EMakroException : public std::runtime_error {
public:
    // In trace or test mode the text also goes to the exception log of the main form
    // (message 3277; the test log when there is no main form), so that unattended runs
    // see every raise.
    explicit EMakroException(const std::string& msg, int32_t helpContext = 0);
    int32_t HelpContext() const noexcept { return FHelpContext; }
    std::string Message() const { return what(); }

protected:
    // Not noted in the exception log (EPlainError).
    struct TUnnoted {};
    EMakroException(const std::string& msg, int32_t helpContext, TUnnoted)
        : std::runtime_error(msg), FHelpContext(helpContext) {}

private:
    int32_t FHelpContext;
};

namespace korvex {

// Notes the text in the exception log of unattended runs as a raise does, without raising:
// for a state that should not occur and that the caller steps over.
void NoteInExceptionLog(const std::string& text);

// Silent abort: ends an operation without any message. Deliberately not an
// EMakroException, so that handlers that report errors let it pass; only the loop that
// started the operation catches it.
class EAbort : public std::exception {
public:
    EAbort() = default;
    const char* what() const noexcept override { return "Operation aborted"; }
};

}  // namespace korvex

[[noreturn]] inline void Abort() { throw korvex::EAbort(); }
