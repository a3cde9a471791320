#pragma once
// One data-block transfer of the I/O configuration: which way, which DB, which bytes.

#include <cstdint>
#include <string>

// tdZqSps: from the simulation to the PLC; tdSpsZq: from the PLC to the simulation.
enum TTransferDir : uint8_t { tdZqSps, tdSpsZq };

struct TSetIoKonfigRec {
    TTransferDir FDir = tdZqSps;
    std::string FDbSymbol;
    int32_t FByteStart = 0;
    int32_t FByteSize = 0;
};

// Note the order: the byte size comes before the start byte.
inline void SetDbKonfig(TSetIoKonfigRec& rec, TTransferDir dir, const std::string& dbSymbol, int32_t byteSize,
                        int32_t startByte) {
    rec.FDir = dir;
    rec.FDbSymbol = dbSymbol;
    rec.FByteSize = byteSize;
    rec.FByteStart = startByte;
}
