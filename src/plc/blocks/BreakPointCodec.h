#pragma once
// Breakpoints of STL lines belong to the emulated CPU; block files store their records.
// The CPU installs the codec that reads, writes, copies and compares them. Until it does,
// a block file that holds a breakpoint is refused with a clear message.

#include "core/BinaryIoFwd.h"
#include "plc/types/S7Line.h"

#include <memory>

namespace korvex::blocks {

class IBreakPointCodec {
public:
    virtual ~IBreakPointCodec() = default;
    virtual std::unique_ptr<TS7BreakPoint> Read(korvex::BoundedReader& in, int32_t version) = 0;
    virtual void Write(korvex::ByteWriter& out, const TS7BreakPoint& bp) = 0;
    virtual std::unique_ptr<TS7BreakPoint> Clone(const TS7BreakPoint& bp) = 0;
    virtual bool Changed(const TS7BreakPoint& a, const TS7BreakPoint& b) = 0;
};

IBreakPointCodec& BreakPointCodec();
// nullptr restores the default. The caller keeps ownership.
void SetBreakPointCodec(IBreakPointCodec* codec) noexcept;

}  // namespace korvex::blocks
