#pragma once
// EtherNet/IP encapsulation (TCP 44818) and class-1 implicit I/O (UDP 2222) records of the
// adapter: the replies to ListServices, RegisterSession and the Forward_Open and
// Forward_Close services, and the T->O packets. All fields little-endian unless stated.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using T8OctetArr = std::array<uint8_t, 8>;

struct TEncapsulationHeader {
    static constexpr size_t Size = 24;
    uint16_t Command = 0;
    uint16_t Length = 0;  // bytes after the header
    uint32_t SessionHandle = 0;
    uint32_t Status = 0;
    T8OctetArr SenderContext{};
    uint32_t Options = 0;

    // Nullopt when fewer than 24 bytes are given.
    static std::optional<TEncapsulationHeader> Read(const uint8_t* data, size_t size);
};

inline constexpr uint16_t EncListServices = 0x0004;
inline constexpr uint16_t EncRegisterSession = 0x0065;
inline constexpr uint16_t EncUnRegisterSession = 0x0066;
inline constexpr uint16_t EncSendRRData = 0x006F;
inline constexpr uint8_t CipForwardOpen = 0x54;
inline constexpr uint8_t CipForwardClose = 0x4E;
// Encapsulation status of a request with a session handle that was not handed out.
inline constexpr uint32_t EncStatusInvalidSession = 0x0064;
// The largest message (header included) the adapter takes.
inline constexpr size_t MaxEncapsMessage = 65536;

// The messages at the front of a TCP stream, framed by their headers' length fields.
struct TEncapsSplit {
    size_t Taken = 0;         // bytes of the whole messages handed over; the rest waits for more
    bool TooLong = false;     // a header announced more than MaxEncapsMessage: the stream ends there
    uint16_t BadLength = 0;   // that header's length field
};
TEncapsSplit SplitEncapsulationStream(const uint8_t* data, size_t size,
                                      const std::function<void(const uint8_t* msg, size_t size)>& onMessage);

struct TForward_Open_Reply {
    uint32_t O_T_Network_Connection_ID = 0;
    uint32_t T_O_Network_Connection_ID = 0;
    uint16_t Connection_Serial_Number = 0;
    uint16_t OriginatorVendorID = 0;
    uint32_t Originator_Serial_Number = 0;
    uint32_t O_T_API = 0;  // µs
    uint32_t T_O_API = 0;  // µs
    uint8_t ApplicationReplySize = 0;
    uint8_t Reserved = 0;
    // From a received Forward_Open request of at least 82 bytes; `otId` is the adapter's
    // O->T connection id.
    void InitData(const uint8_t* msg, uint32_t otId);
};

struct TMessage_Router_Reply {
    uint8_t ReplyService = 0;
    uint8_t Reserved = 0;
    uint8_t GeneralStatus = 0;
    uint8_t SizeOfAdditionalStatus = 0;
    TForward_Open_Reply ResponseData;
    void InitData(const uint8_t* msg, uint32_t otId);
};

struct TSequencedAddressItem {
    uint32_t ConnectionIdentifier = 0;
    uint32_t SequenceNumber = 0;
};

// An I/O image of 501 words.
inline constexpr size_t TagsBytes = 2004;
using TTags = std::array<uint32_t, TagsBytes / 4>;

struct TUdpReply {
    uint16_t ItemCount = 0;
    uint16_t TypeID_1 = 0;
    uint16_t Length_1 = 0;
    TSequencedAddressItem Data_1;
    uint16_t TypeID_2 = 0;
    uint16_t Length_2 = 0;
    uint16_t Counter = 0;
    std::array<uint8_t, TagsBytes> Data_2{};
    int32_t SizeData2 = 0;  // not sent

    // `sizeData2` is limited to the image (2004 bytes); every byte of it is sent, a last
    // incomplete word too.
    void initUdpReply(int32_t sizeData2, uint32_t toNetworkId, uint32_t sequenceAdrCounter,
                      uint16_t sequenceDataCounter, const TTags& tags);
    // The packet: the first SizeData2 + 20 bytes of the record.
    std::vector<uint8_t> Bytes() const;
};

// What the adapter answers to one encapsulation message.
struct TEncapsAnswer {
    std::vector<uint8_t> Reply;  // empty: no reply
    bool ForwardOpen = false;    // the reply opened the connection
    uint32_t TO_NetworkID = 0;   // from a Forward_Open
    uint32_t OT_NetworkID = 0;   // the adapter's id in that reply
    bool BadSession = false;     // refused: session handle not handed out
    bool ForwardClose = false;   // the scanner closed the connection
    // From a Forward_Open: the requested packet intervals (µs) and the connection time-out
    // multiplier (4, 8 ... 512): the consumer's watchdog is O->T RPI x multiplier.
    uint32_t OT_RpiUs = 0;
    uint32_t TO_RpiUs = 0;
    uint32_t TimeoutMultiplier = 4;
};

// Answers one whole message (header and its Length bytes). `sessionHandle` is the
// coupling's; `otId` the O->T connection id a Forward_Open gets. Requests that name a session
// must carry the coupling's handle; others get a reply with status 0x64.
TEncapsAnswer AnswerEncapsulation(const uint8_t* msg, size_t size, uint32_t sessionHandle, uint32_t otId);

// One received O->T packet.
struct TOtPacket {
    uint32_t ConnectionId = 0;
    uint32_t SequenceNumber = 0;
    uint16_t SequenceCount = 0;
    uint16_t ItemLength = 0;
    const uint8_t* Data = nullptr;  // the output data (after the run/idle header)
    size_t DataSize = 0;
};

// Nullopt when the datagram is no O->T packet or is shorter than its items say.
std::optional<TOtPacket> ParseOtPacket(const uint8_t* data, size_t size);
