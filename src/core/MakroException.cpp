#include "core/MakroExceptionBase.h"

#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "core/RunModes.h"

#include <memory>

EMakroException::EMakroException(const std::string& msg, int32_t helpContext)
    : std::runtime_error(msg), FHelpContext(helpContext) {
    korvex::NoteInExceptionLog(msg);
}

void korvex::NoteInExceptionLog(const std::string& text) {
    if (!UnattendedMode()) return;
    try {
        korvex::platform::MainFormQueue().Post(
            {korvex::msg::CmException, 0, 0, std::make_shared<const std::string>(text)});
    } catch (...) {
        // A note that cannot be posted must never replace the exception being raised.
    }
}
