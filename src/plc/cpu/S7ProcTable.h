#pragma once
// The one table that pairs every instruction procedure with its dump name, its number of
// cells and the role by which the stepping modes of the execution loop recognise it.
// Each family of procedures contributes one static table (built from the same X-macro
// that declares its procedures); AllProcTables() lists the families.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plc/cpu/S7Step.h"

namespace korvex::cpu {

enum class TProcRole : uint8_t {
    Plain,
    NetworkMarker,  // SetNetzNrPr
    BlockEnd,       // BE_pr
    ProgramEnd,     // PE_pr
    CallPrep,       // AufCB_pr
    SaveAc,         // SaveAc_pr
    RecaAc,         // RecaAc_pr
    Call,           // the call procedures the single step steps over
    WatchDump,      // DumpWatch3 .. DumpWatch5
    AktivateWatch,
    Break,          // BREAKpr
};

struct TProcEntry {
    const char* Name;  // nullptr: not listed by the dump (the unnamed procedures)
    TS7Step Proc;
    uint8_t Cells;     // including the procedure cell; 0 for sub-procedures
    TProcRole Role;
};

// The family tables, in a fixed order.
std::span<const std::span<const TProcEntry>> AllProcTables();

const TProcEntry* FindProc(TS7Step proc);
const TProcEntry* FindProcByName(std::string_view name);
inline TProcRole ProcRole(TS7Step proc) {
    const TProcEntry* e = FindProc(proc);
    return e ? e->Role : TProcRole::Plain;
}

}  // namespace korvex::cpu

// The dump's name list: every named procedure, sorted by name.
class TCpuAssemblerOpList {
public:
    static const TCpuAssemblerOpList& Instance();
    const std::vector<const korvex::cpu::TProcEntry*>& Entries() const { return FEntries; }
    int32_t Count() const { return static_cast<int32_t>(FEntries.size()); }
    // Text of one cell: a procedure starts a new line "\r\n%-4d name" (for SetNetzNrPr the
    // location of the next cell follows), an operand cell is " $%x".
    std::string AsmCode(const TS7Cell& operation, const TS7Cell& nextVal, int32_t prgCounter) const;

private:
    TCpuAssemblerOpList();
    std::vector<const korvex::cpu::TProcEntry*> FEntries;
};

// The first `count` cells of a code array as text.
std::string DumpS7Cpu(const TS7Cell* prog, int32_t count);
