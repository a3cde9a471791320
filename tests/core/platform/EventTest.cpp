/*
 * Events are tried alone, with threads waiting on one, and through the registry that hands out a
 * shared event for each name. A set event stays set until Reset.
 */
#include "core/platform/Event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using korvex::platform::Event;
using korvex::platform::NamedEvents;
using namespace std::chrono_literals;

TEST(Event, ManualResetWakesEveryWaiterAndStaysSet) {
    Event event;
    EXPECT_FALSE(event.IsSet());
    EXPECT_FALSE(event.WaitFor(1ms));
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i)
        waiters.emplace_back([&] {
            // The bound turns a lost wake-up into a count below 4 instead of a hang. A thread that
            // starts waiting after Set passes at once.
            if (event.WaitFor(60s)) ++woken;
        });
    event.Set();
    for (auto& t : waiters) t.join();
    EXPECT_EQ(woken, 4);
    EXPECT_TRUE(event.IsSet());
    EXPECT_TRUE(event.WaitFor(0ms)) << "a set event does not block";
    event.Reset();
    EXPECT_FALSE(event.IsSet());
    EXPECT_FALSE(event.WaitFor(1ms));
}

TEST(Event, RegistryGivesOneEventPerName) {
    auto& events = NamedEvents();
    const auto a = events.Get("EventTest.ScanIdle", true);
    const auto b = events.Get("EventTest.ScanIdle", false);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(b->IsSet()) << "the first creation decides the state";
    EXPECT_NE(events.Get("eventtest.scanidle"), a) << "names are case-sensitive";
    EXPECT_EQ(events.Find("EventTest.ScanIdle"), a);
    // The registry outlives the test, so both names are taken out again.
    events.Remove("EventTest.ScanIdle");
    events.Remove("eventtest.scanidle");
    EXPECT_EQ(events.Find("EventTest.ScanIdle"), nullptr);
}
