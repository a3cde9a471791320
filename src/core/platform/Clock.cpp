/*
 * Reads the steady clock as a nanosecond count; the millisecond value is that count divided, its
 * remainder dropped.
 */
#include "core/platform/Clock.h"

#include <chrono>

namespace korvex::platform {

int64_t MonotonicNanoseconds() noexcept {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t MonotonicMilliseconds() noexcept { return MonotonicNanoseconds() / 1'000'000; }

}  // namespace korvex::platform
