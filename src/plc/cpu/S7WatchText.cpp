/*
 * Turns one watch entry into its status text, reading all values from a single snapshot. The
 * number format is settled first and kept in a thread-local variable, so the result depends on
 * earlier calls, and a network's lines belong in order on one thread. The entry itself is touched
 * only at the end, when it may be marked old.
 */
#include "plc/cpu/S7WatchText.h"

#include <cstdio>

#include "core/NumText.h"
#include "plc/cpu/CpuPropsU.h"
#include "plc/cpu/S7BreakU.h"
#include "plc/cpu/S7CpuU.h"
#include "plc/types/ValueText.h"

namespace {

// The format of the previous call, as the editor draws the lines of a network in order.
thread_local uint8_t gLastFormat = accLastA;

std::string AccuText(uint32_t v, uint8_t format) {
    switch (format) {
    // Low word only, signed: 0x0001FFFF shows as -1.
    case accIntA: return std::to_string(static_cast<int16_t>(v & 0xFFFF));
    case accLongA: return std::to_string(static_cast<int32_t>(v));
    case accReA: return korvex::SingleTextFromBits(v);
    // Up to 4095 twelve binary digits suffice; 4096 already shows as hex.
    case accDuaA: return v <= 4095 ? BinDigitsGrouped(v, true) : HexDWordText(v);
    case accChrA: return CharConstText(v);
    case accPoiA: return BitPointerToStr(v);
    default: return HexDWordText(v);
    }
}

}  // namespace

void LineWatchStr(TWatch& line, std::span<const TWatch> network, int32_t index, const TCpuProps& props,
                  std::string& text) {
    const TWatch w = WatchSnapshot(line);
    if (props.AccuDar != accLastA) {
        gLastFormat = props.AccuDar;
    } else if (w.AcD != accLastA) {
        gLastFormat = w.AcD;
    } else {
        const bool first = index <= 0;
        // With entry 2 unset, entry 3 takes the format of entry 4, even if that is accLastA too.
        const bool prevUnset = !first && index - 1 < static_cast<int32_t>(network.size()) &&
                               WatchGet(network[index - 1].AcD) == accLastA;
        if ((first || prevUnset) && index + 1 < static_cast<int32_t>(network.size()))
            gLastFormat = WatchGet(network[index + 1].AcD);
    }
    if (w.WatchNeu == wnAlt && !props.AWLPermanent) {
        text.clear();
    } else {
        text = w.VKE ? "1" : "0";
        text += ' ';
        text += w.Val == vTrue ? '1' : w.Val == vFalse ? '0' : ' ';
        text += ' ';
        text += AccuText(static_cast<uint32_t>(w.Ac1), gLastFormat);
        text += ' ';
        text += AccuText(static_cast<uint32_t>(w.Ac2), gLastFormat);
    }
    if (!CpuInBreak() && CpuState.load() != korvex::cpu::csOneNetwork) WatchPut(line.WatchNeu, wnAlt);
}
