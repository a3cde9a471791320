#pragma once
// Blocks compiled while the CPU ran them wait here for their download; and the breakpoints
// of STL lines as the CPU keeps them (the block files' breakpoint records).

#include <vector>

#include "plc/blocks/S7Bau.h"
#include "plc/cpu/S7BreakU.h"

namespace korvex::cpu {

// Queues the block (once, by kind and number) for a compile when the CPU no longer runs it.
void QueueForDownload(TS7Bau& bau);
bool IsAngemeldet(const TCustomBaustein& bau);

// The breakpoint of an STL line.
class TLineBreakPoint : public TS7BreakPoint {
public:
    TBreakPoint BP;
};
// A new copy of the line's break data for the breakpoint table; nullptr for other kinds.
TBreakData* LineBreakData(const TS7BreakPoint& bp);
// Installs the record reader and writer of line breakpoints for the block files.
void InstallBreakPointCodec();

}  // namespace korvex::cpu
