#pragma once
// The errors of the object stream (ZStream.h).

#include <cstdint>
#include <string>

#include "core/MakroExceptionBase.h"

// The stream's input/output error: a file that cannot be opened, read or written, or a
// stream aborted by its reader.
class EInOutError : korvex::TNotedAs<EInOutError>, public EMakroException {
public:
    using EMakroException::EMakroException;
};

namespace korvex {

// The stream's bytes cannot be right: it ends early, or holds a length, count or index
// that does not fit. The text begins with "Datei ist beschädigt".
class EStreamCorrupt : korvex::TNotedAs<EStreamCorrupt>, public EInOutError {
public:
    using EInOutError::EInOutError;
};

// A plant file older than the oldest or newer than the current file version.
class EStreamFileVersion : korvex::TNotedAs<EStreamFileVersion>, public EMakroException {
public:
    EStreamFileVersion(const std::string& msg, int32_t version, bool tooNew)
        : EMakroException(msg), FVersion(version), FTooNew(tooNew) {}
    int32_t Version() const noexcept { return FVersion; }
    bool TooNew() const noexcept { return FTooNew; }

private:
    int32_t FVersion;
    bool FTooNew;
};

}  // namespace korvex
