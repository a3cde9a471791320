/*
 * Shows type errors through a replaceable hook guarded by one mutex, or through the core message
 * boxes when none is set.
 */
#include "plc/types/PlcMessages.h"

#include "core/MessageBoxes.h"

#include <mutex>

namespace korvex {

namespace {
std::mutex hookLock;
TPlcErrorBoxHook& Hook() {
    static TPlcErrorBoxHook hook;
    return hook;
}
}  // namespace

void SetPlcErrorBoxHook(TPlcErrorBoxHook hook) {
    std::lock_guard<std::mutex> g(hookLock);
    Hook() = std::move(hook);
}

void PlcErrorBox(const std::string& text, int32_t helpContext, bool nearCursor) {
    TPlcErrorBoxHook hook;
    {
        // Copied under the lock but called outside it, so a hook may itself install another hook
        // without deadlock.
        std::lock_guard<std::mutex> g(hookLock);
        hook = Hook();
    }
    if (hook) {
        hook(text);
        return;
    }
    if (nearCursor)
        MessageDlgNearCursor(text, mtError, mbOKOnly, mrOk, helpContext);
    else
        ShowMessageBox(text, mtError, mbOKOnly, helpContext);
}

}  // namespace korvex
