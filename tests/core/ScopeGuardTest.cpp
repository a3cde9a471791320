// The scope guard that replaces hand-written catch (...) { clean up; throw; } blocks.

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/ScopeGuard.h"

namespace {

struct TGuardCase {
    const char* what;
    bool raise;    // the guarded work fails
    bool dismiss;  // the work dismisses the guard before it ends (or fails)
    bool cleanedUp;
};

class ScopeGuard : public ::testing::TestWithParam<TGuardCase> {};

TEST_P(ScopeGuard, CleansUpUnlessDismissedAndLetsTheErrorThrough) {
    const TGuardCase c = GetParam();
    int cleanUps = 0;
    auto work = [&] {
        korvex::ScopeExit guard([&] { ++cleanUps; });
        if (c.dismiss) guard.Dismiss();
        if (c.raise) throw std::runtime_error("work failed");
    };
    if (c.raise)
        EXPECT_THROW(work(), std::runtime_error) << c.what;
    else
        EXPECT_NO_THROW(work()) << c.what;
    EXPECT_EQ(cleanUps, c.cleanedUp ? 1 : 0) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, ScopeGuard,
                         ::testing::Values(TGuardCase{"normal end", false, false, true},
                                           TGuardCase{"error leaves the scope", true, false, true},
                                           TGuardCase{"dismissed after success", false, true, false},
                                           TGuardCase{"dismissed, then failed", true, true, false}));

}  // namespace
