#pragma once
// A session bus of the test's own: a dbus-daemon, as dbus-run-session starts one, that
// lives as long as the object (its address on a unix socket). It is started with
// posix_spawn (support/Spawn.h says why).

#include <chrono>
#include <string>

#include "support/QtApp.h"
#include "support/Spawn.h"

namespace shell_test {

class SessionBus {
public:
    SessionBus() : FDaemon("dbus-daemon", {"--session", "--nofork", "--print-address=1"}) {
        korvex::test::TestApplication();
        Address = FDaemon.ReadLine(std::chrono::seconds(20));
        while (!Address.empty() && (Address.back() == '\r' || Address.back() == ' ')) Address.pop_back();
    }
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;
    std::string Address;

private:
    korvex::test::SpawnedProgram FDaemon;
};

}  // namespace shell_test
