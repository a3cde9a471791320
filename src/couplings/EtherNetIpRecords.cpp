#include "couplings/EtherNetIpRecords.h"

#include <algorithm>
#include <cstring>

#include "core/ByteWriter.h"

namespace {

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void Header(korvex::ByteWriter& w, uint16_t command, uint16_t length, uint32_t session, uint32_t status,
            const uint8_t* request) {
    w.U16(command);
    w.U16(length);
    w.U32(session);
    w.U32(status);
    w.Bytes(std::span<const uint8_t>(request + 12, 8));
    w.U32(0);
}

std::vector<uint8_t> ListServices(const uint8_t* msg) {
    korvex::ByteWriter w;
    Header(w, EncListServices, 26, 0, 0, msg);
    w.U16(1);       // item count
    w.U16(0x0100);  // communications
    w.U16(20);
    w.U16(1);  // protocol version
    w.U16(0x0120);  // CIP over TCP, class 0/1 over UDP
    char name[16] = "Communications";
    w.Bytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(name), 16));
    return w.Take();
}

std::vector<uint8_t> RegisterSession(const uint8_t* msg, uint32_t session) {
    korvex::ByteWriter w;
    Header(w, EncRegisterSession, 4, session, 0, msg);
    w.U16(1);
    w.U16(0);
    return w.Take();
}

std::vector<uint8_t> ForwardOpen(const uint8_t* msg, uint32_t session, uint32_t otId) {
    TMessage_Router_Reply r;
    r.InitData(msg, otId);
    korvex::ByteWriter w;
    Header(w, EncSendRRData, 66, session, 0, msg);
    w.U32(0);  // interface handle
    w.U16(0);  // timeout
    w.U16(3);  // item count
    w.U16(0x0000);
    w.U16(0);
    w.U16(0x00B2);
    w.U16(30);
    w.U8(r.ReplyService);
    w.U8(r.Reserved);
    w.U8(r.GeneralStatus);
    w.U8(r.SizeOfAdditionalStatus);
    const TForward_Open_Reply& d = r.ResponseData;
    w.U32(d.O_T_Network_Connection_ID);
    w.U32(d.T_O_Network_Connection_ID);
    w.U16(d.Connection_Serial_Number);
    w.U16(d.OriginatorVendorID);
    w.U32(d.Originator_Serial_Number);
    w.U32(d.O_T_API);
    w.U32(d.T_O_API);
    w.U8(d.ApplicationReplySize);
    w.U8(d.Reserved);
    w.U16(0x8000);  // sockaddr info O->T, its fields big-endian
    w.U16(16);
    w.U16BE(2);
    w.U16BE(2222);
    w.U32BE(0);
    w.U32(0);
    w.U32(0);
    return w.Take();
}

std::vector<uint8_t> ForwardClose(const uint8_t* msg, uint32_t session) {
    korvex::ByteWriter w;
    Header(w, EncSendRRData, 30, session, 0, msg);
    w.U32(0);
    w.U16(0);
    w.U16(2);
    w.U16(0x0000);
    w.U16(0);
    w.U16(0x00B2);
    w.U16(14);
    w.U8(0xCE);
    w.U8(0);
    w.U8(0);
    w.U8(0);
    w.U16(Le16(msg + 48));  // connection serial number
    w.U16(Le16(msg + 50));  // originator vendor id
    w.U32(Le32(msg + 52));  // originator serial number
    w.U8(0);
    w.U8(0);
    return w.Take();
}

// The reply of a request that named a session the adapter did not hand out: the header
// alone, with the status.
std::vector<uint8_t> InvalidSession(const uint8_t* msg, uint16_t command, uint32_t session) {
    korvex::ByteWriter w;
    Header(w, command, 0, session, EncStatusInvalidSession, msg);
    return w.Take();
}

}  // namespace

std::optional<TEncapsulationHeader> TEncapsulationHeader::Read(const uint8_t* data, size_t size) {
    if (size < Size) return std::nullopt;
    TEncapsulationHeader h;
    h.Command = Le16(data);
    h.Length = Le16(data + 2);
    h.SessionHandle = Le32(data + 4);
    h.Status = Le32(data + 8);
    std::memcpy(h.SenderContext.data(), data + 12, 8);
    h.Options = Le32(data + 20);
    return h;
}

TEncapsSplit SplitEncapsulationStream(const uint8_t* data, size_t size,
                                      const std::function<void(const uint8_t* msg, size_t size)>& onMessage) {
    TEncapsSplit r;
    while (size - r.Taken >= TEncapsulationHeader::Size) {
        const auto h = TEncapsulationHeader::Read(data + r.Taken, size - r.Taken);
        const size_t total = TEncapsulationHeader::Size + h->Length;
        if (total > MaxEncapsMessage) {
            r.TooLong = true;
            r.BadLength = h->Length;
            return r;
        }
        if (size - r.Taken < total) break;
        onMessage(data + r.Taken, total);
        r.Taken += total;
    }
    return r;
}

