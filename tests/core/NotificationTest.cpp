/*
 * Checks how sources pass sets of change actions to their registered sinks and how a global
 * manager delays and merges them. A notification goes out at once, unless a block is open; then it
 * waits for the last unblock and reaches each sink as one combined set. Source and sink know each
 * other through two separate links, and much of the testing concerns either side dying first. The
 * block count is static and shared by all tests, so every Block needs its UnBlock.
 */
#include "core/Notification.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/Projekt.h"

namespace {

class CountingSink : public TNotificationSink {
public:
    explicit CountingSink(TNotificationSinkList* list = nullptr) : TNotificationSink(nullptr, list) {}
    void HandleNotification(TNotifyActionSet actions) override {
        ++Calls;
        Last = actions;
        // Runs after Calls and Last are updated, so a hook that triggers further notifications
        // already finds this one counted.
        if (OnNotify) OnNotify();
    }
    int Calls = 0;
    TNotifyActionSet Last;
    std::function<void()> OnNotify;
};

// Builds both directions of the link. AcceptNotifyTreaty registers the sink and writes the source
// into the treaty, so it has to come before SetDatenUrsprung, which reads that field.
void Attach(TNotifyClass& source, TNotificationSink& sink) {
    TNotifyTreaty treaty{&sink, nullptr};
    source.AcceptNotifyTreaty(treaty);
    sink.SetDatenUrsprung(treaty.NotifySource);
}

TEST(Notification, DeliversAtOnceWhenNotBlocked) {
    TNotifyClass source;
    CountingSink sink;
    Attach(source, sink);
    source.NotifyTs({naChangedSym});
    EXPECT_EQ(sink.Calls, 1);
    EXPECT_EQ(sink.Last, (TNotifyActionSet{naChangedSym}));
}

TEST(Notification, BlockedNotificationsAreDeliveredOnceAtTheLastUnBlock) {
    TNotifyClass source;
    CountingSink a, b;
    Attach(source, a);
    Attach(source, b);
    TNotificationManager::Block();
    TNotificationManager::Block();
    source.NotifyTs({naChanged});
    source.NotifyTs({naChangedAdr});
    source.NotifyTs({naChanged});
    TNotificationManager::UnBlock();
    EXPECT_EQ(a.Calls, 0) << "still blocked once";
    TNotificationManager::UnBlock();
    EXPECT_EQ(a.Calls, 1);
    EXPECT_EQ(b.Calls, 1);
    // Three notifications arrive as the union of their sets: the repeated naChanged merges with
    // the first, and naChangedAdr joins it.
    EXPECT_EQ(a.Last, (TNotifyActionSet{naChanged, naChangedAdr}));
    TNotificationManager::UnBlock();  // unmatched: ignored, nothing delivered twice
    EXPECT_EQ(a.Calls, 1);
    EXPECT_EQ(TNotificationManager::BlockCount(), 0);
}

TEST(Notification, BlockScopeUnblocksWhenAnExceptionLeaves) {
    TNotifyClass source;
    CountingSink sink;
    Attach(source, sink);
    try {
        // Leaving by exception destroys the block during unwinding, which lowers the count and
        // delivers what is pending before the handler is entered.
        korvex::TNotificationBlock block;
        source.NotifyTs({naChangedKom});
        throw std::runtime_error("raus");
    } catch (const std::runtime_error&) {
        // The block's scope has been left: what counts is the state after it.
    }
    EXPECT_EQ(TNotificationManager::BlockCount(), 0);
    EXPECT_EQ(sink.Calls, 1);
}

TEST(Notification, TreatiesAddASinkOnceAndSinksLeaveTheirOldSource) {
    TNotifyClass first, second;
    CountingSink sink;
    TNotifyTreaty treaty{&sink, nullptr};
    first.AcceptNotifyTreaty(treaty);
    // Accepting the same sink again leaves a single entry, otherwise it would be notified twice
    // for one change.
    first.AcceptNotifyTreaty(treaty);
    EXPECT_EQ(treaty.NotifySource, &first);
    EXPECT_EQ(first.Notifications().size(), 1u);
    sink.SetDatenUrsprung(&first);
    // Moving to another source takes the sink off the old one's list, so no entry stays behind
    // there.
    sink.SetDatenUrsprung(&second);
    EXPECT_TRUE(first.Notifications().empty());
    first.SinkGestorben(&sink);  // unknown by now: ignored
}

TEST(Notification, DeadSinksAreNeverCalled) {
    TNotifyClass source;
    // Held by pointer so that it can die in the middle of the block, while a delivery to it is
    // still pending.
    auto doomed = std::make_unique<CountingSink>();
    CountingSink survivor;
    Attach(source, *doomed);
    Attach(source, survivor);
    {
        korvex::TNotificationBlock block;
        source.NotifyTs({naChanged});
        doomed.reset();  // pending and registered: both forgotten
    }
    EXPECT_EQ(survivor.Calls, 1);
    EXPECT_EQ(source.Notifications().size(), 1u);
}

TEST(Notification, DestroyedSourceNotifiesAndDetaches) {
    CountingSink sink;
    {
        // The inner scope ends the source before the sink. Its destructor sends naDestroyed and
        // clears the sink's link, so the sink is not left with a dangling pointer.
        TNotifyClass source;
        Attach(source, sink);
        EXPECT_EQ(sink.DatenUrsprung(), &source);
    }
    EXPECT_EQ(sink.Calls, 1);
    EXPECT_TRUE(sink.Last.Contains(naDestroyed));
    EXPECT_EQ(sink.DatenUrsprung(), nullptr);
}

TEST(Notification, SinkOutlivesASourceItNeverRegisteredWith) {
    auto sink = std::make_unique<CountingSink>();
    const TNotifyClass* gone = nullptr;
    {
        TNotifyClass source;
        sink->SetDatenUrsprung(&source);  // no treaty: the source does not know the sink
        // Kept for comparison only and not dereferenced. IsAlive must likewise judge by the
        // address alone, since the object is gone by the second call.
        gone = &source;
        EXPECT_TRUE(TNotificationManager::IsAlive(gone));
    }
    // The source could not tell the sink of its end; the sink still names it, and its end
    // must not reach it (the sanitizer build checks the access).
    EXPECT_EQ(sink->Calls, 0);
    EXPECT_EQ(sink->DatenUrsprung(), gone);
    EXPECT_FALSE(TNotificationManager::IsAlive(gone));
    // The riskiest step: the sink is destroyed while it still names a dead source, and must not
    // touch it to sign off.
    sink.reset();
}

TEST(Notification, NothingWhileTheProjectIsLoaded) {
    TNotifyClass source;
    CountingSink sink;
    Attach(source, sink);
    {
        // Unlike a block, this state discards: the count is still 0 after the scope has ended, so
        // nothing was queued for later.
        korvex::ProjektStateScope loading(korvex::ProjektStateScope::ClearingOrLoading);
        source.NotifyTs({naChanged});
    }
    EXPECT_EQ(sink.Calls, 0);
}

class CountingList : public TNotificationSinkList {
public:
    CountingList() : TNotificationSinkList(nullptr) {}
    // The list owns the sinks it creates, and callers receive a plain pointer that is valid only
    // while the list lives.
    TNotificationSink* NeedSink() override { return Adopt(std::make_unique<CountingSink>(this)); }
    void NotificationManagerHatAbgearbeitet() override { ++Rounds; }
    int Rounds = 0;
};

TEST(Notification, SinkListHearsTheEndOfEachRoundOnce) {
    // Declared before the list, so the list and its sinks are destroyed first and no naDestroyed
    // call reaches them.
    TNotifyClass a, b;
    CountingList list;
    auto* s1 = static_cast<CountingSink*>(list.NeedSink());
    auto* s2 = static_cast<CountingSink*>(list.NeedSink());
    Attach(a, *s1);
    Attach(b, *s2);
    // A handler that notifies again joins the same round.
    s1->OnNotify = [&] { b.NotifyTs({naChangedKom}); };
    {
        korvex::TNotificationBlock block;
        a.NotifyTs({naChanged});
    }
    EXPECT_EQ(s1->Calls, 1);
    EXPECT_EQ(s2->Calls, 1);
    EXPECT_EQ(list.Rounds, 1);
}

}  // namespace
