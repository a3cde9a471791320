#pragma once
// A TwinCAT-style ADS router and runtime on a free loopback port, written from the public
// AMS/ADS description and independent of the program's codec: AMS/TCP framing, the AMS
// header (answers swap target and source, echo the invoke id, carry the response flags),
// ReadDeviceInfo, Read, Write, ReadState, ReadWrite and the sum requests 0xF080 (read),
// 0xF081 (write) and 0xF083 (read with lengths), with the ADS error codes of a runtime: an
// unknown index group 0x702, an offset or length outside the memory 0x703 / 0x705, a write
// whose data do not match its length 0x705, another target port 6 in the AMS header.
//
// One thread per connection. Each frame in both directions goes into a pcap when one is
// given. Faults are scripted: the next answer with a wrong invoke id, the next answer cut
// short, an ADS error for one index group, a close after some answers, silence.

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../Pcap.h"
#include "ListenSocket.h"

namespace korvex::test {

class AdsStandIn {
public:
    using Bytes = std::vector<uint8_t>;

    uint16_t AdsPort = 851;
    std::atomic<uint16_t> State{5};  // RUN
    std::atomic<int32_t> WrongInvokeOnce{0}, ShortAnswerOnce{0}, CloseAfterAnswers{-1};
    std::atomic<bool> Silent{false};
    std::atomic<uint32_t> ErrorGroup{0}, ErrorCode{0};
    // What happened.
    std::atomic<int32_t> Connections{0}, Requests{0}, SumWrites{0}, SumReads{0}, Writes{0}, Reads{0}, States{0};
    uint16_t Port = 0;

    // On a free loopback port, or on the given one.
    explicit AdsStandIn(PcapFile* pcap = nullptr, uint16_t port = 0) : FPcap(pcap) {
        for (uint32_t g : {0x4020u, 0xF020u, 0xF030u}) FMem[g] = Bytes(0x50000, 0);
        uint16_t bound = 0;
        FListen = net_test::ListenTcp("127.0.0.1", port, 8, bound);
        if (FListen < 0) return;
        Port = bound;
        FAccept = std::thread([this] { AcceptLoop(); });
    }
    ~AdsStandIn() {
        FStop = true;
        if (FAccept.joinable()) FAccept.join();
        std::vector<std::thread> t;
        {
            std::lock_guard g(FLock);
            t.swap(FThreads);
        }
        for (auto& x : t)
            if (x.joinable()) x.join();
        if (FListen >= 0) ::close(FListen);
    }
    AdsStandIn(const AdsStandIn&) = delete;
    AdsStandIn& operator=(const AdsStandIn&) = delete;

