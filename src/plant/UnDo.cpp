#include "plant/UnDo.h"

#include "plant/AnlageGlob.h"

namespace korvex {
std::atomic<bool> UnDoEnabled{true};
std::atomic<bool> MacroRunning{false};
}  // namespace korvex

bool TUnDoBase::CreateForbidden(const TUnDoOwner* owner) {
    return owner == nullptr || owner->RecordingBlocked() || !korvex::UnDoEnabled.load();
}

// ---------------------------------------------------------------------------------------

std::unique_ptr<TUnDoColl> TUnDoColl::CreateDetached(TUnDoOwner* owner) {
    if (CreateForbidden(owner)) return nullptr;
    return std::make_unique<TUnDoColl>(owner);
}

void TUnDoColl::EndRecording(std::unique_ptr<TUnDoColl> coll, const std::function<void()>& finish) {
    if (coll && !coll->IsEmpty() && coll->FOwner) coll->FOwner->AttachStep(std::move(coll));
    coll.reset();
    if (finish) finish();
}

void TUnDoColl::UnDo() {
    for (auto it = FSteps.rbegin(); it != FSteps.rend(); ++it) (*it)->UnDo();
}

void TUnDoColl::ReDo() {
    for (auto& s : FSteps) s->ReDo();
}

bool TUnDoColl::IsEmpty() const {
    for (const auto& s : FSteps)
        if (!s->IsEmpty()) return false;
    return true;
}

void TUnDoColl::AttachStep(std::unique_ptr<TUnDoBase> step) {
    if (step) FSteps.push_back(std::move(step));
}

bool TUnDoColl::RecordingBlocked() const {
    // Parts arrive while the composite records; the list above may be blocked meanwhile
    // (a bulk delete blocks the list and records into its own composite step).
    return false;
}

// ---------------------------------------------------------------------------------------

TUnDoList::~TUnDoList() { Clear(); }

void TUnDoList::DropRedoTail() {
    while (static_cast<int32_t>(FSteps.size()) > FUnDoIndex) FSteps.pop_back();
}

void TUnDoList::AttachStep(std::unique_ptr<TUnDoBase> step) {
    // A step attached at once may still be empty: its parts follow (a collecting step ends
    // through EndRecording, which drops it when nothing came).
    if (!step) return;
    DropRedoTail();
    FSteps.push_back(std::move(step));
    FUnDoIndex = static_cast<int32_t>(FSteps.size());
    // Every recorded edit changes the plant that the project saves.
    AnlageGlob().FModified = true;
}

void TUnDoList::UnDo() {
    if (!UnDoPossible()) return;
    TUnDoBase* step = FSteps[static_cast<std::size_t>(FUnDoIndex - 1)].get();
    TUnDoBlockScope block(*this);
    step->UnDo();
    --FUnDoIndex;
    AnlageGlob().FModified = true;
}

void TUnDoList::ReDo() {
    if (!ReDoPossible()) return;
    TUnDoBase* step = FSteps[static_cast<std::size_t>(FUnDoIndex)].get();
    TUnDoBlockScope block(*this);
    step->ReDo();
    ++FUnDoIndex;
    AnlageGlob().FModified = true;
}

void TUnDoList::Clear() {
    while (!FSteps.empty()) FSteps.pop_back();
    FUnDoIndex = 0;
}

std::string TUnDoList::UnDoText() const {
    return UnDoPossible() ? FSteps[static_cast<std::size_t>(FUnDoIndex - 1)]->Erklaerung() : std::string();
}

std::string TUnDoList::ReDoText() const {
    return ReDoPossible() ? FSteps[static_cast<std::size_t>(FUnDoIndex)]->Erklaerung() : std::string();
}

TUnDoList& UnDoList() {
    static TUnDoList list;
    return list;
}

void UnDoGlobal() { UnDoList().UnDo(); }
