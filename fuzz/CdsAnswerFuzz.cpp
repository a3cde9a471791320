// The answers of a CoDeSys controller: the V2.3 gateway's read reply for an output block,
// and an output flag block unpacked through a map read from a settings document (whose
// areas the input's first bytes give). A map the checks take never reaches beyond the
// block or the image; a refused one is refused with its place.

#include "FuzzSupport.h"

#include <pugixml.hpp>

#include "couplings/CdsCouplings.h"
#include "couplings/CdsGlobalVars.h"
#include "couplings/CdsMapping.h"

namespace {
using korvex::fuzz::Finding;
namespace cds = korvex::cds;

int32_t Word(const uint8_t* p) { return static_cast<int32_t>(p[0] | p[1] << 8) - 256; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    korvex::fuzz::StartUp();
    if (size < 2) return 0;
    const int32_t length = data[0] | (data[1] & 0x7F) << 8;
    const std::vector<uint8_t> rest(data + 2, data + size);
    std::vector<uint8_t> got;
    const int32_t r = cds::GatewayTakeReadReply(rest, length, got);
    if (r == 0 && static_cast<int32_t>(got.size()) != length) Finding("a reply of another length was taken");
    if (r == 0 && rest.size() < 7 + static_cast<size_t>(length)) Finding("a reply shorter than its data was taken");

    // Areas of 6 bytes each (start, size, flag start, each a word less 256) into a grid document.
    cds::TCdsMappingAreaList map;
    for (size_t at = 2; at + 6 <= size && map.Count() < 64; at += 6)
        map.Append({Word(data + at), Word(data + at + 4), Word(data + at + 2)});
    pugi::xml_document d;
    cds::SaveMapXml(d.append_child("OutputMap"), map);
    cds::TCdsMappingAreaList read;
    try {
        cds::LoadMapXml(d.child("OutputMap"), read, "fuzz.xml");
    } catch (const cds::ECdsMapRefused&) {
        return 0;  // refused with its place and value
    }
    const int32_t m0 = read.GetMStartByteAdr();
    for (const auto& a : read.Areas()) {
        if (a.FIQByteAdr < 0 || a.FMByteSize < 0 || a.FIQByteAdr + a.FMByteSize > cds::CdsImageBytes)
            Finding("an area beyond the image was taken");
        if (a.FMMByteAdr < m0 || a.FMMByteAdr - m0 + a.FMByteSize > cds::CdsImageBytes)
            Finding("an area beyond the flag block was taken");
    }
    return 0;
}
