#pragma once
// The status text that the STL editor shows beside a watched line: RLO, signal state and
// the two accumulators in the chosen display format.

#include <cstdint>
#include <span>
#include <string>

#include "plc/cpu/S7Watch.h"

class TCpuProps;

// `line` is entry `index` of `network` (the watch entries of the network's lines). The
// format comes from the CPU properties, else the line, else the next line; otherwise the
// format of the previous call stays. An entry seen once becomes "old" unless the CPU is
// halted or runs network by network.
void LineWatchStr(TWatch& line, std::span<const TWatch> network, int32_t index, const TCpuProps& props,
                  std::string& text);
