#pragma once
// Quillon as a process of the test's own on a free loopback port.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace quillon_test {

// The server started with "--port 0"; its first output line names the port.
class Quillon {
public:
    Quillon() {
        int out[2];
        if (::pipe(out) != 0) return;
        FPid = ::fork();
        if (FPid == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            ::execl(KORVEX_QUILLON, KORVEX_QUILLON, "--port", "0", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        std::string line;
        char c = 0;
        pollfd p{out[0], POLLIN, 0};
        while (::poll(&p, 1, 20000) > 0 && ::read(out[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(out[0]);
        const size_t colon = line.rfind(':');
        if (line.rfind("Quillon listening on 127.0.0.1:", 0) == 0 && colon != std::string::npos)
            Port = static_cast<uint16_t>(std::stoi(line.substr(colon + 1)));
    }
    ~Quillon() {
        if (FPid > 0) {
            ::kill(FPid, SIGTERM);
            ::waitpid(FPid, nullptr, 0);
        }
    }
    uint16_t Port = 0;

private:
    pid_t FPid = -1;
};

}  // namespace quillon_test
