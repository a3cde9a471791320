#pragma once
// Runs a clean-up when a scope is left, by its end, a return or an exception, in place of a
// hand-written catch (...) { clean up; throw; } and the same clean-up after the try block.
// Dismiss() keeps it from running: a clean-up that only a failure needs is dismissed once
// the work succeeded. The clean-up runs from a destructor and must not throw.

#include <type_traits>
#include <utility>

namespace korvex {

template <class F>
class [[nodiscard]] ScopeExit {
public:
    static_assert(std::is_invocable_v<F&>, "a clean-up takes no arguments");

    explicit ScopeExit(F action) noexcept(std::is_nothrow_move_constructible_v<F>) : FAction(std::move(action)) {}
    ~ScopeExit() {
        if (FActive) FAction();
    }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

    void Dismiss() noexcept { FActive = false; }

private:
    F FAction;
    bool FActive = true;
};

}  // namespace korvex
