#pragma once
// Waiting for another thread in a test: on a condition with a generous bound, never for a
// fixed time that a slow or loaded machine breaks.

#include <chrono>
#include <functional>
#include <thread>

namespace korvex::test {

// True once `cond` holds; false when the bound passed first.
inline bool WaitFor(const std::function<bool()>& cond, std::chrono::milliseconds bound = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!cond()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace korvex::test
