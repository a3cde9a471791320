#include "core/Location.h"

#include <atomic>

#include "core/MessageBoxes.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "core/RunModes.h"

namespace {

std::atomic<ILocationNavigator*> Navigator{nullptr};

}  // namespace

void SetLocationNavigator(ILocationNavigator* navigator) { Navigator = navigator; }

void TLocation::ShowLocation() {
    if (ILocationNavigator* nav = Navigator.load()) nav->Show(*this);
}

void TLocation::CloseOkLocation() {
    if (ILocationNavigator* nav = Navigator.load()) nav->CloseOk(*this);
}

void TLocation::CloseCancelLocation() {
    if (ILocationNavigator* nav = Navigator.load()) nav->CloseCancel(*this);
}

int32_t TLocation::DialogResult(const std::string& question, int32_t unattendedAnswer) {
    ShowLocation();
    FNeedAnswer = true;
    FModalResult = MessageDlgNearCursor(question, mtConfirmation,
                                        Btn(mbYes) | Btn(mbNo) | Btn(mbCancel) | Btn(mbAll), unattendedAnswer);
    return FModalResult;
}

int32_t TLocation::MessageDlgLoc(const std::string& text, TMsgDlgType dlgType, TMsgDlgButtons buttons,
                                 int32_t helpContext) {
    return MessageDlgNearCursor(text, dlgType, buttons, mrOk, helpContext);
}

std::string TLocationS7Editor::Description() const {
    return FBauLocInfo.LBauName + " NW " + std::to_string(FNetwork + 1) + " Zeile " + std::to_string(FLine + 1);
}

void TLocationOptions::ShowLocation() { korvex::platform::MainFormQueue().Post({korvex::msg::CmHptOptions, FPageMessage, 0, nullptr}); }
