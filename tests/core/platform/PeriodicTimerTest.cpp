#include "core/platform/PeriodicTimer.h"

#include "core/platform/Event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using korvex::platform::Event;
using korvex::platform::PeriodicTimer;
using namespace std::chrono_literals;

TEST(PeriodicTimer, SetsTheEventEveryPeriodUntilStopped) {
    auto event = std::make_shared<Event>();
    PeriodicTimer timer;
    timer.Start(1, event);
    EXPECT_TRUE(timer.Running());
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(event->WaitFor(60s));
        event->Reset();
    }
    timer.Stop();
    EXPECT_FALSE(timer.Running());
    const auto ticks = timer.Ticks();
    EXPECT_GE(ticks, 5u);
    event->Reset();
    EXPECT_FALSE(event->WaitFor(20ms)) << "no tick after Stop";
    EXPECT_EQ(timer.Ticks(), ticks);
}

TEST(PeriodicTimer, SlowCallbacksDoNotShiftTheDeadlines) {
    // Each callback takes most of a period; with deadlines relative to the end of the
    // callback the ticks would come twice as far apart.
    std::atomic<int> calls{0};
    std::atomic<int64_t> firstNs{0}, lastNs{0};
    Event done;
    PeriodicTimer timer;
    constexpr int kTicks = 20;
    timer.Start(10, [&] {
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        if (calls == 0) firstNs = now;
        lastNs = now;
        std::this_thread::sleep_for(7ms);
        if (++calls == kTicks) done.Set();
    });
    ASSERT_TRUE(done.WaitFor(60s));
    timer.Stop();
    // Ticks missed on an overloaded machine are skipped and counted; the phase stays.
    const auto periods = (kTicks - 1) + static_cast<int64_t>(timer.MissedTicks());
    const double spanMs = static_cast<double>(lastNs - firstNs) / 1e6;
    // A late first tick shortens the span by its lateness (less the periods it skips).
    EXPECT_GE(spanMs, (kTicks - 1) * 10.0 - 25.0) << "ticks must not come in bursts";
    EXPECT_LE(spanMs, periods * 10.0 + 7.0 * kTicks) << "drift would add the callback time to every period";
}

TEST(PeriodicTimer, StopFromTheCallbackAndRestartWithAnotherPeriod) {
    PeriodicTimer timer;
    Event stopped;
    timer.Start(1, [&] {
        timer.Stop();
        stopped.Set();
    });
    ASSERT_TRUE(stopped.WaitFor(60s));
    EXPECT_FALSE(timer.Running());
    auto event = std::make_shared<Event>();
    timer.Start(2, event);
    EXPECT_EQ(timer.PeriodMs(), 2u);
    EXPECT_TRUE(event->WaitFor(60s));
    timer.Stop();
}

// The deadlines at 1 ms from a start at 0: which points are due at a time, and which the
// collapse keeps when the owner looks again late.
TEST(DeadlineGrid, PointsStayOnTheGridAndLatePointsCollapseIntoOne) {
    using korvex::platform::DeadlineGrid;
    using Us = std::chrono::microseconds;
    struct Case {
        int64_t TakenBefore;  // points taken before the look
        int64_t NowUs;
        uint64_t Due;
        uint64_t Dropped;
        int64_t NextUsAfter;  // Next() after the drop
        const char* What;
    } cases[] = {
        {0, 0, 0, 0, 1000, "at the start nothing is due"},
        {0, 999, 0, 0, 1000, "just before the first point"},
        {0, 1000, 1, 0, 1000, "the first point itself"},
        {0, 1999, 1, 0, 1000, "less than a period late: kept, due at once"},
        {0, 3500, 3, 2, 3000, "three points passed: the latest is kept"},
        {2, 3200, 1, 0, 3000, "the points taken are not due again"},
        {2, 10000, 8, 7, 10000, "a long stall: one point is due, on the grid"},
    };
    for (const Case& c : cases) {
        DeadlineGrid grid;
        const DeadlineGrid::Clock::time_point t0{};
        grid.Start(t0, std::chrono::milliseconds(1));
        grid.Take(static_cast<uint64_t>(c.TakenBefore));
        const auto now = t0 + Us(c.NowUs);
        EXPECT_EQ(grid.Due(now), c.Due) << c.What;
        EXPECT_EQ(grid.DropMissed(now), c.Dropped) << c.What;
        EXPECT_EQ(std::chrono::duration_cast<Us>(grid.Next() - t0).count(), c.NextUsAfter) << c.What;
        EXPECT_EQ(std::chrono::duration_cast<Us>(grid.Ahead(4) - grid.Next()).count(), 4000) << c.What;
    }
}
