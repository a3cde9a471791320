/*
 * Carries a bit pulse around one scan by passing a single action between two lists. DoBeforeSim
 * writes the first state and moves the action to the partner list; DoAfterSim writes the opposite
 * state and drops it, which sets QmPulseEvent. Meanwhile the macro thread waits in Pulse until
 * neither list holds its action, and takes it back after a timeout or a stop. FLock guards both
 * lists, and it must not be held while waiting for the simulation thread, which needs it too.
 */
#include "macros/QmActions.h"

#include <chrono>

#include "core/MakroException.h"
#include "core/RunModes.h"
#include "macros/MakroLang.h"
#include "macros/MakroRunState.h"
#include "macros/OperandText.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"

void TQmAction::DoQmAction() { korvex::RaiseAbstractError("#141229_1446 "); }

void TQmActionSetBitOnOff::DoQmAction() {
    // The write comes before the flip below. BitOnOff starts with true: the first run writes 1 and
    // leaves false with qnaDelete, the second writes 0 and asks to be dropped.
    IntfSetBitTo(FIntfPtr, FToState);
    switch (FNextAction) {
        case qnaMoveToPartner:
            FToState = !FToState;
            FNextAction = qnaDelete;
            // Only notes the request, because ProcessQmActions is still walking the list that owns
            // this action.
            MyList->MoveWhenDone(this);
            break;
        case qnaDelete: MyList->DeleteWhenDone(this); break;
        case qnaNothing: break;
    }
}

void TQmActionList::AddAction(std::unique_ptr<TQmAction> action) {
    // A moved action must report to its new owner; otherwise its delete request would land in the
    // old list and it would never leave the new one.
    action->MyList = this;
    FItems.push_back(std::move(action));
}

std::unique_ptr<TQmAction> TQmActionList::Take(TQmAction* a) {
    for (auto it = FItems.begin(); it != FItems.end(); ++it)
        if (it->get() == a) {
            // Ownership leaves the slot before erase destroys it; the caller decides whether the
            // action lives on.
            std::unique_ptr<TQmAction> taken = std::move(*it);
            FItems.erase(it);
            return taken;
        }
    return nullptr;
}

// The pointer is only compared. Discarding the result of Take destroys the action.
bool TQmActionList::Remove(const TQmAction* a) { return Take(const_cast<TQmAction*>(a)) != nullptr; }

size_t TQmActionList::ProcessQmActions() {
    // The count is fixed first, so an action added during the pass waits for the next one.
    const size_t count = FItems.size();
    try {
        for (size_t i = 0; i < count && i < FItems.size(); ++i) FItems[i]->DoQmAction();
    } catch (...) {
        // Drops the noted requests, so that no raw pointer from the failed pass is acted on in a
        // later one.
        FMoveToPartnerWhenDoneActions.clear();
        FDeleteWhenDoneActions.clear();
        throw;
    }
    for (TQmAction* a : FMoveToPartnerWhenDoneActions)
        if (auto taken = Take(a)) FPartnerList->AddAction(std::move(taken));
    FMoveToPartnerWhenDoneActions.clear();
    // Moves are not counted, so a pulse that has only done its first half does not wake the
    // waiting macro.
    size_t dropped = 0;
    for (TQmAction* a : FDeleteWhenDoneActions) dropped += Take(a) != nullptr;
    FDeleteWhenDoneActions.clear();
    return dropped;
}

TQmMakroSim::TQmMakroSim() {
    FBeforeSimList.SetPartner(&FAfterSimList);
    FAfterSimList.SetPartner(&FBeforeSimList);
}

void TQmMakroSim::DoBeforeSim() {
    std::lock_guard<std::mutex> g(FLock);
    if (FBeforeSimList.ProcessQmActions() > 0) QmEvents().QmPulseEvent.Set();
}

void TQmMakroSim::DoAfterSim() {
    std::lock_guard<std::mutex> g(FLock);
    if (FAfterSimList.ProcessQmActions() > 0) QmEvents().QmPulseEvent.Set();
}

