#pragma once
// FINS, the factory interface network service of Omron controllers, as carried in UDP
// datagrams (port 9600): the node addresses, the 12-byte header with the command code, the
// memory-area read (01 01) and write (01 02) commands with their 6-byte parameter, the
// responses with their end code, the memory-area codes the coupling offers, and the mapping
// of the controller's I/O bytes onto Korvex's flag area. Multi-byte numbers are big-endian.
//
// A response read from a peer is bounded by its datagram and must answer the request it
// is matched with (service ID, swapped addresses, command code); anything else is refused
// with EFinsFrame naming the place.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/MakroException.h"
#include "couplings/CdsMapping.h"

namespace korvex::fins {

using TBytes = std::vector<uint8_t>;

class EFinsFrame : korvex::TNotedAs<EFinsFrame>, public EPlainError {
public:
    using EPlainError::EPlainError;
};

inline constexpr uint16_t FinsUdpPort = 9600;
inline constexpr size_t HeadCmdSize = 12;
inline constexpr size_t CmdFrameSize = 18;
inline constexpr size_t RespHeadSize = 14;
inline constexpr size_t MaxFinsData = 2001;
// The most words one read or write carries (the frame data holds 2,001 bytes).
inline constexpr int32_t MaxFinsWords = 1000;
// A datagram longer than the largest response is refused unread.
inline constexpr size_t MaxDatagram = RespHeadSize + MaxFinsData;

struct TFinsAddress {
    uint8_t xNA = 0, xA1 = 0, xA2 = 0;
    bool operator==(const TFinsAddress&) const = default;
};
struct TFinsDestSource {
    TFinsAddress FDest, FSource;
};
struct TFinsUdpAdr {
    std::string IpAddr;
    int32_t Port = FinsUdpPort;
};

// The 12 header and command bytes.
struct TFinsHeadCmd {
    uint8_t ICF = 0, RSV = 0, GCT = 0, DNA = 0, DA1 = 0, DA2 = 0, SNA = 0, SA1 = 0, SA2 = 0, SID = 0, MRC = 0, SRC = 0;
    TBytes Bytes() const { return {ICF, RSV, GCT, DNA, DA1, DA2, SNA, SA1, SA2, SID, MRC, SRC}; }
    static TFinsHeadCmd From(const uint8_t* p);
};

struct TFinsParameter {
    uint8_t MemoryAreaCode = 0;
    uint8_t WordAdrHi = 0, WordAdrLo = 0, BitAdr = 0;
    uint8_t NumberOfElemsHi = 0, NumberOfElemsLo = 0;
    uint16_t Count() const { return static_cast<uint16_t>(NumberOfElemsHi << 8 | NumberOfElemsLo); }
    void SetCount(uint16_t n) {
        NumberOfElemsHi = static_cast<uint8_t>(n >> 8);
        NumberOfElemsLo = static_cast<uint8_t>(n);
    }
    uint16_t WordAddr() const { return static_cast<uint16_t>(WordAdrHi << 8 | WordAdrLo); }
    void SetWordAddr(uint16_t a) {
        WordAdrHi = static_cast<uint8_t>(a >> 8);
        WordAdrLo = static_cast<uint8_t>(a);
    }
    TBytes Bytes() const { return {MemoryAreaCode, WordAdrHi, WordAdrLo, BitAdr, NumberOfElemsHi, NumberOfElemsLo}; }
};

void InitFinsHead(TFinsHeadCmd& h, const TFinsDestSource& ds);
void InitWriteHead(TFinsHeadCmd& h, const TFinsDestSource& ds, uint8_t sid);
void InitReadHead(TFinsHeadCmd& h, const TFinsDestSource& ds, uint8_t sid);
// The response head to `request` with the 16-bit end code (low byte MRES, high byte SRES).
TBytes InitRespHead(const TFinsHeadCmd& request, uint16_t endCode);

// Whole frames: a write request carries 2 bytes per element, a read request none.
TBytes WriteRequest(const TFinsDestSource& ds, uint8_t sid, const TFinsParameter& p, const TBytes& words);
TBytes ReadRequest(const TFinsDestSource& ds, uint8_t sid, const TFinsParameter& p);
inline size_t ReadRequestSize() { return CmdFrameSize; }
inline size_t WriteRequestSize(int32_t elems) { return CmdFrameSize + 2 * static_cast<size_t>(elems); }
inline size_t ReadResponseSize(int32_t elems) { return RespHeadSize + 2 * static_cast<size_t>(elems); }

struct TFinsResponse {
    TFinsHeadCmd Head;
    uint8_t MRES = 0, SRES = 0;
    TBytes Data;
    bool Ok() const { return MRES == 0 && (SRES & 0x3F) == 0; }
};
// A response datagram read as the answer to `request` (a read expects `words` words when
// it succeeded).
TFinsResponse ParseResponse(const uint8_t* d, size_t n, const TFinsHeadCmd& request, int32_t words);
// "MRES 40, SRES 00" and the meaning of the main code.
std::string EndCodeText(uint8_t mres, uint8_t sres);

// The memory-area codes of the parameter (index 1..16; others "None", 0). Only the low 7
// bits of the index count.
std::string FinsAreaName(int32_t index);
uint8_t FinsAreaCode(int32_t index);
int32_t FinsAreaCount();
// Word areas (CIO, Work, Holding, Auxiliary, DM words): the only ones the exchange takes;
// bit and force codes are refused. `words` is the size of the area in words.
bool FinsWordArea(uint8_t code, int32_t& words);

// The mapping of the controller's I/O bytes onto Korvex's flag area: the same 4-byte aligned
// areas the CoDeSys couplings keep.
using TOmrMappingArea = korvex::cds::TCdsMappingArea;
using TOmrMappingAreaList = korvex::cds::TCdsMappingAreaList;

}  // namespace korvex::fins
