#pragma once
// Formats of the comment's RTF runs in tests.

#include <cstdint>
#include <string>
#include <utility>

#include "companions/comment-editor/RtfDocument.h"

namespace rtf_test {

// A run's format: bold, italic, underline, font, size in half points.
inline korvex::mirtane::TRtfFormat Fmt(bool bold, bool italic = false, bool underline = false, std::string font = {},
                                       int32_t halfPoints = 0) {
    korvex::mirtane::TRtfFormat f;
    f.Bold = bold;
    f.Italic = italic;
    f.Underline = underline;
    f.Font = std::move(font);
    f.HalfPoints = halfPoints;
    return f;
}

}  // namespace rtf_test
