#pragma once
// Blocks compiled while the CPU ran them wait here for their download, one entry per kind
// and number. The compiler queues from the main thread, the scan's download step works the
// list off; entries are kept by kind and number, so a block that leaves the program never
// leaves a dangling entry behind.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "plc/types/OperandRecords.h"

struct TBauZwischen {
    TOpt ZBauTyp = XB_Opt;
    uint16_t ZBauNr = 0;
    int32_t ZWatchNr = -1;  // the block's watch network when it was queued
};

class TZwischenList {
public:
    // Queues the block unless an entry of the same kind and number waits already (the
    // first entry's watch network stays).
    void AddBau(TOpt bauTyp, uint16_t bauNr, int32_t watchNr);
    bool IsAngemeldet(TOpt bauTyp, uint16_t bauNr) const;
    bool Empty() const;
    std::size_t Count() const;
    void Clear();
    // Downloads and removes every entry, first one first. An entry is removed also when its
    // download raises; the exception leaves the loop and the others stay queued.
    void DownLoadBausteine(const std::function<void(const TBauZwischen&)>& download);
    std::vector<TBauZwischen> Items() const;

private:
    std::optional<TBauZwischen> TakeFirst();

    mutable std::mutex FLock;
    std::vector<TBauZwischen> FItems;
};

TZwischenList& ZwischenList();
