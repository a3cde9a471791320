#pragma once
// An Omron controller's FINS service on a free loopback UDP port, written from the public
// description of FINS and independent of the program's codecs: memory-area read (01 01) and
// write (01 02) on the word areas CIO (B0), Work (B1), Holding (B2), Auxiliary (B3) and DM
// (82), each answered with the source and destination swapped, the same SID and command,
// and an end code (0x1101 for an area it does not have, 0x1103 for an address beyond it,
// 0x1104 for a count that goes beyond it). A command that is no request is not answered.
//
// Faults are scripted: an end code for every answer, a wrong SID, addresses not swapped,
// silence. Each datagram in both directions goes into a pcap when one is given; the last read
// request of each area as received is kept.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "../Pcap.h"

namespace korvex::test {

class FinsStandIn {
public:
    using Bytes = std::vector<uint8_t>;

    std::atomic<uint16_t> EndCode{0};     // scripted end code of every answer (0: the real one)
    std::atomic<bool> WrongSid{false};     // answers carry SID + 1
    std::atomic<bool> NotSwapped{false};   // answers keep the request's addresses
    std::atomic<bool> Silent{false};
    std::atomic<bool> ShortRead{false};    // read answers carry one word less than asked
    std::atomic<int32_t> Reads{0}, Writes{0}, Ignored{0};
    uint16_t Port = 0;

    // `port` 0: one the system picks; another: that one (a controller back at its address).
    explicit FinsStandIn(PcapFile* pcap = nullptr, uint16_t port = 0) : FPcap(pcap) {
        FAreas[0xB0].assign(6144, 0);
        FAreas[0xB1].assign(512, 0);
        FAreas[0xB2].assign(1536, 0);
        FAreas[0xB3].assign(960, 0);
        FAreas[0x82].assign(32768, 0);
        FFd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
        if (FFd < 0 || ::bind(FFd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return;
        socklen_t len = sizeof a;
        ::getsockname(FFd, reinterpret_cast<sockaddr*>(&a), &len);
        Port = ntohs(a.sin_port);
        FThread = std::thread([this] { Serve(); });
    }
    ~FinsStandIn() {
        FStop = true;
        if (FThread.joinable()) FThread.join();
        if (FFd >= 0) ::close(FFd);
    }
    FinsStandIn(const FinsStandIn&) = delete;
    FinsStandIn& operator=(const FinsStandIn&) = delete;

    std::vector<uint16_t> Words(uint8_t area, size_t start, size_t n) {
        std::lock_guard lock(FLock);
        const auto& m = FAreas[area];
        return {m.begin() + static_cast<std::ptrdiff_t>(start), m.begin() + static_cast<std::ptrdiff_t>(start + n)};
    }
    void SetWords(uint8_t area, size_t start, const std::vector<uint16_t>& v) {
        std::lock_guard lock(FLock);
        std::copy(v.begin(), v.end(), FAreas[area].begin() + static_cast<std::ptrdiff_t>(start));
    }
    // The last read request of an area as received.
    Bytes LastReadRequest(uint8_t area) {
        std::lock_guard lock(FLock);
        return FLastRead[area];
    }

private:
    void Record(const Bytes& d) {
        std::lock_guard lock(FLock);
        if (FPcap) FPcap->Add(d, false);
    }
    void Serve() {
        Bytes buf(4096);
        while (!FStop) {
            pollfd p{FFd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const ssize_t n = ::recvfrom(FFd, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
            if (n <= 0) continue;
            const Bytes req(buf.begin(), buf.begin() + n);
            Record(req);
            const Bytes reply = Answer(req);
            if (reply.empty() || Silent) continue;
            Record(reply);
            ::sendto(FFd, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
        }
    }
    Bytes Answer(const Bytes& q) {
        if (q.size() < 12 || (q[0] & 0x40) != 0 || q[10] != 0x01 || (q[11] != 0x01 && q[11] != 0x02)) {
            ++Ignored;
            return {};
        }
        Bytes r{0xC0, 0, 0x02, q[6], q[7], q[8], q[3], q[4], q[5], q[9], q[10], q[11], 0, 0};
        if (NotSwapped) std::copy(q.begin() + 3, q.begin() + 9, r.begin() + 3);
        if (WrongSid) r[9] = static_cast<uint8_t>(q[9] + 1);
        uint16_t code = 0;
        Bytes data;
        if (q.size() < 18) {
            code = 0x1001;  // command too short
        } else {
            const uint8_t area = q[12];
            const size_t word = static_cast<size_t>(q[13] << 8 | q[14]);
            const size_t count = static_cast<size_t>(q[16] << 8 | q[17]);
            std::lock_guard lock(FLock);
            auto it = FAreas.find(area);
            if (it == FAreas.end()) {
                code = 0x1101;
            } else if (word >= it->second.size()) {
                code = 0x1103;
            } else if (word + count > it->second.size()) {
                code = 0x1104;
            } else if (q[11] == 0x01) {
                ++Reads;
                FLastRead[area] = q;
                for (size_t i = 0; i < count; ++i) {
                    data.push_back(static_cast<uint8_t>(it->second[word + i] >> 8));
                    data.push_back(static_cast<uint8_t>(it->second[word + i]));
                }
                if (ShortRead && data.size() >= 2) data.resize(data.size() - 2);
            } else if (q.size() != 18 + 2 * count) {
                code = 0x1003;  // the data do not match the count
            } else {
                ++Writes;
                for (size_t i = 0; i < count; ++i)
                    it->second[word + i] = static_cast<uint16_t>(q[18 + 2 * i] << 8 | q[19 + 2 * i]);
            }
        }
        if (EndCode != 0) {
            code = EndCode;
            data.clear();
        }
        r[12] = static_cast<uint8_t>(code >> 8);
        r[13] = static_cast<uint8_t>(code);
        r.insert(r.end(), data.begin(), data.end());
        return r;
    }

    PcapFile* FPcap;
    std::mutex FLock;
    std::map<uint8_t, std::vector<uint16_t>> FAreas;
    std::map<uint8_t, Bytes> FLastRead;
    int FFd = -1;
    std::atomic<bool> FStop{false};
    std::thread FThread;
};

}  // namespace korvex::test
