#pragma once
// Manual-reset events: set stays set until reset, and every waiter wakes. Threads of the
// simulation, the macros and the couplings meet through such events by name.

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace korvex::platform {

class Event {
public:
    explicit Event(bool initiallySet = false) : FSet(initiallySet) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;
    void Wait() const;
    // True when the event is set within the timeout (at once when it is set already).
    bool WaitFor(std::chrono::nanoseconds timeout) const;
    bool WaitUntil(std::chrono::steady_clock::time_point deadline) const;

private:
    mutable std::mutex FLock;
    mutable std::condition_variable FChanged;
    bool FSet;
};

// Events by name, as the system's named events: the first Get of a name creates the event
// with the given state, later ones return the same event and ignore the state. Names are
// case-sensitive. Thread-safe.
class EventRegistry {
public:
    std::shared_ptr<Event> Get(std::string_view name, bool initiallySet = false);
    std::shared_ptr<Event> Find(std::string_view name) const;  // nullptr when unknown
    void Remove(std::string_view name);

private:
    mutable std::mutex FLock;
    std::map<std::string, std::shared_ptr<Event>, std::less<>> FEvents;
};

// The process-wide registry.
EventRegistry& NamedEvents();

}  // namespace korvex::platform
