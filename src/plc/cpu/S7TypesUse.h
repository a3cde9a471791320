#pragma once
// The few operand-model names the CPU core uses (block kinds, coded block words, block
// names). Stand-in until the PLC types library provides them; only this header changes
// then.

#include <cstdint>
#include <string>

enum TOpt : uint8_t {
    O__Opt, MB_Opt, OB_Opt, FB_Opt, FC_Opt, SFBOpt, SFCOpt, DB_Opt, SDBOpt, UDTOpt, XB_Opt,
    OBSOpt, FBSOpt, FCSOpt, IFBOpt, ISFOpt, SIBOpt
};

struct TNrSym {
    uint16_t No = 0;  // 65535: named by symbol
    std::string NoSym;
    bool IsNr() const { return No != 65535; }
};

inline TNrSym NrSym(uint16_t nr) { TNrSym n; n.No = nr; return n; }

// Coded block word: number in the low 12 bits, kind in the top four.
uint16_t BauTypNrCoded(TOpt kind, uint16_t nr);
TOpt BauCodeToOpt(uint16_t code);
inline uint16_t BauCodeNr(uint16_t code) { return code & 0x0FFF; }
std::string BauCodeToStr(uint16_t code, const std::string& separator);
std::string BauTypNrToStr(TOpt kind, int32_t nr);
std::string OptToStr(TOpt kind);