void TQmMakroSim::Clear() {
    // A Pulse still waiting then finds its action in neither list and returns as if it had ended,
    // without a report.
    std::lock_guard<std::mutex> g(FLock);
    while (FBeforeSimList.Count()) FBeforeSimList.Remove(FBeforeSimList.Item(0));
    while (FAfterSimList.Count()) FAfterSimList.Remove(FAfterSimList.Item(0));
}

size_t TQmMakroSim::BeforeCount() const {
    std::lock_guard<std::mutex> g(FLock);
    return FBeforeSimList.Count();
}

size_t TQmMakroSim::AfterCount() const {
    std::lock_guard<std::mutex> g(FLock);
    return FAfterSimList.Count();
}

void TQmMakroSim::BitOnOffByName(const std::string& operand) { Pulse(operand, true); }
void TQmMakroSim::BitOffOnByName(const std::string& operand) { Pulse(operand, false); }

void TQmMakroSim::Pulse(const std::string& operand, bool first) {
    TIntfPtr ptr{};
    // Resolved before FLock is taken: this waits for a gap between wake-ups, and the scan could be
    // blocked on the lock meanwhile.
    GiveIntfByName(operand, ptr);
    auto action = std::make_unique<TQmActionSetBitOnOff>(&FBeforeSimList, ptr, first, qnaMoveToPartner);
    // Serves as identity only; the list may destroy the action at any time, so it is not
    // dereferenced here.
    const TQmAction* queued = action.get();
    auto& ev = QmEvents().QmPulseEvent;
    {
        std::lock_guard<std::mutex> g(FLock);
        // Reset and queueing share one lock, so the scan cannot end this pulse before the Reset
        // and have its signal wiped out.
        ev.Reset();
        FBeforeSimList.AddAction(std::move(action));
    }
    auto inLists = [&] {
        std::lock_guard<std::mutex> g(FLock);
        for (const TQmActionList* l : {&FBeforeSimList, &FAfterSimList})
            for (size_t i = 0; i < l->Count(); ++i)
                if (l->Item(i) == queued) return true;
        return false;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(20000);
    bool stopped = false;
    while (inLists()) {
        if (std::chrono::steady_clock::now() >= deadline || korvex::macros::MakroStopRequested() ||
            SimGlobals().Status() == TSimulationStatus::Stop) {
            stopped = true;
            break;
        }
        // The short bound lets the deadline and both stop conditions be checked even when no
        // signal comes.
        ev.WaitFor(std::chrono::milliseconds(5));
    }
    if (!stopped) return;
    bool takenBack = false;
    // The scan writes the bits too: the end state is given between two of its wake-ups.
    auto takeBack = [&] {
        std::lock_guard<std::mutex> g(FLock);
        // Still in the first list means the bit was not written yet, so removal is enough.
        takenBack = FBeforeSimList.Remove(queued);
        // Half done (on but not yet off): the bit gets its end state at once.
        if (!takenBack)
            for (size_t i = 0; i < FAfterSimList.Count(); ++i)
                if (FAfterSimList.Item(i) == queued) {
                    IntfSetBitTo(ptr, !first);
                    FAfterSimList.Remove(queued);
                    takenBack = true;
                    break;
                }
    };
    TSimulation* sim = Simulation();
    // Without a simulation, or when it grants no gap, the action is taken back directly, so that
    // it does not stay queued after the return.
    if (!sim || !sim->RunBetweenWakeUps(takeBack)) takeBack();
    // Stays false if the scan ended the pulse between the last check and the take-back; then there
    // is nothing to report.
    if (takenBack)
        LogTestText("#261227_0720 " + std::string(first ? "BitOnOff " : "BitOffOn ") + operand +
                    ": no scan ran the pulse");
}

TQmMakroSim& QmMakroSim() {
    static TQmMakroSim sim;
    return sim;
}
