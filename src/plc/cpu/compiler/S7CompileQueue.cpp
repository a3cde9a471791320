/*
 * Holds a duplicate-free queue of blocks awaiting download and the codec through which block
 * storage handles line breakpoints. The queue is one mutex-guarded vector of raw pointers in order
 * of arrival. It neither owns nor checks its entries, so a queued block has to be taken out with
 * ForgetQueued before it is destroyed.
 */
#include "plc/cpu/compiler/S7CompileQueue.h"

#include "plc/blocks/BreakPointCodec.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace {

std::mutex gQueueLock;
std::vector<TS7Bau*> gQueue;

class TLineBreakCodec final : public korvex::blocks::IBreakPointCodec {
public:
    std::unique_ptr<TS7BreakPoint> Read(korvex::BoundedReader& in, int32_t version) override {
        auto bp = std::make_unique<korvex::cpu::TLineBreakPoint>();
        auto loaded = TBreakPoint::LoadFromFile(in, version);
        // Only BreakData is carried over; the other members of BP keep their defaults.
        bp->BP.BreakData = std::move(loaded->BreakData);
        return bp;
    }
    void Write(korvex::ByteWriter& out, const TS7BreakPoint& bp) override {
        // A breakpoint of another type is written as a default record, so the stream still holds
        // one where Read expects it.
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
        // Two foreign breakpoints count as unchanged, a foreign one against a line breakpoint as
        // changed.
        if (!la || !lb) return la != lb;
        return la->BP.changed(lb->BP);
    }
};

TLineBreakCodec gCodec;

}  // namespace

void korvex::cpu::QueueForDownload(TS7Bau& bau) {
    std::lock_guard<std::mutex> g(gQueueLock);
    if (std::find(gQueue.begin(), gQueue.end(), &bau) == gQueue.end()) gQueue.push_back(&bau);
}

bool korvex::cpu::IsAngemeldet(const TCustomBaustein& bau) {
    std::lock_guard<std::mutex> g(gQueueLock);
    return std::find(gQueue.begin(), gQueue.end(), &bau) != gQueue.end();
}

std::vector<TS7Bau*> korvex::cpu::TakeDownloadQueue() {
    std::lock_guard<std::mutex> g(gQueueLock);
    // Takes the list and leaves an empty one under the same lock, so no entry is handed out twice.
    return std::exchange(gQueue, {});
}

void korvex::cpu::ForgetQueued(const TCustomBaustein& bau) {
    std::lock_guard<std::mutex> g(gQueueLock);
    gQueue.erase(std::remove(gQueue.begin(), gQueue.end(), &bau), gQueue.end());
}

TBreakData* korvex::cpu::LineBreakData(const TS7BreakPoint& bp) {
    auto* l = dynamic_cast<const TLineBreakPoint*>(&bp);
    return l && l->BP.BreakData ? l->BP.GiveBreakData() : nullptr;
}

void korvex::cpu::InstallBreakPointCodec() { korvex::blocks::SetBreakPointCodec(&gCodec); }
