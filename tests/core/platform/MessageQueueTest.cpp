/*
 * Checks a queue that brings messages from any thread to a handler in one owner thread, here the
 * thread that runs the test. Post leaves a message and goes on, while Send from another thread
 * waits for the handler's result, so a test has to drain or close the queue before it joins such a
 * sender. SendCall and PostCall carry a function instead of a message. Results that a second
 * thread hands back are atomics; data touched only by the handler needs no lock.
 */
#include "core/platform/MessageQueue.h"

#include "core/platform/MainFormMessages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using korvex::platform::MainFormMessage;
using korvex::platform::MessageQueue;
using namespace std::chrono_literals;
namespace msg = korvex::msg;

namespace {

// Drains in the calling thread until done() holds or a generous bound passes.
template <class Done>
bool DrainUntil(MessageQueue& queue, Done done) {
    const auto limit = std::chrono::steady_clock::now() + 60s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        // The wait is short because done() may depend on the sender storing its result, which
        // happens after the last message and wakes nobody here.
        queue.WaitForMessage(10ms);
        queue.Drain();
    }
    return true;
}

}  // namespace

TEST(MessageQueue, PostsFromManyThreadsArriveInOrderPerThread) {
    MessageQueue queue;
    std::vector<std::vector<int64_t>> seen(4);
    queue.SetHandler([&](const MainFormMessage& m) {
        // LParam is the poster's number and WParam its running count; the order between posters is
        // left open, only each list is checked.
        seen[static_cast<size_t>(m.LParam)].push_back(m.WParam);
        return 0;
    });
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t)
        posters.emplace_back([&queue, t] {
            for (int i = 0; i < 200; ++i) queue.Post({msg::CmVisuRefreshGrafik, i, t, nullptr});
        });
    for (auto& p : posters) p.join();
    EXPECT_EQ(queue.Drain(), 800u);
    for (const auto& list : seen) {
        ASSERT_EQ(list.size(), 200u);
        for (int64_t i = 0; i < 200; ++i) EXPECT_EQ(list[static_cast<size_t>(i)], i);
    }
}

TEST(MessageQueue, SendWaitsForTheHandlersResultAndPayloadTravels) {
    MessageQueue queue;
    queue.SetHandler([](const MainFormMessage& m) -> int64_t {
        if (m.Msg != msg::CmAnlCopySelected) return 0;
        // Payload carries no type, so the cast must name the type the sender made, here
        // std::string.
        const auto* file = static_cast<const std::string*>(m.Payload.get());
        return *file == "clip.zqe" ? -1 : 0;
    });
    // 42 is a value this handler never returns, so a change shows that Send came back.
    std::atomic<int64_t> result{42};
    std::thread sender([&] { result = queue.Send({msg::CmAnlCopySelected, 0, 0, std::make_shared<std::string>("clip.zqe")}); });
    EXPECT_TRUE(DrainUntil(queue, [&] { return result != 42; }));
    sender.join();
    EXPECT_EQ(result, -1);
}

TEST(MessageQueue, SendFromTheMainThreadRunsAtOnce) {
    MessageQueue queue;
    int calls = 0;
    queue.SetHandler([&](const MainFormMessage& m) { return ++calls, m.WParam * 2; });
    // Queued, this call would wait for a Drain that only this same thread can run; so it goes
    // straight to the handler and gives 21 * 2.
    EXPECT_EQ(queue.Send({msg::CmStopAnlage, 21, 0, nullptr}), 42);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(queue.PendingCount(), 0u);
}

