/*
 * Turns a raise of the exception family into a note on the main form's queue when the run is
 * unattended. A TNotedAs base leaves the class in a thread-local slot, the root's constructor
 * takes it from there, and NoteInExceptionLog posts it with the text.
 */
#include "core/MakroExceptionBase.h"

#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "core/RunModes.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <utility>

const std::type_info*& korvex::NotedClass() noexcept {
    thread_local const std::type_info* next = nullptr;
    return next;
}

std::string korvex::ExceptionClassName(const std::type_info& type) {
    int status = 0;
    char* plain = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : type.name();
    // The demangler allocates with malloc; name already holds a copy, and free accepts the null of
    // a failed call.
    std::free(plain);
    // Keeps what follows the last "::", so "korvex::EAbort" becomes "EAbort".
    if (const auto colons = name.rfind("::"); colons != std::string::npos) name.erase(0, colons + 2);
    return name;
}

EMakroException::EMakroException(const std::string& msg, int32_t helpContext)
    : std::runtime_error(msg), FHelpContext(helpContext) {
    // Emptied before the mode check, so that the next exception of this thread finds no stale
    // class.
    const std::type_info* type = std::exchange(korvex::NotedClass(), nullptr);
    if (!UnattendedMode()) return;
    try {
        korvex::NoteInExceptionLog(msg, type ? korvex::ExceptionClassName(*type) : "EMakroException");
    } catch (...) {
        // A note that cannot be made must never replace the exception being raised.
    }
}

void korvex::NoteInExceptionLog(const std::string& text, const std::string& className) {
    if (!UnattendedMode()) return;
    try {
        korvex::platform::MainFormQueue().Post(
            {korvex::msg::CmException, 0, 0, std::make_shared<const TExceptionNote>(TExceptionNote{className, text})});
    } catch (...) {
        // A note that cannot be posted must never replace the exception being raised.
    }
}
