#pragma once
// An S7 CPU on a free loopback port, written from the public description of ISO-on-TCP
// (TPKT, COTP class 0) and of S7 communication, independent of the program's codecs: the
// connection request is confirmed only for the called TSAP of its rack and slot (another one
// is closed, as a CPU does), Setup Communication grants at most its own PDU size, and Read
// Var / Write Var serve the inputs, outputs, flags and data blocks with the item return
// codes of a CPU (0x05 outside the area, 0x0A for a block that does not exist). A request
// larger than the granted PDU is refused by closing, as a CPU does.
//
// The CPU's operating mode is read as the system status list 0x0424 (a user-data request of
// the CPU functions group; its one record's bzu-id holds the previous mode in the high and
// the mode now in the low half), PLC Stop (function 0x29) and PLC Control (0x28) of the PI
// service "P_PROGRAM" switch it between STOP (0x04) and RUN (0x08); another list or service
// is answered with the CPU's refusal.
//
// One thread per TCP connection; jobs sent back to back are answered in order. Each frame in
// both directions goes into a pcap when one is given. Faults are scripted: silence, a close
// after some jobs.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TcpStandIn.h"

namespace korvex::test {

class S7StandIn : public TcpStandIn {
public:
    static constexpr size_t AreaSize = 65536;

    int32_t Rack = 0, Slot = 2;
    uint16_t Pdu = 480;  // the most it grants
    std::atomic<bool> Silent{false};         // jobs get no answer
    std::atomic<bool> ShortRead{false};      // a byte range read answers one byte short
    std::atomic<int32_t> CloseAfterJobs{-1};  // after so many more jobs: close
    std::atomic<int32_t> Connections{0}, Refused{0}, Jobs{0}, Reads{0}, Writes{0}, Setups{0};
    std::atomic<size_t> LargestRequest{0}, LargestReply{0};
    static constexpr uint8_t ModeStop = 0x04, ModeRun = 0x08;
    std::atomic<uint8_t> Mode{ModeRun};
    std::atomic<bool> NoModeList{false};  // SZL 0x0424 is refused as a list the CPU lacks
    std::atomic<int32_t> SzlReads{0}, Stops{0}, Starts{0};

    explicit S7StandIn(PcapFile* pcap = nullptr, const char* address = "127.0.0.1", uint16_t port = 0)
        : TcpStandIn(pcap) {
        for (uint8_t a : {0x81, 0x82, 0x83}) FAreas[a].assign(AreaSize, 0);
        Start(address, port);
    }
    ~S7StandIn() override { Stop(); }

    // Areas by their S7 codes: 0x81 inputs, 0x82 outputs, 0x83 flags; data blocks by number.
    void AddDb(uint16_t nr, size_t size) {
        std::lock_guard lock(FLock);
        FDbs[nr].assign(size, 0);
    }
    Bytes Get(uint8_t area, size_t start, size_t n, uint16_t db = 0) {
        std::lock_guard lock(FLock);
        const Bytes& m = area == 0x84 ? FDbs[db] : FAreas[area];
        return Bytes(m.begin() + static_cast<std::ptrdiff_t>(start), m.begin() + static_cast<std::ptrdiff_t>(start + n));
    }
    void Set(uint8_t area, size_t start, const Bytes& v, uint16_t db = 0) {
        std::lock_guard lock(FLock);
        Bytes& m = area == 0x84 ? FDbs[db] : FAreas[area];
        std::copy(v.begin(), v.end(), m.begin() + static_cast<std::ptrdiff_t>(start));
    }

private:
    static void Put16(Bytes& b, uint32_t v) {
        b.push_back(static_cast<uint8_t>(v >> 8));
        b.push_back(static_cast<uint8_t>(v));
    }
    static uint16_t G16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

