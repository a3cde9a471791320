#include "plc/blocks/DbSysFuncHost.h"

#include "plc/blocks/S7DB.h"
#include "plc/cpu/NrSym.h"
#include "plc/cpu/S7MemU.h"

namespace korvex::blocks {

bool TDbSysFuncHost::DbListHolds(uint16_t nr) {
    return DbList().IndexVon(nr) >= 0 || S7Mem().GiveDBLen(DB_Opt, nr) != -1 || DbList().HasDbFile(nr);
}

void TDbSysFuncHost::CreateDB(uint16_t nr, uint16_t len) { DbList().SFC22_CREAT_DB(nr, len); }

void TDbSysFuncHost::DeleteDB(uint16_t nr) {
    DbList().Loesche_Mit_File(DB_Opt, nr);
    // Memory the list did not own (made by the CPU alone) goes too.
    if (S7Mem().GiveDBLen(DB_Opt, nr) != -1) S7Mem().RemoveBau(DB_Opt, NrSym(nr));
}

void InstallDbSysFuncHost() {
    static TDbSysFuncHost host;
    cpu::SetSysFuncHost(&host);
}

}  // namespace korvex::blocks
