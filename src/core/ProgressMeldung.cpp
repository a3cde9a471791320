#include "core/ProgressMeldung.h"

#include "core/platform/Clock.h"

TProgressMeldung& TProgressMeldung::Instance() {
    static TProgressMeldung instance;
    return instance;
}

void TProgressMeldung::SetNames_finally_HideNames(const std::string& caption, const std::string& action) {
    if (FVisible) FStack.push_back({FCaption, FAction, FCount, FStartMs});
    FVisible = true;
    FCaption = caption;
    FAction = action;
    FCount = 0;
    FStartMs = korvex::platform::MonotonicMilliseconds();
    if (FView) FView->ShowNames(FCaption, FAction);
}

void TProgressMeldung::HideNames() {
    if (!FVisible) return;
    if (FStack.empty()) {
        FVisible = false;
        FCaption.clear();
        FAction.clear();
        FCount = 0;
        if (FView) FView->HideProgress();
        return;
    }
    Level up = FStack.back();
    FStack.pop_back();
    FCaption = up.Caption;
    FAction = up.Action;
    FCount = up.Count;
    FStartMs = up.StartMs;
    if (FView) FView->ShowNames(FCaption, FAction);
}

void TProgressMeldung::AktBau(const std::string& unit) {
    ++FCount;
    if (FView)
        FView->ShowAktBau(unit, FCount, (korvex::platform::MonotonicMilliseconds() - FStartMs) / 1000);
}
