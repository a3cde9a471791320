/*
 * Successive readings of the monotonic clock may be equal but must never go down.
 */
#include "core/platform/Clock.h"

#include <gtest/gtest.h>

TEST(Clock, NeverRunsBackwards) {
    int64_t last = korvex::platform::MonotonicNanoseconds();
    for (int i = 0; i < 1000; ++i) {
        int64_t now = korvex::platform::MonotonicNanoseconds();
        ASSERT_GE(now, last);
        last = now;
    }
}
