#include "core/MakroException.h"

#include "core/MainFormPost.h"
#include "core/RunModes.h"

EMakroException::EMakroException(const std::string& msg, int32_t helpContext)
    : std::runtime_error(msg), FHelpContext(helpContext) {
    if (!UnattendedMode()) return;
    // A failing report must never replace the exception being raised.
    try {
        if (!korvex::PostToMainForm(korvex::CmException, 0, std::make_shared<const std::string>(msg)))
            korvex::WriteLogLine(msg);
    } catch (...) {
    }
}