    Bytes Memory(uint32_t group, uint32_t offset, uint32_t n) {
        std::lock_guard g(FLock);
        const Bytes& m = FMem[group];
        return Bytes(m.begin() + offset, m.begin() + offset + n);
    }
    void SetMemory(uint32_t group, uint32_t offset, const Bytes& b) {
        std::lock_guard g(FLock);
        std::copy(b.begin(), b.end(), FMem[group].begin() + offset);
    }
    void DropConnections() { ++FDrop; }

private:
    static void P16(Bytes& b, uint32_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    }
    static void P32(Bytes& b, uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    static uint32_t G32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
    static uint16_t G16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

    void AcceptLoop() {
        while (!FStop) {
            const int s = net_test::AcceptWithin(FListen, 20);
            if (s < 0) continue;
            ++Connections;
            std::lock_guard g(FLock);
            FThreads.emplace_back([this, s] {
                Serve(s);
                ::close(s);
            });
        }
    }
    bool ReadN(int s, uint8_t* into, size_t n, int drop) {
        size_t have = 0;
        while (have < n) {
            if (FStop || FDrop != drop) return false;
            pollfd p{s, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const ssize_t r = ::recv(s, into + have, n - have, 0);
            if (r <= 0) return false;
            have += static_cast<size_t>(r);
        }
        return true;
    }
    void SendAll(int s, const Bytes& f) {
        {
            std::lock_guard g(FPcapLock);
            if (FPcap) FPcap->Add(f, true, true);
        }
        size_t at = 0;
        while (at < f.size()) {
            const ssize_t n = ::send(s, f.data() + at, f.size() - at, MSG_NOSIGNAL);
            if (n <= 0) return;
            at += static_cast<size_t>(n);
        }
    }

    // The memory of a group: nullptr for an unknown one.
    Bytes* Area(uint32_t group) {
        auto it = FMem.find(group);
        return it == FMem.end() ? nullptr : &it->second;
    }
    uint32_t ReadInto(uint32_t group, uint32_t offset, uint32_t len, Bytes& out) {
        if (ErrorGroup != 0 && group == ErrorGroup) return ErrorCode;
        Bytes* m = Area(group);
        if (!m) return 0x702;
        if (uint64_t{offset} + len > m->size()) return 0x703;
        out.insert(out.end(), m->begin() + offset, m->begin() + offset + len);
        return 0;
    }
    uint32_t WriteFrom(uint32_t group, uint32_t offset, const uint8_t* d, uint32_t len) {
        if (ErrorGroup != 0 && group == ErrorGroup) return ErrorCode;
        Bytes* m = Area(group);
        if (!m) return 0x702;
        if (uint64_t{offset} + len > m->size()) return 0x703;
        std::memcpy(m->data() + offset, d, len);
        return 0;
    }

    // The answer data of one request; `amsError` for the AMS header.
    Bytes Answer(uint16_t cmd, const uint8_t* d, uint32_t n, uint32_t& amsError) {
        Bytes a;
        std::lock_guard g(FLock);
        switch (cmd) {
        case 1:
            P32(a, 0);
            a.push_back(3);
            a.push_back(1);
            P16(a, 4024);
            for (char c : std::string("Plc30 App\0\0\0\0\0\0\0", 16)) a.push_back(static_cast<uint8_t>(c));
            return a;
        case 2: {
            if (n != 12) { P32(a, 0x705); return a; }
            ++Reads;
            Bytes out;
            const uint32_t r = ReadInto(G32(d), G32(d + 4), G32(d + 8), out);
            P32(a, r);
            P32(a, r == 0 ? static_cast<uint32_t>(out.size()) : 0);
            a.insert(a.end(), out.begin(), out.end());
            return a;
        }
        case 3: {
            if (n < 12 || G32(d + 8) != n - 12) { P32(a, 0x705); return a; }
            ++Writes;
            P32(a, WriteFrom(G32(d), G32(d + 4), d + 12, G32(d + 8)));
            return a;
        }
        case 4:
            ++States;
            P32(a, 0);
            P16(a, State);
            P16(a, 0);
            return a;
        case 9: {
            if (n < 16 || G32(d + 12) != n - 16) { P32(a, 0x705); P32(a, 0); return a; }
            const uint32_t group = G32(d), count = G32(d + 4), readLen = G32(d + 8), wlen = G32(d + 12);
            const uint8_t* w = d + 16;
            Bytes out;
            uint32_t r = 0;
            if (group == 0xF081) {
                ++SumWrites;
                uint64_t need = 12ull * count;
                for (uint32_t i = 0; i < count && 12ull * (i + 1) <= wlen; ++i) need += G32(w + 12 * i + 8);
                if (need != wlen || readLen != 4 * count) r = 0x705;
                else {
                    const uint8_t* data = w + 12 * count;
                    for (uint32_t i = 0; i < count; ++i) {
                        const uint32_t len = G32(w + 12 * i + 8);
                        P32(out, WriteFrom(G32(w + 12 * i), G32(w + 12 * i + 4), data, len));
                        data += len;
                    }
                }
            } else if (group == 0xF080 || group == 0xF083) {
                ++SumReads;
                uint64_t need = (group == 0xF083 ? 8ull : 4ull) * count;
                for (uint32_t i = 0; i < count && 12ull * (i + 1) <= wlen; ++i) need += G32(w + 12 * i + 8);
                if (wlen != 12 * count || readLen != need) r = 0x705;
                else {
                    Bytes heads, data;
                    for (uint32_t i = 0; i < count; ++i) {
                        const uint32_t len = G32(w + 12 * i + 8);
                        Bytes one;
                        const uint32_t rr = ReadInto(G32(w + 12 * i), G32(w + 12 * i + 4), len, one);
                        P32(heads, rr);
                        if (group == 0xF083) P32(heads, rr == 0 ? len : 0);
                        // 0xF080 keeps the place of a failed request; 0xF083 leaves it out.
                        if (rr == 0) data.insert(data.end(), one.begin(), one.end());
                        else if (group == 0xF080) data.insert(data.end(), len, 0);
                    }
                    out = heads;
                    out.insert(out.end(), data.begin(), data.end());
                }
            } else {
                r = 0x702;
            }
            P32(a, r);
            P32(a, r == 0 ? static_cast<uint32_t>(out.size()) : 0);
            if (r == 0) a.insert(a.end(), out.begin(), out.end());
            return a;
        }
        default: amsError = 0x701; return a;
        }
    }

    void Serve(int s) {
        const int drop = FDrop;
        int32_t answers = 0;
        for (;;) {
            uint8_t tcp[6];
            if (!ReadN(s, tcp, 6, drop)) return;
            const uint32_t len = G32(tcp + 2);
            if (tcp[0] != 0 || tcp[1] != 0 || len < 32 || len > 0x100000) return;  // a router drops such a peer
            Bytes frame(tcp, tcp + 6);
            frame.resize(6 + len);
            if (!ReadN(s, frame.data() + 6, len, drop)) return;
            {
                std::lock_guard g(FPcapLock);
                if (FPcap) FPcap->Add(frame, true, false);
            }
            ++Requests;
            const uint8_t* h = frame.data() + 6;
            const uint16_t cmd = G16(h + 16), flags = G16(h + 18);
            const uint32_t dlen = G32(h + 20), invoke = G32(h + 28);
            if ((flags & 1) != 0 || dlen != len - 32) return;
            if (Silent) continue;
            uint32_t amsError = 0;
            Bytes data;
            if (G16(h + 6) != AdsPort)
                amsError = 6;  // target port not found
            else
                data = Answer(cmd, h + 32, dlen, amsError);
            Bytes out;
            P16(out, 0);
            P32(out, static_cast<uint32_t>(32 + data.size()));
            out.insert(out.end(), h + 8, h + 16);  // the request's source is the answer's target
            out.insert(out.end(), h, h + 8);
            P16(out, cmd);
            P16(out, 0x0005);
            P32(out, static_cast<uint32_t>(data.size()));
            P32(out, amsError);
            P32(out, WrongInvokeOnce.exchange(0) != 0 ? invoke + 1000 : invoke);
            out.insert(out.end(), data.begin(), data.end());
            if (ShortAnswerOnce.exchange(0) != 0 && data.size() >= 4) {
                // The header still promises every byte: the answer's own fields disagree.
                out.erase(out.end() - 2, out.end());
                out[2] = static_cast<uint8_t>(out.size() - 6);
            }
            SendAll(s, out);
            if (CloseAfterAnswers >= 0 && ++answers >= CloseAfterAnswers) {
                CloseAfterAnswers = -1;
                return;
            }
        }
    }

    PcapFile* FPcap;
    std::mutex FPcapLock;
    std::mutex FLock;
    std::map<uint32_t, Bytes> FMem;
    int FListen = -1;
    std::thread FAccept;
    std::vector<std::thread> FThreads;
    std::atomic<bool> FStop{false};
    std::atomic<int> FDrop{0};
};

}  // namespace korvex::test
