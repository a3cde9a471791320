/*
 * Keeps the state of nested progress steps and passes each change on to a registered view. Opening
 * a step pushes the texts in force onto a stack and ending it pops them, so the two calls must
 * pair up. Calls that report to the view change or read the state under FLock, release it, then
 * call the view under FViewCalls. The getters and the cancel request take FLock alone, so they can
 * be called from inside a view call without deadlock.
 */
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

// The view is called outside the state's lock, under a lock of its own that the same thread
// may take again: the window processes events while it shows, and a message handled
// meanwhile may open a step of its own; the calls of other threads still come one by one.

void TProgressMeldung::SetNames_finally_HideNames(const std::string& caption, const std::string& action) {
    CheckThread("#261227_1001 TProgressMeldung.SetNames_finally_HideNames");
    korvex::IProgressView* view;
    {
        std::lock_guard<std::mutex> lock(FLock);
        // The first step saves the initial caption "Bearbeite" with empty texts, so ending it
        // brings these back. The count and start time are not part of a level.
        FStack.push_back({FCaption, FAction, FUnit, FCancellable});
        // A new step starts out not cancellable, even inside a cancellable one; the outer flag
        // waits in the pushed level.
        FCancellable = false;
        FCancel = false;
        FCaption = caption;
        FAction = action;
        FUnit.clear();
        FCount = 0;
        FStartMs = korvex::platform::MonotonicMilliseconds();
        view = FView;
    }
    std::lock_guard<std::recursive_mutex> calls(FViewCalls);
    if (view) view->ShowNames(caption, action, {});
}

void TProgressMeldung::HideNames() {
    CheckThread("#261227_1002 TProgressMeldung.HideNames");
    korvex::IProgressView* view;
    Level shown;
    bool last, wasCancellable;
    {
        std::lock_guard<std::mutex> lock(FLock);
        wasCancellable = FCancellable;
        // With no step open nothing is popped and the texts stay, but the view is still told to
        // hide.
        if (!FStack.empty()) {
            const Level up = FStack.back();
            FStack.pop_back();
            FCaption = up.Caption;
            FAction = up.Action;
            FUnit = up.Unit;
            FCancellable = up.Cancellable;
        }
        view = FView;
        // Copied while the lock is held, because another thread may change the strings before the
        // view reads them.
        shown = {FCaption, FAction, FUnit, FCancellable};
        last = FStack.empty();
    }
    // Leaves only after the pop, so the stack stays balanced without a view.
    if (!view) return;
    std::lock_guard<std::recursive_mutex> calls(FViewCalls);
    if (wasCancellable != shown.Cancellable) view->ShowCancel(shown.Cancellable);
    if (last) view->HideProgress();
    else view->ShowNames(shown.Caption, shown.Action, shown.Unit);
}

void TProgressMeldung::AktBau(const std::string& unit) {
    CheckThread("#261227_1003 TProgressMeldung.AktBau");
    korvex::IProgressView* view;
    int32_t count;
    int64_t seconds;
    {
        std::lock_guard<std::mutex> lock(FLock);
        if (FStack.empty()) return;
        FUnit = unit;
        // The view gets the value before the increment: on the third unit it is told 2, while
        // Count() then returns 3.
        count = FCount++;
        // Integer division drops the fraction: 2999 ms shows as 2 seconds.
        seconds = (korvex::platform::MonotonicMilliseconds() - FStartMs) / 1000;
        view = FView;
    }
    std::lock_guard<std::recursive_mutex> calls(FViewCalls);
    if (view) view->ShowAktBau(unit, count, seconds);
}

void TProgressMeldung::ItemBlind(const std::string& text) {
    korvex::IProgressView* view;
    {
        std::lock_guard<std::mutex> lock(FLock);
        view = FView;
    }
    std::lock_guard<std::recursive_mutex> calls(FViewCalls);
    if (view) view->ShowItemBlind(text);
}

void TProgressMeldung::SetCancellable(bool cancellable) {
    korvex::IProgressView* view;
    {
        std::lock_guard<std::mutex> lock(FLock);
        if (FStack.empty()) return;
        FCancellable = cancellable;
        // Drops an earlier request, so that only one made from here on stops the work.
        FCancel = false;
        view = FView;
    }
    std::lock_guard<std::recursive_mutex> calls(FViewCalls);
    if (view) view->ShowCancel(cancellable);
}

void TProgressMeldung::RequestCancel() {
    std::lock_guard<std::mutex> lock(FLock);
    // A request made while the innermost step is not cancellable is dropped, not kept for later.
    if (FCancellable) FCancel = true;
}

bool TProgressMeldung::CancelRequested() const {
    std::lock_guard<std::mutex> lock(FLock);
    return FCancellable && FCancel;
}

bool TProgressMeldung::Cancellable() const {
    std::lock_guard<std::mutex> lock(FLock);
    return FCancellable;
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
