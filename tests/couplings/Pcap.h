#pragma once
// A pcap file of IPv4 packets (link type raw) for a real dissector (tshark): each payload in
// one TCP segment of one stream, from the server's port or to it, or in one UDP datagram.
// And a shell command's output, for running the dissector.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace korvex::test {

class PcapFile {
public:
    PcapFile(const std::filesystem::path& path, uint16_t tcpPort, uint16_t udpPort = 0)
        : FOut(path, std::ios::binary), FTcpPort(tcpPort), FUdpPort(udpPort) {
        const uint32_t head[] = {0xA1B2C3D4, 0x00040002, 0, 0, 65535, 101};
        FOut.write(reinterpret_cast<const char*>(head), 24);
    }
    // `tcp` false: a datagram from the UDP port. A TCP segment comes from the server's port
    // (`fromServer`) or goes to it; each direction numbers its own bytes.
    void Add(const std::vector<uint8_t>& payload, bool tcp, bool fromServer = true) {
        std::vector<uint8_t> p;
        const size_t l4 = tcp ? 20 : 8;
        const size_t total = 20 + l4 + payload.size();
        const uint8_t ip[] = {0x45, 0, static_cast<uint8_t>(total >> 8), static_cast<uint8_t>(total), 0, 1, 0, 0, 64,
                              static_cast<uint8_t>(tcp ? 6 : 17), 0, 0, 127, 0, 0, 1, 127, 0, 0, 1};
        p.insert(p.end(), ip, ip + 20);
        if (tcp) {
            const uint16_t src = fromServer ? FTcpPort : 0xC000, dst = fromServer ? 0xC000 : FTcpPort;
            uint32_t& seq = fromServer ? FServerSeq : FClientSeq;
            const uint32_t ack = fromServer ? FClientSeq : FServerSeq;
            const uint8_t t[] = {static_cast<uint8_t>(src >> 8), static_cast<uint8_t>(src), static_cast<uint8_t>(dst >> 8),
                                 static_cast<uint8_t>(dst),      static_cast<uint8_t>(seq >> 24), static_cast<uint8_t>(seq >> 16),
                                 static_cast<uint8_t>(seq >> 8), static_cast<uint8_t>(seq), static_cast<uint8_t>(ack >> 24),
                                 static_cast<uint8_t>(ack >> 16), static_cast<uint8_t>(ack >> 8), static_cast<uint8_t>(ack),
                                 0x50, 0x18, 0xFF, 0xFF, 0, 0, 0, 0};
            p.insert(p.end(), t, t + 20);
            seq += static_cast<uint32_t>(payload.size());
        } else {
            const size_t ul = 8 + payload.size();
            const uint8_t u[] = {static_cast<uint8_t>(FUdpPort >> 8), static_cast<uint8_t>(FUdpPort), 0x08, 0xAE,
                                 static_cast<uint8_t>(ul >> 8), static_cast<uint8_t>(ul), 0, 0};
            p.insert(p.end(), u, u + 8);
        }
        p.insert(p.end(), payload.begin(), payload.end());
        const uint32_t rec[] = {static_cast<uint32_t>(++FTime), 0, static_cast<uint32_t>(p.size()),
                                static_cast<uint32_t>(p.size())};
        FOut.write(reinterpret_cast<const char*>(rec), 16);
        FOut.write(reinterpret_cast<const char*>(p.data()), static_cast<std::streamsize>(p.size()));
    }
    void Close() { FOut.close(); }

private:
    std::ofstream FOut;
    uint16_t FTcpPort, FUdpPort;
    uint32_t FServerSeq = 1, FClientSeq = 1;
    int FTime = 0;
};

inline std::string RunCommand(const std::string& cmd) {
    std::string out;
    if (FILE* f = popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
        pclose(f);
    }
    return out;
}

}  // namespace korvex::test
