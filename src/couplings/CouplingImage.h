#pragma once
// The send and receive images of the byte-image couplings: `size` bytes from byte `start`
// of a process-image area or of one data block (byte n at top - n in both). Every copy is
// checked against the area first; an image that does not fit is refused as a whole.

#include <cstdint>
#include <string>

#include "plc/types/OperandRecords.h"

namespace korvex::couplings {

enum class TImageState : uint8_t { Ok, DbMissing, OutOfArea, UnknownArea };

struct TImage {
    uint8_t* top = nullptr;  // byte `start` of the area (byte start + j at top - j)
    int32_t size = 0;
};

// Resolves the image; `state` tells why it cannot be used.
TImage ResolveImage(TOpt area, int32_t dbNrRaw, int32_t start, int32_t size, TImageState& state);

// image byte j -> out[j], and back.
void CopyFromImage(const TImage& image, uint8_t* out);
void CopyToImage(const TImage& image, const uint8_t* in);

// "DB 5 in Korvex nicht vorhanden! ... Dieser DB steht unter "Korvex -> SPS". ..." and the
// text of an image outside its area; `send` chooses the page named.
std::string DbMissingText(int32_t dbNrRaw, bool send);
std::string ImageOutOfAreaText(const std::string& name, TOpt area, int32_t start, int32_t size, bool send);

// The area text of a settings page: "E"/"I" inputs, "A"/"Q" outputs, "D" data block, "M"
// flags (first match wins); none of them: inputs for the send image, outputs for receive.
TOpt AreaFromText(const std::string& text, bool send);

}  // namespace korvex::couplings
