#include "couplings/SocketWait.h"

#include <algorithm>
#include <chrono>

namespace korvex::couplings {

bool AwaitOnSocket(ITcpClient& socket, std::thread::id owner, std::unique_lock<std::mutex>& lock,
                   std::condition_variable& cond, const std::function<bool()>& done,
                   const std::function<bool()>& lost, int32_t ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (lost()) return false;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        if (std::this_thread::get_id() == owner) {
            // The events that bring the answer run here, without the lock.
            lock.unlock();
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
            socket.ProcessEvents(static_cast<int32_t>(std::max<int64_t>(1, left)));
            lock.lock();
        } else {
            cond.wait_until(lock, deadline);
        }
    }
    return true;
}

TTcpClientEvents AwaitingClientEvents(std::mutex& lock, std::condition_variable& cond,
                                      std::function<void(const std::string&)> lose, std::function<void()> onRead) {
    TTcpClientEvents ev;
    ev.OnConnect = [&lock, &cond] {
        std::lock_guard guard(lock);
        cond.notify_all();
    };
    ev.OnDisconnect = [lose] { lose("Verbindung vom Partner geschlossen"); };
    ev.OnError = [lose](TSocketErrorKind k, int32_t code) {
        lose(std::string("Socket-Fehler ") + SocketErrorKindName(k) + " " + std::to_string(code));
    };
    ev.OnRead = std::move(onRead);
    return ev;
}

}  // namespace korvex::couplings
