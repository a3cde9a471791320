#pragma once
// node-snap7's S7 server (tests/couplings/peer/node-snap7, installed by `npm ci` there) as an
// independent CPU on a free loopback port: 1 KiB of inputs, outputs and flags, data blocks
// 1..3. Its memory is read and set through the script's line commands. A server that cannot
// start says why in `Missing` (the test then fails with it).

#include <signal.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ListenSocket.h"
#include "support/Spawn.h"

namespace korvex::test {

class Snap7Server {
public:
    explicit Snap7Server(const char* address = "127.0.0.1") {
        ::signal(SIGPIPE, SIG_IGN);  // a server that died must fail the test, not end it
        const std::filesystem::path dir = std::filesystem::path(KORVEX_SOURCE_DIR) / "tests/couplings/peer/node-snap7";
        if (!std::filesystem::exists(dir / "node_modules/node-snap7/build/Release/node_snap7.node")) {
            Missing = "node-snap7 is not built: run scripts/install-deps.sh (npm ci in " + dir.string() + ")";
            return;
        }
        // A free port: taken from the system, then handed to the server.
        uint16_t port = 0;
        const int probe = net_test::ListenTcp(address, 0, 1, port);
        if (probe >= 0) ::close(probe);
        Program = std::make_unique<SpawnedProgram>(
            "node", std::vector<std::string>{(dir / "server.js").string(), address, std::to_string(port)},
            std::vector<std::string>{}, true, true);
        const std::string ready = Program->ReadLine(std::chrono::seconds(20));
        if (ready.rfind("READY ", 0) != 0) {
            Missing = "node-snap7's server did not start: " + ready + " " + Program->Err();
            return;
        }
        Port = port;
    }

    bool Running() const { return Port != 0; }
    // "PE", "PA", "MK" or "DB" (with its number).
    std::vector<uint8_t> Get(const std::string& area, int db, int start, int length) {
        const std::string line = Ask("GET " + area + " " + std::to_string(db) + " " + std::to_string(start) + " " +
                                     std::to_string(length));
        std::vector<uint8_t> out;
        if (line.rfind("DATA ", 0) != 0) return out;
        for (size_t i = 5; i + 1 < line.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(line.substr(i, 2), nullptr, 16)));
        return out;
    }
    bool Set(const std::string& area, int db, int start, const std::vector<uint8_t>& bytes) {
        static const char* hex = "0123456789abcdef";
        std::string h;
        for (uint8_t b : bytes) h += {hex[b >> 4], hex[b & 15]};
        return Ask("SET " + area + " " + std::to_string(db) + " " + std::to_string(start) + " " + h) == "OK";
    }
    int Clients() {
        const std::string line = Ask("CLIENTS");
        return line.rfind("CLIENTS ", 0) == 0 ? std::atoi(line.c_str() + 8) : -1;
    }
    // Ends the server as a crash does.
    void Kill() {
        if (Program) Program->Kill();
        Port = 0;
    }

    uint16_t Port = 0;
    std::string Missing;

private:
    std::string Ask(const std::string& command) {
        if (!Program || !Program->WriteLine(command)) return {};
        return Program->ReadLine(std::chrono::seconds(10));
    }
    std::unique_ptr<SpawnedProgram> Program;
};

}  // namespace korvex::test
