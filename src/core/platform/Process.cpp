#include "core/platform/Process.h"

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace korvex::platform {

uint32_t CurrentProcessId() noexcept { return static_cast<uint32_t>(::getpid()); }

bool ProcessExists(uint32_t pid) noexcept {
    if (pid == 0 || pid > static_cast<uint32_t>(INT32_MAX)) return false;
    // Signal 0 only checks; EPERM means it exists but belongs to someone else.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace korvex::platform
