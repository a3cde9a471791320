#pragma once
// Exceptions of the emulated CPU.

#include <cstdint>
#include <memory>
#include <string>

#include "core/MakroException.h"

// A runtime error of the emulated CPU that has been reported already (message shown,
// CPU in STOP, block opened at the statement).
class ES7CpuLmError : korvex::TNotedAs<ES7CpuLmError>, public ELocationError {
public:
    explicit ES7CpuLmError(const std::string& msg, int32_t helpContext = 0)
        : ELocationError(msg, helpContext) {}
    ES7CpuLmError(const std::string& msg, std::shared_ptr<TLocation> location, int32_t helpContext)
        : ELocationError(msg, std::move(location), helpContext) {}
};

// The cycle-time watchdog fired while a block ran.
class EPlcWatchDog : korvex::TNotedAs<EPlcWatchDog>, public EMakroException {
public:
    using EMakroException::EMakroException;
};
