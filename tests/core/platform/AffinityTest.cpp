// Processor masks of the program's threads.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/platform/Affinity.h"

using namespace korvex::platform;

namespace {

// The lowest processor of a mask.
uint64_t Lowest(uint64_t mask) { return mask & (~mask + 1); }

TEST(Affinity, TheProgramsMaskReachesEveryThreadAndAnEmptyMaskIsRefused) {
    const uint64_t before = ProgramAffinityMask();
    ASSERT_NE(before, 0u);
    EXPECT_EQ(before & ~SystemAffinityMask(), 0u) << "only online processors";
    std::atomic<bool> stop{false};
    // This thread only spins, so that a thread which existed before the change is there to be
    // checked. Its handle stays valid until the join.
    std::thread other([&] {
        while (!stop) std::this_thread::yield();
    });
    const uint64_t one = Lowest(before);
    EXPECT_TRUE(SetProgramAffinityMask(one));
    EXPECT_EQ(ProgramAffinityMask(), one);
    EXPECT_EQ(ThreadAffinityMask(other.native_handle()), one) << "a thread that was there already";
    EXPECT_FALSE(SetThreadAffinityMask(pthread_self(), 0));
    // Bit 63 is asked for only if that processor is not online; otherwise the expression is 0, the
    // empty mask. Both must be refused.
    EXPECT_FALSE(SetProgramAffinityMask(~SystemAffinityMask() & (uint64_t{1} << 63)));
    // The mask read at the start goes back, so that later tests keep their processors.
    EXPECT_TRUE(SetProgramAffinityMask(before));
    EXPECT_EQ(ThreadAffinityMask(other.native_handle()), before);
    stop = true;
    other.join();
}

}  // namespace
