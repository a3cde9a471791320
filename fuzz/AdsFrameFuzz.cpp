// The answers of a TwinCAT runtime as the TwinCAT coupling reads them: a stream of AMS/TCP
// frames, each frame's data read as the answer of every command, and as the answer of a sum
// write and a sum read whose sub-requests the input's first bytes describe. What is taken
// lies within the frame and the requests' buffers; the rest is refused with the codec's error.

#include "FuzzSupport.h"

#include "couplings/AdsProtocol.h"

namespace {

using korvex::fuzz::Finding;
namespace ads = korvex::ads;

void Answers(std::span<const uint8_t> data, const std::vector<ads::TSumRequest>& req) {
    ads::TBytes payload;
    auto refused = [](auto&& f) {
        try {
            f();
        } catch (const ads::EAdsFrame&) {
            // A frame that does not fit its own fields: the coupling closes the link.
        }
    };
    refused([&] {
        ads::DecodeDataResponse(data, payload, 0);
        if (payload.size() + 8 != data.size() && !(payload.empty() && data.size() == 4)) Finding("a payload not of its frame");
    });
    refused([&] { (void)ads::DecodeWriteResponse(data); });
    refused([&] {
        uint16_t a = 0, d = 0;
        (void)ads::DecodeReadStateResponse(data, a, d);
    });
    refused([&] {
        ads::TDeviceInfo info;
        (void)ads::DecodeDeviceInfoResponse(data, info);
        if (info.Name.size() > 16) Finding("a device name longer than its field");
    });
    refused([&] { (void)ads::SumWriteResults(data, req.size()); });
    refused([&] {
        std::vector<uint32_t> results;
        (void)ads::SumReadExTake(data, req, results);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    korvex::fuzz::StartUp();
    if (size < 1) return 0;
    // Byte 0: the number of sub-requests (0..15), then a length byte each; their buffers.
    const size_t n = data[0] & 0x0F;
    size_t at = 1;
    std::vector<std::vector<uint8_t>> buffers;
    std::vector<ads::TSumRequest> req;
    for (size_t i = 0; i < n && at < size; ++i, ++at) {
        buffers.emplace_back(data[at], 0);
    }
    for (auto& b : buffers) req.push_back({0xF030, 0, static_cast<uint32_t>(b.size()), b.empty() ? nullptr : b.data()});
    while (at < size) {
        size_t length = 0;
        try {
            length = ads::FrameLength(data + at, size - at);
        } catch (const ads::EAdsFrame&) {
            break;
        }
        if (length == 0 || length > size - at) break;
        if (length > ads::AmsTcpHeaderSize + ads::AmsHeaderSize + ads::MaxAmsData) Finding("a frame beyond the bound was taken");
        std::span<const uint8_t> body;
        try {
            (void)ads::DecodeFrame(std::span<const uint8_t>(data + at, length), body);
            if (body.data() < data + at || body.data() + body.size() > data + at + length) Finding("data outside the frame");
            Answers(body, req);
        } catch (const ads::EAdsFrame&) {
            // Refused with the codec's own error.
        }
        at += length;
    }
    return 0;
}
