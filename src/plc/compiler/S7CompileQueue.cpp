/*
 * Queues blocks in the ZwischenList for a later download and gives the block files a codec for the
 * breakpoints of STL lines. The codec keeps its break data inside a TLineBreakPoint and is handed
 * over by InstallBreakPointCodec as the address of one static object.
 */
#include "plc/compiler/S7CompileQueue.h"

#include "core/BoundedReader.h"
#include "core/ByteWriter.h"
#include "plc/blocks/BreakPointCodec.h"
#include "plc/cpu/ZwischenList.h"

namespace {

class TLineBreakCodec final : public korvex::blocks::IBreakPointCodec {
public:
    std::unique_ptr<TS7BreakPoint> Read(korvex::BoundedReader& in, int32_t version) override {
        auto bp = std::make_unique<korvex::cpu::TLineBreakPoint>();
        auto loaded = TBreakPoint::LoadFromFile(in, version);
        bp->BP.BreakData = std::move(loaded->BreakData);
        return bp;
    }
    // A breakpoint of another kind is written as an empty default record, so a record stands there
    // for the reader in either case.
    void Write(korvex::ByteWriter& out, const TS7BreakPoint& bp) override {
        if (auto* l = dynamic_cast<const korvex::cpu::TLineBreakPoint*>(&bp))
            l->BP.WriteToFile(out);
        else
            TBreakPoint().WriteToFile(out);
    }
    std::unique_ptr<TS7BreakPoint> Clone(const TS7BreakPoint& bp) override {
        auto n = std::make_unique<korvex::cpu::TLineBreakPoint>();
        if (auto* l = dynamic_cast<const korvex::cpu::TLineBreakPoint*>(&bp)) n->BP.Double(l->BP);
        return n;
    }
    bool Changed(const TS7BreakPoint& a, const TS7BreakPoint& b) override {
        auto* la = dynamic_cast<const korvex::cpu::TLineBreakPoint*>(&a);
        auto* lb = dynamic_cast<const korvex::cpu::TLineBreakPoint*>(&b);
        // Two breakpoints of other kinds both cast to nullptr and count as unchanged; one line
        // breakpoint against another kind counts as changed.
        if (!la || !lb) return la != lb;
        return la->BP.changed(lb->BP);
    }
};

TLineBreakCodec gCodec;

}  // namespace

void korvex::cpu::QueueForDownload(TS7Bau& bau) {
    ZwischenList().AddBau(bau.GetBauTyp(), bau.GetBauNr(), bau.WatchBauNw.load());
}

bool korvex::cpu::IsAngemeldet(const TCustomBaustein& bau) {
    return ZwischenList().IsAngemeldet(bau.GetBauTyp(), bau.GetBauNr());
}

TBreakData* korvex::cpu::LineBreakData(const TS7BreakPoint& bp) {
    auto* l = dynamic_cast<const TLineBreakPoint*>(&bp);
    // A line breakpoint without break data gives nullptr too.
    return l && l->BP.BreakData ? l->BP.GiveBreakData() : nullptr;
}

void korvex::cpu::InstallBreakPointCodec() { korvex::blocks::SetBreakPointCodec(&gCodec); }
