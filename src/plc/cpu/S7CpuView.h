#pragma once
// The CPU debugger's model: the texts of the registers, the open data blocks and the call
// stack, and the buttons that decide how a halted CPU goes on. The texts are read while the
// CPU waits at a breakpoint (or, from "Refresh", while the caller holds the scan).

#include <cstdint>
#include <string>
#include <vector>

namespace korvex::cpu {

// The items of "Darstell." in their order; none selected shows hex.
enum class TCpuViewFormat : int8_t { None = -1, Int = 0, Hex = 1, Real = 2, Char = 3 };

struct TCpuViewTexts {
    std::string Akku[4];
    std::string Vke, Erstabfrage, Bie;
    std::string GlobalDb, GlobalDbLen, InstanzDb, InstanzDbLen;
    std::string Ar1, Ar2;
    std::vector<std::string> CallStack;  // the current block first, then the callers
    std::string Position;                // the instruction position
};

TCpuViewTexts ReadCpuView(TCpuViewFormat format);
// One accumulator value as the format shows it.
std::string AccuText(uint32_t value, TCpuViewFormat format);

// The buttons of the halted CPU.
enum class TCpuViewCommand : uint8_t {
    Weiter,   // run free
    Trace,    // halt at the next statement, also inside a called block
    Step,     // halt at the next statement of this block (a call runs whole)
    Netz,     // halt before the next network
    CloseBox  // go on in the stepping mode chosen last
};
void CpuViewCommand(TCpuViewCommand command);

// The stop command while the CPU is halted: the block runs to its end without halting
// again, and the next scan runs free.
void StopCpuWhileInBreak();

}  // namespace korvex::cpu
