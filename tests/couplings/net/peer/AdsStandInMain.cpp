// The ADS stand-in of the coupling tests as a program of its own, for trying the TwinCAT
// page by hand: korvex_ads_standin [PORT] listens on 127.0.0.1:48898 (or PORT) as a runtime
// in RUN on ADS port 851, until its standard input closes.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "../AdsStandIn.h"

int main(int argc, char** argv) {
    const auto port = static_cast<uint16_t>(argc > 1 ? std::atoi(argv[1]) : 48898);
    korvex::test::AdsStandIn peer(nullptr, port);
    if (peer.Port == 0) {
        std::fprintf(stderr, "127.0.0.1:%u cannot be listened on\n", port);
        return 1;
    }
    std::fprintf(stderr, "listening on 127.0.0.1:%u\n", peer.Port);
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}
