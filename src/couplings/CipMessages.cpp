#include "couplings/CipMessages.h"

#include <algorithm>
#include <cstdio>

namespace korvex::cip {

namespace {

void Put16(TBytes& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(TBytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

[[noreturn]] void Refuse(const std::string& where, size_t at, const std::string& what) {
    throw ECipFrame(where + ", Byte " + std::to_string(at) + ": " + what);
}
void Need(size_t size, size_t at, size_t n, const std::string& where, const char* field) {
    if (at > size || size - at < n)
        Refuse(where, at, std::string(field) + " fehlt (" + std::to_string(size) + " Bytes empfangen)");
}

// The message router's request path: class 2, instance 1.
constexpr uint8_t RouterPath[] = {0x20, 0x02, 0x24, 0x01};
// The connection manager's: class 6, instance 1.
constexpr uint8_t ConnManagerPath[] = {0x20, 0x06, 0x24, 0x01};

void PutRequestHead(TBytes& b, uint8_t service, const uint8_t* path, size_t pathBytes) {
    b.reserve(b.size() + 2 + pathBytes + 16);  // the head, its path and a short rest
    b.push_back(service);
    b.push_back(static_cast<uint8_t>(pathBytes / 2));
    b.insert(b.end(), path, path + pathBytes);
}

}  // namespace

// ---- path segments ---------------------------------------------------------------------

TBytes BuildPortSegment(uint8_t port, uint8_t link) { return {port, link}; }

TBytes BuildLinkAddressSegment(uint8_t port, std::string_view address) {
    std::string text;
    for (char ch : address)
        if (ch != ' ') text += ch;
    if (text.size() > 255) text.resize(255);
    TBytes b;
    b.reserve(3 + text.size());
    b.push_back(static_cast<uint8_t>(port | 0x10));
    b.push_back(static_cast<uint8_t>(text.size()));
    b.insert(b.end(), text.begin(), text.end());
    if (text.size() % 2 != 0) b.push_back(0);
    return b;
}

TBytes BuildCipRoute(bool controlNet, int32_t node, std::string_view ip, int32_t slot) {
    TBytes r = controlNet ? BuildPortSegment(2, static_cast<uint8_t>(node)) : BuildLinkAddressSegment(0, ip);
    const TBytes back = BuildPortSegment(1, static_cast<uint8_t>(slot));
    r.insert(r.end(), back.begin(), back.end());
    return r;
}

std::string CipPathText(const TBytes& route, bool rsLogixStyle) {
    struct TSeg {
        int Port = 0;
        std::string Link;
        bool Text = false;
    };
    size_t at = 0;
    auto read = [&](TSeg& s) {
        if (at >= route.size()) return false;
        const uint8_t head = route[at];
        s.Port = head & 0x0F;
        if ((head & 0x10) != 0) {
            if (at + 1 >= route.size()) return false;
            const size_t n = route[at + 1];
            if (at + 2 + n > route.size()) return false;
            s.Link.assign(route.begin() + static_cast<std::ptrdiff_t>(at + 2),
                          route.begin() + static_cast<std::ptrdiff_t>(at + 2 + n));
            s.Text = true;
            at += 2 + n + (n % 2);
        } else {
            if (at + 1 >= route.size()) return false;
            s.Link = std::to_string(route[at + 1]);
            at += 2;
        }
        return true;
    };
    TSeg a, b;
    if (!read(a) || !read(b)) return "Error in path.#090412_1254";
    if (rsLogixStyle)
        return std::to_string(a.Port) + "." + (a.Text ? "(" + a.Link + ")" : a.Link) + "." + std::to_string(b.Port) + "." +
               b.Link;
    return a.Link + "\\Backplane\\" + b.Link;
}

bool SymbolicNameFits(std::string_view tag) { return !tag.empty() && tag.size() <= 255; }

TBytes BuildSymbolicSegment(std::string_view tag) {
    if (!SymbolicNameFits(tag)) throw ECipFrame("Tag \"" + std::string(tag) + "\": 1 bis 255 Zeichen erlaubt");
    const size_t n = tag.size();
    TBytes b;
    b.reserve(4 + n);
    b.push_back(static_cast<uint8_t>((n + 1) / 2 + 1));
    b.push_back(0x91);
    b.push_back(static_cast<uint8_t>(n));
    b.insert(b.end(), tag.begin(), tag.end());
    if (n % 2 != 0) b.push_back(0);
    return b;
}

std::string CommPathIpAdr(std::string_view p) {
    const size_t a = p.find('\\');
    if (a == std::string_view::npos) return {};
    const size_t b = p.find('\\', a + 1);
    if (b == std::string_view::npos) return {};
    return std::string(p.substr(a + 1, b - a - 1));
}

int32_t CommPathSlot(std::string_view p) {
    const size_t a = p.rfind('\\');
    std::string_view t = a == std::string_view::npos ? p : p.substr(a + 1);
    if (!t.empty() && t.back() == '"') t.remove_suffix(1);
    if (t.empty() || t.size() > 9) return -1;
    int32_t v = 0;
    for (char ch : t) {
        if (ch < '0' || ch > '9') return -1;
        v = v * 10 + (ch - '0');
    }
    return v;
}

std::string CipStatusText(uint8_t status) {
    static const char* const names[] = {
        "Success", "Connection failure", "Resource unavailable", "Invalid parameter value", "Path segment error",
        "Path destination unknown", "Partial transfer", "Connection lost", "Service not supported",
        "Invalid attribute value", "Attribute list error", "Already in requested mode/state", "Object state conflict",
        "Object already exists", "Attribute not settable", "Privilege violation", "Device state conflict",
        "Reply data too large", "Fragmentation of a primitive value", "Not enough data", "Attribute not supported",
        "Too much data", "Object does not exist", "Service fragmentation sequence not in progress",
        "No stored attribute data", "Store operation failure", "Routing failure, request packet too large",
        "Routing failure, response packet too large", "Missing attribute list entry data",
        "Invalid attribute value list", "Embedded service error", "Vendor specific error", "Invalid parameter",
        "Write-once value or medium already written", "Invalid reply received", "Buffer overflow",
        "Message format error", "Key failure in path", "Path size invalid", "Unexpected attribute in list",
        "Invalid member ID", "Member not settable"};
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%.2X", status);
    const std::string name = status < std::size(names) ? names[status] : "Unknown status";
    return std::string(hex) + " " + name;
}

// ---- services --------------------------------------------------------------------------

TBytes ReadTagRequest(std::string_view tag, uint16_t elements) {
    TBytes b{SvcReadTag};
    const TBytes path = BuildSymbolicSegment(tag);
    b.insert(b.end(), path.begin(), path.end());
    Put16(b, elements);
    return b;
}

TBytes WriteStructTagRequest(std::string_view tag, uint16_t handle, const TBytes& data) {
    TBytes b{SvcWriteTag};
    const TBytes path = BuildSymbolicSegment(tag);
    b.insert(b.end(), path.begin(), path.end());
    Put16(b, TypeStructure);
    Put16(b, handle);
    Put16(b, 1);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

TBytes BuildMultiServicePacket(const std::vector<TBytes>& services) {
    if (services.size() > MaxServicesPerPacket)
        throw ECipFrame("Multiple Service Packet: " + std::to_string(services.size()) + " Dienste, höchstens " +
                        std::to_string(MaxServicesPerPacket));
    TBytes b;
    PutRequestHead(b, SvcMultiple, RouterPath, sizeof RouterPath);
    Put16(b, static_cast<uint16_t>(services.size()));
    size_t offset = 2 + 2 * services.size();
    for (const TBytes& s : services) {
        Put16(b, static_cast<uint16_t>(offset));
        offset += s.size();
    }
    for (const TBytes& s : services) b.insert(b.end(), s.begin(), s.end());
    return b;
}

std::vector<std::vector<size_t>> PlanPackets(const std::vector<TBytes>& services, const std::vector<std::string>& names) {
    constexpr size_t head = 8;  // service, path size, path, count
    std::vector<std::vector<size_t>> packets;
    size_t used = 0;
    for (size_t i = 0; i < services.size(); ++i) {
        const size_t need = services[i].size() + 2;
        if (head + need > ConnectionSize)
            throw ECipFrame("Tag \"" + (i < names.size() ? names[i] : std::to_string(i)) + "\": " +
                            std::to_string(services[i].size()) + " Bytes, ein Paket trägt höchstens " +
                            std::to_string(ConnectionSize - head - 2));
        if (packets.empty() || packets.back().size() >= MaxServicesPerPacket || used + need > ConnectionSize) {
            packets.emplace_back();
            used = head;
        }
        packets.back().push_back(i);
        used += need;
    }
    if (packets.empty()) packets.emplace_back();  // an empty summary still sends its packet
    return packets;
}

TCipReply ParseReply(const uint8_t* data, size_t size, const std::string& where) {
    Need(size, 0, 4, where, "Kopf der Antwort");
    TCipReply r;
    r.Service = data[0];
    r.Status = data[2];
    const size_t ext = data[3];
    Need(size, 4, 2 * ext, where, "Zusatzstatus");
    if (ext > 0) r.ExtStatus = Get16(data + 4);
    r.Data = data + 4 + 2 * ext;
    r.Size = size - 4 - 2 * ext;
    return r;
}

std::vector<TCipReply> ParseMultiServiceReply(const TCipReply& outer) {
    std::vector<TCipReply> out;
    if (outer.Status != 0 && outer.Status != 0x1E) return out;
    const std::string where = "Multiple Service Packet";
    Need(outer.Size, 0, 2, where, "Anzahl");
    const size_t n = Get16(outer.Data);
    if (n > MaxServicesPerPacket) Refuse(where, 0, std::to_string(n) + " Antworten, höchstens 21");
    Need(outer.Size, 2, 2 * n, where, "Offsets");
    std::vector<size_t> offs(n);
    for (size_t i = 0; i < n; ++i) {
        offs[i] = Get16(outer.Data + 2 + 2 * i);
        // Each reply lies behind the offsets, in order, inside the data.
        if (offs[i] < 2 + 2 * n || offs[i] > outer.Size || (i > 0 && offs[i] < offs[i - 1]))
            Refuse(where, 2 + 2 * i, "Offset " + std::to_string(offs[i]) + " der Antwort " + std::to_string(i + 1));
    }
    for (size_t i = 0; i < n; ++i) {
        const size_t end = i + 1 < n ? offs[i + 1] : outer.Size;
        out.push_back(ParseReply(outer.Data + offs[i], end - offs[i], where + ", Antwort " + std::to_string(i + 1)));
    }
    return out;
}

// ---- templates -------------------------------------------------------------------------

namespace {
TBytes TemplatePath(uint16_t instance) {
    TBytes p{0x20, 0x6C, 0x25, 0x00};
    Put16(p, instance);
    return p;
}
}  // namespace

TBytes TemplateAttributesRequest(uint16_t instance) {
    const TBytes path = TemplatePath(instance);
    TBytes b;
    PutRequestHead(b, SvcGetAttributeList, path.data(), path.size());
    // Definition size (words), structure size (bytes), member count, handle.
    for (uint16_t v : {uint16_t{4}, uint16_t{4}, uint16_t{5}, uint16_t{2}, uint16_t{1}}) Put16(b, v);
    return b;
}

TRslTemplateHeader ParseTemplateAttributes(const TCipReply& reply) {
    TRslTemplateHeader h;
    if (reply.Service != (SvcGetAttributeList | 0x80))
        throw ECipFrame("#110711_1012\r\nFalscher ReplyCode( $83 expected) " + std::to_string(reply.Service));
    if (reply.Status != 0) return h;
    const std::string where = "Template-Attribute";
    Need(reply.Size, 0, 2, where, "Anzahl");
    const size_t n = Get16(reply.Data);
    size_t at = 2;
    TRslTemplateHeader r;
    for (size_t i = 0; i < n; ++i) {
        Need(reply.Size, at, 4, where, "Attribut");
        const uint16_t id = Get16(reply.Data + at);
        const uint16_t st = Get16(reply.Data + at + 2);
        at += 4;
        if (st != 0) return h;  // the instance holds no template
        const size_t w = id == 1 || id == 2 ? 2 : 4;
        Need(reply.Size, at, w, where, "Wert");
        const uint32_t v = w == 2 ? Get16(reply.Data + at) : Get32(reply.Data + at);
        at += w;
        switch (id) {
            case 1: r.FHandle = static_cast<uint16_t>(v); break;
            case 2: r.FNumberOfMembers = static_cast<int32_t>(v); break;
            case 4: r.FTemplateDWordSize = static_cast<int32_t>(std::min<uint32_t>(v, 0x7FFFFFFF)); break;
            case 3:
            case 5: r.FNumberOfBytes = static_cast<int32_t>(std::min<uint32_t>(v, 0x7FFFFFFF)); break;
            default: break;
        }
    }
    return r;
}

TNameRange TemplateNameRange(const TRslTemplateHeader& h) {
    TNameRange r;
    const int64_t offset = static_cast<int64_t>(h.FNumberOfMembers) * 8;
    const int64_t len = 4 * static_cast<int64_t>(h.FTemplateDWordSize) - offset;
    r.Offset = static_cast<uint32_t>(std::clamp<int64_t>(offset, 0, 0xFFFFFFFF));
    r.Bytes = static_cast<uint16_t>(std::clamp<int64_t>(len, 0, 20));
    return r;
}

TBytes ReadTemplateRequest(uint16_t instance, uint32_t offset, uint16_t bytes) {
    const TBytes path = TemplatePath(instance);
    TBytes b;
    PutRequestHead(b, SvcReadTemplate, path.data(), path.size());
    Put32(b, offset);
    Put16(b, bytes);
    return b;
}

std::string TemplateNameOf(const uint8_t* data, size_t size) {
    std::string text;
    for (size_t i = 0; i < size && data[i] != 0; ++i) text += static_cast<char>(data[i]);
    const size_t semi = text.find(';');
    return semi == std::string::npos ? std::string() : text.substr(0, semi);
}

// ---- the connection manager ------------------------------------------------------------

namespace {
TBytes ConnectionPath(const TBytes& backplane) {
    TBytes p = backplane;
    p.insert(p.end(), RouterPath, RouterPath + sizeof RouterPath);
    if (p.size() % 2 != 0) p.push_back(0);
    return p;
}

// A request to the connection manager: its head, then priority / tick time and time-out
// ticks (with a tick of 1 ms: 14 ticks).
TBytes ConnManagerRequest(uint8_t service) {
    TBytes b;
    PutRequestHead(b, service, ConnManagerPath, sizeof ConnManagerPath);
    b.push_back(0x0A);
    b.push_back(0x0E);
    return b;
}
void PutConnectionTriad(TBytes& b, const TForwardOpenParams& p) {
    Put16(b, p.SerialNumber);
    Put16(b, p.VendorId);
    Put32(b, p.OriginatorSerial);
}

}  // namespace

TBytes ForwardOpenRequest(const TForwardOpenParams& p, const TBytes& backplane) {
    TBytes b = ConnManagerRequest(SvcForwardOpen);
    Put32(b, 0);        // O->T id: the target chooses
    Put32(b, p.TO_ConnectionId);
    PutConnectionTriad(b, p);
    b.push_back(p.TimeoutMultiplier);
    b.insert(b.end(), {0, 0, 0});
    // Point-to-point (2), high priority (1), variable size, the packet size.
    const uint16_t params = static_cast<uint16_t>(0x4000 | 0x0400 | 0x0200 | (p.PacketSize & 0x01FF));
    Put32(b, p.RpiUs);
    Put16(b, params);
    Put32(b, p.RpiUs);
    Put16(b, params);
    b.push_back(0xA3);  // server, application trigger, class 3
    const TBytes path = ConnectionPath(backplane);
    b.push_back(static_cast<uint8_t>(path.size() / 2));
    b.insert(b.end(), path.begin(), path.end());
    return b;
}

TBytes ForwardCloseRequest(const TForwardOpenParams& p, const TBytes& backplane) {
    TBytes b = ConnManagerRequest(SvcForwardClose);
    PutConnectionTriad(b, p);
    const TBytes path = ConnectionPath(backplane);
    b.push_back(static_cast<uint8_t>(path.size() / 2));
    b.push_back(0);
    b.insert(b.end(), path.begin(), path.end());
    return b;
}

TForwardOpenReply ParseForwardOpenReply(const TCipReply& reply) {
    const std::string where = "Forward_Open";
    if (reply.Service != (SvcForwardOpen | 0x80)) Refuse(where, 0, "Dienst " + std::to_string(reply.Service));
    if (reply.Status != 0)
        throw ECipFrame("Forward_Open abgelehnt: " + CipStatusText(reply.Status) + ", Zusatzstatus " +
                        std::to_string(reply.ExtStatus));
    Need(reply.Size, 0, 10, where, "Verbindungsnummern");
    TForwardOpenReply r;
    r.OT_ConnectionId = Get32(reply.Data);
    r.TO_ConnectionId = Get32(reply.Data + 4);
    r.SerialNumber = Get16(reply.Data + 8);
    return r;
}

TBytes UnconnectedSend(const TBytes& message, const TBytes& backplane) {
    TBytes b = ConnManagerRequest(SvcUnconnectedSend);
    Put16(b, static_cast<uint16_t>(message.size()));
    b.insert(b.end(), message.begin(), message.end());
    if (message.size() % 2 != 0) b.push_back(0);
    TBytes route = backplane;
    if (route.size() % 2 != 0) route.push_back(0);
    b.push_back(static_cast<uint8_t>(route.size() / 2));
    b.push_back(0);
    b.insert(b.end(), route.begin(), route.end());
    return b;
}

// ---- encapsulation ---------------------------------------------------------------------

namespace {
TBytes Header(uint16_t command, size_t length, uint32_t session, uint64_t context) {
    TBytes b;
    Put16(b, command);
    Put16(b, static_cast<uint16_t>(length));
    Put32(b, session);
    Put32(b, 0);
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<uint8_t>(context >> (8 * i)));
    Put32(b, 0);
    return b;
}
}  // namespace

TBytes RegisterSessionRequest() {
    TBytes b = Header(EncapRegisterSession, 4, 0, 0);
    Put16(b, 1);  // protocol version
    Put16(b, 0);  // options
    return b;
}

TBytes UnRegisterSessionRequest(uint32_t session) { return Header(EncapUnRegisterSession, 0, session, 0); }

TBytes SendRRData(uint32_t session, uint64_t context, const TBytes& cip) {
    TBytes d;
    Put32(d, 0);   // interface handle
    Put16(d, 0);   // time-out
    Put16(d, 2);   // items
    Put16(d, 0);   // null address
    Put16(d, 0);
    Put16(d, 0xB2);  // unconnected data
    Put16(d, static_cast<uint16_t>(cip.size()));
    d.insert(d.end(), cip.begin(), cip.end());
    TBytes b = Header(EncapSendRRData, d.size(), session, context);
    b.insert(b.end(), d.begin(), d.end());
    return b;
}

TBytes SendUnitData(uint32_t session, uint32_t connectionId, uint16_t sequence, const TBytes& cip) {
    TBytes d;
    Put32(d, 0);
    Put16(d, 0);
    Put16(d, 2);
    Put16(d, 0xA1);  // connected address
    Put16(d, 4);
    Put32(d, connectionId);
    Put16(d, 0xB1);  // connected data: sequence count, message
    Put16(d, static_cast<uint16_t>(cip.size() + 2));
    Put16(d, sequence);
    d.insert(d.end(), cip.begin(), cip.end());
    TBytes b = Header(EncapSendUnitData, d.size(), session, 0);
    b.insert(b.end(), d.begin(), d.end());
    return b;
}

size_t EncapMessageLength(const uint8_t* data, size_t size, size_t limit) {
    if (size < 4) return 0;
    const size_t total = EncapHeaderSize + Get16(data + 2);
    if (total > limit)
        throw ECipFrame("Encapsulation, Byte 2: Länge " + std::to_string(total - EncapHeaderSize) + ", höchstens " +
                        std::to_string(limit - EncapHeaderSize));
    return size >= EncapHeaderSize ? total : 0;
}

TEncap ParseEncap(const uint8_t* data, size_t size) {
    const std::string where = "Encapsulation";
    Need(size, 0, EncapHeaderSize, where, "Kopf");
    TEncap e;
    e.Command = Get16(data);
    const size_t len = Get16(data + 2);
    e.Session = Get32(data + 4);
    e.Status = Get32(data + 8);
    for (int i = 0; i < 8; ++i) e.Context |= static_cast<uint64_t>(data[12 + i]) << (8 * i);
    Need(size, EncapHeaderSize, len, where, "Daten");
    const uint8_t* d = data + EncapHeaderSize;
    e.Data.assign(d, d + len);
    if ((e.Command != EncapSendRRData && e.Command != EncapSendUnitData) || e.Status != 0) return e;
    Need(len, 0, 8, where, "Item-Kopf");
    const size_t items = Get16(d + 6);
    size_t at = 8;
    for (size_t i = 0; i < items && i < 8; ++i) {
        Need(len, at, 4, where, "Item");
        const uint16_t type = Get16(d + at);
        const size_t ilen = Get16(d + at + 2);
        at += 4;
        Need(len, at, ilen, where, "Item-Daten");
        if (type == 0xA1 && ilen >= 4) e.ConnectionId = Get32(d + at);
        if (type == 0xB1) {
            if (ilen < 2) Refuse(where, at, "Sequenzzähler fehlt");
            e.Connected = true;
            e.Sequence = Get16(d + at);
            e.Cip.assign(d + at + 2, d + at + ilen);
        }
        if (type == 0xB2) e.Cip.assign(d + at, d + at + ilen);
        at += ilen;
    }
    return e;
}

}  // namespace korvex::cip
