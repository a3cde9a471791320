#pragma once
// The progress display of long operations, with a stack of nested steps: an inner step
// shows its own caption and action and gives the outer texts back when it ends. The GUI
// shows it (IProgressView); the model keeps the texts, the count and the time.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace korvex {

class IProgressView {
public:
    virtual ~IProgressView() = default;
    // A step began or ended: the texts in force (the window is shown).
    virtual void ShowNames(const std::string& caption, const std::string& action, const std::string& unit) = 0;
    // The unit being worked on, the count of units before it and the whole seconds of the step.
    virtual void ShowAktBau(const std::string& unit, int32_t count, int64_t elapsedSeconds) = 0;
    virtual void ShowItemBlind(const std::string& text) = 0;
    virtual void HideProgress() = 0;
    // The step in force can be cancelled by the user (a button that calls RequestCancel);
    // while it can, the view takes the user's input to that button alone.
    virtual void ShowCancel(bool cancellable) { (void)cancellable; }
};

}  // namespace korvex

class TProgressMeldung {
public:
    static TProgressMeldung& Instance();
    // Main thread; the view must outlive its registration.
    void SetView(korvex::IProgressView* view);

    // Saves the texts in force and shows the new ones; the count and the start time begin
    // again. Every call is matched by HideNames (see TProgressScope).
    void SetNames_finally_HideNames(const std::string& caption, const std::string& action);
    void SetNames(const std::string& first, const std::string& second) { SetNames_finally_HideNames(first, second); }
    // Gives the outer caption, action and unit text back; hides the display when no step is
    // left open. The count and start time stay those of the inner step.
    void HideNames();
    // The unit being worked on, shown with the count of units before it and the seconds
    // since the step began; nothing while no step is open.
    void AktBau(const std::string& unit);
    // A free counter text beside the count.
    void ItemBlind(const std::string& text);
    // The innermost step can be cancelled (until it ends); the work asks CancelRequested
    // between its units.
    void SetCancellable(bool cancellable);
    void RequestCancel();
    bool CancelRequested() const;
    // The innermost step can be cancelled: its work lets the main thread's events through
    // (for the user's cancel), and no other work may begin inside it.
    bool Cancellable() const;

    bool Visible() const;
    std::string Caption() const;
    std::string Action() const;
    std::string AktEinheit() const;
    int32_t Count() const;
    size_t Depth() const;

private:
    struct Level {
        std::string Caption, Action, Unit;
        bool Cancellable = false;
    };
    void CheckThread(const char* key) const;
    mutable std::mutex FLock;  // long operations of other threads report here too
    std::recursive_mutex FViewCalls;  // the view's calls, one at a time
    korvex::IProgressView* FView = nullptr;
    std::vector<Level> FStack;  // the texts in force before each open step
    std::string FCaption = "Bearbeite", FAction, FUnit;
    int32_t FCount = 0;
    int64_t FStartMs = 0;
    bool FCancellable = false;
    bool FCancel = false;
};

namespace korvex {

// Shows a caption and action for a scope, also when an exception leaves it.
class TProgressScope {
public:
    TProgressScope(const std::string& caption, const std::string& action, bool cancellable = false) {
        TProgressMeldung::Instance().SetNames_finally_HideNames(caption, action);
        if (cancellable) TProgressMeldung::Instance().SetCancellable(true);
    }
    ~TProgressScope() { TProgressMeldung::Instance().HideNames(); }
    TProgressScope(const TProgressScope&) = delete;
    TProgressScope& operator=(const TProgressScope&) = delete;
};

}  // namespace korvex
