#pragma once
// The ADS protocol of TwinCAT runtimes over AMS/TCP (port 48898): the 6-byte AMS/TCP
// header (two reserved bytes, the length of what follows), the 32-byte AMS header (target
// and source NetId and port, command, state flags, data length, error code, invoke id) and
// the commands the TwinCAT coupling uses: ReadDeviceInfo, Read, Write, ReadState, ReadWrite,
// and the sum requests 0xF080 to 0xF083 carried by ReadWrite. All little-endian.
//
// Every frame from a peer is framed by its length field and bounded (MaxAmsData); a frame
// that does not fit its own fields is refused with the reason (EAdsFrame).

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/MakroException.h"

namespace korvex::ads {

using TBytes = std::vector<uint8_t>;

class EAdsFrame : korvex::TNotedAs<EAdsFrame>, public EPlainError {
public:
    using EPlainError::EPlainError;
};

inline constexpr uint16_t AmsTcpPort = 48898;
inline constexpr size_t AmsTcpHeaderSize = 6;
inline constexpr size_t AmsHeaderSize = 32;
// The data of one AMS frame: a sum request of 64 KiB and its sub-request headers fit.
inline constexpr uint32_t MaxAmsData = 0x30000;

enum TAdsCommand : uint16_t {
    AdsReadDeviceInfo = 1,
    AdsRead = 2,
    AdsWrite = 3,
    AdsReadState = 4,
    AdsWriteControl = 5,
    AdsReadWrite = 9,
};
inline constexpr uint16_t AmsFlagRequest = 0x0004;   // ADS command over TCP
inline constexpr uint16_t AmsFlagResponse = 0x0005;

inline constexpr uint32_t AdsSumRead = 0xF080, AdsSumWrite = 0xF081, AdsSumReadWrite = 0xF082,
                          AdsSumReadEx = 0xF083;

// ADS result codes the coupling names.
inline constexpr uint32_t AdsErrTargetPort = 6, AdsErrInvalidGroup = 0x702, AdsErrInvalidOffset = 0x703,
                          AdsErrInvalidSize = 0x705, AdsErrInvalidParm = 0x70B, AdsErrTimeout = 0x745,
                          AdsErrPortNotOpen = 0x748;

struct TAmsNetId {
    std::array<uint8_t, 6> B{};
    bool operator==(const TAmsNetId&) const = default;
};
struct TAmsAddr {
    TAmsNetId NetId;
    uint16_t Port = 0;
    bool operator==(const TAmsAddr&) const = default;
};

// "a.b.c.d.e.f", each part 0..255; false for anything else.
bool StrToAmsNetId(std::string_view text, TAmsNetId& id);
std::string AmsNetIdToStr(const TAmsNetId& id);
// The IPv4 address of a NetId: its first four parts ("192.168.1.5.1.1" -> "192.168.1.5").
std::string AmsNetIdHost(const TAmsNetId& id);

struct TAmsHeader {
    TAmsAddr Target, Source;
    uint16_t Command = 0;
    uint16_t Flags = 0;
    uint32_t Length = 0;
    uint32_t Error = 0;
    uint32_t Invoke = 0;
};

// A whole frame: AMS/TCP header, AMS header, data.
TBytes EncodeFrame(const TAmsHeader& h, std::span<const uint8_t> data);
// The length of the frame that begins at `p` once `n` bytes of it are there: 0 while the
// AMS/TCP header is not complete; raises for reserved bytes that are not zero or a length
// outside 32 .. 32 + MaxAmsData.
size_t FrameLength(const uint8_t* p, size_t n);
// Header and data of a whole frame; raises when the header's data length disagrees.
TAmsHeader DecodeFrame(std::span<const uint8_t> frame, std::span<const uint8_t>& data);

// Request data.
TBytes ReadRequest(uint32_t group, uint32_t offset, uint32_t length);
TBytes WriteRequest(uint32_t group, uint32_t offset, std::span<const uint8_t> data);
TBytes ReadWriteRequest(uint32_t group, uint32_t offset, uint32_t readLength, std::span<const uint8_t> data);

// Response data; each raises EAdsFrame for a response whose length does not fit.
// Read / ReadWrite: result, then exactly `length` bytes (at most `expected` when not 0).
uint32_t DecodeDataResponse(std::span<const uint8_t> data, TBytes& payload, uint32_t expected);
uint32_t DecodeWriteResponse(std::span<const uint8_t> data);
uint32_t DecodeReadStateResponse(std::span<const uint8_t> data, uint16_t& adsState, uint16_t& deviceState);
struct TDeviceInfo {
    uint8_t Major = 0, Minor = 0;
    uint16_t Build = 0;
    std::string Name;
};
uint32_t DecodeDeviceInfoResponse(std::span<const uint8_t> data, TDeviceInfo& info);

// One sub-request of a sum request: its data lie in the caller's buffer.
struct TSumRequest {
    uint32_t Group = 0, Offset = 0, Length = 0;
    uint8_t* Data = nullptr;
};
// Sum write (0xF081): write data = n headers, then the data of every request with a length
// and data, back to back; read length 4 n.
TBytes SumWriteData(std::span<const TSumRequest> req);
inline uint32_t SumWriteReadLength(size_t n) { return static_cast<uint32_t>(4 * n); }
// The n results of a sum write answer.
std::vector<uint32_t> SumWriteResults(std::span<const uint8_t> readData, size_t n);
// Sum read with lengths (0xF083): write data = n headers; read length 8 n + the lengths.
TBytes SumReadExData(std::span<const TSumRequest> req);
uint32_t SumReadExReadLength(std::span<const TSumRequest> req);
// Copies the data of the successful requests into their buffers; failed requests take no
// space. 0, or 0x705 when an offset runs beyond the answer.
uint32_t SumReadExTake(std::span<const uint8_t> readData, std::span<const TSumRequest> req, std::vector<uint32_t>& results);

// "OK", or "$" + four hex digits and the name of the codes the coupling knows.
std::string AdsResultText(uint32_t code);
std::string AdsErrorMessage(uint32_t code);
std::string AdsStateText(uint16_t state);

}  // namespace korvex::ads
