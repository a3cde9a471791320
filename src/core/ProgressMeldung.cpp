#include "core/ProgressMeldung.h"

#include "core/RunModes.h"
#include "core/platform/Clock.h"

TProgressMeldung& TProgressMeldung::Instance() {
    static TProgressMeldung instance;
    return instance;
}

void TProgressMeldung::CheckThread(const char* key) const {
    // Reported only; the view hands its widget work to the GUI thread itself.
    CheckVclThread(key);
}

void TProgressMeldung::SetView(korvex::IProgressView* view) {
    std::lock_guard<std::mutex> lock(FLock);
    FView = view;
}

void TProgressMeldung::SetNames_finally_HideNames(const std::string& caption, const std::string& action) {
    CheckThread("#261227_1001 TProgressMeldung.SetNames_finally_HideNames");
    std::lock_guard<std::mutex> lock(FLock);
    FStack.push_back({FCaption, FAction, FUnit});
    FCaption = caption;
    FAction = action;
    FUnit.clear();
    FCount = 0;
    FStartMs = korvex::platform::MonotonicMilliseconds();
    if (FView) FView->ShowNames(FCaption, FAction, FUnit);
}

void TProgressMeldung::HideNames() {
    CheckThread("#261227_1002 TProgressMeldung.HideNames");
    std::lock_guard<std::mutex> lock(FLock);
    if (!FStack.empty()) {
        const Level up = FStack.back();
        FStack.pop_back();
        FCaption = up.Caption;
        FAction = up.Action;
        FUnit = up.Unit;
    }
    if (!FView) return;
    if (FStack.empty()) FView->HideProgress();
    else FView->ShowNames(FCaption, FAction, FUnit);
}

void TProgressMeldung::AktBau(const std::string& unit) {
    CheckThread("#261227_1003 TProgressMeldung.AktBau");
    std::lock_guard<std::mutex> lock(FLock);
    if (FStack.empty()) return;
    FUnit = unit;
    const int32_t shown = FCount++;
    if (FView) FView->ShowAktBau(FUnit, shown, (korvex::platform::MonotonicMilliseconds() - FStartMs) / 1000);
}

void TProgressMeldung::ItemBlind(const std::string& text) {
    std::lock_guard<std::mutex> lock(FLock);
    if (FView) FView->ShowItemBlind(text);
}

bool TProgressMeldung::Visible() const {
    std::lock_guard<std::mutex> lock(FLock);
    return !FStack.empty();
}
std::string TProgressMeldung::Caption() const {
    std::lock_guard<std::mutex> lock(FLock);
    return FCaption;
}
std::string TProgressMeldung::Action() const {
    std::lock_guard<std::mutex> lock(FLock);
    return FAction;
}
std::string TProgressMeldung::AktEinheit() const {
    std::lock_guard<std::mutex> lock(FLock);
    return FUnit;
}
int32_t TProgressMeldung::Count() const {
    std::lock_guard<std::mutex> lock(FLock);
    return FCount;
}
size_t TProgressMeldung::Depth() const {
    std::lock_guard<std::mutex> lock(FLock);
    return FStack.size();
}
