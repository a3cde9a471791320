#pragma once
// The error of the bounded reader (BoundedReader.h).

#include <cstddef>
#include <string>

#include "core/MakroExceptionBase.h"

namespace korvex {

// Raised when input ends early or holds a value that cannot be right (a length beyond
// its field). Position() is the offset of the read that failed.
class EBoundedRead : korvex::TNotedAs<EBoundedRead>, public EMakroException {
public:
    EBoundedRead(const std::string& msg, std::size_t pos) : EMakroException(msg), FPos(pos) {}
    std::size_t Position() const noexcept { return FPos; }

private:
    std::size_t FPos;
};

}  // namespace korvex
