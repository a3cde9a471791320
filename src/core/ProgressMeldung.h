#pragma once
// The progress display of long operations, with a stack of nested actions: an inner
// operation shows its own caption and action and gives the outer ones back when it ends.
// The GUI shows it (IProgressView); the model keeps the texts, the count and the time.

#include <cstdint>
#include <string>
#include <vector>

namespace korvex {

class IProgressView {
public:
    virtual ~IProgressView() = default;
    virtual void ShowNames(const std::string& caption, const std::string& action) = 0;
    virtual void ShowAktBau(const std::string& unit, int32_t count, int64_t elapsedSeconds) = 0;
    virtual void HideProgress() = 0;
};

}  // namespace korvex

class TProgressMeldung {
public:
    static TProgressMeldung& Instance();
    void SetView(korvex::IProgressView* view) { FView = view; }

    // Pushes the current caption and action and shows the new ones; count and start time
    // start again. Every call is matched by HideNames (see TProgressScope).
    void SetNames_finally_HideNames(const std::string& caption, const std::string& action);
    void SetNames(const std::string& first, const std::string& second) { SetNames_finally_HideNames(first, second); }
    // Gives the previous caption and action back; hides the display when none is left.
    void HideNames();
    // The unit being worked on, with the call count and the seconds since SetNames.
    void AktBau(const std::string& unit);

    bool Visible() const { return FVisible; }
    const std::string& Caption() const { return FCaption; }
    const std::string& Action() const { return FAction; }
    int32_t Count() const { return FCount; }
    size_t Depth() const { return FStack.size(); }

private:
    struct Level {
        std::string Caption, Action;
        int32_t Count;
        int64_t StartMs;
    };
    korvex::IProgressView* FView = nullptr;
    std::vector<Level> FStack;  // the levels below the current one
    bool FVisible = false;
    std::string FCaption, FAction;
    int32_t FCount = 0;
    int64_t FStartMs = 0;
};

namespace korvex {

// Shows a caption and action for a scope, also when an exception leaves it.
class TProgressScope {
public:
    TProgressScope(const std::string& caption, const std::string& action) {
        TProgressMeldung::Instance().SetNames_finally_HideNames(caption, action);
    }
    ~TProgressScope() { TProgressMeldung::Instance().HideNames(); }
    TProgressScope(const TProgressScope&) = delete;
    TProgressScope& operator=(const TProgressScope&) = delete;
};

}  // namespace korvex
