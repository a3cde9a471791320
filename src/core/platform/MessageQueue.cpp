/*
 * Carries messages and calls from any thread to the one that drains the queue, and brings results
 * back to waiting senders. Post and Send append under FLock, then signal FArrived and the wake-up
 * function; Drain takes items from the front and runs them unlocked. A sent item shares a
 * SendState with its sender, which sleeps on FAnswered until Drain or Close marks it done.
 */
#include "core/platform/MessageQueue.h"

namespace korvex::platform {

namespace {
// The numbers of posted and sent calls; they never reach the handler.
constexpr uint32_t PlatformCallMessage = 0xFFFF0001;
constexpr uint32_t PlatformSendCallMessage = 0xFFFF0002;
}  // namespace

MessageQueue::~MessageQueue() { Close(); }

void MessageQueue::SetHandler(Handler handler) {
    std::lock_guard<std::mutex> guard(FLock);
    // Held by shared_ptr so that a handler can be replaced while another thread, or the handler
    // itself, is still running the old one.
    FHandler = handler ? std::make_shared<const Handler>(std::move(handler)) : nullptr;
    FOwner = std::this_thread::get_id();
}

// Call with FLock held, since SetHandler writes FOwner under it. Before the first SetHandler no
// thread matches.
bool MessageQueue::IsOwnerThread() const { return FOwner == std::this_thread::get_id(); }

void MessageQueue::SetWakeUp(std::function<void()> wakeUp) {
    std::lock_guard<std::mutex> guard(FLock);
    FWakeUp = wakeUp ? std::make_shared<const std::function<void()>>(std::move(wakeUp)) : nullptr;
}

void MessageQueue::WakeUp(std::shared_ptr<const std::function<void()>> wakeUp) const {
    if (wakeUp) (*wakeUp)();
}

bool MessageQueue::Post(MainFormMessage message) {
    std::shared_ptr<const std::function<void()>> wakeUp;
    {
        std::lock_guard<std::mutex> guard(FLock);
        if (FClosed) return false;
        FItems.push_back({std::move(message), nullptr});
        wakeUp = FWakeUp;
    }
    FArrived.notify_all();
    WakeUp(std::move(wakeUp));
    return true;
}

bool MessageQueue::PostCall(std::function<void()> call) {
    if (!call) return false;
    return Post({PlatformCallMessage, 0, 0, std::make_shared<const std::function<void()>>(std::move(call))});
}

int64_t MessageQueue::SendCall(std::function<int64_t()> call) {
    if (!call) return 0;
    bool owner;
    {
        std::lock_guard<std::mutex> guard(FLock);
        owner = IsOwnerThread();
    }
    // The owner must not queue and wait here, because it would be waiting for its own Drain.
    if (owner) return call();
    return Send({PlatformSendCallMessage, 0, 0, std::make_shared<const std::function<int64_t()>>(std::move(call))});
}

int64_t MessageQueue::Send(MainFormMessage message) {
    std::unique_lock<std::mutex> lock(FLock);
    if (FClosed) return 0;
    if (IsOwnerThread()) {
        // Runs ahead of everything queued: with A and B waiting, a C sent by the owner is handled
        // first.
        const auto handler = FHandler;
        lock.unlock();
        return handler ? (*handler)(message) : 0;
    }
    auto state = std::make_shared<SendState>();
    FItems.push_back({std::move(message), state});
    auto wakeUp = FWakeUp;
    lock.unlock();
    FArrived.notify_all();
    WakeUp(std::move(wakeUp));
    lock.lock();
    // FAnswered wakes all senders together, so each checks its own state. After Close the result
    // is still 0.
    FAnswered.wait(lock, [&] { return state->done; });
    if (state->error) std::rethrow_exception(state->error);
    return state->result;
}

size_t MessageQueue::Drain() {
    std::unique_lock<std::mutex> lock(FLock);
    // Fixes the amount of work: with three waiting and one posted by a handler, three run and one
    // stays for the next Drain. The check for empty is still needed, because a handler may call
    // Drain or Close itself.
    size_t todo = FItems.size();
    size_t handled = 0;
    while (todo-- > 0 && !FItems.empty()) {
        Item item = std::move(FItems.front());
        // Removed before it runs, so a nested Drain cannot run it twice and a throwing message is
        // not repeated.
        FItems.pop_front();
        const auto handler = FHandler;
        // Unlocked, so that the code called may post, send or replace the handler.
        lock.unlock();
        int64_t result = 0;
        std::exception_ptr error;
        try {
            if (item.message.Msg == PlatformCallMessage && item.message.Payload)
                (*std::static_pointer_cast<const std::function<void()>>(item.message.Payload))();
            else if (item.message.Msg == PlatformSendCallMessage && item.message.Payload)
                result = (*std::static_pointer_cast<const std::function<int64_t()>>(item.message.Payload))();
            else if (handler)
                result = (*handler)(item.message);
        } catch (...) {
            // A posted message has no sender to receive the exception. The lock is not held at
            // this point, so the queue stays usable.
            if (!item.send) throw;
            error = std::current_exception();
        }
        ++handled;
        lock.lock();
        if (item.send) {
            item.send->result = result;
            item.send->error = error;
            item.send->done = true;
            FAnswered.notify_all();
        }
    }
    return handled;
}

bool MessageQueue::WaitForMessage(std::chrono::nanoseconds timeout) const {
    std::unique_lock<std::mutex> lock(FLock);
    // The condition is checked before sleeping, so a message that came earlier returns true at
    // once.
    return FArrived.wait_for(lock, timeout, [this] { return !FItems.empty(); });
}

size_t MessageQueue::PendingCount() const {
    std::lock_guard<std::mutex> guard(FLock);
    return FItems.size();
}

void MessageQueue::Close() {
    std::deque<Item> dropped;  // payloads are freed outside the lock
    {
        std::lock_guard<std::mutex> guard(FLock);
        FClosed = true;
        // Covers only items still queued; one that Drain has already taken out delivers its real
        // result.
        for (auto& item : FItems)
            if (item.send) item.send->done = true;
        dropped.swap(FItems);
    }
    FAnswered.notify_all();
}

void MessageQueue::Reopen() {
    std::lock_guard<std::mutex> guard(FLock);
    FClosed = false;
}

MessageQueue& MainFormQueue() {
    // Created on first use, which the language makes thread-safe, and shared by all callers.
    static MessageQueue queue;
    return queue;
}

}  // namespace korvex::platform
