#pragma once
// Undo steps, composite steps and the plant's global undo list.
//
// A step is attached to its owner (the global list or a composite step) when it is made;
// the owner holds it from then on. While the list is blocked (during an undo or redo, a
// bulk delete, or by the caller) no step may be made, so that setters that run on behalf
// of an undo do not record new steps.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TUnDoBase;

// Takes finished steps: the global undo list or a composite step.
class TUnDoOwner {
public:
    virtual ~TUnDoOwner() = default;
    virtual void AttachStep(std::unique_ptr<TUnDoBase> step) = 0;
    // Recording is blocked here or further up.
    virtual bool RecordingBlocked() const = 0;
};

class TUnDoBase {
public:
    TUnDoBase() = default;
    TUnDoBase(const TUnDoBase&) = delete;
    TUnDoBase& operator=(const TUnDoBase&) = delete;
    virtual ~TUnDoBase() = default;

    virtual void UnDo() = 0;
    virtual void ReDo() = 0;
    virtual const char* ClassName() const = 0;
    // The step's description for menus and logs; the class name in the base.
    virtual std::string Erklaerung() const { return ClassName(); }
    // A composite step with no content; such steps never stay in the list.
    virtual bool IsEmpty() const { return false; }

    // True when no step may be made now: no owner, recording blocked, or undo switched off.
    static bool CreateForbidden(const TUnDoOwner* owner);

    // Makes a step and attaches it to the owner; nothing (nullptr) when forbidden.
    template <class T, class... Args>
    static T* Create(TUnDoOwner* owner, Args&&... args) {
        if (CreateForbidden(owner)) return nullptr;
        auto step = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = step.get();
        owner->AttachStep(std::move(step));
        return raw;
    }
};

// A composite step: its parts are undone last-first and redone first-last.
class TUnDoColl : public TUnDoBase, public TUnDoOwner {
public:
    // `owner` is where the step goes when recording ends (EndRecording) or, for a step
    // attached at once, the owner that already holds it.
    explicit TUnDoColl(TUnDoOwner* owner) : FOwner(owner) {}

    // TUnDoColl.Create(owner, attach-now = false): a step that joins its owner only when
    // EndRecording finds it not empty. Nothing when recording is forbidden.
    static std::unique_ptr<TUnDoColl> CreateDetached(TUnDoOwner* owner);

    // Ends recording: an empty step is dropped, any other is attached to its owner; then
    // `finish` runs (when given). Accepts nullptr (nothing was recorded).
    static void EndRecording(std::unique_ptr<TUnDoColl> coll, const std::function<void()>& finish = {});

    void UnDo() override;
    void ReDo() override;
    const char* ClassName() const override { return "TUnDoColl"; }
    bool IsEmpty() const override;

    void AttachStep(std::unique_ptr<TUnDoBase> step) override;
    bool RecordingBlocked() const override;

    std::size_t Count() const noexcept { return FSteps.size(); }
    TUnDoBase* Step(std::size_t i) const { return FSteps.at(i).get(); }
    TUnDoOwner* Owner() const noexcept { return FOwner; }

private:
    TUnDoOwner* FOwner;
    std::vector<std::unique_ptr<TUnDoBase>> FSteps;
};

// The plant's undo list. FUnDoIndex counts the steps that can be undone; steps beyond it
// can be redone until a new step arrives.
class TUnDoList : public TUnDoOwner {
public:
    TUnDoList() = default;
    ~TUnDoList() override;

    void AttachStep(std::unique_ptr<TUnDoBase> step) override;
    bool RecordingBlocked() const override { return FBlockCount > 0; }

    // Undo / redo one step; nothing when there is none. An exception of the step leaves
    // the index where it was and is raised again.
    void UnDo();
    void ReDo();
    bool UnDoPossible() const noexcept { return FUnDoIndex > 0; }
    int32_t UnDoIndex() const noexcept { return FUnDoIndex; }
    bool ReDoPossible() const noexcept { return FUnDoIndex < static_cast<int32_t>(FSteps.size()); }

    // Forgets every step (newest first, so that steps of created elements go before the
    // steps that deleted them).
    void Clear();

    // Stop / resume accepting new steps; nested. Call the second in every exit path (or
    // use TUnDoBlockScope).
    void BlockUnDo_Nur_mit_finally() noexcept { ++FBlockCount; }
    void UnBlock_im_finally() noexcept {
        if (FBlockCount > 0) --FBlockCount;
    }

    int32_t FUnDoIndex = 0;
    std::size_t Count() const noexcept { return FSteps.size(); }
    TUnDoBase* Step(std::size_t i) const { return FSteps.at(i).get(); }
    // Description of the step that UnDo / ReDo would take ("" when none).
    std::string UnDoText() const;
    std::string ReDoText() const;

private:
    void DropRedoTail();
    std::vector<std::unique_ptr<TUnDoBase>> FSteps;
    int32_t FBlockCount = 0;
};

// The global undo list of the plant.
TUnDoList& UnDoList();
// Undoes one step of the global list; may raise.
void UnDoGlobal();

// Keeps the global list blocked for a scope.
class TUnDoBlockScope {
public:
    explicit TUnDoBlockScope(TUnDoList& list = UnDoList()) : FList(list) { FList.BlockUnDo_Nur_mit_finally(); }
    ~TUnDoBlockScope() { FList.UnBlock_im_finally(); }
    TUnDoBlockScope(const TUnDoBlockScope&) = delete;
    TUnDoBlockScope& operator=(const TUnDoBlockScope&) = delete;

private:
    TUnDoList& FList;
};

namespace korvex {

// The options switch "undo on" (steps are recorded only while it is set).
extern std::atomic<bool> UnDoEnabled;
// Set while a macro runs; edit steps then explain themselves as the macro's.
extern std::atomic<bool> MacroRunning;

}  // namespace korvex
