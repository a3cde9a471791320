#pragma once
// The waiting of the request/answer clients (CIP, S7, ADS) on their TCP socket: the socket's
// events arrive in the thread that made the client (the main thread), requests come from
// any thread. A caller in the socket's thread waits by handling the socket's events, another
// waits on the client's condition, each with a bound.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "couplings/Transports.h"

namespace korvex::couplings {

// Until `done` holds under `lock` (true), or the bound passed or `lost` holds (false).
bool AwaitOnSocket(ITcpClient& socket, std::thread::id owner, std::unique_lock<std::mutex>& lock,
                   std::condition_variable& cond, const std::function<bool()>& done,
                   const std::function<bool()>& lost, int32_t ms);

// The events of such a client: a connect wakes the waiters, a disconnect or a socket error
// loses the link with its reason, arrived bytes go to `onRead`.
TTcpClientEvents AwaitingClientEvents(std::mutex& lock, std::condition_variable& cond,
                                      std::function<void(const std::string& why)> lose, std::function<void()> onRead);

}  // namespace korvex::couplings
