// The Logix-style stand-in of the coupling tests as a program of its own, for trying the
// RSLinx page by hand: korvex_logix_standin ADDRESS SLOT NAME:BYTES... listens on
// ADDRESS:44818 with one structure tag (and template) per NAME of BYTES bytes of DINTs,
// until its standard input closes.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "../LogixStandIn.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s ADDRESS SLOT NAME:BYTES...\n", argv[0]);
        return 2;
    }
    korvex::test::LogixStandIn peer(nullptr, argv[1], 44818);
    if (peer.Port == 0) {
        std::fprintf(stderr, "%s:44818 cannot be listened on\n", argv[1]);
        return 1;
    }
    peer.Slot = std::atoi(argv[2]);
    for (int i = 3; i < argc; ++i) {
        const std::string spec = argv[i];
        const size_t colon = spec.find(':');
        if (colon == std::string::npos) continue;
        const auto bytes = static_cast<uint32_t>(std::atoi(spec.c_str() + colon + 1));
        std::vector<korvex::test::LogixStandIn::TMember> members;
        for (uint32_t at = 0; at + 4 <= bytes; at += 4) members.push_back({"m" + std::to_string(at / 4), 0xC4, at});
        peer.AddStruct(static_cast<uint16_t>(i), spec.substr(0, colon), static_cast<uint16_t>(0x1000 + i), bytes, members);
    }
    std::fprintf(stderr, "listening on %s:44818\n", argv[1]);
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}
