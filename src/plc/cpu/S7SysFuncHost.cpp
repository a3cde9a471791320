#include "plc/cpu/S7SysFuncHost.h"

#include "plc/cpu/NrSym.h"
#include "plc/cpu/S7MemU.h"

namespace korvex::cpu {

bool TSysFuncHost::DbListHolds(uint16_t nr) { return S7Mem().GiveDBLen(DB_Opt, nr) != -1; }

void TSysFuncHost::CreateDB(uint16_t nr, uint16_t len) {
    int32_t err = 0;
    S7Mem().MakeDB(nr, len, err);
}

void TSysFuncHost::DeleteDB(uint16_t nr) { S7Mem().RemoveBau(DB_Opt, NrSym(nr)); }

namespace {
TSysFuncHost gDefaultHost;
TSysFuncHost* gHost = &gDefaultHost;
}  // namespace

TSysFuncHost& SysFuncHost() { return *gHost; }
void SetSysFuncHost(TSysFuncHost* host) { gHost = host ? host : &gDefaultHost; }

}  // namespace korvex::cpu
