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

void PlcErrorBox(const std::string& text) {
    TPlcErrorBoxHook hook;
    {
        std::lock_guard<std::mutex> g(hookLock);
        hook = Hook();
    }
    if (hook) {
        hook(text);
        return;
    }
    ShowMessageBox(text, mtError, mbOKOnly);
}

}  // namespace korvex
