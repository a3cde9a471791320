/*
 * Guards a flag with a mutex and a condition variable so that threads can sleep until it is set,
 * and hands out such events by name from a locked map. The map and its callers share ownership.
 */
#include "core/platform/Event.h"

namespace korvex::platform {

void Event::Set() {
    {
        std::lock_guard<std::mutex> guard(FLock);
        // Written under the lock, so a waiter cannot test the old value and then sleep through the
        // notification.
        FSet = true;
    }
    FChanged.notify_all();
}

void Event::Reset() {
    std::lock_guard<std::mutex> guard(FLock);
    FSet = false;
}

bool Event::IsSet() const {
    std::lock_guard<std::mutex> guard(FLock);
    return FSet;
}

void Event::Wait() const {
    std::unique_lock<std::mutex> lock(FLock);
    // The flag is tested again on waking: a Reset that gets in first sends the waiter back to
    // sleep.
    FChanged.wait(lock, [this] { return FSet; });
}

bool Event::WaitFor(std::chrono::nanoseconds timeout) const {
    // A fixed deadline keeps spurious wake-ups from lengthening the wait.
    return WaitUntil(std::chrono::steady_clock::now() + timeout);
}

bool Event::WaitUntil(std::chrono::steady_clock::time_point deadline) const {
    std::unique_lock<std::mutex> lock(FLock);
    return FChanged.wait_until(lock, deadline, [this] { return FSet; });
}

std::shared_ptr<Event> EventRegistry::Get(std::string_view name, bool initiallySet) {
    std::lock_guard<std::mutex> guard(FLock);
    auto it = FEvents.find(name);
    if (it == FEvents.end()) it = FEvents.emplace(std::string(name), std::make_shared<Event>(initiallySet)).first;
    return it->second;
}

std::shared_ptr<Event> EventRegistry::Find(std::string_view name) const {
    std::lock_guard<std::mutex> guard(FLock);
    const auto it = FEvents.find(name);
    return it == FEvents.end() ? nullptr : it->second;
}

void EventRegistry::Remove(std::string_view name) {
    std::lock_guard<std::mutex> guard(FLock);
    // Holders keep the removed event; a later Get of the name creates a different one.
    if (const auto it = FEvents.find(name); it != FEvents.end()) FEvents.erase(it);
}

EventRegistry& NamedEvents() {
    static EventRegistry registry;
    return registry;
}

}  // namespace korvex::platform
