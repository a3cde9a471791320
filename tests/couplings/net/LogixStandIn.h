#pragma once
// A Logix-style tag server on a free loopback port, written from the public description of
// EtherNet/IP and CIP and independent of the program's codecs: the encapsulation
// (RegisterSession, UnRegisterSession, ListIdentity, SendRRData, SendUnitData), the identity
// object, the connection manager (Forward_Open, Forward_Close, Unconnected Send over the
// backplane to the CPU's slot), the message router's Multiple Service Packet, Read and
// Write Tag of structures (type 0x02A0 with the handle) and elementary types, the symbol
// instance list of class 0x6B and the template attributes and definitions of class 0x6C.
//
// One thread per TCP connection, as a controller serves several originators. Closing a
// connection closes its socket (the client sees the end as from a real one). Each frame in
// both directions goes into a pcap when one is given. Faults are scripted: a general status
// for a tag, a reply with a wrong sequence count, silence, a close after some replies.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TcpStandIn.h"

namespace korvex::test {

class LogixStandIn : public TcpStandIn {
public:
    struct TMember {
        std::string Name;
        uint16_t Type = 0xC4;  // DINT
        uint32_t Offset = 0;
    };
    struct TTemplate {
        uint16_t Instance = 0;
        std::string Name;
        uint16_t Handle = 0;
        uint32_t Size = 0;  // structure bytes
        std::vector<TMember> Members;
        bool Denied = false;  // answers with status 0x05
    };
    struct TTag {
        uint16_t Type = 0x02A0;
        uint16_t Handle = 0;  // of a structure
        Bytes Data;
        uint8_t Status = 0;  // a scripted general status for its services
        uint16_t Template = 0;  // the template instance of a structure
    };

    int32_t Slot = 2;
    std::map<std::string, TTag> Tags;
    std::vector<TTemplate> Templates;
    // Faults of the connected replies.
    std::atomic<int32_t> WrongSequenceOnce{0};   // the next connected reply carries count + 7
    std::atomic<int32_t> CloseAfterReplies{-1};  // after so many more connected replies: close
    std::atomic<bool> Silent{false};             // connected requests get no reply
    std::atomic<int32_t> UnconnectedDelayMs{0};  // a slow controller: each unconnected reply waits
    std::atomic<uint8_t> PacketStatus{0};        // the whole Multiple Service Packet's status
    // What happened.
    std::atomic<int32_t> Sessions{0}, ForwardOpens{0}, ForwardCloses{0}, ConnectedRequests{0}, UnconnectedRequests{0},
        Writes{0}, Reads{0}, Refused{0};
    std::string LastRefusal;
    std::map<std::string, Bytes> ReadServices;  // the last Read Tag service of each tag, as received
    Bytes LastConnectedRequest;  // the CIP message of the last connected request

    // A free port of 127.0.0.1, or the given address and port (0 when it cannot listen).
    explicit LogixStandIn(PcapFile* pcap = nullptr, const char* address = "127.0.0.1", uint16_t port = 0)
        : TcpStandIn(pcap) {
        Start(address, port);
    }
    ~LogixStandIn() override { Stop(); }

