#pragma once
// Simulation actions: jobs that a macro hands over to be done around one scan. A pulse sets
// a PLC bit before the next scan and resets it after that scan. The simulation thread works
// the two lists around every scan cycle; the macro thread queues and waits.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "signals/IntfPtr.h"

class TQmActionList;

class TQmAction {
public:
    explicit TQmAction(TQmActionList* list) : MyList(list) {}
    virtual ~TQmAction() = default;
    virtual void DoQmAction();  // the base raises "#141229_1446 "
    TQmActionList* MyList;
};

enum TQmNextAction : uint8_t { qnaNothing, qnaMoveToPartner, qnaDelete };

class TQmActionSetBitOnOff : public TQmAction {
public:
    TQmActionSetBitOnOff(TQmActionList* list, TIntfPtr ptr, bool toState, TQmNextAction next)
        : TQmAction(list), FIntfPtr(ptr), FToState(toState), FNextAction(next) {}
    void DoQmAction() override;

    TIntfPtr FIntfPtr;
    bool FToState;
    TQmNextAction FNextAction;
};

// Owns its actions. Not locked itself: TQmMakroSim holds the lock around every use.
class TQmActionList {
public:
    void SetPartner(TQmActionList* partner) { FPartnerList = partner; }
    void AddAction(std::unique_ptr<TQmAction> action);
    // Every action runs (an error ends the processing and reaches the caller); then the
    // moves to the partner list and the drops. Gives the number of actions dropped.
    size_t ProcessQmActions();
    size_t Count() const { return FItems.size(); }
    TQmAction* Item(size_t i) const { return FItems.at(i).get(); }
    void MoveWhenDone(TQmAction* a) { FMoveToPartnerWhenDoneActions.push_back(a); }
    void DeleteWhenDone(TQmAction* a) { FDeleteWhenDoneActions.push_back(a); }
    bool Remove(const TQmAction* a);

private:
    std::unique_ptr<TQmAction> Take(TQmAction* a);
    std::vector<std::unique_ptr<TQmAction>> FItems;
    std::vector<TQmAction*> FDeleteWhenDoneActions;
    std::vector<TQmAction*> FMoveToPartnerWhenDoneActions;
    TQmActionList* FPartnerList = nullptr;
};

// The two lists and their lock, shared by the macro thread, which queues actions, and the
// simulation thread, which carries them out around every scan.
class TQmMakroSim {
public:
    TQmMakroSim();
    TQmMakroSim(const TQmMakroSim&) = delete;
    TQmMakroSim& operator=(const TQmMakroSim&) = delete;

    // Before and after every scan cycle, in the simulation thread. A pulse that ended sets
    // QmPulseEvent.
    void DoBeforeSim();
    void DoAfterSim();
    // Queue a pulse on the bit of the operand (on then off / off then on) and wait until a
    // scan has ended it: at most 20 s, and not beyond a stop of the plant or of the macro. A
    // pulse that no scan carried out is taken back and reported ("#261227_0720 ...").
    void BitOnOffByName(const std::string& operand);
    void BitOffOnByName(const std::string& operand);
    // Drops every queued action (a new plant, the end of a test).
    void Clear();

    size_t BeforeCount() const;
    size_t AfterCount() const;

private:
    void Pulse(const std::string& operand, bool first);
    mutable std::mutex FLock;
    TQmActionList FBeforeSimList, FAfterSimList;
};

TQmMakroSim& QmMakroSim();
