#pragma once
// The host of the CPU's system functions that works on the project's data blocks: SFC 22
// enters the DB it creates into the data-block list (with its file), SFC 23 deletes the DB
// from the list, the block memory and the project folder. Clock, plant stop, 3D view and
// automation server stay the default host's.
//
// Like the rest of the data-block list this runs in the thread that runs the CPU, without
// locks: a window side that changes the list at the same time must hand these calls over.

#include "plc/cpu/S7SysFuncHost.h"

namespace korvex::blocks {

class TDbSysFuncHost : public cpu::TSysFuncHost {
public:
    // Listed, in block memory or on file in the project folder: a number on file is not
    // free, so SFC 22 never writes over a DB file it has not loaded.
    bool DbListHolds(uint16_t nr) override;
    void CreateDB(uint16_t nr, uint16_t len) override;
    // Only the DBn.S7 of the project folder is removed; anything else is kept and reported.
    void DeleteDB(uint16_t nr) override;
};

// Makes one such host the CPU's for the rest of the program.
void InstallDbSysFuncHost();

}  // namespace korvex::blocks
