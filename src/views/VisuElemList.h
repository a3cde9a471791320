#pragma once
// The queues between the threads that create and remove elements and the main thread that
// owns the pictures: the visual element list (drawn elements, with add and remove queues)
// and the re-register queue (elements whose pictures are made anew). Any thread queues;
// only the main thread applies the queues, before it draws.

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "plant/ElemList.h"

class TEl;
class TModul;

class TVisuElemList {
public:
    TVisuElemList() = default;
    TVisuElemList(const TVisuElemList&) = delete;
    TVisuElemList& operator=(const TVisuElemList&) = delete;

    // Any thread.
    void AddElem(TEl* AElem);
    // In the simulation thread the element is only queued (a pending addition is taken
    // back); in any other thread it is queued and the queues are applied at once.
    void RemoveElem(TEl* AElem);
    // Main thread: moves the queues into the list and registers or deregisters the
    // pictures of the elements they held.
    void ProcessAddRemoveLists();
    // Main thread: everything emptied (project clear-up).
    void ClearUp();
    // Main thread: the element is freed; it leaves the list and both queues, and its
    // pictures go.
    void Forget(TEl* AElem);

    int32_t Count() const { return static_cast<int32_t>(Settled().size()); }
    // Main thread only.
    TEl* operator[](int32_t i) const { return Settled()[static_cast<std::size_t>(i)]; }
    const std::vector<TEl*>& Elements() const { return Settled(); }
    bool Contains(const TEl* el) const { return FMembers.count(el) != 0; }

private:
    // The list with the places its removed entries left closed (in one pass for all the
    // removals since it was last read).
    const std::vector<TEl*>& Settled() const;

    mutable std::vector<TEl*> FElemList;  // drawn in this order
    // How often each element stands in the list, and how many of its first entries have
    // left it but are still in FElemList.
    korvex::TAddressMap<TEl, int32_t> FMembers;
    mutable korvex::TAddressMap<TEl, int32_t> FLeaving;
    std::mutex FAddLock, FRemoveLock;
    std::vector<TEl*> FAddList, FRemoveList;
    std::vector<TEl*> FRegList, FDeRegList;
    // The buffers the pictures are changed from, kept from pass to pass: a running plant
    // passes once for every product that leaves.
    std::vector<TEl*> FRegSpare, FDeRegSpare;
};

class TVisuReRegisterList {
public:
    TVisuReRegisterList() = default;
    TVisuReRegisterList(const TVisuReRegisterList&) = delete;
    TVisuReRegisterList& operator=(const TVisuReRegisterList&) = delete;

    // Any thread. -1 and nothing queued for a group dummy or a drive, else the entry's index.
    int32_t Add(TModul* AEl);
    // Any thread: the object became undead.
    void ElIsUnTot(TModul* AEl);
    // Main thread: takes the queue and rebuilds the pictures of its elements in order.
    void ProcessList_ReRegister();
    // Main thread: drops the entries of objects reported undead and of undead objects.
    void ClearUnTote();
    void ClearUp();
    // Main thread: a freed object leaves the queue.
    void Forget(const TModul* AEl);

    int32_t Count() const;

private:
    mutable std::mutex FLock;
    std::vector<TModul*> FList;  // the queue
    std::vector<TModul*> FTempList;
    // The objects reported undead since the last clearing, with how often: each report takes
    // the first entry of the object from the queue, in any order (entries of different
    // objects do not meet).
    korvex::TAddressMap<TModul, int32_t> FUnTote;
};

// The one visual element list (created with the views, never null once they registered).
TVisuElemList& VisuElemList();

namespace korvex::views {
// Installs the queues as the plant's hook and empties them with the plant. Idempotent.
void InstallVisuQueues();
// Called, in the thread that caused it, whenever a change of the pictures waits for the
// main thread's next redraw: an element came or went, its pictures are to be made anew, or
// it marked them to be drawn. Empty: nobody. Setting it waits for a call in progress, so
// that the old hook is not called afterwards.
void SetRedrawWantedHook(std::function<void()> hook);
}  // namespace korvex::views