    // Sized once and filled in place (the compiler's overflow check misreads a vector grown
    // by inserts here).
    static Bytes Tpkt(const Bytes& body) {
        const std::size_t size = body.size() + 4;
        Bytes b(size);
        b[0] = 3;
        b[2] = static_cast<uint8_t>(size >> 8);
        b[3] = static_cast<uint8_t>(size);
        std::copy(body.begin(), body.end(), b.begin() + 4);
        return b;
    }
    static Bytes AckData(uint16_t ref, const Bytes& param, const Bytes& data, uint8_t errClass = 0, uint8_t errCode = 0) {
        Bytes b{2, 0xF0, 0x80, 0x32, 3, 0, 0};
        Put16(b, ref);
        Put16(b, static_cast<uint32_t>(param.size()));
        Put16(b, static_cast<uint32_t>(data.size()));
        b.push_back(errClass);
        b.push_back(errCode);
        b.insert(b.end(), param.begin(), param.end());
        b.insert(b.end(), data.begin(), data.end());
        return Tpkt(b);
    }
    // The element size of a transport size (bits for BIT).
    static size_t ElemBytes(uint8_t ts) {
        switch (ts) {
            case 0x01: case 0x02: case 0x03: return 1;
            case 0x04: case 0x05: return 2;
            case 0x06: case 0x07: case 0x08: return 4;
            default: return 0;
        }
    }

    struct TItem {
        uint8_t Ts = 0, Area = 0;
        uint16_t Count = 0, Db = 0;
        uint32_t BitAddr = 0;
    };
    // The item's memory range, or the return code that refuses it.
    uint8_t Locate(const TItem& it, Bytes*& mem, size_t& start, size_t& len) {
        const size_t eb = ElemBytes(it.Ts);
        if (eb == 0) return 0x06;
        if (it.Area == 0x84) {
            auto d = FDbs.find(it.Db);
            if (d == FDbs.end()) return 0x0A;
            mem = &d->second;
        } else {
            auto a = FAreas.find(it.Area);
            if (a == FAreas.end()) return 0x03;
            mem = &a->second;
        }
        start = it.BitAddr / 8;
        len = it.Ts == 0x01 ? 1 : eb * it.Count;
        if (start + len > mem->size()) return 0x05;
        return 0xFF;
    }

    static Bytes UserData(uint16_t ref, const Bytes& param, const Bytes& data) {
        Bytes b{2, 0xF0, 0x80, 0x32, 7, 0, 0};
        Put16(b, ref);
        Put16(b, static_cast<uint32_t>(param.size()));
        Put16(b, static_cast<uint32_t>(data.size()));
        b.insert(b.end(), param.begin(), param.end());
        b.insert(b.end(), data.begin(), data.end());
        return Tpkt(b);
    }
    // A user-data request: only "read SZL" of the CPU functions is served.
    bool UserDataJob(int s, uint16_t ref, const uint8_t* par, size_t plen, const uint8_t* dat, size_t dlen) {
        if (plen != 8 || par[0] != 0x00 || par[1] != 0x01 || par[2] != 0x12 || par[3] != 4 || par[4] != 0x11)
            return Refuse();
        if (par[5] != 0x44 || par[6] != 0x01 || dlen != 8 || dat[0] != 0xFF || dat[1] != 0x09 || G16(dat + 2) != 4)
            return Refuse();
        ++SzlReads;
        const uint16_t id = G16(dat + 4), index = G16(dat + 6);
        Bytes rp{0x00, 0x01, 0x12, 0x08, 0x12, 0x84, 0x01, par[7], 0x00, 0x00};
        if (id != 0x0424 || index != 0 || NoModeList) {
            Put16(rp, 0xD401);  // the list is not there
            SendFrame(s, UserData(ref, rp, {0x0A, 0x00, 0x00, 0x00}));
            return true;
        }
        Put16(rp, 0);
        Bytes rec(20, 0);
        rec[0] = 0x43;  // event: a mode transition
        rec[2] = 0xFF;
        rec[3] = static_cast<uint8_t>(FPrevMode << 4 | Mode.load());
        Bytes d{0xFF, 0x09};
        Put16(d, 8 + static_cast<uint32_t>(rec.size()));
        Put16(d, id);
        Put16(d, index);
        Put16(d, static_cast<uint32_t>(rec.size()));
        Put16(d, 1);
        d.insert(d.end(), rec.begin(), rec.end());
        SendFrame(s, UserData(ref, rp, d));
        return true;
    }
    // PLC Stop (0x29: five reserved bytes, the service's name) and PLC Control (0x28: seven
    // reserved bytes, the parameter block with its length, the service's name).
    bool ControlJob(int s, uint16_t ref, const uint8_t* par, size_t plen) {
        const bool stop = par[0] == 0x29;
        size_t at = stop ? 6 : 8;
        if (!stop) {
            if (plen < at + 2) return Refuse();
            at += 2 + G16(par + at);
        }
        if (plen < at + 1 || plen != at + 1 + par[at]) return Refuse();
        const std::string service(reinterpret_cast<const char*>(par + at + 1), par[at]);
        if (service != "P_PROGRAM") {
            SendFrame(s, AckData(ref, {par[0]}, {}, 0x85, 0x00));
            return true;
        }
        FPrevMode = Mode.load();
        Mode = stop ? ModeStop : ModeRun;
        ++(stop ? Stops : Starts);
        SendFrame(s, AckData(ref, {par[0]}, {}));
        return true;
    }

