// The S7 stand-in of the coupling tests as a program of its own, for trying the S7 couplings
// by hand: korvex_s7_standin PORT SLOT [DB:BYTES...] listens on 127.0.0.1:PORT for rack 0 and
// SLOT with the given data blocks; every second it prints its job count and copies output
// byte 0 to input byte 1 plus one (so that a plant sees its outputs come back) and its
// operating mode (RUN or STOP, switched by the clients), until its standard input closes.
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "../S7StandIn.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s PORT SLOT [DB:BYTES...]\n", argv[0]);
        return 2;
    }
    korvex::test::S7StandIn peer(nullptr, "127.0.0.1", static_cast<uint16_t>(std::atoi(argv[1])));
    if (peer.Port == 0) {
        std::fprintf(stderr, "127.0.0.1:%s cannot be listened on\n", argv[1]);
        return 1;
    }
    peer.Slot = std::atoi(argv[2]);
    for (int i = 3; i < argc; ++i) {
        const std::string spec = argv[i];
        const size_t colon = spec.find(':');
        if (colon != std::string::npos)
            peer.AddDb(static_cast<uint16_t>(std::atoi(spec.c_str())), static_cast<size_t>(std::atoi(spec.c_str() + colon + 1)));
    }
    std::fprintf(stderr, "listening on 127.0.0.1:%u\n", peer.Port);
    for (;;) {
        pollfd p{0, POLLIN, 0};
        if (::poll(&p, 1, 1000) > 0) {
            char b[256];
            if (::read(0, b, sizeof b) <= 0) break;
        }
        const auto q = peer.Get(0x82, 0, 1);
        peer.Set(0x81, 1, {static_cast<uint8_t>(q[0] + 1)});
        std::fprintf(stderr, "jobs %d connections %d %s\n", peer.Jobs.load(), peer.Connections.load(),
                     peer.Mode.load() == korvex::test::S7StandIn::ModeRun ? "RUN" : "STOP");
    }
    return 0;
}
