#pragma once
// A block named by number or by symbol, and the operand-model names the CPU uses.

#include <cstdint>
#include <string>

#include "plc/types/BlockNames.h"
#include "plc/types/OperandRecords.h"
#include "plc/types/OperandText.h"

struct TNrSym {
    uint16_t No = 0;  // 65535: named by symbol
    std::string NoSym;
    bool IsNr() const { return No != 65535; }
};

inline TNrSym NrSym(uint16_t nr) {
    TNrSym n;
    n.No = nr;
    return n;
}
inline TNrSym NrSym(const std::string& sym) {
    TNrSym n;
    n.No = 65535;
    n.NoSym = sym;
    return n;
}

namespace korvex::cpu {
// The block kind of a coded block word; "system" (0) gives XB_Opt without a message.
inline TOpt KindOfCode(uint16_t code) { return (code >> 12) == 0 ? XB_Opt : BauCodeToOpt(code); }
}  // namespace korvex::cpu
