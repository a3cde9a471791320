#include "core/MakroException.h"

#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "core/RunModes.h"

#include <memory>

EMakroException::EMakroException(const std::string& msg, int32_t helpContext)
    : std::runtime_error(msg), FHelpContext(helpContext) {
    if (!UnattendedMode()) return;
    // A failing report must never replace the exception being raised.
    try {
        korvex::platform::MainFormQueue().Post(
            {korvex::msg::CmException, 0, 0, std::make_shared<const std::string>(msg)});
    } catch (...) {
    }
}