    // Handles one S7 job; false closes the connection.
    bool Job(int s, const uint8_t* p, size_t n) {
        if (n < 10 || p[0] != 0x32 || (p[1] != 1 && p[1] != 7)) return Refuse();
        const uint16_t ref = G16(p + 4);
        const size_t plen = G16(p + 6), dlen = G16(p + 8);
        if (10 + plen + dlen != n || plen < 2) return Refuse();
        const uint8_t* par = p + 10;
        const uint8_t* dat = par + plen;
        ++Jobs;
        if (CloseAfterJobs.load() == 0) return false;
        if (CloseAfterJobs.load() > 0) --CloseAfterJobs;
        if (Silent) return true;
        if (par[0] == 0xF0) {
            if (plen != 8) return Refuse();
            ++Setups;
            FGranted = std::min(G16(par + 6), Pdu);
            Bytes rp{0xF0, 0};
            Put16(rp, 1);
            Put16(rp, 1);
            Put16(rp, FGranted);
            SendFrame(s, AckData(ref, rp, {}));
            return true;
        }
        if (FGranted == 0 || n > FGranted) return Refuse();
        LargestRequest = std::max<size_t>(LargestRequest, n);
        if (p[1] == 7) return UserDataJob(s, ref, par, plen, dat, dlen);
        if (par[0] == 0x28 || par[0] == 0x29) return ControlJob(s, ref, par, plen);
        if (par[0] != 0x04 && par[0] != 0x05) {
            SendFrame(s, AckData(ref, {}, {}, 0x81, 0x04));
            return true;
        }
        const bool write = par[0] == 0x05;
        const size_t count = par[1];
        if (plen != 2 + 12 * count || count == 0) return Refuse();
        std::vector<TItem> items(count);
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* e = par + 2 + 12 * i;
            if (e[0] != 0x12 || e[1] != 0x0A || e[2] != 0x10) return Refuse();
            items[i] = {e[3], e[8], G16(e + 4), G16(e + 6),
                        static_cast<uint32_t>(e[9] << 16 | e[10] << 8 | e[11])};
        }
        Bytes rd;
        std::lock_guard lock(FLock);
        if (write) {
            ++Writes;
            size_t at = 0;
            for (size_t i = 0; i < count; ++i) {
                if (at + 4 > dlen) return Refuse();
                const uint8_t vts = dat[at + 1];
                size_t bytes = G16(dat + at + 2);
                if (vts == 0x03 || vts == 0x04 || vts == 0x05) bytes = (bytes + 7) / 8;
                if (at + 4 + bytes > dlen) return Refuse();
                Bytes* mem = nullptr;
                size_t start = 0, len = 0;
                uint8_t code = Locate(items[i], mem, start, len);
                if (code == 0xFF && len != bytes) code = 0x07;
                if (code == 0xFF) {
                    if (items[i].Ts == 0x01) {
                        const uint8_t bit = static_cast<uint8_t>(1u << (items[i].BitAddr & 7));
                        (*mem)[start] = static_cast<uint8_t>(dat[at + 4] ? ((*mem)[start] | bit) : ((*mem)[start] & ~bit));
                    } else {
                        std::copy(dat + at + 4, dat + at + 4 + bytes, mem->begin() + static_cast<std::ptrdiff_t>(start));
                    }
                }
                rd.push_back(code);
                at += 4 + bytes;
                if (bytes % 2 != 0 && i + 1 < count) ++at;
            }
            SendFrame(s, AckData(ref, {0x05, static_cast<uint8_t>(count)}, rd));
            return true;
        }
        ++Reads;
        for (size_t i = 0; i < count; ++i) {
            Bytes* mem = nullptr;
            size_t start = 0, len = 0;
            const uint8_t code = Locate(items[i], mem, start, len);
            if (code != 0xFF) {
                rd.insert(rd.end(), {code, 0, 0, 0});
                continue;
            }
            const bool bit = items[i].Ts == 0x01;
            if (ShortRead && !bit && len > 1) --len;
            rd.push_back(0xFF);
            rd.push_back(bit ? 0x03 : 0x04);
            Put16(rd, bit ? 1u : static_cast<uint32_t>(len * 8));
            if (bit)
                rd.push_back(static_cast<uint8_t>(((*mem)[start] >> (items[i].BitAddr & 7)) & 1));
            else
                rd.insert(rd.end(), mem->begin() + static_cast<std::ptrdiff_t>(start),
                          mem->begin() + static_cast<std::ptrdiff_t>(start + len));
            if (len % 2 != 0 && i + 1 < count) rd.push_back(0);
        }
        const Bytes reply = AckData(ref, {0x04, static_cast<uint8_t>(count)}, rd);
        // A CPU never answers beyond its PDU: a request whose answer would not fit is refused.
        if (reply.size() - 7 > FGranted) {
            SendFrame(s, AckData(ref, {}, {}, 0x85, 0x00));
            return true;
        }
        LargestReply = std::max<size_t>(LargestReply, reply.size() - 7);
        SendFrame(s, reply);
        return true;
    }
    bool Refuse() {
        ++Refused;
        return false;
    }

