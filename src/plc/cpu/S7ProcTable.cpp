#include "plc/cpu/S7ProcTable.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "core/MakroException.h"
#include "plc/cpu/S7ProcsBit.h"
#include "plc/cpu/S7ProcsCall.h"
#include "plc/cpu/S7ProcsAccu.h"
#include "plc/cpu/S7ProcsArith.h"
#include "plc/cpu/S7ProcsCompare.h"
#include "plc/cpu/S7ProcsConvert.h"
#include "plc/cpu/S7ProcsExprStack.h"
#include "plc/cpu/S7ProcsFunc.h"
#include "plc/cpu/S7ProcsJump.h"
#include "plc/cpu/S7ProcsShift.h"
#include "plc/cpu/S7ProcsWatch.h"
#include "plc/cpu/S7ProcsAddr.h"
#include "plc/cpu/S7ProcsCondLoad.h"
#include "plc/cpu/S7ProcsCounter.h"
#include "plc/cpu/S7ProcsLoad.h"
#include "plc/cpu/S7ProcsTimer.h"
#include "plc/cpu/NrSym.h"

using namespace korvex::cpu;

namespace {

struct TLookup {
    std::unordered_map<TS7Step, const TProcEntry*> ByProc;
    std::unordered_map<std::string_view, const TProcEntry*> ByName;

    TLookup() {
        for (auto table : AllProcTables()) {
            for (const TProcEntry& e : table) {
                // Two names for one procedure, or one name twice, would make the dump lie.
                if (!ByProc.emplace(e.Proc, &e).second)
                    throw EPlainError(std::string("#110618_0645\r\nDoppelte Procedure: ") + (e.Name ? e.Name : "?") +
                                      " <-> " + (ByProc[e.Proc]->Name ? ByProc[e.Proc]->Name : "?"));
                if (e.Name && !ByName.emplace(e.Name, &e).second)
                    throw EPlainError(std::string("duplicate procedure name ") + e.Name);
            }
        }
    }
};

const TLookup& Lookup() {
    static const TLookup lookup;
    return lookup;
}

}  // namespace

std::span<const std::span<const TProcEntry>> korvex::cpu::AllProcTables() {
    static const std::span<const TProcEntry> tables[] = {BitProcTable(), CallProcTable(), LoadProcTable(), AddrProcTable(), TimerProcTable(),
                                                          CounterProcTable(), CondLoadProcTable(),
                                                          ArithProcTable(), CompareProcTable(), ShiftProcTable(), AccuProcTable(), ConvertProcTable(), JumpProcTable(), WatchProcTable(), ExprStackProcTable(),
                                                          FuncProcTable()};
    return tables;
}

const TProcEntry* korvex::cpu::FindProc(TS7Step proc) {
    const auto& m = Lookup().ByProc;
    auto it = m.find(proc);
    return it == m.end() ? nullptr : it->second;
}

const TProcEntry* korvex::cpu::FindProcByName(std::string_view name) {
    const auto& m = Lookup().ByName;
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second;
}

TCpuAssemblerOpList::TCpuAssemblerOpList() {
    for (auto table : AllProcTables())
        for (const TProcEntry& e : table)
            if (e.Name) FEntries.push_back(&e);
    std::sort(FEntries.begin(), FEntries.end(),
              [](const TProcEntry* a, const TProcEntry* b) { return std::strcmp(a->Name, b->Name) < 0; });
    Lookup();  // refuses doubles
}

const TCpuAssemblerOpList& TCpuAssemblerOpList::Instance() {
    static const TCpuAssemblerOpList list;
    return list;
}

std::string TCpuAssemblerOpList::AsmCode(const TS7Cell& operation, const TS7Cell& nextVal,
                                         int32_t prgCounter) const {
    const TProcEntry* e = FindProc(operation.proc);
    char buf[64];
    if (e && e->Name) {
        std::snprintf(buf, sizeof buf, "\r\n%-4d ", prgCounter);
        std::string text = buf;
        text += e->Name;
        if (e->Proc == &SetNetzNrPr) text += " " + CodePosToStr(static_cast<uint32_t>(nextVal.i));
        return text;
    }
    std::snprintf(buf, sizeof buf, " $%llx", static_cast<unsigned long long>(static_cast<uintptr_t>(operation.i)));
    return buf;
}

std::string DumpS7Cpu(const TS7Cell* prog, int32_t count) {
    const auto& list = TCpuAssemblerOpList::Instance();
    std::string text;
    for (int32_t i = 0; i < count; ++i) {
        const TS7Cell next = i + 1 < count ? prog[i + 1] : TS7Cell{};
        text += list.AsmCode(prog[i], next, i);
    }
    return text;
}
