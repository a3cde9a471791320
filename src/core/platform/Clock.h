#pragma once
// Monotonic clock of the program: never jumps with the wall clock.

#include <cstdint>

namespace korvex::platform {

int64_t MonotonicNanoseconds() noexcept;
int64_t MonotonicMilliseconds() noexcept;

}  // namespace korvex::platform
