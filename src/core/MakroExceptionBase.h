#pragma once
// The root of the program's exception family and the silent abort: what most code raises
// and catches. The family's members (errors with a place, plain errors, ...) are declared
// in MakroException.h. Texts are UTF-8 and shown as they stand (including a leading message
// key such as "#130808_1028").

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace korvex {

// The class a raise of the family is noted with. A member of the family names itself by a
// first, private base TNotedAs<itself>: constructed before the family's root, it tells the
// root which class is being made (the most derived one: the first namer wins).
const std::type_info*& NotedClass() noexcept;
template <class Self>
struct TNotedAs {
    TNotedAs() noexcept {
        if (!NotedClass()) NotedClass() = &typeid(Self);
    }
    // A making that failed before the root was reached leaves no name behind.
    ~TNotedAs() {
        if (NotedClass() == &typeid(Self)) NotedClass() = nullptr;
    }
    TNotedAs(const TNotedAs&) noexcept = default;
    TNotedAs& operator=(const TNotedAs&) noexcept = default;
};

// The note of a raise in the exception log (the payload of message 3277): the class, as its
// declaration names it, and the text.
struct TExceptionNote {
    std::string ClassName;
    std::string Text;
};

// The name of a class as its declaration spells it, without namespaces.
std::string ExceptionClassName(const std::type_info& type);

}  // namespace korvex

class EMakroException : public std::runtime_error {
public:
    // In trace or test mode the class and the text also go to the exception log of the main
    // form (message 3277; the test log when there is no main form), so that unattended runs
    // see every raise.
    explicit EMakroException(const std::string& msg, int32_t helpContext = 0);
    int32_t HelpContext() const noexcept { return FHelpContext; }
    std::string Message() const { return what(); }

protected:
    // Not noted in the exception log (EPlainError).
    struct TUnnoted {};
    EMakroException(const std::string& msg, int32_t helpContext, TUnnoted)
        : std::runtime_error(msg), FHelpContext(helpContext) {
        korvex::NotedClass() = nullptr;
    }

private:
    int32_t FHelpContext;
};

namespace korvex {

// Notes the text in the exception log of unattended runs as a raise does, without raising:
// for a state that should not occur and that the caller steps over.
void NoteInExceptionLog(const std::string& text, const std::string& className = "EMakroException");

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