TEST(MessageQueue, HandlerErrorsReachTheSenderOrLeaveDrain) {
    MessageQueue queue;
    queue.SetHandler([](const MainFormMessage& m) -> int64_t {
        if (m.Msg == msg::CmSchnellHalt) throw std::runtime_error("halt failed");
        return 1;
    });
    std::atomic<bool> senderSaw{false};
    std::thread sender([&] {
        try {
            queue.Send({msg::CmSchnellHalt, 0, 0, nullptr});
        } catch (const std::runtime_error&) {
            senderSaw = true;
        }
    });
    // The error of a sent message goes to the sender, so Drain must not throw inside DrainUntil.
    EXPECT_TRUE(DrainUntil(queue, [&] { return queue.PendingCount() == 0 && senderSaw; }));
    sender.join();

    queue.Post({msg::CmSchnellHalt, 0, 0, nullptr});
    queue.Post({msg::CmHptMsgDialog, 0, 0, nullptr});
    // Nobody waits for a posted message, so its error leaves Drain; the failing message is gone,
    // and the next Drain handles the one behind it.
    EXPECT_THROW(queue.Drain(), std::runtime_error);
    EXPECT_EQ(queue.PendingCount(), 1u) << "the message behind the failing one stays queued";
    EXPECT_EQ(queue.Drain(), 1u);
}

TEST(MessageQueue, MessagesPostedWhileDrainingWaitForTheNextRound) {
    MessageQueue queue;
    queue.SetHandler([&](const MainFormMessage& m) {
        if (m.WParam < 3) queue.Post({m.Msg, m.WParam + 1, 0, nullptr});
        return 0;
    });
    queue.Post({msg::CmVisuRefreshGrafik, 0, 0, nullptr});
    // Drain takes only what was queued when it began; otherwise WParam 0 to 3 would run in one
    // call, and a handler that keeps posting would never let it end.
    EXPECT_EQ(queue.Drain(), 1u);
    EXPECT_EQ(queue.PendingCount(), 1u);
}

TEST(MessageQueue, CloseReleasesWaitingSendersAndRefusesPosts) {
    MessageQueue queue;
    queue.SetHandler([](const MainFormMessage&) { return 7; });
    std::atomic<int64_t> result{-5};
    std::thread sender([&] { result = queue.Send({msg::CmStartAnlage, 3, 0, nullptr}); });
    while (queue.PendingCount() == 0) std::this_thread::yield();
    queue.Close();
    sender.join();
    // 0 and not 7: the sender was released without the handler having run.
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(queue.Post({msg::CmStartAnlage, 3, 0, nullptr}));
    queue.Reopen();
    EXPECT_TRUE(queue.Post({msg::CmStartAnlage, 3, 0, nullptr}));
}

TEST(MessageQueue, ASentCallRunsInTheOwnerThreadWhateverTheHandler) {
    MessageQueue queue;
    queue.SetHandler(nullptr);  // the owner thread is this one; no handler at all
    const auto owner = std::this_thread::get_id();
    std::atomic<int64_t> result{0};
    std::atomic<bool> ranInOwner{false};
    std::thread asker([&] {
        result = queue.SendCall([&]() -> int64_t {
            ranInOwner = std::this_thread::get_id() == owner;
            return 7;
        });
    });
    EXPECT_TRUE(DrainUntil(queue, [&] { return result != 0; }));
    asker.join();
    EXPECT_EQ(result, 7);
    EXPECT_TRUE(ranInOwner);
    EXPECT_EQ(queue.SendCall([] { return int64_t{3}; }), 3);  // from the owner: at once
}

TEST(MessageQueue, EveryPostAndSendWakesTheEventLoop) {
    MessageQueue queue;
    queue.SetHandler([](const MainFormMessage&) { return 0; });
    std::atomic<int> wakeUps{0};
    queue.SetWakeUp([&] { ++wakeUps; });
    queue.Post({msg::CmVisuRefreshGrafik, 0, 0, nullptr});
    queue.PostCall([] {});
    // Read without a drain: the wake-up has run by the time Post and PostCall return.
    EXPECT_EQ(wakeUps, 2);
    std::thread sender([&] { queue.Send({msg::CmStopAnlage, 0, 0, nullptr}); });
    EXPECT_TRUE(DrainUntil(queue, [&] { return wakeUps == 3 && queue.PendingCount() == 0; }));
    sender.join();
    queue.SetWakeUp(nullptr);
    queue.Post({msg::CmVisuRefreshGrafik, 0, 0, nullptr});
    EXPECT_EQ(wakeUps, 3);
}
