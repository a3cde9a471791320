// The start again with the heap in huge pages.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/platform/HugePageHeap.h"

using namespace korvex::platform;

namespace {

TEST(HugePageHeap, PlanAddsTheTunableOnlyWhereTheSystemHasHugePagesAndTheUserChoseNothing) {
    struct Case {
        const char* tunables;  // nullptr: unset
        const char* thp;
        const char* libc;
        bool restarts;
        THeapStart why;  // where it does not
        const char* tunablesAgain;
        const char* before;  // nullptr: unset again
    };
    // The brackets mark the active mode, and only madvise leads to a restart. The tunable for huge
    // pages exists since glibc 2.35, so 2.34 and an unknown version do not restart. Existing
    // tunables are kept and the new one is added after a colon, but a hugetlb entry of the user's,
    // even 0, is left alone.
    const Case cases[] = {
        {nullptr, "always [madvise] never\n", "2.36", true, {}, "glibc.malloc.hugetlb=1", nullptr},
        {nullptr, "always [madvise] never\n", "2.40", true, {}, "glibc.malloc.hugetlb=1", nullptr},
        {nullptr, "[always] madvise never\n", "2.36", false, THeapStart::NotNeeded, "", nullptr},
        {"glibc.malloc.arena_max=2", "always [madvise] never\n", "2.36", true, {},
         "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1", "glibc.malloc.arena_max=2"},
        {"", "always [madvise] never\n", "2.36", true, {}, "glibc.malloc.hugetlb=1", ""},
        {nullptr, "always madvise [never]\n", "2.36", false, THeapStart::NotNeeded, "", nullptr},
        {nullptr, "", "2.36", false, THeapStart::NotNeeded, "", nullptr},  // no such file
        {nullptr, "always [madvise] never\n", "2.34", false, THeapStart::NotNeeded, "", nullptr},
        {nullptr, "always [madvise] never\n", "", false, THeapStart::NotNeeded, "", nullptr},
        {"glibc.malloc.hugetlb=0", "always [madvise] never\n", "2.36", false, THeapStart::UserChose, "", nullptr},
        {"glibc.malloc.arena_max=2:glibc.malloc.hugetlb=2", "always [madvise] never\n", "3.1", false,
         THeapStart::UserChose, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tunables ? c.tunables : "(unset)") + " / " + c.thp + " / " + c.libc);
        // No row expects this value, so a plan that refuses without setting its reason fails the
        // check.
        THeapStart why = THeapStart::SecondStart;
        const auto plan = PlanHeapRestart(c.tunables, c.thp, c.libc, why);
        ASSERT_EQ(plan.has_value(), c.restarts);
        if (!plan) {
            EXPECT_EQ(why, c.why);
            continue;
        }
        EXPECT_EQ(plan->Tunables, c.tunablesAgain);
        // The marker carries the old value across the restart and keeps unset apart from empty:
        // the first gives no value, the second an empty string.
        const auto before = TunablesBeforeRestart(plan->Marker);
        ASSERT_EQ(before.has_value(), c.before != nullptr);
        if (before) {
            EXPECT_EQ(*before, c.before);
        }
    }
}

// The VMA flags of the mapping that holds `p` (from /proc/self/smaps).
std::string VmFlagsOf(const void* p) {
    std::ifstream smaps("/proc/self/smaps");
    const auto at = reinterpret_cast<uintptr_t>(p);
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        uintptr_t from = 0;
        uintptr_t to = 0;
        // A mapping starts with a line such as "7f00-7f80 rw-p 00000000 08:01", whose first colon
        // comes after the first space. In lines such as "Rss: 4 kB" the colon comes first, so they
        // do not count as a new range.
        if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2 && line.find(':') > line.find(' ')) {
            // The end address belongs to the next mapping, so it is left out.
            inside = from <= at && at < to;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return line;
        }
    }
    return {};
}

constexpr const char* ChildMode = "KORVEX_HEAP_TEST_CHILD";
constexpr const char* UsersTunables = "glibc.malloc.arena_max=3";

