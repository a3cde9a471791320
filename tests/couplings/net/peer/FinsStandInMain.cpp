// The FINS stand-in of the coupling tests as a program of its own, for trying the Omron
// coupling by hand: korvex_fins_standin prints the loopback UDP port it answers on and every
// second its read and write counts and DM 100..101, until its standard input closes.
#include <poll.h>
#include <unistd.h>

#include <cstdio>

#include "../FinsStandIn.h"

int main() {
    korvex::test::FinsStandIn peer;
    if (peer.Port == 0) {
        std::fprintf(stderr, "no UDP port on 127.0.0.1\n");
        return 1;
    }
    std::fprintf(stderr, "listening on 127.0.0.1:%u\n", peer.Port);
    for (;;) {
        pollfd p{0, POLLIN, 0};
        if (::poll(&p, 1, 1000) > 0) {
            char b[256];
            if (::read(0, b, sizeof b) <= 0) break;
        }
        const auto dm = peer.Words(0x82, 100, 2);
        std::fprintf(stderr, "reads %d writes %d DM100 %u DM101 %u\n", peer.Reads.load(), peer.Writes.load(), dm[0], dm[1]);
    }
    return 0;
}
