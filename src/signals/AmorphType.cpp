#include "signals/AmorphType.h"

std::string AmorphTypeName(TAmorphType at) {
    static const char* const names[TAmorphTypeCount] = {
        "unknown", "BOOL", "BYTE", "SIGNED BYTE", "BITPATTERN BYTE", "HEX BYTE", "BCD BYTE", "WORD",
        "INT", "BITPATTERN WORD", "HEX WORD", "BCD WORD", "DWORD", "DINT", "BITPATTERN DWORD", "HEX DWORD",
        "BCD DWORD", "REAL", "ASCII", "ANY", "OKTO", "LREAL", "STRING", "S7STRING",
    };
    return at < TAmorphTypeCount ? names[at] : "unknown";
}
