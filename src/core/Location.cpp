/*
 * Passes jumps and closings to one installed navigator and asks a location's questions through
 * message boxes. The options page goes another way: it posts a message to the main form's queue
 * and needs no navigator.
 */
#include "core/Location.h"

#include <atomic>

#include "core/MessageBoxes.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "core/RunModes.h"

using korvex::Btn;
using korvex::ILocationNavigator;

namespace {

std::atomic<ILocationNavigator*> Navigator{nullptr};

}  // namespace

void korvex::SetLocationNavigator(ILocationNavigator* navigator) { Navigator = navigator; }

void TLocation::ShowLocation() {
    // The pointer is loaded once, so the test and the call use the same navigator even if another
    // thread replaces it meanwhile; the old one must still outlive the call.
    if (ILocationNavigator* nav = Navigator.load()) nav->Show(*this);
}

void TLocation::CloseOkLocation() {
    if (ILocationNavigator* nav = Navigator.load()) nav->CloseOk(*this);
}

void TLocation::CloseCancelLocation() {
    if (ILocationNavigator* nav = Navigator.load()) nav->CloseCancel(*this);
}

int32_t TLocation::DialogResult(const std::string& question, int32_t unattendedAnswer) {
    // The jump comes before the question, so that the user can see the place being asked about.
    ShowLocation();
    FNeedAnswer = true;
    FModalResult = MessageDlgNearCursor(
        question, korvex::mtConfirmation,
        Btn(korvex::mbYes) | Btn(korvex::mbNo) | Btn(korvex::mbCancel) | Btn(korvex::mbAll), unattendedAnswer);
    return FModalResult;
}

int32_t TLocation::MessageDlgLoc(const std::string& text, korvex::TMsgDlgType dlgType, korvex::TMsgDlgButtons buttons,
                                 int32_t helpContext) {
    // mrOk is the answer for unattended runs. Unlike DialogResult, this leaves FNeedAnswer and
    // FModalResult alone.
    return MessageDlgNearCursor(text, dlgType, buttons, korvex::mrOk, helpContext);
}

std::string TLocationS7Editor::Description() const {
    return FBauLocInfo.LBauName + " NW " + std::to_string(FNetwork + 1) + " Zeile " + std::to_string(FLine + 1);
}

void TLocationOptions::ShowLocation() { korvex::platform::MainFormQueue().Post({korvex::msg::CmHptOptions, FPageMessage, 0, nullptr}); }
