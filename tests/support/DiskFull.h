#pragma once
// A full disk for the length of a scope: no file of this process may grow beyond a few
// bytes (the file-size limit; the signal that comes with it is ignored), so every write
// past them fails as on a full disk.

#include <csignal>
#include <sys/resource.h>

namespace korvex::test {

class DiskFullScope {
public:
    explicit DiskFullScope(rlim_t bytes = 16) {
        ::getrlimit(RLIMIT_FSIZE, &FOld);
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = FOld;
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~DiskFullScope() {
        ::setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldHandler);
    }
    DiskFullScope(const DiskFullScope&) = delete;
    DiskFullScope& operator=(const DiskFullScope&) = delete;

private:
    rlimit FOld{};
    void (*FOldHandler)(int) = SIG_DFL;
};

}  // namespace korvex::test