void TForward_Open_Reply::InitData(const uint8_t* msg, uint32_t otId) {
    O_T_Network_Connection_ID = otId;
    T_O_Network_Connection_ID = Le32(msg + 52);
    Connection_Serial_Number = Le16(msg + 56);
    OriginatorVendorID = Le16(msg + 58);
    Originator_Serial_Number = Le32(msg + 60);
    O_T_API = Le32(msg + 68);
    T_O_API = Le32(msg + 74);
    ApplicationReplySize = 0;
    Reserved = 0;
}

void TMessage_Router_Reply::InitData(const uint8_t* msg, uint32_t otId) {
    ReplyService = 0xD4;
    Reserved = 0;
    GeneralStatus = 0;
    SizeOfAdditionalStatus = 0;
    ResponseData.InitData(msg, otId);
}

void TUdpReply::initUdpReply(int32_t sizeData2, uint32_t toNetworkId, uint32_t sequenceAdrCounter,
                             uint16_t sequenceDataCounter, const TTags& tags) {
    SizeData2 = std::clamp<int32_t>(sizeData2, 0, static_cast<int32_t>(TagsBytes));
    ItemCount = 2;
    TypeID_1 = 0x8002;
    Length_1 = 8;
    Data_1.ConnectionIdentifier = toNetworkId;
    Data_1.SequenceNumber = sequenceAdrCounter;
    TypeID_2 = 0x00B1;
    Length_2 = static_cast<uint16_t>(SizeData2 + 2);
    Counter = sequenceDataCounter;
    Data_2.fill(0);
    std::memcpy(Data_2.data(), tags.data(), static_cast<size_t>(SizeData2));
}

std::vector<uint8_t> TUdpReply::Bytes() const {
    korvex::ByteWriter w;
    w.U16(ItemCount);
    w.U16(TypeID_1);
    w.U16(Length_1);
    w.U32(Data_1.ConnectionIdentifier);
    w.U32(Data_1.SequenceNumber);
    w.U16(TypeID_2);
    w.U16(Length_2);
    w.U16(Counter);
    w.Bytes(std::span<const uint8_t>(Data_2.data(), static_cast<size_t>(SizeData2)));
    return w.Take();
}

TEncapsAnswer AnswerEncapsulation(const uint8_t* msg, size_t size, uint32_t sessionHandle, uint32_t otId) {
    TEncapsAnswer a;
    const auto h = TEncapsulationHeader::Read(msg, size);
    if (!h || size < TEncapsulationHeader::Size + h->Length) return a;
    switch (h->Command) {
        case EncListServices: a.Reply = ListServices(msg); break;
        case EncRegisterSession:
            if (size >= 28) a.Reply = RegisterSession(msg, sessionHandle);
            break;
        case EncSendRRData: {
            if (h->SessionHandle != sessionHandle) {
                a.BadSession = true;
                a.Reply = InvalidSession(msg, h->Command, h->SessionHandle);
                break;
            }
            if (size < 41) break;
            if (msg[40] == CipForwardOpen && size >= 82) {
                a.Reply = ForwardOpen(msg, sessionHandle, otId);
                a.ForwardOpen = true;
                a.TO_NetworkID = Le32(msg + 52);
                a.OT_NetworkID = otId;
                a.TimeoutMultiplier = 4u << std::min<uint8_t>(msg[64], 7);
                a.OT_RpiUs = Le32(msg + 68);
                a.TO_RpiUs = Le32(msg + 74);
            } else if (msg[40] == CipForwardClose && size >= 58) {
                a.Reply = ForwardClose(msg, sessionHandle);
                a.ForwardClose = true;
            }
            break;
        }
        default: break;
    }
    return a;
}

std::optional<TOtPacket> ParseOtPacket(const uint8_t* data, size_t size) {
    if (size < 20 || Le16(data) < 2 || Le16(data + 2) != 0x8002 || Le16(data + 4) != 8 || Le16(data + 14) != 0x00B1)
        return std::nullopt;
    TOtPacket p;
    p.ConnectionId = Le32(data + 6);
    p.SequenceNumber = Le32(data + 10);
    p.ItemLength = Le16(data + 16);
    // The item holds the sequence count and the run/idle header before the data.
    if (p.ItemLength < 6 || size < 18u + p.ItemLength) return std::nullopt;
    p.SequenceCount = Le16(data + 18);
    p.Data = data + 24;
    p.DataSize = p.ItemLength - 6u;
    return p;
}
