/*
 * Hands out the installed breakpoint codec, or a built-in one while none is set. The pointer is
 * atomic and never deleted here, so an installed codec has to outlive its use.
 */
#include "plc/blocks/BreakPointCodec.h"

#include "core/BoundedReader.h"
#include "core/ByteWriter.h"
#include "core/MakroExceptionBase.h"

#include <atomic>

namespace {

class TNoCodec final : public korvex::blocks::IBreakPointCodec {
public:
    std::unique_ptr<TS7BreakPoint> Read(korvex::BoundedReader& in, int32_t) override {
        in.Fail("breakpoint record found, but no CPU is installed to read it");
    }
    void Write(korvex::ByteWriter&, const TS7BreakPoint&) override {
        throw EMakroException("breakpoint without the CPU's record writer");
    }
    // Copying and comparing answer instead of raising: the clone is null and no change is
    // reported, so callers must cope with a null clone.
    std::unique_ptr<TS7BreakPoint> Clone(const TS7BreakPoint&) override { return nullptr; }
    bool Changed(const TS7BreakPoint&, const TS7BreakPoint&) override { return false; }
};

TNoCodec gNoCodec;
std::atomic<korvex::blocks::IBreakPointCodec*> gCodec{nullptr};

}  // namespace

korvex::blocks::IBreakPointCodec& korvex::blocks::BreakPointCodec() {
    IBreakPointCodec* c = gCodec.load();
    return c ? *c : gNoCodec;
}

void korvex::blocks::SetBreakPointCodec(IBreakPointCodec* codec) noexcept { gCodec = codec; }
