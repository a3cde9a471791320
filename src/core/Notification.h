#pragma once
// Change notification between data (signals, symbol rows, declaration lines) and the
// views that show them. A source (TNotifyClass) notifies its sinks through the one
// notification manager, which gathers the actions per sink and delivers them at once or,
// while blocked, when the last block ends. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum TNotifyAction : uint8_t { naChanged, naChangedSym, naChangedAdr, naChangedKom, naDestroyed };

class TNotifyActionSet {
public:
    constexpr TNotifyActionSet() = default;
    constexpr TNotifyActionSet(std::initializer_list<TNotifyAction> actions) {
        for (auto a : actions) FBits = static_cast<uint8_t>(FBits | (1u << a));
    }
    constexpr bool Contains(TNotifyAction a) const { return (FBits & (1u << a)) != 0; }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr TNotifyActionSet& operator|=(TNotifyActionSet o) {
        FBits = static_cast<uint8_t>(FBits | o.FBits);
        return *this;
    }
    constexpr bool operator==(const TNotifyActionSet&) const = default;
    constexpr uint8_t Bits() const { return FBits; }

private:
    uint8_t FBits = 0;
};

class TNotifyClass;
class TNotificationSink;
class TNotificationSinkList;

// An observer contract between a sink and a source.
struct TNotifyTreaty {
    TNotificationSink* NotifySink = nullptr;
    TNotifyClass* NotifySource = nullptr;
};

class TNotifyClass {
public:
    TNotifyClass();
    // Detaches every sink and notifies it naDestroyed.
    virtual ~TNotifyClass();
    TNotifyClass(const TNotifyClass&) = delete;
    TNotifyClass& operator=(const TNotifyClass&) = delete;

    virtual std::string GetKom() const { return {}; }
    // Notifies all sinks, except while the project is being cleared or loaded.
    virtual void NotifyTs(TNotifyActionSet actions);

    // Adds the treaty's sink (once) and stores this source in the treaty.
    void AcceptNotifyTreaty(TNotifyTreaty& treaty);
    // A sink leaves or dies; an unknown sink is ignored.
    void SinkGestorben(TNotificationSink* sink);

    const std::vector<TNotificationSink*>& Notifications() const { return FNotifications; }

protected:
    std::vector<TNotificationSink*> FNotifications;

private:
    friend class TNotificationSink;
    void Deliver(TNotifyActionSet actions);
    // Makes the source known to the manager (IsAlive) once a sink can reach it.
    void Track();
    bool FTracked = false;
};

class TNotificationSink {
public:
    // Registers the sink with the notification manager; owner is the object it serves.
    explicit TNotificationSink(void* owner, TNotificationSinkList* list = nullptr);
    // Leaves its source and the manager (pending notifications are dropped).
    virtual ~TNotificationSink();
    TNotificationSink(const TNotificationSink&) = delete;
    TNotificationSink& operator=(const TNotificationSink&) = delete;

    // Tells the old source that the sink leaves, then stores the new one.
    void SetDatenUrsprung(TNotifyClass* source);
    void ClearDatenUrsprung() { FDatenUrsprung = nullptr; }
    TNotifyClass* DatenUrsprung() const { return FDatenUrsprung; }

    // Called by the manager with the actions gathered since the last call.
    virtual void HandleNotification(TNotifyActionSet /*actions*/) {}

    virtual std::string Debug_Modul() const { return {}; }
    virtual std::string Debug_Bau() const { return {}; }
    virtual std::string Debug_Name() const { return {}; }

    TNotifyClass* FDatenUrsprung = nullptr;
    void* FOwner;
    TNotifyActionSet FNotifyActions;  // gathered, not yet delivered
    TNotificationSinkList* FSinkList;
};

// The sinks of one owner. After every delivery round in which one of its sinks got
// notifications, NotificationManagerHatAbgearbeitet is called once.
class TNotificationSinkList {
public:
    explicit TNotificationSinkList(void* owner);
    virtual ~TNotificationSinkList();
    TNotificationSinkList(const TNotificationSinkList&) = delete;
    TNotificationSinkList& operator=(const TNotificationSinkList&) = delete;

    // Creates a sink of this list (override to create a descendant).
    virtual TNotificationSink* NeedSink();
    virtual void NotificationManagerHatAbgearbeitet() {}

    size_t Count() const { return FSinks.size(); }
    TNotificationSink* Sink(size_t i) const { return FSinks.at(i).get(); }

protected:
    TNotificationSink* Adopt(std::unique_ptr<TNotificationSink> sink);
    void* FOwner;
    std::vector<std::unique_ptr<TNotificationSink>> FSinks;
};

class TNotificationManager {
public:
    // Nested: delivery resumes when every Block is matched by an UnBlock.
    static void Block();
    static void UnBlock();
    static int32_t BlockCount();
    static bool IsAlive(const TNotificationSink* sink);
    // True for a living source that a sink has been given (by a treaty or as its source);
    // sinks ask it about their own source before they reach it.
    static bool IsAlive(const TNotifyClass* source);

private:
    friend class TNotifyClass;
    friend class TNotificationSink;
    friend class TNotificationSinkList;
    static void Register(TNotificationSink* sink);
    static void Unregister(TNotificationSink* sink);
    static void RegisterList(TNotificationSinkList* list);
    static void UnregisterList(TNotificationSinkList* list);
    static void Enqueue(TNotificationSink* sink, TNotifyActionSet actions);
    static void Dispatch();
};

namespace korvex {

// Keeps the manager blocked for a scope, also when an exception leaves it.
class TNotificationBlock {
public:
    TNotificationBlock() { TNotificationManager::Block(); }
    ~TNotificationBlock() { TNotificationManager::UnBlock(); }
    TNotificationBlock(const TNotificationBlock&) = delete;
    TNotificationBlock& operator=(const TNotificationBlock&) = delete;
};

}  // namespace korvex
