#include "plc/cpu/S7TypesUse.h"

uint16_t BauTypNrCoded(TOpt kind, uint16_t nr) {
    uint16_t k = 0;
    switch (kind) {
    case OB_Opt: k = 1; break;
    case FB_Opt: case IFBOpt: k = 2; break;
    case FC_Opt: k = 3; break;
    case DB_Opt: k = 4; break;
    case SFBOpt: case ISFOpt: k = 5; break;
    case SFCOpt: k = 6; break;
    case SDBOpt: k = 7; break;
    case FBSOpt: k = 8; break;
    case FCSOpt: k = 9; break;
    case OBSOpt: k = 10; break;
    case SIBOpt: k = 11; break;
    default: k = 0; break;
    }
    return static_cast<uint16_t>((k << 12) | (nr & 0x0FFF));
}

TOpt BauCodeToOpt(uint16_t code) {
    static const TOpt kinds[16] = {XB_Opt, OB_Opt, FB_Opt, FC_Opt, DB_Opt, SFBOpt, SFCOpt, SDBOpt,
                                   FBSOpt, FCSOpt, OBSOpt, SIBOpt, XB_Opt, XB_Opt, XB_Opt, XB_Opt};
    return kinds[code >> 12];
}

std::string BauCodeToStr(uint16_t code, const std::string& separator) {
    static const char* names[16] = {"", "OB", "FB", "FC", "DB", "SFB", "SFC", "SDB",
                                    "FB", "FC", "OB", "SIB", "XB", "XB", "XB", "XB"};
    if ((code >> 12) == 0) return "CPU (system)";
    return names[code >> 12] + separator + std::to_string(BauCodeNr(code));
}

std::string BauTypNrToStr(TOpt kind, int32_t nr) {
    const char* p = "XB";
    switch (kind) {
    case DB_Opt: p = "DB"; break;
    case FB_Opt: case FBSOpt: case IFBOpt: p = "FB"; break;
    case SFBOpt: case ISFOpt: p = "SFB"; break;
    case FC_Opt: case FCSOpt: p = "FC"; break;
    case SFCOpt: p = "SFC"; break;
    case OB_Opt: case OBSOpt: p = "OB"; break;
    case UDTOpt: p = "UDT"; break;
    case SIBOpt: p = "SIB"; break;
    default: break;
    }
    return p + std::to_string(nr);
}

std::string OptToStr(TOpt kind) {
    std::string s = BauTypNrToStr(kind, 0);
    s.pop_back();
    s.resize(4, ' ');
    return s;
}
