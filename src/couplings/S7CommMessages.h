#pragma once
// S7 communication over ISO-on-TCP (TCP port 102): the TPKT frame, the COTP connection
// (CR/CC with the calling and called TSAP, the called TSAP naming rack and slot) and its data
// TPDUs, and the S7 PDUs a client needs: Setup Communication and Read Var / Write Var on the
// inputs, outputs, flags and data blocks of a CPU. Every multi-byte number is big-endian.
//
// What a peer sends is read with bounds: a frame is at most MaxFrame bytes, every field
// lies inside its frame, and a reply that does not answer the request it belongs to is
// refused with ES7Frame naming the place.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/MakroException.h"

namespace korvex::s7 {

using TBytes = std::vector<uint8_t>;

class ES7Frame : korvex::TNotedAs<ES7Frame>, public EPlainError {
public:
    using EPlainError::EPlainError;
};
// A well-formed answer by which the CPU refuses what was asked (the link stays).
class ES7Refused : korvex::TNotedAs<ES7Refused>, public EPlainError {
public:
    using EPlainError::EPlainError;
};

inline constexpr uint16_t IsoTcpPort = 102;
inline constexpr size_t TpktHeaderSize = 4;
// The largest frame read; larger TPKT lengths are refused before anything is buffered.
inline constexpr size_t MaxFrame = 4096;
// The PDU size the client asks for, and the bounds it accepts from the CPU.
inline constexpr uint16_t ProposedPdu = 480;
inline constexpr uint16_t MinPdu = 64;
inline constexpr uint16_t MaxPdu = 1920;
// Items of one Read Var or Write Var request.
inline constexpr size_t MaxItemsPerRequest = 20;

enum class TS7Area : uint8_t { I = 0x81, Q = 0x82, M = 0x83, DB = 0x84 };

// "E", "A", "M", "DB" (German operand letters, as the messages show areas).
std::string AreaName(TS7Area a);

// The client's TSAP, and the CPU's: connection type PG (1) in the high byte, rack * 32 + slot
// in the low byte. Rack 0..7, slot 0..31; others are refused (ES7Frame).
inline constexpr uint16_t LocalTsap = 0x0100;
uint16_t RemoteTsap(int32_t rack, int32_t slot);

// TPKT + COTP connection request (class 0, TPDU size 1024).
TBytes ConnectRequest(uint16_t localTsap, uint16_t remoteTsap);
// The length of the frame that starts at `d` (TPKT length field); 0 while fewer than four
// bytes are there. A version other than 3 or a length outside 7..MaxFrame is refused.
size_t FrameLength(const uint8_t* d, size_t n);
// A complete frame is a COTP connection confirm; refused otherwise.
void ParseConnectConfirm(const uint8_t* d, size_t n);

// An S7 PDU wrapped in TPKT and a COTP data TPDU (last unit).
TBytes DataFrame(const TBytes& s7pdu);

struct TS7Header {
    uint8_t Rosctr = 0;  // 1 job, 2 ack, 3 ack data, 7 user data
    uint16_t PduRef = 0;
    uint8_t ErrorClass = 0;
    uint8_t ErrorCode = 0;
    const uint8_t* Param = nullptr;
    size_t ParamLen = 0;
    const uint8_t* Data = nullptr;
    size_t DataLen = 0;
};
// The S7 PDU of a complete data frame; the parameter and data parts lie within it.
TS7Header ParseS7(const uint8_t* d, size_t n);

TBytes SetupRequest(uint16_t pduRef, uint16_t pduSize = ProposedPdu);
// The PDU size the CPU granted (MinPdu..MaxPdu, never more than asked).
uint16_t ParseSetupReply(const uint8_t* d, size_t n, uint16_t pduRef, uint16_t asked = ProposedPdu);

// One byte range of a CPU area (Start and Length in bytes; Db for DB only).
struct TS7Item {
    TS7Area Area = TS7Area::M;
    uint16_t Db = 0;
    int32_t Start = 0;
    int32_t Length = 0;
};
// A byte address is sent as bit address in three bytes: at most 0x1FFFFF bytes.
inline constexpr int32_t MaxByteAddress = 0x1FFFFF;

TBytes ReadRequest(uint16_t pduRef, const std::vector<TS7Item>& items);
struct TItemResult {
    uint8_t Code = 0;  // 0xFF success
    TBytes Data;
};
// One result per item in order; a successful item carries exactly the bytes asked for.
std::vector<TItemResult> ParseReadReply(const uint8_t* d, size_t n, uint16_t pduRef, const std::vector<TS7Item>& items);
// `data[i]` holds items[i].Length bytes.
TBytes WriteRequest(uint16_t pduRef, const std::vector<TS7Item>& items, const std::vector<TBytes>& data);
// One return code per item.
std::vector<uint8_t> ParseWriteReply(const uint8_t* d, size_t n, uint16_t pduRef, size_t items);

// The CPU's operating mode: a system status list read (SZL 0x0424, index 0, "current mode
// transition") as a user-data request of the CPU functions group; its one record names the
// mode the CPU is in (the low half of its fourth byte: 1..4 STOP, 5..7 start-up, 8 RUN,
// 0x0A HOLD, 0x0D defect).
inline constexpr uint16_t SzlModeTransition = 0x0424;
TBytes SzlReadRequest(uint16_t pduRef, uint16_t szlId, uint16_t index);
struct TSzlReply {
    uint16_t Id = 0, Index = 0;
    uint16_t RecordLength = 0;
    std::vector<TBytes> Records;
};
// The records of the answer to SzlReadRequest (the first, or only, part of the list). A list
// the CPU does not have raises ES7Refused with its error code named.
TSzlReply ParseSzlReply(const uint8_t* d, size_t n, uint16_t pduRef, uint16_t szlId, uint16_t index);
// The mode of a 0x0424 record (the requested mode of its transition, the mode now).
uint8_t CpuModeOfSzl0424(const TSzlReply& r);
// "STOP", "STARTUP", "RUN", "HOLD", "DEFECT" or "UNKNOWN".
std::string CpuModeText(uint8_t mode);
inline bool CpuModeIsRun(uint8_t mode) { return mode == 0x08 || mode == 0x09; }
inline bool CpuModeIsStop(uint8_t mode) { return mode >= 0x01 && mode <= 0x04; }

// Switching the CPU: PLC Stop (function 0x29) and a warm restart, PLC Control (function
// 0x28) of the PI service "P_PROGRAM" without argument.
TBytes PlcStopRequest(uint16_t pduRef);
TBytes PlcStartRequest(uint16_t pduRef);
// The answer to either: the header's error class and code (0 and 0: done; a CPU refuses a
// stop when it stands already, and a start it cannot make, with an error of its own).
struct TControlReply {
    uint8_t ErrorClass = 0, ErrorCode = 0;
    bool Done() const { return ErrorClass == 0 && ErrorCode == 0; }
};
TControlReply ParseControlReply(const uint8_t* d, size_t n, uint16_t pduRef, bool stop);

// Request sizes, and the largest item one request carries for the PDU size.
size_t ReadRequestSize(size_t items);
size_t ReadReplySize(const std::vector<int32_t>& lengths);
size_t WriteRequestSize(const std::vector<int32_t>& lengths);
int32_t MaxReadBytes(uint16_t pdu);
int32_t MaxWriteBytes(uint16_t pdu);

// A piece of item `Item` (bytes Offset.. of it) as one request carries it.
struct TPiece {
    size_t Item = 0;
    int32_t Offset = 0;
    TS7Item Part;
};
// The items split into pieces and packed into as few requests as the PDU size allows,
// in the order of the items.
std::vector<std::vector<TPiece>> PlanRead(const std::vector<TS7Item>& items, uint16_t pdu);
std::vector<std::vector<TPiece>> PlanWrite(const std::vector<TS7Item>& items, uint16_t pdu);

// The text of an item return code ("0x05 Adresse außerhalb des Bereichs") and of the error
// class and code of an ack-data header.
std::string ItemErrorText(uint8_t code);
std::string HeaderErrorText(uint8_t errorClass, uint8_t errorCode);

}  // namespace korvex::s7