constexpr bool Sanitized =
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    true;
#else
    false;
#endif

// Run in the child process, in its first start and in the start again (same process). A
// sanitizer's build is started again with the tunable as well, so that the start again is
// tried in every build; its allocator ignores the tunable.
[[noreturn]] void ChildStart() {
    const pid_t first = ::getpid();
    THeapStart how = THeapStart::SecondStart;
    // The marker in the environment tells the two starts apart: it is missing in the first and set
    // in the second.
    if (std::getenv("KORVEX_HEAP_RESTART") == nullptr) {
        THeapStart why = THeapStart::SecondStart;
        const auto plan = PlanHeapRestart(UsersTunables, "always [madvise] never", "2.36", why);
        how = Sanitized ? StartAgainWith(*plan) : StartWithHugePageHeap();
        // Reached only if the start again failed, since a successful one replaces the program and
        // does not return. The exit status is 10 plus the reason.
        _exit(10 + static_cast<int>(how));  // not started again
    }
    // This call takes the marker away and gives the user's tunables back, so the environment may
    // be checked only after it.
    how = StartWithHugePageHeap();
    if (how != THeapStart::SecondStart || ::getpid() != first) _exit(1);
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (tunables == nullptr || std::strcmp(tunables, UsersTunables) != 0) _exit(2);
    if (std::getenv("KORVEX_HEAP_RESTART") != nullptr) _exit(3);
    // A block the allocator maps on its own lies in memory advised for huge pages.
    std::vector<char> block(64 << 20, 1);
    // The block has 64 MiB, more than the 32 MiB up to which glibc's threshold for separate
    // mappings can grow on 64-bit systems, so it gets a mapping of its own. The flag "hg" stands
    // for memory advised for huge pages.
    if (!Sanitized && VmFlagsOf(block.data()).find(" hg") == std::string::npos) _exit(4);
    _exit(0);
}

TEST(HugePageHeap, TheProgramStartsAgainInItsProcessWithHugePagesAndGivesTheEnvironmentBack) {
    // In the child this same test is the entry point. ChildStart never returns, so the child does
    // not fork again.
    if (std::getenv(ChildMode) != nullptr) ChildStart();
    THeapStart why = THeapStart::SecondStart;
    std::ifstream thp("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string thpText;
    std::getline(thp, thpText);
    // The plan is made with the real setting of this machine. A sanitizer's build goes on
    // regardless, as it forces the restart itself.
    if (!Sanitized && !PlanHeapRestart(UsersTunables, thpText, "2.36", why))
        GTEST_SKIP() << "huge pages are not given on request here: " << thpText;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child starts this test alone in a program of its own, as a user starts Korvex.
        ::setenv(ChildMode, "1", 1);
        ::setenv("GLIBC_TUNABLES", UsersTunables, 1);
        const int quiet = ::open("/dev/null", O_WRONLY);
        // Only the standard output is silenced; messages on the error stream still reach the user.
        if (quiet >= 0) ::dup2(quiet, STDOUT_FILENO);
        std::string self(4096, '\0');
        const ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
        if (n <= 0) _exit(20);
        // readlink gives the length and adds no terminating zero, so the string is cut to the n
        // bytes it wrote.
        self.resize(static_cast<std::size_t>(n));
        // The filter repeats this test's name and has to change with it, or the child would not
        // reach ChildStart.
        std::string filter = "--gtest_filter=HugePageHeap.TheProgramStartsAgainInItsProcessWithHugePagesAndGivesTheEnvironmentBack";
        char* argv[] = {self.data(), filter.data(), nullptr};
        ::execv(self.c_str(), argv);
        // _exit ends the forked copy without running the parent's exit handlers or writing its
        // buffered output a second time.
        _exit(21);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit status has a meaning only if the child ended by itself and not through a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: tunables not given back, 3: marker left, 4: no huge pages advised, "
                                         "1x: did not start again";
}

}  // namespace
