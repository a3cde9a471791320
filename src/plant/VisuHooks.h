#pragma once
// How the plant tells the views about elements that come and go. The plant library does
// not link the views: the views install their queues here at start-up; without them the
// calls do nothing (headless model runs, plant tests).

#include <cstdint>

#include "plant/ElTypes.h"

class TEl;
class TModul;

namespace korvex {

class IVisuQueues {
public:
    virtual ~IVisuQueues() = default;
    // Any thread: the element was made, came back from undo, or a product woke up.
    virtual void ElementAdded(TEl& el) = 0;
    // Any thread: the element leaves the views (undead, a product fell asleep).
    virtual void ElementRemoved(TEl& el) = 0;
    // Any thread: a property that shapes the element's pictures changed. -1 when nothing
    // was queued (drives, group dummies).
    virtual int32_t OrderReRegister(TModul& m) = 0;
    // Any thread: the object became undead.
    virtual void ModulUnTot(TModul& m) = 0;
    // Any thread: the element marked its pictures to be drawn anew.
    virtual void PicturesInvalid(TEl&) {}
    // Any thread: the view filter of a new element of the category (products have their
    // own bits): the windows whose recording code takes it always, or when open and open.
    virtual uint16_t NewElementFilter(TElemCategory category, bool product) = 0;
    // Main thread: the element is freed now; nothing may refer to it afterwards.
    virtual void ElementFreed(TEl& el) = 0;
};

// nullptr removes them.
void SetVisuQueues(IVisuQueues* queues) noexcept;
IVisuQueues* VisuQueues() noexcept;

}  // namespace korvex
