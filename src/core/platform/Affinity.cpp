/*
 * Converts between 64-bit masks and the system's cpu_set_t to read and set processor affinity.
 * Both setters first cut the mask down to SystemAffinityMask and refuse an empty result before any
 * system call.
 */
#include "core/platform/Affinity.h"

#include <dirent.h>
#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace korvex::platform {

namespace {

uint64_t ToMask(const cpu_set_t& set) {
    uint64_t mask = 0;
    for (int i = 0; i < 64; ++i)
        if (CPU_ISSET(i, &set)) mask |= uint64_t{1} << i;
    return mask;
}

cpu_set_t ToSet(uint64_t mask) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int i = 0; i < 64; ++i)
        if (mask & (uint64_t{1} << i)) CPU_SET(i, &set);
    return set;
}

}  // namespace

uint64_t SystemAffinityMask() {
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    if (n <= 0) return 1;
    // Shifting a 64-bit value by 64 is undefined, hence the separate case; n = 4 gives 16 - 1, the
    // lowest four bits.
    return n >= 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
}

uint64_t ThreadAffinityMask(pthread_t thread) {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (pthread_getaffinity_np(thread, sizeof set, &set) != 0) return 0;
    return ToMask(set);
}

bool SetThreadAffinityMask(pthread_t thread, uint64_t mask) {
    mask &= SystemAffinityMask();
    if (mask == 0) return false;
    const cpu_set_t set = ToSet(mask);
    return pthread_setaffinity_np(thread, sizeof set, &set) == 0;
}

uint64_t ProgramAffinityMask() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The process id is also the main thread's id, so the result does not depend on the calling
    // thread.
    if (sched_getaffinity(getpid(), sizeof set, &set) != 0) return 0;
    return ToMask(set);
}

bool SetProgramAffinityMask(uint64_t mask) {
    mask &= SystemAffinityMask();
    if (mask == 0) return false;
    const cpu_set_t set = ToSet(mask);
    // Every thread of the program, as the task folder lists them now.
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return sched_setaffinity(0, sizeof set, &set) == 0;
    bool ok = true;
    while (dirent* e = readdir(tasks)) {
        // Skips "." and ".."; the other entries are named by thread id.
        if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        const auto tid = static_cast<pid_t>(std::strtol(e->d_name, nullptr, 10));
        // A refusal does not end the loop, so after false some threads may already have the new
        // mask.
        if (sched_setaffinity(tid, sizeof set, &set) != 0) ok = false;
    }
    closedir(tasks);
    return ok;
}

}  // namespace korvex::platform
