#pragma once
// The queue of numbered messages to the main form: any thread posts (returns at once) or
// sends (waits for the handler's result); the main loop (Qt's or the headless runner's)
// drains it in its own thread and calls the handler, as the main form's window procedure.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace korvex::platform {

struct MainFormMessage {
    uint32_t Msg = 0;
    int64_t WParam = 0;
    int64_t LParam = 0;
    // An object that travels with the message (a message record, a text, a file name);
    // the handler knows its type from Msg. Freed when the last holder lets go.
    std::shared_ptr<const void> Payload;
};

class MessageQueue {
public:
    using Handler = std::function<int64_t(const MainFormMessage&)>;

    MessageQueue() = default;
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;
    ~MessageQueue();

    // Installs the handler; the calling thread becomes the queue's owner (the main thread).
    // An empty handler discards what is drained (a sent message then returns 0).
    void SetHandler(Handler handler);

    // False when the queue is closed.
    bool Post(MainFormMessage message);
    // Runs `call` in the owner thread when it drains the queue (before the handler sees
    // anything posted later), whatever handler is installed. False when the queue is closed.
    bool PostCall(std::function<void()> call);
    // Runs `call` in the owner thread and waits for its result, as Send does (at once from
    // the owner thread). A question asked by another thread is shown this way.
    int64_t SendCall(std::function<int64_t()> call);
    // Posts and waits for the result. From the owner thread the handler runs at once (as a
    // window procedure called from its own thread). An exception of the handler reaches
    // the sender. A closed queue returns 0 at once; closing it releases waiting senders
    // with 0. As on Windows, a sender that holds what the main thread waits for deadlocks.
    int64_t Send(MainFormMessage message);

    // Runs the handler for the messages that wait now (not for those posted meanwhile)
    // and returns how many. An exception of the handler for a posted message leaves Drain;
    // the messages behind it stay queued.
    size_t Drain();
    // Waits until a message waits (true) or the timeout passes (false).
    bool WaitForMessage(std::chrono::nanoseconds timeout) const;
    size_t PendingCount() const;

    // Called (outside the queue's lock, in the posting thread) after every post and send,
    // so that an event loop that sleeps on its own wakes and drains. Set it before other
    // threads post; empty: none.
    void SetWakeUp(std::function<void()> wakeUp);

    // Refuses further messages and releases waiting senders; queued posts are dropped.
    void Close();
    // Accepts messages again (a new main loop, tests).
    void Reopen();

private:
    struct SendState {
        bool done = false;
        int64_t result = 0;
        std::exception_ptr error;
    };
    struct Item {
        MainFormMessage message;
        std::shared_ptr<SendState> send;  // nullptr for a posted message
    };

    bool IsOwnerThread() const;
    void WakeUp(std::shared_ptr<const std::function<void()>> wakeUp) const;

    mutable std::mutex FLock;
    mutable std::condition_variable FArrived;  // the main loop waits here
    std::condition_variable FAnswered;         // senders wait here
    std::deque<Item> FItems;
    std::shared_ptr<const Handler> FHandler;
    std::shared_ptr<const std::function<void()>> FWakeUp;
    std::thread::id FOwner;
    bool FClosed = false;
};

// The main form's queue.
MessageQueue& MainFormQueue();

}  // namespace korvex::platform
