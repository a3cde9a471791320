/*
 * Turns ADS requests and replies into bytes and back, with no socket and no state of its own. On
 * the way out a request builder such as ReadRequest() makes the data part and EncodeFrame() puts
 * the two headers in front. On the way in, FrameLength() tells how many bytes the frame needs,
 * DecodeFrame() splits it, and the decoder for the command reads the data view. Sum requests add
 * one more layer, since their data travels inside a read-write. ADS result codes come back as
 * values, not as exceptions.
 */
#include "couplings/AdsProtocol.h"

#include <algorithm>
#include <cstdio>

namespace korvex::ads {

namespace {

void Put16(TBytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(TBytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
uint16_t G16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// The top byte is widened to unsigned before its shift, because a value from 128 up moved by 24
// bits would not fit a signed int.
uint32_t G32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<uint32_t>(p[3]) << 24;
}
void PutAddr(TBytes& b, const TAmsAddr& a) {
    b.insert(b.end(), a.NetId.B.begin(), a.NetId.B.end());
    Put16(b, a.Port);
}
TAmsAddr GetAddr(const uint8_t* p) {
    TAmsAddr a;
    for (size_t i = 0; i < 6; ++i) a.NetId.B[i] = p[i];
    a.Port = G16(p + 6);
    return a;
}

// Keeps the low 16 bits, padded to four lower-case digits: 0x745 gives "0745", 0x10006 gives
// "0006".
std::string Hex4(uint32_t v) {
    char t[16];
    std::snprintf(t, sizeof t, "%.4x", v & 0xFFFFu);
    return t;
}

}  // namespace

// Parses into a local id and copies it out at the end, so `id` keeps its old value on failure.
bool StrToAmsNetId(std::string_view text, TAmsNetId& id) {
    TAmsNetId r;
    size_t part = 0, i = 0;
    while (part < 6) {
        size_t start = i;
        // At most three digits per part keep v at 999 or less, so it cannot overflow; the fourth
        // digit of "1234" then fails the dot or end test below.
        uint32_t v = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 3) v = v * 10 + static_cast<uint32_t>(text[i++] - '0');
        if (i == start || v > 255) return false;
        r.B[part++] = static_cast<uint8_t>(v);
        if (part < 6) {
            if (i >= text.size() || text[i] != '.') return false;
            ++i;
        }
    }
    if (i != text.size()) return false;
    id = r;
    return true;
}

std::string AmsNetIdToStr(const TAmsNetId& id) {
    std::string s;
    for (size_t i = 0; i < 6; ++i) s += (i ? "." : "") + std::to_string(id.B[i]);
    return s;
}

std::string AmsNetIdHost(const TAmsNetId& id) {
    std::string s;
    for (size_t i = 0; i < 4; ++i) s += (i ? "." : "") + std::to_string(id.B[i]);
    return s;
}

TBytes EncodeFrame(const TAmsHeader& h, std::span<const uint8_t> data) {
    TBytes b;
    b.reserve(AmsTcpHeaderSize + AmsHeaderSize + data.size());
    Put16(b, 0);
    // Counts the AMS header too, unlike the data length further down: a 12-byte read request gives
    // 44 here and 12 there, in a frame of 50 bytes.
    Put32(b, static_cast<uint32_t>(AmsHeaderSize + data.size()));
    PutAddr(b, h.Target);
    PutAddr(b, h.Source);
    Put16(b, h.Command);
    Put16(b, h.Flags);
    Put32(b, static_cast<uint32_t>(data.size()));
    Put32(b, h.Error);
    Put32(b, h.Invoke);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

size_t FrameLength(const uint8_t* p, size_t n) {
    if (n < AmsTcpHeaderSize) return 0;
    if (p[0] != 0 || p[1] != 0) throw EAdsFrame("AMS/TCP-Kopf: reservierte Bytes nicht 0");
    const uint32_t len = G32(p + 2);
    if (len < AmsHeaderSize || len > AmsHeaderSize + MaxAmsData)
        throw EAdsFrame("AMS/TCP-Kopf: Länge " + std::to_string(len) + " nicht erlaubt");
    return AmsTcpHeaderSize + len;
}

// Checks the sizes before it reads the fields. `data` is set at the end and points into `frame`,
// so the frame's bytes must outlive it.
TAmsHeader DecodeFrame(std::span<const uint8_t> frame, std::span<const uint8_t>& data) {
    if (frame.size() < AmsTcpHeaderSize + AmsHeaderSize) throw EAdsFrame("AMS-Telegramm zu kurz");
    const size_t total = FrameLength(frame.data(), frame.size());
    if (total != frame.size()) throw EAdsFrame("AMS-Telegramm: Länge passt nicht");
    const uint8_t* h = frame.data() + AmsTcpHeaderSize;
    TAmsHeader r;
    r.Target = GetAddr(h);
    r.Source = GetAddr(h + 8);
    r.Command = G16(h + 16);
    r.Flags = G16(h + 18);
    r.Length = G32(h + 20);
    r.Error = G32(h + 24);
    r.Invoke = G32(h + 28);
    // The two lengths are separate fields: the TCP length matched the frame above, this one must
    // match what is left after 38 header bytes.
    if (r.Length != frame.size() - AmsTcpHeaderSize - AmsHeaderSize)
        throw EAdsFrame("AMS-Kopf: Datenlänge " + std::to_string(r.Length) + " statt " +
                        std::to_string(frame.size() - AmsTcpHeaderSize - AmsHeaderSize));
    data = frame.subspan(AmsTcpHeaderSize + AmsHeaderSize);
    return r;
}

TBytes ReadRequest(uint32_t group, uint32_t offset, uint32_t length) {
    TBytes b;
    Put32(b, group);
    Put32(b, offset);
    Put32(b, length);
    return b;
}

TBytes WriteRequest(uint32_t group, uint32_t offset, std::span<const uint8_t> data) {
    TBytes b = ReadRequest(group, offset, static_cast<uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

TBytes ReadWriteRequest(uint32_t group, uint32_t offset, uint32_t readLength, std::span<const uint8_t> data) {
    TBytes b;
    Put32(b, group);
    Put32(b, offset);
    Put32(b, readLength);
    Put32(b, static_cast<uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

uint32_t DecodeDataResponse(std::span<const uint8_t> data, TBytes& payload, uint32_t expected) {
    if (data.size() < 4) throw EAdsFrame("ADS-Antwort zu kurz");
    const uint32_t result = G32(data.data());
    // Cleared before the checks that follow, so neither an error result nor a bad length leaves
    // bytes of an earlier answer in it.
    payload.clear();
    if (data.size() == 4 && result != 0) return result;  // an error answer carries no length
    // Also catches a bare result of 0, because success must state a length.
    if (data.size() < 8) throw EAdsFrame("ADS-Antwort ohne Länge");
    const uint32_t len = G32(data.data() + 4);
    if (len != data.size() - 8)
        throw EAdsFrame("ADS-Antwort: Länge " + std::to_string(len) + " bei " + std::to_string(data.size() - 8) +
                        " Datenbytes");
    if (expected != 0 && len > expected)
        throw EAdsFrame("ADS-Antwort: " + std::to_string(len) + " Bytes statt höchstens " + std::to_string(expected));
    payload.assign(data.begin() + 8, data.end());
    return result;
}

uint32_t DecodeWriteResponse(std::span<const uint8_t> data) {
    if (data.size() != 4) throw EAdsFrame("ADS-Write-Antwort: " + std::to_string(data.size()) + " Bytes statt 4");
    return G32(data.data());
}

uint32_t DecodeReadStateResponse(std::span<const uint8_t> data, uint16_t& adsState, uint16_t& deviceState) {
    // A bare result leaves both states as the caller had them.
    if (data.size() == 4) return G32(data.data());
    if (data.size() != 8) throw EAdsFrame("ADS-ReadState-Antwort: " + std::to_string(data.size()) + " Bytes statt 8");
    adsState = G16(data.data() + 4);
    deviceState = G16(data.data() + 6);
    return G32(data.data());
}

uint32_t DecodeDeviceInfoResponse(std::span<const uint8_t> data, TDeviceInfo& info) {
    if (data.size() == 4) return G32(data.data());
    if (data.size() != 24) throw EAdsFrame("ADS-DeviceInfo-Antwort: " + std::to_string(data.size()) + " Bytes statt 24");
    info.Major = data[4];
    info.Minor = data[5];
    info.Build = G16(data.data() + 6);
    info.Name.clear();
    // The name field is 16 bytes and need not end in a zero, so the loop stops at byte 24 as well.
    for (size_t i = 8; i < 24 && data[i] != 0; ++i) info.Name += static_cast<char>(data[i]);
    return G32(data.data());
}

TBytes SumWriteData(std::span<const TSumRequest> req) {
    size_t total = 12 * req.size();
    for (const TSumRequest& r : req) total += r.Data ? r.Length : 0;
    TBytes b;
    b.reserve(total);
    // Two passes, since the headers must stand together before the first data byte: requests of 2
    // and 4 bytes give 24 header bytes and then 6 of data.
    for (const TSumRequest& r : req) {
        Put32(b, r.Group);
        Put32(b, r.Offset);
        Put32(b, r.Length);
    }
    for (const TSumRequest& r : req)
        if (r.Length != 0 && r.Data) b.insert(b.end(), r.Data, r.Data + r.Length);
    return b;
}

std::vector<uint32_t> SumWriteResults(std::span<const uint8_t> readData, size_t n) {
    if (readData.size() != 4 * n)
        throw EAdsFrame("Summen-Schreiben: " + std::to_string(readData.size()) + " Bytes statt " + std::to_string(4 * n));
    std::vector<uint32_t> r(n);
    for (size_t i = 0; i < n; ++i) r[i] = G32(readData.data() + 4 * i);
    return r;
}

TBytes SumReadExData(std::span<const TSumRequest> req) {
    TBytes b;
    b.reserve(12 * req.size());
    for (const TSumRequest& r : req) {
        Put32(b, r.Group);
        Put32(b, r.Offset);
        Put32(b, r.Length);
    }
    return b;
}

uint32_t SumReadExReadLength(std::span<const TSumRequest> req) {
    // Summed in 64 bits so that large lengths cannot wrap into a small total; requests of 4 and 2
    // bytes give 16 + 6 = 22. A total over the limit comes back as MaxAmsData + 1, one more than a
    // frame may carry.
    uint64_t n = 8 * req.size();
    for (const TSumRequest& r : req) n += r.Length;
    return n > MaxAmsData ? MaxAmsData + 1 : static_cast<uint32_t>(n);
}

// Pairs of result and length fill the first 8 n bytes, the data follows. On 0x705 the buffers of
// earlier requests are already filled and later results still read 0, so look at the return value
// before `results`.
uint32_t SumReadExTake(std::span<const uint8_t> readData, std::span<const TSumRequest> req, std::vector<uint32_t>& results) {
    const size_t n = req.size();
    if (readData.size() < 8 * n) throw EAdsFrame("Summen-Lesen: Antwort kürzer als ihre Ergebnisse");
    results.assign(n, 0);
    size_t at = 8 * n;
    for (size_t i = 0; i < n; ++i) {
        results[i] = G32(readData.data() + 8 * i);
        const uint32_t got = G32(readData.data() + 8 * i + 4);
        // Skips before `at` moves: with two requests of which the first failed, the second's data
        // starts at byte 16.
        if (results[i] != 0) continue;
        if (at + req[i].Length > readData.size()) return AdsErrInvalidSize;
        // Copies no more than was asked for, whatever length the answer states.
        const uint32_t take = std::min(got, req[i].Length);
        if (take != 0 && req[i].Data) std::copy_n(readData.data() + at, take, req[i].Data);
        // Advances by the requested length, not by `got`: a request for 10 bytes that got 4 still
        // occupies 10.
        at += req[i].Length;
    }
    return 0;
}

std::string AdsResultText(uint32_t code) {
    if (code == 0) return "OK";
    std::string s = "$" + Hex4(code);
    switch (code) {
    case AdsErrTargetPort: s += " target port not found"; break;
    case AdsErrInvalidOffset: s += " invalid indexOffset"; break;
    case AdsErrTimeout: s += " timeout elapsed"; break;
    case AdsErrPortNotOpen: s += " ads-port not opened"; break;
    default: break;
    }
    return s;
}

std::string AdsErrorMessage(uint32_t code) {
    if (code == 0) return "OK";
    std::string s = "$" + Hex4(code) + "\r\n";
    switch (code) {
    case AdsErrTargetPort: s += "Check port no. (Project|Properties)"; break;
    case AdsErrInvalidOffset: s += "invalid indexOffset\r\nIs PLC configured?"; break;
    case AdsErrTimeout: s += "timeout elapsed"; break;
    case AdsErrPortNotOpen: s += "ads-port not opened"; break;
    default: break;
    }
    return s;
}

std::string AdsStateText(uint16_t state) {
    static const char* names[] = {"INVALID", "IDLE",     "RESET",     "INIT",    "START",   "RUN",
                                  "STOP",    "SAVECFG",  "LOADCFG",   "POWERFAILURE", "POWERGOOD", "ERROR",
                                  "SHUTDOWN", "SUSPEND", "RESUME",    "CONFIG",  "RECONFIG", "MAXSTATES"};
    // The table holds 18 names, so 5 gives RUN and 18 falls through to "$0012".
    if (state < sizeof names / sizeof names[0]) return names[state];
    return "$" + Hex4(state);
}

}  // namespace korvex::ads
