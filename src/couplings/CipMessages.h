#pragma once
// CIP explicit messaging over EtherNet/IP as the RSLinx coupling speaks it to a Logix-style
// controller: route and symbolic path segments, Read/Write Tag and Multiple Service Packet
// requests and their replies, the template requests of class 0x6C, the connection manager's
// Forward_Open/Forward_Close and Unconnected Send, and the encapsulation messages that carry
// them (RegisterSession, SendRRData, SendUnitData). All numbers little-endian.
//
// Every reader takes a pointer and a size and refuses what does not fit with ECipFrame,
// whose text names the place (the byte offset and the field).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/MakroExceptionBase.h"

namespace korvex::cip {

using TBytes = std::vector<uint8_t>;

class ECipFrame : korvex::TNotedAs<ECipFrame>, public EMakroException {
public:
    using EMakroException::EMakroException;
};

// ---- path segments ---------------------------------------------------------------------

// Port segment: the port number, then the one-byte link address.
TBytes BuildPortSegment(uint8_t port, uint8_t link);
// Port segment with a text link address (port | 0x10, length, text, pad byte when odd);
// blanks in the text (an edit mask's) are removed first.
TBytes BuildLinkAddressSegment(uint8_t port, std::string_view address);
// The route from the driver to the CPU: ControlNet port 2 with the node, or Ethernet port 0
// (text link) with the IP text; then the backplane port 1 with the CPU slot.
TBytes BuildCipRoute(bool controlNet, int32_t node, std::string_view ip, int32_t slot);
// "2.5.1.2" / "0.(192.0.2.100).1.2" (RSLogix style) or "5\Backplane\2" (RSLinx style).
std::string CipPathText(const TBytes& route, bool rsLogixStyle);
// The request path of a tag: word count, 0x91, length, characters, pad byte when odd.
TBytes BuildSymbolicSegment(std::string_view tag);
// A tag name that a symbolic segment carries: 1..255 characters.
bool SymbolicNameFits(std::string_view tag);

// The parts of an L5K "CommPath": the text between the first and second backslash; the
// number behind the last backslash (a closing double quote removed), -1 when none.
std::string CommPathIpAdr(std::string_view commPath);
int32_t CommPathSlot(std::string_view commPath);

// "0x04 Path segment error": the general status in hex and its name.
std::string CipStatusText(uint8_t status);

// ---- services --------------------------------------------------------------------------

inline constexpr uint8_t SvcReadTag = 0x4C;
inline constexpr uint8_t SvcWriteTag = 0x4D;
inline constexpr uint8_t SvcMultiple = 0x0A;
inline constexpr uint8_t SvcGetAttributeList = 0x03;
inline constexpr uint8_t SvcReadTemplate = 0x4C;
inline constexpr uint8_t SvcUnconnectedSend = 0x52;
inline constexpr uint8_t SvcForwardOpen = 0x54;
inline constexpr uint8_t SvcForwardClose = 0x4E;
inline constexpr uint8_t SvcGetInstanceAttributeList = 0x55;
inline constexpr uint16_t TypeStructure = 0x02A0;
inline constexpr uint16_t TypeSint = 0x00C2, TypeInt = 0x00C3, TypeDint = 0x00C4, TypeReal = 0x00CA;

// A packet holds at most this many services, each at most this many bytes (the size of a
// connected message, 504 bytes, bounds the whole packet).
inline constexpr size_t MaxServicesPerPacket = 21;
inline constexpr size_t ConnectionSize = 504;

// Read Tag: 0x4C, the symbolic path, element count.
TBytes ReadTagRequest(std::string_view tag, uint16_t elements = 1);
// Write Tag of a structure: 0x4D, the path, A0 02, the handle, element count 1, the data.
TBytes WriteStructTagRequest(std::string_view tag, uint16_t handle, const TBytes& data);
// The Multiple Service Packet to the message router (20 02 24 01): count, offsets counted
// from the count, the services. ECipFrame above MaxServicesPerPacket services.
TBytes BuildMultiServicePacket(const std::vector<TBytes>& services);
// Splits services into packets that keep both bounds (count and ConnectionSize); a service
// too big for a packet of its own raises ECipFrame naming `names[i]`.
std::vector<std::vector<size_t>> PlanPackets(const std::vector<TBytes>& services, const std::vector<std::string>& names);

// One reply of the message router.
struct TCipReply {
    uint8_t Service = 0;       // request service | 0x80
    uint8_t Status = 0;        // general status
    uint16_t ExtStatus = 0;    // the first additional status word, 0 without
    const uint8_t* Data = nullptr;  // the reply data behind the status
    size_t Size = 0;
};
// Reads one reply at `data` (`size` bytes); `where` names it in an error.
TCipReply ParseReply(const uint8_t* data, size_t size, const std::string& where = "Antwort");
// The replies of a Multiple Service Packet reply (service 0x8A, count, offsets). A status
// other than 0 / 0x1E (embedded service error) without the list gives no replies.
std::vector<TCipReply> ParseMultiServiceReply(const TCipReply& outer);

// ---- templates (class 0x6C) ------------------------------------------------------------

struct TRslTemplateHeader {
    int32_t FTemplateDWordSize = 0;  // 0: the instance holds no template
    int32_t FNumberOfBytes = 0;
    int32_t FNumberOfMembers = 0;
    uint16_t FHandle = 0;
};
// Get_Attribute_List of template instance `instance`: attributes 4, 3, 2, 1.
TBytes TemplateAttributesRequest(uint16_t instance);
// The header from the reply data (count, then per attribute id, status, value). A reply
// with a status gives the empty header.
TRslTemplateHeader ParseTemplateAttributes(const TCipReply& reply);
// Where the template's name lies: behind 8 bytes per member, at most 20 bytes.
struct TNameRange {
    uint32_t Offset = 0;
    uint16_t Bytes = 0;
};
TNameRange TemplateNameRange(const TRslTemplateHeader& h);
TBytes ReadTemplateRequest(uint16_t instance, uint32_t offset, uint16_t bytes);
// The text before the first ';' of a template's read data; empty without one.
std::string TemplateNameOf(const uint8_t* data, size_t size);

// ---- the connection manager ------------------------------------------------------------

struct TForwardOpenParams {
    uint32_t TO_ConnectionId = 0;  // ours: the target sends with it
    uint16_t SerialNumber = 0;
    uint16_t VendorId = 0x1337;
    uint32_t OriginatorSerial = 0x4B525658;  // "XVRK"
    uint8_t TimeoutMultiplier = 7;
    uint32_t RpiUs = 40000;
    uint16_t PacketSize = static_cast<uint16_t>(ConnectionSize);
};
// Forward_Open of a class-3 connection (transport 0xA3, point-to-point, high priority,
// variable size) on the path behind the first hop: `backplane` then 20 02 24 01.
TBytes ForwardOpenRequest(const TForwardOpenParams& p, const TBytes& backplane);
TBytes ForwardCloseRequest(const TForwardOpenParams& p, const TBytes& backplane);
struct TForwardOpenReply {
    uint32_t OT_ConnectionId = 0;  // the target's: we send with it
    uint32_t TO_ConnectionId = 0;
    uint16_t SerialNumber = 0;
};
TForwardOpenReply ParseForwardOpenReply(const TCipReply& reply);
// Unconnected Send to the connection manager: the message routed over `backplane`.
TBytes UnconnectedSend(const TBytes& message, const TBytes& backplane);

// ---- encapsulation ---------------------------------------------------------------------

inline constexpr uint16_t EncapRegisterSession = 0x0065;
inline constexpr uint16_t EncapUnRegisterSession = 0x0066;
inline constexpr uint16_t EncapSendRRData = 0x006F;
inline constexpr uint16_t EncapSendUnitData = 0x0070;
inline constexpr uint16_t EncapListIdentity = 0x0063;
inline constexpr size_t EncapHeaderSize = 24;
// The largest message the coupling takes (a reply of one connected packet is far smaller).
inline constexpr size_t MaxEncapMessage = 4096;

struct TEncap {
    uint16_t Command = 0;
    uint32_t Session = 0;
    uint32_t Status = 0;
    uint64_t Context = 0;
    // Of SendRRData / SendUnitData: the address item's connection id (0: null address),
    // the data item's sequence count (connected) and the CIP message.
    uint32_t ConnectionId = 0;
    uint16_t Sequence = 0;
    bool Connected = false;
    TBytes Cip;
    TBytes Data;  // the whole data behind the header (RegisterSession and others)
};
TBytes RegisterSessionRequest();
TBytes UnRegisterSessionRequest(uint32_t session);
TBytes SendRRData(uint32_t session, uint64_t context, const TBytes& cip);
TBytes SendUnitData(uint32_t session, uint32_t connectionId, uint16_t sequence, const TBytes& cip);
// The whole message's length when `size` bytes hold its header; 0 when not yet. ECipFrame
// for a length above MaxEncapMessage.
size_t EncapMessageLength(const uint8_t* data, size_t size, size_t limit = MaxEncapMessage);
// One whole message (header and data); CPF items read for SendRRData and SendUnitData.
TEncap ParseEncap(const uint8_t* data, size_t size);

}  // namespace korvex::cip
