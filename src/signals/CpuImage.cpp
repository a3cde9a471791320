/*
 * Lets the process image work on the emulated CPU's own memory. An adapter turns block numbers
 * into addresses in the CPU's block memory, and a listener rewrites the three area registers with
 * each set of area tops it is given.
 */
#include "signals/CpuImage.h"

#include "plc/cpu/CpuHost.h"
#include "plc/cpu/S7CpuRegs.h"
#include "plc/cpu/S7MemU.h"
#include "signals/Schnittstelle.h"

namespace {

// Data blocks in the CPU's block memory; the program's block list makes a missing one.
class TCpuDbMemory : public TDbMemory {
public:
    uint8_t* GiveDbStart(uint16_t dbNr, int32_t& errCode) override {
        errCode = 0;
        RDBRec* rec = S7Mem().GiveDbStart(NrSym(dbNr), errCode);
        // The caller gets an address only when a record came back without an error code; otherwise
        // nullptr, with errCode telling why.
        return rec && errCode == 0 ? rec->S7Start.load() : nullptr;
    }
    bool GiveDBlock(uint16_t dbNr) override { return korvex::cpu::CpuHost().GiveDBlock(dbNr); }
    int32_t DBLen(uint16_t dbNr) override { return S7Mem().DBLen(dbNr); }
    uint8_t* FirstInstanceStart() override {
        int32_t err = 0;
        RDBRec* rec = S7Mem().GiveDbStart(NrSym(std::string("first")), err);
        return rec && err == 0 ? rec->S7Start.load() : nullptr;
    }
};

}  // namespace

namespace korvex {

void ConnectProcessImageToCpu() {
    // Static because its address is handed out and must stay valid after this function returns.
    static TCpuDbMemory memory;
    SetDbMemory(&memory);
    SetImageAreasListener([](uint8_t* eTop, uint8_t* aTop, uint8_t* mTop) {
        Cpu.AreaE = {eTop, ImageAreaSize};
        Cpu.AreaA = {aTop, ImageAreaSize};
        Cpu.AreaM = {mTop, ImageAreaSize};
    });
}

}  // namespace korvex
