#pragma once
// Requests of an EtherNet/IP scanner, built byte by byte as a scanner sends them.

#include <cstdint>
#include <vector>

#include "core/ByteWriter.h"
#include "couplings/EtherNetIpRecords.h"

namespace korvex::test {

inline void EnipHeader(ByteWriter& w, uint16_t command, uint16_t length, uint32_t session, uint8_t ctx0 = 1) {
    w.U16(command);
    w.U16(length);
    w.U32(session);
    w.U32(0);
    for (uint8_t i = 0; i < 8; ++i) w.U8(static_cast<uint8_t>(ctx0 + i));
    w.U32(0);
}

inline std::vector<uint8_t> ListServicesRequest() {
    ByteWriter w;
    EnipHeader(w, EncListServices, 0, 0);
    return w.Take();
}

inline std::vector<uint8_t> RegisterSessionRequest() {
    ByteWriter w;
    EnipHeader(w, EncRegisterSession, 4, 0);
    w.U16(1);
    w.U16(0);
    return w.Take();
}

// SendRRData around an unconnected CIP request to the connection manager (class 6, instance 1).
inline std::vector<uint8_t> SendRRData(uint32_t session, uint8_t service, const std::vector<uint8_t>& body) {
    ByteWriter cip;
    cip.U8(service);
    cip.U8(2);  // path size in words
    for (uint8_t b : {0x20, 0x06, 0x24, 0x01}) cip.U8(b);
    cip.Bytes(body);
    ByteWriter w;
    EnipHeader(w, EncSendRRData, static_cast<uint16_t>(16 + cip.Size()), session);
    w.U32(0);  // interface handle
    w.U16(10);  // timeout
    w.U16(2);
    w.U16(0);
    w.U16(0);
    w.U16(0x00B2);
    w.U16(static_cast<uint16_t>(cip.Size()));
    w.Bytes(cip.Data());
    return w.Take();
}

inline std::vector<uint8_t> ForwardOpenRequest(uint32_t session, uint32_t toId, uint32_t rpiUs = 10000) {
    ByteWriter b;
    b.U8(0x0A);
    b.U8(0x0E);
    b.U32(0);       // O->T id (the adapter chooses)
    b.U32(toId);    // T->O id
    b.U16(0x4242);  // connection serial
    b.U16(0x1337);  // vendor
    b.U32(0xCAFEBABE);  // originator serial
    b.U32(0x00000003);  // multiplier + reserved
    b.U32(rpiUs);
    b.U16(0x4800 | 32);
    b.U32(rpiUs);
    b.U16(0x4800 | 32);
    b.U8(0x01);  // transport class 1
    b.U8(0x03);  // connection path words
    for (uint8_t x : {0x20, 0x04, 0x24, 0x01, 0x2C, 0x64}) b.U8(x);
    return SendRRData(session, CipForwardOpen, b.Data());
}

inline std::vector<uint8_t> ForwardCloseRequest(uint32_t session) {
    ByteWriter b;
    b.U8(0x0A);
    b.U8(0x0E);
    b.U16(0x4242);
    b.U16(0x1337);
    b.U32(0xCAFEBABE);
    b.U8(0x03);
    b.U8(0);
    for (uint8_t x : {0x20, 0x04, 0x24, 0x01, 0x2C, 0x64}) b.U8(x);
    return SendRRData(session, CipForwardClose, b.Data());
}

// An O->T packet with `data` behind the run/idle header; `itemLength` 0 takes the true one.
inline std::vector<uint8_t> OtPacket(uint32_t connId, uint32_t seq, uint16_t count, const std::vector<uint8_t>& data,
                                     uint16_t itemLength = 0) {
    ByteWriter w;
    w.U16(2);
    w.U16(0x8002);
    w.U16(8);
    w.U32(connId);
    w.U32(seq);
    w.U16(0x00B1);
    w.U16(itemLength ? itemLength : static_cast<uint16_t>(data.size() + 6));
    w.U16(count);
    w.U32(1);  // run
    w.Bytes(data);
    return w.Take();
}

inline uint32_t Le32At(const std::vector<uint8_t>& v, size_t at) {
    return v[at] | v[at + 1] << 8 | v[at + 2] << 16 | static_cast<uint32_t>(v[at + 3]) << 24;
}

}  // namespace korvex::test
