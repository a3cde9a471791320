#pragma once
// Bytes of a process-image area or data block as the coupling tests set and read them (byte
// `start` + j of the area is element j).

#include <cstdint>
#include <vector>

#include "couplings/CouplingImage.h"

namespace korvex::test {

inline void SetImageBytes(TOpt area, int32_t start, const std::vector<uint8_t>& v, int32_t db = 0) {
    couplings::TImageState st{};
    couplings::CopyToImage(couplings::ResolveImage(area, db, start, static_cast<int32_t>(v.size()), st), v.data());
}

inline std::vector<uint8_t> ImageBytes(TOpt area, int32_t start, int32_t n, int32_t db = 0) {
    couplings::TImageState st{};
    std::vector<uint8_t> v(static_cast<size_t>(n));
    couplings::CopyFromImage(couplings::ResolveImage(area, db, start, n, st), v.data());
    return v;
}

}  // namespace korvex::test