    void Serve(int s) override {
        const int dropSeen = DropSeen();
        FGranted = 0;
        bool connected = false;
        for (;;) {
            uint8_t head[4];
            if (!ReadN(s, head, 4, dropSeen)) return;
            const size_t len = G16(head + 2);
            if (head[0] != 3 || len < 7 || len > 4096) {
                Refuse();
                return;
            }
            Bytes f(head, head + 4);
            f.resize(len);
            if (!ReadN(s, f.data() + 4, len - 4, dropSeen)) return;
            Record(f, false);
            const size_t li = f[4];
            if (5 + li > len) {
                Refuse();
                return;
            }
            const uint8_t code = f[5];
            if (code == 0xE0) {  // connection request: the called TSAP names rack and slot
                uint16_t called = 0xFFFF;
                for (size_t at = 11; at + 2 <= 5 + li;) {
                    const uint8_t pc = f[at], pl = f[at + 1];
                    if (at + 2 + pl > 5 + li) break;
                    if (pc == 0xC2 && pl == 2) called = G16(&f[at + 2]);
                    at += 2 + pl;
                }
                if ((called & 0xFF) != Rack * 32 + Slot) {
                    Refuse();
                    return;
                }
                Bytes cc{0, 0xD0, f[8], f[9], 0x00, 0x01, 0};
                cc.insert(cc.end(), f.begin() + 11, f.begin() + static_cast<std::ptrdiff_t>(5 + li));
                cc[0] = static_cast<uint8_t>(cc.size() - 1);
                SendFrame(s, Tpkt(cc));
                connected = true;
                ++Connections;
                continue;
            }
            if (code != 0xF0 || !connected || li != 2) {
                Refuse();
                return;
            }
            if (!Job(s, f.data() + 7, len - 7)) return;
        }
    }

    std::map<uint8_t, Bytes> FAreas;
    std::map<uint16_t, Bytes> FDbs;
    std::atomic<uint16_t> FGranted{0};
    std::atomic<uint8_t> FPrevMode{ModeStop};
};

}  // namespace korvex::test