    // Adds a structure type with DINT/INT/SINT members and a tag of it named like the type.
    void AddStruct(uint16_t instance, const std::string& name, uint16_t handle, uint32_t size,
                   std::vector<TMember> members = {}) {
        std::lock_guard lock(FLock);
        if (members.empty()) members.push_back({"v", 0xC4, 0});
        Templates.push_back({instance, name, handle, size, std::move(members), false});
        Tags[name] = {0x02A0, handle, Bytes(size, 0), 0, instance};
    }
    Bytes TagData(const std::string& name) {
        std::lock_guard lock(FLock);
        return Tags[name].Data;
    }
    void SetTagData(const std::string& name, Bytes data) {
        std::lock_guard lock(FLock);
        Tags[name].Data = std::move(data);
    }
    Bytes ReadServiceOf(const std::string& name) {
        std::lock_guard lock(FLock);
        auto it = ReadServices.find(name);
        return it == ReadServices.end() ? Bytes{} : it->second;
    }
    void AddElementary(const std::string& name, uint16_t type, Bytes data) {
        std::lock_guard lock(FLock);
        Tags[name] = {type, 0, std::move(data), 0, 0};
    }
    // The tag becomes an elementary one (its bytes stay).
    void SetTagType(const std::string& name, uint16_t type) {
        std::lock_guard lock(FLock);
        Tags[name].Type = type;
    }
    void SetTagStatus(const std::string& name, uint8_t status) {
        std::lock_guard lock(FLock);
        Tags[name].Status = status;
    }

private:
    static void Put16(Bytes& b, uint32_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    }
    static void Put32(Bytes& b, uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    static uint16_t G16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
    static uint32_t G32(const uint8_t* p) {
        return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<uint32_t>(p[3]) << 24;
    }
    // Sized once and filled in place, and not inlined: inlined into a caller whose data is
    // empty, the compiler's overflow check misreads the copy it never reaches and warns.
    [[gnu::noinline]] static Bytes Reply(uint8_t service, uint8_t status, const Bytes& data = {}, uint16_t ext = 0) {
        const std::size_t head = ext ? 6 : 4;
        Bytes r(head + data.size());
        r[0] = static_cast<uint8_t>(service | 0x80);
        r[2] = status;
        r[3] = static_cast<uint8_t>(ext ? 1 : 0);
        if (ext) {
            r[4] = static_cast<uint8_t>(ext);
            r[5] = static_cast<uint8_t>(ext >> 8);
        }
        if (!data.empty()) std::memcpy(r.data() + head, data.data(), data.size());
        return r;
    }
    // A slow controller's wait before an unconnected reply (kept out of the serving loop).
    [[gnu::noinline]] void SlowDown() const {
        if (const int32_t ms = UnconnectedDelayMs.load(); ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    void Refuse(const std::string& why) {
        ++Refused;
        std::lock_guard lock(FLock);
        LastRefusal = why;
    }

    static Bytes Header(uint16_t cmd, uint32_t session, const uint8_t* context, size_t len, uint32_t status = 0) {
        Bytes h;
        Put16(h, cmd);
        Put16(h, static_cast<uint32_t>(len));
        Put32(h, session);
        Put32(h, status);
        h.insert(h.end(), context, context + 8);
        Put32(h, 0);
        return h;
    }

    void Serve(int s) override {
        const int dropSeen = DropSeen();
        uint32_t session = 0;
        struct TConn {
            uint32_t OtId, ToId;
            uint16_t Serial;
        };
        std::vector<TConn> conns;
        for (;;) {
            uint8_t head[24];
            if (!ReadN(s, head, 24, dropSeen)) return;
            const uint16_t cmd = G16(head);
            const size_t len = G16(head + 2);
            Bytes data(len);
            if (len > 0 && !ReadN(s, data.data(), len, dropSeen)) return;
            {
                Bytes whole(24 + data.size());
                std::copy(head, head + 24, whole.begin());
                std::copy(data.begin(), data.end(), whole.begin() + 24);
                Record(whole, false);
            }
            const uint32_t sess = G32(head + 4);
            const uint8_t* ctx = head + 12;
            if (cmd == 0x65) {  // RegisterSession
                if (len != 4 || G16(data.data()) != 1) {
                    Refuse("RegisterSession: Länge " + std::to_string(len));
                    Bytes r = Header(cmd, 0, ctx, 4, 0x69);
                    r.insert(r.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(4, len)));
                    SendFrame(s, r);
                    continue;
                }
                session = 0x1000 + static_cast<uint32_t>(++Sessions);
                Bytes r = Header(cmd, session, ctx, 4);
                r.insert(r.end(), data.begin(), data.end());
                SendFrame(s, r);
                continue;
            }
            if (cmd == 0x66) return;  // UnRegisterSession: the target closes
            if (cmd == 0x63) {        // ListIdentity
                Bytes item = IdentityItem();
                Bytes d;
                Put16(d, 1);
                Put16(d, 0x0C);
                Put16(d, static_cast<uint32_t>(item.size()));
                d.insert(d.end(), item.begin(), item.end());
                Bytes r = Header(cmd, 0, ctx, d.size());
                r.insert(r.end(), d.begin(), d.end());
                SendFrame(s, r);
                continue;
            }
            if (cmd != 0x6F && cmd != 0x70) {
                Refuse("Kommando " + std::to_string(cmd));
                SendFrame(s, Header(cmd, sess, ctx, 0, 0x01));
                continue;
            }
            if (sess != session || session == 0) {
                Refuse("Sitzung " + std::to_string(sess));
                SendFrame(s, Header(cmd, sess, ctx, 0, 0x64));
                continue;
            }
            // Interface handle, time-out, item count, then the items.
            if (len < 8) {
                Refuse("CPF zu kurz");
                SendFrame(s, Header(cmd, sess, ctx, 0, 0x03));
                continue;
            }
            size_t at = 8;
            uint32_t connId = 0;
            uint16_t seq = 0;
            Bytes cip;
            bool haveData = false;
            const size_t items = G16(data.data() + 6);
            for (size_t i = 0; i < items && at + 4 <= len; ++i) {
                const uint16_t type = G16(data.data() + at);
                const size_t ilen = G16(data.data() + at + 2);
                at += 4;
                if (at + ilen > len) break;
                if (type == 0xA1 && ilen == 4) connId = G32(data.data() + at);
                if (type == 0xB1 && ilen >= 2) {
                    seq = G16(data.data() + at);
                    cip.assign(data.begin() + static_cast<std::ptrdiff_t>(at + 2),
                               data.begin() + static_cast<std::ptrdiff_t>(at + ilen));
                    haveData = true;
                }
                if (type == 0xB2) {
                    cip.assign(data.begin() + static_cast<std::ptrdiff_t>(at),
                               data.begin() + static_cast<std::ptrdiff_t>(at + ilen));
                    haveData = true;
                }
                at += ilen;
            }
            if (!haveData) {
                Refuse("kein Datenitem");
                SendFrame(s, Header(cmd, sess, ctx, 0, 0x03));
                continue;
            }
            if (cmd == 0x6F) {
                ++UnconnectedRequests;
                SlowDown();
                Bytes reply = Unconnected(cip, conns);
                Bytes d;
                Put32(d, 0);
                Put16(d, 0);
                Put16(d, 2);
                Put16(d, 0);
                Put16(d, 0);
                Put16(d, 0xB2);
                Put16(d, static_cast<uint32_t>(reply.size()));
                d.insert(d.end(), reply.begin(), reply.end());
                Bytes r = Header(cmd, sess, ctx, d.size());
                r.insert(r.end(), d.begin(), d.end());
                SendFrame(s, r);
                continue;
            }
            // SendUnitData on an open connection.
            const TConn* c = nullptr;
            for (const auto& k : conns)
                if (k.OtId == connId) c = &k;
            if (c == nullptr) {
                Refuse("Verbindung " + std::to_string(connId));
                continue;  // a controller drops packets of unknown connections
            }
            ++ConnectedRequests;
            {
                std::lock_guard lock(FLock);
                LastConnectedRequest = cip;
            }
            if (Silent) continue;
            Bytes reply = Route(cip);
            uint16_t answerSeq = seq;
            if (WrongSequenceOnce.exchange(0) != 0) answerSeq = static_cast<uint16_t>(seq + 7);
            Bytes d;
            Put32(d, 0);
            Put16(d, 0);
            Put16(d, 2);
            Put16(d, 0xA1);
            Put16(d, 4);
            Put32(d, c->ToId);
            Put16(d, 0xB1);
            Put16(d, static_cast<uint32_t>(reply.size() + 2));
            Put16(d, answerSeq);
            d.insert(d.end(), reply.begin(), reply.end());
            Bytes r = Header(cmd, sess, ctx, d.size());
            r.insert(r.end(), d.begin(), d.end());
            SendFrame(s, r);
            if (CloseAfterReplies > 0 && --CloseAfterReplies == 0) return;
        }
    }

    Bytes IdentityItem() const {
        Bytes b;
        Put16(b, 1);  // protocol version
        b.insert(b.end(), {0, 2, 0xAF, 0x12, 127, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0});  // sockaddr
        Bytes a = IdentityAttributes();
        b.insert(b.end(), a.begin(), a.end());
        b.push_back(3);  // state
        return b;
    }
    static Bytes IdentityAttributes() {
        Bytes b;
        Put16(b, 1);     // vendor
        Put16(b, 0x0E);  // programmable logic controller
        Put16(b, 0x5A);  // product code
        b.push_back(32);
        b.push_back(11);
        Put16(b, 0x3060);  // status
        Put32(b, 0x00C0FFEE);
        const std::string name = "1756-L83E/B Stand-in";
        b.push_back(static_cast<uint8_t>(name.size()));
        b.insert(b.end(), name.begin(), name.end());
        return b;
    }

    // A request to the connection manager or, routed over the backplane, to the CPU.
    template <class Conns>
    Bytes Unconnected(const Bytes& m, Conns& conns) {
        if (m.size() < 2 || m.size() < 2 + 2 * static_cast<size_t>(m[1])) return Reply(m.empty() ? 0 : m[0], 0x04);
        const uint8_t svc = m[0];
        const Bytes path(m.begin() + 2, m.begin() + 2 + 2 * m[1]);
        const bool toCm = path == Bytes{0x20, 0x06, 0x24, 0x01};
        const uint8_t* d = m.data() + 2 + path.size();
        const size_t n = m.size() - 2 - path.size();
        if (toCm && svc == 0x52) {
            if (n < 4) return Reply(svc, 0x13);
            const size_t msgLen = G16(d + 2);
            if (4 + msgLen > n) return Reply(svc, 0x13);
            const Bytes inner(d + 4, d + 4 + msgLen);
            size_t at = 4 + msgLen + (msgLen % 2);
            if (at + 2 > n) return Reply(svc, 0x13);
            const size_t words = d[at];
            at += 2;
            if (at + 2 * words > n) return Reply(svc, 0x13);
            const Bytes route(d + at, d + at + 2 * words);
            if (route != Bytes{0x01, static_cast<uint8_t>(Slot)}) return Reply(svc, 0x01, {}, 0x0311);
            return Route(inner);
        }
        if (toCm && svc == 0x54) return ForwardOpen(d, n, conns);
        if (toCm && svc == 0x4E) {
            ++ForwardCloses;
            if (n < 10) return Reply(svc, 0x13);
            const uint16_t serial = G16(d + 2);
            for (size_t i = 0; i < conns.size(); ++i)
                if (conns[i].Serial == serial) {
                    conns.erase(conns.begin() + static_cast<std::ptrdiff_t>(i));
                    break;
                }
            Bytes r(d + 2, d + 10);
            r.push_back(0);
            r.push_back(0);
            return Reply(svc, 0, r);
        }
        // Messages without routing reach the CPU too (a direct connection to the module).
        return Route(m);
    }

    template <class Conns>
    Bytes ForwardOpen(const uint8_t* d, size_t n, Conns& conns) {
        ++ForwardOpens;
        if (n < 36) return Reply(0x54, 0x13);
        const uint32_t toId = G32(d + 6);
        const uint16_t serial = G16(d + 10);
        const uint16_t otParams = G16(d + 26);
        const uint8_t transport = d[34];
        const size_t words = d[35];
        if (36 + 2 * words > n) return Reply(0x54, 0x13);
        const Bytes path(d + 36, d + 36 + 2 * words);
        const Bytes want{0x01, static_cast<uint8_t>(Slot), 0x20, 0x02, 0x24, 0x01};
        if (path != want) return Reply(0x54, 0x01, {}, 0x0315);
        if ((otParams & 0x1FF) > 504 || transport != 0xA3) return Reply(0x54, 0x01, {}, 0x0109);
        const uint32_t otId = 0x20000000u + static_cast<uint32_t>(ForwardOpens.load());
        conns.push_back({otId, toId, serial});
        Bytes r;
        Put32(r, otId);
        Put32(r, toId);
        r.insert(r.end(), d + 10, d + 18);  // serial, vendor, originator serial
        r.insert(r.end(), d + 22, d + 26);  // O->T RPI as API
        r.insert(r.end(), d + 28, d + 32);  // T->O
        r.push_back(0);
        r.push_back(0);
        return Reply(0x54, 0, r);
    }

    // A request to the CPU's message router.
    Bytes Route(const Bytes& m) {
        if (m.size() < 2 || m.size() < 2 + 2 * static_cast<size_t>(m[1])) return Reply(m.empty() ? 0 : m[0], 0x04);
        const uint8_t svc = m[0];
        const Bytes path(m.begin() + 2, m.begin() + 2 + 2 * m[1]);
        const uint8_t* d = m.data() + 2 + path.size();
        const size_t n = m.size() - 2 - path.size();
        if (svc == 0x0A && path == Bytes{0x20, 0x02, 0x24, 0x01}) return Multiple(d, n);
        if (path.size() >= 2 && path[0] == 0x91) {
            if (svc == 0x4C && path.size() >= 2 + static_cast<size_t>(path[1])) {
                std::lock_guard lock(FLock);
                ReadServices[std::string(path.begin() + 2, path.begin() + 2 + path[1])] = m;
            }
            return TagService(svc, path, d, n);
        }
        if (path.size() == 4 && path[0] == 0x20 && path[1] == 0x01 && path[2] == 0x24 && svc == 0x01)
            return Reply(svc, 0, IdentityAttributes());
        if (path.size() >= 4 && path[0] == 0x20 && path[1] == 0x6C) return TemplateService(svc, path, d, n);
        if (path.size() >= 4 && path[0] == 0x20 && path[1] == 0x6B && svc == 0x55) return InstanceList(path, d, n);
        return Reply(svc, 0x08);
    }

    Bytes Multiple(const uint8_t* d, size_t n) {
        if (n < 2) return Reply(0x0A, 0x13);
        const size_t count = G16(d);
        if (2 + 2 * count > n) return Reply(0x0A, 0x13);
        std::vector<Bytes> replies;
        bool anyError = false;
        for (size_t i = 0; i < count; ++i) {
            const size_t a = G16(d + 2 + 2 * i);
            const size_t b = i + 1 < count ? G16(d + 4 + 2 * i) : n;
            if (a > b || b > n) return Reply(0x0A, 0x04);
            replies.push_back(Route(Bytes(d + a, d + b)));
            anyError |= replies.back()[2] != 0;
        }
        Bytes r;
        Put16(r, static_cast<uint32_t>(count));
        size_t offset = 2 + 2 * count;
        for (const auto& x : replies) {
            Put16(r, static_cast<uint32_t>(offset));
            offset += x.size();
        }
        for (const auto& x : replies) r.insert(r.end(), x.begin(), x.end());
        const uint8_t st = PacketStatus.load() != 0 ? PacketStatus.load() : anyError ? 0x1E : 0;
        if (PacketStatus.load() != 0) return Reply(0x0A, st);
        return Reply(0x0A, st, r);
    }

    Bytes TagService(uint8_t svc, const Bytes& path, const uint8_t* d, size_t n) {
        const size_t nameLen = path[1];
        if (2 + nameLen > path.size()) return Reply(svc, 0x04);
        const std::string name(path.begin() + 2, path.begin() + 2 + static_cast<std::ptrdiff_t>(nameLen));
        std::lock_guard lock(FLock);
        auto it = Tags.find(name);
        if (it == Tags.end()) return Reply(svc, 0x04, {}, 0);
        TTag& t = it->second;
        if (t.Status != 0) return Reply(svc, t.Status);
        if (svc == 0x4C) {
            ++Reads;
            if (n < 2) return Reply(svc, 0x13);
            Bytes r;
            Put16(r, t.Type);
            if (t.Type == 0x02A0) Put16(r, t.Handle);
            r.insert(r.end(), t.Data.begin(), t.Data.end());
            return Reply(svc, 0, r);
        }
        if (svc == 0x4D) {
            ++Writes;
            if (n < 4) return Reply(svc, 0x13);
            const uint16_t type = G16(d);
            size_t at = 2;
            if (type == 0x02A0) {
                if (n < 6) return Reply(svc, 0x13);
                if (G16(d + 2) != t.Handle || t.Type != 0x02A0) return Reply(svc, 0xFF, {}, 0x2107);
                at = 4;
            } else if (type != t.Type) {
                return Reply(svc, 0xFF, {}, 0x2107);
            }
            if (G16(d + at) != 1) return Reply(svc, 0xFF, {}, 0x2105);
            at += 2;
            const size_t bytes = n - at;
            if (bytes < t.Data.size()) return Reply(svc, 0x13);
            if (bytes > t.Data.size()) return Reply(svc, 0x15);
            std::copy(d + at, d + n, t.Data.begin());
            return Reply(svc, 0);
        }
        return Reply(svc, 0x08);
    }

    // The instance of a logical path "20 cc 24 ii" (8 bits) or "20 cc 25 00 ii ii" (16 bits); -1 when none.
    static int32_t InstanceOf(const Bytes& path) {
        if (path.size() >= 4 && path[2] == 0x24) return path[3];
        if (path.size() >= 6 && path[2] == 0x25) return G16(path.data() + 4);
        return -1;
    }
    const TTemplate* TemplateOf(const Bytes& path) const {
        const int32_t inst = InstanceOf(path);
        if (inst < 0) return nullptr;
        for (const auto& t : Templates)
            if (t.Instance == inst) return &t;
        return nullptr;
    }
    // Member records (info, type, offset), then "Name;n", then the members' names.
    static Bytes Definition(const TTemplate& t) {
        Bytes b;
        for (const auto& m : t.Members) {
            Put16(b, 0);
            Put16(b, m.Type);
            Put32(b, m.Offset);
        }
        const std::string head = t.Name + ";n" + std::string(1, '\0');
        b.insert(b.end(), head.begin(), head.end());
        for (const auto& m : t.Members) {
            b.insert(b.end(), m.Name.begin(), m.Name.end());
            b.push_back(0);
        }
        return b;
    }
    Bytes TemplateService(uint8_t svc, const Bytes& path, const uint8_t* d, size_t n) {
        std::lock_guard lock(FLock);
        const TTemplate* t = TemplateOf(path);
        if (t == nullptr) return Reply(svc, 0x05);
        if (t->Denied) return Reply(svc, 0x05);
        const Bytes def = Definition(*t);
        // The definition's size in 32-bit words as a controller gives it: 16 bytes more
        // than the member records and names.
        const uint32_t words = static_cast<uint32_t>((def.size() + 16 + 3) / 4);
        if (svc == 0x03) {
            if (n < 2) return Reply(svc, 0x13);
            const size_t count = G16(d);
            if (2 + 2 * count > n) return Reply(svc, 0x13);
            Bytes r;
            Put16(r, static_cast<uint32_t>(count));
            for (size_t i = 0; i < count; ++i) {
                const uint16_t id = G16(d + 2 + 2 * i);
                Put16(r, id);
                switch (id) {
                    case 1: Put16(r, 0); Put16(r, t->Handle); break;
                    case 2: Put16(r, 0); Put16(r, static_cast<uint32_t>(t->Members.size())); break;
                    case 4: Put16(r, 0); Put32(r, words); break;
                    case 5: Put16(r, 0); Put32(r, t->Size); break;
                    default: Put16(r, 0x14); break;  // attribute not supported
                }
            }
            return Reply(svc, 0, r);
        }
        if (svc == 0x4C) {
            if (n < 6) return Reply(svc, 0x13);
            const uint32_t offset = G32(d);
            const size_t want = G16(d + 4);
            if (offset > def.size()) return Reply(svc, 0x05);
            // What the reply holds: the rest of the definition; a longer one comes in parts.
            constexpr size_t MaxPart = 480;
            const size_t take = std::min({want, def.size() - offset, MaxPart});
            const bool more = offset + take < def.size() && take < want;
            return Reply(svc, more ? 0x06 : 0,
                         Bytes(def.begin() + offset, def.begin() + static_cast<std::ptrdiff_t>(offset + take)));
        }
        return Reply(svc, 0x08);
    }
    // Get_Instance_Attribute_List of the symbols from the instance in the path: name and type.
    Bytes InstanceList(const Bytes& path, const uint8_t* d, size_t n) {
        const int32_t from = InstanceOf(path);
        if (n < 2 || from < 0) return Reply(0x55, 0x13);
        std::lock_guard lock(FLock);
        Bytes r;
        uint32_t inst = 0;
        for (const auto& [name, tag] : Tags) {
            ++inst;
            if (static_cast<int32_t>(inst) < from) continue;
            Put32(r, inst);
            Put16(r, static_cast<uint32_t>(name.size()));
            r.insert(r.end(), name.begin(), name.end());
            Put16(r, tag.Type == 0x02A0 ? static_cast<uint32_t>(0x8000 | (tag.Template & 0x0FFF)) : tag.Type);
        }
        (void)d;
        return Reply(0x55, 0, r);
    }

};

}  // namespace korvex::test
