#include "core/Notification.h"

#include <algorithm>
#include <deque>

#include "core/AddressSet.h"
#include "core/Projekt.h"
#include "core/RunModes.h"
#include "core/ScopeGuard.h"

namespace {

struct ManagerState {
    int32_t BlockCount = 0;
    bool Dispatching = false;
    // Every signal has a sink: a plant brings several for each element, which join and
    // leave with the plant, each asked for by address.
    korvex::TAddressSet<TNotificationSink> Sinks;
    korvex::TAddressSet<TNotifyClass> Sources;
    korvex::TAddressSet<TNotificationSinkList> Lists;
    std::deque<TNotificationSink*> Pending;
};

// Lives to the very end: sinks and lists of other statics leave it while the program's
// statics are destroyed.
ManagerState& M() {
    static auto* state = new ManagerState;
    return *state;
}

template <class V, class T>
void EraseValue(V& v, const T& value) {
    v.erase(std::remove(v.begin(), v.end(), value), v.end());
}

}  // namespace

// ---- TNotificationManager

void TNotificationManager::Block() { ++M().BlockCount; }

void TNotificationManager::UnBlock() {
    auto& m = M();
    if (m.BlockCount == 0) {
        TraceMsg("TNotificationManager.UnBlock without Block");
        return;
    }
    if (--m.BlockCount == 0) Dispatch();
}

int32_t TNotificationManager::BlockCount() { return M().BlockCount; }

bool TNotificationManager::IsAlive(const TNotificationSink* sink) { return M().Sinks.count(sink) != 0; }

bool TNotificationManager::IsAlive(const TNotifyClass* source) { return M().Sources.count(source) != 0; }

void TNotificationManager::Register(TNotificationSink* sink) { M().Sinks.insert(sink); }

void TNotificationManager::Unregister(TNotificationSink* sink) {
    auto& m = M();
    m.Sinks.erase(sink);
    EraseValue(m.Pending, sink);
}

void TNotificationManager::RegisterList(TNotificationSinkList* list) { M().Lists.insert(list); }

void TNotificationManager::UnregisterList(TNotificationSinkList* list) { M().Lists.erase(list); }

void TNotificationManager::Enqueue(TNotificationSink* sink, TNotifyActionSet actions) {
    if (actions.Empty()) return;
    auto& m = M();
    bool queued = !sink->FNotifyActions.Empty();
    sink->FNotifyActions |= actions;
    if (!queued) m.Pending.push_back(sink);
    if (m.BlockCount == 0) Dispatch();
}

// Delivers until nothing is pending; notifications raised by handlers join the same
// round. A handler that raises leaves the rest pending for the next round.
void TNotificationManager::Dispatch() {
    auto& m = M();
    if (m.Dispatching) return;
    m.Dispatching = true;
    korvex::ScopeExit reset([] { M().Dispatching = false; });
    std::vector<TNotificationSinkList*> touched;
    while (!m.Pending.empty() && m.BlockCount == 0) {
        TNotificationSink* sink = m.Pending.front();
        m.Pending.pop_front();
        TNotifyActionSet actions = sink->FNotifyActions;
        sink->FNotifyActions = {};
        if (sink->FSinkList && std::find(touched.begin(), touched.end(), sink->FSinkList) == touched.end())
            touched.push_back(sink->FSinkList);
        sink->HandleNotification(actions);
    }
    for (TNotificationSinkList* list : touched)
        if (m.Lists.contains(list)) list->NotificationManagerHatAbgearbeitet();
}

// ---- TNotifyClass

// A source is tracked from the moment a sink can know it (a treaty, or a sink naming it as
// its source): the large tables (100,000 symbol rows) mostly never meet a sink, and their
// rows cost no set entry to make and to end.
TNotifyClass::TNotifyClass() = default;

void TNotifyClass::Track() {
    if (FTracked) return;
    M().Sources.insert(this);
    FTracked = true;
}

TNotifyClass::~TNotifyClass() {
    if (FTracked) M().Sources.erase(this);
    // The sinks forget this source before they hear of its end, so that no handler can
    // reach the half-destroyed object.
    for (TNotificationSink* sink : FNotifications)
        if (TNotificationManager::IsAlive(sink) && sink->FDatenUrsprung == this) sink->FDatenUrsprung = nullptr;
    Deliver({naDestroyed});
    FNotifications.clear();
}

void TNotifyClass::NotifyTs(TNotifyActionSet actions) {
    if (korvex::ProjektIsClearingOrLoading()) return;
    Deliver(actions);
}

void TNotifyClass::Deliver(TNotifyActionSet actions) {
    // A copy: handlers may attach or detach sinks while we deliver.
    std::vector<TNotificationSink*> sinks = FNotifications;
    for (TNotificationSink* sink : sinks) {
        if (!TNotificationManager::IsAlive(sink)) {
            EraseValue(FNotifications, sink);
            continue;
        }
        TNotificationManager::Enqueue(sink, actions);
    }
}

void TNotifyClass::AcceptNotifyTreaty(TNotifyTreaty& treaty) {
    Track();
    treaty.NotifySource = this;
    if (!treaty.NotifySink) return;
    if (std::find(FNotifications.begin(), FNotifications.end(), treaty.NotifySink) == FNotifications.end())
        FNotifications.push_back(treaty.NotifySink);
}

void TNotifyClass::SinkGestorben(TNotificationSink* sink) { EraseValue(FNotifications, sink); }

// ---- TNotificationSink

TNotificationSink::TNotificationSink(void* owner, TNotificationSinkList* list) : FOwner(owner), FSinkList(list) {
    TNotificationManager::Register(this);
}

// A source may have ended without knowing this sink (a source set without a treaty):
// only a living one is told.
TNotificationSink::~TNotificationSink() {
    if (FDatenUrsprung && TNotificationManager::IsAlive(FDatenUrsprung)) FDatenUrsprung->SinkGestorben(this);
    TNotificationManager::Unregister(this);
}

void TNotificationSink::SetDatenUrsprung(TNotifyClass* source) {
    if (FDatenUrsprung && FDatenUrsprung != source && TNotificationManager::IsAlive(FDatenUrsprung))
        FDatenUrsprung->SinkGestorben(this);
    if (source) source->Track();
    FDatenUrsprung = source;
}

// ---- TNotificationSinkList

TNotificationSinkList::TNotificationSinkList(void* owner) : FOwner(owner) {
    TNotificationManager::RegisterList(this);
}

TNotificationSinkList::~TNotificationSinkList() {
    TNotificationManager::UnregisterList(this);
    FSinks.clear();
}

TNotificationSink* TNotificationSinkList::NeedSink() {
    return Adopt(std::make_unique<TNotificationSink>(FOwner, this));
}

TNotificationSink* TNotificationSinkList::Adopt(std::unique_ptr<TNotificationSink> sink) {
    FSinks.push_back(std::move(sink));
    return FSinks.back().get();
}
